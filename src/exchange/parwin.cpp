// The exchange settings window (console window 24, Shift-Alt-F1): the 25
// settings of the exchange configuration, some of them editable. Edits
// change the settings in memory only; the configuration file is never
// written, so they last until the next start.
#include <cstdio>
#include <cstring>

#include "console/field.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "exchange/config.h"
#include "exchange/exchange.h"
#include "platform/cp866.h"
#include "tables/directions.h"

namespace {

constexpr int16_t N_PARAMS_CKK = 25;
// Columns are relative to the menu's left edge. The labels are 32 characters wide, so the value
// starts after one blank, and ten route entries of four columns each (33 to 72) end before the
// mark at 74.
constexpr int VALUE_AT = 33, MARK_AT = 74;
int16_t cur_prm = 0;  // the first route entry shown on row 0: 0, 10 or 20

// A label's index is its item number, which the cases of CurParamCKK, the branches of ModParamCKK
// and the rows of service() also use. Inserting or moving a label means renumbering all three.
const char* const LABEL[N_PARAMS_CKK] = {
    "Магистральный индекс СКК       :"_866,
    "Код доступа к международн сети :"_866,
    "Срок хранения стат по СКК (дн) :"_866,
    "Индекс РМ приема тлг от аб-ов  :"_866,
    "Датчик испытательного текста 0%:"_866,
    "Датчик испытательн текста 10%  :"_866,
    "Датчик испытательн текста 20%  :"_866,
    "Датчик испытательн текста 30%  :"_866,
    "Датчик испытательн текста 40%  :"_866,
    "Датчики запросов AO            :"_866,
    "Датчик повторов                :"_866,
    "Число автоповторов набора ном. :"_866,
    "Время между попытками для OCC  :"_866,
    "Время между попытками для NC   :"_866,
    "Макс. время между цифрами ном. :"_866,
    "Макс. количество сокр. номеров :"_866,
    "Макс. длина номера             :"_866,
    "Префикс сокращенного набора    :"_866,
    "Префикс добавления к списку сн :"_866,
    "Префикс исключения из списка   :"_866,
    "Префикс печати списка          :"_866,
    "Префикс службы отложенной дост.:"_866,
    "Префикс-разделитель            :"_866,
    "Последовательность част.отбоя  :"_866,
    "Последовательность конца сообщ :"_866,
};

// The service numbers of rows 3 to 10.
int32_t* service(int row) {
  int32_t* const s[8] = {&D_COMM_AT, &D_TEST_0, &D_TEST_10, &D_TEST_20, &D_TEST_30, &D_TEST_40, &D_AUTO, &D_REPEAT};
  // Rows outside 3 to 10 give null, and ModParamCKK relies on this to tell a service number from
  // the other settings.
  return row >= 3 && row <= 10 ? s[row - 3] : nullptr;
}

// Window row of an item under the current scroll: with NLINE 2 and tek_line 5, item 7 stands on
// row 4.
int row_of(const SDEFMENU* m, int item) { return m->NLINE + item - m->tek_line; }

// Draws one setting from its current value. An item scrolled out of NLINE..KLINE is skipped, so
// callers may pass any item without checking that it is visible.
void CurParamCKK(SDEFMENU* m, int16_t item) {
  const int row = row_of(m, item);
  if (item < 0 || item >= N_PARAMS_CKK || row < m->NLINE || row > m->KLINE) return;
  WN_ts* w = m->window;
  WN_atrlin(w, m->NX, row, m->QX, m->COLOR_F * 16 + m->COLOR_S);
  WN_printf(w, m->NX, row, 0, "%s", LABEL[item]);
  const int x = m->NX + VALUE_AT;
  char v[48] = {};
  switch (item) {
    case 0:
      for (int k = 0; k < 10; ++k) WN_printf(w, x + 4 * k, row, 0, "%03d", int(AT_ROUTE_LOC[cur_prm + k]));
      // The mark tells which ten of the 30 entries are shown: 25 for the first ten, 18 for the
      // middle ten (10 + 10 is below 30), 24 for the last.
      v[0] = char(cur_prm == 0 ? 25 : cur_prm + 10 < 30 ? 18 : 24);
      WN_outtext(w, v, m->NX + MARK_AT, row);
      return;
    case 1: std::snprintf(v, sizeof v, "%06ld", long(AT_ROUTE_INT)); break;
    case 2: std::snprintf(v, sizeof v, "%02d", int(KKS_RAZM)); break;
    case 11: std::snprintf(v, sizeof v, "%02d", int(Q_AUTO_RETRY)); break;
    case 12: std::snprintf(v, sizeof v, "%02d", int(AT_TIME_OCC)); break;
    case 13: std::snprintf(v, sizeof v, "%02d", int(AT_TIME_NC)); break;
    case 14: std::snprintf(v, sizeof v, "%02d", int(AT_TIME_NUMBER)); break;
    // This and the next setting are shown but not editable: cokr_at computes record offsets in the
    // abbreviated-number file from both, so another value would make existing records be looked
    // for elsewhere.
    case 15: std::snprintf(v, sizeof v, "%03d", int(AT_MAX_C_NUMBER)); break;
    case 16: std::snprintf(v, sizeof v, "%02d", int(AT_MAX_DL_NUMBER)); break;
    case 17: v[0] = AT_COKR; break;
    case 18: v[0] = AT_INS_COKR; break;
    case 19: v[0] = AT_DEL_COKR; break;
    case 20: v[0] = AT_PRINT_COKR; break;
    case 21: v[0] = AT_COMM; break;
    case 22: v[0] = AT_SCEEP; break;
    // The precision stops at four characters even if no terminator comes before that.
    case 23: std::snprintf(v, sizeof v, "%.4s", AT_Z_BREAK); break;
    case 24: std::snprintf(v, sizeof v, "%.4s", AT_END_COMM); break;
    // Only items 3 to 10 get here, so service() is not null; a new item without its own case would
    // dereference null.
    default: std::snprintf(v, sizeof v, "%06ld", long(*service(item))); break;
  }
  WN_printf(w, x, row, 0, "%s", v);
}

// Same three marks for the list itself, on the row below it. With 20 visible rows, tek_line 3
// gives 18 (23 is below 25) and tek_line 5 gives 24.
void scroll_mark(SDEFMENU* m) {
  const char mark[2] = {char(m->tek_line == 0 ? 25 : m->tek_line + m->QWLINE < N_PARAMS_CKK ? 18 : 24), 0};
  WN_outtext(m->window, mark, 2, m->KLINE + 1);
}

void ScrParamCKK(SDEFMENU* m) {
  WN_ts* w = m->window;
  WN_outtext(w, "Паpаметpы pаботы ЗУВ-А (Для CKK)"_866, 22, 0);
  print_razd(w, 1);
  for (int16_t i = 0; i < N_PARAMS_CKK; ++i) CurParamCKK(m, i);
  scroll_mark(m);
}

// A numeric field of len places at column x of the cursor row holding
// text; true with the value typed on Enter.
bool field(SDEFMENU* m, int x, int len, const char* text, int* value) {
  char buf[12] = {};
  std::snprintf(buf, sizeof buf, "%s", text);
  if (WN_inp_i(m->window, m->TLINE, x, len, buf, m->COLOR_F_I * 16 + m->COLOR_S_I) != 0) return false;
  // Limits the parse to the field's own places; %d then reads "010" as decimal ten.
  buf[len] = 0;
  return std::sscanf(buf, "%d", value) == 1;
}

// Every service number but the system's follows a new first route.
void rebase() {
  // Keeps the last three digits and replaces the rest: with first route 123, 456007 becomes
  // 123007.
  for (int row = 3; row <= 10; ++row) *service(row) = int32_t(AT_ROUTE_LOC[0]) * 1000 + *service(row) % 1000;
}

// Walks through all 30 entries, turning the shown ten at 10 and 20. A non-zero result of the input
// ends the walk, but entries already stored stay changed.
void edit_routes(SDEFMENU* m) {
  for (int i = 0; i < 30; ++i) {
    if (cur_prm != i / 10 * 10) {
      cur_prm = int16_t(i / 10 * 10);
      CurParamCKK(m, 0);
    }
    int v = 0;
    char buf[12];
    std::snprintf(buf, sizeof buf, "%03d", int(AT_ROUTE_LOC[i]));
    if (WN_inp_i(m->window, m->TLINE, m->NX + VALUE_AT + 4 * (i - cur_prm), 3, buf,
                 m->COLOR_F_I * 16 + m->COLOR_S_I) != 0)
      return;
    buf[3] = 0;
    // An unreadable or out-of-range entry keeps its old value and the walk goes on to the next
    // one.
    if (std::sscanf(buf, "%3d", &v) != 1 || v < 1 || v > 999) continue;
    AT_ROUTE_LOC[i] = int16_t(v);
    rebase();
    // The first route also changes rows 3 to 10, so the whole screen is redrawn.
    if (i == 0) ScrParamCKK(m);
  }
}

void ModParamCKK(SDEFMENU* m) {
  const int item = menu_item(m);
  const int x = m->NX + VALUE_AT;
  char t[12];
  int v = 0;
  if (item == 0) {
    edit_routes(m);
  } else if (item == 1) {
    std::snprintf(t, sizeof t, "%06ld", long(AT_ROUTE_INT));
    if (field(m, x, 6, t, &v) && v != 0) AT_ROUTE_INT = v;
  } else if (int32_t* s = service(item)) {
    std::snprintf(t, sizeof t, "%03d", int(*s % 1000));
    // Only the last three digits are typed, over the right half of the six shown; the first three
    // come from the first route. With route 123, typing 045 stores 123045.
    if (field(m, x + 3, 3, t, &v) && v >= 1 && v <= 999) *s = int32_t(AT_ROUTE_LOC[0]) * 1000 + v;
  } else if (item == 12 || item == 13 || item == 14) {
    int16_t& s = item == 12 ? AT_TIME_OCC : item == 13 ? AT_TIME_NC : AT_TIME_NUMBER;
    std::snprintf(t, sizeof t, "%02d", int(s));
    if (field(m, x, 2, t, &v) && v >= 1 && v <= (item == 14 ? 19 : 59)) s = int16_t(v);
  }
  // Redrawn even when nothing was stored, so rejected typing gives way to the value in force.
  CurParamCKK(m, int16_t(item));
  menu_kyrs_y(m);
}

void EditParamCKK(SDEFMENU* m) {
  menu_kyrs_y(m);
  for (;;) {
    uint16_t scan = 0, cod = 0;
    KB_wait(scan, cod);
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    if (scan == SC_ESC) return;
    if (scan == SC_ENTER) {
      ModParamCKK(m);
      continue;
    }
    // Enter and Esc are handled above this test, so they work whatever character code they carry;
    // of the rest, only keys without one reach the switch.
    if (cod != 0) continue;
    switch (scan) {
      case SC_UP: menu_kyrs_up(m); break;
      case SC_DOWN: menu_kyrs_down(m); break;
      case SC_HOME:
      case SC_PGUP:
        // Home and Page Up are repeated single steps that stop at item 0; 25 steps are enough from
        // any item.
        for (int k = 0; k < (scan == SC_HOME ? N_PARAMS_CKK : m->QWLINE) && menu_item(m) > 0; ++k) menu_kyrs_up(m);
        break;
      case SC_END:
      case SC_PGDN:
        for (int k = 0; k < (scan == SC_END ? N_PARAMS_CKK : m->QWLINE) && menu_item(m) < N_PARAMS_CKK - 1; ++k)
          menu_kyrs_down(m);
        break;
      case SC_LEFT:
      case SC_RIGHT:
        if (menu_item(m) != 0) break;
        // Left stops at the first ten, while Right wraps: 0, 10, 20, then 0 again.
        if (scan == SC_LEFT) cur_prm = int16_t(cur_prm < 10 ? 0 : cur_prm - 10);
        else cur_prm = int16_t(cur_prm >= 20 ? 0 : cur_prm + 10);
        CurParamCKK(m, 0);
        menu_kyrs_y(m);
        break;
      default: break;
    }
    scroll_mark(m);
  }
}

}  // namespace

void ckk_par() {
  WN_ts* w = wn[2];
  if (!w) return;
  WN_clear(w);
  WN_displ(w);
  // The setting outlives the window, so it is reset to open at the first ten routes.
  cur_prm = 0;
  SDEFMENU m = menu_in(w, 2, w->dy - 2, w->dx - 3);
  m.fun_red = ModParamCKK;
  m.fun_screen = ScrParamCKK;
  m.fun_line_screen = CurParamCKK;
  m.total_line = N_PARAMS_CKK;
  menu_start(&m);
  ScrParamCKK(&m);
  EditParamCKK(&m);
}
