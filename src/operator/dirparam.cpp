// The parameter editor of a direction (dirwin.h: InpParRoute,
// ScrParamRoute): a scrolling list of items, each changed with Enter on a
// working copy; F10 stores the copy, Esc and F3 leave without storing.
//
// The item count is fixed when the editor opens (15 for a new direction or
// a telegraph-network one, 21 for a telephone-taking office, 50 for an
// exchange network); which handler draws and changes an item follows the
// copy's current network and type. An existing direction takes only the
// members the items change, so that run-time members changed meanwhile by
// the line processes are kept.
#include <cstdio>
#include <cstring>

#include "config/directions.h"
#include "config/lineparam.h"
#include "config/napr_edit.h"
#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "standby/standby.h"
#include "stat/stat.h"
#include "store/route.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/route_rec.h"

namespace {

// Each count takes a prefix of one item list: 0 to 14 are common, 15 to 20 change meaning with the
// handler, and those from 21 on carry values only for an exchange network.
constexpr int N_PARAMS_ROUTE = 50, N_PARAMS_PTODP = 21, N_PARAMS_KC = 15;
constexpr uint8_t SC_F3 = 61;

// The working copy, shared by the editor and by ScrParamRoute, which overwrites it on each
// drawing. Values typed in the editor reach the live direction only through F10.
STB_ROUTE Stb;
// True while a new direction is being filled in: the number can then be typed, equipped() does not
// apply, and F10 creates instead of updating.
bool FirstTime = false;
int n_items = N_PARAMS_KC;

// The position is the item number used by value_of, mod_param_route, flag_of and NUMS, so
// inserting an entry means renumbering all of them. Items 14 and 49 both stand for Stb.ptMAG: 14
// outside the exchange networks, 49 within them.
const char* const LABELS[N_PARAMS_ROUTE] = {
    "Номеp напpавления (1-999)"_866,
    "Тип сети направления"_866,
    "Эксплуатационный номер направления"_866,
    "Тип направления"_866,
    "Название направления"_866,
    "Дополнительная информация о направлении"_866,
    "Тип смежного ЗУВ/СКК"_866,
    "Среда обмена информацией"_866,
    "Направление аварийного обхода 1"_866,
    "Направление аварийного обхода 2"_866,
    "Маска ктг (РАСПБ) для аварийных обходов"_866,
    "Маршрут. на авар обходы лишь из сост БД"_866,
    "Служебное направление"_866,
    "Интервал контроля канала на МАГ (сек)"_866,
    "Индекс PM Сброса тлг направления"_866,
    "          Параметры СКК:"_866,
    "Разд сигналы Подтв Выз и GA на приеме"_866,
    "Разд сигналы Подтв Выз и GA на выходе"_866,
    "Наличие сигн 'Катег сети' на приеме"_866,
    "Наличие сигн 'Катег сети' на выходе"_866,
    "Раздел вх блок 'Кат сети' и 'Набор ном'"_866,
    "Раздел исх блк 'Кат сети' и 'Набор ном'"_866,
    "Структура кода вх вызова (зн номера)"_866,
    "Структура кода исх вызова (зн номера)"_866,
    "Прием  имп пригл к набору номера (GA)"_866,
    "Выдача имп пригл к набору номера (GA)"_866,
    "Прием  имп категории сети/абонента"_866,
    "Выдача имп категории сети/абонента"_866,
    "Прием  имп набора номера"_866,
    "Выдача имп набора номера"_866,
    "Количество цифр номера исходящего"_866,
    "Константа вычитания для исходящего ном"_866,
    "Количество цифр номера входящего"_866,
    "Константа прибавления для входящего ном"_866,
    "Маx время ожидания начала набора номера"_866,
    "Max время ожидания ответ сигналов DF/GA"_866,
    "Max время ожидания сигнала Подтв Отбоя"_866,
    "Max время ожидания уст соединения"_866,
    "Max время ожидания AO на запрос АО"_866,
    "Порядок поиска канала в направлении"_866,
    "Длит СТОП  элем сигнала Повт проба сек"_866,
    "Длит СТАРТ элем сигнала Повт проба сек"_866,
    "Преобразовывать имп сиг Занято в СС ОСС"_866,
    "Длительн СТОП'а перед выдачей СС в мсек"_866,
    "Мин время до выд сигнала подключение"_866,
    "Мин время до выд подтверждения вызова"_866,
    "Макс время ожидания цифр набора номера"_866,
    "Призн. направления изменившихся номеров"_866,
    "Процент поврежд линий в напр для АВАРИИ"_866,
    "Индекс PM Сброса тлг направления"_866,
};
// Replace the labels of items 15 to 20 for an office.
const char* const LABELS_PT[6] = {
    "Индекс выдачи блока РИ"_866,
    "Формат бланка блока РИ"_866,
    "Индекс выдачи бланка извещения-квит"_866,
    "Формат бланка извещения-квитанции"_866,
    "Индекс выдачи ув/копий по трф отметкам"_866,
    "Индекс выдачи копиий всех телеграмм"_866,
};

// In each pair of choices the position is the stored value, 0 or 1, and both texts have the same
// width, so one fully covers the other.
const char* const yes_no[2] = {"Нет"_866, "Да "_866};
const char* const right_back[2] = {"Прямой  "_866, "Обратный"_866};
const char* const how_srch[2] = {"по кругу "_866, "с линии N"_866};
const char* const struct_call[2] = {"Кат сети/Номер"_866, "Номер/Кат сети"_866};
const char* const m_Sign[2] = {"МТК"_866, "Имп"_866};
// The position is the value of Stb.media. The choice list offers the first four names; a stored 4
// is still displayed.
const char* const m_media[5] = {"ФЕЖ"_866, "LAN", "X25", "RS ", "LPT"};

// The numeric items of the exchange handler: the member, its range, its
// width and the network rule (also for net_KC).
struct NumItem {
  int item;
  long lo, hi;
  int width;
  bool kc_too;
};
// The upper limits also protect the storage: num_set narrows without checking, and each limit fits
// its member, such as 250 for wt_cnct in one byte or 11000 for wMaxTmNmb in two. Widening a range
// means checking the member's type and the field width as well.
const NumItem NUMS[] = {
    {30, 0, 6, 2, false},      {31, 0, 999999, 6, false}, {32, 0, 6, 2, false},    {33, 0, 999999, 6, false},
    {34, 3, 15, 2, false},     {35, 1, 20, 2, true},      {36, 1, 10, 2, true},    {37, 10, 250, 3, false},
    {38, 1, 25, 2, true},      {40, 0, 60, 2, false},     {41, 0, 60, 2, false},   {43, 100, 3000, 4, false},
    {44, 0, 3000, 4, false},   {45, 0, 3000, 4, false},   {46, 100, 11000, 5, false}, {48, 10, 100, 3, false},
};
const NumItem* num_item(int i) {
  for (const NumItem& n : NUMS)
    if (n.item == i) return &n;
  return nullptr;
}
// num_get and num_set must cover the same items as NUMS; one left out would show 0 and lose what
// is typed.
long num_get(const STB_ROUTE& s, int i) {
  switch (i) {
    case 30: return s.Q_N_OUT;
    case 31: return s.C_SUB;
    case 32: return s.Q_N_INP;
    case 33: return s.C_ADD;
    case 34: return s.wt_number;
    case 35: return s.wt_call_cnf;
    case 36: return s.wt_break_cnf;
    case 37: return s.wt_cnct;
    case 38: return s.wt_get_ao;
    case 40: return s.stop_proba;
    case 41: return s.strt_proba;
    case 43: return s.wPlusCC;
    case 44: return s.wMinTmDF;
    case 45: return s.wMinTmGA;
    case 46: return s.wMaxTmNmb;
    case 48: return s.pc_BVS;
    default: return 0;
  }
}
void num_set(STB_ROUTE& s, int i, long v) {
  switch (i) {
    case 30: s.Q_N_OUT = uint8_t(v); break;
    case 31: s.C_SUB = int32_t(v); break;
    case 32: s.Q_N_INP = uint8_t(v); break;
    case 33: s.C_ADD = int32_t(v); break;
    case 34: s.wt_number = uint8_t(v); break;
    case 35: s.wt_call_cnf = uint8_t(v); break;
    case 36: s.wt_break_cnf = uint8_t(v); break;
    case 37: s.wt_cnct = uint8_t(v); break;
    case 38: s.wt_get_ao = uint8_t(v); break;
    case 40: s.stop_proba = uint8_t(v); break;
    case 41: s.strt_proba = uint8_t(v); break;
    case 43: s.wPlusCC = uint16_t(v); break;
    case 44: s.wMinTmDF = uint16_t(v); break;
    case 45: s.wMinTmGA = uint16_t(v); break;
    case 46: s.wMaxTmNmb = uint16_t(v); break;
    case 48: s.pc_BVS = uint8_t(v); break;
    default: break;
  }
}
// The flag items of the exchange handler and their choice lists.
uint8_t* flag_of(STB_ROUTE& s, int i, const char* const** names) {
  *names = yes_no;
  // Returning the member itself lets value_of read and mod_param_route write through one table.
  // Null tells the caller that the item is not a flag.
  switch (i) {
    case 16: return &s.I_GA;
    case 17: return &s.O_GA;
    case 20: return &s.pr_IGAR;
    case 21: return &s.pr_OGAR;
    case 22: *names = struct_call; return &s.pr_ICtgInEnd;
    case 23: *names = struct_call; return &s.pr_OCtgInEnd;
    case 24: *names = m_Sign; return &s.pr_Imp_IGA;
    case 25: *names = m_Sign; return &s.pr_Imp_OGA;
    case 26: *names = m_Sign; return &s.pr_Imp_ICtg;
    case 27: *names = m_Sign; return &s.pr_Imp_OCtg;
    case 28: *names = m_Sign; return &s.pr_Imp_INmb;
    case 29: *names = m_Sign; return &s.pr_Imp_ONmb;
    case 42: return &s.pr_BSY;
    case 47: return &s.pr_NCH;
    default: return nullptr;
  }
}

void initStb() {
  // Must come first: it leaves num at 0, which ValidParamsRoute and InpParRoute take as "no number
  // given", and the starting values are then set over the zeros.
  std::memset(static_cast<void*>(&Stb), 0, sizeof Stb);
  Stb.status = S_PB;
  // Line numbers start at 0, so an empty chain needs a negative start.
  Stb.line1 = -1;
  Stb.hard = t_hard(9);
  Stb.owner = MAY;
  // Sets the three lowest bits, displayed as 11100.
  Stb.obxod.msk_obx = 7;
  // The numeric defaults from here on lie within the ranges of NUMS; keep it so, or the editor
  // would refuse a value it offered itself.
  Stb.Q_N_INP = 6;
  Stb.wt_number = 7;
  Stb.wt_call_cnf = 5;
  Stb.wt_break_cnf = 5;
  Stb.wt_cnct = 90;
  Stb.wt_get_ao = 10;
  Stb.wPlusCC = 2000;
  Stb.wMinTmDF = 0;
  Stb.wMinTmGA = 70;
  Stb.wMaxTmNmb = 5000;
  Stb.pc_BVS = 100;
  Stb.tmt_mag = 5;
  Stb.stop_proba = 2;
  Stb.strt_proba = 58;
  Stb.pr_Imp_IGA = Stb.pr_Imp_OGA = Stb.pr_Imp_ICtg = Stb.pr_Imp_OCtg = Stb.pr_Imp_INmb = Stb.pr_Imp_ONmb = 1;
  Stb.COUNT_QUE[0] = Stb.COUNT_OBR[0] = 15999;
  Stb.COUNT_QUE[1] = Stb.COUNT_OBR[1] = 16000;
}

enum class Handler { plain, office, exchange };
// Worked out at each use, because the operator may change the network or type while editing.
// n_items does not follow: a net_KC direction moved to another network keeps its short list until
// the editor is opened again. The network is tested before the type, so tln_PT counts only in
// net_KC.
Handler handler() {
  if (Stb.net != net_KC) return Handler::exchange;
  if (Stb.type == tln_PT) return Handler::office;
  return Handler::plain;
}

// Once the direction has lines or indexes, its network, type and medium (items 1, 3 and 7) can no
// longer be changed, because those lines and indexes were accepted under the present ones. The
// index lists are looked up in the live direction, since they may have changed after the copy was
// made.
bool equipped() {
  if (FirstTime) return false;
  const STB_ROUTE* live = napr_of(Stb.num);
  return Stb.kline != 0 || (live && (live->sp_ind || live->sp_ind6));
}

void say(int16_t n, const char* text) {
  dir_refuse();
  t_error(n, text);
}

// --- the list -------------------------------------------------------------

WN_ts* g_w = nullptr;
// Item i is drawn on row g_first_row + i - g_top. setup fills these for each opening; a g_cur of
// -1 puts the bar on no item.
int g_first_row = 1, g_rows = 16, g_top = 0, g_cur = 0;
bool g_own_window = true;

const char* label_of(int i) {
  if (handler() == Handler::office && i >= 15 && i <= 20) return LABELS_PT[i - 15];
  return LABELS[i];
}

void show_bypass(char* out, size_t n, int k) {
  char d[8], x[16];
  // Direction, a blank, then index: drawn from column 42, the index begins at 42 + 4 = 46, where
  // bypass_item opens its field.
  if (Stb.obxod.npr_obx[k] > 0) std::snprintf(d, sizeof d, "%03d", int(Stb.obxod.npr_obx[k]));
  else std::snprintf(d, sizeof d, "XXX");
  if (Stb.obxod.ind_obx[k] > 0)
    std::snprintf(x, sizeof x, "%06ld%s", long(Stb.obxod.ind_obx[k]), net_kc_at_lat(Stb.obxod.net_obx[k]));
  else
    std::snprintf(x, sizeof x, "XXXXXX  ");
  std::snprintf(out, n, "%s %s", d, x);
}

void show_index(char* out, size_t n, int32_t ind, t_net net) {
  if (ind > 0) std::snprintf(out, n, "%06ld%s", long(ind), net_kc_at_lat(net));
  else std::snprintf(out, n, "XXXXXX  ");
}

void value_of(int i, char* v, size_t n) {
  // Starts empty, so an item without a value under the present handler, such as the heading at 15,
  // is drawn as a bare label.
  v[0] = 0;
  const Handler h = handler();
  switch (i) {
    case 0: std::snprintf(v, n, "%03d", int(Stb.num)); return;
    case 1: get_name_net(Stb.net, v); return;
    case 2: std::snprintf(v, n, "%.7s", Stb.ikspl_num); return;
    case 3: std::snprintf(v, n, "%s", yk_typ(Stb.type)); return;
    case 4: std::snprintf(v, n, "%.15s", Stb.adr); return;
    case 5: std::snprintf(v, n, "%.30s", Stb.dop_adr); return;
    case 6: std::snprintf(v, n, "%.20s", yk_t_typ_hd(Stb.hard)); return;
    // Keeps a media number above 4 from reading past the table; the first name is shown for it.
    case 7: std::snprintf(v, n, "%s", m_media[Stb.media < 5 ? Stb.media : 0]); return;
    case 8: case 9: show_bypass(v, n, i - 8); return;
    case 10: {
      const uint8_t m = Stb.obxod.msk_obx;
      std::snprintf(v, n, "%01d%01d%01d%01d%01d", m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1, (m >> 4) & 1);
      return;
    }
    case 11: std::snprintf(v, n, "%s", yes_no[Stb.obxBD & 1]); return;
    case 12: std::snprintf(v, n, "%s", yes_no[Stb.t_servis & 1]); return;
    case 13: std::snprintf(v, n, "%02d", int(Stb.tmt_mag)); return;
    // Left blank for an exchange network, where item 49 shows the same member.
    case 14: if (h != Handler::exchange) show_index(v, n, Stb.ptMAG.ind, Stb.ptMAG.net); return;
    default: break;
  }
  if (h == Handler::office) {
    const loc_ptODP& o = Stb.ptODP;
    switch (i) {
      case 15: show_index(v, n, o.indRI, o.netRI); return;
      case 16: std::snprintf(v, n, "%01d", int(o.frmRI)); return;
      case 17: show_index(v, n, o.indKW, o.netKW); return;
      case 18: std::snprintf(v, n, "%01d", int(o.frmKW)); return;
      case 19: show_index(v, n, o.indYW, o.netYW); return;
      case 20: show_index(v, n, o.indCPY, o.netCPY); return;
      default: return;
    }
  }
  if (h != Handler::exchange || i == 15) return;
  const char* const* names = nullptr;
  if (uint8_t* f = flag_of(Stb, i, &names)) {
    if (i == 47) std::snprintf(v, n, "%.01d", *f & 1);
    else std::snprintf(v, n, "%s", names[*f & 1]);
    return;
  }
  if (i == 18 || i == 19) {
    std::snprintf(v, n, "%01d", int(i == 18 ? Stb.net_ctg : Stb.net_ctg_o));
    return;
  }
  if (i == 39) {
    std::snprintf(v, n, "%s %s", right_back[Stb.srch_cnl & 1], how_srch[Stb.how_srch & 1]);
    return;
  }
  if (i == 49) {
    show_index(v, n, Stb.ptMAG.ind, Stb.ptMAG.net);
    return;
  }
  // Padded with zeros to the width of the input field: item 37 with the value 90 reads "090".
  if (const NumItem* ni = num_item(i)) std::snprintf(v, n, "%0*ld", ni->width, num_get(Stb, i));
}

void draw_item(int i) {
  // With first row 1, g_top 5 and 17 rows, item 7 goes to row 3, while item 4 is out of view and
  // is not drawn.
  const int row = g_first_row + (i - g_top);
  if (row < g_first_row || row >= g_first_row + g_rows) return;
  const int width = g_w->dx - 2;  // inside the border
  // Blanking comes before the item count test, so that rows past the end of a short list are wiped
  // as well.
  for (int x = 1; x <= width; ++x) WN_outchar(g_w, ' ', x, row);
  if (i >= n_items) return;
  WN_outtext(g_w, label_of(i), 2, row);
  char v[48];
  value_of(i, v, sizeof v);
  WN_outtext(g_w, v, 42, row);
  // A template number in yellow: the office has no such template loaded
  // (the office line does not load its templates yet).
  if (handler() == Handler::office && (i == 16 || i == 18)) WN_atrlin(g_w, 42, row, 1, 30);
  WN_atrlin(g_w, 1, row, width, i == g_cur ? 112 : 31);
}

void draw_list() {
  for (int i = g_top; i < g_top + g_rows; ++i) draw_item(i);
  if (g_own_window) {
    const int last = g_first_row + g_rows;
    // One mark for the top of the list, another for its end and a third in between, written on the
    // row under the items when the list is longer than the window.
    const uint8_t mark = g_top == 0 ? 0x19 : g_top + g_rows >= n_items ? 0x18 : 0x12;
    if (n_items > g_rows) WN_outchar(g_w, mark, 2, last);
  }
}

// --- changing one item --------------------------------------------------------

bool take_digits(int row, int width, long* out) {
  // Returns false on Esc or when the field does not begin with a number, and *out then keeps its
  // value. Range checks are left to the caller.
  char b[12];
  std::snprintf(b, sizeof b, "%0*ld", width, *out);
  if (WN_inp_i(g_w, row, 42, width, b, 31) != 0) return false;
  b[width] = 0;
  char* end = nullptr;
  const long v = std::strtol(b, &end, 10);
  // Tells an empty field from a typed zero, which the number alone would not show.
  if (end == b) return false;
  *out = v;
  return true;
}

void bypass_item(int k, int row) {
  // Choosing a direction clears the index, and choosing an index clears the direction. The
  // direction is asked for first; Esc there moves on to the index, and Esc again keeps what was
  // set.
  int16_t num = Stb.obxod.npr_obx[k];
  if (get_obx_npr(row, 42, &num, g_w) == 0) {
    // Zero is let through because it means "no bypass"; a new direction without a number also has
    // Stb.num at 0.
    if (num == Stb.num && num != 0) {
      say(0, "Ошибка в номере направления"_866);
      return;
    }
    Stb.obxod.npr_obx[k] = num;
    Stb.obxod.ind_obx[k] = 0;
  } else {
    int32_t ind = Stb.obxod.ind_obx[k] > 0 ? Stb.obxod.ind_obx[k] : -1;
    t_net net = Stb.obxod.net_obx[k];
    if (index_entry(g_w, 46, row, &ind, &net) != 0) return;
    if (ind == -1) {
      Stb.obxod.ind_obx[k] = 0;
    } else {
      Stb.obxod.ind_obx[k] = ind;
      Stb.obxod.net_obx[k] = net;
      Stb.obxod.npr_obx[k] = 0;
    }
  }
  if (handler() != Handler::exchange) {
    char t[80];
    std::snprintf(t, sizeof t, "ДЛЯ НАПР %03d УСТ ОБХОД%d: %03d %06ld%2.2s"_866, int(Stb.num), k + 1,
                  int(Stb.obxod.npr_obx[k]), long(Stb.obxod.ind_obx[k]), net_kc_at_lat(Stb.obxod.net_obx[k]));
    toProtocol(t);
  }
}

void index_item(int row, int32_t* ind, t_net* net) {
  // The members use 0 for "no index" but index_entry uses -1. Clearing an index leaves its network
  // as it was.
  int32_t v = *ind > 0 ? *ind : -1;
  t_net n = *net;
  if (index_entry(g_w, 42, row, &v, &n) != 0) return;
  *ind = v == -1 ? 0 : v;
  if (v != -1) *net = n;
}

bool type_fits(t_tpln t, t_net net) {
  // The type is judged against the network already in the copy, so the network has to be chosen
  // first. Types not listed here belong to net_KC only.
  switch (t) {
    case tln_ODP: return net == net_KC || net == net_AT;
    case kk_MAG: case kk_KMG: case kk_AB: case kk_MTX: case kk_PGA: return net != net_KC;
    case tln_LNI: case tln_LNO: case tln_RSV: return net == net_LAN;
    default: return net == net_KC;
  }
}

void text_item(int row, char* member, int len) {
  char b[40];
  // Pads and cuts the text to len so that the field starts full; trailing blanks are dropped again
  // before storing. member needs room for len + 1 bytes, so 15 for Stb.adr with len 14.
  std::snprintf(b, sizeof b, "%-*.*s", len, len, member);
  if (WN_inp_t(g_w, row, 42, len, b, 31, FALSE) != 0) return;
  int e = len;
  while (e > 0 && b[e - 1] == ' ') --e;
  b[e] = 0;
  std::memcpy(member, b, size_t(e) + 1);
}

void mod_param_route(int i) {
  // Assumes the item is in view, which edit_param_route ensures by scrolling before the next key.
  const int row = g_first_row + (i - g_top);
  const Handler h = handler();
  switch (i) {
    case 0: {
      // The number is the key by which store_existing finds the direction, so it can be typed only
      // for a new one.
      if (!FirstTime) return;
      long v = Stb.num;
      if (!take_digits(row, 3, &v)) return;
      if (v < 1 || v >= MAX_QNAPR) return say(472, nullptr);
      if (napr_of(int(v))) return say(473, nullptr);
      Stb.num = int16_t(v);
      return;
    }
    case 1: {
      if (equipped()) return dir_refuse();
      const char* names[6];
      char buf[6][8];
      for (int k = 0; k < 6; ++k) {
        get_name_net(k, buf[k]);
        names[k] = buf[k];
      }
      const int k = WN_inp_tmpl(g_w, row, 42, 6, names, 31);
      if (k < 0) return;
      // The list position is the stored value, so the names must be gathered in t_net order; the
      // type list below works the same way with t_tpln.
      Stb.net = t_net(k);
      // This network implies its own medium: 1 is "LAN" in m_media.
      if (Stb.net == net_LAN) Stb.media = 1;
      return;
    }
    case 2: {
      char b[8];
      std::snprintf(b, sizeof b, "%-6.6s", Stb.ikspl_num);
      if (WN_inp_t(g_w, row, 42, 6, b, 31, FALSE) != 0) return;
      // Exactly six characters without a blank are required; the copy of 7 bytes below then
      // includes the terminator.
      if (std::strlen(b) != 6 || std::strchr(b, ' ')) return say(474, nullptr);
      std::memcpy(Stb.ikspl_num, b, 7);
      return;
    }
    case 3: {
      if (equipped()) return dir_refuse();
      const char* names[34];
      for (int k = 0; k < 34; ++k) names[k] = yk_typ(k);
      const int k = WN_inp_tmpl(g_w, row, 42, 34, names, 31);
      if (k < 0) return;
      if (!type_fits(t_tpln(k), Stb.net)) return say(0, "Несоответствие типу сети"_866);
      Stb.type = t_tpln(k);
      if (k == tln_LNI || k == tln_LNO || k == tln_RSV) Stb.media = 1;
      // Drops the minimum set earlier, such as the 70 from initStb, when this type is chosen.
      if (h == Handler::exchange && k == kk_KMG) Stb.wMinTmGA = 0;
      return;
    }
    case 4: return text_item(row, Stb.adr, 14);
    case 5: return text_item(row, Stb.dop_adr, 29);
    case 6: {
      if (Stb.type != tln_MAG && Stb.type != kk_MAG && Stb.type != kk_KMG && Stb.type != kk_MTX && Stb.type != kk_PGA)
        return dir_refuse();
      const char* names[16];
      for (int k = 0; k < 16; ++k) names[k] = yk_t_typ_hd(k);
      const int k = WN_inp_tmpl(g_w, row, 42, 16, names, 31);
      if (k >= 0) Stb.hard = t_hard(k);
      return;
    }
    case 7: {
      if (equipped()) return dir_refuse();
      const int k = WN_inp_tmpl(g_w, row, 42, 4, m_media, 31);
      if (k >= 0) Stb.media = uint8_t(k);
      return;
    }
    case 8: case 9: return bypass_item(i - 8, row);
    case 10: return get_msk_obx(g_w, 42, row, &Stb.obxod.msk_obx);
    case 11: case 12: {
      const int k = WN_inp_tmpl(g_w, row, 42, 2, yes_no, 31);
      if (k >= 0) (i == 11 ? Stb.obxBD : Stb.t_servis) = uint8_t(k);
      return;
    }
    case 13: {
      if (Stb.type != tln_MAG) return dir_refuse();
      long v = Stb.tmt_mag;
      if (!take_digits(row, 2, &v)) return;
      if (v < 1 || v > 31) return say(0, "Ошибка ввода (допустимо: 1-31)"_866);
      Stb.tmt_mag = uint8_t(v);
      return;
    }
    case 14:
      // Open for tln_BIT only; with another type Enter does nothing and sounds no tone.
      if (h != Handler::exchange && Stb.type == tln_BIT) index_item(row, &Stb.ptMAG.ind, &Stb.ptMAG.net);
      return;
    default: break;
  }
  if (h == Handler::office) {
    loc_ptODP& o = Stb.ptODP;
    switch (i) {
      case 15: return index_item(row, &o.indRI, &o.netRI);
      case 17: return index_item(row, &o.indKW, &o.netKW);
      case 19: return index_item(row, &o.indYW, &o.netYW);
      case 20: return index_item(row, &o.indCPY, &o.netCPY);
      case 16: case 18: {
        long v = i == 16 ? o.frmRI : o.frmKW;
        if (!take_digits(row, 1, &v)) return;
        if (v < 0 || v > 9) return say(0, "Ошибка ввода (допустимо: 0-9)"_866);
        (i == 16 ? o.frmRI : o.frmKW) = int16_t(v);
        return;
      }
      default: return;
    }
  }
  if (h != Handler::exchange || i == 15) return;
  const char* const* names = nullptr;
  if (uint8_t* f = flag_of(Stb, i, &names)) {
    // The order of category and number can be chosen only once the two are separate blocks, which
    // item 20 sets for incoming calls and item 21 for outgoing ones. Otherwise Enter is ignored.
    if (i == 22 && !Stb.pr_IGAR) return;
    if (i == 23 && !Stb.pr_OGAR) return;
    if (i == 42 && Stb.type != kk_MAG && Stb.type != kk_KMG && Stb.type != kk_MTX) return;
    if (i == 47 && Stb.net != net_AT) return;
    const int k = WN_inp_tmpl(g_w, row, 42, 2, names, 31);
    if (k >= 0) *f = uint8_t(k);
    return;
  }
  if (i == 18 || i == 19) {
    long v = i == 18 ? Stb.net_ctg : Stb.net_ctg_o;
    if (!take_digits(row, 1, &v)) return;
    // Another digit is dropped without a message, and the next drawing shows the old value again.
    if (v == 0 || v == 1 || v == 2 || v == 6 || v == 9) (i == 18 ? Stb.net_ctg : Stb.net_ctg_o) = int16_t(v);
    return;
  }
  if (i == 39) {
    const int k = WN_inp_tmpl(g_w, row, 42, 2, right_back, 31);
    if (k < 0) return;
    // Stored before the second list opens, so Esc there still keeps this choice. Column 51 matches
    // value_of: 42 plus the 8 columns of the first text and a blank.
    Stb.srch_cnl = uint8_t(k);
    const int m = WN_inp_tmpl(g_w, row, 51, 2, how_srch, 31);
    if (m >= 0) Stb.how_srch = uint8_t(m);
    return;
  }
  if (i == 49) return index_item(row, &Stb.ptMAG.ind, &Stb.ptMAG.net);
  if (const NumItem* ni = num_item(i)) {
    long v = num_get(Stb, i);
    if (!take_digits(row, ni->width, &v)) return;
    // A value outside the range is ignored in silence and the old one is redrawn.
    if (v >= ni->lo && v <= ni->hi) num_set(Stb, i, v);
  }
}

// --- storing ------------------------------------------------------------------

bool ValidParamsRoute() {
  if (!FirstTime) return true;
  // The number is still 0 if the operator pressed F10 without filling in item 0.
  if (Stb.num < 1 || Stb.num >= MAX_QNAPR) {
    say(0, "Ошибочный номер направления"_866);
    return false;
  }
  if (Stb.net < 0 || Stb.net >= 6) {
    say(0, "Ошибочный тип сети"_866);
    return false;
  }
  return true;
}

void journal_record(const STB_ROUTE* np) {
  // The whole record is encoded, so a new direction and a changed one are journalled in the same
  // way. Call it only after the live record is complete.
  uint8_t b[STB_ROUTE_SIZE];
  stb_route_encode(*np, b);
  jr_napr(c_MfyParNapr, np->num, 0, b);
}

void CreatNapr() {
  bool schedule_failed = false;
  // A schedule is asked for only when the type allows one; schedule_failed then picks the message
  // that fits the failure.
  STB_ROUTE* np = napr_create(Stb, is_enable_blt(Stb.type) != 0, true, &schedule_failed);
  if (!np) {
    say(0, schedule_failed ? "Ошибка создания расписания работы напр"_866 : "Ошибка создания направления"_866);
    return;
  }
  journal_record(np);
  start_conf();
}

void store_existing() {
  // Looked up again because the direction may have been removed while the editor was open; in that
  // case nothing is stored.
  STB_ROUTE* live = napr_of(Stb.num);
  if (!live) return;
  // The live value is put back after the copy, so an older one from the working copy cannot
  // replace it.
  const uint8_t avr = live->pr_AVR;
  CopyParNapr(live, &Stb);
  live->pr_AVR = avr;
  // Network and type are set before the two calls below, so the journalled record already carries
  // them.
  live->net = Stb.net;
  live->type = Stb.type;
  LoadPrNoBsyLineVOB(live->num);
  journal_record(live);
  start_conf();
}


void setup(WN_ts* w, bool own) {
  g_w = w;
  g_own_window = own;
  g_first_row = own ? 1 : 4;
  // With a window 4 that is 20 rows high the items get rows 1 to 17 and the hint line row 18.
  // Inside the page they take rows 4 to 18, the same area as the page grids.
  g_rows = own ? wn_dy(4) - 3 : 15;
  g_top = g_cur = 0;
  if (FirstTime) n_items = N_PARAMS_KC;
  else if (Stb.net != net_KC) n_items = N_PARAMS_ROUTE;
  else if (Stb.type == tln_PT) n_items = N_PARAMS_PTODP;
  else n_items = N_PARAMS_KC;
}

void edit_param_route() {
  for (;;) {
    // The whole list is redrawn before each wait, because changing the network or type can alter
    // the labels and values of other items.
    draw_list();
    if (!dir_next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 27 || (cod == 0 && scan == SC_F3)) return;
    if (cod == 13) {
      mod_param_route(g_cur);
      continue;
    }
    if (cod == 0 && scan == SC_F10) {
      // A failed check ends the editor with nothing created.
      if (!ValidParamsRoute()) return;
      if (FirstTime) CreatNapr();
      else store_existing();
      return;
    }
    if (cod != 0) {
      dir_refuse();
      continue;
    }
    switch (scan) {
      case SC_UP: if (g_cur > 0) --g_cur; break;
      case SC_DOWN: if (g_cur < n_items - 1) ++g_cur; break;
      // Page moves stay within the list: with 50 items and 17 rows, PgDn from 40 gives 49 and PgUp
      // from 10 gives 0.
      case SC_PGUP: g_cur = g_cur > g_rows ? g_cur - g_rows : 0; break;
      case SC_PGDN: g_cur = g_cur + g_rows < n_items ? g_cur + g_rows : n_items - 1; break;
      case SC_HOME: g_cur = 0; break;
      case SC_END: g_cur = n_items - 1; break;
      default: dir_refuse(); break;
    }
    // Scrolls just far enough to show the cursor: with 15 rows and g_top 0, moving to item 15
    // makes g_top 1.
    if (g_cur < g_top) g_top = g_cur;
    if (g_cur >= g_top + g_rows) g_top = g_cur - g_rows + 1;
  }
}

}  // namespace

void InpParRoute(STB_ROUTE* np, WN_ts* w) {
  if (!w) return;
  // A null np asks for a new direction.
  FirstTime = np == nullptr;
  if (np) Stb = *np;
  else initStb();
  // Any window other than the page's is treated as a separate one: it is framed with the border of
  // window 4 and hidden again at the end.
  const bool own = w != wn[2];
  setup(w, own);
  if (own) {
    WN_clear(w);
    wn_draw_bord(4);
    WN_displ(w);
    WN_printf(w, 5, 0, 0, "Паpаметpы направления: N%03d %.07s %.015s "_866, int(Stb.num), Stb.ikspl_num, Stb.adr);
    WN_outtext(w, " Enter-модиф  F10-сохpанить  Esc-отменить"_866, 20, g_first_row + g_rows);
  }
  edit_param_route();
  // Runs after storing and after cancelling alike; 0 means a new direction that was never given a
  // number.
  if (Stb.num != 0) control_stat_np(Stb.num);
  if (own) WN_undispl(w);
}

void ScrParamRoute(STB_ROUTE* np, WN_ts* w) {
  if (!np || !w) return;
  FirstTime = false;
  Stb = *np;
  setup(w, false);
  // Set after setup, which puts the cursor at 0; without it the page would show a selection bar
  // that no key moves.
  g_cur = -1;
  draw_list();
}
