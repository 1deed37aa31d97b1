// The serial board driver (see prgrs.h). What the old machine did in its
// serial and printer interrupt handlers runs here when a board link delivers
// a byte or can take more, and when a printer can take the next byte; the
// framing, the rings and the receive state machine are the same. The port
// configuration file is read by confrs.cpp.
#include "lines/prgrs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/emulator/board_emulator.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "run/run.h"

const uint32_t rs_baud[14] = {110,  300,  600,   1200,  1800,  2400,   3600,
                              4800, 9600, 19200, 38400, 57600, 115200, 0};

// The UART divisor of a speed (0 for the end of the table).
static constexpr uint32_t rs_div(uint32_t baud) { return baud ? 115200u / baud : 0u; }
#define RS_DIV(i) rs_div(rs_baud[i])
const uint8_t rs_h[14] = {
#define H(i) uint8_t(RS_DIV(i) >> 8)
    H(0), H(1), H(2), H(3), H(4), H(5), H(6), H(7), H(8), H(9), H(10), H(11), H(12), H(13)};
#undef H
const uint8_t rs_l[14] = {
#define L(i) uint8_t(RS_DIV(i) & 0xFF)
    L(0), L(1), L(2), L(3), L(4), L(5), L(6), L(7), L(8), L(9), L(10), L(11), L(12), L(13)};
#undef L
#undef RS_DIV

static SPARRS PAR_RS_TAB[RS_MAXDEV];
static SINF_RS INF_RS_TAB[RS_MAXDEV];
static SRSBUF_WRITE WBUF[RS_MAXDEV];
SPARRS* PAR_RS = PAR_RS_TAB;
SINF_RS* INF_RS = INF_RS_TAB;
int16_t Q_DEV = 0;
int16_t Q_REAL = 0;
int16_t Q_LINES = 0;
int16_t T_SWITCH[RS_MAXLINES];
int16_t LPT_0 = -1, LPT_1 = -1;
int16_t PR_DIAG = 0;
int16_t LockVob = -1;

namespace {
int no_board_diag(SIORS*) { return 0; }
void no_board_watch_clear(int) {}
int no_lan_send(int, const uint8_t*, int) { return 0; }
}  // namespace
LineHooks LINEHOOK = {no_board_diag, no_board_watch_clear, no_lan_send};

namespace {

// What stands for the hardware of one port: its link, the bytes taken from
// the ring that the link has not accepted yet, the printer behind a P port.
struct PortIo {
  std::unique_ptr<plat::BoardLink> link;
  std::unique_ptr<plat::PrinterLink> prn;
  std::vector<uint8_t> hold;  // taken from the ring, not yet on the wire
  size_t hold_pos = 0;
  bool in_tx = false;         // re-entry guard of the transmitter
  int prn_state = 1;          // last printer answer: 1 ok, 0 busy, -1 error
  uint64_t retry = 0;         // pending printer retry call
  uint64_t flush = 0;         // pending start of the transmitter
  // A mode the port takes once a byte queued earlier has gone to the link
  // (the board's stop): 0 none; mode_at is the ring's write index just
  // after that byte, mode_due is set once the byte is in `hold`.
  int16_t mode_after = 0;
  uint16_t mode_at = 0;
  bool mode_due = false;
};
PortIo IO[RS_MAXDEV];

constexpr uint8_t ERR_BITS = 0x0E;
int g_ready = 0;          // ready bits set over all ports (the reader's fast path)
bool g_rts_held = false;  // some M port has its request-to-send dropped
constexpr uint8_t PRN_MARK = 17;

bool port_ok(int port) { return port >= 0 && port < Q_REAL; }

// A refused port file: its message, and the run ends with status 1.
[[noreturn]] void conf_stop(const char* text) {
  std::string line = text;
  line += '\n';
  zuv_refuse(line.c_str());
}

void spin(uint8_t* cell, int16_t& counter, int modulo) {
  counter = int16_t((counter + 1) % modulo);
  if (PR_DIAG && cell) *cell = uint8_t('0' + counter);
}

// --- transmitter ---------------------------------------------------------

void printer_kick(int port);

// The mode waiting for its byte, now.
void mode_now(int port) {
  PortIo& io = IO[port];
  if (io.mode_after) put_inf_zagr(port, io.mode_after);
  io.mode_after = 0;
  io.mode_due = false;
}

void tx_kick(int port) {
  PortIo& io = IO[port];
  SINF_RS& s = INF_RS[port];
  if (!io.link || io.in_tx) return;
  io.in_tx = true;
  for (;;) {
    if (io.hold_pos < io.hold.size()) {
      size_t n = io.link->send(io.hold.data() + io.hold_pos, io.hold.size() - io.hold_pos);
      io.hold_pos += n;
      if (io.hold_pos < io.hold.size()) {  // the link is full: wait for on_writable
        s.RS_PRER = 13;
        s.TXfree = 0;
        break;
      }
    }
    io.hold.clear();
    io.hold_pos = 0;
    if (io.mode_due) mode_now(port);  // its byte has gone
    int b;
    while (io.hold.size() < 512 && (b = get_c_sw_buf(s.RSBUF_WRITE, s.ZAGR)) >= 0) {
      io.hold.push_back(uint8_t(b));
      spin(s.YK_WRITE, s.K_WRITE, 10);
      if (io.mode_after && s.RSBUF_WRITE->yk_r == io.mode_at) {
        io.mode_due = true;  // what follows goes in the new mode
        break;
      }
    }
    if (io.hold.empty()) {
      s.RS_PRER = 5;
      s.TXfree = 1;
      break;
    }
  }
  io.in_tx = false;
}

void tx_now(int port) {
  if (INF_RS[port].type == 'P')
    printer_kick(port);
  else
    tx_kick(port);
}

// The transmitter starts at the end of the pump's turn (an output call,
// platform/pump.h): what the processes queue in one turn leaves in one write
// per port, framed as one run, after one sync of the files it speaks of.
void tx_start(int port) {
  if (!port_ok(port) || IO[port].flush) return;
  if (!IO[port].link && !IO[port].prn) return;
  IO[port].flush = plat::call_output([port] {
    IO[port].flush = 0;
    tx_now(port);
  });
}

// Printer output: one byte at a time; a busy or failing printer keeps its
// byte in the ring and is asked again a tick later.
void printer_kick(int port) {
  PortIo& io = IO[port];
  SINF_RS& s = INF_RS[port];
  if (!io.prn || io.in_tx) return;
  io.in_tx = true;
  SRSBUF_WRITE* w = s.RSBUF_WRITE;
  while (w->yk_r != w->yk_w) {
    uint8_t b = w->mas[w->yk_r];
    int r = io.prn->put(b);
    io.prn_state = r;
    if (r != 1) {
      if (!io.retry)
        io.retry = plat::call_at(plat::mono_ms() + plat::TICK_MS, [port] {
          IO[port].retry = 0;
          tx_start(port);
        });
      break;
    }
    w->yk_r = uint16_t((w->yk_r + 1) % RS_WBUF);
    spin(s.YK_WRITE, s.K_WRITE, 10);
    if (b == PRN_MARK) {
      SIORS ev = make_siors(uint8_t(port), 0, 252);
      if (!rs_put_irq(ev)) write_str(24, 20, "Переполнение входного буфера PRGRS"_866, 0x87);
    }
  }
  io.in_tx = false;
}

void store_input(SIORS ev) {
  if (!rs_put_irq(ev)) write_chr(24, 77, '<', 7);
  if (PR_DIAG) diag_counters();
}

}  // namespace

// --- set-up --------------------------------------------------------------

void RS_NULL() {
  for (int i = 0; i < RS_MAXDEV; ++i) {
    if (IO[i].flush) plat::cancel_output(IO[i].flush);
    IO[i].link.reset();
    IO[i].prn.reset();
    IO[i].hold.clear();
    IO[i].hold_pos = 0;
    if (IO[i].retry) plat::cancel_call(IO[i].retry);
    IO[i] = PortIo{};
    PAR_RS[i] = SPARRS{};
    PAR_RS[i].TYPE = 'N';
    INF_RS[i] = SINF_RS{};
    INF_RS[i].NOM = int16_t(i);
    INF_RS[i].ZAGR = '0';
    INF_RS[i].RS_PRER = 5;
    INF_RS[i].TXfree = 1;
    WBUF[i] = SRSBUF_WRITE{};
    WBUF[i].line = -1;
    INF_RS[i].RSBUF_WRITE = &WBUF[i];
  }
  for (auto& t : T_SWITCH) t = -1;
  g_ready = 0;
  g_rts_held = false;
  Q_DEV = Q_REAL = Q_LINES = 0;
  LPT_0 = LPT_1 = -1;
  LockVob = -1;
}

int disprs_attach(int port, std::unique_ptr<plat::BoardLink> link) {
  if (port < 0 || port >= RS_MAXDEV) return 0;
  PortIo& io = IO[port];
  io.link = std::move(link);
  io.hold.clear();
  io.hold_pos = 0;
  if (!io.link) return 1;
  io.link->on_byte = [port](uint8_t b, uint8_t err) { inp_rs(port, err, b); };
  io.link->on_writable = [port] { tx_start(port); };
  return 1;
}

int disprs_attach_printer(int port, std::unique_ptr<plat::PrinterLink> prn) {
  if (port < 0 || port >= RS_MAXDEV) return 0;
  IO[port].prn = std::move(prn);
  IO[port].prn_state = 1;
  return 1;
}

int disprs_printer_error(int port) {
  return port >= 0 && port < RS_MAXDEV && IO[port].prn_state < 0;
}

int prgrs_start(const char* name) {
  RS_NULL();
  if (const char* err = read_conf(name)) conf_stop(err);
  for (int i = 0; i < Q_DEV; ++i) {
    SPARRS& d = PAR_RS[i];
    if (d.TYPE != 'M' && d.TYPE != 'R') continue;
    bool known = false;
    for (int k = 0; rs_baud[k]; ++k) known |= rs_baud[k] == d.BAUD;
    if (!known) {
      char msg[80];
      std::snprintf(msg, sizeof msg, "\nОшибка программирования RS-232 %d\n"_866, i);
      conf_stop(msg);
    }
  }
  for (int i = 0; i < Q_DEV; ++i) {
    SPARRS& d = PAR_RS[i];
    if (d.TYPE == 'M' || d.TYPE == 'R') {
      plat::LinkParams lp;
      lp.baud = long(d.BAUD);
      lp.data_bits = d.BITD;
      lp.parity = d.PARITY;
      lp.stop_bits = d.BITS;
      lp.rtscts = d.TYPE == 'M';
      lp.handshake = d.TYPE == 'R';
      lp.first_line = d.sinf->N_LINE;
      char sec[16];
      std::snprintf(sec, sizeof sec, "port.%X", d.ADRESS);
      std::string kind = plat::setting(sec, "kind", "T");
      auto link = plat::open_board_link(d.ADRESS, lp, d.sinf->K_LINE, kind.empty() ? 'T' : kind[0]);
      if (!link) return 0;  // the back-end has said why; the start-up reports it
      disprs_attach(d.N_NOM, std::move(link));
    } else if (d.TYPE == 'P') {
      auto prn = plat::open_printer_link(d.NPORT + 1);
      if (!prn) return 0;
      disprs_attach_printer(d.N_NOM, std::move(prn));
    }
  }
  // The ports as the driver took them, in the start-up window.
  char row[160];
  std::snprintf(row, sizeof row, "Q_RS=%02d  RAZM_BUF_READ=%03d  RAZM_BUF_WRITE=%03d\n", 8, 8192,
                8192);
  wr_start_line(row);
  wr_start_line("╒════════════════════════════════════════════════════════════════╕\n"_866);
  wr_start_line("│ Номер Скорость Данные Стоп Четность Адpес Вектоp Nmi IRQ Линий │\n"_866);
  wr_start_line("╞════════════════════════════════════════════════════════════════╡\n"_866);
  for (int i = 0; i < Q_DEV; ++i) {
    SPARRS& d = PAR_RS[i];
    if (d.TYPE != 'R' && d.TYPE != 'P' && d.TYPE != 'M') continue;
    std::snprintf(
        row, sizeof row,
        "│ %02d %c  %06lu   %01d      %01d    %c        %03X   %03X    %03X %02d  %03d   │\n"_866,
        i + 1, char(d.TYPE), (unsigned long)d.BAUD, d.BITD, d.BITS, d.PARITY, d.ADRESS,
        d.INTRNO, d.NMI, d.IRQ, d.sinf ? d.sinf->K_LINE : 0);
    wr_start_line(row);
  }
  wr_start_line("╘════════════════════════════════════════════════════════════════╛\n"_866);
  // The emulated lines whose far end cannot listen work without it; a user
  // who dials the port would reach whatever holds it. The protocol says it
  // again once it is written (the protocol printer's start).
  for (const plat::emu::FarFault& f : plat::emu::far_faults()) {
    std::snprintf(row, sizeof row, "Линия %03d без дальнего конца: %s: %s\n"_866, f.line, f.where.c_str(),
                  cp866::from_utf8(f.why).c_str());
    wr_start_line(row);
  }
  return 1;
}

namespace {

constexpr int DRAIN_MS = 2000;

bool port_drained(int port) {
  const SRSBUF_WRITE* w = INF_RS[port].RSBUF_WRITE;
  return w->yk_r == w->yk_w && IO[port].hold_pos >= IO[port].hold.size();
}

// What the ports hold goes to their links, within DRAIN_MS in all: the
// boards' stop and the lines' last output reach the boards before the links
// close. The pump no longer runs here, so the transmitter is driven at once
// and a link that is full is waited for.
void drain_output() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(DRAIN_MS);
  for (int p = 0; p < RS_MAXDEV; ++p) {
    PortIo& io = IO[p];
    if (io.flush) plat::cancel_output(io.flush);
    io.flush = 0;
    if (io.prn) printer_kick(p);
    if (!io.link) continue;
    for (;;) {
      tx_kick(p);
      if (port_drained(p)) break;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !io.link->wait_writable(int(left.count()))) break;
    }
  }
}

}  // namespace

void CloseAllRs() {
  drain_output();
  for (int i = 0; i < RS_MAXDEV; ++i) {
    if (IO[i].retry) plat::cancel_call(IO[i].retry);
    if (IO[i].flush) plat::cancel_output(IO[i].flush);
    IO[i].retry = IO[i].flush = 0;
    IO[i].link.reset();
    IO[i].prn.reset();
  }
}

static void reinit_port(int port) {
  SINF_RS& s = INF_RS[port];
  SRSBUF_WRITE* w = s.RSBUF_WRITE;
  mode_now(port);  // the byte it waited for is dropped with the rest
  w->yk_r = w->yk_w = 0;
  w->line = -1;
  IO[port].hold.clear();
  IO[port].hold_pos = 0;
  s.LINE = 0;
  s.LERR = 0;
  s.RS_PRER = 5;
  s.TXfree = 1;
  s.CTSstop = 0;
  for (auto& f : s.FR_PR) f = 0;
  g_ready = 0;
  for (int p = 0; p < Q_REAL; ++p)
    for (uint16_t f : INF_RS[p].FR_PR) g_ready += __builtin_popcount(f);
}

void disprs_dial_rs() {
  READ_KYR = READ_KYW = 0;
  Q_READ_S = Q_READ_S_M = 0;
  std::memset(AttOnLine, 0, sizeof AttOnLine);
  for (int p = 0; p < Q_REAL; ++p) reinit_port(p);
}

void disprs_reinit_rs(int port) {
  if (!port_ok(port)) return;
  char t = INF_RS[port].type;
  if (t == 'R' || t == 'K' || t == 'M') reinit_port(port);
}

// --- output rings --------------------------------------------------------

int put_c_sw_buf(SRSBUF_WRITE* b, uint8_t byte, int channel) {
  uint16_t w = b->yk_w;
  auto store = [&](uint8_t v) {
    uint16_t nw = uint16_t((w + 1) % RS_WBUF);
    if (nw == b->yk_r) return false;
    b->mas[w] = v;
    w = nw;
    return true;
  };
  if ((channel >= 0 && !store(uint8_t(0x80 + channel))) || !store(byte)) {
    b->line = -1;
    return 0;
  }
  b->yk_w = w;
  return 1;
}

int get_c_sw_buf(SRSBUF_WRITE* b, int mode) {
  for (;;) {
    if (b->yk_r == b->yk_w) {
      b->line = -1;
      return -1;
    }
    uint8_t c = b->mas[b->yk_r];
    b->yk_r = uint16_t((b->yk_r + 1) % RS_WBUF);
    if (mode == '2' && c >= 0x80) {
      if (c == b->line) continue;  // this channel is addressed already
      b->line = c;
    }
    return c;
  }
}

int disprs_zap_buf(int port, int channel, uint8_t byte) {
  if (!port_ok(port)) return 0;
  SINF_RS& s = INF_RS[port];
  bool work = s.ZAGR == '2';
  if (!put_c_sw_buf(s.RSBUF_WRITE, byte, work ? channel : -1)) {
    if (work && !isRESERV) write_str(24, 20, "Переполнение вых буфера PRGRS"_866, 0x87);
    return 0;
  }
  tx_start(port);
  return 1;
}

// --- receive -------------------------------------------------------------

void inp_rs(int port, uint8_t status, uint8_t byte) {
  if (!port_ok(port)) return;
  SINF_RS& s = INF_RS[port];
  uint8_t err = status & ERR_BITS;
  if (err & 0x02) ++s.K_OE;
  if (err & 0x04) ++s.K_PE;
  if (err & 0x08) ++s.K_FE;
  spin(s.YK_READ, s.K_READ, 8);
  if (s.ZAGR == '0' || s.ZAGR == '1') {
    store_input(make_siors(uint8_t(port), 255, byte, err));
    s.LINE = 0;
    return;
  }
  if (byte >= 0x80) {
    s.LINE = byte;
    s.LERR = err;
    return;
  }
  if (s.LINE == 0) return;
  int ch = s.LINE - 0x80;
  s.LINE = 0;
  s.LERR = 0;
  if (byte == '{' && s.type != 'I') {
    uint16_t bit = uint16_t(1u << (ch & 15));
    if (ch < 128 && !(s.FR_PR[ch >> 4] & bit)) {
      s.FR_PR[ch >> 4] = uint16_t(s.FR_PR[ch >> 4] | bit);
      ++g_ready;
    }
    return;
  }
  if (byte == '2') LINEHOOK.board_watch_clear(port);
  store_input(make_siors(uint8_t(port), uint16_t(ch), byte, err));
  if (ch >= s.K_LINE) return;
  int partner = T_SWITCH[s.N_LINE + ch];
  if (partner < 0 || !(byte < 0x20 || byte == 'V' || byte == 'W')) return;
  int pp = get_nrs(partner), pc = get_fnl(partner);
  if (pp < 0) return;
  if (put_c_sw_buf(INF_RS[pp].RSBUF_WRITE, byte, pc)) tx_start(pp);
}

int disprs_take_ready(SIORS* ev) {
  if (g_ready <= 0) return 0;
  for (int p = 0; p < Q_REAL; ++p) {
    SINF_RS& s = INF_RS[p];
    if (s.type == 'I') continue;
    for (int w = 0; w < 8; ++w) {
      if (!s.FR_PR[w]) continue;
      for (int bit = 0; bit < 16; ++bit) {
        if (s.FR_PR[w] & (1u << bit)) {
          s.FR_PR[w] = uint16_t(s.FR_PR[w] & ~(1u << bit));
          --g_ready;
          *ev = make_siors(uint8_t(p), uint16_t(w * 16 + bit), 0x7B);
          return 1;
        }
      }
    }
  }
  return 0;
}

void disprs_rts_control(int held) {
  if (held <= 6553 && (!g_rts_held || held >= 4096)) return;
  g_rts_held = held > 6553;
  for (int p = 0; p < Q_REAL; ++p) {
    SINF_RS& s = INF_RS[p];
    if (!s.sp || s.sp->TYPE != 'M') continue;
    if (held > 6553 && !s.RTSstop) {
      s.RTSstop = 1;
      if (IO[p].link) IO[p].link->set_rts(false);
    } else if (held < 4096 && s.RTSstop) {
      s.RTSstop = 0;
      if (IO[p].link) IO[p].link->set_rts(true);
    }
  }
}

// --- commutation and numbering -------------------------------------------

int fiz_log(int port, int channel) {
  if (!port_ok(port) || channel < 0 || channel >= INF_RS[port].K_LINE) return -1;
  return INF_RS[port].N_LINE + channel;
}

int get_nrs(int line) {
  for (int p = 0; p < Q_REAL; ++p)
    if (line >= INF_RS[p].N_LINE && line < INF_RS[p].N_LINE + INF_RS[p].K_LINE) return p;
  return -1;
}

int get_fnl(int line) {
  int p = get_nrs(line);
  return p < 0 ? -1 : line - INF_RS[p].N_LINE;
}

int disprs_set_commute(int p1, int c1, int p2, int c2) {
  int l1 = fiz_log(p1, c1), l2 = fiz_log(p2, c2);
  if (l1 < 0 || l2 < 0) return 0;
  T_SWITCH[l1] = int16_t(l2);
  T_SWITCH[l2] = int16_t(l1);
  disprs_zap_buf(p1, c1, ')');
  disprs_zap_buf(p2, c2, ')');
  return 1;
}

int disprs_break_commute(int port, int channel) {
  int l = fiz_log(port, channel);
  if (l < 0) return 0;
  int partner = T_SWITCH[l];
  T_SWITCH[l] = -1;
  disprs_zap_buf(port, channel, '*');
  if (partner >= 0) {
    if (T_SWITCH[partner] == l) T_SWITCH[partner] = -1;
    disprs_zap_buf(get_nrs(partner), get_fnl(partner), '*');
  }
  return 1;
}

int disprs_clear_commute(int port) {
  if (!port_ok(port)) return 0;
  const SINF_RS& s = INF_RS[port];
  for (int l = s.N_LINE; l < s.N_LINE + s.K_LINE; ++l) {
    int partner = T_SWITCH[l];
    T_SWITCH[l] = -1;
    // A partner on another port must not go on copying into this one.
    if (partner >= 0 && T_SWITCH[partner] == l) T_SWITCH[partner] = -1;
  }
  return 1;
}

uint32_t disprs_send_ms(int port) {
  if (!port_ok(port) || !INF_RS[port].sp || INF_RS[port].sp->BAUD == 0) return 0;
  const SRSBUF_WRITE& w = *INF_RS[port].RSBUF_WRITE;
  const SPARRS& d = *INF_RS[port].sp;
  uint64_t bytes = (w.yk_w + RS_WBUF - w.yk_r) % RS_WBUF + (IO[port].hold.size() - IO[port].hold_pos);
  uint64_t bits = 1 + uint64_t(d.BITD) + (d.PARITY == 'N' ? 0 : 1) + uint64_t(d.BITS);
  return uint32_t((bytes * bits * 1000 + d.BAUD - 1) / d.BAUD);
}

// --- board mode ----------------------------------------------------------

int get_inf_zagr(int port) { return port_ok(port) ? INF_RS[port].ZAGR : -1; }

int put_inf_zagr(int port, int mode) {
  if (!port_ok(port)) return 0;
  INF_RS[port].ZAGR = int16_t(mode);
  INF_RS[port].LINE = 0;
  INF_RS[port].RSBUF_WRITE->line = -1;
  return 1;
}

int put_inf_zagr_sent(int port, int mode) {
  if (!port_ok(port)) return 0;
  PortIo& io = IO[port];
  const SRSBUF_WRITE* w = INF_RS[port].RSBUF_WRITE;
  if (!io.link || port_drained(port)) return put_inf_zagr(port, mode);
  io.mode_after = int16_t(mode);
  io.mode_at = w->yk_w;
  io.mode_due = w->yk_r == w->yk_w;  // all of it is on its way already
  return 1;
}

int rs_debug(int mode, int port) { return put_inf_zagr(port, mode); }

// --- diagnostic line and screen ------------------------------------------

void write_chr(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 0 || row >= plat::kScreenRows || col < 0 || col >= plat::kScreenCols) return;
  plat::Cell& c = plat::screen_cell(row, col);
  c.ch = ch;
  c.attr = attr;
}

void write_str(int row, int col, const char* text, uint8_t attr) {
  for (; text && *text && col < plat::kScreenCols; ++text, ++col)
    write_chr(row, col, uint8_t(*text), attr);
}

void write_fld(int row, int col, int width, const char* text, uint8_t attr) {
  for (int i = 0; i < width; ++i) write_chr(row, col + i, ' ', attr);
  for (int i = 0; text && text[i] && i < width; ++i) write_chr(row, col + i, uint8_t(text[i]), attr);
}

static void hex4(int col, int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", unsigned(v) & 0xFFFF);
  write_str(24, col, b, 0x07);
}

void diag_counters() {
  if (!PR_DIAG) return;
  hex4(1, Q_READ_S);
  hex4(6, Q_READ_S_M);
  for (int p = 0; p < Q_REAL; ++p) {
    write_chr(24, 11 + 3 * p, uint8_t('0' + INF_RS[p].K_READ % 8), 0x07);
    write_chr(24, 12 + 3 * p, uint8_t('0' + INF_RS[p].K_WRITE % 10), 0x07);
  }
}

void diag_start() {
  for (int c = 0; c < plat::kScreenCols; ++c) write_chr(24, c, ' ', 0x07);
  for (int p = 0; p < RS_MAXDEV; ++p) {
    write_chr(24, 11 + 3 * p, '0', 0x07);
    write_chr(24, 12 + 3 * p, '0', 0x07);
    INF_RS[p].YK_READ = &plat::screen_cell(24, 11 + 3 * p).ch;
    INF_RS[p].YK_WRITE = &plat::screen_cell(24, 12 + 3 * p).ch;
  }
  diag_counters();
}

void diag_end() {
  for (int p = 0; p < RS_MAXDEV; ++p) INF_RS[p].YK_READ = INF_RS[p].YK_WRITE = nullptr;
  for (int c = 0; c < plat::kScreenCols; ++c) write_chr(24, c, ' ', 0x07);
}

void rs_inf(int flag) {
  if (flag) {
    PR_DIAG = 1;
    diag_start();
  } else {
    if (PR_DIAG) diag_end();
    PR_DIAG = 0;
  }
  // The ring refreshes the counters only while the line is shown.
  KHOOK.counters = PR_DIAG ? diag_counters : nullptr;
}

// The reset: the links closed, every descriptor and ring as RS_NULL leaves
// it, the diagnostic line off.
namespace {
void driver_reset() {
  rs_inf(0);
  CloseAllRs();
  PAR_RS = PAR_RS_TAB;
  INF_RS = INF_RS_TAB;
  RS_NULL();
}
}  // namespace
RESET_ON(RESET_LINES, driver_reset);
