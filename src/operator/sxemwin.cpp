// The schemes window (console window 6, sxem_inf in store/store.h): the
// list of the distribution schemes (screen 0) and the members of one of
// them (screen 1), with the creation and deletion of schemes, the
// insertion, modification and removal of members, the save of the schemes
// file (F2), the printed scheme (F5) and the help (F1); and the offer to
// print the schemes that hold a 6-digit index just taken from a direction
// (ShowListSxemByInd6, operator.h).
//
// The table's operations, their journal for the reserve and the file are
// the store's (store/schemes.h). Every change goes to the protocol where
// the window writes a line and marks the configuration changed; refused
// keys and values play SOUND_ERRS and change nothing. The window's state is
// kept between its openings.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/lineparam.h"
#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "operator/operator.h"
#include "platform/cp866.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/servtlg.h"

namespace {

constexpr uint8_t SC_F5 = 63;
constexpr int LIST_COLS = 19, LIST_PAGE = 17 * LIST_COLS;  // 323 schemes a page
constexpr int IND_COLS = 6, IND_PAGE = 17 * IND_COLS;      // 102 members a page
constexpr int IND_LAST_HEAD = SXEM_MEMBERS - IND_PAGE;     // 898: the last page ends at member 1000
constexpr int ATTR = 0x1F, ATTR_CURSOR = 0x71;

// The window's state, kept between openings.
int16_t TYPE_SCREEN = 0;    // 0 the list, 1 the members of TEK_SXEM
int16_t POR_SXEM = 0;       // cursor over the existing schemes
int16_t TEK_SXEM = 0;       // the scheme under the cursor, 0 none
int16_t N_SXEM = 0;         // existing schemes
int16_t POR_HEAD_IND = 0;   // first member shown
int16_t POR_DISPL_IND = 0;  // cursor offset from it

WN_ts* W() { return wn[2]; }
void refuse() { sound_start(SOUND_ERRS, 1); }
void say(int16_t n, const char* text) {
  refuse();
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  t_error(n, text);
  P_VIZ = viz;
}
bool ask(int16_t n, const char* text) {
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  const int yes = t_ask(n, text);
  P_VIZ = viz;
  return yes != 0;
}
const char* net_lat(t_net n) { return n == net_AT ? "AT" : "KC"; }
char net_letter(t_net n) { return n == net_AT ? 'A' : 'O'; }

// --- screen 0: the list

// The number of the scheme at position pos among the existing ones (0 when
// there is none), and the count of them.
int scheme_at(int pos) {
  for (int n = 1, k = 0; TB_SXEM && n < Q_SXEM; ++n)
    if (TB_SXEM[n] && k++ == pos) return n;
  return 0;
}
int count_schemes() {
  int k = 0;
  for (int n = 1; TB_SXEM && n < Q_SXEM; ++n) k += TB_SXEM[n] ? 1 : 0;
  return k;
}
void list_cell(int pos, int attr) {
  const int n = scheme_at(pos);
  if (!n) return;
  const int off = pos % LIST_PAGE;
  char t[8];
  std::snprintf(t, sizeof t, "%03d", n);
  WN_outtxt(W(), t, off % LIST_COLS * 4 + 2, off / LIST_COLS + 2, attr);
}
// Clamps the cursor to the schemes there are and names the current one.
void list_fix() {
  N_SXEM = int16_t(count_schemes());
  if (POR_SXEM >= N_SXEM) POR_SXEM = int16_t(N_SXEM > 0 ? N_SXEM - 1 : 0);
  if (POR_SXEM < 0) POR_SXEM = 0;
  TEK_SXEM = int16_t(scheme_at(POR_SXEM));
}
// The page of the cursor: 17 rows of 19 numbers.
void draw_list() {
  wn_inf_clear();
  list_fix();
  const int first = POR_SXEM / LIST_PAGE * LIST_PAGE;
  for (int pos = first; pos < N_SXEM && pos < first + LIST_PAGE; ++pos)
    list_cell(pos, pos == POR_SXEM ? ATTR_CURSOR : ATTR);
  char t[40];
  std::snprintf(t, sizeof t, "С х е м ы    З У В: %03d"_866, int(N_SXEM));
  WN_outtext(W(), t, 2, 19);
}
void list_go(int pos) {
  if (N_SXEM <= 0) return refuse();
  if (pos < 0) pos = 0;
  if (pos >= N_SXEM) pos = N_SXEM - 1;
  const bool same_page = pos / LIST_PAGE == POR_SXEM / LIST_PAGE;
  if (same_page) list_cell(POR_SXEM, ATTR);
  POR_SXEM = int16_t(pos);
  TEK_SXEM = int16_t(scheme_at(pos));
  if (same_page) list_cell(POR_SXEM, ATTR_CURSOR);
  else draw_list();
}

// --- screen 1: the members

S_SXEM* current() { return sxem_table(TEK_SXEM); }
int cursor_member() { return POR_HEAD_IND + POR_DISPL_IND; }

void member_cell(int off, int attr) {
  const S_SXEM* s = current();
  const int k = POR_HEAD_IND + off;
  const int x = off % IND_COLS * 13 + 2, y = off / IND_COLS + 2;
  if (!s || !s->ind || k >= s->k_member) {
    WN_outtxt(W(), "            ", x, y, attr);
    return;
  }
  const S_SXIND& m = s->ind[k];
  char t[24];
  std::snprintf(t, sizeof t, "%c:%06ld:%02d%c", net_letter(m.net), long(m.ind), int(m.q_copy), m.typ_hdr ? 'p' : ' ');
  WN_outtxt(W(), t, x, y, ATTR);
  WN_atrlin(W(), x, y, 11, attr);
}
void members_title() {
  const S_SXEM* s = current();
  const int k = cursor_member();
  char t[80];
  if (s && s->ind && k < s->k_member) {
    const S_SXIND& m = s->ind[k];
    std::snprintf(t, sizeof t, "С х е м а %03d (Текущий индекс: %c:%06ld:%02d%c)    "_866, int(TEK_SXEM),
                  net_letter(m.net), long(m.ind), int(m.q_copy), m.typ_hdr ? 'P' : ' ');
  } else {
    std::snprintf(t, sizeof t, "С х е м а %03d%-44s"_866, int(TEK_SXEM), "");
  }
  WN_outtext(W(), t, 2, 0);
}
void draw_members() {
  wn_inf_clear();
  const S_SXEM* s = current();
  if (!s) {
    WN_printf(W(), 2, 19, 440, int(TEK_SXEM));
    return;
  }
  for (int off = 0; off < IND_PAGE; ++off) member_cell(off, off == POR_DISPL_IND ? ATTR_CURSOR : ATTR);
  members_title();
}
// Moves the member cursor to k (0 .. the cell past the last member),
// turning the page when k leaves the one shown.
void member_go(int k) {
  const S_SXEM* s = current();
  if (!s) return refuse();
  const int last = s->k_member < SXEM_MEMBERS ? s->k_member : SXEM_MEMBERS - 1;
  if (k < 0) k = 0;
  if (k > last) k = last;
  if (k >= POR_HEAD_IND && k < POR_HEAD_IND + IND_PAGE) {
    member_cell(POR_DISPL_IND, ATTR);
    POR_DISPL_IND = int16_t(k - POR_HEAD_IND);
    member_cell(POR_DISPL_IND, ATTR_CURSOR);
    members_title();
    return;
  }
  int head = k / IND_PAGE * IND_PAGE;
  if (head > IND_LAST_HEAD) head = IND_LAST_HEAD;
  POR_HEAD_IND = int16_t(head);
  POR_DISPL_IND = int16_t(k - head);
  draw_members();
}
// The members of the scheme under the list's cursor, on its last page.
void open_members() {
  const S_SXEM* s = current();
  if (!s) return refuse();
  TYPE_SCREEN = 1;
  const int k = s->k_member > 0 ? s->k_member - 1 : 0;
  int head = k / IND_PAGE * IND_PAGE;
  if (head > IND_LAST_HEAD) head = IND_LAST_HEAD;
  POR_HEAD_IND = int16_t(head);
  POR_DISPL_IND = int16_t(k - head);
  draw_members();
}

// --- the member form

WN_ts* form_window(const char* head) {
  WN_ts* w = wn[4];
  WN_clear(w);
  wn_draw_bord(4);
  WN_displ(w);
  const int x = (wn_dx(4) - int(std::strlen(head))) / 2;
  WN_outtext(w, head, x > 0 ? x : 1, 1);
  return w;
}
void form_values(WN_ts* w, const S_SXIND& m) {
  WN_printf(w, 6, 2, 0, "Индекс     :%06ld"_866, long(m.ind));
  WN_printf(w, 6, 3, 0, "Сеть(О,А)  :%c"_866, m.net == net_AT ? "А"_866[0] : "О"_866[0]);
  WN_printf(w, 6, 4, 0, "Кол.копий  :%02d"_866, int(m.q_copy));
  WN_printf(w, 6, 5, 0, "Тип предзаг:%s "_866, m.typ_hdr ? "Расширенный"_866 : "Обычный    "_866);
}

// A number of `len` digits typed at column 18 of row y, starting with
// *value: 1 with 1..most in *value, 0 on Esc; another number is refused
// with message `wrong` and asked again.
int number_field(WN_ts* w, int y, int len, long most, int16_t wrong, long* value) {
  for (;;) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*ld", len, *value);
    if (WN_inp_i(w, y, 18, len, b, ATTR) != 0) return 0;
    const long v = std::atol(b);
    if (v >= 1 && v <= most) {
      *value = v;
      return 1;
    }
    say(wrong, nullptr);
  }
}

// The values of one member typed into the form over m: 1 taken, 0 on Esc
// (m unchanged). A new member's index must route (test_index), a changed
// member's be known to the directions (test_6index); the scheme may not
// hold the index in that network at another position than `self`.
int member_form(WN_ts* w, const S_SXEM* s, S_SXIND* m, bool modify, int self) {
  for (;;) {
    S_SXIND v = *m;
    form_values(w, v);
    long ind = long(v.ind % 1000000);
    if (!number_field(w, 2, 6, 999998, 416, &ind)) return 0;
    v.ind = uint32_t(ind);
    for (;;) {
      char b[4] = {v.net == net_AT ? "А"_866[0] : "О"_866[0], 0};
      if (WN_inp_t(w, 3, 18, 1, b, ATTR, FALSE) != 0) return 0;
      const uint8_t c = uint8_t(b[0]);
      if (c == 'O' || c == uint8_t("О"_866[0])) v.net = net_KC;
      else if (c == 'A' || c == uint8_t("А"_866[0])) v.net = net_AT;
      else {
        say(417, nullptr);
        continue;
      }
      break;
    }
    const bool routes = modify ? test_6index(int32_t(v.ind), v.net) != 0 : test_index(int32_t(v.ind), v.net) != 0;
    if (!routes) {
      say(0, "Несуществующий индекс"_866);
      continue;
    }
    if (sxem_find_member(s, v.ind, v.net, self) >= 0) {
      say(0, "Индекс уже подключен к схеме"_866);
      continue;
    }
    long copies = v.q_copy;
    if (!number_field(w, 4, 2, 98, 418, &copies)) return 0;
    v.q_copy = uint8_t(copies);
    // The choice starts at the member's own header type.
    const char* const kinds[2] = {"Обычный    "_866, "Расширенный"_866};
    const char* const order[2] = {kinds[v.typ_hdr ? 1 : 0], kinds[v.typ_hdr ? 0 : 1]};
    const int pick = WN_inp_tmpl(w, 5, 18, 2, order, ATTR);
    if (pick < 0) return 0;
    v.typ_hdr = uint8_t(pick == 0 ? v.typ_hdr : !v.typ_hdr);
    *m = v;
    return 1;
  }
}

void insert_members() {
  S_SXEM* s = current();
  if (!s) return refuse();
  WN_ts* w = form_window("Ввод нового индекса:"_866);
  int last = -1;
  while (s->k_member < SXEM_MEMBERS) {
    S_SXIND m{0, 1, 0, net_KC};
    if (!member_form(w, s, &m, false, -1)) break;
    const int at = sxem_insert_member(s, m);
    if (at < 0) {
      say(419, nullptr);
      break;
    }
    char t[80];
    std::snprintf(t, sizeof t, "ИНДЕКС %06ld/%.2s ПОДКЛЮЧЕН К СХЕМЕ %03d"_866, long(m.ind), net_lat(m.net),
                  int(s->n_por));
    toProtocol(t);
    start_conf();
    last = at;
  }
  WN_undispl(w);
  if (last >= 0) {
    int head = last / IND_PAGE * IND_PAGE;
    if (head > IND_LAST_HEAD) head = IND_LAST_HEAD;
    POR_HEAD_IND = int16_t(head);
    POR_DISPL_IND = int16_t(last - head);
  }
}

void modify_member() {
  S_SXEM* s = current();
  const int k = cursor_member();
  if (!s) return refuse();
  if (k >= s->k_member) return insert_members();
  S_SXIND m = s->ind[k];
  WN_ts* w = form_window("Модификация индекса:"_866);
  const int ok = member_form(w, s, &m, true, k);
  WN_undispl(w);
  if (ok && sxem_modify_member(s, k, m)) start_conf();
}

void delete_member() {
  S_SXEM* s = current();
  const int k = cursor_member();
  if (!s || !s->ind || k >= s->k_member) return refuse();
  if (!ask(0, "Удалить индекс ?"_866)) return;
  const S_SXIND gone = s->ind[k];
  if (!sxem_remove_member(s, k)) return say(415, nullptr);
  char t[80];
  std::snprintf(t, sizeof t, "ИНДЕКС %06ld/%.2s ОТКЛЮЧЕН ОТ СХЕМЫ %03d"_866, long(gone.ind), net_lat(gone.net),
                int(s->n_por));
  toProtocol(t);
  start_conf();
}

// --- schemes

void new_scheme() {
  WN_ts* w = form_window("");
  WN_printf(w, 6, 2, 447);
  for (;;) {
    char b[8] = "";
    if (WN_inp_t(w, 2, 18, 6, b, ATTR, FALSE) != 0) break;
    int n = 0;
    if (std::sscanf(b, "%3d", &n) != 1 || n < 1 || n >= Q_SXEM) {
      say(420, nullptr);
      continue;
    }
    if (sxem_table(n)) {
      say(421, nullptr);
      continue;
    }
    if (!sxem_create(n)) {
      say(422, nullptr);
      break;
    }
    char t[40];
    std::snprintf(t, sizeof t, "СОЗДАНА СХЕМА %03d"_866, n);
    toProtocol(t);
    start_conf();
    // The cursor goes to the new scheme.
    for (int pos = 0; pos < count_schemes(); ++pos)
      if (scheme_at(pos) == n) POR_SXEM = int16_t(pos);
    break;
  }
  WN_undispl(w);
}

void delete_scheme() {
  if (!TEK_SXEM || !sxem_table(TEK_SXEM)) return refuse();
  if (!ask(424, nullptr)) return;
  const int n = TEK_SXEM;
  if (!sxem_delete(n)) return refuse();
  char t[40];
  std::snprintf(t, sizeof t, "УДАЛЕНА СХЕМА %03d"_866, n);
  toProtocol(t);
  start_conf();
}

void save_file() {
  if (isSetPassword()) return say(0, "Уст защита по паролю"_866);
  if (!ask(423, nullptr)) return;
  if (!save_sxem()) say(0, "Ошибка записи файла схем"_866);
}

// A direction number asked in the print window under prompt: the number,
// or 0 on Esc or for a number that names no direction (then with a beep).
int print_direction(const char* prompt) {
  WN_ts* w = form_window(prompt);
  char b[4] = "000";
  const int esc = WN_inp_i(w, 2, 2 + (wn_dx(4) - 6) / 2, 3, b, ATTR);
  WN_undispl(w);
  if (esc) return 0;
  const int target = std::atoi(b);
  if (target < 1 || target >= MAX_QNAPR || !TB_NAPR || !TB_NAPR[target]) {
    refuse();
    return 0;
  }
  return target;
}

void send_to(int target, const std::function<int(const std::function<void(char*)>&)>& make) {
  if (!make([target](char* text) { c_creat_BHC(text, target, -1, -1); })) refuse();
}

bool next_key() { return dir_next_key(); }

void sxemwin_reset() {
  TYPE_SCREEN = POR_SXEM = TEK_SXEM = N_SXEM = POR_HEAD_IND = POR_DISPL_IND = 0;
}

}  // namespace
RESET_ON(RESET_ROOMS, sxemwin_reset);

void print_sxem(int n) {
  const S_SXEM* s = sxem_table(n);
  if (!s || s->k_member <= 0) return refuse();
  const int target = print_direction("Номер напpавления печати:"_866);
  if (target) send_to(target, [n](const std::function<void(char*)>& send) { return sxem_print_text(n, send); });
}

void ShowListSxemByInd6(int32_t ind, t_net net) {
  if (ind <= 0 || !sxem_holds(uint32_t(ind), net)) return;
  const int target = print_direction("N напp печати списка схем с удаляем индексом:"_866);
  if (target)
    send_to(target, [ind, net](const std::function<void(char*)>& send) {
      return sxem_list_text(uint32_t(ind), net, send);
    });
}

void sxem_inf() {
  P_VIZ = 0;
  if (TYPE_SCREEN == 1 && !current()) TYPE_SCREEN = 0;
  auto redraw = [] { TYPE_SCREEN == 0 ? draw_list() : draw_members(); };
  redraw();
  for (;;) {
    if (!next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (TYPE_SCREEN == 0) list_fix();
    const bool list = TYPE_SCREEN == 0;
    const int pos = list ? POR_SXEM : cursor_member();
    const int row = list ? LIST_COLS : IND_COLS, page = list ? LIST_PAGE : IND_PAGE;
    auto go = [list](int k) { list ? list_go(k) : member_go(k); };
    if (cod == 13) {
      if (list) open_members();
      else {
        modify_member();
        redraw();
      }
    } else if (cod == 27) {
      if (list) refuse();
      else {
        TYPE_SCREEN = 0;
        draw_list();
      }
    } else if (cod != 0) {
      refuse();
    } else {
      switch (scan) {
        case SC_F1: dir_help("sxem.hlp"); break;
        case SC_F2: save_file(); break;
        case SC_F5: TEK_SXEM ? print_sxem(TEK_SXEM) : refuse(); break;
        case SC_INS:
          list ? new_scheme() : insert_members();
          redraw();
          break;
        case SC_DEL:
          list ? delete_scheme() : delete_member();
          redraw();
          break;
        case SC_LEFT: go(pos - 1); break;
        case SC_RIGHT:
          if (list && pos + 1 >= N_SXEM) go(0);  // past the last: the first
          else go(pos + 1);
          break;
        case SC_UP: go(pos - row); break;
        case SC_DOWN: go(pos + row); break;
        case SC_PGUP: go(pos - page); break;
        case SC_PGDN: go(pos + page); break;
        case SC_HOME: go(0); break;
        case SC_END:
          if (list) go(N_SXEM - 1);
          else if (const S_SXEM* s = current()) go(s->k_member);
          break;
        default: refuse();
      }
    }
  }
}
