// The index table window (console window 19, Shift-Ctrl-F4): every
// three-digit destination index of the centre's area on pages of 13 by 17
// cells, the cursor cell highlighted. Enter shows the index under the
// cursor and modifies its country and city, Ins adds an index, Del removes
// one, F9 finds one, F5 sends the table as service telegrams to a
// direction. Every change marks the configuration changed, goes to the
// protocol and is journaled for the reserve; the configuration save writes
// the country and index file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/reset.h"
#include "operator/dirwin.h"
#include "operator/operator.h"
#include "operator/tarwin.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "standby/standby.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/country.h"
#include "telegram/indextab.h"
#include "telegram/servtlg.h"

namespace {

constexpr uint8_t SC_F5 = 63, SC_F9 = 67;
constexpr int COLS = 13, ROWS = 17, PAGE = COLS * ROWS;

int beg_page_ind = 0;
int cur_ind_scr = 0;
int pr_esc_ind = 0;

WN_ts* W() { return wn[2]; }
int cursor() { return beg_page_ind + cur_ind_scr; }
void beep() { tariff_beep(); }
void said(const char* text) {
  beep();
  t_ask(0, text);
}

void cell(int k, int attr) {
  const int i = beg_page_ind + k;
  if (!S_INDEX || i >= Q_INDEX || k < 0 || k >= PAGE) return;
  char b[8];
  std::snprintf(b, sizeof b, "%03d", int(S_INDEX[i].index));
  WN_outtxt(W(), b, (k % COLS) * 6 + 3, k / COLS + 2, attr);
}

void hdr() {
  char b[80];
  if (Q_INDEX <= 0 || !S_INDEX) std::snprintf(b, sizeof b, "%-60s", " И Н Д Е К С Ы БРУМ-Э:"_866);
  else
    std::snprintf(b, sizeof b, " И Н Д Е К С Ы БРУМ-Э:  (Текущий: %03d)  Всего:%03d"_866,
                  int(S_INDEX[cursor() < Q_INDEX ? cursor() : Q_INDEX - 1].index), int(Q_INDEX));
  WN_outtext(W(), b, 10, 0);
}

void index_screen() {
  wn_inf_clear();
  hdr();
  print_razd(W(), 1);
  for (int r = 0; r < ROWS && beg_page_ind + r * COLS < Q_INDEX; ++r) {
    WN_printf(W(), 3, r + 2, 796);
    for (int c = 0; c < COLS; ++c) cell(r * COLS + c, 0x1F);
  }
  cell(cur_ind_scr, 0x3F);
}

// The cursor to table row i, turning the page only when it leaves this one.
void move_in_page(int k) {
  cell(cur_ind_scr, 0x1F);
  cur_ind_scr = k;
  cell(cur_ind_scr, 0x3F);
  hdr();
}

void set_page(int begin, int k) {
  beg_page_ind = begin < 0 ? 0 : begin;
  cur_ind_scr = k;
  index_screen();
}

int last_page() { return Q_INDEX > PAGE ? Q_INDEX - PAGE : 0; }

void show_at(int pos) {
  beg_page_ind = pos / PAGE * PAGE;
  cur_ind_scr = pos % PAGE;
}

void prot(const char* format, int index) {
  char b[80];
  std::snprintf(b, sizeof b, format, index);
  write_prot_time(-1);
  write_prot(b, -1);
}

// --- the dialogues

WN_ts* dialog7(const char* head) {
  WN_ts* w = wn[7];
  WN_clear(w);
  wn_draw_bord(7);
  WN_displ(w);
  WN_outtext(w, head, (w->dx - int(std::strlen(head))) / 2, 1);
  return w;
}

// The city typed at column 17 of row 5 starting from `city`: 1, or 0 on
// Esc; a city starting with a blank is typed again.
int city_field(WN_ts* w, char* city) {
  for (;;) {
    char b[24];
    std::snprintf(b, sizeof b, "%-20.20s", city);
    if (WN_inp_t(w, 5, 17, 20, b, 0x1F, FALSE) != 0) return 0;
    if (b[0] == ' ' || b[0] == 0) {
      said("Ошибка в названии города!"_866);
      continue;
    }
    // Trailing blanks of the field are not part of the name.
    std::string t(b);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::snprintf(city, 21, "%s", t.c_str());
    return 1;
  }
}

// The country and the city of r picked and typed in the form, then the
// question; the form closed. 1 on yes (r changed), 0 otherwise.
int country_and_city(WN_ts* w, t_index* r, const char* question) {
  t_index t = *r;
  const int n = country_pick(w, 4, 17);
  bool go = n && city_field(w, t.city);
  if (go) go = tariff_yes(question);
  WN_undispl(w);
  SW_cursor_del();
  if (!go) return 0;
  t.cod = int16_t(n);
  *r = t;
  return 1;
}

void demo_index(int pos) {
  if (!S_INDEX || pos < 0 || pos >= Q_INDEX) return;
  t_index r = S_INDEX[pos];
  WN_ts* w = dialog7("Просмотр/Модификация индекса:"_866);
  const char* country = cn_give_country_t(r.cod);
  WN_printf(w, 8, 3, 0, "Индекс:  %03d"_866, int(r.index));
  WN_printf(w, 8, 4, 0, "Страна:  %s"_866, country ? country : "");
  WN_printf(w, 8, 5, 0, "Город :  %s"_866, static_cast<const char*>(r.city));
  WN_atrlin(w, 17, 3, 3, 0x1F);
  WN_atrlin(w, 17, 4, 12, 0x1F);
  WN_atrlin(w, 17, 5, 20, 0x1F);
  for (;;) {
    uint16_t scan = 0, cod = 0;
    KB_wait_key(scan, cod);
    if (cod == 27) return (void)WN_undispl(w);
    if (cod == 13) break;
  }
  if (!country_and_city(w, &r, "Подтвердите модификацию индекса(Y,N)?"_866)) return;
  S_INDEX[pos] = r;
  pr_esc_ind = 1;
  start_conf();
  prot(" ИНДЕКС %03d МОДИФИЦИРОВАН В ТАБЛИЦЕ ИНДЕКСОВ"_866, r.index);
  index_journal(c_MfyIndex, r);
}

// A 3-digit index typed at (x, y) of w: 1 and the index, 0 on Esc; a
// field with a blank among its digits is typed again.
int index_field(WN_ts* w, int y, int x, int colour, int* out) {
  for (;;) {
    char b[8] = "   ";
    if (WN_inp_i(w, y, x, 3, b, colour) != 0) return 0;
    b[3] = 0;
    bool bad = std::strlen(b) < 3;
    for (int k = 0; k < 3 && !bad; ++k) bad = b[k] < '0' || b[k] > '9';
    if (bad) {
      said("Ошибка в индексе !"_866);
      continue;
    }
    *out = std::atoi(b);
    return 1;
  }
}

void index_insert() {
  WN_ts* w = dialog7("Ввод нового индекса:"_866);
  WN_outtext(w, "Индекс:     "_866, 8, 3);
  WN_outtext(w, "Страна:              "_866, 8, 4);
  WN_outtext(w, "Город :                      "_866, 8, 5);
  WN_atrlin(w, 17, 3, 3, 0x1F);
  WN_atrlin(w, 17, 4, 12, 0x1F);
  WN_atrlin(w, 17, 5, 20, 0x1F);
  t_index r{};
  for (;;) {
    int n = 0;
    if (!index_field(w, 3, 17, 0x1F, &n)) return (void)WN_undispl(w);
    if (n == 0) continue;
    if (find_num_index(n, nullptr)) {
      said("Такой индекс уже есть !"_866);
      continue;
    }
    r.index = int16_t(n);
    break;
  }
  if (!country_and_city(w, &r, "Подтвердите ввод нового индекса(Y,N)?"_866)) return;
  const int pos = index_add(r);
  if (pos < 0) {
    beep();
    t_ask(0, "Нет памяти для нового индекса"_866);
    return;
  }
  show_at(pos);
  pr_esc_ind = 1;
  start_conf();
  prot(" ИНДЕКС %03d ДОБАВЛЕН В ТАБЛИЦУ ИНДЕКСОВ"_866, r.index);
  index_journal(c_AddIndex, r);
}

// A listed index asked in system window 6: 1 and its row, 0 on Esc.
int ask_listed(const char* prompt, int px, int fx, const char* missing, int* pos) {
  WN_ts* w = tariff_prompt(prompt, px);
  for (;;) {
    int n = 0;
    if (!index_field(w, 1, fx, 0x1F, &n)) {
      WN_undispl(w);
      return 0;
    }
    if (find_num_index(n, pos)) {
      WN_undispl(w);
      return 1;
    }
    said(missing);
  }
}

void index_delete() {
  if (!S_INDEX || Q_INDEX <= 0) return;
  int pos = 0;
  if (!ask_listed("Исключение индекса:"_866, 5, 26, "Нет такого индекса !"_866, &pos)) return;
  const t_index gone = S_INDEX[pos];
  // The only index goes without the question, but like any other removal
  // it changes the configuration, the protocol and the reserve.
  if (Q_INDEX > 1 && !tariff_yes("Подтвердите исключение индекса(Y,N)?"_866)) return;
  if (index_remove(pos) != 1) {
    beep();
    t_ask(0, "Нет памяти для удаления индекса"_866);
    return;
  }
  index_journal(c_DelIndex, gone);
  const int before = pos > 0 ? pos - 1 : 0;
  show_at(before);
  start_conf();
  prot(" ИНДЕКС %03d УДАЛЕН ИЗ ТАБЛИЦЫ ИНДЕКСОВ"_866, gone.index);
}

void index_find() {
  if (!S_INDEX || Q_INDEX <= 0) return;
  int pos = 0;
  if (!ask_listed("   Поиск индекса:"_866, 5, 23, "Нет такого индекса!"_866, &pos)) return;
  show_at(pos);
  pr_esc_ind = 1;
}

void print_f_index() {
  if (!S_INDEX || Q_INDEX <= 0) return beep();
  WN_ts* w = tariff_prompt("Номер напpавления печати:"_866, 6);
  char b[4] = "000";
  const int esc = WN_inp_i(w, 1, 32, 3, b, 0x5F);
  WN_undispl(w);
  if (esc) return;
  const int target = std::atoi(b);
  if (target < 1 || target >= MAX_QNAPR || !TB_NAPR || !TB_NAPR[target]) return beep();
  if (!tariff_yes("Подтвердите печать индексов(Y,N)?"_866)) return;
  if (!index_print([target](char* text) { c_creat_BHC(text, target, -1, -1); })) beep();
}

void indexwin_reset() { beg_page_ind = cur_ind_scr = pr_esc_ind = 0; }

}  // namespace
RESET_ON(RESET_ROOMS, indexwin_reset);

void wn_index() {
  if (!W()) return;
  P_VIZ = 0;
  beg_page_ind = cur_ind_scr = 0;
  index_screen();
  while (dir_next_key()) {
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    const int i = cursor(), q = Q_INDEX;
    if (cod == 13) {
      demo_index(i);
      index_screen();
      continue;
    }
    if (cod == 27) {
      if (pr_esc_ind) index_screen();
      else beep();
      pr_esc_ind = 0;
      continue;
    }
    if (cod != 0) {
      beep();
      continue;
    }
    switch (scan) {
      case SC_F1: dir_help("index.hlp"); break;
      case SC_F5: print_f_index(); break;
      case SC_F9: index_find(); index_screen(); break;
      case SC_INS: index_insert(); index_screen(); break;
      case SC_DEL: index_delete(); index_screen(); break;
      case SC_HOME: set_page(0, 0); break;
      case SC_END:
        if (q > 0) set_page(last_page(), q - 1 - last_page());
        break;
      case SC_LEFT:
        if (i <= 0) break;
        if (cur_ind_scr > 0) move_in_page(cur_ind_scr - 1);
        else set_page(beg_page_ind - 1, 0);
        break;
      case SC_RIGHT:
        if (i >= q - 1) break;
        if (cur_ind_scr < PAGE - 1) move_in_page(cur_ind_scr + 1);
        else set_page(beg_page_ind + 1 > last_page() ? last_page() : beg_page_ind + 1, PAGE - 1);
        break;
      case SC_UP:
        if (cur_ind_scr >= COLS) move_in_page(cur_ind_scr - COLS);
        else if (beg_page_ind > COLS) set_page(beg_page_ind - COLS, cur_ind_scr);
        else set_page(0, 0);
        break;
      case SC_DOWN:
        if (i + COLS >= q) break;
        if (cur_ind_scr + COLS < PAGE) move_in_page(cur_ind_scr + COLS);
        else if (beg_page_ind + COLS + PAGE >= q) set_page(last_page(), PAGE - 1);
        else set_page(beg_page_ind + COLS, cur_ind_scr);
        break;
      case SC_PGUP: set_page(beg_page_ind > PAGE ? beg_page_ind - PAGE : 0, cur_ind_scr); break;
      case SC_PGDN:
        if (beg_page_ind + PAGE >= q) break;
        if (beg_page_ind + 2 * PAGE >= q) set_page(last_page(), PAGE - 1);
        else set_page(beg_page_ind + PAGE, cur_ind_scr);
        break;
      default: beep(); break;
    }
  }
}
