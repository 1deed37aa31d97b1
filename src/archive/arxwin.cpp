// The long-term archive's windows (console window 9, Alt-F2): the catalogue
// of every archive file with the archive date interval and the telegrams
// waiting, from which the operator sets the interval, dumps, deletes,
// prepares a file, changes the current file, corrects a drive letter and
// rebuilds a file's catalogues; the records of one file; the view of one
// archived telegram, which can be sent again into a direction.
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "store/store.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"

namespace {

constexpr uint8_t SC_F4 = 62, SC_F5 = 63, SC_F6 = 64, SC_F7 = 65, SC_F9 = 67;
constexpr uint8_t SC_SF1 = 84, SC_SF4 = 87, SC_SF7 = 90;
constexpr int ROWS = 13;      // files shown
constexpr int REC_ROWS = 16;  // entries shown
constexpr uint8_t ATTR_CUR = 112, ATTR_ROW = 31;

// Counts cached from inf_darx, without and with the date interval. The screen paints from them and
// doesn't count, so a key that marks, dumps or deletes telegrams must call the count functions
// afterwards.
uint32_t q_total = 0, q_total_dat = 0;
// N_ZAP_CAT is the first file on the screen and CAT_LINE the highlighted row, 0 to ROWS - 1; their
// sum is the file a key acts on. T_SCREEN picks the middle column: 0 dates, 1 telegram numbers.
int N_ZAP_CAT = 0, CAT_LINE = 0, T_SCREEN = 0;
int typed = 0;  // the file number being typed
bool g_leave = false;  // a window key in the records or the record view: leave the archive windows

// Registered with RESET_ON below. A new file-level variable that must not outlive a reset has to
// be cleared here too.
void arxwin_reset() {
  q_total = q_total_dat = 0;
  N_ZAP_CAT = CAT_LINE = T_SCREEN = 0;
  typed = 0;
  g_leave = false;
}

WN_ts* win() { return wn[2]; }
// The window emptied with its border drawn again (the separators of the
// last view leave none behind).
void clear_win() {
  WN_clear(win());
  wn_draw_bord(2);
}

// Writes DD.MM.YYYY. The remainders keep each part to its width, so 11 bytes with the closing zero
// hold even an odd date.
void date_of(uint32_t t, char* out, size_t n) {
  ZDATE d{};
  ZTIME tm{};
  ZUVunixtodos(t, &d, &tm);
  std::snprintf(out, n, "%02u.%02u.%04u", unsigned(d.da_day) % 100u, unsigned(d.da_mon) % 100u,
                unsigned(d.da_year) % 10000u);
}

// A letter without a disk number gives false; test_wint is asked only about numbers above 0.
bool hard(char letter) {
  const int16_t n = get_number_disc(letter);
  return n > 0 && test_wint(n);
}

void count_total() {
  q_total = uint32_t(inf_darx(nullptr, nullptr));
}

// An interval whose start is not above ZUV_TIME_FLOOR counts as not set: the count is then 0 and
// inf_darx is not called. The result also goes to the shared K_DARX_TLG.
void count_interval() {
  uint32_t dt1 = 0, dt2 = 0;
  GetIntervalDat(&dt1, &dt2);
  q_total_dat = dt1 > ZUV_TIME_FLOOR ? uint32_t(inf_darx(&dt1, &dt2)) : 0;
  K_DARX_TLG = q_total_dat;
}

// Paints the whole window from scratch, reading the catalogue records again each time, so a change
// made by a key shows on the next pass of the loop in arx_di.
void arx_screen_k() {
  WN_ts* w = win();
  clear_win();
  char a[16], b[16], s[100];
  date_of(DARX_DT_MIN, a, sizeof a);
  date_of(DARX_DT_MAX, b, sizeof b);
  std::snprintf(s, sizeof s, "АРХИВ   З У В - каталог файлов(%03d)  %06lu аpх тлг (%s-%s)"_866, Q_DISCET,
                (unsigned long)q_total, a, b);
  WN_outtext(w, s, 2, 0);
  print_razd(w, 1);
  uint32_t dt1 = 0, dt2 = 0;
  GetIntervalDat(&dt1, &dt2);
  if (dt1 <= ZUV_TIME_FLOOR) {
    WN_outtext(w, " Интервал дат  --.--.----:--.--.----     (000000)"_866, 1, 2);
  } else {
    date_of(dt1, a, sizeof a);
    date_of(dt2, b, sizeof b);
    std::snprintf(s, sizeof s, " Интервал дат  %s:%s      (%06lu)"_866, a, b, (unsigned long)q_total_dat);
    WN_outtext(w, s, 1, 2);
  }
  print_razd(w, 3);
  WN_outtext(w, T_SCREEN ? "  N  NY  К.сооб  Дата зп.   Интервал номеров      Занято    Свободно"_866
                         : "  N  NY  К.сооб  Дата зп.   Интервал дат          Занято    Свободно"_866,
             1, 4);
  print_razd(w, 5);
  for (int i = 0; i < ROWS && N_ZAP_CAT + i < Q_DISCET; ++i) {
    const int k = N_ZAP_CAT + i, y = 6 + i;
    S_CATARX r{};
    if (!read_cat_flop(k, &r)) continue;
    if (k == T_DISCET) WN_outtext(w, "√"_866, 1, y);
    std::snprintf(s, sizeof s, "%03d", k);
    WN_outtext(w, s, 2, y);
    // A file without a working date above the floor shows its number only; the other columns would
    // have nothing to tell.
    if (r.dtwork > ZUV_TIME_FLOOR) {
      s[0] = char(r.ny), s[1] = 0;
      WN_outtext(w, s, 6, y);
      std::snprintf(s, sizeof s, "%05u", unsigned(r.kcomm));
      WN_outtext(w, s, 10, y);
      date_of(r.dtwork, a, sizeof a);
      WN_outtext(w, a, 18, y);
      if (T_SCREEN) {
        std::snprintf(s, sizeof s, "%08lu-%08lu", (unsigned long)r.unic_s, (unsigned long)r.unic_e);
        WN_outtext(w, s, 29, y);
      } else if (r.kcomm) {
        date_of(r.dtstart, a, sizeof a);
        std::snprintf(s, sizeof s, "%s-", a);
        WN_outtext(w, s, 29, y);
        date_of(r.dtend, a, sizeof a);
        WN_outtext(w, a, 40, y);
      }
      if (hard(char(r.ny))) {
        // Length in thousands of bytes, split as millions and thousands: 12345678 bytes give
        // 12345, then "012345", shown as 012.345. A negative size, as on failure, shows 000.000.
        const int32_t len = get_file_size(darx_data_name(char(r.ny), k).c_str());
        std::snprintf(a, sizeof a, "%06ld", long(len > 0 ? len / 1000 % 1000000 : 0));
        std::snprintf(s, sizeof s, "%c%c%c.%c%c%c", a[0], a[1], a[2], a[3], a[4], a[5]);
        WN_outtext(w, s, 51, y);
      } else if (r.size) {
        // Free share in tenths of a percent: 300 free of 800 give 375, then "0375", shown as
        // 037.5%. The product is taken in 64 bits because free * 1000 can pass the 32-bit range; a
        // size of 0 is kept out by the branch above.
        std::snprintf(a, sizeof a, "%04lu", (unsigned long)(uint64_t(r.free) * 1000 / r.size % 10000));
        std::snprintf(s, sizeof s, "%c%c%c.%c%%", a[0], a[1], a[2], a[3]);
        WN_outtext(w, s, 61, y);
      }
    }
    WN_atrlin(w, 1, y, 72, i == CAT_LINE ? ATTR_CUR : ATTR_ROW);
  }
}

// A date field: "--.--.----" or the date; 1 with a good date in *t.
int date_field(WN_ts* w, int y, uint32_t shown, uint32_t* t) {
  char buf[11];
  if (shown > ZUV_TIME_FLOOR) date_of(shown, buf, sizeof buf);
  else std::memcpy(buf, "--.--.----", 11);
  if (WN_inp_t(w, y, 22, 10, buf, 95, FALSE) == 1) return 0;
  int d = 0, m = 0, yr = 0;
  auto dig = [&](int i) { return buf[i] >= '0' && buf[i] <= '9'; };
  // Checks each position, so the untouched "--.--.----" and a half-filled field are both refused
  // as no date.
  if (!(dig(0) && dig(1) && buf[2] == '.' && dig(3) && dig(4) && buf[5] == '.' && dig(6) && dig(7) && dig(8) && dig(9)))
    return 0;
  d = (buf[0] - '0') * 10 + buf[1] - '0';
  m = (buf[3] - '0') * 10 + buf[4] - '0';
  yr = std::atoi(buf + 6);
  // Day 0 is no day of any month.
  if (d < 1 || d > 31 || m < 1 || m > 12 || yr < 1990 || yr > 2038) return 0;
  // ZDATE is filled in the order year, day, month. The time stays zero, so the result stands for
  // midnight at the start of the day.
  ZDATE zd{int16_t(yr), int8_t(d), int8_t(m)};
  ZTIME zt{};
  *t = ZUVdostounix(&zd, &zt);
  return 1;
}

// Asks for the two dates and stores them through SetIntervalDat; nothing is returned, so callers
// read the interval back. A refused first date leaves the stored interval as it was.
void inp_dat(const char* heading) {
  WN_ts* w = wn[4];
  WN_clear(w);
  wn_draw_bord(4);  // the help, shown in this window too, leaves its separator's joints in the frame
  WN_displ(w);
  WN_outtext(w, heading, 3, 1);
  print_razd(w, 2);
  WN_printf(w, 6, 4, 49);
  uint32_t dt1 = 0, dt2 = 0, t = 0;
  GetIntervalDat(&dt1, &dt2);
  if (date_field(w, 4, dt1, &t)) {
    // The start is stored before the second date is asked, with both ends on the beginning of that
    // day. An accepted second date then moves the end to the close of its own day: 05.03 and 07.03
    // cover three full days.
    dt1 = ZUVbegUnixDate(t);
    dt2 = dt1;
    SetIntervalDat(dt1, dt2);
    WN_printf(w, 6, 5, 50);
    uint32_t t2 = 0;
    // The second date comes back as midnight, so the same day as the first passes the test and
    // gives a one-day interval.
    if (date_field(w, 5, 0, &t2) && t2 >= dt1) SetIntervalDat(dt1, ZUVendUnixDate(t2));
  }
  WN_undispl(w);
}

// Declared here because key_open needs it, while its body stands with the records window further
// down.
void work_cat_flop(int n);

// Builds the file number digit by digit; a digit that would pass the last file starts a new
// number. With 100 files, 1 and 2 give 12, and a following 5 makes 125, which is too large, so the
// number becomes 5.
void key_digit(int c) {
  int v = typed * 10 + (c - '0');
  if (v > Q_DISCET - 1) v = c - '0';
  typed = v;
  N_ZAP_CAT = v;
  // Keeps the last page full. With fewer files than ROWS the difference is negative, and the next
  // line brings it back to 0.
  if (N_ZAP_CAT > Q_DISCET - ROWS) N_ZAP_CAT = Q_DISCET - ROWS;
  if (N_ZAP_CAT < 0) N_ZAP_CAT = 0;
  CAT_LINE = 0;
}

// Dumps the interval into the current file. The tests run from the cheapest refusal to the
// operator's consent: an interval set, something to dump, test_sbros agreeing, then the question.
void key_dump() {
  uint32_t dt1 = 0, dt2 = 0;
  GetIntervalDat(&dt1, &dt2);
  if (dt1 <= ZUV_TIME_FLOOR) {
    t_ask(397, nullptr);
    return;
  }
  // Counted anew, since the number on the screen dates from an earlier key and telegrams may have
  // come since.
  count_interval();
  if (K_DARX_TLG == 0) {
    t_ask(398, nullptr);
    return;
  }
  if (!test_sbros()) {
    t_ask(399, nullptr);
    return;
  }
  char q[48];
  std::snprintf(q, sizeof q, "Сбросить в файл %03d ?"_866, T_DISCET);
  if (t_ask(0, q) != 1) return;
  t_fnarx f{dt1, dt2, 0, 0, 10, NO_SLOT};
  K_DARX_TLG_TEK = 0;
  sbroc_arx(&f);
  // The dump changes what both cached counts describe, so both are taken again before the next
  // paint.
  count_total();
  count_interval();
}

void key_prepare() {
  // A zero letter means no drive was chosen, and the key ends without a message.
  const char letter = input_disc_name();
  if (!letter) return;
  const int16_t n = get_number_disc(letter);
  if (n < 1) {
    sound_start(SOUND_ERRS, 1);
    t_ask(401, nullptr);
    return;
  }
  // The space test applies to hard disks only; exactly 1000000 free bytes is still refused. Other
  // drives go straight to the question.
  if (test_wint(n) && get_disc_space(n) <= 1000000) {
    sound_start(SOUND_ERRS, 1);
    t_ask(402, nullptr);
    return;
  }
  char q[48];
  std::snprintf(q, sizeof q, "Расписать файл %03d на устр %c?"_866, T_DISCET, letter);
  if (t_ask(0, q) == 1) prepare_flop(n, T_DISCET);
}

void key_current() {
  WN_ts* w = wn[6];
  WN_clear(w);
  WN_displ(w);
  WN_printf(w, 6, 1, 51);
  char buf[4] = "   ";
  if (WN_inp_i(w, 1, 25, 3, buf, 0x1F) == 0) {
    const int v = std::atoi(buf);
    // The buffer starts as spaces and atoi turns a blank field into 0, which is a valid file
    // number; the test of the first character keeps an empty input from choosing file 0.
    if (buf[0] != ' ' && v >= 0 && v < Q_DISCET) {
      T_DISCET = uint16_t(v);
      S_CATARX r{};
      read_cat_flop(T_DISCET, &r);
    } else {
      sound_start(SOUND_ERRS, 1);
      t_ask(403, nullptr);
    }
  }
  WN_undispl(w);
}

void key_letter(int k) {
  const char letter = input_disc_name();
  if (!letter) return;
  S_CATARX r{};
  // The record is read, changed in its letter alone and written back whole, so its counts and
  // dates survive. A record whose working date lies below the floor is left untouched.
  if (read_cat_flop(k, &r) && r.dtwork >= ZUV_TIME_FLOOR) {
    r.ny = uint8_t(letter);
    write_cat_flop(k, &r);
  }
}

void key_rebuild(int k) {
  char q[48];
  std::snprintf(q, sizeof q, "Восст каталоги арх для файла %03d?"_866, k);
  if (t_ask(0, q) == 1) restore_cat_arx(k);
}

void key_open(int k) {
  S_CATARX r{};
  if (!read_cat_flop(k, &r)) return;
  // A catalogue found among the open files is not opened here; the operator gets a message and can
  // try again later.
  if (searchFile(darx_cat_name(k).c_str()) >= 0) {
    t_ask(0, "Временный запрет доступа к откр файлам д.архива!"_866);
    return;
  }
  work_cat_flop(k);
}

}  // namespace
RESET_ON(RESET_ROOMS, arxwin_reset);

// The catalogue window's loop: paint, wait for a key, act. A "continue" leads to a repaint, while
// leaving the switch by its default passes the key on to the console's common handlers. T_SCREEN
// is not set here, so the chosen column lasts from one opening to the next.
void arx_di() {
  count_total();
  K_DARX_TLG = K_DARX_TLG_TEK = 0;
  N_ZAP_CAT = 0;
  CAT_LINE = 0;
  typed = 0;
  count_interval();
  WN_displ(win());
  for (;;) {
    if (zuv_end_requested()) return;  // what the last key opened stays on the screen
    arx_screen_k();
    KB_wait(KB_SCAN, KB_COD);
    // Tested again after the wait, because the end may be requested while the window sits waiting
    // for a key.
    if (zuv_end_requested()) return;
    const int cur = N_ZAP_CAT + CAT_LINE;
    if (KB_COD >= '0' && KB_COD <= '9') {
      key_digit(KB_COD);
      continue;
    }
    // A key other than a digit ends the number being typed, so the next digit starts a new one.
    typed = 0;
    // Function and cursor keys come with a zero character code. Enter and Tab carry a code of
    // their own, so they are admitted by scan code.
    if (KB_COD == 0 || KB_SCAN == SC_ENTER || KB_SCAN == SC_TAB) {
      switch (KB_SCAN) {
        case SC_UP:
          if (CAT_LINE > 0) --CAT_LINE;
          else if (N_ZAP_CAT > 0) --N_ZAP_CAT;
          continue;
        case SC_DOWN:
          if (cur + 1 >= Q_DISCET) continue;
          // The highlight moves down to the last row first; after that the list scrolls beneath
          // it.
          if (CAT_LINE < ROWS - 1) ++CAT_LINE;
          else ++N_ZAP_CAT;
          continue;
        case SC_PGUP:
          N_ZAP_CAT = N_ZAP_CAT - ROWS < 0 ? 0 : N_ZAP_CAT - ROWS;
          continue;
        case SC_PGDN:
          // Paging keeps the highlighted row and stops where the last page is full: with 20 files
          // the first page down goes to 7, not 13.
          N_ZAP_CAT = N_ZAP_CAT + ROWS > Q_DISCET - ROWS ? (Q_DISCET > ROWS ? Q_DISCET - ROWS : 0) : N_ZAP_CAT + ROWS;
          continue;
        case SC_HOME:
          N_ZAP_CAT = CAT_LINE = 0;
          continue;
        case SC_END:
          N_ZAP_CAT = Q_DISCET > ROWS ? Q_DISCET - ROWS : 0;
          CAT_LINE = 0;
          continue;
        case SC_TAB:
        case SC_F6:
          T_SCREEN = !T_SCREEN;
          continue;
        case SC_ENTER:
          key_open(cur);
          if (g_leave) {  // a window key there: on to that window
            // Cleared as it is used; left set, it would close the window after the next Enter on a
            // file.
            g_leave = false;
            return;
          }
          continue;
        case SC_F1:
          if (help(wn[4], NAME_HELP ? NAME_HELP : "", "darx0.hlp") < 0) t_error(0, "Нет файла помощи darx0.hlp"_866);
          continue;
        case SC_F2:
          key_dump();
          continue;
        case SC_F4:
          inp_dat("Ввод интервала дат для записи в архив"_866);
          count_interval();
          continue;
        case SC_SF4: {
          inp_dat("Ввод интервала дат для снятия признака записи"_866);
          uint32_t dt1 = 0, dt2 = 0;
          // The interval is read back from the store, because inp_dat returns none.
          GetIntervalDat(&dt1, &dt2);
          q_total_dat = uint32_t(inf_clear_darx(&dt1, &dt2));
          K_DARX_TLG = q_total_dat;
          char s[80];
          std::snprintf(s, sizeof s, "Пpизнак записи в Даpхив снят с %06u тлг из %06lu обр"_866, unsigned(q_total_dat),
                        (unsigned long)TR_SOOB_TRAN);
          t_ask(0, s);
          // Taking the marks off changes the archived total as well, so it is counted again.
          count_total();
          continue;
        }
        case SC_F5:
          if (t_ask(400, nullptr) == 1) {
            uint32_t dt1 = 0, dt2 = 0;
            GetIntervalDat(&dt1, &dt2);
            // Without an interval del_darx gets the floor as both ends, whatever low value was
            // stored.
            if (dt1 <= ZUV_TIME_FLOOR) dt1 = dt2 = ZUV_TIME_FLOOR;
            K_DARX_TLG_TEK = 0;
            t_fnarx f{dt1, dt2, 1, 0, 0, NO_SLOT};
            del_darx(&f);
            count_total();
            count_interval();
          }
          continue;
        case SC_F7:
          key_prepare();
          continue;
        case SC_F9:
          key_current();
          continue;
        case SC_SF1:
          key_letter(cur);
          continue;
        case SC_SF7:
          key_rebuild(cur);
          continue;
        default:
          break;
      }
    }
    // A key unknown to this window goes to stat_c_a first; if taken there, the archive window
    // stays and is repainted.
    if (stat_c_a()) continue;
    // The window is the console's shared one: the next window draws in
    // it, so it stays displayed.
    if (prow_c_a()) return;
  }
}

// ------------------------------------------------------ records of a file

namespace {

// State of the records window. first + row is the entry under the cursor; cat is a copy of the
// record taken at opening, so the count shown stays fixed while the window is open. f must be
// closed with darx_close.
struct RecWin {
  int n;
  S_CATARX cat;
  DarxFile f;
  int first = 0, row = 0;
};

void rec_paint(RecWin& rw) {
  WN_ts* w = win();
  clear_win();
  char s[96], a[16];
  std::snprintf(s, sizeof s, "Каталог флоппи диска %03d (%05u телеграмм) "_866, rw.n, unsigned(rw.cat.kcomm));
  WN_outtext(w, s, 2, 0);
  // Tenths of a percent, as in the catalogue of files; a size of 0 would divide by zero and shows
  // as 0000.
  std::snprintf(a, sizeof a, "%04lu", rw.cat.size ? (unsigned long)(uint64_t(rw.cat.free) * 1000 / rw.cat.size % 10000) : 0ul);
  WN_printf(w, 55, 0, 19, a);
  WN_printf(w, 1, 1, 20);
  print_razd(w, 2);
  for (int i = 0; i < REC_ROWS; ++i) {
    const int e = rw.first + i, y = 3 + i;
    S_CATFLOP c{};
    // The count is tested before darx_entry is asked, so rows past the last record stay blank yet
    // still get their colour.
    if (e < rw.cat.kcomm && darx_entry(rw.f, uint32_t(e), &c)) {
      ZDATE d{};
      ZTIME t{};
      ZUVunixtodos(c.rc_time, &d, &t);
      std::snprintf(s, sizeof s, "%05u", unsigned(e));
      WN_outtext(w, s, 2, y);
      std::snprintf(s, sizeof s, "%08lu", (unsigned long)c.unic);
      WN_outtext(w, s, 9, y);
      std::snprintf(s, sizeof s, "%02d.%02d.%04d", d.da_day, d.da_mon, d.da_year);
      WN_outtext(w, s, 18, y);
      WN_printf(w, 29, y, 22, int(t.ti_hour), int(t.ti_min));
      WN_printf(w, 36, y, 23, int(c.ln_rec), int(c.ncom_rec));
      WN_printf(w, 51, y, 24, int(c.ln_tr), int(c.ncom_tr));
      std::snprintf(s, sizeof s, " %03d%03d", c.route, c.index);
      WN_outtext(w, s, 61, y);
      if (c.type_net == net_AT) WN_outtext(w, "A", 68, y);
    }
    WN_atrlin(w, 1, y, 76, i == rw.row ? ATTR_CUR : ATTR_ROW);
  }
}

// Fills rows 1 to 5 of the view with the telegram's details; displ_zap draws the separators at
// rows 0 and 6 and puts the text below.
void displ_pasp_d(const S_CATFLOP* c) {
  WN_ts* w = win();
  char s[100], d1[16];
  ZDATE d{};
  ZTIME t{};
  std::snprintf(s, sizeof s, "%08lu", (unsigned long)c->unic);
  WN_outtext(w, s, 2, 1);
  // The codes come from a record on disk, so each is checked against its table's range; one
  // outside it shows as "?".
  std::snprintf(s, sizeof s, "ПРТ=%s КТГ=%s"_866, c->prt < 5 ? text_prt_tlg[c->prt] : "?",
                c->ctg < 9 ? text_ctg_tlg[c->ctg] : "?");
  WN_outtext(w, s, 12, 1);
  std::snprintf(s, sizeof s, "Инд:%03d%03d Сеть:%s"_866, c->route, c->index,
                c->type_net >= 0 && c->type_net < Q_NET ? txt_net[c->type_net] : "?");
  WN_outtext(w, s, 38, 1);
  if (c->schem) {
    std::snprintf(s, sizeof s, "Сх:%03d"_866, c->schem);
    WN_outtext(w, s, 61, 1);
  }
  if (c->t_ind) WN_outtext(w, "через РМИТ"_866, 68, 1);
  ZUVunixtodos(c->rc_time, &d, &t);
  std::snprintf(s, sizeof s, "Принята :%02d.%02d.%04d %02d:%02d Л.%03d (Ц%04d/С%04d) Напр:%03d Дл=%d"_866, d.da_day,
                d.da_mon, d.da_year, t.ti_hour, t.ti_min, c->ln_rec, c->ncom_rec, c->ncoms_rec, c->nnapr_rc, c->size);
  WN_outtext(w, s, 2, 2);
  if (c->dann_pod) {
    std::snprintf(s, sizeof s, "Аб.:%06ld"_866, long(c->dann_pod));
    WN_outtext(w, s, 65, 2);
  }
  // A transmit time not above the floor means there is none to show, and row 3 stays empty.
  if (c->tr_time > ZUV_TIME_FLOOR) {
    ZUVunixtodos(c->tr_time, &d, &t);
    std::snprintf(s, sizeof s, "Передана:%02d.%02d.%04d %02d:%02d Л.%03d (Ц%04d/С%04d) Напр:%03d"_866, d.da_day,
                  d.da_mon, d.da_year, t.ti_hour, t.ti_min, c->ln_tr, c->ncom_tr, c->ncoms_tr, c->nnapr);
    WN_outtext(w, s, 2, 3);
    if (c->status == 2) WN_outtext(w, "Змдл"_866, 56, 3);
    if (c->YB) WN_outtext(w, "с УВ"_866, 61, 3);
  }
  std::snprintf(s, sizeof s, "Переприемы: %02d  Повторы: %02d Обходы:%02d"_866, c->pp, c->count_rep, c->numroute);
  WN_outtext(w, s, 2, 4);
  // A direction of 0 marks an unused entry. With an index the text is longer and the two entries
  // start at columns 40 and 60, without one at 40 and 48.
  for (int i = 0; i < 2; ++i) {
    if (c->trass_obx[i].napr == 0) continue;
    if (c->index_for > 0) {
      std::snprintf(s, sizeof s, "%03d/%03d для %06ld%c"_866, c->trass_obx[i].napr, c->trass_obx[i].line,
                    long(c->index_for), c->net_for ? 'A' : ' ');
      WN_outtext(w, s, 40 + 20 * i, 4);
    } else {
      std::snprintf(s, sizeof s, "%03d/%03d", c->trass_obx[i].napr, c->trass_obx[i].line);
      WN_outtext(w, s, 40 + 8 * i, 4);
    }
  }
  // Copied with a closing zero added, so that printing stops even when the number takes up its
  // full 15 bytes.
  char kas[16];
  std::memcpy(kas, c->kas_num, 15);
  kas[15] = 0;
  std::snprintf(s, sizeof s, "РКН:%04d Кас.н:%s Слов:%02d"_866, c->rkn, kas, c->c_count_t);
  WN_outtext(w, s, 2, 5);
  if (c->cost) {
    // The cost is kept in hundredths: 12345 prints as 0123.45. The payment date is added only when
    // it lies above the floor.
    if (c->tcost > ZUV_TIME_FLOOR) {
      date_of(c->tcost, d1, sizeof d1);
      std::snprintf(s, sizeof s, "Стоим:%04ld.%02ld Оплач:%s"_866, long(c->cost / 100), long(c->cost % 100), d1);
    } else {
      std::snprintf(s, sizeof s, "Стоим:%04ld.%02ld"_866, long(c->cost / 100), long(c->cost % 100));
    }
    WN_outtext(w, s, 41, 5);
  }
}

// Sends the viewed telegram again into a direction the operator names.
void send_again(const S_CATFLOP& c, const char* text) {
  WN_ts* w = wn[6];
  WN_clear(w);
  WN_displ(w);
  WN_outtext(w, "Номер напpавления :"_866, 6, 1);  // the small window has one row
  char buf[4] = "   ";
  const int r = WN_inp_i(w, 1, 25, 3, buf, 0x1F);
  WN_undispl(w);
  if (r != 0) return;
  const int napr = std::atoi(buf);
  // A blank field becomes 0 through atoi and is refused here together with numbers out of range
  // and directions that don't exist.
  STB_ROUTE* d = napr >= 1 && napr < MAX_QNAPR && TB_NAPR ? TB_NAPR[napr] : nullptr;
  if (!d) {
    sound_start(SOUND_ERRS, 1);
    t_ask(392, nullptr);
    return;
  }
  t_pascom p{};
  p.nline = -1;
  pasp_copy(&p, &c);
  // Set after pasp_copy so that the new status, net, route and index replace the archived ones.
  p.status = 3;
  p.type_net = (d->type == kk_MAG || d->type == kk_KMG || d->type == kk_AB) ? net_AT : d->net;
  // The address comes from the direction's own lists. A tln_MAG direction prefers sp_ind, others
  // the six-digit list: 123456 splits into route 123 and index 456. Where only the route is taken
  // from a list, the index is 911.
  if (d->type == tln_MAG && d->sp_ind && d->sp_ind[0]) {
    p.route = uint16_t(d->sp_ind[0]);
    p.index = 911;
  } else if (d->sp_ind6 && d->sp_ind6[0]) {
    p.route = uint16_t(d->sp_ind6[0] / 1000);
    p.index = d->type == tln_MAG ? 911 : uint16_t(d->sp_ind6[0] % 1000);
  } else if (d->sp_ind && d->sp_ind[0]) {
    p.route = uint16_t(d->sp_ind[0]);
    p.index = 911;
  } else {
    sound_start(SOUND_ERRS, 1);
    t_ask(0, "К НАПРАВЛЕНИЮ НЕ ПОДКЛЮЧЕНЫ ИНДЕКСЫ"_866);
    return;
  }
  // The tone sounds for success and failure alike; the message that follows tells which it was.
  sound_start(SOUND_ERRS, 1);
  t_ask(c_creat(&p, text) ? 393 : 394, nullptr);
}

// Shows the record under the cursor. A failed read reports its error and the loop tries again
// after a key, which lets the operator change the disk; Esc gives up.
void displ_zap(RecWin& rw) {
  if (get_number_disc(char(rw.cat.ny)) < 1) return;
  S_CATFLOP e{};
  if (!darx_entry(rw.f, uint32_t(rw.first + rw.row), &e)) return;
  WN_ts* w = win();
  for (;;) {
    // A drive that is not a hard disk first asks for the file's disk, on each attempt.
    if (!hard(char(rw.cat.ny))) {
      clear_win();
      WN_printf(w, 2, 2, 14, rw.n);
      KB_wait(KB_SCAN, KB_COD);
      if (KB_SCAN == SC_ESC) return;
    }
    const int fd = ZUV_open(darx_data_name(char(rw.cat.ny), rw.n).c_str(), F_RDONLY);
    // Static to keep a buffer of this size off the stack; the next view overwrites it, so the text
    // is only good until then.
    static char text[MAX_TEXT + 2];
    S_CATFLOP c{};
    const int r = fd < 0 ? -1 : darx_read_rec(fd, e.yk, nullptr, &c, text, sizeof text);
    // Closed before the text is shown, so the file isn't held open while the operator reads.
    if (fd >= 0) ZUV_close(fd);
    if (r == DARX_OK) {
      clear_win();
      print_razd(w, 0);
      WN_printf(w, 40, 0, 15);
      displ_pasp_d(&c);
      print_razd(w, 6);
      WN_printf(w, 40, 6, 16);
      // A result of 1 from dtext asks for sending again. Otherwise the key it ended on may be a
      // window key, and g_leave carries that up through both loops.
      if (dtext(w, text, 7, 12) == 1) send_again(c, text);
      else if (!zuv_end_requested() && KB_SCAN != SC_ESC && prow_c_a()) g_leave = true;
      return;
    }
    // Indexed by the code of darx_read_rec, so a new code there needs its message here; -1 stands
    // for a data file that did not open.
    static const int16_t msg[] = {0, 540, 541, 542, 543, 544, 546};
    t_error(r < 0 ? 539 : msg[r], nullptr);
    KB_wait(KB_SCAN, KB_COD);
    if (KB_SCAN == SC_ESC) return;
  }
}

// Browses one file's records. The catalogue stays open for the whole loop because rec_paint and
// displ_zap read entries from it; exits from the loop use break, so that darx_close is reached.
void work_cat_flop(int n) {
  RecWin rw{n, {}, {}};
  if (!darx_open(n, &rw.f)) return;
  rw.cat = rw.f.cat;
  int typed_e = 0;
  const int count = rw.cat.kcomm;
  auto last_page = [&] { return count > REC_ROWS ? count - REC_ROWS : 0; };
  for (;;) {
    if (zuv_end_requested()) break;  // what the last key opened stays on the screen
    rec_paint(rw);
    KB_wait(KB_SCAN, KB_COD);
    if (zuv_end_requested()) break;
    if (KB_COD >= '0' && KB_COD <= '9') {
      int v = typed_e * 10 + (KB_COD - '0');
      // Typed as in the file list, but the cursor lands on the record itself: of 250 records the
      // last page starts at 234, so 240 gives first 234 and row 6.
      if (v >= count) v = KB_COD - '0';
      typed_e = v;
      rw.first = v > last_page() ? last_page() : v;
      rw.row = v - rw.first < REC_ROWS ? v - rw.first : 0;
      continue;
    }
    typed_e = 0;
    if (KB_SCAN == SC_ESC) break;
    if (KB_SCAN == SC_ENTER) {
      displ_zap(rw);
      if (g_leave) break;
      continue;
    }
    // Enter was dealt with above; other keys with a character code do nothing here.
    if (KB_COD != 0) continue;
    if (KB_SCAN != SC_UP && KB_SCAN != SC_DOWN && KB_SCAN != SC_PGUP && KB_SCAN != SC_PGDN && KB_SCAN != SC_HOME &&
        KB_SCAN != SC_END) {
      if (stat_c_a()) continue;
      if (prow_c_a()) {
        // Tells arx_di to return as well, since the next window has already been chosen.
        g_leave = true;
        break;
      }
      continue;
    }
    switch (KB_SCAN) {
      case SC_UP:
        if (rw.row > 0) --rw.row;
        else if (rw.first > 0) --rw.first;
        break;
      case SC_DOWN:
        if (rw.first + rw.row + 1 >= count) break;
        if (rw.row < REC_ROWS - 1) ++rw.row;
        else ++rw.first;
        break;
      case SC_PGUP:
        rw.first = rw.first > REC_ROWS ? rw.first - REC_ROWS : 0;
        break;
      case SC_PGDN:
        rw.first = rw.first + REC_ROWS > last_page() ? last_page() : rw.first + REC_ROWS;
        break;
      case SC_HOME:
        rw.first = rw.row = 0;
        break;
      case SC_END:
        rw.first = last_page();
        rw.row = 0;
        break;
      default:
        break;
    }
  }
  darx_close(&rw.f);
}

// Handed to darx_rebuild, which calls it with the number of a damaged record; true lets the
// rebuilding go on.
bool rebuild_ask(uint32_t n) {
  char s[48];
  std::snprintf(s, sizeof s, "Нарушена стр. %05d записи "_866, int(n));
  WN_outtext(win(), s, 2, 4);
  return t_ask(0, "Нарушена структура записи Дарх. Продолжить восстановление?"_866) == 1;
}

}  // namespace

// Asks for the drive itself, so key_rebuild passes only the file number. The result is 0 on each
// path and says nothing about success; the outcome is told on the screen.
int restore_cat_arx(int k) {
  const char letter = input_disc_name();
  if (!letter || get_number_disc(letter) < 1) return 0;
  WN_ts* w = win();
  if (!hard(letter)) {
    clear_win();
    WN_printf(w, 2, 2, 14, k);
    KB_wait(KB_SCAN, KB_COD);
    if (KB_SCAN == SC_ESC) return 0;
  }
  int why = 0;
  const int n = darx_rebuild(k, letter, rebuild_ask, &why);
  clear_win();
  if (n < 0) {
    // Two reasons have a text of their own; for others the function returns at once, without
    // waiting for a key.
    if (why == 2) WN_printf(w, 2, 2, 30);
    else if (why == 3) WN_printf(w, 2, 2, 32);
    else return 0;
  } else {
    char s[48];
    std::snprintf(s, sizeof s, "Восстановлено %05u записей"_866, unsigned(n));
    WN_outtext(w, s, 2, 2);
  }
  // Holds the result on the screen until a key is pressed; the caller's loop would otherwise paint
  // over it.
  KB_wait(KB_SCAN, KB_COD);
  return 0;
}
