// The tariff marks window (console window 5, Ctrl-F6): the telegraph marks
// with their texts, cash desk, words, priority and category letters and
// tariff flags, on the table-window engine; Enter edits the mark under
// the bar, Ins adds one, Del removes one. Changes are made in memory (the
// configuration save writes the tariff codes file), mark the configuration
// changed and are journaled for the reserve.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/table.h"
#include "console/window.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "operator/operator.h"
#include "operator/tarwin.h"
#include "platform/cp866.h"
#include "standby/standby.h"
#include "telegram/marktab.h"
#include "telegram/passport.h"
#include "telegram/tariff.h"

namespace {

// The edit buffer: each field of a mark as text, at these offsets.
enum : int { B_KASSA = 0, B_COD = 3, B_TEXT = 6, B_WORD = 46, B_CATEG = 48, B_PRIOR = 49, B_INF = 50,
             B_TEL = 55, B_DOXOD = 56, B_COST = 57, B_MONEY = 58, B_SIZE = 60 };
char red_line[B_SIZE];
// Where each of the 11 fields of a row keeps its text in the buffer.
constexpr int FIELD_AT[11] = {B_KASSA, B_COD, B_TEXT, B_WORD, B_PRIOR, B_CATEG, B_INF, B_TEL, B_DOXOD, B_COST, B_MONEY};

const char* const list_cod[12] = {"ВП"_866, "ПМ"_866, "СМ"_866, "ИП"_866, "ИС"_866, "ПК"_866,
                                  "СК"_866, "РР"_866, "БП"_866, "БС"_866, "ПШ"_866, "СШ"_866};
const char* const list_kassa[11] = {"ХЗ"_866, "БЖ"_866, "СГ"_866, "МЕ"_866, "МФ"_866, "ММ"_866,
                                    "МВ"_866, "МЗ"_866, "МО"_866, "ПД"_866, "ББ"_866};

bool listed(const char* const* list, int n, const char* cod) {
  for (int k = 0; k < n; ++k)
    if (std::strncmp(list[k], cod, 2) == 0) return true;
  return false;
}

void beep() { sound_start(SOUND_ERRS, 1); }
void said(const char* text) { t_ask(0, text); }
bool yes(const char* question) { return tariff_yes(question); }

tab_screen ts{};

void tarif_line_screen(tab_screen* t, int16_t rec, int16_t row) {
  WN_printf(t->wn, 1, row, 530);
  if (rec < 0 || rec >= t->QLINE || !TABCOD) return;
  const tab_cod& c = TABCOD[rec];
  char b[96];
  std::snprintf(b, sizeof b, "%d", c.kassa);
  WN_outtext(t->wn, b, t->L_x[0], row);
  WN_outtext(t->wn, c.cod, t->L_x[1], row);
  std::snprintf(b, sizeof b, "%.38s", c.text);
  WN_outtext(t->wn, b, t->L_x[2], row);
  std::snprintf(b, sizeof b, "%d", c.word);
  WN_outtext(t->wn, b, t->L_x[3], row);
  const char one[2][2] = {{c.prior, 0}, {c.categ, 0}};
  WN_outtext(t->wn, one[0], t->L_x[4], row);
  WN_outtext(t->wn, one[1], t->L_x[5], row);
  std::snprintf(b, sizeof b, "%.3s", c.inf);
  WN_outtext(t->wn, b, t->L_x[6], row);
  const bool flags[4] = {bool(c.tel), bool(c.doxod), bool(c.cost), bool(c.money)};
  for (int k = 0; k < 4; ++k) WN_outtext(t->wn, flags[k] ? "+" : " ", t->L_x[7 + k], row);
}

void tarif_screen(tab_screen* t) {
  wn_inf_clear();
  WN_outtext(t->wn, " Т Е Л Е Г P А Ф Н Ы Е    О Т М Е Т К И:"_866, 1, 0);
  print_razd(t->wn, 1);
  WN_outtext(t->wn, " Касса Отм.        Текст отметки          Слов в отм. Прт. Ктг. РИ ПТ ДХ СТ ТР"_866, 1, 2);
  print_razd(t->wn, 3);
  for (int16_t r = 0; r < t->KLINE; ++r) tarif_line_screen(t, int16_t(t->SLINE + r), int16_t(t->NLINE + r));
  print_razd(t->wn, int16_t(t->NLINE + t->KLINE));
  tab_bar(t, 1);
}

void tarif_read_line(int16_t rec) {
  std::memset(red_line, 0, sizeof red_line);
  if (!TABCOD || rec < 0 || rec >= KOL_COD) return;
  const tab_cod& c = TABCOD[rec];
  // The cells are 2 and 1 characters wide: a wider number shows its first.
  char n[8];
  std::snprintf(n, sizeof n, "%d", c.kassa);
  std::memcpy(red_line + B_KASSA, n, std::min<size_t>(std::strlen(n), 2));
  std::snprintf(n, sizeof n, "%d", c.word);
  red_line[B_WORD] = n[0];
  red_line[B_PRIOR] = c.prior;
  red_line[B_CATEG] = c.categ;
  std::memcpy(red_line + B_COD, c.cod, 2);
  std::memcpy(red_line + B_INF, c.inf, 4);
  std::memcpy(red_line + B_TEXT, c.text, 39);
  red_line[B_TEL] = c.tel ? '+' : ' ';
  red_line[B_DOXOD] = c.doxod ? '+' : ' ';
  red_line[B_COST] = c.cost ? '+' : ' ';
  red_line[B_MONEY] = c.money ? '+' : ' ';
}

// The decimal value of a cell: leading blanks skipped, up to the first
// other character.
int number_of(const char* cell, int n) {
  int k = 0, v = 0;
  while (k < n && cell[k] == ' ') ++k;
  for (; k < n && cell[k] >= '0' && cell[k] <= '9'; ++k) v = v * 10 + (cell[k] - '0');
  return v;
}

// The text of a cell of n characters: NULs read as blanks, trailing blanks
// cut.
std::string text_of(const char* cell, int n) {
  std::string t(cell, size_t(n));
  for (char& c : t)
    if (!c) c = ' ';
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

void tarif_write_line(int16_t rec) {
  if (!TABCOD || rec < 0 || rec >= KOL_COD) return;
  tab_cod& c = TABCOD[rec];
  c.kassa = int16_t(number_of(red_line + B_KASSA, 2));
  c.word = int16_t(number_of(red_line + B_WORD, 1));
  c.prior = red_line[B_PRIOR];
  c.categ = red_line[B_CATEG];
  // A code another mark has already is not taken: two marks of one code
  // would be one mark to the tariffing and to the reserve.
  char cod[3] = {red_line[B_COD], red_line[B_COD + 1], 0};
  const int other = find_mark(cod);
  if (other >= 0 && other != rec) {
    beep();
    t_ask(704, nullptr);
  } else {
    std::memcpy(c.cod, cod, 3);
  }
  const std::string inf = text_of(red_line + B_INF, 3);
  std::snprintf(c.inf, sizeof c.inf, "%s", inf.c_str());
  const std::string text = text_of(red_line + B_TEXT, 38) + " ";
  std::snprintf(c.text, sizeof c.text, "%s", text.c_str());
  c.tel = red_line[B_TEL] == '+';
  c.doxod = red_line[B_DOXOD] == '+';
  c.cost = red_line[B_COST] == '+';
  c.money = red_line[B_MONEY] == '+';
  mark_journal(c_MfyMrk, rec, c);
}

void tarif_red_char(tab_screen* t, uint8_t ch, int16_t& accepted) {
  accepted = 0;
  const int16_t rec = int16_t(t->SLINE + t->YLINE);
  if (!TABCOD || rec < 0 || rec >= KOL_COD || t->WREC < 0 || t->WREC > 10 || !valid_ascii(ch)) return;
  const tab_cod& c = TABCOD[rec];
  const char* cod = c.cod;
  const char* const forbidden = "Редактировать признак тарификации запрещено!"_866;
  switch (t->WREC) {
    case 0:
      if (listed(list_kassa, 11, cod)) return;
      if (!yes("Подтвердите изменение номера кассы(Y,N)?"_866)) return;
      break;
    case 1:
      if (c.del) {
        beep();
        said("Редактировать код этой отметки запрещено!"_866);
        return;
      }
      break;
    case 4:
      if (!c_prt(ch) || listed(list_cod, 12, cod)) return;
      break;
    case 5:
      if (!c_ctg(ch) || listed(list_cod, 12, cod)) return;
      break;
    case 9:
      if (red_line[B_MONEY] == '+') {
        beep();
        said(forbidden);
        return;
      }
      break;
    case 10:
      if (c.del || red_line[B_COST] == '+' || number_of(red_line + B_KASSA, 2) < 2) {
        beep();
        said(forbidden);
        return;
      }
      if (!yes("Подтвердите изменение признака тарификации(Y,N)?"_866)) return;
      break;
    default: break;
  }
  const int off = t->XLINE - t->L_x[t->WREC];
  if (off < 0 || off >= t->L_size[t->WREC]) return;
  red_line[FIELD_AT[t->WREC] + off] = char(ch);
  accepted = 1;
}

// The code typed in the prompt of Ins and Del: 1 and the two characters,
// 0 on Esc.
int ask_code(char cod[3]) {
  WN_ts* w = wn[5];
  if (!w) return 0;
  WN_clear(w);
  WN_displ(w);
  WN_printf(w, 8, 5, 911);
  char b[4] = "  ";
  const int r = WN_inp_t(w, 5, 20, 2, b, 0x1F, FALSE);
  if (r != 0) return 0;
  cod[0] = b[0] ? b[0] : ' ';
  cod[1] = b[1] ? b[1] : ' ';
  cod[2] = 0;
  return 1;
}

bool code_char(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) ||
         (c >= '0' && c <= '9');
}

void close_prompt() {
  if (wn[5]) WN_undispl(wn[5]);
  SW_cursor_del();
}

void tarif_insert() {
  if (KOL_COD + 1 >= KOL_COD_MAX) {
    beep();
    t_ask(705, nullptr);
    return;
  }
  char cod[3];
  for (;;) {
    if (!ask_code(cod)) {
      close_prompt();
      return;
    }
    if (!code_char(uint8_t(cod[0])) || !code_char(uint8_t(cod[1]))) {
      beep();
      t_ask(709, nullptr);
      continue;
    }
    if (find_mark(cod) >= 0) {
      beep();
      t_ask(704, nullptr);
      continue;
    }
    break;
  }
  const int pos = mark_add(cod);
  close_prompt();
  if (pos < 0) return;
  ts.QLINE = KOL_COD;
  ts.SLINE = int16_t(KOL_COD - ts.KLINE > 0 ? KOL_COD - ts.KLINE : 0);
  ts.YLINE = int16_t(pos - ts.SLINE);
  tarif_screen(&ts);
  start_conf();
  mark_journal(c_AddMrk, pos, TABCOD[pos]);
}

void tarif_delete() {
  char cod[3];
  int pos = -1;
  for (;;) {
    if (!ask_code(cod)) {
      close_prompt();
      return;
    }
    pos = find_mark(cod);
    if (pos < 0) {
      beep();
      t_ask(706, nullptr);
      continue;
    }
    if (!mark_removable(pos)) {
      beep();
      t_ask(707, nullptr);
      continue;
    }
    break;
  }
  const tab_cod gone = TABCOD[pos];
  mark_delete(pos);
  close_prompt();
  const int first = std::min(pos - 1, KOL_COD - ts.KLINE);
  ts.SLINE = int16_t(first > 0 ? first : 0);
  ts.YLINE = 0;
  ts.QLINE = KOL_COD;
  tarif_screen(&ts);
  start_conf();
  mark_journal(c_DelMrk, pos, gone);
}

// F4: the receipt fee for the international marks, the telegraph fee for
// any other.
void fee_of(int16_t rec) {
  if (rec >= 0 && rec < KOL_COD && (rec == NUM_PM || rec == NUM_CM)) i_cost_inf();
  else cost_inf();
}

// F6: the rates of an international mark by zone, the tariffs by region of
// an ordinary mark; none for a region's mark and the marks that price by
// another's tariffs.
void tariffs_of(int16_t rec) {
  if (!TABCOD || rec < 0 || rec >= KOL_COD) return;
  if (rec == NUM_PM) return inter_tarif(0);
  if (rec == NUM_CM) return inter_tarif(1);
  const char* const none[9] = {"ББ"_866, "ХЗ"_866, "БЖ"_866, "МЕ"_866, "МЗ"_866, "МФ"_866, "МВ"_866, "ММ"_866, "МО"_866};
  if (listed(none, 9, TABCOD[rec].cod) || cod_tarif(rec) > 0) return;
  tab_tarif(rec);
}

}  // namespace

void tarif_inf() {
  ts = tab_screen{};
  ts.wn = wn[2];
  if (!ts.wn) return;
  ts.KLINE = 13;
  ts.NLINE = 4;
  ts.BLINE = 1;
  ts.LLINE = 78;
  ts.QREC = 11;
  const int16_t x[11] = {2, 8, 12, 52, 56, 61, 64, 68, 71, 74, 77}, size[11] = {2, 2, 38, 1, 1, 1, 3, 1, 1, 1, 1};
  for (int k = 0; k < 11; ++k) ts.L_x[k] = x[k], ts.L_size[k] = size[k];
  ts.COLOR = 0x1F;
  ts.COLOR_I = 0x7F;
  ts.COLOR_W = 0x3F;
  ts.QLINE = KOL_COD;
  ts.fun_screen = tarif_screen;
  ts.fun_line_screen = tarif_line_screen;
  ts.fun_read_line = tarif_read_line;
  ts.fun_write_line = tarif_write_line;
  ts.fun_red_char = tarif_red_char;
  P_VIZ = 0;
  tarif_screen(&ts);
  while (dir_next_key()) {
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 13) {
      line_edit(&ts);
      continue;
    }
    if (cod != 0) {
      beep();
      continue;
    }
    switch (scan) {
      case SC_F1: dir_help("tarif.hlp"); break;
      case SC_F2: tel_sb_inf(); break;
      case SC_F2 + 2: fee_of(int16_t(ts.SLINE + ts.YLINE)); break;
      case SC_F2 + 3: nds_inf(); break;
      case SC_F2 + 4: tariffs_of(int16_t(ts.SLINE + ts.YLINE)); break;
      case SC_F2 + 5: tab_catnew(); break;
      case SC_F2 + 6: tab_cnt(); break;
      case SC_UP: line_up(&ts); break;
      case SC_DOWN: line_down(&ts); break;
      case SC_PGUP: screen_up(&ts); break;
      case SC_PGDN: screen_doun(&ts); break;
      case SC_INS: tarif_insert(); break;
      case SC_DEL: tarif_delete(); break;
      default: beep(); break;
    }
  }
}
