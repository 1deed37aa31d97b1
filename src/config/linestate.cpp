// The line-state setter and the status cells (see linestate.h).
//
// Owns N_STB_BVS, TYPE_INF_SCREEN and the listeners LSHOOK. Reads and
// writes the line descriptor (state_line, stat_ln, p_break, s_power) and the
// busy counters of the line's direction. Calls the protocol log, the tone,
// the alarm lines and the window painters, and tells the listeners (the
// statistics writer, the context file, a line type's own report); their
// failures are reported by them, not here.
#include "config/linestate.h"

#include <cstdio>
#include <cstring>

#include "config/services.h"
#include "console/syswin.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/screen.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/statrec.h"
#include "titlebar/cells.h"

// Changes a line's state and keeps what depends on it in step: state times, the busy alarm of its
// direction, the protocol and the screen cell. set_state_line runs the sequence; the time
// statistics and busy count need the old state, so they come before the new one is stored, while
// painting and listeners come after. Line events take another path: inf_line_diag updates the
// break and power marks and may send the line a request for a new state. Both paths end in
// viz_diag, which writes the cell.
int16_t N_STB_BVS = 0;
int16_t TYPE_INF_SCREEN = 0;
LineStateHooks LSHOOK = {};

namespace {
// The setter's range, below QLINES; the painters accept lines up to QLINES_TOTAL.
bool board_line(int line) { return TABLIN && line >= 0 && line < QLINES; }

uint32_t now_sec() { return ZUVdostounix(&TEK_DAT, &TEK_TIME); }

bool timed(t_stln s) { return s == S_BD || s == S_BA || s == S_CB; }

// Keeps a damaged type from indexing outside the colour, letter and report tables.
int safe_type(const DESLN& d) {
  return d.type_line >= 0 && d.type_line < Q_TPLN ? d.type_line : tln_NULL;
}
}  // namespace

// Must run while state_line still holds the old state. Without a change of state, or without a
// statistics record, nothing is counted.
void stat_set_state_ln(int line, t_stln state) {
  if (!board_line(line)) return;
  DESLN& d = TABLIN[line];
  t_stln old = d.state_line;
  if (old == state || !d.stat_ln) return;
  t_stat_bd& s = *d.stat_ln;
  int32_t now = int32_t(now_sec());
  auto begin = [&](t_stln st) {
    if (st == S_BD) s.time_p_BD = now;
    if (st == S_BA) s.time_p_BA = now;
    if (st == S_CB) s.time_p_CB = now;
  };
  auto end = [&](t_stln st) {
    if (st == S_BD) { s.num_s_BD++; s.time_s_BD += now - s.time_p_BD; }
    if (st == S_BA) { s.num_s_BA++; s.time_s_BA += now - s.time_p_BA; }
    if (st == S_CB) { s.num_s_CB++; s.time_s_CB += now - s.time_p_CB; }
  };
  // The two states differ here, so starting one never overwrites the start time the other still
  // needs.
  begin(state);
  end(old);
  if ((timed(old) || timed(state)) && LSHOOK.stat_changed) LSHOOK.stat_changed(line);
}

namespace {
void prot_bvs(const char* fmt, const STB_ROUTE* np) {
  char buf[48];
  snprintf(buf, sizeof buf, fmt, np->num, np->kl_BVS);
  write_prot_t_time(-1);
  write_prot(buf, -1);
}
}  // namespace

// Compares the new state with the stored one, so each call must precede the store; a repeated
// state is not counted twice.
void check_BVS(int line, t_stln state) {
  if (!board_line(line)) return;
  DESLN& d = TABLIN[line];
  int type = d.type_line;
  if (type != kk_MAG && type != kk_KMG && type != kk_AB && type != kk_MTX) return;
  STB_ROUTE* np = d.snp;
  t_stln old = d.state_line;
  if (!np || old == state) return;
  // Integer division rounds down: 10 lines at 25 percent give 2, so the second line entering S_CB
  // raises the alarm.
  int thr = np->kline * np->pc_BVS / 100;
  if (state == S_CB) {
    if (np->kl_BVS < np->kline) np->kl_BVS++;
    if (np->kl_BVS >= thr) {
      // pr_AVR makes a direction count once in N_STB_BVS, however many more of its lines become
      // busy.
      if (!np->pr_AVR && N_STB_BVS < MAX_QNAPR - 1) N_STB_BVS++;
      np->pr_AVR = 1;
      inf_BVS();
      // Reports only near the threshold: with thr 2, counts 2 and 3 are written and sounded, 4 and
      // above are not. During START_ZUV the flag and counter still change, silently.
      if (np->kline >= 1 && !START_ZUV && np->kl_BVS <= thr + 1) {
        prot_bvs(" АВАРИЯ НАПР %03d/%02d"_866, np);
        sendALARM();
      }
    }
  } else if ((state == S_PB || state == S_BT || state == S_BD) && old == S_CB) {
    if (np->kl_BVS > 0) np->kl_BVS--;
    if (np->kl_BVS <= thr) {
      if (np->pr_AVR && N_STB_BVS > 0) N_STB_BVS--;
      np->pr_AVR = 0;
      inf_BVS();
      if (np->kline >= 1 && !START_ZUV && np->kl_BVS >= thr - 1)
        prot_bvs(" НОРМА НАПР %03d/%02d"_866, np);
    }
  }
}

// Gets the old state as an argument because set_state_line has already overwritten state_line.
int delay_DNS(int line, t_stln state, const char* text, t_stln old) {
  if (!board_line(line)) return 0;
  DESLN& d = TABLIN[line];
  if (d.type_line == tln_MAG) return (state == S_PB || state == S_CB) && old == state;
  const int type = safe_type(d);
  return LSHOOK.report[type] ? LSHOOK.report[type](line, state, text, old) : 0;
}

void set_state_line(int line, t_stln state, const char* text, logical toProt) {
  if (!board_line(line)) return;
  DESLN& d = TABLIN[line];
  stat_set_state_ln(line, state);
  check_BVS(line, state);
  // Saved for delay_DNS, after the two calls above have compared against it.
  t_stln old = d.state_line;
  d.state_line = state;
  inf_line_diag_l(line);
  if (LSHOOK.state_set) LSHOOK.state_set(line);
  if (state >= S_PB && state <= S_BPLT && state != S_CB0 && state != S_PBR) {
    if (state == S_BD) AttOnLine[line / 16] &= uint16_t(~(1u << (line % 16)));
    // A result of 1 holds back the tone as well as the protocol line; toProt governs only the
    // latter.
    if (!delay_DNS(line, state, text, old)) {
      sound_start(SOUND_REQUEST, 1);
      if (toProt) prot_state(int16_t(line), state, text);
    }
  }
  if (NUMBER_WINDOW == 8) perexw_state();
  if (NUMBER_WINDOW == 2 && P_VIZ) line_displ();
}

void set_state(t_stln state, logical toProt) { set_state_line(P_LINE, state, "", toProt); }

void set_state_inf(t_stln state, const char* text, logical toProt) {
  set_state_line(P_LINE, state, text, toProt);
}

void viz_diag(int line) {
  if (NUMBER_WINDOW != 0 || !P_VIZ) return;
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) {
    displ_debug("VIZ_DIAG-invalid line", P_LINE);
    return;
  }
  DESLN& d = TABLIN[line];
  uint8_t* screen = &plat::screen_cells()->ch;
  uint8_t* cell = d.diag;
  if (!cell) return;  // a line beyond the map has no cell
  // Two bytes are written, so the attribute byte must also lie inside the screen buffer.
  if (cell < screen || cell + 1 >= screen + 2 * plat::kScreenRows * plat::kScreenCols) {
    displ_debug("VIZ_DIAG-invalid diag", P_LINE);
    return;
  }
  int type = safe_type(d);
  uint8_t ch, attr;
  if (line == NLINES_FON || line == NLINES_TIME) {
    ch = line == NLINES_FON ? 'F' : 'T';
    attr = 0x1F;
  } else if (line >= QLINES && type == tln_AKC) {
    ch = 'A';
    attr = 0x1F;
  } else {
    attr = d.p_break ? DISPL_COLOR_BREACK[type] : DISPL_COLOR_REQ[type];
    if (TYPE_INF_SCREEN == 0) {
      int st = d.state_line >= 0 && d.state_line < Q_STLN ? d.state_line : S_NULL;
      ch = type == tln_RS ? DISPL_TYPE_LINE[tln_RS] : DISPL_SOST_LINE[st];
      // In the states form a nonzero power mark replaces the break or normal colour; the types
      // form ignores it.
      if (d.s_power == 1) attr = 0x16;
      else if (d.s_power == 2) attr = 0x17;
      else if (d.s_power == 3) attr = 0x10;
    } else {
      ch = DISPL_TYPE_LINE[type];
    }
  }
  cell[0] = ch;
  cell[1] = attr;
}

// Checks the state too, and leaves a debug entry instead of painting when it is out of range.
void inf_line_diag_l(int line) {
  if (!P_VIZ) return;
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL || TABLIN[line].state_line < 0 ||
      TABLIN[line].state_line >= Q_STLN) {
    displ_debug("INF_LINE_DIAG-invalid line", P_LINE);
    return;
  }
  viz_diag(line);
}

// Marks are updated even when nothing is displayed, so a later repaint shows them.
void inf_line_diag(SIORS* ev, char dir) {
  if (!ev || !TABLIN) return;
  int line = ev->line;
  if (line >= QLINES_TOTAL) return;
  DESLN& d = TABLIN[line];
  switch (ev->s) {
    case 245: d.p_break = 0; break;
    case 246: d.p_break = 1; break;
    case 218: d.s_power = 1; break;
    case 219: d.s_power = 2; break;
    case 221: case 253: case 255: d.s_power = 0; break;
    case 96: case 220: {
      d.s_power = 3;
      t_stln st = d.state_line;
      // Stays -1 when the type has no target or the line is already in a state that rules the move
      // out; then nothing is sent.
      int target = -1;
      switch (d.type_line) {
        case tln_RKG: case tln_RKR: case tln_ODP: case tln_PT:
          if (st != S_BD && st != S_BT && st != S_BA) target = S_BA;
          break;
        case tln_RT: case tln_MT: case tln_OBT: case tln_IND: case tln_SBR:
          if (st != S_BD) target = S_BD;
          break;
        case tln_MAG: case kk_MAG: case kk_KMG: case kk_AB: case kk_MTX:
          if (st != S_CB && st != S_BD) target = S_CB;
          break;
        default: break;
      }
      if (target >= 0) send_yk(line, 4, int16_t(target), 0);
      break;
    }
    default:
      // Only these characters with direction 'R' clear the power mark; other codes leave it alone.
      if (dir == 'R' && (ev->s == ' ' || ev->s == '\r' || ev->s == '\n')) d.s_power = 0;
      break;
  }
  if (d.state_line >= 0 && d.state_line < Q_STLN && P_VIZ) viz_diag(line);
}

void sendALARM() {
  if (!TABLIN) return;
  for (int k = 0; k < QLINES; ++k)
    if (TABLIN[k].type_line == tln_ALR) send_yk(k, 36, 0, 0);
}

namespace {
// LSHOOK is left alone: its listeners are registered once at load and would not be set again.
void line_state_reset() {
  N_STB_BVS = 0;
  TYPE_INF_SCREEN = 0;
}
}  // namespace
RESET_ON(RESET_CONFIG, line_state_reset);
