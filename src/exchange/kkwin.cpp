// The exchange's call windows: the calls in progress (window 25), the days
// of kept call records (window 30) with the view of one day, and the export
// of a day as a copy, a dBASE III table or a text report. They run in the
// console process and yield to the lines in their long loops.
#include "exchange/kkwin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/field.h"
#include "console/glyphs.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "exchange/exchange.h"
#include "exchange/line.h"
#include "exchange/records.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/siors.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "store/dbf.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/types.h"

namespace {

void alarm() { sound_start(SOUND_ERRS, 1); }

// The next key for a window; false when the program ends. Command events
// of the call records come to `command` (code, first data word).
template <typename F>
bool next_key(F command) {
  // The lambda is called from inside the wait, so a window can redraw on a command without
  // returning to its key loop. Other event sources are passed over here, and windows with nothing
  // to update give an empty handler.
  return wait_window_key([&] {
    if (ACT_PROC.sourc == EV_CMD) command(int(ACT_PROC.s), int16_t(ACT_PROC.p.inf[0]));
  });
}

std::string kks_dir() { return NAME_KK_STAT ? NAME_KK_STAT : ""; }

// The printable characters of a text, at most n taken.
std::string printable(const char* t, size_t size, size_t n) {
  std::string r;
  // The limit n counts bytes taken, not characters kept: with n = 16 and two control bytes among
  // them, 14 characters come out. The cast to uint8_t keeps the Cyrillic codes from 0x80 up, which
  // a signed char would make negative and so drop.
  for (size_t k = 0; k < size && k < n && t[k]; ++k)
    if (uint8_t(t[k]) >= 0x20) r += t[k];
  return r;
}

const char* kind_long(int t) {
  // The strings are static because the caller gets a bare pointer into them. All have the same
  // width, so a column stays aligned whatever the type.
  static const std::string k[5] = {"Местное    "_866, "Входящее   "_866, "Исходящее  "_866,
                                   "Транзитное "_866, "Ошибка соед."_866};
  // A type outside 0..4 shows as entry 4, the failed connection, and never indexes past the table.
  return k[t >= 0 && t <= 4 ? t : 4].c_str();
}
const char* kind_short(int t) {
  static const std::string k[5] = {"Местн "_866, "Входящ"_866, "Исход "_866, "Транз "_866, "Ошибка"_866};
  return k[t >= 0 && t <= 4 ? t : 4].c_str();
}

struct Hms {
  int h, m, s;
};
// Splits a duration without wrapping the hours: 3725 gives 1, 2, 5 and 90000 gives 25, 0, 0. A
// negative duration, as when the clock stands behind a call's start, counts as zero.
Hms hms(int32_t secs) {
  const uint32_t v = secs < 0 ? 0 : uint32_t(secs);
  return Hms{int(v / 3600), int(v / 60 % 60), int(v % 60)};
}

// ---- the dBASE III table of a day -----------------------------------------------

struct Field {
  const char* name;
  char type;
  uint8_t width;
};
// The order here is the order in which put_dbf_rec_stat_ckk writes the values; a field added or
// moved must change in both places, along with the field count 12 and DBF_RECORD.
constexpr Field FIELDS[12] = {{"DATIM", 'D', 8},     {"TIMEI", 'C', 6},  {"NET", 'N', 16},
                              {"TCOMM", 'N', 16},    {"STIME", 'N', 16}, {"LINE1", 'N', 16},
                              {"LINE2", 'N', 16},    {"SIGNAL", 'N', 16}, {"MYNUMBER", 'C', 22},
                              {"NABOR", 'C', 22},    {"TSIGNAL", 'C', 22}, {"AUTOOUT", 'C', 22}};
// One byte for the deletion mark plus the widths above: 1 + 8 + 6 + 6 * 16 + 4 * 22 = 199. Readers
// of the table step by this length, so it must equal what one record really writes.
constexpr uint16_t DBF_RECORD = 199;

// A short write counts as failure. The length is narrowed to 16 bits, so a block must stay below
// 65536 bytes.
bool put(int fd, const void* b, size_t n) { return ZUV_write(fd, b, uint16_t(n)) == int(n); }

// The table's header and field descriptors, through the centre's shared
// dBASE writers.
bool put_dbf_def_stat_ckk(int fd, uint32_t count) {
  if (!put_dbf_header(fd, 12, DBF_RECORD, count)) return false;
  FstDefDec = 1;
  for (const Field& f : FIELDS)
    if (!put_def_fld(fd, f.name, f.type, f.width, 0)) return false;
  // In dBASE III the byte 0x0D closes the list of field descriptors; the records follow it.
  return f_put_delimiter(fd, 0x0D);
}

// A field of the record that need not end in a zero.
bool put_chr(int fd, const char* t, size_t size) {
  // strnlen stops at the field's end when the text fills it completely, and the temporary string
  // supplies the closing zero that the writer gets.
  return f_put_character(fd, std::string(t, strnlen(t, size)).c_str());
}

bool put_dbf_rec_stat_ckk(int fd, const S_KK_STAT& s) {
  ZDATE d{};
  ZTIME t{};
  ZUVunixtodos(uint32_t(s.datim), &d, &t);
  // The leading space marks the record as not deleted. The single moment datim fills two fields,
  // DATIM and TIMEI.
  if (!f_put_delimiter(fd, 0x20) || !f_put_date(fd, d) || !f_put_time(fd, t)) return false;
  for (long v : {long(s.net), long(s.tcomm), long(s.stime), long(s.line1), long(s.line2), long(s.signal)})
    if (!f_put_numeric(fd, v)) return false;
  return put_chr(fd, s.maynumber, sizeof s.maynumber) && put_chr(fd, s.nabor, sizeof s.nabor) &&
         put_chr(fd, s.t_signal, sizeof s.t_signal) && put_chr(fd, s.auto_out, sizeof s.auto_out);
}

// The date in the heading is taken from the record passed in, the day's first one, and not from
// the file's name.
bool put_txt_title(int fd, const S_KK_STAT& s) {
  ZDATE d{};
  ZTIME t{};
  ZUVunixtodos(uint32_t(s.datim), &d, &t);
  char b[160];
  const int n = std::snprintf(b, sizeof b, "\r\n\r\n            ИНФОРМАЦИЯ ПО АБОНЕНТАМ СКК за %02d.%02d.%04d\r\n"_866,
                              d.da_day % 100, d.da_mon % 100, d.da_year % 10000);
  static const std::string cols =
      "\r\n    Абонент        Номер набора Соедин Линии    Время Длительн Результ\r\n\r\n"_866;
  return put(fd, b, size_t(n)) && put(fd, cols.data(), cols.size());
}

bool put_txt_rec_stat_ckk(int fd, const S_KK_STAT& s) {
  ZDATE d{};
  ZTIME t{};
  ZUVunixtodos(uint32_t(s.datim), &d, &t);
  const Hms l = hms(s.stime);
  char b[160];
  // Widths with equal precisions both pad and cut the numbers, so a long one cannot push the later
  // columns. Each row begins with its line break rather than ending with one.
  const int n = std::snprintf(b, sizeof b, "\r\n%11.11s%20.20s %7.7s %03d %03d %02d:%02d %02d.%02d.%02d %.12s",
                              s.maynumber, s.nabor, kind_short(s.tcomm), s.line1, s.line2, t.ti_hour % 100,
                              t.ti_min % 100, l.h % 100, l.m, l.s,
                              printable(s.t_signal, sizeof s.t_signal, 16).c_str());
  // snprintf returns the length it wanted, which may exceed the buffer; the cap of 159 keeps the
  // write within the text really stored.
  return put(fd, b, size_t(std::min(n, int(sizeof b) - 1)));
}

void progress(WN_ts* w, int32_t done, int32_t size) {
  if (!w) return;
  // The product is taken in 64 bits, since done * 40 would overflow 32 bits once a file passes
  // about 53 million bytes. Half of the file fills 20 of the 40 cells.
  const int cells = int(int64_t(done) * 40 / (size > 0 ? size : 1));
  for (int k = 0; k < 40; ++k) WN_outchar(w, k < cells ? 219 : 176, 10 + k, 3);
}

}  // namespace

int ckk_sbros(const char* name, const char* path, uint8_t, int typ_frmt) {
  static const char* const EXT[3] = {".kks", ".dbf", ".txt"};
  // An unknown format falls back to the plain copy, which also keeps the index into EXT in range.
  if (typ_frmt < 0 || typ_frmt > 2) typ_frmt = 0;
  const std::string dest = kks_dir() + "CKK\\" + (name ? name : "") + EXT[typ_frmt];
  WN_ts* w = wn[3];
  if (w) {
    WN_clear(w);
    WN_displ(w);
    WN_printf(w, 1, 1, 73);
    WN_printf(w, 1, 2, 0, "%s -> %s", name ? name : "", dest.c_str());
    progress(w, 0, 1);
  }
  // Each way out after the window is shown goes through this, so the progress window is taken down
  // on errors too.
  const auto done = [&](int r) {
    if (w) WN_undispl(w);
    return r;
  };
  // The day's own read-only handle: today's file stays open for the lines,
  // where it is written while the export reads.
  const int src = path ? ZUV_open(path, F_RDONLY) : -1;
  if (src < 0) {
    alarm();
    t_ask(430, nullptr);
    return done(-1);
  }
  rs_go_fon();
  const int dst = ZUV_creat(dest.c_str(), 0);
  if (dst < 0) {
    alarm();
    t_ask(431, nullptr);
    ZUV_close(src);
    return done(-1);
  }
  int32_t size = ZUV_lseek(src, 0, SEEK_END);
  if (size <= 0) size = 1;
  // A first estimate for the table's header; an incomplete record at the end is not counted. The
  // true number replaces it after the loop.
  const uint32_t whole = uint32_t(size) / KK_STAT_SIZE;
  bool ok = true;
  if (typ_frmt == 1) {
    ok = put_dbf_def_stat_ckk(dst, whole);
  } else if (typ_frmt == 2) {
    uint8_t b[KK_STAT_SIZE];
    // The text report needs the first record for its heading. When the day holds no complete
    // record, ok turns false, the loop below does not run, and the result is an empty report and a
    // count of 0.
    ok = ZUV_lseek(src, 0, SEEK_SET) == 0 && ZUV_read(src, b, uint16_t(sizeof b)) == int(sizeof b);
    if (ok) {
      S_KK_STAT s{};
      kk_stat_decode(b, s);
      ok = put_txt_title(dst, s);
    }
  }
  uint32_t written = 0;
  for (int32_t at = 0; ok; at += int32_t(KK_STAT_SIZE)) {
    rs_go_fon();
    uint8_t b[KK_STAT_SIZE];
    // The position is set anew for each record. The end of the day is found by the first
    // incomplete read, not by the size taken earlier, so records appended while the export yields
    // are still exported and a partial tail is left out.
    if (ZUV_lseek(src, at, SEEK_SET) != at || ZUV_read(src, b, uint16_t(sizeof b)) != int(sizeof b)) break;
    progress(w, at, size);
    S_KK_STAT s{};
    kk_stat_decode(b, s);
    // The copy writes the bytes as read, untouched by the decoding; the other two formats use the
    // decoded record.
    const bool put_ok = typ_frmt == 1 ? put_dbf_rec_stat_ckk(dst, s)
                        : typ_frmt == 2 ? put_txt_rec_stat_ckk(dst, s)
                                        : put(dst, b, sizeof b);
    if (!put_ok) {
      if (typ_frmt == 0) {
        alarm();
        t_ask(432, nullptr);
      }
      break;
    }
    // Counted only after the whole record is written, so a record cut short by a failed write does
    // not enter the table's header.
    ++written;
  }
  if (typ_frmt == 1 && ok) {
    // The table ends with its end byte, and its header counts the records
    // written: the day may have grown or a write failed since the header.
    const uint8_t eof = 0x1A;
    put(dst, &eof, 1);
    // The second header has the same field count and record length as the first, so it replaces it
    // in place and leaves the descriptors and records behind it alone.
    if (ZUV_lseek(dst, 0, SEEK_SET) == 0) put_dbf_header(dst, 12, DBF_RECORD, written);
  }
  ZUV_close(dst);
  ZUV_close(src);
  return done(int(written));
}

// ---- the days of kept call records ----------------------------------------------------

namespace {

int16_t KKS_T_LINE = 0;  // the selected day of the ring

// The lower limit of 1 keeps n - 1 a valid index when the selection wraps; the upper one of 32
// fills eight rows of four days.
int razm() { return std::clamp<int>(KKS_RAZM, 1, 32); }

// Four days to a row, each 11 columns wide: n = 6 gives row 4, column 23. The fourth day ends at
// column 44, clear of the divider at column 50.
void find_poz(int n, int* col, int* row) {
  *row = n / 4 + 3;
  *col = (n % 4) * 11 + 1;
}

void kks_displ(WN_ts* w, int n, int attr) {
  int col = 0, row = 0;
  find_poz(n, &col, &row);
  const t_spis_file& d = KKS_FILE[n];
  char t[16];
  // A zero day marks an empty slot. Its dots take the same 11 characters as a date, so either text
  // fully covers the other.
  if (d.day) std::snprintf(t, sizeof t, "%02d.%02d.%04d ", d.day % 100, d.month % 100, d.year % 10000);
  else std::snprintf(t, sizeof t, ".......... ");
  WN_outtxt(w, t, col, row, attr);
  WN_atrlin(w, col, row, 10, attr);
}

void kks_screen(WN_ts* w) {
  wn_inf_clear();
  WN_printf(w, 8, 0, 77);
  for (int x = 1; x < w->dx - 1; ++x) WN_outchar(w, 0xC4, x, 2);
  for (int n = 0; n < razm(); ++n) kks_displ(w, n, n == KKS_T_LINE ? 112 : 31);
  WN_outchar(w, 0xC2, 50, 2);
  for (int y = 3; y < w->dy - 1; ++y) WN_printf(w, 50, y, 78);
  WN_printf(w, 52, 5, 79);
}

bool names_of(int n, std::string& shrt, std::string& full) {
  const t_spis_file& d = KKS_FILE[n];
  // An empty slot leaves both strings untouched, and the callers then neither open nor export
  // anything. The short name is DDMMYYYY, which the day view later cuts up by position.
  if (!d.day) return false;
  char t[16];
  std::snprintf(t, sizeof t, "%02d%02d%04d", d.day % 100, d.month % 100, d.year % 10000);
  shrt = t;
  full = kks_dir() + t + ".kks";
  return true;
}

}  // namespace

int select_format() {
  WN_ts* w = wn[6];
  if (!w) return 0;
  // The order must match EXT in ckk_sbros, because the chosen index is passed there as the format.
  static const char* const items[3] = {"kks", "dbf", "txt"};
  WN_clear(w);
  WN_displ(w);
  WN_outtext(w, "Формат файла:"_866, 5, 1);
  const int r = WN_inp_tmpl(w, 1, 23, 3, items, 0x1F);
  WN_undispl(w);
  return r < 0 ? 0 : r;
}

void kks_inf() {
  WN_ts* w = wn[2];
  if (!w) return;
  P_VIZ = 1;
  // The selection outlives the window and can also be set through kks_select, so one past the
  // present size of the ring goes back to the first day.
  if (KKS_T_LINE >= razm()) KKS_T_LINE = 0;
  kks_screen(w);
  while (next_key([](int, int16_t) {})) {
    if (stat_c_a()) continue;
    if (prow_c_a()) break;
    const int was = KKS_T_LINE;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    std::string shrt, full;
    if (cod == 13) {
      if (names_of(KKS_T_LINE, shrt, full)) {
        kks_day_screen(full.c_str(), shrt.c_str());
        // When the day view ended because the program is ending, the window is not drawn again.
        if (zuv_end_requested()) return;
        kks_screen(w);
      }
      continue;
    }
    if (cod != 0) {
      alarm();
      continue;
    }
    const int n = razm();
    switch (scan) {
      case SC_F1: help(w, NAME_HELP ? NAME_HELP : "", "kks.hlp"); kks_screen(w); break;
      case SC_F1 + 6:
        if (names_of(KKS_T_LINE, shrt, full)) {
          const int f = select_format();
          ckk_sbros(shrt.c_str(), full.c_str(), 'C', f);
        }
        break;
      case SC_F1 + 7: break;
      case SC_LEFT: KKS_T_LINE = int16_t(KKS_T_LINE > 0 ? KKS_T_LINE - 1 : n - 1); break;
      case SC_RIGHT: KKS_T_LINE = int16_t(KKS_T_LINE + 1 < n ? KKS_T_LINE + 1 : 0); break;
      // A vertical step off the grid goes to the last or first day rather than staying in its
      // column: with 32 days, up from 2 gives 31 and down from 30 gives 0.
      case SC_UP: KKS_T_LINE = int16_t(KKS_T_LINE - 4 >= 0 ? KKS_T_LINE - 4 : n - 1); break;
      case SC_DOWN: KKS_T_LINE = int16_t(KKS_T_LINE + 4 < n ? KKS_T_LINE + 4 : 0); break;
      default: alarm(); break;
    }
    // Only the two changed cells are redrawn, with the same attributes that kks_screen uses for
    // plain and selected days.
    if (was != KKS_T_LINE) {
      kks_displ(w, was, 31);
      kks_displ(w, KKS_T_LINE, 112);
    }
  }
}

int16_t kks_selected() { return KKS_T_LINE; }
void kks_select(int16_t n) { KKS_T_LINE = n; }

// ---- the view of one day ------------------------------------------------------------------

namespace {

// Thirteen records are visible, on window rows 6 to 18.
constexpr int K_LINE = 13, N_LINE = 6;

// The record under the cursor is first + cur. The key handling keeps cur within 0..12 and the sum
// below count, and kks_day_screen owns fd and closes it.
struct DayView {
  int fd = -1;
  int32_t count = 0;  // F_LINE_KKS
  int32_t first = 0;  // LINE_KKS
  int cur = 0;        // KKS_T_LINE, the cursor row
  int type = 0;       // TYPE_SCREEN
  char name[9] = {};
};

bool read_rec(int fd, int32_t n, S_KK_STAT& s) {
  uint8_t b[KK_STAT_SIZE];
  const int32_t at = n * int32_t(KK_STAT_SIZE);
  // On a failed seek or an incomplete read the result is false and s stays as the caller set it.
  if (ZUV_lseek(fd, at, SEEK_SET) != at || ZUV_read(fd, b, uint16_t(sizeof b)) != int(sizeof b)) return false;
  kk_stat_decode(b, s);
  return true;
}

void day_row(WN_ts* w, const DayView& v, int32_t n, int row) {
  S_KK_STAT s{};
  // The row is blanked first, so nothing of the former record remains beside shorter texts, and a
  // record that cannot be read leaves an empty row.
  WN_outtext(w, std::string(size_t(w->dx - 2), ' ').c_str(), 1, row);
  if (!read_rec(v.fd, n, s)) return;
  WN_printf(w, 3, row, 0, "%s", s.maynumber);
  WN_printf(w, 13, row, 0, "%03d", int(s.line1));
  WN_outtext(w, kind_long(s.tcomm), 18, row);
  if (v.type == 0) {
    ZDATE d{};
    ZTIME t{};
    ZUVunixtodos(uint32_t(s.datim), &d, &t);
    const Hms l = hms(s.stime);
    WN_printf(w, 33, row, 0, "%s", s.nabor);
    WN_printf(w, 46, row, 88, int(t.ti_hour), int(t.ti_min));
    WN_printf(w, 52, row, 89, l.h, l.m, l.s);
    WN_outtext(w, printable(s.t_signal, sizeof s.t_signal, 16).c_str(), 62, row);
  } else {
    std::string a;
    for (size_t k = 0; k < 20 && s.auto_out[k]; ++k) a += char(ascii_displ_mtk(uint8_t(s.auto_out[k])));
    WN_outtext(w, a.c_str(), 54, row);
  }
  if (row - N_LINE == v.cur) WN_atrlin(w, 1, row, w->dx - 2, 63);
}

void kks_screen_d(WN_ts* w, const DayView& v) {
  wn_inf_clear();
  char d[12];
  // Takes the characters at 0, 2 and 6 of DDMMYYYY, passing over the century: 05032024 shows as
  // 05.03.24. The array starts zeroed, so a shorter name gives empty parts.
  std::snprintf(d, sizeof d, "%.2s.%.2s.%.2s", v.name, v.name + 2, v.name + 6);
  WN_printf(w, 2, 1, 84, d);
  for (int x = 1; x < w->dx - 1; ++x) WN_outchar(w, 0xC4, x, 3);
  WN_printf(w, 1, 4, v.type == 0 ? 85 : 86);
  for (int x = 1; x < w->dx - 1; ++x) WN_outchar(w, 0xC4, x, 5);
  for (int r = 0; r < K_LINE; ++r) {
    if (v.first + r < v.count) day_row(w, v, v.first + r, N_LINE + r);
  }
}

}  // namespace

void kks_day_screen(const char* path, const char* name) {
  WN_ts* w = wn[2];
  if (!w || !path) return;
  DayView v;
  std::snprintf(v.name, sizeof v.name, "%s", name ? name : "");
  // Every day, today's too, is read through a handle of its own: the lines
  // keep writing today's through theirs.
  v.fd = ZUV_open(path, F_RDONLY);
  if (v.fd < 0) return;
  // The division drops an incomplete last record, and a failed seek also ends in the return below.
  // The count is fixed here: calls recorded while the view is open appear only when it is opened
  // again.
  v.count = ZUV_lseek(v.fd, 0, SEEK_END) / int32_t(KK_STAT_SIZE);
  if (v.count <= 0) {
    ZUV_close(v.fd);
    return;
  }
  kks_screen_d(w, v);
  while (next_key([](int, int16_t) {})) {
    if (stat_c_a()) continue;
    if (prow_c_a()) break;
    if (KB_COD == 27) break;
    if (KB_COD != 0) {
      alarm();
      continue;
    }
    const int32_t last = v.count - 1;
    const int32_t at = v.first + v.cur;
    switch (KB_SCAN) {
      case SC_F1 + 3: v.type ^= 1; break;
      case SC_HOME: v.first = 0; v.cur = 0; break;
      case SC_UP:
        if (v.cur > 0) --v.cur;
        else if (v.first > 0) --v.first;
        break;
      case SC_PGUP: v.first = std::max<int32_t>(0, v.first - K_LINE); v.cur = 0; break;
      case SC_END:
        // The last page is filled where possible: 30 records give first = 17 and cur = 12, while 5
        // records give first = 0 and cur = 4.
        v.first = std::max<int32_t>(0, v.count - K_LINE);
        v.cur = int(last - v.first);
        break;
      case SC_DOWN:
        if (at < last) {
          if (v.cur < K_LINE - 1) ++v.cur;
          else ++v.first;
        }
        break;
      case SC_PGDN:
        // The page turns only if the next one has a record, and the cursor is pulled up to the
        // last record when the page is short: with 30 records, first = 13 and cur = 12 become 26
        // and 3.
        if (v.first + K_LINE <= last) {
          v.first += K_LINE;
          v.cur = std::min<int>(v.cur, int(last - v.first));
        }
        break;
      // An unknown key goes back to waiting at once, without the redraw and its reading of the
      // file.
      default: alarm(); continue;
    }
    kks_screen_d(w, v);
    rs_go();
  }
  ZUV_close(v.fd);
}

// ---- the calls in progress ----------------------------------------------------------------

namespace {

constexpr int NLINE = 4, KLINE = 14, NNABOR0 = 28, NTIMES0 = 43, NNABOR1 = 11, NTIMES1 = 26, NPRIEM = 60,
              NPERED = 70;
// The chosen layout is kept from one opening of the window to the next; the cursor row is reset on
// entry and the page start on leaving.
int TYPE_SCREEN = 0;
int first_line_of_cur_scr = 0, cur_line_of_cur_scr = 0;

// The window keeps positions in the list of calls, not pointers, and walks to the node at each
// drawing. A position past the end gives null.
S_ATT_CKK* node_at(int n) {
  S_ATT_CKK* a = AT_CKK;
  for (int k = 0; a && k < n; ++k) a = a->next;
  return a;
}

// A party of a call: a subscriber line by its first 6-digit number, else
// its direction's name, or a trunk without a direction.
std::string party(int line) {
  char t[24];
  // This covers a line number outside the table, such as -1, as well as a line with no direction,
  // before the table is indexed.
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL || !TABLIN[line].snp) return "Магистраль"_866;
  const DESLN& d = TABLIN[line];
  if (d.type_line == kk_AB && d.snp->sp_ind6 && d.snp->sp_ind6[0]) {
    std::snprintf(t, sizeof t, "%06ld", long(d.snp->sp_ind6[0]));
  } else {
    std::snprintf(t, sizeof t, "%-10.14s", d.snp->adr);
  }
  return t;
}

void title(WN_ts* w) {
  wn_inf_clear();
  // Counted from one for the reader; with no calls it shows 000.
  const int pos = N_PEREG ? first_line_of_cur_scr + cur_line_of_cur_scr + 1 : 0;
  WN_printf(w, 20, 0, 0, "Текущие переговоры СКК: %03d/%03d"_866, pos, int(N_PEREG));
  for (int x = 1; x < w->dx - 1; ++x) WN_outchar(w, 0xC4, x, 1);
  if (TYPE_SCREEN == 0) {
    WN_printf(w, 2, 2, 637, int(AT_ROUTE_LOC[0]));
    WN_printf(w, NNABOR0, 2, 638);
    WN_printf(w, NTIMES0, 2, 639);
    WN_printf(w, NPRIEM, 2, 640);
    WN_printf(w, NPERED, 2, 641);
  } else {
    WN_printf(w, 2, 2, 646, int(AT_ROUTE_LOC[0]));
    WN_printf(w, NNABOR1, 2, 647);
    WN_printf(w, NTIMES1, 2, 648);
    WN_outtext(w, "Прием"_866, NPRIEM, 2);
    WN_printf(w, NPERED, 2, 649);
  }
  for (int x = 1; x < w->dx - 1; ++x) WN_outchar(w, 0xC4, x, 3);
}

void pereg_screen_n(WN_ts* w, const S_ATT_CKK* a, int row) {
  WN_outtext(w, std::string(size_t(w->dx - 2), ' ').c_str(), 1, row);
  // Rows past the end of the list arrive here as null and stay blank, which wipes calls that have
  // ended.
  if (!a || !a->stat) return;
  const S_KK_STAT& s = *a->stat;
  // A zero stime means the duration is not yet fixed, so it is counted from the start to now:
  // datim 1000 at the moment 1125 shows 0:02:05. A nonzero one is shown as it stands.
  const int32_t secs = s.stime ? s.stime : int32_t(zuv_now()) - s.datim;
  const Hms l = hms(secs);
  if (TYPE_SCREEN == 0) {
    WN_outtext(w, party(s.line1).c_str(), 2, row);
    WN_outtext(w, party(s.line2).c_str(), 15, row);
    WN_printf(w, NNABOR0, row, 0, "%s", s.nabor);
    WN_printf(w, NTIMES0, row, 631, l.h, l.m, l.s);
  } else {
    WN_printf(w, 2, row, 0, "%03d-%03d", int(s.line1), int(s.line2));
    WN_printf(w, NNABOR1, row, 0, "%s", s.nabor);
    WN_printf(w, NTIMES1, row, 635, l.h, l.m, l.s);
  }
  displ_rc(a, row - NLINE);
  displ_tr(a, row - NLINE);
  if (row - NLINE == cur_line_of_cur_scr) WN_atrlin(w, 1, row, w->dx - 2, 63);
}

void pereg_screen(WN_ts* w) {
  // Calls may have ended since the last drawing. The page start moves back so that the cursor
  // lands on the last call, near its old row: with 12 calls left, first 10 and cursor 5 become 6
  // and 5, position 11.
  if (N_PEREG > 0 && first_line_of_cur_scr + cur_line_of_cur_scr >= N_PEREG) {
    first_line_of_cur_scr = std::max(0, N_PEREG - 1 - cur_line_of_cur_scr);
    cur_line_of_cur_scr = std::min(cur_line_of_cur_scr, N_PEREG - 1 - first_line_of_cur_scr);
  }
  title(w);
  S_ATT_CKK* a = node_at(first_line_of_cur_scr);
  for (int r = 0; r < KLINE; ++r, a = a ? a->next : nullptr) pereg_screen_n(w, a, NLINE + r);
}

// The visible row of the call whose calling line is `line`; false when it
// is not on the page.
bool find_sat(int* row, int line) {
  S_ATT_CKK* a = node_at(first_line_of_cur_scr);
  for (int r = 0; a && r < KLINE; ++r, a = a->next)
    if (a->stat && a->stat->line1 == line) {
      *row = NLINE + r;
      return true;
    }
  return false;
}

}  // namespace

void ckk_pereg() {
  WN_ts* w = wn[2];
  if (!w) return;
  P_VIZ = 1;
  cur_line_of_cur_scr = 0;
  pereg_screen(w);
  const auto command = [w](int code, int16_t line) {
    // Code 32 redraws the whole page; code 33 redraws just the call whose calling line is given,
    // and does nothing if that call is not on the page.
    if (code == 32) {
      pereg_screen(w);
    } else if (code == 33) {
      int row = 0;
      // find_sat returns a window row, so NLINE is taken off again to get the position in the
      // list.
      if (find_sat(&row, line)) pereg_screen_n(w, node_at(first_line_of_cur_scr + row - NLINE), row);
    }
  };
  while (next_key(command)) {
    if (stat_c_a()) continue;
    if (prow_c_a()) break;
    // Read after the wait, since the number of calls can change during it. The position may then
    // lie past the end, which pereg_screen corrects before it draws.
    const int n = N_PEREG;
    const int at = first_line_of_cur_scr + cur_line_of_cur_scr;
    if (KB_COD == 9) {
      TYPE_SCREEN ^= 1;
    } else if (KB_COD != 0) {
      alarm();
      continue;
    } else {
      switch (KB_SCAN) {
        case SC_F1: cur_line_of_cur_scr = 0; break;
        case SC_F1 + 2: TYPE_SCREEN ^= 1; break;
        case SC_HOME: first_line_of_cur_scr = cur_line_of_cur_scr = 0; break;
        case SC_UP:
        case SC_LEFT:
          if (cur_line_of_cur_scr > 0) --cur_line_of_cur_scr;
          else if (first_line_of_cur_scr > 0) --first_line_of_cur_scr;
          break;
        case SC_PGUP:
          first_line_of_cur_scr = std::max(0, first_line_of_cur_scr - KLINE);
          // The cursor keeps its row when paging up, except when it already stood among the first
          // 14 calls; then it goes to the top one.
          if (first_line_of_cur_scr == 0 && at < KLINE) cur_line_of_cur_scr = 0;
          break;
        case SC_DOWN:
        case SC_RIGHT:
          if (at + 1 < n) {
            if (cur_line_of_cur_scr < KLINE - 1) ++cur_line_of_cur_scr;
            else ++first_line_of_cur_scr;
          }
          break;
        case SC_END:
          first_line_of_cur_scr = std::max(0, n - KLINE);
          cur_line_of_cur_scr = std::max(0, n - 1 - first_line_of_cur_scr);
          break;
        case SC_PGDN:
          if (first_line_of_cur_scr + KLINE < n) {
            first_line_of_cur_scr += KLINE;
            // With 20 calls, first 0 and cursor 10 become 14 and 5, the last call, as the second
            // page has only six.
            cur_line_of_cur_scr = std::min(cur_line_of_cur_scr, n - 1 - first_line_of_cur_scr);
          }
          break;
        default: alarm(); continue;
      }
    }
    pereg_screen(w);
  }
  first_line_of_cur_scr = 0;
}
