// Board commands (see vobcmd.h): framing of every command in the board's two
// link modes, the wait for each reply byte, the checks of the reply and what
// happens around starting and stopping a board.
//
// Owns KS_W, KS_R, KLAV and PR_KLAV. Writes the port's mode (ZAGR) after
// who-are-you, start work and stop. The reply wait is the kernel's wait with
// a deadline (proc_wait): during the start-up, on main, the pump runs and
// the input ring is read in the board's form; in a process the caller waits
// in the kernel with its timer while the others run.
// Failures return 0 and leave the board's mode as it was.
#include "boards/vobcmd.h"

#include <cstdio>
#include <cstring>

#include "boards/panel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "tables/desln.h"
#include "tables/hardware.h"
#include "tables/types.h"

uint16_t KS_W = 0;
uint16_t KS_R = 0;
SIORS KLAV{};
logical PR_KLAV = FALSE;

namespace {

constexpr uint8_t CMD = 0xFF;
constexpr int MAX_LEAD = 11;  // reply events searched for the 0xFF of an answer

bool working(int port) { return get_inf_zagr(port) == '2'; }

bool m_port(int port) {
  if (port < 0 || port >= Q_REAL || !INF_RS) return false;
  const SINF_RS& p = INF_RS[port];
  return (p.sp ? char(p.sp->TYPE) : p.type) == 'M';
}

// Bytes go bare on channel 0 in the loader modes, on the service channel in
// working mode.
void put(int port, uint8_t b) { out(port, b, working(port) ? VOB_SERVICE : 0); }

void begin(int port, uint8_t letter) {
  KS_W = 0;
  KS_R = 0;
  put(port, CMD);
  put(port, letter);
}

void finish(int port) { put(port, uint8_t(KS_W)); }

// Waits for the 0xFF that begins an answer: 1 found (KS_R restarts with it),
// 0 no reply at all, -1 none among the first 11 reply bytes.
int wait_lead(int port) {
  for (int i = 0; i < MAX_LEAD; ++i) {
    if (!r_inp(port)) return 0;
    if (ACT_PROC.s == CMD) {
      KS_R = CMD;
      return 1;
    }
  }
  return -1;
}

// The answer 0xFF, status. `msgs` are the four operator messages (no reply,
// no 0xFF, no status, status not 1) or null.
int status_reply(int port, const int16_t* msgs) {
  int r = wait_lead(port);
  int fail = -1;
  if (r == 0)
    fail = 0;
  else if (r < 0)
    fail = 1;
  else if (!r_inp(port))
    fail = 2;
  else if (ACT_PROC.s != 1)
    fail = 3;
  if (fail < 0) return 1;
  if (msgs) t_error(msgs[fail], nullptr);
  return 0;
}

// Reads n reply bytes after the 0xFF; 0 when one is missing.
int read_bytes(int port, uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i) {
    if (!r_inp(port)) return 0;
    if (dst) dst[i] = ACT_PROC.s;
  }
  return 1;
}

// Reads the check byte and compares it with the sum so far.
int check_sum(int port) {
  uint8_t want = uint8_t(KS_R);
  if (!r_inp(port)) return 0;
  return ACT_PROC.s == want;
}

// The wait for one reply byte. While the start-up runs the old machine
// polled the ring 65,000 times, about a tenth of a second, so that a board
// that never answers costs the start-up only its tries; here that is 100 ms
// after the port has sent what it holds at its speed. Afterwards a real
// deadline: 7 s on an M port, 2 s otherwise.
uint32_t reply_wait_ms(int port) {
  if (START_ZUV) return 100 + disprs_send_ms(port);
  return m_port(port) ? 7000 : 2000;
}

const int16_t MSG_ADRESS[4] = {142, 143, 144, 145};
const int16_t MSG_PUTMEM[4] = {177, 178, 179, 180};

// Sends a command event to every line of the board that is not of type
// tln_RS, letting it into the ring even before the start-up has ended.
void tell_lines(int port, uint8_t code) {
  if (port < 0 || port >= Q_VOB || !TABLIN) return;
  int16_t save = enableWriteToBufRead;
  enableWriteToBufRead = TRUE;
  for (int k = 0; k < VOB[port].kl; ++k) {
    int line = VOB[port].nl + k;
    if (line < 0 || line >= QLINES) continue;
    if (TABLIN[line].type_line == tln_RS) continue;
    send_yk(line, code, 0, 0);
  }
  enableWriteToBufRead = save;
}

void log_port(const char* fmt, int port) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, port);
  write_prot_time(-1);
  write_prot(buf, -1);
}

}  // namespace

void out(int port, uint8_t byte, int channel) {
  disprs_zap_buf(port, channel, byte);
  KS_W = uint16_t(KS_W + byte);
}

void put_op_vob(int port, uint8_t byte) { out(port, byte, VOB_SERVICE); }

int r_inp(int port) {
  const uint32_t wait_ms = reply_wait_ms(port);
  return proc_wait(wait_ms, [port](const SIORS* ev) {
    if (!ev) {
      // On main (no process runs yet): the ring in the board's form.
      SIORS raw;
      while (rs_read(&raw)) {
        // A loader answers bare (every byte counts, '{' too); on the
        // service channel a '{' is the board's ready mark, not an answer.
        bool service = raw.line == 255 || (raw.line == VOB_SERVICE && raw.s != '{');
        if (raw.sourc == unsigned(port) && service) {
          ACT_PROC = make_siors(EV_VOB, PROC_FON, raw.s, raw.err, uint16_t(port), raw.line);
          KS_R = uint16_t(KS_R + raw.s);
          return true;
        }
      }
      return false;
    }
    // In a process: the board's service events; the first key is kept.
    if (ev->sourc == EV_VOB && ev->p.inf[0] == port) {
      KS_R = uint16_t(KS_R + ev->s);
      return true;
    }
    if (ev->sourc == EV_KEY && !PR_KLAV) {
      KLAV = *ev;
      PR_KLAV = TRUE;
    }
    return false;
  }) != 0;
}

int get_who_vob(int port) {
  KS_W = 0;
  KS_R = 0;
  if (working(port)) {
    put_op_vob(port, '/');
  } else {
    put(port, CMD);
    put(port, '/');
  }
  // A late byte of an earlier answer may come first: take the first mode.
  for (int i = 0; i < MAX_LEAD; ++i) {
    if (!r_inp(port)) return -1;
    uint8_t m = ACT_PROC.s;
    if (m == '0' || m == '1' || m == '2') {
      put_inf_zagr(port, m);
      return m;
    }
  }
  return -1;
}

int get_stop(int port) {
  if (isRESERV) return 0;  // a reserve machine leaves the boards to the main one
  // A printer port has no board: the command would only print noise.
  if (port < 0 || port >= Q_REAL || !INF_RS || INF_RS[port].type == 'P') return 0;
  if (working(port)) {
    if (!START_ZUV) {
      log_port(" ФЕЖ:%03d - ПЕРЕВОД В ТЕСТОВЫЙ РЕЖИМ\n\r"_866, port);
      tell_lines(port, 35);
    }
    KS_W = 0;
    put_op_vob(port, '.');
    // The firmware stays loaded and the link goes bare, once the stop has
    // gone: what the lines queue before that is still addressed.
    put_inf_zagr_sent(port, '1');
    return 1;
  }
  begin(port, '.');
  finish(port);
  put_inf_zagr_sent(port, '0');  // back in the resident loader
  return 1;
}

int set_segment(int port, uint16_t seg) {
  begin(port, 'A');
  put(port, uint8_t(seg >> 8));
  put(port, uint8_t(seg));
  finish(port);
  return status_reply(port, nullptr);
}

int set_adress(int port, uint16_t adr) {
  begin(port, 'a');
  put(port, uint8_t(adr >> 8));
  put(port, uint8_t(adr));
  finish(port);
  return status_reply(port, MSG_ADRESS);
}

int test_go(int port, uint16_t seg, uint16_t adr) {
  if (!set_segment(port, seg) || !set_adress(port, adr)) return 0;
  begin(port, 'G');
  finish(port);
  return status_reply(port, nullptr);
}

int start_work(int port) {
  begin(port, 'G');
  finish(port);
  if (!status_reply(port, nullptr)) return 0;
  put_inf_zagr(port, '2');
  if (!START_ZUV) {
    tell_lines(port, 34);
    log_port(" ФЕЖ:%03d - ПЕРЕВОД В РАБОЧИЙ РЕЖИМ\n\r"_866, port);
  }
  return 1;
}

int get_label(int port, char* text) {
  KS_W = 0;
  KS_R = 0;
  if (working(port)) {
    put_op_vob(port, '3');
  } else {
    put(port, CMD);
    put(port, '3');
  }
  char l[32];
  for (int i = 0; i < 31; ++i) {
    if (!r_inp(port)) {
      text[0] = 0;
      return 0;
    }
    l[i] = ACT_PROC.s == '.' ? ' ' : char(ACT_PROC.s);
  }
  std::memcpy(text, l, 25);
  text[25] = 0;
  return 1;
}

int LoadSwitch(int port, int a, int b) {
  begin(port, 'W');
  put(port, uint8_t(a));
  put(port, uint8_t(b));
  finish(port);
  return status_reply(port, nullptr);
}

int LoadSwBrdVob(int port) {
  if (port < 0 || port >= Q_VOB) return 0;
  for (int i = 0; i < Q_KMT[port]; ++i) {
    const KMT_PAIR& p = S_KMT[port][i];
    if (!LoadSwitch(port, p.line1 - VOB[port].nl, p.line2 - VOB[port].nl)) return 0;
  }
  return 1;
}

int SetVel(int port, int channel, int code) {
  begin(port, 'V');
  put(port, uint8_t(channel));
  put(port, uint8_t(code));
  finish(port);
  return status_reply(port, nullptr);
}

int GetVel(int port, int channel, int* speed) {
  static const int baud[6] = {0, 50, 100, 200, 400, 800};
  *speed = 0;
  begin(port, 'v');
  put(port, uint8_t(channel));
  finish(port);
  if (wait_lead(port) != 1 || !r_inp(port)) return 0;
  uint8_t code = ACT_PROC.s;
  if (code > 5) return 0;
  *speed = baud[code];
  return 1;
}

int LoadParProt(int port, int channel, const uint8_t par[16]) {
  begin(port, 'P');
  put(port, uint8_t(channel));
  for (int i = 0; i < 16; ++i) put(port, par[i]);
  finish(port);
  return status_reply(port, nullptr);
}

int GetParProt(int port, int channel, uint8_t par[16]) {
  begin(port, 'p');
  put(port, uint8_t(channel));
  finish(port);
  uint8_t got[16];
  if (wait_lead(port) != 1 || !read_bytes(port, got, 16) || !check_sum(port)) return 0;
  std::memcpy(par, got, 16);
  return 1;
}

int get_mem(int port, int count, uint8_t* buffer) {
  if (count < 1 || count > 127) return 0;
  begin(port, 'r');
  put(port, uint8_t(count));
  finish(port);
  if (wait_lead(port) != 1 || !r_inp(port) || ACT_PROC.s != count) return 0;
  uint8_t got[127];
  if (!read_bytes(port, got, count) || !check_sum(port)) return 0;
  std::memcpy(buffer, got, size_t(count));
  return 1;
}

int put_mem(int port, int count, const uint8_t* data) {
  if (count < 1 || count > 127) return 0;  // the count travels in one byte below 128
  begin(port, 'w');
  put(port, uint8_t(count));
  for (int i = 0; i < count; ++i) put(port, data[i]);
  finish(port);
  return status_reply(port, MSG_PUTMEM);
}

int get_port(int port, uint16_t adr, uint16_t* value) {
  begin(port, 'I');
  put(port, uint8_t(adr >> 8));
  put(port, uint8_t(adr));
  finish(port);
  uint8_t v[2];
  if (wait_lead(port) != 1 || !read_bytes(port, v, 2) || !check_sum(port)) return 0;
  *value = uint16_t(v[0] << 8 | v[1]);
  return 1;
}

int put_port(int port, uint16_t adr, uint16_t value) {
  begin(port, 'O');
  put(port, uint8_t(adr >> 8));
  put(port, uint8_t(adr));
  put(port, uint8_t(value >> 8));
  put(port, uint8_t(value));
  finish(port);
  return wait_lead(port) == 1 && check_sum(port);
}

namespace {
void commands_reset() {
  KS_W = KS_R = 0;
  KLAV = SIORS{};
  PR_KLAV = FALSE;
}
}  // namespace
RESET_ON(RESET_BOARDS, commands_reset);
