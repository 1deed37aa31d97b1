// The operator's search window (console window 13, Alt-F6): a form of 16
// criteria over the information window, the result list portion by
// portion, the viewers of a found telegram, sending it again and printing
// its journal entries. The file outputs are findout.cpp's.
//
// Runs in the console process; the search yields after every examined slot
// and record. Refused keys and values beep and change nothing.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/lineparam.h"
#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "store/findwin.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "telegram/dialog.h"
#include "telegram/servtlg.h"

// Runs the search form and the result list as two nested key loops around one record, FIND.
// find_inf moves T_EL over the 16 elements, lets find_red edit the current one, and on F9 starts a
// search whose portions ss_find_start shows until the operator leaves or asks for the next. The
// same record receives the hits of each portion, so the list and the file outputs read them there.
// Both loops take keys through find_next_key, which leaves them in KB_SCAN and KB_COD and answers
// 0 when the window must be left.
t_find FIND;
// Index 0 to 15 of the current element in the layout tables below and in the switches over the
// criteria.
int16_t T_EL = 0;

namespace {

// These are compared with cod; the SC_ values are compared with scan, and just when cod is 0.
constexpr uint16_t K_ENTER = 13, K_ESC = 27, K_TAB = 9;
constexpr uint8_t SC_F4 = 62, SC_F5 = 63, SC_F6 = 64, SC_F7 = 65, SC_F8 = 66, SC_F9 = 67;
constexpr int A_CUR = 0x70, A_EL = 0x1F;

// Row, value column and width of each element.
const int8_t nline[16] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
const int8_t nsymb[16] = {8, 21, 37, 56, 12, 25, 37, 56, 12, 25, 37, 56, 12, 37, 56, 67};
const int8_t dlel[16] = {8, 8, 10, 10, 3, 3, 5, 5, 4, 4, 4, 9, 15, 4, 3, 3};
// The element reached by Up, and in the next table by Down, wrapping at the edges: Up from 0 goes
// to 12, and Down from 12 goes back to 0. Element 15 is in neither table and is reached by Left
// and Right.
const int8_t kr_up[16] = {12, 9, 13, 14, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 11};
const int8_t kr_down[16] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 13, 14, 0, 2, 3, 3};

// Indexed by f.type; the cleared value 4 lies outside and is shown as dots.
const char* const TYPES[4] = {"Прст"_866, "Аван"_866, "Кред"_866, "Абон"_866};
const char* const OPL[3] = {"...."_866, "ОПЛ "_866, "НОПЛ"_866};

WN_ts* W() { return wn[2]; }

// Format text n of the format file with the arguments.
template <class... A>
std::string frm(int n, const A&... a) {
  // An absent format text gives an empty string.
  const char* f = make_frm(int16_t(n));
  char out[96] = {};
  if (f) wn_sprintf(out, sizeof out, f, a...);
  return out;
}
void refuse() { sound_start(SOUND_ERRS, 1); }

// ------------------------------------------------------------ dates

ZDATE date_of(uint32_t t) {
  ZDATE d{};
  ZTIME tm{};
  ZUVunixtodos(t, &d, &tm);
  return d;
}
ZTIME time_of(uint32_t t) {
  ZDATE d{};
  ZTIME tm{};
  ZUVunixtodos(t, &d, &tm);
  return tm;
}
uint32_t moment(const ZDATE& d, const ZTIME& t) { return ZUVdostounix(&d, &t); }
// Replaces the date and keeps the time of day; with_time does the opposite. That way an edit of
// one half leaves the other as it was.
uint32_t with_date(uint32_t t, const ZDATE& d) { return moment(d, time_of(t)); }
uint32_t with_time(uint32_t t, const ZTIME& tm) { return moment(date_of(t), tm); }

int days_in(int month, int year) {
  static const int8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(uint16_t(year)) ? 29 : days[month - 1];
}

bool two(const char* s, int* v) {
  // The cast matters because CP866 letters above 127 can be negative as char, which isdigit does
  // not accept.
  if (!std::isdigit(uint8_t(s[0])) || !std::isdigit(uint8_t(s[1]))) return false;
  *v = (s[0] - '0') * 10 + (s[1] - '0');
  return true;
}

// "dd.mm.yyyy": day 1..31 (and within its month), month 1..12, year
// 1990..2038.
bool parse_date(const char* s, ZDATE* d) {
  int day, mon, hi, lo;
  if (s[2] != '.' || s[5] != '.' || !two(s, &day) || !two(s + 3, &mon) || !two(s + 6, &hi) || !two(s + 8, &lo))
    return false;
  // 20 and 24 make 2024. The month is tested before days_in indexes its table with it, so the
  // order of these tests matters; 29.02.2024 passes and 29.02.2023 does not.
  const int year = hi * 100 + lo;
  if (mon < 1 || mon > 12 || year < 1990 || year > 2038 || day < 1 || day > days_in(mon, year)) return false;
  *d = ZDATE{int16_t(year), int8_t(day), int8_t(mon)};
  return true;
}

// "hh:mm": hour 0..23, minute 0..59.
bool parse_time(const char* s, ZTIME* t) {
  int h, m;
  if (s[2] != ':' || !two(s, &h) || !two(s + 3, &m) || h > 23 || m > 59) return false;
  *t = ZTIME{uint8_t(m), uint8_t(h), 0, 0};
  return true;
}

// After a date or time edit: whole days without the time bit, today's date
// without the date bit, and the reception window the same.
void settle_window(t_find& f, bool date_edit) {
  // The half that was not edited decides: a date edit keeps times that are set, and without them
  // the window runs from the beginning of the first day to the end of the last.
  if (date_edit && !f.isFndTime) {
    f.dt1 = ZUVbegUnixDate(f.dt1);
    f.dt2 = ZUVendUnixDate(f.dt2);
  }
  if (!date_edit && !f.isFndDate) {
    f.dt1 = with_date(f.dt1, TEK_DAT);
    f.dt2 = with_date(f.dt2, TEK_DAT);
  }
  f.dt1_rc = f.dt1;
  f.dt2_rc = f.dt2;
}

}  // namespace

// ------------------------------------------------------------ the form

void find_date_from(t_find& f, const char* text) {
  // Both ends get the same day, so a single entry searches one day and find_date_to widens it.
  // Text that is no valid date clears the criterion back to today.
  ZDATE d{};
  if (parse_date(text, &d)) {
    f.dt1 = with_date(f.dt1, d);
    f.dt2 = with_date(f.dt2, d);
    f.isFndDate = 1;
  } else {
    f.isFndDate = 0;
    f.dt1 = with_date(f.dt1, TEK_DAT);
    f.dt2 = with_date(f.dt2, TEK_DAT);
  }
  settle_window(f, true);
}

void find_date_to(t_find& f, const char* text) {
  ZDATE d{};
  // Ignored until the first date is set. A second date before the first is pulled up to the first
  // one's day, so the window does not run backwards.
  if (f.isFndDate && parse_date(text, &d)) {
    f.dt2 = with_date(f.dt2, d);
    if (ZUVbegUnixDate(f.dt2) < ZUVbegUnixDate(f.dt1)) f.dt2 = with_date(f.dt2, date_of(f.dt1));
  }
  settle_window(f, true);
}

void find_time_from(t_find& f, const char* text) {
  // Both ends get this time, so the window starts as a single moment of the day and find_time_to
  // widens it.
  ZTIME t{};
  if (parse_time(text, &t)) {
    f.dt1 = with_time(f.dt1, t);
    f.dt2 = with_time(f.dt2, t);
    f.isFndTime = 1;
  } else {
    f.isFndTime = 0;
    f.dt1 = ZUVbegUnixDate(f.dt1);
    f.dt2 = ZUVendUnixDate(f.dt2);
  }
  settle_window(f, false);
}

void find_time_to(t_find& f, const char* text) {
  ZTIME t{};
  if (f.isFndTime) {
    if (parse_time(text, &t)) f.dt2 = with_time(f.dt2, t);
    // An unreadable or earlier time falls back to the first one: with 10:30 set, 09:00 gives
    // 10:30.
    if (!parse_time(text, &t) || ZUVgetUnixTime(f.dt2) < ZUVgetUnixTime(f.dt1))
      f.dt2 = with_time(f.dt2, time_of(f.dt1));
  } else {
    f.dt2 = ZUVendUnixDate(f.dt2);
  }
  settle_window(f, false);
}

// The text an element shows.
std::string find_el_text(const t_find& f, int el) {
  char t[40] = {};
  // Shows the dots when the criterion is off, otherwise the number in its format.
  auto num = [&](const char* fmt, long v, bool any, const char* dots) {
    if (any) std::snprintf(t, sizeof t, "%s", dots);
    else std::snprintf(t, sizeof t, fmt, v);
  };
  switch (el) {
    case 0: std::snprintf(t, sizeof t, "%s", frm(94, long(f.n1)).c_str()); break;
    case 1: std::snprintf(t, sizeof t, "%s", frm(95, long(f.n2)).c_str()); break;
    case 2:
    case 3: {
      const ZDATE d = date_of(el == 2 ? f.dt1 : f.dt2);
      if (f.isFndDate) std::snprintf(t, sizeof t, "%02d.%02d.%04d", d.da_day, d.da_mon, d.da_year);
      else std::snprintf(t, sizeof t, "..........");
      break;
    }
    case 4: num("%03ld", f.line, f.line == -1, "..."); break;
    case 5: num("%03ld", f.line_rc, f.line_rc == -1, "..."); break;
    case 6:
    case 7: {
      const ZTIME tm = time_of(el == 6 ? f.dt1 : f.dt2);
      if (f.isFndTime) std::snprintf(t, sizeof t, "%s", frm(el == 6 ? 106 : 107, int(tm.ti_hour), int(tm.ti_min)).c_str());
      else std::snprintf(t, sizeof t, ".....");
      break;
    }
    case 8: num("%04ld", f.count_tr, f.count_tr == -1, "...."); break;
    case 9: num("%04ld", f.count_rc, f.count_rc == -1, "...."); break;
    case 10: std::snprintf(t, sizeof t, "%s", f.type >= 0 && f.type < 4 ? TYPES[f.type] : "...."); break;
    case 11:
      if (f.dann_pod == -1) std::snprintf(t, sizeof t, "%s", frm(96).c_str());
      else std::snprintf(t, sizeof t, "%09ld", long(f.dann_pod));
      break;
    case 12:
      if (!f.kass_number[0]) std::snprintf(t, sizeof t, "%s", frm(97).c_str());
      else std::snprintf(t, sizeof t, "%-15.14s", f.kass_number);
      break;
    case 13: std::snprintf(t, sizeof t, "%s", f.opl >= 0 && f.opl < 3 ? OPL[f.opl] : OPL[0]); break;
    case 14: num("%03ld", f.r_route, f.r_route == -1, "..."); break;
    case 15: num("%03ld", f.s_route, f.s_route == -1, "..."); break;
  }
  std::string s(t);
  // The exact width makes each repaint cover what the element showed before.
  s.resize(size_t(dlel[el]), ' ');
  return s;
}

namespace {

void paint_el(int el, bool current) {
  WN_outtxt(W(), find_el_text(FIND, el).c_str(), nsymb[el], nline[el], current ? A_CUR : A_EL);
}

}  // namespace

void find_screen() {
  WN_ts* w = W();
  wn_inf_clear();
  WN_printf(w, 5, 1, 93);
  WN_outtext(w, "Дата 1=           Дата 2="_866, 30, 1);
  WN_outtext(w, "Л.пеp ="_866, 5, 2);
  WN_outtext(w, "Л.пp  ="_866, 18, 2);
  WN_outtext(w, "Вpемя1=           Вpемя2="_866, 30, 2);
  WN_outtext(w, "Сч.пеp="_866, 5, 3);
  WN_outtext(w, "Сч.пp ="_866, 18, 3);
  WN_outtext(w, "Тип   ="_866, 30, 3);
  WN_outtext(w, "Д.под ="_866, 48, 3);
  WN_outtext(w, "К.ном ="_866, 5, 4);
  WN_outtext(w, "ОПЛ   ="_866, 30, 4);
  WN_outtext(w, "Н.пpд ="_866, 48, 4);
  WN_outtext(w, "Н.пpм ="_866, 60, 4);
  print_razd(w, 5);
  for (int el = 0; el < 16; ++el) paint_el(el, el == T_EL);
}

// Returns the current element to its open value. The pairs of numbers, dates and times are cleared
// together, since the second half depends on the first.
void null_el(t_find* f) {
  switch (T_EL) {
    case 0:
    case 1: f->n1 = f->n2 = 0; break;
    case 2:
    case 3:
      f->isFndDate = 0;
      f->dt1 = with_date(f->dt1, TEK_DAT);
      f->dt2 = with_date(f->dt2, TEK_DAT);
      settle_window(*f, true);
      break;
    case 4: f->line = -1; break;
    case 5: f->line_rc = -1; break;
    case 6:
    case 7:
      f->isFndTime = 0;
      f->dt1 = ZUVbegUnixDate(f->dt1);
      f->dt2 = ZUVendUnixDate(f->dt2);
      settle_window(*f, false);
      break;
    case 8: f->count_tr = -1; break;
    case 9: f->count_rc = -1; break;
    case 10: f->type = 4; break;
    case 11: f->dann_pod = -1; break;
    case 12: f->kass_number[0] = 0; break;
    case 13: f->opl = 0; break;
    case 14: f->r_route = -1; break;
    case 15: f->s_route = -1; break;
  }
}

// Edits the current element of FIND. Type and payment step through their choices without an input
// field; the others are typed into buf, and nothing is stored until the input is accepted.
void find_red() {
  const int el = T_EL;
  t_find& f = FIND;
  if (el == 10) {
    // Runs 0, 1, 2, 3, 4 and back to 0, where 4 is the open choice shown as dots.
    f.type = int16_t(f.type >= 4 ? 0 : f.type + 1);
    return;
  }
  if (el == 13) {
    f.opl = int16_t(f.opl >= 2 ? 0 : f.opl + 1);
    return;
  }
  // The second date or time is refused until the first is set, because it is measured against it.
  if ((el == 3 && !f.isFndDate) || (el == 7 && !f.isFndTime)) {
    refuse();
    return;
  }
  // Element 12 shows 15 columns but takes 14 characters.
  const int len = el == 11 ? 9 : el == 12 ? 14 : dlel[el];
  char buf[24] = {};
  std::string shown = find_el_text(f, el);
  // A value that matches everything is typed over from blanks.
  if (shown.find('.') == 0 && el != 2 && el != 3 && el != 6 && el != 7) shown.assign(size_t(len), ' ');
  if (el == 12 && !f.kass_number[0]) shown.assign(size_t(len), ' ');
  // Cuts the text or pads it with blanks to exactly len characters.
  std::snprintf(buf, sizeof buf, "%-*.*s", len, len, shown.c_str());
  const bool text = el == 2 || el == 3 || el == 6 || el == 7 || el == 12;
  const int r = text ? WN_inp_t(W(), nline[el], nsymb[el], len, buf, A_CUR, FALSE)
                     : WN_inp_i(W(), nline[el], nsymb[el], len, buf, A_CUR);
  // A broken-off input leaves the criteria as they were.
  if (r != 0) return;
  long v = 0;
  const bool number = std::sscanf(buf, "%ld", &v) == 1;
  switch (el) {
    case 0:
      // The first number sets the second too, so one entry searches for one number; zero, a
      // negative value or no number clears the range.
      if (!number || v <= 0) f.n1 = f.n2 = 0;
      else f.n1 = f.n2 = int32_t(v);
      break;
    // With n1 at 100, 150 gives 100 to 150, while 50 or a blank field gives 100 alone.
    case 1: f.n2 = number && v >= 1 && v >= f.n1 ? int32_t(v) : f.n1; break;
    case 2: find_date_from(f, buf); break;
    case 3: find_date_to(f, buf); break;
    case 4:
    case 5: {
      // A blank field or a line outside the table becomes -1, shown as dots.
      const int16_t l = int16_t(number && v >= 0 && v < QLINES_TOTAL ? v : -1);
      (el == 4 ? f.line : f.line_rc) = l;
      break;
    }
    case 6: find_time_from(f, buf); break;
    case 7: find_time_to(f, buf); break;
    case 8:
    case 9: (el == 8 ? f.count_tr : f.count_rc) = int16_t(number && v >= 0 && v <= 9999 ? v : -1); break;
    case 11: f.dann_pod = number ? int32_t(v) : -1; break;
    case 12: {
      int n = int(strnlen(buf, 14));
      while (n > 0 && buf[n - 1] == ' ') --n;
      // n is the length without trailing blanks; an all-blank field leaves it at 0 and so clears
      // the criterion.
      std::memcpy(f.kass_number, buf, size_t(n));
      f.kass_number[n] = 0;
      break;
    }
    // Directions start at 1, so entering 0 clears the criterion as blanks do.
    case 14:
    case 15:
      (el == 14 ? f.r_route : f.s_route) = int16_t(number && v >= 1 && v < MAX_QNAPR ? v : -1);
      break;
  }
}

// ------------------------------------------------------------ the result list

namespace {

// Kept from one search to the next until the reset.
bool wide_layout = false;  // the second column layout (words, cost)

const char* place(int q) { return q == 0 ? " Оч."_866 : q == 1 ? " Мод"_866 : " Обp"_866; }

void hit_row(const t_find_hit& h, int row) {
  WN_ts* w = W();
  char t[80];
  // Wipes the row with 78 blanks first, as the fields below do not cover every column.
  std::memset(t, ' ', 78);
  t[78] = 0;
  WN_outtxt(w, t, 1, row, A_EL);
  if (h.f_type >= 0 && h.f_type < 4) WN_outtext(w, TYPES[h.f_type], 1, row);
  WN_outtext(w, h.f_tcost > ZUV_TIME_FLOOR ? "*" : " ", 5, row);
  WN_printf(w, 6, row, 474, long(h.unic), int(h.line_tr), int(h.count_trf));
  ZDATE d{};
  ZTIME tm{};
  ZUVunixtodos(h.dt, &d, &tm);
  WN_printf(w, 23, row, 0, " %02d.%02d.%04d %02d:%02d", int(d.da_day), int(d.da_mon), int(d.da_year),
            int(tm.ti_hour), int(tm.ti_min));
  if (!wide_layout) {
    WN_printf(w, 41, row, 0, "%s", h.f_kass_number);
    WN_printf(w, 55, row, 0, "%09ld", long(h.f_dann_pod));
  } else {
    WN_printf(w, 41, row, 0, "%03d", int(h.f_count));
    if (h.YB) WN_outtext(w, "УВ"_866, 47, row);
    WN_printf(w, 55, row, 0, "%010ld", long(h.f_cost));
  }
  WN_outtext(w, place(h.type_que), 67, row);
  // The direction is read from the slot as it is now, not from the hit; a missing queue or a slot
  // beyond EMK_TARX shows 0.
  if (h.flp < 0) WN_printf(w, 73, row, 0, " Т %03d"_866, int(QUE && h.np < uint32_t(EMK_TARX) ? QUE[h.np].nom_napr : 0));
  else WN_printf(w, 73, row, 0, " Д %03d"_866, int(h.flp));
}

void list_head() {
  WN_ts* w = W();
  // Rows 6 to 18 belong to the list: titles in 6 and 8, a separator in 7 and the hits from 9 on.
  for (int r = 6; r <= 18; ++r) print_clear(w, int16_t(r));
  WN_printf(w, 1, 6, 467);
  WN_printf(w, 62, 6, 468);
  WN_printf(w, 71, 6, 723);
  print_razd(w, 7);
  WN_outtext(w, wide_layout ? "Тип OУник.    Лин Счп  Дата       Вpемя Слов          Стоимость    Где   Pасп."_866
                            : "Тип OУник.    Лин Счп  Дата       Вpемя Касс.н        Д.подат.     Где   Pасп."_866,
             1, 8);
}

void clear_list() {
  for (int r = 6; r <= 18; ++r) print_clear(W(), int16_t(r));
}

void show_help(const char* name) {
  WN_ts* w = wn[4];
  WN_clear(w);
  WN_displ(w);
  const int r = help(w, NAME_HELP ? NAME_HELP : "", name);
  // The help window is taken down before the message about a missing file is shown.
  WN_undispl(w);
  if (r < 0) {
    char t[64];
    std::snprintf(t, sizeof t, "Нет файла помощи %s"_866, name);
    t_error(0, t);
  }
}

}  // namespace

void visual_find(const t_find* f) {
  for (int k = 0; k < FIND_PORTION; ++k) {
    // Hit k stands in row 9 + k; rows past the last hit are cleared, so a short portion leaves
    // nothing of the one before.
    if (k < f->k_find) hit_row(f->hit[k], 9 + k);
    else print_clear(W(), int16_t(9 + k));
  }
}

// Searches for one portion, shows it and serves its keys. Returns 1 with the search still open
// when F9 asks for more, and 0 after closing it.
int ss_find_start(t_find* f, int32_t slot) {
  list_head();
  find_cont(slot, 0, 0);
  list_head();
  WN_printf(W(), 62, 6, 469, long(f->k_find));
  visual_find(f);
  int cur = 0;
  auto bar = [&](bool on) {
    // cur is captured by reference, so the bar must be taken off before cur changes and put on
    // afterwards. An empty list has no bar.
    if (f->k_find > 0) WN_atrlin(W(), 1, 9 + cur, 78, on ? A_CUR : A_EL);
  };
  bar(true);
  for (;;) {
    if (!find_next_key() || KB_COD == K_ESC) {
      find_close(slot);
      return 0;
    }
    const uint16_t scan = KB_SCAN, cod = KB_COD;
    const bool have = f->k_find > 0;
    if (cod == K_ENTER) {
      if (!have) {
        refuse();
        continue;
      }
      const t_find_hit& h = f->hit[cur];
      if (h.flp < 0) viz_dial(h.np);
      else viz_dial_f(h.flp, h.off);
      // The viewer may have ended because the window is being left, and the search must be closed
      // on that way out as well.
      if (prow_c_a()) {
        find_close(slot);
        return 0;
      }
      continue;
    }
    if (cod == K_TAB || (cod == 0 && scan == SC_F4)) {
      // The same hits are redrawn with the other columns, and the bar stays on its row.
      wide_layout = !wide_layout;
      list_head();
      WN_printf(W(), 62, 6, 469, long(f->k_find));
      visual_find(f);
      bar(true);
      continue;
    }
    if (cod != 0) {
      refuse();
      continue;
    }
    switch (scan) {
      case SC_UP:
      case SC_DOWN:
        if (!have) break;
        bar(false);
        // The bar stops at the first and last hit without a beep.
        if (scan == SC_UP && cur > 0) --cur;
        if (scan == SC_DOWN && cur + 1 < f->k_find) ++cur;
        bar(true);
        break;
      case SC_F1: show_help("find1.hlp"); break;
      case SC_F2:
        if (have) find_send(f, cur);
        else refuse();
        break;
      case SC_F5:
        if (have) find_send_jrn(f, cur);
        else refuse();
        break;
      // find_inf calls again with the same slot, which brings the next portion.
      case SC_F9: clear_list(); return 1;
      // Accepted in silence, unlike the unknown keys of the default case.
      case SC_PGUP:
      case SC_PGDN:
      case SC_LEFT:
      case SC_RIGHT: break;
      default: refuse(); break;
    }
  }
}

// ------------------------------------------------------------ the window

int find_next_key() {
  for (;;) {
    uint16_t scan = 0, cod = 0;
    KB_wait(scan, cod);
    // Copied to the globals before the tests, because the callers read the key there.
    KB_SCAN = scan;
    KB_COD = cod;
    if (zuv_end_requested() || prow_c_a()) return 0;
    // When stat_c_a answers nonzero, the key is dropped and the wait goes on.
    if (!stat_c_a()) return 1;
  }
}

void find_inf() {
  clear_find(&FIND);
  T_EL = 0;
  P_VIZ = 0;
  find_screen();
  for (;;) {
    if (!find_next_key()) return;
    const uint16_t scan = KB_SCAN, cod = KB_COD;
    if (cod == K_ENTER) {
      find_red();
      if (prow_c_a()) return;
      paint_el(T_EL, true);
      // All elements are redrawn since one edit can change others: the first date, for example,
      // also sets the second.
      for (int el = 0; el < 16; ++el) paint_el(el, el == T_EL);
      continue;
    }
    if (cod != 0) {
      refuse();
      continue;
    }
    const int was = T_EL;
    switch (scan) {
      case SC_RIGHT: T_EL = int16_t((T_EL + 1) % 16); break;
      // Adding 15 steps back by one without a negative remainder: 0 goes to 15.
      case SC_LEFT: T_EL = int16_t((T_EL + 15) % 16); break;
      case SC_UP: T_EL = kr_up[T_EL]; break;
      case SC_DOWN: T_EL = kr_down[T_EL]; break;
      case SC_F1: show_help("find0.hlp"); break;
      case SC_F6: find_to_file(&FIND, false); break;
      case SC_F7: find_to_file(&FIND, true); break;
      case SC_F8:
        null_el(&FIND);
        for (int el = 0; el < 16; ++el) paint_el(el, el == T_EL);
        break;
      case SC_F9: {
        const int32_t slot = find_start(1, &FIND);
        if (slot < 0) {
          refuse();
          break;
        }
        // The next portion is fetched only after F9, when the last one had hits and the search is
        // still alive.
        while (ss_find_start(&FIND, slot) == 1 && FIND.k_find > 0 && find_alive(slot)) {
        }
        // Needed when the loop ends on an answer of 1, since ss_find_start then left the search
        // open.
        find_close(slot);
        if (prow_c_a() || zuv_end_requested()) return;
        find_screen();
        break;
      }
      case SC_F2:
      case SC_PGUP:
      case SC_PGDN: break;
      default: refuse(); break;
    }
    // A move repaints just the two elements concerned.
    if (was != T_EL) {
      paint_el(was, false);
      paint_el(T_EL, true);
    }
  }
}

namespace {
void findwin_reset() {
  std::memset(&FIND, 0, sizeof FIND);
  T_EL = 0;
  wide_layout = false;
}
}  // namespace
RESET_ON(RESET_ROOMS, findwin_reset);
