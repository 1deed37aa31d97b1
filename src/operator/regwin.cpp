// The tariff regions window (F8 of the tariff marks window): the regions
// with their marks, names and counts of countries on the table-window
// engine; Enter edits a region's mark and name, Ins adds a region at the
// end, Del removes the one under the bar, F9 (or typing in the count)
// opens the countries of the region, where Ins and Del add and remove one.
// Every change marks the configuration changed, is written to the protocol
// and journaled for the reserve; the tables themselves change through
// telegram/feetab.h, which keeps every rate table in step with the regions.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/table.h"
#include "console/window.h"
#include "lines/mtk2.h"
#include "operator/dirwin.h"
#include "operator/tarwin.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "standby/standby.h"
#include "telegram/country.h"
#include "telegram/feetab.h"
#include "telegram/marktab.h"
#include "telegram/tariff.h"

namespace {

constexpr uint8_t SC_F9 = 67;

// The list's one table state, shared by the engine, the callbacks and the insert and delete keys.
// The region under the bar is SLINE + YLINE; tab_cnt rebuilds the state each time the list opens.
tab_screen cnt_tts{};
// The line being edited: cnt_read_line fills it, cnt_red_char overwrites single cells,
// cnt_write_line stores it. The last byte of each field stays NUL.
struct {
  char cod[3];
  char cnt[13];
} cnt_buf;

void said(const char* text) {
  tariff_beep();
  t_ask(0, text);
}

// A protocol entry: the date and time line, then the text.
void prot(const char* format, const char* name) {
  char b[96];
  std::snprintf(b, sizeof b, format, name);
  write_prot_time(-1);
  write_prot(b, -1);
}

// The name of a region as stored: NULs of the first 11 cells read as
// blanks, trailing blanks cut, one blank appended.
void cnt_edit_text(const char* cell, char* out) {
  // The string takes exactly 11 cells, so NULs inside it survive to be turned into blanks. The
  // result is at most 11 characters, a blank and the NUL, which fills the 13 bytes of out; an
  // empty cell gives a single blank, which cnt_insert relies on to refuse it.
  std::string t(cell, 11);
  for (char& c : t)
    if (!c) c = ' ';
  while (!t.empty() && t.back() == ' ') t.pop_back();
  std::snprintf(out, 13, "%s ", t.c_str());
}

// A mark a region may take: a known code, no other region's, not bound
// otherwise; the mark's place, or -1 after saying why not.
int usable_mark(const char* cod, int row) {
  // A new region passes row -1, which equals no region, so a mark held by any region is refused.
  // An existing region may name its own mark again.
  const int other = region_of_mark(cod);
  if (other >= 0 && other != row) {
    said("Отметка уже используется!"_866);
    return -1;
  }
  const int pos = find_mark(cod);
  if (pos < 0) {
    said("Отметки нет в таблице кодов!"_866);
    return -1;
  }
  // A mark with del set passes only for the region above row 0 that already holds it; otherwise
  // editing just the name would be refused.
  if (TABCOD[pos].del && (row <= 0 || other != row)) {
    said("Запрещено использовать отметку!"_866);
    return -1;
  }
  return pos;
}

// Sends the mark's entry as it stands now, so call it after the tables have changed. A place
// outside the table is skipped, which lets callers pass a region's num unchecked.
void journal_mark(int pos) {
  if (TABCOD && pos >= 0 && pos < KOL_COD) mark_journal(c_MfyMrk, pos, TABCOD[pos]);
}

// --- the countries of one region

int trav_num = 0;

WN_ts* W7() { return wn[7]; }

void trav_screen() {
  WN_ts* w = W7();
  WN_clear(w);
  wn_draw_bord(7);
  char b[64];
  std::snprintf(b, sizeof b, "            Страны региона %s"_866, S_TARIF[trav_num].cnt);
  WN_outtext(w, b, 2, 1);
  WN_atrlin(w, 5, 1, 40, 0x7F);
  const tab_cnt_tarif& r = S_TARIF[trav_num];
  for (int row = 0; row < 5; ++row)
    for (int k = 0; k < 3; ++k) {
      // Fifteen places in five rows of three, 14 columns apart: place 7 is row 2, column 1 and
      // lands at x 19, y 5. The break leaves only the current row, but once the count is passed
      // the later rows stop at their first place too.
      const int at = 3 * row + k;
      const char* name = at < r.c_num && at < 15 ? cn_give_country_t(r.country[at]) : nullptr;
      if (!name) break;
      WN_outtext(w, "            ", 5 + 14 * k, 3 + row);
      char n[16];
      std::snprintf(n, sizeof n, "%.12s", name);
      WN_outtext(w, n, 5 + 14 * k, 3 + row);
    }
}

// A country picked in system window 6 under prompt: its number, 0 on Esc.
int pick_country(const char* prompt) {
  return country_pick(tariff_prompt(prompt, 5), 1, 24);
}

void close6() {
  if (wn[6]) WN_undispl(wn[6]);
  SW_cursor_del();
}

// Adds or removes a country of the region: 1 when the list changed.
void trav_change(bool add) {
  if (!S_TARIF || Q_TARIF <= 0) return;
  const tab_cnt_tarif& r = S_TARIF[trav_num];
  // A region holds at most 15 countries, the number the grid can show; an empty one has nothing to
  // remove.
  if (add ? r.c_num >= 15 : r.c_num <= 0) return;
  // A country that does not fit brings the prompt back; Esc, a refused confirmation or a finished
  // change ends the loop.
  for (;;) {
    const int n = pick_country(add ? "Включение страны:"_866 : "Исключение страны:"_866);
    if (!n) return close6();
    // The search covers all regions, not just this one, so a country is never added to a second
    // region here.
    if (add && region_of_country(n) >= 0) {
      said("Страна уже включена в регион !"_866);
      continue;
    }
    if (!add && region_of_country(n) != trav_num) {
      said("В регионе нет этой страны !"_866);
      continue;
    }
    const bool go = tariff_yes(add ? "Подтвердите включение страны(Y,N)?"_866 : "Подтвердите исключение страны(Y,N)?"_866);
    close6();
    if (!go) return;
    if (!(add ? region_add_country(trav_num, n) : region_remove_country(trav_num, n))) return;
    start_conf();
    // Journaled after the change, so the record carries the new country list.
    region_journal(c_MfyCntTrf, trav_num, S_TARIF[trav_num]);
    const char* name = cn_give_country_t(n);
    prot(add ? " %s ВКЛЮЧИЛИ В ТАБЛИЦУ РЕГИОНОВ"_866 : " %s ИСКЛЮЧИЛИ ИЗ ТАБЛИЦЫ РЕГИОНОВ"_866, name ? name : "");
    return;
  }
}

// Sets trav_num for trav_screen and trav_change, which index S_TARIF with it without a range check
// of their own; the check here covers them.
void tab_travel(int row) {
  if (!S_TARIF || row < 0 || row >= Q_TARIF || !W7()) return;
  trav_num = row;
  WN_displ(W7());
  trav_screen();
  while (dir_next_key()) {
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 27) break;
    if (cod != 0) continue;
    if (scan == SC_INS || scan == SC_DEL) {
      trav_change(scan == SC_INS);
      trav_screen();
    } else {
      tariff_beep();
    }
  }
  WN_undispl(W7());
  SW_cursor_del();
}

// --- the region list

void cnt_line_screen(tab_screen* t, int16_t rec, int16_t row) {
  if (!S_TARIF || rec < 0 || rec >= Q_TARIF) return;
  const tab_cnt_tarif& r = S_TARIF[rec];
  char b[20];
  // Region 0 shows a blank mark, since its mark can't be edited. The padded formats wipe what a
  // longer earlier value left in the cells.
  std::snprintf(b, sizeof b, "%-2.2s", rec == 0 ? "" : r.cod);
  WN_outtext(t->wn, b, t->L_x[0], row);
  std::snprintf(b, sizeof b, "%-12.12s", r.cnt);
  WN_outtext(t->wn, b, t->L_x[1], row);
  std::snprintf(b, sizeof b, "%02d ", r.c_num);
  WN_outtext(t->wn, b, t->L_x[2], row);
}

void cnt_screen(tab_screen* t) {
  WN_clear(t->wn);
  wn_draw_bord(5);
  WN_outtext(t->wn, "       СПИСОК  РЕГИОНОВ  ДЛЯ  ТАРИФИКАЦИИ"_866, 2, 1);
  WN_printf(t->wn, 2, 2, 516);
  WN_outtext(t->wn, " Отметка  Регион        Кол-во стран региона"_866, 2, 3);
  for (int16_t r = 0; r < t->QLINE; ++r) cnt_line_screen(t, r, int16_t(t->NLINE + r));
  // The footer follows the last region: the list starts at row 4, so with 6 regions they fill rows
  // 4 to 9 and the footer is on row 10.
  WN_printf(t->wn, 2, Q_TARIF + 4, 526);
  tab_bar(t, 1);
}

void cnt_read_line(int16_t rec) {
  std::memset(&cnt_buf, 0, sizeof cnt_buf);
  if (!S_TARIF || rec < 0 || rec >= Q_TARIF) return;
  std::memcpy(cnt_buf.cod, S_TARIF[rec].cod, 3);
  std::memcpy(cnt_buf.cnt, S_TARIF[rec].cnt, 13);
}

// Stores the edited line. The mark and the name are handled apart: a mark that is refused or not
// confirmed stays as it was, while the name is still written. Region 0 skips the mark altogether.
void cnt_write_line(int16_t rec) {
  if (!S_TARIF || rec < 0 || rec >= Q_TARIF) return;
  tab_cnt_tarif& r = S_TARIF[rec];
  const int old = r.num;
  if (rec > 0) {
    // Cells left empty become blanks, so a one-character mark is looked up as that character and a
    // blank.
    const char cod[3] = {cnt_buf.cod[0] ? cnt_buf.cod[0] : ' ', cnt_buf.cod[1] ? cnt_buf.cod[1] : ' ', 0};
    if (find_mark(cod) < 0) {
      said(("Нет отметки "_866 + std::string(cod) + " в таблице тарифных отметок!"_866).c_str());
    } else {
      const int pos = usable_mark(cod, int(rec));
      if (pos >= 0 && tariff_yes("Подтвердите изменение тарифной отметки(Y,N)?"_866)) region_set_mark(rec, pos);
    }
  }
  cnt_edit_text(cnt_buf.cnt, r.cnt);
  region_journal(c_MfyCntTrf, rec, r);
  // When the region has moved to another mark, both the one it left and the one it took are
  // journaled.
  if (r.num != old) {
    journal_mark(old);
    journal_mark(r.num);
  }
}

void cnt_red_char(tab_screen* t, uint8_t ch, int16_t& accepted) {
  // Cleared first, so every early return leaves the character refused.
  accepted = 0;
  if (!valid_ascii(ch)) return;
  const int16_t rec = int16_t(t->SLINE + t->YLINE);
  // The place inside the field: with the cursor at 14 in the name column, which starts at 12, the
  // character goes to cnt[2]. The limits 1 and 11 below protect the closing NUL.
  const int off = t->XLINE - t->L_x[t->WREC];
  switch (t->WREC) {
    case 0:
      if (rec == 0 || off < 0 || off > 1) return;
      cnt_buf.cod[off] = char(ch);
      break;
    case 1:
      if (off < 0 || off > 11) return;
      cnt_buf.cnt[off] = char(ch);
      break;
    default:
      // Any valid character typed in the count column opens the countries instead of editing;
      // accepted stays 0 and the cursor is put back in the list afterwards.
      tab_travel(rec);
      WN_cursor(t->wn, t->XLINE, t->NLINE + t->YLINE);
      return;
  }
  accepted = 1;
}

// Fits the table to the current Q_TARIF; call it after a region is added or removed and before
// redrawing. All regions are on screen at once, so SLINE is 0, and a bar past the end moves to the
// last region.
void follow_count() {
  cnt_tts.KLINE = cnt_tts.QLINE = Q_TARIF;
  cnt_tts.SLINE = 0;
  if (cnt_tts.YLINE >= Q_TARIF) cnt_tts.YLINE = int16_t(Q_TARIF - 1);
}

// Asks for the name, then the mark, then a confirmation; nothing is changed until all three are
// given, so Esc at either field only closes the window.
void cnt_insert() {
  if (!S_TARIF) return;
  if (Q_TARIF >= Q_TARIF_MAX) return said("Невозможно добавить регион!"_866);
  WN_ts* w = W7();
  if (!w) return;
  WN_clear(w);
  wn_draw_bord(7);
  WN_displ(w);
  WN_outtext(w, "Включение региона"_866, 15, 1);
  WN_outtext(w, "Регион:"_866, 5, 3);
  char name[16] = {};
  char cnt[13];
  for (;;) {
    std::memset(name, 0, sizeof name);
    if (WN_inp_t(w, 3, 13, 12, name, 0x1F, FALSE) != 0) return (void)WN_undispl(w);
    cnt_edit_text(name, cnt);
    // cnt_edit_text turns an empty entry into one blank, so this test catches it, along with a
    // name that begins with a blank.
    if (cnt[0] != ' ') break;
    said("Ошибка в названии региона!"_866);  // the codes file needs a name
  }
  WN_outtext(w, "Тарифная отметка:"_866, 5, 4);
  int pos = -1;
  for (;;) {
    char b[4] = "  ";
    if (WN_inp_t(w, 4, 24, 2, b, 0x1F, FALSE) != 0) return (void)WN_undispl(w);
    const char cod[3] = {b[0] ? b[0] : ' ', b[1] ? b[1] : ' ', 0};
    if ((pos = usable_mark(cod, -1)) >= 0) break;
  }
  const bool go = tariff_yes("Подтвердите включение региона(Y,N)?"_866);
  WN_undispl(w);
  SW_cursor_del();
  if (!go) return;
  const int row = region_append(cnt, pos);
  if (row < 0) return;
  // Must follow region_append, since it reads the new Q_TARIF; the caller then redraws with the
  // new row count.
  follow_count();
  start_conf();
  region_journal(c_InsCntTrf, row, S_TARIF[row]);
  journal_mark(pos);
  prot(" %s ВКЛЮЧИЛИ В ТАБЛИЦУ РЕГИОНОВ"_866, S_TARIF[row].cnt);
}

void cnt_delete() {
  const int row = cnt_tts.SLINE + cnt_tts.YLINE;
  // Region 0 can't be removed, and so the list never becomes empty through this key.
  if (Q_TARIF <= 1 || !S_TARIF || row <= 0 || row >= Q_TARIF) return;
  WN_ts* w = tariff_prompt("Исключение региона:"_866, 5);
  WN_outtxt(w, S_TARIF[row].cnt, 25, 1, 0x1F);
  WN_atrlin(w, 25, 1, 13, 0x1F);
  uint16_t scan = 0, cod = 0;
  KB_wait_key(scan, cod);
  // Only Enter leads to the confirmation; any other key drops the removal.
  const bool go = cod == 13 && tariff_yes("Подтвердите исключение региона(Y,N)?"_866);
  close6();
  if (!go) return;
  // A copy, because after region_remove this row no longer holds the region; the journal, the mark
  // and the protocol line below still need its data.
  const tab_cnt_tarif was = S_TARIF[row];
  if (!region_remove(row)) return;
  cnt_tts.YLINE = 0;
  follow_count();
  start_conf();
  region_journal(c_DelCntTrf, row, was);
  journal_mark(was.num);
  prot(" %s ИСКЛЮЧИЛИ ИЗ ТАБЛИЦЫ РЕГИОНОВ"_866, was.cnt);
}

}  // namespace

// Leaves window 6 on screen and returns it for further input; the caller has to take it down, as
// close6 does.
WN_ts* tariff_prompt(const char* text, int x) {
  WN_ts* w = wn[6];
  WN_clear(w);
  wn_draw_bord(6);
  WN_displ(w);
  WN_outtext(w, text, x, 1);
  return w;
}

int country_pick(WN_ts* w, int y, int x) {
  std::vector<std::string> names;
  std::vector<const char*> items;
  for (int n = 1; n <= Q_COUNTRY; ++n) {
    const char* t = cn_give_country_t(n);
    char b[16];
    // A country without a name still gets a blank item, so that an item's place keeps matching its
    // country number.
    std::snprintf(b, sizeof b, "%-12.12s", t ? t : "");
    names.push_back(b);
  }
  // The pointers are taken in a second pass, once names has stopped growing: a push_back can move
  // the strings and leave earlier pointers dangling.
  for (const std::string& s : names) items.push_back(s.c_str());
  if (!w || items.empty()) return 0;
  const int k = WN_inp_tmpl(w, y, x, int(items.size()), items.data(), 0x1F);
  // Items count from 0 and countries from 1, so the first item returns 1, and 0 is free to mean
  // nothing chosen.
  return k < 0 ? 0 : k + 1;
}

// Runs the region list in window 5 until Esc or until dir_next_key returns false. The table engine
// does the drawing and editing through the callbacks set here.
void tab_cnt() {
  WN_ts* w = wn[5];
  if (!w || !S_TARIF) return;
  WN_clear(w);
  WN_displ(w);
  cnt_tts = tab_screen{};
  cnt_tts.wn = w;
  cnt_tts.NLINE = 4;
  cnt_tts.BLINE = 2;
  cnt_tts.LLINE = 28;
  cnt_tts.QREC = 3;
  const int16_t x[3] = {5, 12, 26}, size[3] = {2, 12, 2};
  for (int k = 0; k < 3; ++k) cnt_tts.L_x[k] = x[k], cnt_tts.L_size[k] = size[k];
  cnt_tts.COLOR = 0x3F;
  cnt_tts.COLOR_I = 0x7F;
  cnt_tts.COLOR_W = 0x1F;
  cnt_tts.fun_screen = cnt_screen;
  cnt_tts.fun_line_screen = cnt_line_screen;
  cnt_tts.fun_read_line = cnt_read_line;
  cnt_tts.fun_write_line = cnt_write_line;
  cnt_tts.fun_red_char = cnt_red_char;
  // Needed before the first drawing, as the reset above left the row counts at zero.
  follow_count();
  cnt_screen(&cnt_tts);
  while (dir_next_key()) {
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 27) break;
    if (cod == 13) {
      line_edit(&cnt_tts);
      continue;
    }
    if (cod != 0) continue;
    switch (scan) {
      case SC_F1: dir_help("region.hlp"); break;
      // The full redraw shows the new count of countries after the region's own window has closed.
      case SC_F9: tab_travel(cnt_tts.SLINE + cnt_tts.YLINE); cnt_screen(&cnt_tts); break;
      case SC_UP: line_up(&cnt_tts); break;
      case SC_DOWN: line_down(&cnt_tts); break;
      case SC_PGUP: screen_up(&cnt_tts); break;
      case SC_PGDN: screen_doun(&cnt_tts); break;
      case SC_INS: cnt_insert(); cnt_screen(&cnt_tts); break;
      case SC_DEL: cnt_delete(); cnt_screen(&cnt_tts); break;
      default: tariff_beep(); break;
    }
  }
  WN_undispl(w);
  SW_cursor_del();
}
