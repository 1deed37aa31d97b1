// Operator messages: the numbered texts of the message file and the format
// file, error reports and yes/no questions in system window 3, the fatal
// stop, and the debug aids (debug blocks in the protocol log, the debug
// window, the check of watched memory and of the line table).
//
// Owns fdZuvMsg/fdZuvFrm (opened by checkMsg while the configuration list is
// read, closed by ZUV_closeall at the end), the result buffers msg and frm,
// the format cache, errMemory and the debug state. Called from every room.
// A missing or misnumbered record never fails a caller: the number stands
// in for the text. checkMsg refuses a damaged file with a printed reason.
#include "messages/messages.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "platform/failure.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "tables/desln.h"

int16_t fdZuvMsg = -1, fdZuvFrm = -1;
uint8_t errMemory = 0;
int16_t DEBUG = 0, D_DEBUG = 0;
uint16_t STSS, STSP, SRETADR, ORETADR;

namespace {

constexpr int kRec = 80;     // one record of either file
constexpr int kEnd = 77;     // the closing quote, or ';' for a continued format
constexpr int kCash = 1024;  // the format cache

char msg[kRec];
// Two records of a format joined: 72 characters each at most, so 144 and the
// terminator; a little room to spare.
char frm[160];
char bufCash[kCash];
int16_t nmbCash = 0;
int lenCash = 0;  // bytes really read into the cache (short near the end of the file)

// Reads record n (from 1) of a file; the number of bytes read.
int read_rec(int fd, int n, char* buf) {
  if (fd < 0 || n <= 0) return 0;
  if (ZUV_lseek(fd, int32_t(n - 1) * kRec, SEEK_SET) < 0) return 0;
  int r = ZUV_read(fd, buf, kRec);
  return r < 0 ? 0 : r;
}

// The number in bytes 0-2 as atol reads it (leading blanks and zeros).
long rec_number(const char* r) {
  char num[4] = {r[0], r[1], r[2], 0};
  return std::atol(num);
}

bool is_console() { return P_LINE == NLINES_FON; }

// A text of the program, and one a file supplied (names, record texts).
void print_line(const char* cp866_text) { zuv_print(cp866_text); }
void print_shown(const char* cp866_text) { zuv_print(cp866_text, true); }

// Record nmb of the format file through the cache; false when it cannot be
// read whole.
bool frm_rec(int nmb, char* out) {
  auto inside = [&] {
    return lenCash > 0 && nmb >= nmbCash && nmb <= nmbCash + 10 &&
           (nmb - nmbCash + 1) * kRec <= lenCash;
  };
  if (!inside()) {
    lenCash = 0;
    if (fdZuvFrm < 0 || ZUV_lseek(fdZuvFrm, int32_t(nmb - 1) * kRec, SEEK_SET) < 0) return false;
    int r = ZUV_read(fdZuvFrm, bufCash, kCash);
    nmbCash = int16_t(nmb);
    lenCash = r < 0 ? 0 : r;
    if (!inside()) return false;
  }
  std::memcpy(out, bufCash + (nmb - nmbCash) * kRec, kRec);
  return true;
}

// The text of a format record after its opening quote, up to byte 76;
// null when the record has no opening quote after the blanks.
const char* frm_text(char* r) {
  r[kEnd] = 0;
  int i = 4;
  while (i < kEnd && r[i] == ' ') ++i;
  if (i >= kEnd || r[i] != '"') return nullptr;
  return r + i + 1;
}

void center(WN_ts* w, int width, const char* t, int row) {
  int inner = width - 2;
  int len = int(std::strlen(t));
  int col = (inner - len) / 2;
  if (col < 1) col = 1;
  WN_outtext(w, t, col, row);
}

int upper(uint16_t c) { return (c < 128) ? std::toupper(c) : c; }

// The 12 watched bytes. On this platform the first bytes of memory are not
// mapped (a write through a null pointer stops the program by itself), so
// the check watches a block of its own that stands for them.
uint8_t LOW_MEM[12];

}  // namespace

uint8_t* TEST_MEM[12] = {&LOW_MEM[0], &LOW_MEM[1], &LOW_MEM[2],  &LOW_MEM[3],
                         &LOW_MEM[4], &LOW_MEM[5], &LOW_MEM[6],  &LOW_MEM[7],
                         &LOW_MEM[8], &LOW_MEM[9], &LOW_MEM[10], &LOW_MEM[11]};
uint8_t MEM[12];

int checkMsg(const char* name, uint8_t isFrm) {
  int16_t& keep = isFrm ? fdZuvFrm : fdZuvMsg;
  const char* what = isFrm ? "\nИспорчен файл форматов"_866 : "\nИспорчен файл сообщений"_866;
  int fd = name ? ZUV_open(name, 1) : -1;
  if (fd < 0) {
    print_line("\n");
    print_shown(name ? name : "");
    print_line(what);
    // The platform's line says what really happened (missing, unreadable).
    if (!plat::failure_note().empty()) {
      print_line("\n");
      print_shown(plat::failure_note().c_str());
      plat::clear_failure_note();
    }
    return 0;
  }
  // The file layer shares one handle per process and name: start at the top.
  ZUV_lseek(fd, 0, SEEK_SET);
  char r[kRec];
  bool prev_semi = false;
  const char* why = nullptr;
  int n = 1;
  for (;; ++n) {
    int got = ZUV_read(fd, r, kRec);
    if (got == 0) break;
    if (got < kRec) { why = "неполная запись"_866; break; }
    if (r[kEnd] != '"' && r[kEnd] != ';') { why = "нет кавычки в конце текста"_866; break; }
    if (r[kEnd] == ';' && !isFrm) { why = "продолжение в файле сообщений"_866; break; }
    if (r[kEnd] == ';' && prev_semi) { why = "формат длиннее двух записей"_866; break; }
    if (isFrm && !std::memchr(r, '"', kEnd + 1)) { why = "нет кавычки в начале текста"_866; break; }
    if (r[0] != '0' && rec_number(r) != n) { why = "неверный номер записи"_866; break; }
    prev_semi = r[kEnd] == ';';
  }
  if (!why && prev_semi) { n -= 1; why = "нет второй записи формата"_866; }
  if (why) {
    ZUV_close(fd);
    char line[200];
    std::snprintf(line, sizeof line,
                  isFrm ? "\nИспорченo сообщение %d в файле zuv_frm"_866
                        : "\nИспорченo сообщение %d в файле zuv_msg"_866,
                  n);
    print_line(line);
    print_line("\n");
    print_shown(name);
    std::snprintf(line, sizeof line, ": %s", why);
    print_line(line);
    return 0;
  }
  if (keep >= 0 && keep != fd) ZUV_close(keep);
  keep = int16_t(fd);
  if (isFrm) { nmbCash = 0; lenCash = 0; }
  return 1;
}

const char* make_msg(int16_t nmb) {
  char r[kRec];
  if (read_rec(fdZuvMsg, nmb, r) == kRec && rec_number(r) == nmb) {
    r[kEnd] = 0;
    int i = 4;
    while (i < kEnd && r[i] == ' ') ++i;
    if (i < kEnd) {
      std::snprintf(msg, sizeof msg, "%s", r + i + 1);
      return msg;
    }
  }
  std::snprintf(msg, sizeof msg, "msg %d", nmb);
  return msg;
}

const char* make_frm(int16_t nmb) {
  char r[kRec + 1];
  const char* t = nullptr;
  bool semi = false;
  if (nmb > 0 && frm_rec(nmb, r)) {
    semi = r[kEnd] == ';';
    if (rec_number(r) == nmb) t = frm_text(r);
  }
  if (!t) {
    std::snprintf(frm, sizeof frm, "Сообщ %d"_866, nmb);
    return frm;
  }
  std::snprintf(frm, sizeof frm, "%s", t);
  if (semi && frm_rec(nmb + 1, r)) {
    if (const char* t2 = frm_text(r)) {
      size_t l = std::strlen(frm);
      std::snprintf(frm + l, sizeof frm - l, "%s", t2);
    }
  }
  return frm;
}

int t_error(int16_t nmb, const char* text) {
  const char* t = nmb ? make_msg(nmb) : (text ? text : "");
  if (errMemory) t = "Испорчена память. Для перезапуска ДЫЛ нажмите F10"_866;
  WN_ts* w = wn[3];
  WN_clear(w);
  WN_displ(w);
  center(w, wn_dx(3), t, 1);
  if (!is_console()) return 27;
  uint16_t scan = 0, cod = 0;
  KB_wait_key(scan, cod);  // a change of Ctrl or Alt (and their release) is no answer
  if (errMemory || (scan == 68 && cod == 0)) zuv_restart();
  WN_undispl(w);
  return upper(cod);
}

void fatal_error(int16_t nmb, const char* text) {
  t_error(nmb, text);
  zuv_failed_end();
}

int t_ask_w(WN_ts* w, const char* t) {
  WN_clear(w);
  WN_displ(w);
  center(w, w ? w->dx : wn_dx(3), t ? t : "", 1);  // centred in the window asked
  // A line process never gets keys: it must not wait for one.
  int answer = 0;
  if (is_console()) {
    for (;;) {
      uint16_t scan = 0, cod = 0;
      KB_wait(scan, cod);
      uint8_t c = uint8_t(cod);
      if (zuv_end_requested()) { answer = 0; break; }
      if (c == 13 || c == 'Y' || c == 'y' || c == 0x8D || c == 0xAD) { answer = 1; break; }  // Н н
      if (c == 27 || c == 'N' || c == 'n' || c == 0x92 || c == 0xE2) { answer = 0; break; }  // Т т
    }
  }
  WN_undispl(w);
  return answer;
}

int t_ask(int16_t nmb, const char* text) {
  return t_ask_w(wn[3], nmb ? make_msg(nmb) : text);
}

int t_ask_f(int16_t nmb, const char* text) {
  if (!is_console()) return 0;
  for (;;) {
    int k = t_error(nmb, text);
    if (k == 'Y' || k == 13) return 1;
    if (k == 'N' || k == 27) return 0;
    if (zuv_end_requested()) return 0;
  }
}

int prow_y(WN_ts* w, int l, int n) {
  uint16_t scan = 0, cod = 0;
  KB_wait(scan, cod);
  uint8_t c = uint8_t(cod);
  WN_outchar(w, c, n, l);  // the echo, in the window's colour
  return c == 'Y' || c == 'y' || c == 0x84 || c == 0xA4;  // Д д
}

void wait_kb() {
  do {
    get_rs_p();
  } while (ACT_PROC.sourc != EV_KEY && !zuv_end_requested());
}

// ---------------------------------------------------------------------------
// Debug aids.

namespace {

void event_line(char* out, size_t n) {
  std::snprintf(out, n, "\n\rio  line=%03d  s=%02X(%03d) sourc=%03d p=%p", int(ACT_PROC.line),
                ACT_PROC.s, ACT_PROC.s, int(ACT_PROC.sourc), reinterpret_cast<void*>(uintptr_t(ACT_PROC.p.val)));
}

uint16_t seg_of(uintptr_t a) { return uint16_t(a >> 16); }
uint16_t off_of(uintptr_t a) { return uint16_t(a); }
bool stack_recorded = false;

// Records where the caller's stack is, for the next debug block and window.
__attribute__((noinline)) void record_stack(void* frame, void* ret) {
  STSS = seg_of(uintptr_t(frame));
  STSP = off_of(uintptr_t(frame));
  SRETADR = seg_of(uintptr_t(ret));
  ORETADR = off_of(uintptr_t(ret));
  stack_recorded = true;
}

// The 84 words of the stack from a frame on (the caller's frames).
__attribute__((no_sanitize("address"))) void read_stack(const void* frame, uint16_t* words) {
  const volatile uint8_t* p = static_cast<const uint8_t*>(frame);
  for (int i = 0; i < 84; ++i) words[i] = uint16_t(p[2 * i] | (p[2 * i + 1] << 8));
}

// The debug window (system window 4) for a text; rows from 11 on are the
// caller's. Waits for F10 (end at once), F2 (debug off) or F9 in the console.
void debug_window(const char* t, int proc, const void* frame, void (*extra)(WN_ts*, const void*),
                  const void* extra_arg) {
  WN_ts* w = wn[4];
  sound_start(SOUND_DEBUG, 1);
  WN_clear(w);
  WN_displ(w);
  WN_printf(w, 3, 1, 427, unsigned(start_code_s), proc, t ? t : "");
  WN_printf(w, 3, 2, 428, int(ACT_PROC.line), int(ACT_PROC.s), int(ACT_PROC.sourc),
            unsigned(ACT_PROC.p.inf[0]));
  print_razd_row(w, 3);
  WN_printf(w, 3, 4, 429, unsigned(STSS), unsigned(STSP), unsigned(SRETADR), unsigned(ORETADR),
            unsigned(uint16_t(SRETADR - start_code_s)), unsigned(ORETADR));
  uint16_t words[84];
  read_stack(frame, words);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 14; ++c) {
      char cell[8];
      std::snprintf(cell, sizeof cell, "%04X ", words[r * 14 + c]);
      WN_outtext(w, cell, 3 + c * 5, 5 + r);
    }
  print_razd_row(w, 11);
  if (extra) extra(w, extra_arg);
  if (is_console()) {
    for (;;) {
      uint16_t scan = 0, cod = 0;
      KB_wait(scan, cod);
      if (cod != 0) continue;
      if (scan == 68) zuv_quick_exit(1);
      if (scan == 60) { D_DEBUG = 0; break; }
      if (scan == 67) break;
      if (zuv_end_requested()) break;
    }
    WN_undispl(w);
  }
  // In any other process the window stays on the screen, as an error does.
}

void mem_rows(WN_ts* w, const void*) {
  WN_printf(w, 2, 12, 434);
  WN_printf(w, 2, 13, 435);
  WN_printf(w, 2, 14, 436);
  for (int i = 0; i < 12; ++i) {
    char cell[8];
    std::snprintf(cell, sizeof cell, " %04X", unsigned(uintptr_t(TEST_MEM[i]) & 0xFFFF));
    WN_outtext(w, cell, 13 + 5 * i, 12);
    std::snprintf(cell, sizeof cell, " %04X", unsigned(MEM[i]));
    WN_outtext(w, cell, 13 + 5 * i, 13);
    std::snprintf(cell, sizeof cell, " %04X", unsigned(*TEST_MEM[i]));
    WN_outtext(w, cell, 13 + 5 * i, 14);
  }
  WN_printf(w, 2, 15, 433);
}

void line_row(WN_ts* w, const void* k) { WN_printf(w, 2, 13, 438, *static_cast<const int*>(k)); }

}  // namespace

// A separator line across system window 4 at a row.
void print_razd_row(WN_ts* w, int row) {
  int dx = wn_dx(4);
  WN_writes(w, 0, row, 0xC3, 0x3F);  // ├
  for (int x = 1; x < dx - 1; ++x) WN_writes(w, x, row, 0xC4, 0x3F);  // ─
  WN_writes(w, dx - 1, row, 0xB4, 0x3F);  // ┤
}

void print_debug(int16_t nmb, const char* text) {
  char ev[160];
  write_prot("\n\r", -1);
  write_prot_time(-1);
  write_prot("\n\r", -1);
  write_prot(" .... DEBUG .........", -1);
  write_prot("\n\r", -1);
  const char* t = nmb ? make_msg(nmb) : text;
  if (t) write_prot(t, -1);
  event_line(ev, sizeof ev);
  write_prot(ev, -1);
  write_prot("\n\r", -1);
  write_prot(" ....................\n\r", -1);
}
// The file layer's registry faults (files/files.h).
FILES_HOOK(debug, print_debug);

void debug_prot(int16_t nmb, int proc, const char* text) {
  char line[300];
  write_prot("\n\r", -1);
  write_prot_time(-1);
  write_prot("\n\r", -1);
  write_prot(" ....... DEBUG .........", -1);
  write_prot("\n\r", -1);
  const char* t = nmb ? make_msg(nmb) : text;
  if (t)
    std::snprintf(line, sizeof line, "Programm start=%04X  process=%03d -- %s ", unsigned(start_code_s),
                  proc, t);
  else
    std::snprintf(line, sizeof line, "Programm start=%04X  process=%03d", unsigned(start_code_s), proc);
  write_prot(line, -1);
  event_line(line, sizeof line);
  write_prot(line, -1);
  if (stack_recorded) {
    std::snprintf(line, sizeof line, "\n\rStack = %04X:%04X  Адpес возвpата=%04X:%04x (%04X:%04X)"_866,
                  unsigned(STSS), unsigned(STSP), unsigned(SRETADR), unsigned(ORETADR),
                  unsigned(uint16_t(SRETADR - start_code_s)), unsigned(ORETADR));
    write_prot(line, -1);
  }
  write_prot("\n\r", -1);
  write_prot(" ................................\n\r", -1);
}

// The kernel's reports: bad frees of the pool, a full deferred queue
// (kernel/hooks.h).
namespace {
void kernel_report(int16_t code, int proc, const char* text) { debug_prot(code, proc, text); }
}  // namespace
KERNEL_HOOK(debug, kernel_report);
// The windows' numbered formats and their notices of a position off the
// screen (console/window.h).
CONSOLE_HOOK(frm, make_frm);
CONSOLE_HOOK(debug, print_debug);

__attribute__((noinline)) void displ_debug(const char* t, int proc) {
  if (!DEBUG) return;
  void* frame = __builtin_frame_address(0);
  record_stack(frame, __builtin_return_address(0));
  D_DEBUG = DEBUG;
  DEBUG = 0;
  debug_window(t, proc, frame, nullptr, nullptr);
  DEBUG = D_DEBUG;
}

__attribute__((noinline)) int test_debug(int proc, int16_t nmb, const char* text) {
  if (!DEBUG) return 0;
  void* frame = __builtin_frame_address(0);
  record_stack(frame, __builtin_return_address(0));
  D_DEBUG = DEBUG;
  DEBUG = 0;
  const char* t = nmb ? make_msg(nmb) : text;
  int fault = 0;
  for (int i = 0; i < 12 && !fault; ++i) {
    if (*TEST_MEM[i] != MEM[i]) {
      debug_prot(5, proc, t);
      debug_window(t, proc, frame, mem_rows, nullptr);
      fault = 1;
    }
  }
  for (int k = 0; !fault && TABLIN && k < QLINES_TOTAL; ++k) {
    const DESLN& d = TABLIN[k];
    if (d.num_line != k || (d.num_exp_line != 0xFFFF && d.num_exp_line >= QLINES_TOTAL)) {
      debug_prot(3, proc, t);
      debug_window(t, proc, frame, line_row, &k);
      fault = 1;
    }
  }
  DEBUG = D_DEBUG;
  return fault;
}

void debug_mem_snapshot() {
  for (int i = 0; i < 12; ++i) MEM[i] = *TEST_MEM[i];
}

// The reset: no message or format file (the file layer closes them), an
// empty format cache, no debug snapshot.
namespace {
void messages_reset() {
  fdZuvMsg = fdZuvFrm = -1;
  nmbCash = 0;
  lenCash = 0;
  DEBUG = D_DEBUG = 0;
  errMemory = 0;
  stack_recorded = false;
  STSS = STSP = SRETADR = ORETADR = 0;
  for (uint8_t& b : MEM) b = 0;
  for (uint8_t& b : LOW_MEM) b = 0;
}
}  // namespace
RESET_ON(RESET_SUPER, messages_reset);
