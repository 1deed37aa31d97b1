// The subscribers window (console window 14, ckk_abon in config/windows.h):
// a page of 119 subscribers in 17 rows of 7 cells, the cursor cell
// highlighted; Ins inserts, Enter modifies the subscriber under the cursor,
// Del deletes one by number, F9 finds one, F5 prints the list as service
// telegrams, F1 shows the help. The table's operations and their journal
// are the configuration room's (config/subscribers.h); every change marks
// the configuration changed and waits for the next save.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/services.h"
#include "config/subscribers.h"
#include "config/windows.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "platform/cp866.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/servtlg.h"

namespace {

constexpr uint8_t SC_F5 = 63, SC_F9 = 67;
constexpr int ROWS = 17, COLS = 7;
int16_t pr_esc = 0;

WN_ts* W() { return wn[2]; }
void refuse() { sound_start(SOUND_ERRS, 1); }
// A question of the message file over the list, after the error tone.
void ask(int16_t n) {
  refuse();
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  t_ask(n, nullptr);
  P_VIZ = viz;
}

int32_t cursor_index() { return AB_BEG_PAGE + AB_CUR_SCR; }

void cell(int k, int attr) {
  const int32_t i = AB_BEG_PAGE + k;
  const int x = 3 + 11 * (k % COLS), y = 2 + k / COLS;
  if (i >= Q_ABON || !S_ABON) {
    WN_outtxt(W(), "          ", x, y, 31);
    return;
  }
  const t_abon& a = S_ABON[i];
  char t[16];
  std::snprintf(t, sizeof t, "%06ld:%c%c", long(a.number), abon_type_letter(a.type), a.isExpTrf ? 'T' : ' ');
  WN_outtxt(W(), t, x, y, attr);
}

void title() {
  char t[80];
  if (Q_ABON > 0 && S_ABON && cursor_index() < Q_ABON) {
    const t_abon& a = S_ABON[cursor_index()];
    const char l = a.type == hozr ? 'X' : abon_type_letter(a.type);
    std::snprintf(t, sizeof t, "%s (Текущий: %06ld:%c:%c)    "_866, "  А Б О Н Е Н Т Ы   БРУМ:"_866,
                  long(a.number), l, a.isExpTrf ? 'T' : 'N');
  } else {
    std::snprintf(t, sizeof t, "%-60s", "  А Б О Н Е Н Т Ы   БРУМ:"_866);
  }
  WN_outtext(W(), t, 1, 0);
}

void draw() {
  wn_inf_clear();
  print_razd(W(), 1);
  for (int k = 0; k < AB_PAGE; ++k) cell(k, k == AB_CUR_SCR ? 63 : 31);
  title();
}

// Moves the cursor to index i (clamped to the table), turning the page
// when it leaves the one shown.
void go(int32_t i) {
  if (Q_ABON <= 0) return refuse();
  if (i < 0) i = 0;
  if (i >= Q_ABON) i = Q_ABON - 1;
  const int32_t page = i / AB_PAGE * AB_PAGE;
  if (page != AB_BEG_PAGE) {
    AB_BEG_PAGE = page;
    AB_CUR_SCR = int16_t(i - page);
    draw();
    return;
  }
  cell(AB_CUR_SCR, 31);
  AB_CUR_SCR = int16_t(i - page);
  cell(AB_CUR_SCR, 63);
  title();
}

// The dialog window for insertion and modification.
WN_ts* dialog(const char* head) {
  WN_ts* w = wn[4];
  WN_clear(w);
  wn_draw_bord(4);
  WN_displ(w);
  WN_outtext(w, head, 2, 1);
  return w;
}

// A 6-digit number typed at (x, y): 1 and the number, 0 on Esc; a number
// with a blank among its digits asks question 502 and is typed again.
int number_field(WN_ts* w, int x, int y, int32_t* out) {
  for (;;) {
    char b[8] = "000000";
    if (WN_inp_i(w, y, x, 6, b, 31) != 0) return 0;
    b[6] = 0;
    bool blank = std::strlen(b) < 6;
    for (int k = 0; k < 6 && !blank; ++k) blank = b[k] < '0' || b[k] > '9';
    if (blank) {
      ask(502);
      continue;
    }
    *out = int32_t(std::atol(b));
    return 1;
  }
}

// The type and tariff letters of a, typed in the dialog: 1 when both were
// given, 0 on Esc (a unchanged).
int letters(WN_ts* w, t_abon* a) {
  const uint8_t X = uint8_t("Х"_866[0]), B = uint8_t("Б"_866[0]), T = uint8_t("Т"_866[0]);
  t_abon_type type = a->type;
  for (;;) {
    char b[4] = {abon_type_letter(a->type), 0};
    if (WN_inp_t(w, 3, 17, 1, b, 31, FALSE) != 0) return 0;
    const uint8_t l = uint8_t(b[0]);
    if (l == X || l == B || l == '0') {
      type = abon_type_of(l);
      break;
    }
    ask(503);
  }
  for (;;) {
    char b[4] = {a->isExpTrf ? 'T' : 'N', 0};
    if (WN_inp_t(w, 4, 17, 1, b, 31, FALSE) != 0) return 0;
    const uint8_t l = uint8_t(b[0]);
    // The Cyrillic Т means "tariffed" here as it does in the file.
    if (l == 'T' || l == T || l == 'N') {
      a->type = type;
      a->isExpTrf = logical(l == 'T' || l == T);
      return 1;
    }
    refuse();
    const int16_t viz = P_VIZ;
    P_VIZ = 0;
    t_ask(0, "Неверный признак тарификации по кодам (T/N)"_866);
    P_VIZ = viz;
  }
}

void form_fields(WN_ts* w, const t_abon& a) {
  WN_printf(w, 2, 2, 0, "Номер абонента:%06ld"_866, long(a.number));
  WN_printf(w, 2, 3, 0, "Тип(Б,Х,0)    :%c"_866, abon_type_letter(a.type));
  WN_printf(w, 2, 4, 0, "Тарифные коды :%c"_866, a.isExpTrf ? 'T' : 'N');
}

void ab_insert() {
  t_abon a{0, hozr, FALSE};
  WN_ts* w = dialog("Ввод нового абонента:"_866);
  form_fields(w, a);
  for (;;) {
    if (!number_field(w, 17, 2, &a.number)) return (void)WN_undispl(w);
    if (a.number == 0) continue;
    if (find_num_abon(a.number, nullptr)) {
      ask(501);
      continue;
    }
    break;
  }
  const int ok = letters(w, &a);
  WN_undispl(w);
  if (!ok) return;
  const int32_t at = abon_insert(a);
  if (at < 0) return ask(504);
  start_conf();
  abon_show_at(at);
  pr_esc = 1;
}

void modify_abon() {
  if (Q_ABON <= 0 || cursor_index() >= Q_ABON) return refuse();
  t_abon a = S_ABON[cursor_index()];
  WN_ts* w = dialog("Модификация абонента:"_866);
  form_fields(w, a);
  const int ok = letters(w, &a);
  WN_undispl(w);
  if (!ok) return;
  abon_modify(cursor_index(), a);
  start_conf();
  pr_esc = 1;
}

// A number asked in the question window under prompt: 1 and its index in
// the table, 0 on Esc; a number not listed asks question `missing` again.
int ask_listed(const char* prompt, int16_t missing, int32_t* at) {
  WN_ts* w = dialog(prompt);
  for (;;) {
    int32_t n = 0;
    if (!number_field(w, 2, 3, &n)) {
      WN_undispl(w);
      return 0;
    }
    if (find_num_abon(n, at)) {
      WN_undispl(w);
      return 1;
    }
    ask(missing);
  }
}

void ab_delete() {
  if (Q_ABON <= 0) return refuse();
  int32_t at = 0;
  if (!ask_listed("Номер удаляемого абонента:"_866, 500, &at)) return;
  if (!abon_delete(at)) return ask(499);
  start_conf();
  abon_show_at(at > 0 ? at - 1 : 0);
}

void ab_find() {
  if (Q_ABON <= 0) return refuse();
  int32_t at = 0;
  if (!ask_listed(make_msg(798), 505, &at)) return;
  abon_show_at(at);
  pr_esc = 1;
}

void print_f_abon() {
  if (Q_ABON <= 0) return refuse();
  WN_ts* w = dialog("Номер напpавления печати:"_866);
  char b[4] = "000";
  const int esc = WN_inp_i(w, 1, 28, 3, b, 31);
  WN_undispl(w);
  if (esc) return;
  const int target = std::atoi(b);
  if (target < 1 || target >= MAX_QNAPR || !TB_NAPR || !TB_NAPR[target]) return refuse();
  if (!abon_print([target](char* text) { c_creat_BHC(text, target, -1, -1); })) refuse();
}

bool next_key() { return dir_next_key(); }

void abonwin_reset() { pr_esc = 0; }

}  // namespace
RESET_ON(RESET_ROOMS, abonwin_reset);

void ckk_abon() {
  P_VIZ = 0;
  if (AB_BEG_PAGE + AB_CUR_SCR >= Q_ABON) abon_show_at(Q_ABON > 0 ? Q_ABON - 1 : 0);
  draw();
  for (;;) {
    if (!next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    const int32_t i = cursor_index();
    if (cod == 13) {
      modify_abon();
      draw();
    } else if (cod == 27) {
      if (pr_esc) draw();
      else refuse();
      pr_esc = 0;
    } else if (cod != 0) {
      refuse();
    } else {
      switch (scan) {
        case SC_F1: dir_help("abon.hlp"); break;
        case SC_F5: print_f_abon(); break;
        case SC_F9: ab_find(); draw(); break;
        case SC_INS: ab_insert(); draw(); break;
        case SC_DEL: ab_delete(); draw(); break;
        case SC_LEFT: go(i - 1); break;
        case SC_RIGHT: go(i + 1); break;
        case SC_UP: go(i - COLS); break;
        case SC_DOWN: go(i + COLS); break;
        case SC_PGUP: go(i - AB_PAGE); break;
        case SC_PGDN: go(i + AB_PAGE); break;
        case SC_HOME: go(0); break;
        case SC_END: go(Q_ABON - 1); break;
        default: refuse();
      }
    }
  }
}
