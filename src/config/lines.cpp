// The lines window (console window 2, Ctrl-F3; config/lines.h): every
// configured line on a row with its direction, operating number, speed, a
// detail column, type and state; the keys act on the line under the cursor.
//
// Runs in the console process and waits for keys in the kernel, so the lines
// work meanwhile; other processes redraw its rows through line_displ and its
// companions (config/services.h) while P_VIZ is set and the window is open.
// Returns on a window key, left in KB_SCAN. Refused keys sound SOUND_ERRS.
#include <cstdio>
#include <cstring>

#include "config/lineparam.h"
#include "config/lines.h"
#include "config/linestate.h"
#include "config/services.h"
#include "config/windows.h"
#include "console/field.h"
#include "console/glyphs.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/linetrace.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/parprot.h"
#include "tables/statrec.h"
#include "tables/strings.h"

// Draws the table of lines as a scrolling list and runs the keys on the line under the cursor.
// lin_inf is the loop: it offers a key to stat_c_a and prow_c_a first, then to char_key, and to
// fkey when the key has no character code. The handlers move line_menu, change the line's
// descriptor in TABLIN or send something to the line, and repaint where the picture changed. The
// line_displ functions repaint a row, or part of it, for the line in P_LINE; they find it through
// line_menu, so menu_init has to come before them.
int16_t LINE_TP = 1;

namespace {

void i_line_red(SDEFMENU*) {}
void i_line_screen(SDEFMENU* m);
void i_line_l_screen(SDEFMENU* m, int16_t item);

SDEFMENU line_menu{};
char ENTRY[6];  // the digits typed in a row

constexpr int kFirst = 3, kLast = 18, kLeft = 2, kRight = 78;

void refuse() { sound_start(SOUND_ERRS, 1); }

void menu_init() {
  line_menu = SDEFMENU{};
  line_menu.window = wn[2];
  line_menu.NLINE = kFirst;
  line_menu.KLINE = kLast;
  line_menu.NX = kLeft;
  line_menu.KX = kRight;
  line_menu.COLOR_F = 1, line_menu.COLOR_S = 15, line_menu.COLOR_F_I = 7, line_menu.COLOR_S_I = 0;
  line_menu.fun_red = i_line_red;
  line_menu.fun_screen = i_line_screen;
  line_menu.fun_line_screen = i_line_l_screen;
  line_menu.total_line = int16_t(QLINES);
  menu_start(&line_menu);
}

// Without a page size from the menu the height is rows 3 to 18, that is 16.
int page() { return line_menu.QWLINE > 0 ? line_menu.QWLINE : kLast - kFirst + 1; }
// The highest line allowed on the first row, so that the last page stays full: 40 lines on 16 rows
// give 24. A table shorter than a page gives 0.
int last_first() { return QLINES > page() ? QLINES - page() : 0; }
int cursor_line() { return menu_item(&line_menu); }
int attr() { return line_menu.COLOR_F * 16 + line_menu.COLOR_S; }

// The window row of a line, -1 when it is not on the page.
int row_of(int line) {
  if (line < line_menu.tek_line || line >= line_menu.tek_line + page()) return -1;
  return kFirst + line - line_menu.tek_line;
}

void put_at(int row, int col, const char* text) { WN_outtxt(wn[2], text, kLeft + col, row, attr()); }

// Columns 39, 45 and 51 are the same cells that answer_field fills, so the caller picks one of the
// two by LINE_TP. Value 1 shows the count_ pair, any other value the num_ pair; a line without a
// sit record shows 0000.
void counters_field(int row, const DESLN& d) {
  char t[8];
  std::snprintf(t, sizeof t, "%04d", d.sit ? int(d.sit->num_sit) : 0);
  put_at(row, 39, t);
  const unsigned a = LINE_TP == 1 ? d.count_rc : d.num_rc, b = LINE_TP == 1 ? d.count_tr : d.num_tr;
  std::snprintf(t, sizeof t, "%04u", a);
  put_at(row, 45, t);
  std::snprintf(t, sizeof t, "%04u", b);
  put_at(row, 51, t);
}

void answer_field(int row, const DESLN& d) {
  char t[21] = {};
  // Stops at the terminator or after 20 characters; t is one longer and zeroed, so it stays
  // terminated. A null auto_ans leaves the field blank.
  for (int k = 0; k < 20 && d.auto_ans && d.auto_ans[k]; ++k) {
    const uint8_t c = uint8_t(d.auto_ans[k]);
    t[k] = char(c == '&' ? '.' : ascii_displ_mtk(c));
  }
  // The field is blanked first because line_displ_auto_x repaints it alone, and a shorter text
  // would leave the tail of the old one.
  put_at(row, 39, "                    ");
  put_at(row, 39, t);
}

// One row of the list: line `line` on window row `row`.
void i_line_print_0(int line, int row) {
  WN_atrlin(wn[2], kLeft, row, kRight - kLeft + 1, attr());
  // 77 spaces for columns 2 to 78, and the terminator.
  char blank[kRight - kLeft + 2];
  std::memset(blank, ' ', sizeof blank - 1);
  blank[sizeof blank - 1] = 0;
  put_at(row, 0, blank);
  // The row is already blank here, so rows below the last line of a short table are wiped rather
  // than left with old text.
  if (!TABLIN || line < 0 || line >= QLINES) return;
  const DESLN& d = TABLIN[line];
  char t[32];
  std::snprintf(t, sizeof t, "%c%03d:", isLogLine(line) ? '+' : ' ', line);
  put_at(row, 0, t);
  const bool reserve = d.type_line == tln_RS;
  if (d.snp && !reserve) {
    const char* net = d.snp->net == net_KC ? "KC" : d.snp->net == net_AT ? "АТ"_866 : d.snp->net == net_TX ? "TX" : "";
    put_at(row, 5, net);
  }
  if (d.snp && d.snp->adr[0]) {
    // Cut to 15 characters, so from column 8 it ends at 22, clear of the number at 24.
    std::snprintf(t, sizeof t, "%.15s", d.snp->adr);
    put_at(row, 8, t);
  }
  if (!reserve) {
    char kass[16] = {};
    form_kass_number(&d, kass);
    put_at(row, 24, kass);
  }
  std::snprintf(t, sizeof t, "%03d", d.bod);
  put_at(row, 35, t);
  // LINE_TP 0 puts the answer-back in the detail column; 1 and 2 put the counters there.
  if (LINE_TP == 0) answer_field(row, d);
  else counters_field(row, d);
  put_at(row, 60, yk_typ(d.type_line));
  put_at(row, 66, yk_stat(d.state_line));
}

void i_line_l_screen(SDEFMENU* m, int16_t item) { i_line_print_0(item, kFirst + item - m->tek_line); }

void heading() {
  static const int16_t frm[3] = {306, 308, 310};
  WN_outtext(wn[2], make_frm(frm[LINE_TP % 3]), kLeft, 1);
  WN_outtext(wn[2], make_frm(312), kLeft, 2);
}

void i_line_screen(SDEFMENU* m) {
  wn_inf_clear();
  WN_outtext(wn[0], "Л И Н И И   З У В"_866, 30, 2);
  heading();
  for (int r = 0; r < page(); ++r) i_line_print_0(m->tek_line + r, kFirst + r);
}

void redraw() {
  i_line_screen(&line_menu);
  menu_kyrs_y(&line_menu);
}

// The line becomes the first row (kept inside the last page) and the
// cursor goes to it.
void show_line(int line) {
  // Takes an index outside the table without harm, so digit and the Right key may pass one on.
  if (line < 0 || line >= QLINES) return;
  menu_kyrs_n(&line_menu);
  line_menu.tek_line = int16_t(line < last_first() ? line : last_first());
  line_menu.TLINE = int16_t(kFirst + line - line_menu.tek_line);
  redraw();
}

// The cursor keeps its window row while the lines move under it. Callers may pass a first line
// beyond either end, as Page Up does near the top; it is pulled back to 0 or last_first().
void page_to(int first) {
  if (first > last_first()) first = last_first();
  if (first < 0) first = 0;
  menu_kyrs_n(&line_menu);
  line_menu.tek_line = int16_t(first);
  // In a table shorter than the page the kept row may lie below the last line; with 5 lines the
  // cursor is then put on row 3 + 5 - 1 = 7.
  if (cursor_line() >= QLINES) line_menu.TLINE = int16_t(kFirst + QLINES - 1 - first);
  redraw();
}

void digit(char c) {
  size_t n = std::strlen(ENTRY);
  // Five digits fill ENTRY with its terminator; the next one starts a new number.
  if (n + 1 >= sizeof ENTRY) n = 0;
  ENTRY[n] = c;
  ENTRY[n + 1] = 0;
  int v = 0;
  std::sscanf(ENTRY, "%d", &v);
  if (v >= QLINES) {
    ENTRY[0] = c;
    ENTRY[1] = 0;
    v = c - '0';
  }
  if (v < QLINES) show_line(v);
  else ENTRY[0] = 0;
}

// An action that opens a window of its own: the list is not drawn meanwhile.
template <class F>
void covered(F action) {
  P_VIZ = 0;
  action();
  P_VIZ = 1;
}

int ask(const char* text) {
  int r = 0;
  covered([&] { r = t_ask(0, text); });
  return r == 1;
}

void speed_key(int line) {
  DESLN& d = TABLIN[line];
  WN_ts* w = wn[6];
  // -1 stays when the input is abandoned and ends the key silently; -2 marks text that is not a
  // number, which fails the speed check below and is told as error 511.
  int v = -1;
  covered([&] {
    WN_clear(w);
    WN_displ(w);
    WN_outtext(w, "Установите скоpость:"_866, 6, 1);
    char buf[4] = {' ', ' ', ' ', 0};
    const int r = WN_inp_i(w, 1, 27, 3, buf, 31);
    WN_undispl(w);
    buf[3] = 0;
    if (r == 0 && std::sscanf(buf, "%d", &v) != 1) v = -2;
  });
  if (v == -1) return;
  if (v != 0 && v != 50 && v != 100 && v != 200 && v != 400 && v != 800) {
    refuse();
    covered([] { t_error(511, nullptr); });
    return;
  }
  // Kept before the change because the protocol line gives the new speed and the old one.
  const int old = d.bod;
  d.bod = uint16_t(v);
  load_baud(line, &d);
  char t[80];
  std::snprintf(t, sizeof t, "УСТАНОВЛЕНА СКОРОСТЬ ОБМЕНА ПО ЛИНИИ: ЛН:%03d %03d/%03dБОД"_866, line, v, old);
  write_prot_time(-1);
  write_prot(t, -1);
  start_conf();
  journal_line_par(line);
}

void timings_key(int line) {
  DESLN& d = TABLIN[line];
  // A line has its own PARPROT only while ChkDfltParProt returns 0 for it. One is made here for
  // the editor to work on, and is deleted again below if the answer is nonzero, which leaves the
  // pointer null.
  if (!d.pParProt) d.pParProt = new PARPROT(&d);
  if (!d.pParProt) return;
  covered([&] { d.pParProt->InpParProt(); });
  if (d.pParProt->ChkDfltParProt()) {
    delete d.pParProt;
    d.pParProt = nullptr;
  }
}

void help_key() {
  covered([] {
    WN_ts* w = wn[4];
    WN_clear(w);
    WN_displ(w);
    const int r = help(w, NAME_HELP ? NAME_HELP : "", "line.hlp");
    WN_undispl(w);
    if (r < 0) t_error(0, "Нет файла помощи line.hlp"_866);
  });
}

bool is_zamena_key(uint16_t scan, uint16_t cod) {
  // The Latin letters are excluded because in char_key they stop the log, while the codes accepted
  // here start line_zamena.
  if (cod == 'Z' || cod == 'z') return false;
  return cod == 0x9F || cod == 0xEF || cod == 26 || (scan == 44 && cod == 0);
}

// Waits for the next key; false when the program is ending.
bool next_key() { return wait_window_key(); }

// The keys that are characters; true when the key was one of them.
bool char_key(uint16_t scan, uint16_t cod, int line) {
  // Keys without a character code go on to fkey. Every other key ends here, an unknown character
  // with a refusal, so fkey does not see it.
  if (cod == 0) return false;
  if (cod >= '0' && cod <= '9') {
    digit(char(cod));
    return true;
  }
  ENTRY[0] = 0;
  DESLN& d = TABLIN[line];
  if (cod == 13) {
    covered([&] { ModParLine(line); });
    redraw();
  } else if (cod == 'R' || cod == 'r') {
    if (ask("Перевести линию в резерв ?"_866)) {
      line_reserv();
      redraw();
    }
  } else if (cod == 'A' || cod == 'a') {
    if (ask("Записывать в файл lineXXX.log ?"_866)) Log_open(line);
    redraw();
  } else if (cod == 'Z' || cod == 'z') {
    if (ask("Остановить запись в файл lineXXX.log ?"_866)) Log_close();
    redraw();
  } else if (is_zamena_key(scan, cod)) {
    line_zamena(line);
    redraw();
  } else if (cod == 9) {
    LINE_TP = int16_t((LINE_TP + 1) % 3);
    redraw();
  } else {
    (void)d;
    refuse();
  }
  return true;
}

void fkey(uint16_t scan, int line) {
  ENTRY[0] = 0;
  DESLN& d = TABLIN[line];
  switch (scan) {
    case SC_DEL:
      if (ask("Перевести линию в резерв ?"_866)) {
        line_reserv();
        redraw();
      }
      break;
    case SC_F1: help_key(); redraw(); break;
    case SC_F1 + 3:  // F4
      LINE_TP = int16_t((LINE_TP + 1) % 3);
      redraw();
      break;
    case SC_F2:
    case SC_F1 + 2:  // F3
      // F2 and F3 replace the count_ values, so they act only while that pair is on the screen;
      // kind 0 is count_rc, kind 1 count_tr.
      if (LINE_TP == 1) {
        count_zamena_all(scan == SC_F2 ? 0 : 1);
        redraw();
      } else if (LINE_TP == 0) {
        redraw();
      }
      break;
    case SC_F1 + 4: send_yk(line, 4, S_BA, 0); break;  // F5
    case SC_F1 + 5:                                     // F6
      if (d.type_trans == 2) break;
      send_yk(line, 4, d.type_line == kk_AB || d.type_line == kk_KMG ? S_CB : S_CB0, 0);
      break;
    case SC_F1 + 6: speed_key(line); redraw(); break;  // F7
    case SC_F1 + 7:                                    // F8
      // At speed 0 the operator gets message 510 and nothing is sent to the line.
      if (d.bod == 0) {
        covered([] { t_ask(510, nullptr); });
        break;
      }
      if (d.type_line != tln_MAG) put_rs_s(line, 214);
      send_yk(line, 4, S_PB, 0);
      break;
    case SC_F1 + 8:  // F9
      // Each timer is started only if it is not running, so pressing F9 again does not restart it.
      if (!is_timer_on(line)) timer_start_n(line, 1);
      if (!is_timer_l_on(line)) timer_start_l(line, 1);
      send_yk(line, 4, S_BD, 0);
      if (d.bod != 0 && d.type_line != tln_MAG && d.type_line != tln_ODP) put_rs_s(line, 213);
      break;
    case SC_F10: timings_key(line); redraw(); break;
    case 84:  // Shift-F1
      put_rs_inp(make_siors(EV_LINE, PROC_FON, CODE_READY));
      break;
    case SC_UP: menu_kyrs_up(&line_menu); break;
    case SC_DOWN:
      menu_kyrs_down(&line_menu);
      PR_PEREX = int16_t(cursor_line());
      break;
    case SC_PGUP: page_to(line_menu.tek_line - page()); break;
    case SC_PGDN: page_to(line_menu.tek_line + page()); break;
    case SC_HOME:
      // The cursor is taken off before TLINE changes; by the time page_to does so itself, TLINE
      // already names the new row. End follows the same order.
      menu_kyrs_n(&line_menu);
      line_menu.TLINE = kFirst;
      page_to(0);
      break;
    case SC_END:
      menu_kyrs_n(&line_menu);
      // The last line's row on the last page: 40 lines give 3 + 39 - 24 = 18, 5 lines give 3 + 4 -
      // 0 = 7.
      line_menu.TLINE = int16_t(kFirst + (QLINES - 1 - last_first()));
      page_to(last_first());
      break;
    case SC_RIGHT: show_line(next_line_dir(line)); break;
    default: refuse(); break;
  }
}

}  // namespace

void lines_window_page(int first) {
  // The menu is rebuilt if it was never set up, was zeroed by the reset, or was made for another
  // number of lines.
  if (line_menu.window != wn[2] || line_menu.total_line != QLINES) menu_init();
  page_to(first);
}

void line_reserv() {
  if (QLINES == 0) return;
  line_reserv_l(cursor_line());
}

// Kinds 0 to 3 choose count_rc, count_tr, num_rc and num_tr, in the order of field[]; other kinds
// are ignored. Four typed characters reach 9999 at most, which fits the 16-bit counters.
void count_zamena_all(int kind) {
  const int line = cursor_line();
  if (!TABLIN || line < 0 || line >= QLINES || kind < 0 || kind > 3) return;
  DESLN& d = TABLIN[line];
  static const int16_t frm[4] = {288, 289, 290, 291};
  int v = -1;
  covered([&] {
    WN_ts* w = wn[6];
    WN_clear(w);
    WN_displ(w);
    WN_outtext(w, make_frm(frm[kind]), 6, 1);
    char buf[5] = {' ', ' ', ' ', ' ', 0};
    const int r = WN_inp_i(w, 1, 37, 4, buf, 31);
    WN_undispl(w);
    buf[4] = 0;
    if (r == 0 && std::sscanf(buf, "%d", &v) != 1) v = -2;
  });
  if (v == -1) return;
  if (v < 0) {
    refuse();
    covered([] { t_error(459, nullptr); });
    return;
  }
  uint16_t* field[4] = {&d.count_rc, &d.count_tr, &d.num_rc, &d.num_tr};
  // Only the count_ pair is written to the protocol and marks the configuration changed. The text
  // is made before the assignment, since it quotes the old value.
  if (kind < 2) {
    char t[80];
    std::snprintf(t, sizeof t,
                  kind == 0 ? "ЗАМЕНА Ц.СЧЕТЧИКА ПО ПРИЕМУ: ЛН:%03d  %04d НА %04d"_866
                            : "ЗАМЕНА Ц.СЧЕТЧИКА ПО ПЕРЕДАЧЕ: ЛН:%03d  %04d НА %04d"_866,
                  line, int(*field[kind]), v);
    write_prot_time(-1);
    write_prot(t, -1);
    start_conf();
  }
  *field[kind] = uint16_t(v);
  if (LSHOOK.state_set) LSHOOK.state_set(line);  // the counters into the context file
  if (LSHOOK.stat_changed) LSHOOK.stat_changed(line);
}

void lin_inf() {
  P_VIZ = 1;
  ENTRY[0] = 0;
  menu_init();
  if (QLINES == 0) {
    wn_inf_clear();
  } else {
    const int first = PR_PEREX >= 0 && PR_PEREX < QLINES ? PR_PEREX : 0;
    line_menu.tek_line = int16_t(first < last_first() ? first : last_first());
    line_menu.TLINE = int16_t(kFirst + first - line_menu.tek_line);
    redraw();
  }
  for (;;) {
    if (QLINES > 0) {
      menu_kyrs_y(&line_menu);
      PR_PEREX = int16_t(cursor_line());
    }
    if (!next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) break;
    // The handlers index TABLIN by the cursor line, so with no lines configured they must not be
    // reached.
    if (QLINES == 0) {
      refuse();
      continue;
    }
    const uint16_t scan = KB_SCAN, cod = KB_COD;
    const int line = cursor_line();
    if (!char_key(scan, cod, line)) fkey(scan, line);
    if (prow_c_a()) break;  // a window key ended a dialogue
  }
  SW_cursor_del();
}

void line_displ_x() {
  const int row = row_of(P_LINE);
  if (row < 0 || !P_VIZ || NUMBER_WINDOW != 2) return;
  i_line_print_0(P_LINE, row);
  // Printing the row resets its colours, so the cursor has to be drawn again when it stands there.
  if (row == line_menu.TLINE) menu_kyrs_y(&line_menu);
}

void line_displ_count_x() {
  const int row = row_of(P_LINE);
  // With LINE_TP 0 these columns hold the answer-back, which the counters would overwrite.
  if (row < 0 || LINE_TP == 0 || !TABLIN || P_LINE >= QLINES) return;
  counters_field(row, TABLIN[P_LINE]);
  if (row == line_menu.TLINE) menu_kyrs_y(&line_menu);
}

void line_displ_auto_x() {
  const int row = row_of(P_LINE);
  if (row < 0 || LINE_TP != 0 || !TABLIN || P_LINE >= QLINES) return;
  answer_field(row, TABLIN[P_LINE]);
  if (row == line_menu.TLINE) menu_kyrs_y(&line_menu);
}

namespace {
void lines_window_reset() {
  LINE_TP = 1;
  ENTRY[0] = 0;
  // The zeroed menu no longer holds wn[2], which makes lines_window_page set it up afresh.
  line_menu = SDEFMENU{};
}
}  // namespace
RESET_ON(RESET_CONFIG, lines_window_reset);
