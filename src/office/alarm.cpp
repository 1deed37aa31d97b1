// The remote alarm line: keeps a panel away from the console informed by a
// steady signal, 250 every TIMER seconds while all is well and 246 while an
// alarm stands. Command 36 (too many failed lines of a direction, a board
// that stopped answering) raises the alarm; the operator's state request
// (command 4) ends it or blocks the line.
#include "office/alarm.h"

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "office/locrec.h"
#include "office/office.h"
#include "tables/desln.h"

namespace {

// The period of the panel's signal in seconds.
const int TIMER = 20;

constexpr uint8_t C_CALL = 245, C_WELL = 250, C_ALARM = 246, C_ANSWER = 208;
constexpr uint8_t CMD_STATE = 4, CMD_ALARM = 36;

DESLN& D() { return TABLIN[P_LINE]; }
void restart_timer() { timer_start_n(P_LINE, int16_t(TIMER)); }

}  // namespace

void init_loc_alrm() { new_loc_record(sizeof(t_loc_alrm)); }

void AlrStatus() {
  const int r = int16_t(ACT_PROC.p.inf[0]);
  if (r != S_PB && r != S_BD) return;
  put_rs_s(P_LINE, C_WELL);
  set_state_inf(t_stln(r), "", 1);
}

void Alarm() {
  init_loc_alrm();
  proc_wait_start_zuv();
  set_state_inf(S_PB, "", 1);
  put_rs_s(P_LINE, C_CALL);
  restart_timer();
  put_rs_s(P_LINE, C_WELL);
  for (;;) {
    get_rs_p();
    const SIORS& e = ACT_PROC;
    if (e.sourc == EV_LINE) {
      if (e.s == C_CALL) put_rs_s(P_LINE, C_ANSWER);
      continue;
    }
    if (e.sourc == EV_TIMER && e.s == CODE_TIMER) {
      put_rs_s(P_LINE, D().state_line == S_BA ? C_ALARM : C_WELL);
      restart_timer();
      continue;
    }
    if (e.sourc != EV_CMD) continue;
    if (e.s == CMD_STATE) {
      AlrStatus();
    } else if (e.s == CMD_ALARM && D().state_line == S_PB) {
      put_rs_s(P_LINE, C_ALARM);
      set_state_inf(S_BA, "", 1);
    }
    restart_timer();
  }
}
