// The operator's search window (find_inf, store/store.h): its criteria, the
// form's editing rules, the result list, the viewers of a found telegram,
// sending it again, printing its journal entries and the file outputs.
//
// Owned by the store: FIND and the element under the cursor T_EL. Runs in
// the console process only.
#pragma once

#include <cstdint>
#include <string>

#include "store/search.h"
#include "tables/types.h"

struct WN_ts;

extern t_find FIND;
extern int16_t T_EL;

// The next key of a search window into KB_SCAN and KB_COD (changes of
// the shift state only redraw the key line): 0 when the window is to be
// left (a window key, or the program ends), 1 with a key to serve.
int find_next_key();

// The form: drawn whole; the element under the cursor edited or reset;
// the text an element shows.
void find_screen();
void find_red();
void null_el(t_find* f);
std::string find_el_text(const t_find& f, int el);
// The date and time rules of the form, for a text as typed.
void find_date_from(t_find& f, const char* text);
void find_date_to(t_find& f, const char* text);
void find_time_from(t_find& f, const char* text);
void find_time_to(t_find& f, const char* text);

// The result list of one portion: 1 when the next portion is asked for,
// 0 when the operator left it (the slot is then freed).
int ss_find_start(t_find* f, int32_t slot);
void visual_find(const t_find* f);

// What the list does with hit k.
void find_send(t_find* f, int k);
void find_send_jrn(t_find* f, int k);
// Sends the telegram of a hit again to a 6-digit index of a network: its
// new unique number (1 for one without), or 0 with *code 0 refused by the
// store, else what kept its text (find_get_td's codes, 5 the current
// archive's text).
uint32_t find_send_to(const t_find_hit& h, long ind, t_net net, int* code);
void viz_dial(uint32_t slot);
// A passport as text in the window from `row`: six rows, a seventh with
// the exchange's signals of a subscriber-telegraph telegram.
void que_pasp(WN_ts* w, const t_pascom* p, int row);
void viz_dial_f(int16_t file, int32_t off);

// The file outputs: F6 (a result file or a dBASE table; texts false) and
// F7 (a result file with a text file; texts true).
void find_to_file(t_find* f, bool texts);
// One portion's hits as result records (kind 0) or dBASE records (kind 1);
// 1, 0 on a write failure.
int asy_file_sbr(int fd, t_find* f, int kind);
// One portion's hits as result records with their texts in the text file
// at the running position *text_off; *free the free space tracked (null:
// not tracked); 1, 0 on a write failure or when the output ended.
int asy_file_sbr_t(int* fd, int* ft, t_find* f, const std::string& zrn, const std::string& txt,
                   int32_t* text_off, int64_t* free);
