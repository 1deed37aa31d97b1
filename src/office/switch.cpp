// The channel-switch line: one half of a pair of lines of a direction
// (sections 1 with 2, 3 with 4, ...) that the centre joins into a through
// connection. The two processes find each other, shake hands with commands
// 20 and 21, and then pass every byte of their far ends to each other as
// command 31; the call (245), the answer (253) and the clear (246) travel
// the same way. A state the operator sets on one line (command 4) is passed
// on to the other.
#include "office/switch.h"

#include <cstddef>

#include "config/linestate.h"
#include "config/lines.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "office/locrec.h"
#include "office/office.h"
#include "tables/desln.h"
#include "tables/directions.h"

static_assert(offsetof(t_loc_switch, NCBNum) == offsetof(loc_dsc, NCBNum));
static_assert(offsetof(t_loc_switch, RNode) == offsetof(loc_dsc, RNode));

namespace {

constexpr uint8_t C_CALL = 245, C_ANSWERED = 253, C_ANSWER = 208, C_CLEAR = 246;
constexpr uint8_t CMD_STATE = 4, CMD_HELLO = 20, CMD_REPLY = 21, CMD_BYTE = 31;
constexpr int16_t PERIOD_S = 10;

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_switch& L() { return *static_cast<t_loc_switch*>(TABLIN[P_LINE].loc_ln); }

void restart_timer() { timer_start_n(P_LINE, PERIOD_S); }
void state(t_stln s) { set_state_inf(s, "", 1); }
void to_partner(uint8_t code, int16_t a, int16_t b) {
  if (L().line_corr >= 0) send_yk(L().line_corr, code, a, b);
}
bool printable(uint8_t c) { return valid_ascii_p(c) != 0; }

int find_partner() { return findLineCorr(D().snp, &D()); }

// Command 4: the requested state r, passed on to the partner where it
// changes this line.
void switch_state(int r) {
  t_loc_switch& s = L();
  const t_stln now = D().state_line;
  auto tell = [&](t_stln to) { to_partner(CMD_STATE, int16_t(to), 0); };
  switch (r) {
    case S_PB:
      if (now == S_BD) {
        s.isReq = s.isBrk = FALSE;
        state(S_BA);
        tell(S_BA);
      }
      return;
    case S_BA:
      if (now == S_PB) state(S_BA);
      else if (now == S_BD) state(S_BA), tell(S_BA);
      break;
    case S_BD:
      if (now == S_PB) put_rs_s(P_LINE, C_CLEAR), state(S_BD), tell(S_BD);
      else if (now == S_BA) state(S_BD), tell(S_BD);
      break;
    default:
      return;
  }
  s.isReq = s.isBrk = FALSE;
}

// Command 31: a byte x from the partner for this line's far end.
void from_partner(uint8_t x) {
  t_loc_switch& s = L();
  switch (D().state_line) {
    case S_PB:
      if (printable(x) && !s.isReq) {
        put_rs_s(P_LINE, C_CALL);  // the far end is called first; the byte itself is not sent
      } else if (x == C_ANSWERED) {
        s.isReq = TRUE;
        put_rs_s(P_LINE, C_ANSWER);
      } else {
        if (x == C_CLEAR) s.isBrk = TRUE;
        put_rs_s(P_LINE, x);
      }
      break;
    case S_BA:
      if (x == C_ANSWERED) {
        put_rs_s(P_LINE, C_ANSWER);
        state(S_PB);
        s.isBrk = FALSE;
        s.isReq = TRUE;
      } else if (x == C_CALL) {
        put_rs_s(P_LINE, C_CALL);
      }
      break;
    default:
      break;
  }
}

// A byte c from this line's own far end.
void from_line(uint8_t c) {
  t_loc_switch& s = L();
  auto pass = [&] { to_partner(CMD_BYTE, c, int16_t(P_LINE)); };
  switch (D().state_line) {
    case S_PB:
      if (printable(c) && s.isReq) {
        pass();
        s.isBrk = FALSE;
      } else if (c == C_CLEAR) {
        if (!s.isBrk) {
          pass();
          put_rs_s(P_LINE, C_CLEAR);
          s.isBrk = TRUE;
        }
        s.isReq = FALSE;
      } else if (c == C_CALL || c == C_ANSWERED) {
        if (!s.isReq) {
          pass();
          if (c == C_ANSWERED) s.isReq = TRUE;
        }
        s.isBrk = FALSE;
      }
      break;
    case S_BA:
      if (c == C_CALL) {
        pass();
        s.isReq = TRUE;
      } else if (c == C_ANSWERED) {
        pass();
        state(S_PB);
        s.isBrk = FALSE;
        s.isReq = TRUE;
      }
      break;
    case S_BD:
      if (printable(c) || c == C_CALL) put_rs_s(P_LINE, C_CLEAR);
      break;
    default:
      break;
  }
}

// Serves the connected or free pair until the partner goes (returns then).
void serve() {
  t_loc_switch& s = L();
  for (;;) {
    get_rs_p();
    const SIORS& e = ACT_PROC;
    if (e.sourc == EV_LINE) {
      from_line(e.s);
      continue;
    }
    if (e.sourc == EV_TIMER && e.s == CODE_TIMER) {
      restart_timer();
      continue;
    }
    if (e.sourc != EV_CMD) continue;
    const int16_t a = int16_t(e.p.inf[0]), b = int16_t(e.p.inf[1]);
    switch (e.s) {
      case CMD_STATE:
        switch_state(a);
        break;
      case CMD_HELLO:
        if (a == -1 && b == int16_t(P_LINE)) {
          // The partner is being taken out of the direction.
          put_rs_s(P_LINE, C_CLEAR);
          to_partner(CMD_REPLY, -1, s.line_corr);
          s.line_corr = -1;
          return;
        }
        s.line_corr = int16_t(find_partner());
        if (s.line_corr < 0) return;
        to_partner(CMD_REPLY, int16_t(P_LINE), s.line_corr);
        break;
      case CMD_REPLY:
        if (a == -1 && b == int16_t(P_LINE)) {
          s.line_corr = -1;
          return;
        }
        s.line_corr = int16_t(find_partner());
        if (s.line_corr < 0) return;
        break;
      case CMD_BYTE:
        from_partner(uint8_t(a));
        break;
      default:
        break;
    }
    restart_timer();
  }
}

}  // namespace

void init_loc_switch() {
  auto* s = static_cast<t_loc_switch*>(new_loc_record(sizeof(t_loc_switch)));
  s->line_corr = -1;
  s->isReq = s->isBrk = FALSE;
}

int findLineCorr(STB_ROUTE* stb, DESLN* tl) {
  if (!stb || !tl || !TABLIN) return -1;
  const unsigned want = (tl->num_sect & 1) ? tl->num_sect + 1u : tl->num_sect - 1u;
  int l = stb->line1;
  for (int k = 0; k < stb->kline; ++k) {
    if (l < 0 || l >= QLINES) return -1;
    if (TABLIN[l].num_sect == want) return l;
    l = TABLIN[l].next_ln_pr;
  }
  return -1;
}

void WaitLineCorr(STB_ROUTE* stb, DESLN* tl) {
  t_loc_switch& s = L();
  for (;;) {
    state(S_BD);
    for (;;) {
      get_rs_p();
      const SIORS& e = ACT_PROC;
      if (e.sourc == EV_TIMER && e.s == CODE_TIMER) {
        restart_timer();
        continue;
      }
      if (e.sourc != EV_CMD) continue;  // the line is not listened to
      const int16_t a = int16_t(e.p.inf[0]), b = int16_t(e.p.inf[1]);
      if ((e.s == CMD_HELLO || e.s == CMD_REPLY) && a != -1 && b == int16_t(P_LINE)) {
        s.line_corr = int16_t(findLineCorr(stb, tl));
        if (s.line_corr >= 0 && a == s.line_corr) {
          if (e.s == CMD_HELLO) send_yk(s.line_corr, CMD_REPLY, int16_t(P_LINE), s.line_corr);
          state(S_BA);
          break;
        }
        continue;
      }
      restart_timer();
    }
    s.line_corr = int16_t(findLineCorr(stb, tl));
    if (s.line_corr >= 0) return;
  }
}

void SwitchStatus(STB_ROUTE*, DESLN*) { switch_state(int16_t(ACT_PROC.p.inf[0])); }

int switch_partner(int line) {
  if (!TABLIN || line < 0 || line >= QLINES || TABLIN[line].type_line != kk_SWT) return -1;
  const auto* s = static_cast<const t_loc_switch*>(TABLIN[line].loc_ln);
  return s && mem_size(s) >= sizeof(t_loc_switch) ? s->line_corr : -1;
}
LINEOPS_HOOK(switch_partner, switch_partner);

void SwitchPnl() {
  init_loc_switch();
  proc_wait_start_zuv();
  t_loc_switch& s = L();
  s.line_corr = int16_t(find_partner());
  for (;;) {
    if (s.line_corr < 0) WaitLineCorr(D().snp, &D());
    state(S_BA);
    send_yk(s.line_corr, CMD_HELLO, int16_t(P_LINE), s.line_corr);
    restart_timer();
    serve();
  }
}
