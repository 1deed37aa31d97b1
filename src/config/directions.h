// The directions file's reader and writer and what the configuration room
// does to the directions (tables/directions.h): the start-up's reading, the
// saving, a direction's state change, the look-up of a local-service
// direction, the predicates by type, the chaining of lines and the option
// texts of an "L" record.
#pragma once

#include <cstdint>

#include "kernel/hooks.h"
#include "tables/directions.h"

// Reads the directions file and sets up the directions: 0 on success, 1, 2
// or 3 on failure (memory, files, format).
int route_start();
// Writes the whole directions file anew: 1, or 0 at the first failed write.
int save_napr();
// A direction's state by the dispatcher's command: its lines told, the
// protocol line, the journal (napr_state.cpp); the reserve's replay of it
// sets the state alone (1, or 0 for a null record).
void go_state_np(STB_ROUTE* np, t_stln state);
int rsv_mfy_sts_napr(STB_ROUTE* np, t_stln state);

// What the configuration asks of the hot standby above it: on a main
// working with a reserve, its changes are journalled for the reserve. The
// standby room lends both while the program is loaded (standby/journal.cpp,
// CONFIG_HOOK below); while one is empty nothing is journalled.
struct ConfigHooks {
  // A configuration file was written (26 the directions, and the codes of
  // the other files): its record of the reserve journal.
  int (*save_for_reserve)(int code);
  // A direction's state by the dispatcher's command: its record of the
  // reserve journal (the direction and the state in the record itself).
  int (*dir_state_for_reserve)(int napr, int state);
  // A change by the direction editors (config/napr_edit.h): the code, the
  // direction and a second value (the day of a schedule) in the record, and
  // the block, already in its journal layout, of the code's size.
  int (*event_for_reserve)(int code, int napr, int value, const void* block);
};
extern ConfigHooks CONFHOOK;
#define CONFIG_HOOK(name, fn) LEND_HOOK(CONFHOOK, name, fn)

// The direction that holds the 6-digit index in net_KC, if it is a direction
// to which a telegram may be handed for local service; otherwise null.
STB_ROUTE* findSTB_PM(int32_t index6);

// Predicates by type.
int is_enable_sts(int type);      // the line keeps its own t_stat_st
int is_enable_blt(int type);      // the direction keeps its own weekly record
int is_enable_red_prt(int type);  // redirection by priority allowed
int is_enable_red_ctg(int type);  // redirection by category allowed
int is_not_bl_bt(const SBLOCK_TIME* b);  // all seven days have st_hour 31

// Attach a line at the end of a direction's chain.
void inc_line_napr(STB_ROUTE* np, int line);
void inc_line(STB_ROUTE* np, int line);

// The option part of an "L" record.
int inp_sign_line(int line, const char* text);
void out_sign_line(int line, char* out);
// Five mask digits "0"/"1" into *mask (digit k = priority k); 0 on another
// character.
int inp_msk_obx(uint8_t* mask, const char* text);
