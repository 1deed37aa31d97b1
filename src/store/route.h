// Routing by destination index: the choice of the direction that carries a
// telegram (the first choice by index and network, redirections by priority
// and category, schedules and bypasses of directions outside their working
// period or blocked, the rocket line), the moves of waiting telegrams to
// another direction, the index lookups that line processes, the schemes and
// the search use, and the attentions posted to line processes (send_att;
// the command event send_yk is the input ring's, kernel/ring.h, and the
// 6-digit look-up test_6index the directions', tables/directions.h).
//
// Owned by the store. Routing works on the passport in memory: it writes
// the passport's routing fields and the caller writes passport and queue
// (except go_RMOTY and go_new_napr, which queue the telegram themselves).
// Nothing here waits; bad input gives 0 and the caller decides.
#pragma once

#include <cstdint>

#include "kernel/ring.h"         // send_yk
#include "tables/directions.h"  // test_6index
#include "tables/types.h"

class STB_ROUTE;
struct SQUE;
struct t_pascom;

int route(t_pascom* p);
void route_0(t_pascom* p);
int route_prim(t_pascom* p);
int route_obx(t_pascom* p, SQUE* q);
int redirect_by_prt(t_pascom* p);
int redirect_by_ctg(t_pascom* p);
void route_go_obt(t_pascom* p);
void route_go_ind(t_pascom* p);
int replaceIndForObxod(const STB_ROUTE* stb, t_pascom* p);
int test_index(int32_t ind, int16_t net);
// test_6index: tables/directions.h.
int test_mindex(int32_t ind, int16_t net);
int test_pc_at(int32_t ind, int16_t net);
int test_nindex(int32_t ind);
int isAT_ROUTE_LOC(int32_t ind);
STB_ROUTE* route_kk_at(const char* number);
STB_ROUTE* route_l_des(int napr);
int find_ln_rocket(int napr);
int is_all_line_of_dir_in(const STB_ROUTE* stb, t_stln status);
int is_enable_obx(int prt, uint8_t msk_obx);
int get_exp_number(const STB_ROUTE* stb, char* t);
// send_yk, the command event to a line's process: kernel/ring.h.
void send_att(int napr);
void send_att_sxem(int schem, int16_t value);
void att_all();
void go_RMOTY(t_pascom* p, SQUE* q);
void go_new_napr(t_pascom* p, SQUE* q);
// Records a route change to the direction in the passport's trace (at most
// two changes are recorded).
void route_trace(t_pascom* p, int napr);
// 1 for a direction number 1..MAX_QNAPR-1 with a record.
int napr_ok(int napr);
