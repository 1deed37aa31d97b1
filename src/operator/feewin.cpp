// The fee and tariff windows the tariff marks window opens: the telegraph
// fee, the fee for reception by telephone, VAT, the minimum fee of a
// telegram-letter and a mark's tariffs (each a row of three payer classes
// per tariff region), the rates of the two international marks by zone and
// the receipt fee of an international telegram. All in system window 5 on
// the table-window engine; Enter edits the row under the bar, Esc closes.
// Each stored row journals its whole table for the reserve; the
// configuration save writes the tariff codes file.
#include <cstdio>
#include <cstring>

#include "console/kb.h"
#include "console/syswin.h"
#include "console/table.h"
#include "console/window.h"
#include "lines/mtk2.h"
#include "operator/dirwin.h"
#include "operator/tarwin.h"
#include "platform/cp866.h"
#include "standby/standby.h"
#include "telegram/country.h"
#include "telegram/feetab.h"
#include "telegram/tariff.h"

namespace {

// One open window: its table and how it reads, shows and journals it.
struct FeeWindow {
  const char* title;
  int32_t* rates;          // the region-based table, 3 a region (null: international)
  bool vat;                // cells of VAT: ddd.dd
  const char* last;        // the last line, %s the currency's unit
  int last_split;          // the unit printed at this column instead of after the text
  void (*journal)();
};

FeeWindow fw{};
int mark_nl = 0;      // the mark of tab_tarif
int inter_mark = 0;   // the international mark of inter_tarif
tab_screen ts{};
char cells[3][9];     // the edit buffer of the row (or of the three fees)

WN_ts* W() { return wn[5]; }

void show_value(tab_screen* t, int k, int row, int32_t v) {
  char b[16];
  if (fw.vat) {
    std::snprintf(b, sizeof b, "%03ld.%02ld", long(v / 100), long(v % 100));
  } else {
    WN_outtext(t->wn, "        ", t->L_x[k], row);
    std::snprintf(b, sizeof b, "%ld", long(v));
  }
  WN_outtext(t->wn, b, t->L_x[k], row);
}

// The decimal value of a cell: leading blanks skipped, up to the first
// other character; empty gives 0.
int32_t cell_value(const char* c, int n) {
  int k = 0;
  int32_t v = 0;
  while (k < n && c[k] == ' ') ++k;
  for (; k < n && c[k] >= '0' && c[k] <= '9'; ++k) v = v * 10 + (c[k] - '0');
  return v;
}

// The VAT cell "ddd.dd" in hundredths of a percent; one digit after the
// point counts as tenths.
int32_t f_nds(const char* c) {
  int32_t v = cell_value(c, 3) * 100;
  const bool d1 = c[4] >= '0' && c[4] <= '9', d2 = c[5] >= '0' && c[5] <= '9';
  if (d1) v += (c[4] - '0') * 10 + (d2 ? c[5] - '0' : 0);
  return v;
}

void clear_cells() { std::memset(cells, 0, sizeof cells); }

// A value as the cell's text (8 characters at most).
void write_cell(char* cell, const char* format, int32_t a, int32_t b = 0) {
  char t[32];
  std::snprintf(t, sizeof t, format, long(a), long(b));
  std::snprintf(cell, 9, "%.8s", t);
}
void write_number(char* cell, int32_t v) { write_cell(cell, "%ld", v); }

// The characters a cell takes: digits and blanks (VAT: digits, never on
// the point or beyond the hundredths).
void put_char(tab_screen* t, char* cell, uint8_t ch, int16_t& accepted) {
  accepted = 0;
  if (!valid_ascii(ch)) return;
  const int off = t->XLINE - t->L_x[t->WREC];
  if (fw.vat) {
    if (ch < '0' || ch > '9' || off == 3 || off > 5) return;
  } else if (!((ch >= '0' && ch <= '9') || ch == ' ')) {
    return;
  }
  if (off < 0 || off >= t->L_size[t->WREC] || off > 7) return;
  cell[off] = char(ch);
  accepted = 1;
}

// --- the region-based windows

void region_line_screen(tab_screen* t, int16_t rec, int16_t row) {
  if (rec < 0 || rec >= Q_TARIF || !S_TARIF || !fw.rates) return;
  char name[16];
  std::snprintf(name, sizeof name, "%-12.12s", S_TARIF[rec].cnt);
  WN_outtext(t->wn, name, 2, row);
  for (int k = 0; k < 3; ++k) show_value(t, k, row, fw.rates[3 * rec + k]);
}

void last_line(WN_ts* w, int row) {
  if (!fw.last) return;
  char b[80];
  if (fw.last_split) {
    WN_outtext(w, fw.last, 2, row);
    WN_outtext(w, T_COUNTRY_MON, fw.last_split, row);
    return;
  }
  std::snprintf(b, sizeof b, fw.last, T_COUNTRY_MON);
  WN_outtext(w, b, 2, row);
}

void region_screen(tab_screen* t) {
  WN_clear(t->wn);
  wn_draw_bord(5);
  if (fw.title) WN_outtext(t->wn, fw.title, 2, 1);
  else if (TABCOD) {
    // A mark without a code (the plain telegram) is named by its text.
    const tab_cod& m = TABCOD[mark_nl];
    char name[16];
    std::snprintf(name, sizeof name, "%.12s", m.cod[0] ? m.cod : m.text);
    WN_printf(t->wn, 2, 1, 515, static_cast<const char*>(name));
  }
  WN_printf(t->wn, 2, 2, 516);
  WN_outtext(t->wn, "                  Насел.    Хозр.     Бюдж."_866, 2, 3);
  for (int16_t r = 0; r < t->QLINE; ++r) region_line_screen(t, r, int16_t(t->NLINE + r));
  WN_printf(t->wn, 2, Q_TARIF + 4, 526);
  last_line(t->wn, Q_TARIF + 5);
  tab_bar(t, 1);
}

void region_read_line(int16_t rec) {
  clear_cells();
  if (rec < 0 || rec >= Q_TARIF || !fw.rates) return;
  for (int k = 0; k < 3; ++k) {
    const int32_t v = fw.rates[3 * rec + k];
    if (fw.vat) write_cell(cells[k], "%03ld.%02ld", v / 100, v % 100);
    else write_number(cells[k], v);
  }
}

void region_write_line(int16_t rec) {
  if (rec < 0 || rec >= Q_TARIF || !fw.rates) return;
  for (int k = 0; k < 3; ++k) fw.rates[3 * rec + k] = fw.vat ? f_nds(cells[k]) : cell_value(cells[k], 8);
  if (fw.journal) fw.journal();
}

void cell_red_char(tab_screen* t, uint8_t ch, int16_t& accepted) {
  accepted = 0;
  if (t->WREC < 0 || t->WREC > 2) return;
  put_char(t, cells[t->WREC], ch, accepted);
}

// --- the international rates by zone

void inter_line_screen(tab_screen* t, int16_t rec, int16_t row) {
  if (rec < 0 || rec >= 6 || !TABINTER) return;
  WN_printf(t->wn, 19, row, 762);
  for (int k = 0; k < 3; ++k) show_value(t, k, row, TABINTER[inter_mark].tarif[rec][k]);
}

void inter_screen(tab_screen* t) {
  WN_clear(t->wn);
  wn_draw_bord(5);
  WN_outtext(t->wn, "      ТАРИФЫ ДЛЯ МЕЖДУНАРОДНЫХ ТЕЛЕГРАММ"_866, 2, 1);
  for (int k = 0; k < 6; ++k) WN_printf(t->wn, 2, 2 + k, 751 + k);
  WN_outtext(t->wn, "Америка"_866, 2, 8);
  WN_printf(t->wn, 2, 9, 758);
  for (int16_t r = 0; r < 6; ++r) inter_line_screen(t, r, int16_t(t->NLINE + r));
  WN_printf(t->wn, 2, 10, 759);
  last_line(t->wn, 11);
  tab_bar(t, 1);
}

void inter_read_line(int16_t rec) {
  clear_cells();
  if (rec < 0 || rec >= 6 || !TABINTER) return;
  for (int k = 0; k < 3; ++k) write_number(cells[k], TABINTER[inter_mark].tarif[rec][k]);
}

void inter_write_line(int16_t rec) {
  if (rec < 0 || rec >= 6 || !TABINTER) return;
  for (int k = 0; k < 3; ++k) TABINTER[inter_mark].tarif[rec][k] = cell_value(cells[k], 8);
  fee_journal_inter(inter_mark, rec);
}

// --- the receipt fee of an international telegram

const char* const I_COST_NAMES[3] = {"Для населения"_866, "Для хозрасчетных пр."_866, "Для бюджетных пр."_866};

void i_cost_line_screen(tab_screen* t, int16_t rec, int16_t row) {
  if (rec < 0 || rec >= 3) return;
  WN_printf(t->wn, 32, row, 511);
  char b[16];
  std::snprintf(b, sizeof b, "%ld", long(TAB_ICOST.cost[rec]));
  WN_outtext(t->wn, b, 32, row);
}

void i_cost_screen(tab_screen* t) {
  WN_clear(t->wn);
  wn_draw_bord(5);
  WN_outtext(t->wn, "  ПЛАТА ЗА КВИТАНЦИЮ ДЛЯ МЕЖДУНАРОДНЫХ ТЛГ"_866, 2, 2);
  WN_printf(t->wn, 2, 3, 506);
  for (int16_t r = 0; r < 3; ++r) {
    WN_outtext(t->wn, I_COST_NAMES[r], 2, 4 + r);
    i_cost_line_screen(t, r, int16_t(t->NLINE + r));
  }
  WN_printf(t->wn, 2, 7, 510);
  tab_bar(t, 1);
}

void i_cost_read_line(int16_t) {
  clear_cells();
  for (int k = 0; k < 3; ++k) write_number(cells[k], TAB_ICOST.cost[k]);
}

void i_cost_write_line(int16_t) {
  for (int k = 0; k < 3; ++k) TAB_ICOST.cost[k] = cell_value(cells[k], 8);
  fee_journal(c_MfyIKwit);
}

void i_cost_red_char(tab_screen* t, uint8_t ch, int16_t& accepted) {
  accepted = 0;
  const int row = t->SLINE + t->YLINE;
  if (row < 0 || row > 2) return;
  put_char(t, cells[row], ch, accepted);
}

// --- the loop every member shares

void run(int rows, int16_t x0, int16_t width, void (*screen)(tab_screen*),
         void (*line_screen)(tab_screen*, int16_t, int16_t), void (*read)(int16_t), void (*write)(int16_t),
         void (*red)(tab_screen*, uint8_t, int16_t&), int fields = 3) {
  WN_ts* w = W();
  if (!w) return;
  WN_clear(w);
  WN_displ(w);
  ts = tab_screen{};
  ts.wn = w;
  ts.KLINE = ts.QLINE = int16_t(rows);
  ts.NLINE = 4;
  ts.BLINE = 1;
  ts.LLINE = 48;
  ts.QREC = int16_t(fields);
  for (int k = 0; k < fields; ++k) {
    ts.L_x[k] = int16_t(x0 + 10 * k);
    ts.L_size[k] = width;
  }
  ts.COLOR = 0x3F;
  ts.COLOR_I = 0x7F;
  ts.COLOR_W = 0x1F;
  ts.fun_screen = screen;
  ts.fun_line_screen = line_screen;
  ts.fun_read_line = read;
  ts.fun_write_line = write;
  ts.fun_red_char = red;
  screen(&ts);
  while (dir_next_key()) {
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 27) break;
    if (cod == 13) {
      line_edit(&ts);
      continue;
    }
    if (cod != 0) continue;
    switch (scan) {
      case SC_UP: line_up(&ts); break;
      case SC_DOWN: line_down(&ts); break;
      case SC_PGUP: screen_up(&ts); break;
      case SC_PGDN: screen_doun(&ts); break;
      default: break;  // window keys too: only Esc closes
    }
  }
  WN_undispl(w);
  SW_cursor_del();
}

void region_window(const FeeWindow& f) {
  fw = f;
  run(Q_TARIF, 20, int16_t(f.vat ? 6 : 8), region_screen, region_line_screen, region_read_line, region_write_line,
      cell_red_char);
}

void journal_cost() { fee_journal(c_MfyCost); }
void journal_nds() { fee_journal(c_MfyNDS); }
void journal_ltr() { fee_journal(c_MfyMinTrfLtr); }
void journal_trf() { fee_journal_mark(mark_nl); }

}  // namespace

void tel_sb_inf() {
  region_window({"           СБОР ЗА ПРИЕМ ПО ТЕЛЕФОНУ"_866, TABCOST.TEL, false, "Сбор задается в %s"_866, 0,
                 journal_cost});
}

void cost_inf() {
  region_window({"               ТЕЛЕГРАФНЫЙ СБОР"_866, TABCOST.PDP, false, "Телеграфный сбор задается в %s"_866, 0,
                 journal_cost});
}

void nds_inf() {
  region_window({"       НАЛОГ НА ДОБАВЛЕННУЮ СТОИМОСТЬ В %"_866, TABCOST.NDS, true, nullptr, 0, journal_nds});
}

void tab_catnew() {
  region_window({"    МИНИМАЛЬНАЯ ПЛАТА ЗА ТЕЛЕГРАММУ-ПИСЬМО"_866, TAB_CATNEW.cost, false,
                 "Минимальная плата задается в "_866, 31, journal_ltr});
}

void tab_tarif(int pos) {
  if (!TABCOD || pos < 0 || pos >= KOL_COD) return;
  mark_nl = pos;
  region_window({nullptr, TABCOD[pos].tarif, false, "Тарифы задаются в %s"_866, 0, journal_trf});
}

void inter_tarif(int mark) {
  if (!TABINTER || mark < 0 || mark >= KOL_INTER) return;
  inter_mark = mark;
  fw = {nullptr, nullptr, false, "Тарифы задаются в "_866, 20, nullptr};
  run(6, 19, 8, inter_screen, inter_line_screen, inter_read_line, inter_write_line, cell_red_char);
}

void i_cost_inf() {
  fw = {};
  run(3, 32, 8, i_cost_screen, i_cost_line_screen, i_cost_read_line, i_cost_write_line, i_cost_red_char, 1);
}
