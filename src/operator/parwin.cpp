// The centre parameters window (console window 4, zuv_par in
// config/windows.h): the centre's working parameters in one scrolling list
// of 22 items, the label at the list's left column and the value 45 columns
// to its right; Enter edits the item under the cursor in place. Changes act
// at once in memory; the four destination indexes mark the configuration
// changed (they are written with the directions file), every other change
// lasts for the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/services.h"
#include "config/windows.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "operator/fileinf.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace {

constexpr int N_PARAMS_ZUV = 22, VALUE_AT = 45;

const char* const mNamesParZUV[N_PARAMS_ZUV] = {
    "Емкость текущего аpхива в сообщениях        :"_866,
    "Емкость долговpеменного аpхива в файлах     :"_866,
    "Максимальный номеp напpавления              :"_866,
    "Интервал упpятывания в секундах:   Контекста:"_866,
    "  Очеpедей, Сообщений, Паспоpтов, Статистики:"_866,
    "Срок хpанения статистики и ЭП в сутках      :"_866,
    "Индексы PM выдачи РИ для ПТ/Трф схем АБА    :"_866,
    "Индекс PM выдачи уведомлений, копий для ПТ  :"_866,
    "Индекс PM выдачи копий тлг для пэйдж шлюза  :"_866,
    "Нижняя гр. контр. заполн. т. архива в %     :"_866,
    "Нижняя гр. контр. использ. дин. памяти в кб :"_866,
    "Макс. t нахожд тлг в очереди по ктг в мин   :"_866,
    "Контр t нахожд тлг в очереди осн напр по ктг:"_866,
    "Время обработки/контроля схем  (6-30) в мин :"_866,
    "Время обработки/контроля ракет (6-10) в мин :"_866,
    "Интервал (чч:мм) перенапр ср. тлг на ИНД    :"_866,
    "Max серия приема тлг от одного абонента     :"_866,
    "Min длина служебной дорожки ЗЗЗ... в криптах:"_866,
    "Сохр событий для Резерва:счетч,тарх,стат,кфг:"_866,
    "Базовые инд ОВТ ИНД СБР ДСП MT КСС АКС АСУ  :"_866,
    "Направл. РМ ОВТ ИНД СБР ДСП MT КСС АКС АСУ  :"_866,
    "Информация о файлах ЗУВ-А                   :"_866,
};

// Nothing sets the interval of item 15: it always shows 00:00-00:00.
const int16_t sq_hour = 0, sq_min = 0, eq_hour = 0, eq_min = 0;

int16_t* const SAVE_SWITCH[4] = {&disableSaveCnt, &disableSaveTrx, &disableSaveSts, &disableSaveCfg};
const char* yes_no(int16_t sw) { return sw ? "НЕТ"_866 : "ДА"_866; }

int service_number(const STB_ROUTE* np) { return np ? np->num : 0; }

// The value of an item as shown.
void value_text(int item, char* t, size_t n) {
  t[0] = 0;
  switch (item) {
    case 0: std::snprintf(t, n, "%06lu сообщений"_866, static_cast<unsigned long>(EMK_TARX)); break;
    case 1: std::snprintf(t, n, "%06d файлов"_866, int(Q_DISCET)); break;
    case 2: std::snprintf(t, n, "%06d", int(MAX_QNAPR)); break;
    case 3: std::snprintf(t, n, "%03d сек"_866, int(FLUSH_SYS)); break;
    case 4:
      std::snprintf(t, n, "%03d %03d %03d %03d сек"_866, int(FLUSH_QUE), int(FLUSH_COMM), int(FLUSH_PASP),
                    int(FLUSH_KK_STAT));
      break;
    case 5: std::snprintf(t, n, "%03d %03d", int(STAT_RAZM), int(EP_RAZM)); break;
    case 6:
      std::snprintf(t, n, "%06lu %06lu", static_cast<unsigned long>(ROUTE_OPIS),
                    static_cast<unsigned long>(ROUTE_RI_SXM_ABA));
      break;
    case 7: std::snprintf(t, n, "%06lu", static_cast<unsigned long>(ROUTE_YB)); break;
    case 8: std::snprintf(t, n, "%06lu", static_cast<unsigned long>(ROUTE_PGR)); break;
    case 9: std::snprintf(t, n, "%01d %%", int(TARX_MIN)); break;
    case 10: std::snprintf(t, n, "%01d кб"_866, int(DMEM_MIN)); break;
    case 11: case 12: {
      const int32_t* v = item == 11 ? TIME_WAIT : TIME_DELAY;
      std::snprintf(t, n, "%04ld %04ld %04ld %04ld %04ld", long(v[0] / 60), long(v[1] / 60), long(v[2] / 60),
                    long(v[3] / 60), long(v[4] / 60));
      break;
    }
    case 13:
      std::snprintf(t, n, "%02d %02d %02d %02d %02d", TIME_SXEM[0] / 60, TIME_SXEM[1] / 60, TIME_SXEM[2] / 60,
                    TIME_SXEM[3] / 60, TIME_SXEM[4] / 60);
      break;
    case 14: std::snprintf(t, n, "%02d", TIME_ROCKET / 60); break;
    case 15: std::snprintf(t, n, "%02d:%02d-%02d:%02d", sq_hour, sq_min, eq_hour, eq_min); break;
    case 16: std::snprintf(t, n, "%02d", int(MaxSerFromAba)); break;
    case 17: std::snprintf(t, n, "%02d", int(SizeKriptZZ)); break;
    case 18:
      // Each answer in its own field of four columns.
      std::snprintf(t, n, "%-3.3s %-3.3s %-3.3s %-3.3s", yes_no(disableSaveCnt), yes_no(disableSaveTrx),
                    yes_no(disableSaveSts), yes_no(disableSaveCfg));
      break;
    case 19: std::snprintf(t, n, "%03d %03d %03d %03d %03d %03d %03d %03d", 900, 911, 912, 913, 986, 987, 997, 998); break;
    case 20:
      std::snprintf(t, n, "%03d %03d %03d %03d %03d %03d %03d %03d", service_number(STB_OBT), service_number(STB_IND),
                    service_number(STB_SBR), service_number(STB_SD), service_number(STB_MT), service_number(STB_KCC),
                    service_number(STB_AKC), service_number(STB_ASY));
      break;
    default: break;
  }
}

void CurParamZUV(SDEFMENU* m, int16_t item) {
  if (item < m->tek_line || item >= m->tek_line + m->QWLINE || item >= N_PARAMS_ZUV) return;
  const int row = m->NLINE + item - m->tek_line;
  char blank[96];
  const int width = m->KX - m->NX + 1;
  std::memset(blank, ' ', size_t(width));
  blank[width] = 0;
  WN_outtext(m->window, blank, m->NX, row);
  WN_outtext(m->window, mNamesParZUV[item], m->NX, row);
  char t[64];
  value_text(item, t, sizeof t);
  WN_outtext(m->window, t, m->NX + VALUE_AT, row);
  // The scroll mark below the list: down at the top, up on the last page.
  const int last_top = N_PARAMS_ZUV - m->QWLINE;
  const uint8_t mark = m->tek_line <= 0 ? 0x19 : m->tek_line >= last_top ? 0x18 : 0x12;
  WN_outchar_c(m->window, mark, 2, m->KLINE + 1, m->window->color);
}

void ScrParamZUV(SDEFMENU* m) {
  for (int16_t k = 0; k < m->QWLINE && m->tek_line + k < N_PARAMS_ZUV; ++k) CurParamZUV(m, int16_t(m->tek_line + k));
}

// One field of width w at column col of the item's row, filled with the
// value v printed and cut to the width: false on Esc, else the number typed.
bool field(SDEFMENU* m, int row, int col, int w, long v, long* out) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*ld", w, v);
  b[w] = 0;
  if (WN_inp_i(m->window, row, m->NX + col, w, b, 31) != 0) return false;
  b[w] = 0;
  *out = std::atol(b);
  return true;
}

// An index field of items 6-8: 0..999998, the configuration marked changed.
bool index_field(SDEFMENU* m, int row, int col, int32_t* v) {
  long x = 0;
  if (!field(m, row, col, 6, *v, &x)) return false;
  if (x >= 0 && x <= 999998) {
    *v = int32_t(x);
    start_conf();
  }
  return true;
}

// Five minute fields of items 11-13 at columns 45 + step*k, each lo..hi,
// kept in seconds; Esc keeps the fields before it.
template <typename T>
void minutes(SDEFMENU* m, int row, int w, int step, T* v, long lo, long hi) {
  for (int k = 0; k < 5; ++k) {
    long x = 0;
    if (!field(m, row, VALUE_AT + step * k, w, long(v[k] / 60), &x)) return;
    if (x >= lo && x <= hi) v[k] = T(x * 60);
  }
}

void ModParamZUV(SDEFMENU* m) {
  const int item = menu_item(m);
  const int row = m->TLINE;
  long x = 0;
  switch (item) {
    case 6:
      if (index_field(m, row, VALUE_AT, &ROUTE_OPIS)) index_field(m, row, VALUE_AT + 7, &ROUTE_RI_SXM_ABA);
      break;
    case 7: index_field(m, row, VALUE_AT, &ROUTE_YB); break;
    // Written by the next save with the other indexes, so it marks the
    // configuration changed as they do.
    case 8: index_field(m, row, VALUE_AT, &ROUTE_PGR); break;
    case 9:
      if (field(m, row, VALUE_AT, 1, TARX_MIN, &x) && x >= 1 && x <= 8) TARX_MIN = int16_t(x);
      break;
    case 10:
      if (field(m, row, VALUE_AT, 1, DMEM_MIN, &x) && x >= 1 && x <= 8) DMEM_MIN = int16_t(x);
      break;
    case 11: minutes(m, row, 4, 5, TIME_WAIT, 4, 1440); break;
    case 12: minutes(m, row, 4, 5, TIME_DELAY, 4, 1440); break;
    case 13: minutes(m, row, 2, 3, TIME_SXEM, 6, 30); break;
    case 14:
      if (field(m, row, VALUE_AT, 2, TIME_ROCKET / 60, &x) && x >= 6 && x <= 10) TIME_ROCKET = int16_t(x * 60);
      break;
    case 16:
      if (field(m, row, VALUE_AT, 2, MaxSerFromAba, &x)) MaxSerFromAba = int16_t(x >= 0 && x <= 50 ? x : 5);
      break;
    case 17:
      if (field(m, row, VALUE_AT, 2, SizeKriptZZ, &x)) SizeKriptZZ = int16_t(x >= 6 && x <= 60 ? x : 6);
      break;
    case 18:
      for (int k = 0; k < 4; ++k) {
        // The current answer first: Enter alone keeps it.
        const char* items[2] = {yes_no(*SAVE_SWITCH[k]), yes_no(int16_t(!*SAVE_SWITCH[k]))};
        const int r = WN_inp_tmpl(m->window, row, m->NX + VALUE_AT + 4 * k, 2, items, 31);
        if (r < 0) break;
        if (r == 1) *SAVE_SWITCH[k] = int16_t(!*SAVE_SWITCH[k]);
      }
      break;
    case 21:
      // The open files window over this one; back here when it closes.
      FileInf();
      break;
    default: break;  // shown only
  }
  CurParamZUV(m, int16_t(item));
  menu_kyrs_y(m);
}

void EditParamZUV(SDEFMENU* m) {
  WN_outtext(m->window, "П а p а м е т p ы   p а б о т ы   ЗУВ-А"_866, m->NX + 20, 0);
  print_razd(m->window, 1);
  ScrParamZUV(m);
  menu_kyrs_y(m);
  for (;;) {
    if (!dir_next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 27) {
      menu_kyrs_n(m);
      return;
    }
    if (cod == 13) {
      ModParamZUV(m);
      // A window key that closed the open files window switches windows.
      if (prow_c_a()) return;
      continue;
    }
    if (cod != 0) continue;
    const int16_t top = m->tek_line;
    menu_move(m, scan);
    // A scroll redraws the items the list has moved to, the mark with them.
    if (m->tek_line != top) {
      ScrParamZUV(m);
      menu_kyrs_y(m);
    }
  }
}

}  // namespace

void zuv_par() {
  WN_ts* w = wn[2];
  if (!w) return;
  P_VIZ = 0;
  wn_inf_clear();
  WN_displ(w);
  SDEFMENU m = menu_in(w, 2, w->dy - 2, w->dx - 3);  // down to one above the bottom border
  m.fun_red = ModParamZUV;
  m.fun_screen = ScrParamZUV;
  m.fun_line_screen = CurParamZUV;
  m.total_line = N_PARAMS_ZUV;
  m.tek_line = 0;
  menu_start(&m);
  EditParamZUV(&m);
}
