// The ondulator of the line test terminal (Alt-F9 in window 8): records the
// signal of the watched line PR_PEREX as its board samples it, shows the
// received and the sent wire as square waves with the characters decoded
// from them, and keeps recordings in trace files (*.ond) of the current
// directory. Its trace, file and decoder are in operator/ondul.h.
//
// The capture: F7 empties the buffer, sends the board 182 and arms
// IsStartOnd; the terminal's traffic display then hands every received
// character of the line to Ond_char instead of showing it. The board's
// stream is "O", then three characters per trace word (6, 6 and 4 bits,
// highest first); the capture ends by itself with the buffer full. F3
// resets the board's ondulator (180, 181) and the buffer.
//
// Owns the trace buffer (a pool block, id 201, held while the mode runs),
// the capture counters and the viewer's state. Runs in the console process;
// Ond_char runs in whichever process handles the line's event and only
// writes into the buffer and the figures. A trace file that cannot be read
// whole or names no usable sample period is refused and changes nothing; a
// saved file takes the place of an older one of its name only once written
// whole; a file name is one name of the current directory.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "config/lines.h"
#include "console/field.h"
#include "console/glyphs.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "operator/ondul.h"
#include "operator/perexw.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/linetrace.h"

// --- the trace, its file and its decoder

namespace ond {

std::vector<uint8_t> file_encode(int cycik, const uint16_t* words, int n) {
  int k = 0;
  while (k < n && k < WORDS && !tik_empty(words[k])) ++k;
  std::vector<uint8_t> b(file_size(k), 0);
  le::put16(b.data(), uint16_t(int16_t(cycik)));
  for (int i = 0; i < k; ++i) le::put16(b.data() + FILE_HEAD + FILE_WORD * i, words[i]);
  return b;  // the last word stays 0: the empty word
}

Load file_decode(const uint8_t* b, std::size_t size, Trace& t) {
  t = Trace{};
  if (size < FILE_HEAD) return Load::no_period;
  const int cycik = le::gets16(b);
  if (cycik < 0 || cycik > CYCIK_MAX) return Load::bad_period;
  Trace r;
  r.cycik = cycik == 0 ? CYCIK_DEFAULT : cycik;
  std::size_t at = FILE_HEAD;
  while (r.n < WORDS) {
    if (at == size) break;  // the file ends without its empty word: it ends the trace
    if (at + FILE_WORD > size) return Load::torn;
    const uint16_t w = le::get16(b + at);
    at += FILE_WORD;
    if (tik_empty(w)) break;
    r.words[r.n++] = w;
  }
  t = r;
  return Load::ok;
}

std::vector<Stretch> walk(const uint16_t* words, int n) {
  std::vector<Stretch> s;
  int64_t t = 0;
  for (int k = 0; k < n && !tik_empty(words[k]); ++k) {
    uint16_t w = words[k];
    int64_t len = w & TIK_C;
    const int first = k;
    if (w & TIK_EXT) {
      if (k + 1 >= n || tik_empty(words[k + 1]) || (words[k + 1] & TIK_EXT)) break;
      w = words[++k];
      len = len * 8192 + (w & TIK_C);
    }
    s.push_back({t, len, first, uint8_t((w & TIK_RCV) != 0), uint8_t((w & TIK_SND) != 0)});
    t += len;
  }
  return s;
}

int level_at(const std::vector<Stretch>& s, int64_t t, bool sent) {
  if (s.empty() || t < 0 || t >= s.back().start + s.back().len) return -1;
  auto it = std::upper_bound(s.begin(), s.end(), t, [](int64_t v, const Stretch& x) { return v < x.start; });
  const Stretch& x = *(it - 1);
  return sent ? x.snd : x.rcv;
}

int kw_bit(int bod, int cycik) {
  const double ms = bod == 100 ? 10 : bod == 200 ? 5 : bod == 400 ? 2.5 : bod == 800 ? 1.25 : 20;
  return int(1000.0 / std::max(cycik, 1) * ms);
}

std::vector<Letter> letters(const std::vector<Stretch>& s, bool sent, int64_t from, int64_t interval, int kw,
                            uint8_t reg) {
  std::vector<Letter> out;
  const int64_t stop = int64_t(kw) * 6 + kw / 2;
  if (kw < 1 || stop > interval) return out;
  const int64_t end = from + interval;
  int64_t t = from;
  for (const Stretch& x : s) {
    if (x.start < t || (sent ? x.snd : x.rcv) != 0) continue;
    if (x.start >= end) break;
    const int64_t a = x.start;
    if (level_at(s, a + kw / 2, sent) != 0 || level_at(s, a + stop, sent) != 1) continue;
    uint8_t code = 0;
    for (int bit = 1; bit <= 5; ++bit)
      code = uint8_t(code << 1 | (level_at(s, a + int64_t(bit) * kw + kw / 2, sent) == 1 ? 0 : 1));
    uint8_t c = ascii_screen(mtk2_ascii(code, reg));
    if (c == ' ') c = 0x1A;
    if (a + stop < end) out.push_back({a + stop, c});
    t = a + stop;
  }
  return out;
}

}  // namespace ond

// --- the window

namespace {

using namespace ond;

constexpr int16_t MEM_ID = 201;
constexpr int COLS = 62;              // columns of the trace area, 1..62
constexpr uint8_t ATTR = 0x1F;        // the window's text
constexpr uint8_t ATTR_HIGH = 0x1E;   // titles
constexpr uint8_t ATTR_CURSOR = 0x70; // the file list's cursor
const char* const kTitle = "Pежим ондулятоpа"_866;

// The buffer: WORDS words and one more that stays empty, the end every
// walk meets, so all WORDS words of a full capture are shown.
uint16_t* BufOnd = nullptr;
int CYCIK = CYCIK_DEFAULT;
int BOD = 50;
int16_t IsStartRcv = 0;
int IndOnd = 0;
uint16_t TmpSOnd = 0;
int CurIndBufOnd = 0;
int64_t NMsec = 0;
// The viewer.
int64_t AllTime = 0, StartTime = 0, Interval = 1;
uint8_t registr_r = REG_LAT, registr_w = REG_LAT;

WN_ts* win() { return wn[2]; }
void beep() { sound_start(SOUND_ERRS, 1); }
void send(uint8_t code) {
  if (PR_PEREX >= 0) put_perexw(PR_PEREX, code);
}
int line_bod() { return PR_PEREX >= 0 && PR_PEREX < QLINES ? TABLIN[PR_PEREX].bod : 0; }
int64_t ms(int64_t samples) { return samples * CYCIK / 1000; }
int percent() { return CurIndBufOnd * 100 / WORDS; }

void clear_counters() {
  if (BufOnd) std::memset(BufOnd, 0, sizeof(uint16_t) * (WORDS + 1));
  IsStartRcv = 0;
  IndOnd = 0;
  TmpSOnd = 0;
  CurIndBufOnd = 0;
  NMsec = 0;
}

void capture_off() { IsStartOnd = IsStartRcv = 0; }

// A bar of COLS cells at column 1 of row 0: 0xB0, with 0xDB over the part
// [from, from + len) of all, at least one cell.
void puller(int64_t from, int64_t len, int64_t all) {
  WN_ts* w = win();
  if (all <= 0) all = 1;
  int a = int(std::clamp<int64_t>(from * COLS / all, 0, COLS - 1));
  int b = int(std::clamp<int64_t>((from + len) * COLS / all, 0, COLS));
  if (b <= a) b = a + 1;
  for (int x = 0; x < COLS; ++x) WN_outchar(w, x >= a && x < b ? 0xDB : 0xB0, 1 + x, 0);
}

// The duration and the words of the trace: as the screen is drawn, or
// after a word of a capture.
void show_figures(bool capture = false) {
  WN_ts* w = win();
  WN_printf(w, 65, 0, capture ? 179 : 184, long(NMsec));
  WN_printf(w, 65, 1, capture ? 180 : 185, CurIndBufOnd, percent());
}

void show_period() {
  WN_ts* w = win();
  WN_printf(w, 65, 2, 178, CYCIK / 1000.0);
  WN_outtext(w, "              ", 65, 3);
  if (BOD > 0) WN_printf_fast(w, 65, 3, "Bod: %03d", BOD);
}

void clear_area(int from_row, int to_row) {
  WN_ts* w = win();
  for (int y = from_row; y <= to_row; ++y)
    for (int x = 1; x <= COLS; ++x) WN_outchar(w, ' ', x, y);
}

void ond_screen() {
  WN_ts* w = win();
  wn_inf_clear();
  WN_printf(w, 17, 0, 182, int(PR_PEREX), line_bod());
  WN_outtxt(w, kTitle, 25, 0, ATTR_HIGH);
  clear_area(2, 18);
  for (int y = 0; y < w->dy - 1; ++y) WN_printf(w, 63, y, 183);
  WN_outchar(w, 0xCF, 63, w->dy - 1);
  show_figures();
  show_period();
  const int help[] = {186, 187, 849, 188, 189, 190, 191, 192, 193};
  for (int k = 0; k < 9; ++k) WN_printf(w, 65, 5 + k, help[k]);
}

int next_bod(int bod) {
  switch (bod) {
    case 800: return 400;
    case 400: return 200;
    case 200: return 100;
    case 100: return 50;
    default: return 800;
  }
}

// --- the viewer

struct View {
  std::vector<Stretch> s;
  int kw = 1;
};

int64_t min_interval() { return std::max<int64_t>(1, int64_t(1000 / std::max(CYCIK, 1)) * 5); }

void limits() {
  if (StartTime > AllTime) StartTime = AllTime - Interval;
  if (StartTime < 0) StartTime = 0;
  if (Interval > AllTime) Interval = AllTime;
  Interval = std::max(Interval, min_interval());
}

int col_of(int64_t t) { return int((t - StartTime) * COLS / Interval); }

// One wire: its high level on row hi, its low level on row hi + 4, each
// level change a stroke of 5 rows.
void draw_wire(const View& v, bool sent, int hi) {
  WN_ts* w = win();
  const int64_t end = StartTime + Interval;
  int prev = -1;
  for (const Stretch& x : v.s) {
    if (x.start + x.len <= StartTime) continue;
    if (x.start >= end) break;
    const int lvl = sent ? x.snd : x.rcv;
    const int a = x.start <= StartTime ? 0 : col_of(x.start);
    const int b = std::min(COLS, col_of(std::min(x.start + x.len, end)));
    for (int c = a; c < std::max(b, a + 1) && c < COLS; ++c) WN_outchar(w, 0xC4, 1 + c, lvl ? hi : hi + 4);
    if (prev >= 0 && prev != lvl && a < COLS)
      for (int y = hi; y <= hi + 4; ++y) WN_outchar(w, 0xB3, 1 + a, y);
    prev = lvl;
  }
}

void draw_letters(const View& v, bool sent, int row, uint8_t reg) {
  for (const Letter& l : letters(v.s, sent, StartTime, Interval, v.kw, reg)) {
    const int c = col_of(l.stop);
    if (c >= 0 && c < COLS) WN_outchar(win(), l.ch, 1 + c, row);
  }
}

void draw_scale() {
  WN_ts* w = win();
  puller(StartTime, Interval, AllTime);
  WN_printf(w, 1, 1, 197, long(ms(StartTime)));
  WN_printf(w, 26, 1, 199, long(ms(Interval)));
  WN_printf(w, 49, 1, 198, long(ms(AllTime)));
  WN_outtext(w, "0", 0, 7);
  WN_outtext(w, "0", 0, 12);
  for (int c = 1; c <= COLS; ++c) WN_outchar(w, c == 1 || c % 10 == 0 ? 0xD8 : 0xCF, c, 13);
  WN_outtext(w, "1", 1, 12);
  for (int c = 10; c <= 60; c += 10) WN_outtext(w, std::to_string(c).c_str(), c, 12);
  WN_printf(w, 1, 14, 194, double(Interval) * CYCIK / 1000.0 / COLS);
  WN_printf(w, 26, 14, 195, long(ms(Interval / 2)));
  WN_printf(w, 49, 14, 196, long(ms(Interval)));
}

void draw_view(const View& v) {
  clear_area(0, 18);
  draw_scale();
  draw_wire(v, false, 2);
  draw_wire(v, true, 7);
  for (const Stretch& x : v.s)
    if (x.start <= StartTime && StartTime < x.start + x.len) {
      WN_printf(win(), 1, 15, 200, long(ms(x.len)));
      break;
    }
  draw_letters(v, false, 3, registr_r);
  draw_letters(v, true, 8, registr_w);
}

// The viewer on the buffer until Esc or a window key (left in KB_SCAN).
void draw() {
  View v;
  v.s = walk(BufOnd, WORDS + 1);
  AllTime = v.s.empty() ? 0 : v.s.back().start + v.s.back().len;
  if (AllTime == 0) return;  // an empty trace shows nothing
  NMsec = ms(AllTime);
  show_figures();
  P_VIZ = 0;
  perexw_hide_sent();
  v.kw = std::max(1, kw_bit(BOD, CYCIK));
  StartTime = 0;
  Interval = int64_t(v.kw) * COLS;
  for (;;) {
    v.kw = std::max(1, kw_bit(BOD, CYCIK));
    draw_view(v);
    if (!wait_window_key()) break;
    if (stat_c_a()) continue;
    if (prow_c_a()) break;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 27) break;
    const int64_t dx = std::max<int64_t>(1, Interval * COLS / AllTime);
    switch (cod) {
      case 'D': registr_r = registr_w = REG_DIG; continue;
      case 'L': registr_r = registr_w = REG_LAT; continue;
      case 'R': registr_r = registr_w = REG_RUS; continue;
      default: break;
    }
    if (scan == 74 && cod == '-') {
      Interval /= 2;
    } else if (scan == 78 && cod == '+') {
      Interval *= 2;
    } else if (cod != 0) {
      beep();
      continue;
    } else {
      switch (scan) {
        case SC_HOME: StartTime = 0; break;
        case SC_END: StartTime = AllTime - Interval; break;
        case SC_LEFT: StartTime -= dx; break;
        case SC_RIGHT: StartTime += dx; break;
        case SC_PGUP: StartTime -= Interval / 2; break;
        case SC_PGDN: StartTime += Interval / 2; break;
        case 132: {  // Ctrl-PgUp: the last boundary of words before the first sample shown
          int64_t at = 0;
          for (const Stretch& x : v.s)
            if (x.start > 0 && x.start < StartTime) at = x.start;
          if (at > 0) StartTime = at;
          break;
        }
        case 118: {  // Ctrl-PgDn: the first boundary after it
          for (const Stretch& x : v.s)
            if (x.start > StartTime) {
              StartTime = x.start;
              break;
            }
          break;
        }
        case SC_UP: Interval -= dx; break;
        case SC_DOWN: Interval += dx; break;
        case SC_INS:
        case SC_DEL:
          BOD = next_bod(BOD);
          show_period();
          break;
        default: beep(); continue;
      }
    }
    limits();
  }
  P_VIZ = 1;
}

// --- the files

// The name typed for a trace file: cut at its first blank after the first
// character; one name of the current directory (no drive, no separator, no
// "."/".." and no extension other than .OND; none given, .OND is added).
// Empty when refused.
std::string trace_name(const char* typed_name) {
  std::string n(typed_name);
  const std::size_t first = n.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  n = n.substr(first);
  n = n.substr(0, n.find(' '));
  if (n.find_first_of("\\/:") != std::string::npos || n.find("..") != std::string::npos || n[0] == '.') return {};
  const std::size_t dot = n.find('.');
  if (dot == std::string::npos) return n + ".OND";
  std::string ext = n.substr(dot);
  for (char& c : ext) c = char(std::toupper(uint8_t(c)));
  return ext == ".OND" ? n : std::string{};
}

// A message of the name window, until a key.
void save_says(WN_ts* w, int format) {
  WN_clear(w);
  WN_printf(w, 6, 1, format);
  wait_kb();
}

void save() {
  WN_ts* w = wn[6];
  if (!w || !BufOnd) return;
  P_VIZ = 0;
  perexw_hide_sent();
  WN_clear(w);
  WN_displ(w);
  WN_printf(w, 6, 1, 201);
  char buf[13];
  std::memset(buf, ' ', 12);
  buf[12] = 0;
  if (WN_inp_t(w, 1, 18, 12, buf, ATTR, FALSE) == 0) {
    const std::string name = trace_name(buf);
    const std::vector<uint8_t> b = file_encode(CYCIK, BufOnd, WORDS);
    const int fd = name.empty() ? -1 : ZUV_creat_new(name.c_str());
    if (name.empty()) {
      WN_clear(w);
      WN_outtext(w, "Недопустимое имя файла трассы"_866, 6, 1);
      wait_kb();
    } else if (fd < 0) {
      save_says(w, 202);
    } else {
      const std::size_t words = b.size() - FILE_HEAD - FILE_WORD;
      int fail = 0;
      if (ZUV_write(fd, b.data(), FILE_HEAD) != int(FILE_HEAD)) fail = 203;
      else if (words && ZUV_write(fd, b.data() + FILE_HEAD, uint16_t(words)) != int(words)) fail = 805;
      else if (ZUV_write(fd, b.data() + FILE_HEAD + words, FILE_WORD) != int(FILE_WORD)) fail = 204;
      const int placed = ZUV_close_new(fd, name.c_str(), fail == 0);
      if (fail) {
        save_says(w, fail);
      } else if (placed != 1) {
        WN_clear(w);
        WN_outtext(w, "Ош закрытия файла"_866, 6, 1);
        wait_kb();
      } else {
        save_says(w, 205);
      }
    }
  }
  WN_undispl(w);
  P_VIZ = 1;
}

// Reads a trace file into the buffer, which is cleared first; a refused
// file leaves the buffer as it was.
bool readfile(const char* name) {
  const int fd = ZUV_open(name, F_RDONLY);
  if (fd < 0) return false;
  std::vector<uint8_t> b(file_size(WORDS));
  const int got = ZUV_read(fd, b.data(), uint16_t(b.size()));
  ZUV_close(fd);
  Trace t;
  if (got < 0 || file_decode(b.data(), std::size_t(got), t) != Load::ok) return false;
  clear_counters();
  CYCIK = t.cycik;
  std::copy(t.words, t.words + t.n, BufOnd);
  CurIndBufOnd = t.n;
  return true;
}

struct TraceFile {
  std::string name;
  uint32_t size;
};

std::vector<TraceFile> trace_files() {
  std::vector<TraceFile> f;
  ffblk b{};
  for (int r = ZUV_findfirst("*.ond", &b, 0); r == 0; r = ZUV_findnext(&b))
    if (!(b.ff_attrib & FA_DIREC)) f.push_back({b.ff_name, uint32_t(b.ff_fsize)});
  std::sort(f.begin(), f.end(), [](const TraceFile& a, const TraceFile& c) { return a.name < c.name; });
  return f;
}

constexpr int PAGE = 12;

void list_row(const std::vector<TraceFile>& f, int k, int row, int attr) {
  WN_ts* w = win();
  WN_printf(w, 3, row, 208);
  if (k < int(f.size())) {
    WN_printf_fast(w, 3, row, "%s", f[k].name.c_str());
    WN_printf_fast(w, 21, row, "%09u", unsigned(f[k].size));
  }
  WN_atrlin(w, 3, row, 27, attr);
}

void list_page(const std::vector<TraceFile>& f, int first, int cur) {
  for (int r = 0; r < PAGE; ++r) list_row(f, first + r, 4 + r, first + r == cur ? ATTR_CURSOR : ATTR);
}

// The file choice: 1 with a file loaded, 0 on Esc, a refused file or
// none there, -1 on a window key (left in KB_SCAN).
int select_file() {
  const std::vector<TraceFile> f = trace_files();
  if (f.empty()) return 0;
  P_VIZ = 0;
  perexw_hide_sent();
  WN_ts* w = win();
  clear_area(1, 18);
  WN_printf(w, 3, 2, 206);
  WN_printf(w, 3, 3, 207);
  WN_printf(w, 3, 16, 209);
  WN_printf(w, 3, 17, 210);
  const int n = int(f.size());
  int first = 0, cur = 0, result = 0;
  for (;;) {
    list_page(f, first, cur);
    if (!wait_window_key()) break;
    if (stat_c_a()) continue;
    if (prow_c_a()) {
      result = -1;
      break;
    }
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 27) break;
    if (cod == 13) {
      const bool ok = readfile(f[cur].name.c_str());
      WN_printf(w, 3, 17, 208);
      WN_printf(w, 3, 17, ok ? 211 : 212, f[cur].name.c_str());
      if (ok) {
        result = 1;
      } else {
        wait_kb();
      }
      break;
    }
    if (cod != 0) {
      beep();
      continue;
    }
    switch (scan) {
      case SC_DOWN:
        if (cur + 1 < n) ++cur;
        if (cur >= first + PAGE) first += PAGE - 1;
        break;
      case SC_UP:
        if (cur > 0) --cur;
        if (cur < first) first = std::max(0, first - (PAGE - 1));
        break;
      case SC_PGDN:
        if (first + PAGE - 1 < n) {
          first += PAGE - 1;
          cur = std::min(n - 1, cur + PAGE - 1);
        }
        break;
      case SC_PGUP:
        first = std::max(0, first - (PAGE - 1));
        cur = std::max(0, cur - (PAGE - 1));
        break;
      default: beep(); break;
    }
    if (cur < first) cur = first;
    if (cur >= first + PAGE) cur = first + PAGE - 1;
  }
  P_VIZ = 1;
  return result;
}

void reset_capture() {
  capture_off();
  if (PR_PEREX >= 0) put_rs_s(PR_PEREX, 180);
  clear_counters();
  CYCIK = CYCIK_DEFAULT;
  if (PR_PEREX >= 0) put_rs_s(PR_PEREX, 181);
}

void ond_reset() {
  BufOnd = nullptr;
  CYCIK = CYCIK_DEFAULT;
  BOD = 50;
  IsStartRcv = 0;
  IndOnd = 0;
  TmpSOnd = 0;
  CurIndBufOnd = 0;
  NMsec = 0;
  AllTime = StartTime = 0;
  Interval = 1;
  registr_r = registr_w = REG_LAT;
}

}  // namespace

RESET_ON(RESET_ROOMS, ond_reset);

void Ond_char(uint8_t code) {
  if (!IsStartOnd || !BufOnd) return;
  if (CurIndBufOnd >= WORDS) {
    capture_off();
    return;
  }
  if (!IsStartRcv) {
    if (code == 'O' && IndOnd == 0) IsStartRcv = 1;
    return;  // what comes before the stream begins is dropped
  }
  switch (IndOnd) {
    case 0: TmpSOnd = uint16_t((code & 0x3F) << 10); IndOnd = 1; return;
    case 1: TmpSOnd = uint16_t(TmpSOnd | (code & 0x3F) << 4); IndOnd = 2; return;
    default: break;
  }
  const uint16_t w = uint16_t(TmpSOnd | (code & 0x0F));
  IndOnd = 0;
  BufOnd[CurIndBufOnd++] = w;
  const int64_t c = w & TIK_C;
  NMsec += (w & TIK_EXT) ? (c * 8192 / 1000) * CYCIK : c * CYCIK / 1000;
  puller(0, CurIndBufOnd, WORDS);
  show_figures(true);
  if (CurIndBufOnd >= WORDS) capture_off();
}

namespace {

// A function key of the ondulator's screen; false when a window key ended
// what it opened (left in KB_SCAN).
bool ond_key(uint16_t scan) {
  switch (scan) {
    case SC_F1: send(245); break;
    case SC_F2:
      send(246);
      TABLIN[PR_PEREX].t_switch = 0;
      break;
    case SC_F1 + 2:
      reset_capture();
      show_figures();
      show_period();
      break;
    case SC_F1 + 3:
      capture_off();
      draw();
      if (prow_c_a()) return false;
      ond_screen();
      break;
    case SC_F1 + 4: {
      capture_off();
      const int r = select_file();
      if (r < 0) return false;
      if (r == 1) {
        show_period();
        draw();
        if (prow_c_a()) return false;
      }
      ond_screen();
      break;
    }
    case SC_F1 + 5:
      capture_off();
      save();
      ond_screen();
      break;
    case SC_F1 + 6:
      // The board answers with its whole recording: it takes the place of
      // what the buffer held (an earlier capture, a file read).
      if (TABLIN[PR_PEREX].t_switch) break;
      clear_counters();
      IsStartOnd = 1;
      CYCIK = CYCIK_DEFAULT;
      show_figures();
      show_period();
      send(182);
      break;
    case SC_UP:
    case SC_DOWN:
      BOD = next_bod(BOD);
      show_period();
      break;
    default: break;
  }
  return true;
}

}  // namespace

void Ondul() {
  if (PR_PEREX < 0 || PR_PEREX >= QLINES || !win()) return;
  BufOnd = static_cast<uint16_t*>(give_mem(sizeof(uint16_t) * (WORDS + 1), MEM_ID));
  if (!BufOnd) return;
  capture_off();
  clear_counters();
  CYCIK = CYCIK_DEFAULT;
  BOD = line_bod();
  ond_screen();
  while (wait_window_key()) {
    if (stat_c_a()) continue;
    if (prow_c_a() || KB_COD == 27) break;
    if (perexw_line_key(KB_SCAN, KB_COD)) continue;
    if (!ond_key(KB_SCAN)) {
      break;
    }
  }
  // The capture ends with the mode: the buffer goes back to the pool.
  capture_off();
  free_mem(BufOnd, MEM_ID);
  BufOnd = nullptr;
}
