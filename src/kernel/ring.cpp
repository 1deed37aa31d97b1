// The input ring (see ring.h): writers with their refusals and the
// attention filter, and the taking of the ring's own events (ring_take).
// What the ring holds reaches the processes through the line layer's
// get_rs (lines/rsl.cpp), which the event selection asks through its
// ring_event hook (kernel/hooks.h): the ready bits of the driver first, the
// receive flow control, the board-to-line mapping and the code conversion.
//
// Owns RSBUF_READ (a fixed array: nothing is allocated per event),
// READ_KYR/READ_KYW, READ_TAKEN, Q_READ_S/Q_READ_S_M, AttOnLine and RS_QLINES
// (the line layer sets it). The ring holds at
// most RSBUF_SIZE-1 events; a full ring refuses and shows its message. The
// pump asks it (link_room) how much more the board links may give, so that
// they are held in time and a burst of input waits in the sockets instead.
#include "kernel/ring.h"

#include <cstdio>

#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "platform/pump.h"
#include "platform/screen.h"

SIORS RSBUF_READ[RSBUF_SIZE];
uint16_t READ_KYR = 0, READ_KYW = 0;
uint32_t READ_TAKEN = 0;
int16_t Q_READ_S = 0, Q_READ_S_M = 0;
uint16_t AttOnLine[64];
int16_t enableWriteToBufRead = FALSE;
int16_t WORK_ZUV = FALSE;
logical RS_ECHO = FALSE;
int16_t RS_QLINES = 0;

namespace {

constexpr uint16_t RING_MASK = RSBUF_SIZE - 1;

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

// How many more events the links may give (lent to the pump at start).
size_t link_room() {
  const int held = (READ_KYW - READ_KYR) & RING_MASK;
  return held < RSBUF_LINK_MARK ? size_t(RSBUF_LINK_MARK - held) : 0;
}
const bool g_room_lent = (plat::set_input_room(link_room), true);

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
  if ((*KHOOK.measuring[0] || *KHOOK.measuring[1]) && *KHOOK.measured_line >= 0 &&
      logical_line(ev) == *KHOOK.measured_line)
    return 0;  // the line a measurement watches
  if (!enableWriteToBufRead && !(ev.sourc == EV_TIMER && ev.s != 0x7D)) return 0;
  return store(ev);
}

int disprs_write_rs_read(SIORS ev) { return store(ev); }

int send_yk(int line, uint8_t code, int16_t a, int16_t b) {
  if (line < 0 || line >= RS_QLINES) return 0;
  return write_inp_rs(make_siors(EV_CMD, uint16_t(line), code, 0, uint16_t(a), uint16_t(b)));
}

int rs_put_irq(SIORS ev) {
  uint16_t next = uint16_t((READ_KYW + 1) & RING_MASK);
  if (next == READ_KYR) return 0;  // the driver shows its own mark
  RSBUF_READ[READ_KYW] = ev;
  READ_KYW = next;
  if (++Q_READ_S > Q_READ_S_M) Q_READ_S_M = Q_READ_S;
  return 1;
}

int ring_take(SIORS* ev) {
  if (READ_KYR == READ_KYW) return 0;
  *ev = RSBUF_READ[READ_KYR];
  READ_KYR = uint16_t((READ_KYR + 1) & RING_MASK);
  ++READ_TAKEN;
  if (Q_READ_S <= 0) {
    scr_text(24, 20, "Q_READ_S<0", 0x87);
    Q_READ_S = 0;
  } else {
    --Q_READ_S;
  }
  if (ev->s == 0x44) att_clear(logical_line(*ev));
  return 1;
}

void get_rs_vob(SIORS* ev) {
  uint16_t port = ev->sourc, chan = ev->line;
  ev->sourc = EV_VOB;
  ev->line = PROC_FON & 0x3FF;
  ev->p.inf[0] = port;
  ev->p.inf[1] = chan;
}

int prow_inp_rs() { return READ_KYR != READ_KYW ? 1 : 0; }
int rs_q_bufer() { return Q_READ_S; }

void rs_read_null() {
  READ_KYR = READ_KYW = 0;
  Q_READ_S = Q_READ_S_M = 0;
  for (auto& w : AttOnLine) w = 0;
  RS_ECHO = FALSE;
}
