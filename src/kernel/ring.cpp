// The input ring and get_rs (see ring.h): writers with their refusals and
// the attention filter, the reader with the ready bits first and the receive
// flow control of 'M' ports, and the mapping and conversion of board input.
//
// Owns RSBUF_READ (a fixed array: nothing is allocated per event),
// READ_KYR/READ_KYW, Q_READ_S/Q_READ_S_M and AttOnLine. The ring holds at
// most RSBUF_SIZE-1 events; a full ring refuses and shows its message.
#include "kernel/ring.h"

#include <cstdio>

#include "config/desln.h"
#include "config/hardware.h"
#include "config/linetrace.h"
#include "kernel/kernel.h"
#include "lines/rsl.h"
#include "lines/mtk2.h"
#include "operator/operator.h"
#include "platform/cp866.h"
#include "platform/screen.h"
#include "standby/standby.h"

SIORS RSBUF_READ[RSBUF_SIZE];
uint16_t READ_KYR = 0, READ_KYW = 0;
int16_t Q_READ_S = 0, Q_READ_S_M = 0;
uint16_t AttOnLine[64];
int16_t enableWriteToBufRead = FALSE;
int16_t WORK_ZUV = FALSE;

namespace {

constexpr uint16_t RING_MASK = RSBUF_SIZE - 1;
bool g_prev_srv5 = false;  // the last event was code '5' of a service channel

void scr_text(int row, int col, const char* t, uint8_t attr) {
  for (; *t && col < plat::kScreenCols; ++t, ++col) {
    plat::Cell& c = plat::screen_cell(row, col);
    c.ch = uint8_t(*t);
    c.attr = attr;
  }
}

// The logical line an event in the board's form speaks of; -1 when none.
int logical_line(const SIORS& ev) {
  if (ev.sourc < 0x30) {
    SIORS c = ev;
    return fiz_log(&c) && c.sourc == EV_LINE ? c.line : -1;
  }
  return ev.line;
}

bool att_pending(int l) { return l >= 0 && l < 1024 && (AttOnLine[l >> 4] >> (l & 15)) & 1; }
void att_set(int l) {
  if (l >= 0 && l < 1024) AttOnLine[l >> 4] |= uint16_t(1u << (l & 15));
}
void att_clear(int l) {
  if (l >= 0 && l < 1024) AttOnLine[l >> 4] &= uint16_t(~(1u << (l & 15)));
}

// The common store of the process-level writers.
int store(SIORS ev) {
  int l = -1;
  if (ev.s == 0x44) {
    l = logical_line(ev);
    if (att_pending(l)) return 1;  // one attention per line is enough
  }
  uint16_t next = uint16_t((READ_KYW + 1) & RING_MASK);
  if (next == READ_KYR) {
    scr_text(24, 20, "Переполнение входного буфера PRGRS"_866, 0x87);
    char n[8];
    std::snprintf(n, sizeof n, "%d", Q_READ_S);
    scr_text(24, 70, n, 0x87);
    return 0;
  }
  ev.err = 0;
  RSBUF_READ[READ_KYW] = ev;
  READ_KYW = next;
  if (++Q_READ_S > Q_READ_S_M) Q_READ_S_M = Q_READ_S;
  if (ev.s == 0x44) att_set(l);
  if (PR_DIAG) diag_counters();
  return 1;
}

}  // namespace

int write_inp_rs(SIORS ev) {
  if ((IsMsr || IsStartOnd) && PR_PEREX >= 0 && logical_line(ev) == PR_PEREX) return 0;
  if (!enableWriteToBufRead && !(ev.sourc == EV_TIMER && ev.s != 0x7D)) return 0;
  return store(ev);
}

int disprs_write_rs_read(SIORS ev) { return store(ev); }

int rs_put_irq(SIORS ev) {
  uint16_t next = uint16_t((READ_KYW + 1) & RING_MASK);
  if (next == READ_KYR) return 0;  // the driver shows its own mark
  RSBUF_READ[READ_KYW] = ev;
  READ_KYW = next;
  if (++Q_READ_S > Q_READ_S_M) Q_READ_S_M = Q_READ_S;
  return 1;
}

int rs_read(SIORS* ev) {
  if (disprs_take_ready(ev)) return 1;
  if (READ_KYR == READ_KYW) return 0;
  *ev = RSBUF_READ[READ_KYR];
  READ_KYR = uint16_t((READ_KYR + 1) & RING_MASK);
  if (Q_READ_S <= 0) {
    scr_text(24, 20, "Q_READ_S<0", 0x87);
    Q_READ_S = 0;
  } else {
    --Q_READ_S;
  }
  disprs_rts_control(Q_READ_S);
  if (ev->s == 0x44) att_clear(logical_line(*ev));
  if (PR_DIAG) diag_counters();
  return 1;
}

int X_X_X_inp_rs(SIORS* ev) { return rs_read(ev); }

void get_rs_vob(SIORS* ev) {
  uint16_t port = ev->sourc, chan = ev->line;
  ev->sourc = EV_VOB;
  ev->line = PROC_FON & 0x3FF;
  ev->p.inf[0] = port;
  ev->p.inf[1] = chan;
}

int get_rs(SIORS* ev) {
  for (;;) {
    WORK_ZUV = FALSE;
    if (!rs_read(ev)) return 0;
    if (g_prev_srv5) {
      char n[8];
      std::snprintf(n, sizeof n, "%3d", ev->s);
      scr_text(24, 70, n, 0x87);
    }
    g_prev_srv5 = ev->sourc < 0x30 && ev->line == 127 && ev->s == '5';
    uint8_t kind = ev->sourc;
    if (kind < 0x30) {
      if (kind >= Q_REAL || kind >= Q_VOB) continue;  // no such port
      const S_VOB& b = VOB[kind];
      int chan = ev->line;
      if (b.type != 'P' && b.type != 'I') {
        int l = b.nl + chan;
        bool service = false;
        bool to_line = false;
        if (chan >= b.kl || !test_line_emul(l)) {
          if (chan < b.kl && l < QLINES && isLANLine(l)) {
            to_line = true;
          } else {
            int z = get_inf_zagr(kind);
            if (z == '0' || z == '1') service = true;
          }
        }
        if (!to_line && chan == 127 && ev->s >= 0x2E && ev->s <= 0x3F) service = true;
        if (service) {
          get_rs_vob(ev);
          ddiag_vob(ev);
          WORK_ZUV = TRUE;
          return 1;
        }
      }
      if (!fiz_log(ev) || ev->sourc != EV_LINE) continue;  // a channel beyond the board's lines
    } else if (kind == EV_NOBOARD) {
      ev->sourc = EV_LINE;
    } else if (kind == EV_TIMER) {
      uint8_t reg = REG_UNKNOWN;
      ev->s = mtk2_ascii(ev->s, reg);
      if (ev->s == 0) continue;
      perexwat_line(ev, 'R');
      WORK_ZUV = TRUE;
      return 1;
    } else if (kind == EV_CP866) {
      ev->sourc = EV_LINE;
      WORK_ZUV = TRUE;
      return 1;
    } else if (kind != EV_LINE) {
      WORK_ZUV = TRUE;
      return 1;
    }
    // A line event.
    int op = test_pr_op(ev->line);
    if (op == 0 || op == 3) {
      if (rs_perk(ev) == 0) continue;
    }
    perexwat_line(ev, 'R');
    if (RG_PEREX_R == 1 && ev->line == PR_PEREX) continue;
    WORK_ZUV = TRUE;
    return 1;
  }
}

int prow_inp_rs() { return READ_KYR != READ_KYW ? 1 : 0; }
int rs_q_bufer() { return Q_READ_S; }

void rs_read_null() {
  READ_KYR = READ_KYW = 0;
  Q_READ_S = Q_READ_S_M = 0;
  for (auto& w : AttOnLine) w = 0;
  g_prev_srv5 = false;
}
