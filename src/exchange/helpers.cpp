// The exchange lines' waiting and sending helpers: pauses, texts and
// service signals sent to the line, the answer-back request, and the
// waits for a board's confirmation. Each waits only through get_rs_ckk,
// so a state command is carried out at once; the pauses end on it, the
// output and confirmation waits do not.
#include <cstring>

#include "console/syswin.h"
#include "console/window.h"
#include "exchange/line.h"
#include "exchange/records.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "office/put.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }

// The pause's wait once its timer runs: 1 at the expiry; 0 on a state
// command, a clear or another process's command other than code 3.
int pause_wait() {
  for (;;) {
    get_rs_ckk();
    if (ckk_timer_ev(CODE_TIMER)) return 1;
    if (test_status() || ckk_line_ev(CODE_CLEAR)) return 0;
    if (ACT_PROC.sourc == EV_CMD && ACT_PROC.s != 3) return 0;
  }
}

// Waits for the end of output: 1 when the line has sent it.
int output_wait(int line, bool long_timer) {
  int expiries = 0;
  for (;;) {
    get_rs_ckk();
    if (ckk_line_ev(CODE_READY)) return 1;
    const bool gone = ckk_line_ev(CODE_CLEAR) || (long_timer ? ckk_timer_ev(CODE_TIMER_L) : ckk_timer_ev(CODE_TIMER) && ++expiries >= 2);
    if (gone) {
      stop_rs_t(line);
      return 0;
    }
  }
}

}  // namespace

int ckk_pause(int tm) {
  timer_start_n(P_LINE, int16_t(tm));
  return pause_wait();
}

int ckk_pause_ms(int tm_ms) {
  timer_start_n_55(P_LINE, int16_t(tm_ms / 55));
  return pause_wait();
}

int ckk_put_text(int line, const char* text) {
  timer_start_l(P_LINE, int16_t(get_time_out(int(std::strlen(text)) + 32)));
  put_rs_t(line, text);
  const int r = output_wait(line, true);
  timer_end_l(P_LINE);
  return r;
}

int ckk_put_sign(int line, const char* text) {
  for (const char* c = text; *c; ++c) put_rs_s(line, uint8_t(*c));
  SIORS ev = make_siors(EV_LINE, uint16_t(line), 33);
  if (log_fiz(&ev)) X_X_X_out_rs(&ev);
  return output_wait(line, false);
}

int ckk_get_auto(char* text, int tmt_ms) {
  text[0] = 0;
  if (!ckk_pause_ms(tmt_ms)) {
    put_rs_s(P_LINE, CODE_CLEAR);
    return 12;
  }
  put_rs_s(P_LINE, 248);
  put_rs_s(P_LINE, 247);
  timer_start_n(P_LINE, int16_t(GetTmtWtAo(P_LINE)));
  size_t n = 0;
  for (;;) {
    get_rs_ckk();
    if (test_status()) {
      if (D().state_line == S_BD) return 12;
      continue;
    }
    if (ckk_timer_ev(CODE_TIMER)) return 10;
    if (ckk_line_ev(CODE_CLEAR)) {
      ckk_pause(3);
      return 11;
    }
    if (ckk_line_any() && valid_ascii_p(ACT_PROC.s)) {
      text[n++] = char(ACT_PROC.s);
      text[n] = 0;
      if (n == 20) return 13;
    }
  }
}

int wait_FP_ckk(int time) { return wait_FP_ckk_buf(time, nullptr); }

int wait_FP_ckk_buf(int time, char* buf) {
  if (D().p_emulat) return 1;
  timer_start_l(P_LINE, int16_t(time / 10 > 0 ? time / 10 : 1));
  size_t kept = buf ? std::strlen(buf) : 0;
  for (;;) {
    get_rs_ckk();
    if (ckk_line_ev(CODE_READY)) return 1;
    if (ckk_timer_ev(CODE_TIMER_L)) return 0;
    if (buf && ACT_PROC.sourc == EV_CMD && ACT_PROC.s == CKK_CHAR && kept < 15) {
      buf[kept++] = char(ACT_PROC.p.inf[0]);
      buf[kept] = 0;
    }
  }
}

int wait_timer_n() {
  for (;;) {
    if (!is_timer_on(P_LINE)) timer_start_n_55(P_LINE, 1);
    get_rs_ckk();
    if (ckk_timer_ev(CODE_TIMER)) return -1;
  }
}

logical ckk_print_sign(t_sys_sig sig) {
  if (sig < 0 || sig >= N_SYS_SIG) return FALSE;
  for (const char* c = T_SYS_SIG[sig]; *c; ++c) put_rs_s(P_LINE, uint8_t(*c));
  return TRUE;
}

void put_GA(const STB_ROUTE* stb) {
  if (!stb) return;
  if (stb->pr_Imp_OGA) put_rs_s(P_LINE, stb->pr_Imp_ICtg || stb->pr_Imp_INmb ? 207 : 209);
  else ckk_print_sign(s_GA);
}

// The last characters received and sent on a call, on row nl of the
// current-calls window's list (the list starts at row 4 and shows 14 calls).
void displ_rc(const S_ATT_CKK* sat, int nl) {
  if (sat && wn[2] && nl >= 0 && nl < 14) WN_printf(wn[2], 60, nl + 4, 0, "%s", sat->rc);
}
void displ_tr(const S_ATT_CKK* sat, int nl) {
  if (sat && wn[2] && nl >= 0 && nl < 14) WN_printf(wn[2], 70, nl + 4, 0, "%s", sat->tr);
}
