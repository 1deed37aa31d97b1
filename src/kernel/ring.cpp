// The input ring and get_rs (see ring.h): writers with their refusals and
// the attention filter, the reader with the ready bits first, and get_rs,
// which hands each taken event to the line layer's translation (the
// board-to-line mapping and the code conversion live in lines/rsl.cpp and
// reach the ring as hooks, kernel/hooks.h, as do the ready bits, the receive
// flow control and the diagnostic counters of the driver).
//
// Owns RSBUF_READ (a fixed array: nothing is allocated per event),
// READ_KYR/READ_KYW, Q_READ_S/Q_READ_S_M and AttOnLine. The ring holds at
// most RSBUF_SIZE-1 events; a full ring refuses and shows its message.
#include "kernel/ring.h"

#include <cstdio>

#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "platform/screen.h"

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
int logical_line(SIORS ev) {
  if (ev.sourc < 0x30) return KHOOK.line_of ? KHOOK.line_of(ev) : -1;
  return ev.line;
}

void counters() {
  if (KHOOK.counters) KHOOK.counters();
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
  RSBUF_READ[READ_KYW] = ev;
  RSBUF_READ[READ_KYW].err = 0;
  READ_KYW = next;
  if (++Q_READ_S > Q_READ_S_M) Q_READ_S_M = Q_READ_S;
  if (ev.s == 0x44) att_set(l);
  counters();
  return 1;
}

}  // namespace

int write_inp_rs(SIORS ev) {
  if (KHOOK.refused && KHOOK.refused(ev)) return 0;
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
  if (KHOOK.ready && KHOOK.ready(ev)) return 1;
  if (READ_KYR == READ_KYW) return 0;
  *ev = RSBUF_READ[READ_KYR];
  READ_KYR = uint16_t((READ_KYR + 1) & RING_MASK);
  if (Q_READ_S <= 0) {
    scr_text(24, 20, "Q_READ_S<0", 0x87);
    Q_READ_S = 0;
  } else {
    --Q_READ_S;
  }
  if (KHOOK.held) KHOOK.held(Q_READ_S);
  if (ev->s == 0x44) att_clear(logical_line(*ev));
  counters();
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
    if (KHOOK.translate && !KHOOK.translate(ev)) continue;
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
