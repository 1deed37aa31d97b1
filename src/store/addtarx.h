// The supplement of the current archive from another directory (add_tarx,
// store/store.h): its steps, for the window and the tests.
//
// Owned by the store: Ncpy (telegrams added in this run) and
// flag_ask_for_write (each telegram is looked at first).
#pragma once

#include <cstdint>
#include <string>

struct WN_ts;
struct t_pascom;

extern uint16_t Ncpy;
extern int flag_ask_for_write;

// The directory as typed, ending in '\' ("" for none).
std::string get_name_dir(const char* typed);
// 1 when the directory is the one of the own archive's files (the same
// directory on the disk, however it is spelled).
int is_own_archive(const std::string& dir);
// The other archive's queue, passport and text-block file names.
void form_name_file_tarx(const std::string& dir, std::string* que, std::string* pasp, std::string* comm);
// Adds the other archive's waiting telegrams (view: each looked at first):
// the count added, or -1 the queue file cannot be examined, -2, -3, -4 the
// queue, passport or text-block file cannot be opened, -5 no memory.
int add_tarx_from(const std::string& dir, int view);
void screen_add_tarx(uint32_t slot, const t_pascom& p);
void show_scale(WN_ts* w, int col, int row, int width, uint32_t total, uint32_t done);
