// The page editor of a direction (dirwin.h: napr_red) and the editors it
// reaches: the index pages, the weekly schedule, the redirection tables,
// the emergency bypasses and the tariff coefficients; the printing of a
// page as service telegrams; and the inputs the editors share.
//
// Each accepted change is made by the configuration room's operations
// (config/napr_edit.h), marks the configuration changed and is journalled
// for the reserve; a refusal plays the error tone and changes nothing.
#include <cstdio>
#include <cstring>

#include "config/directions.h"
#include "config/lineparam.h"
#include "config/lines.h"
#include "config/napr_edit.h"
#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "operator/operator.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "standby/standby.h"
#include "stat/stat.h"
#include "store/route.h"
#include "tables/desln.h"
#include "tables/linetrace.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/parprot.h"
#include "tables/route_rec.h"
#include "telegram/servtlg.h"

namespace {

// KB_SCAN is looked at only while KB_COD is 0, so a character key with the same number is not
// taken for a function key.
constexpr uint8_t SC_F3 = 61, SC_F5 = 63, SC_F6 = 64;
// These are cp866 bytes because typed fields are compared byte by byte; at_letter and index_entry
// accept the Latin look-alikes too.
constexpr uint8_t L_A = 0x80, L_B = 0x81, L_K = 0x8A;  // Cyrillic А, Б, К

// The page on display, 0 to 7 with 4 unused. It outlives napr_red, so the next direction opens on
// the same page unless opening_page finds that its type does not have it.
int16_t TP_SCREEN_R = 0;
// Position of the marked line in the direction's chain, counted from 0. It also carries over to
// the next direction, so pr_line brings it back to 0 when that chain is too short.
int16_t ind_cur_line = 0;

WN_ts* W() { return wn[2]; }

bool at_letter(uint8_t c) { return c == 'A' || c == L_A; }

// Callers pass either a message number with a null text, or 0 with the words themselves.
void say(int16_t n, const char* text) {
  dir_refuse();
  t_error(n, text);
}

// The list ends at its first zero, so 0 can never be an entry; a null list counts as empty.
int list_len16(const int16_t* l) {
  int n = 0;
  while (l && l[n]) ++n;
  return n;
}
int list_len32(const int32_t* l) {
  int n = 0;
  while (l && l[n]) ++n;
  return n;
}

// --- header and pages -----------------------------------------------------------

void p_line_1(const STB_ROUTE* np) {
  WN_ts* w = W();
  WN_outtext(w, " N   Адрес           Тип        К.л    Об1 Об2     GA NO KO     NI KI     NC"_866, 2, 0);
  WN_printf(w, 1, 1, 0, "%-77s", "");
  WN_printf(w, 2, 1, 0, " %03d %s", int(np->num), np->adr);
  WN_outtext(w, yk_typ(np->type), 23, 1);
  WN_outtext(w, np->owner == MAY ? "MAY" : "OTHER", 28, 1);
  WN_printf(w, 34, 1, 0, "%03d", int(np->kline));
  WN_printf(w, 38, 1, 0, "%13s", "");
  const SAVR_OBX& o = np->obxod;
  // Bypass directions win: the indexes are shown only when both direction numbers are 0. An index
  // takes 7 columns, six digits and the network mark, so the two fill columns 38 to 44 and 45 to
  // 51, clear of the group at 53.
  if (o.npr_obx[0] || o.npr_obx[1]) {
    WN_printf(w, 41, 1, 0, "%03d %03d", int(o.npr_obx[0]), int(o.npr_obx[1]));
  } else {
    for (int k = 0; k < 2; ++k)
      if (o.ind_obx[k] > 0)
        WN_printf(w, k ? 45 : 38, 1, 0, "%06ld%c", long(o.ind_obx[k]), o.net_obx[k] != net_KC ? 'A' : ' ');
  }
  WN_printf(w, 53, 1, 0, "%01d%01d %02d %06ld %02d %06ld %01d%01d", int(np->I_GA), int(np->O_GA), int(np->Q_N_OUT),
            long(np->C_SUB), int(np->Q_N_INP), long(np->C_ADD), int(np->net_ctg), int(np->net_ctg_o));
  print_razd(w, 2);
}

void clear_page() {
  for (int r = 3; r < wn_dy(2) - 1; ++r) print_clear(W(), int16_t(r));
}

// Lays out placeholders on the 15 rows 4 to 18: 19 cells of 4 columns or 11 cells of 7. The list
// drawn next overwrites as many cells as it has entries, so a list that shrank leaves no old
// numbers behind.
void grid(int cells, int width) {
  const char* empty = width == 4 ? "... " : "...... ";
  for (int r = 4; r <= 18; ++r)
    for (int c = 0; c < cells; ++c) WN_outtxt(W(), empty, 2 + c * width, r, 31);
}

// Follows the chain from line1 through next_ln_pr. The walk ends after kline entries, at a link
// outside 0 to QLINES_TOTAL - 1, or when the 285 cells are full, so a bad link can neither index
// past TABLIN nor draw off the page.
void pr_line(const STB_ROUTE* np) {
  grid(19, 4);
  int l = np->line1;
  if (ind_cur_line >= np->kline) ind_cur_line = 0;
  for (int k = 0; TABLIN && l >= 0 && l < QLINES_TOTAL && k < np->kline && k < 19 * 15; ++k) {
    // Entry 20, for example, has column 20 % 19 = 1 and row 20 / 19 = 1, which gives x = 6 and y =
    // 5.
    const int x = 2 + (k % 19) * 4, y = 4 + k / 19;
    int attr = 31;
    if (np->type == kk_MAG || np->type == kk_KMG || np->type == kk_AB || np->type == kk_MTX)
      attr = TABLIN[l].type_trans == t_out ? 30 : TABLIN[l].type_trans == t_inp ? 28 : 31;
    char t[8];
    std::snprintf(t, sizeof t, "%03d ", l);
    WN_outtxt(W(), t, x, y, attr);
    if (k == ind_cur_line) {
      WN_atrlin(W(), x, y, 3, 113);
      // PR_PEREX follows the marker on each drawing; when there are no lines to draw it keeps its
      // former value.
      PR_PEREX = int16_t(l);
    }
    l = TABLIN[l].next_ln_pr;
  }
}

void pr_ind(const STB_ROUTE* np) {
  grid(19, 4);
  for (int k = 0; k < list_len16(np->sp_ind) && k < 19 * 15; ++k) {
    char t[8];
    // inet runs parallel to sp_ind, position by position; any network other than net_KC adds the
    // letter, as in "123A".
    std::snprintf(t, sizeof t, np->inet[k] != net_KC ? "%03dA" : "%03d ", int(np->sp_ind[k]));
    WN_outtxt(W(), t, 2 + (k % 19) * 4, 4 + k / 19, k == 0 ? 30 : 31);
  }
}

void pr_ind6(const STB_ROUTE* np) {
  grid(11, 7);
  for (int k = 0; k < list_len32(np->sp_ind6) && k < 11 * 15; ++k) {
    char t[12];
    std::snprintf(t, sizeof t, np->inet6[k] != net_KC ? "%06ldA" : "%06ld ", long(np->sp_ind6[k]));
    // Entry 12 of this wider grid lands at x = 2 + 1 * 7 = 9 and y = 5.
    WN_outtxt(W(), t, 2 + (k % 11) * 7, 4 + k / 11, k == 0 ? 30 : 31);
  }
}

// Day d, 0 to 6, sits on row 6 + d. Padding to 62 columns lets a short text wipe the longer one it
// replaces.
void pr_line_b(int d, const SBLOCK_TIME* b) {
  char t[100];
  napr_day_text(d, b, t, sizeof t);
  WN_printf(W(), 15, 6 + d, 0, "%-62s", t);
}

void pr_block(const STB_ROUTE* np) {
  WN_printf(W(), 15, 5, 840);
  // A direction without a schedule of its own is shown the common one, BLT.
  for (int d = 0; d < 7; ++d) pr_line_b(d, np->blt ? np->blt : BLT);
}

// Columns 46 and 51 are also where edit_red opens its input fields, so the two must move together.
// Zero means "not set"; the blanks after the X's wipe the network letters of an earlier index.
void red_row(int row, int16_t obx_np, int32_t obx, t_net net) {
  char d[8], x[16];
  if (obx_np) std::snprintf(d, sizeof d, "%03d", int(obx_np));
  else std::snprintf(d, sizeof d, "XXX");
  if (obx) std::snprintf(x, sizeof x, "%06ld%s", long(obx), net_kc_at_lat(net));
  else std::snprintf(x, sizeof x, "XXXXXX  ");
  WN_outtext(W(), d, 46, row);
  WN_outtext(W(), x, 51, row);
}

void pr_bl_red_prt(const STB_ROUTE* np) {
  WN_outtext(W(), "Ктг срочности:          Напр: Индекс/Сеть:"_866, 21, 5);
  // The table may be absent; its rows are then drawn as unset, just like those of a blank table.
  const SRED_BY_PRT* r = np->pbl_red_by_prt;
  for (int p = 0; p < 5; ++p) {
    WN_outtext(W(), yk_t_typ_tlg_prt(p), 21, 6 + p);
    red_row(6 + p, r ? r->obx_np[p] : 0, r ? r->obx[p] : 0, r ? r->net[p] : net_KC);
  }
}
void pr_bl_red_ctg(const STB_ROUTE* np) {
  WN_outtext(W(), "Ктг обработки:          Напр: Индекс/Сеть:"_866, 21, 5);
  const SRED_BY_CTG* r = np->pbl_red_by_ctg;
  for (int c = 0; c < 9; ++c) {
    WN_outtext(W(), yk_t_typ_tlg_ctg(c), 21, 6 + c);
    red_row(6 + c, r ? r->obx_np[c] : 0, r ? r->obx[c] : 0, r ? r->net[c] : net_KC);
  }
}

// TP_SCREEN_R must already have passed through opening_page or correct_page, which keep it to a
// page this direction's type has.
void p_nline(STB_ROUTE* np) {
  clear_page();
  switch (TP_SCREEN_R) {
    case 0: WN_printf(W(), 20, 3, 807); pr_line(np); break;
    case 1: WN_printf(W(), 20, 3, 808); pr_ind6(np); break;
    case 2: WN_outtext(W(), "   Магистральные индексы "_866, 20, 3); pr_ind(np); break;
    case 3: WN_printf(W(), 20, 3, 810); pr_block(np); break;
    case 5: WN_outtext(W(), " Переадресация по ктг срочности"_866, 20, 3); pr_bl_red_prt(np); break;
    case 6: WN_outtext(W(), " Переадресация по ктг обработки"_866, 20, 3); pr_bl_red_ctg(np); break;
    case 7: WN_outtext(W(), " Параметры направления"_866, 20, 3); ScrParamRoute(np, W()); break;
    default: break;
  }
}

// The page kept from the last opening, corrected for this direction.
int16_t opening_page(int16_t p, const STB_ROUTE* np) {
  // A missing schedule page falls back to page 0, while a missing redirection page moves forward:
  // with neither redirection allowed, 5 becomes 6 and then 7, which has no condition.
  if (p > 7 || (p == 3 && !is_enable_blt(np->type))) p = 0;
  if (p == 5 && !is_enable_red_prt(np->type)) p = 6;
  if (p == 6 && !is_enable_red_ctg(np->type)) p = 7;
  return p > 7 ? 0 : p;
}

// The page after p (Tab, F3).
int16_t correct_page(int16_t p, const STB_ROUTE* np) {
  // The tests run in page order so that one call can step over several missing pages: with no
  // schedule and no redirections, 3 goes through 4, 5 and 6 to 7. After page 7 the caller passes
  // 8, which wraps to 0.
  if (p > 7) p = 0;
  if (p == 3 && !is_enable_blt(np->type)) p = 4;
  if (p == 4) p = 5;
  if (p == 5 && !is_enable_red_prt(np->type)) p = 6;
  if (p == 6 && !is_enable_red_ctg(np->type)) p = 7;
  if (p > 7) p = 0;
  return p;
}

// --- small forms ----------------------------------------------------------------

WN_ts* form(int entry) {
  // Whoever opens a form must hide it with WN_undispl on each way out, early returns included.
  WN_ts* w = wn[entry];
  WN_clear(w);
  wn_draw_bord(entry);
  WN_displ(w);
  return w;
}

// The index field of a form: digits, an optional network letter and "Б".
struct FormIndex {
  // Stays 0 when no digits were typed; the index handlers refuse anything below 1.
  int32_t value = 0;
  t_net net = net_KC;
  bool based = false;
};
// letter_at is both the number of digits and the position of the letter after them. With width 5
// and letter_at 3 the field starts as "000" and two blanks; "123АБ" gives 123, net_AT and based,
// while "123Б" gives 123, net_KC and based.
bool ask_index(int frm, int width, int letter_at, FormIndex* out, bool allow_base) {
  WN_ts* w = form(6);
  WN_printf(w, 6, 1, frm);
  char b[12];
  std::memset(b, ' ', sizeof b);
  std::memset(b, '0', size_t(letter_at));
  b[width] = 0;
  const int esc = WN_inp_i(w, 1, 15, width, b, 31);
  WN_undispl(w);
  if (esc) return false;
  out->net = at_letter(uint8_t(b[letter_at])) ? net_AT : net_KC;
  // The second letter may follow the digits directly or stand after the network letter, so both
  // places are tested.
  out->based = allow_base && (uint8_t(b[letter_at]) == L_B || uint8_t(b[letter_at + 1]) == L_B);
  // Ends the digits for atol; the letter in this byte had to be read before it is overwritten.
  b[letter_at] = 0;
  out->value = std::atol(b);
  return true;
}

// A direction in net_KC or net_AT takes indexes of its own network only; one in another network
// takes both kinds.
bool net_fits(const STB_ROUTE* np, t_net net) {
  if (np->net == net_KC) return net == net_KC;
  if (np->net == net_AT) return net == net_AT;
  return true;
}
// Types whose new indexes must be net_AT, except kk_MAG in net_CA. Only the insertions ask this,
// so an index of the other network can still be deleted.
bool at_only(const STB_ROUTE* np) {
  return (np->type == kk_MAG && np->net != net_CA) || np->type == kk_KMG || np->type == kk_AB || np->type == kk_MTX;
}

// fmt must take a long, a string and an int, in that order.
void ind_protocol(const char* fmt, long index, t_net net, int napr) {
  char t[80];
  std::snprintf(t, sizeof t, fmt, index, net == net_AT ? "AT" : "KC", napr);
  toProtocol(t);
}

// Range and network are checked first, then the type, then whether a direction already holds the
// index. The journal, the protocol line and start_conf come only after ind3_insert succeeds, so a
// refused index leaves no record.
void napr_ins_index(STB_ROUTE* np) {
  FormIndex f;
  if (!ask_index(825, 5, 3, &f, true)) return;
  if (f.value < 1 || f.value > 999 || !net_fits(np, f.net)) return say(482, nullptr);
  if (at_only(np) && f.net != net_AT) return say(0, "Ошибка в сети индекса"_866);
  if (const int other = ind3_holder(f.value, f.net)) {
    char t[80];
    std::snprintf(t, sizeof t, "Индекс уже подключен к направлению %03d"_866, other);
    return say(0, t);
  }
  if (!ind3_insert(np, f.value, f.net, f.based)) return dir_refuse();
  uint8_t b[IND_3_SIZE];
  ind3_encode(IND_3{uint16_t(f.value), f.net, int16_t(f.based)}, b);
  jr_napr(c_AddInd3Napr, np->num, 0, b);
  ind_protocol("ИНДЕКС %03ld/%.2s ПОДКЛЮЧЕН К НАПР %03d"_866, f.value, f.net, np->num);
  start_conf();
}

void napr_del_index(STB_ROUTE* np) {
  FormIndex f;
  if (!ask_index(826, 4, 3, &f, false)) return;
  if (f.value < 1 || f.value > 999 || !net_fits(np, f.net)) return say(483, nullptr);
  // Zero means nothing was removed, so the operation ends here without a journal entry.
  if (ind3_remove(np, f.value, f.net) == 0) return say(484, nullptr);
  uint8_t b[IND_3_SIZE];
  ind3_encode(IND_3{uint16_t(f.value), f.net, 0}, b);
  jr_napr(c_DelInd3Napr, np->num, 0, b);
  ind_protocol("ИНДЕКС %03ld/%.2s ОТКЛЮЧЕН ОТ НАПР %03d"_866, f.value, f.net, np->num);
  start_conf();
}

void napr_ins_index6(STB_ROUTE* np) {
  FormIndex f;
  if (!ask_index(827, 8, 6, &f, true)) return;
  // No upper limit is needed: the six digits of the field cannot exceed 999999.
  if (f.value <= 0 || !net_fits(np, f.net)) return say(485, nullptr);
  if (at_only(np) && f.net != net_AT) return say(0, "Ошибка в сети индекса"_866);
  if (const int other = ind6_holder(f.value, f.net)) {
    char t[80];
    std::snprintf(t, sizeof t, "Индекс уже подключен к направлению %03d"_866, other);
    return say(0, t);
  }
  if (!ind6_insert(np, f.value, f.net, f.based)) return dir_refuse();
  ind6_specials(np, f.value, f.net);
  uint8_t b[IND_6_SIZE];
  ind6_encode(IND_6{f.value, f.net, int16_t(f.based)}, b);
  jr_napr(c_AddInd6Napr, np->num, 0, b);
  ind_protocol("ИНДЕКС %06ld/%.2s ПОДКЛЮЧЕН К НАПР %03d"_866, f.value, f.net, np->num);
  start_conf();
}

void napr_del_index6(STB_ROUTE* np) {
  FormIndex f;
  if (!ask_index(828, 7, 6, &f, false)) return;
  if (f.value < 1 || !net_fits(np, f.net)) return say(486, nullptr);
  if (ind6_remove(np, f.value, f.net) == 0) return say(487, nullptr);
  uint8_t b[IND_6_SIZE];
  ind6_encode(IND_6{f.value, f.net, 0}, b);
  jr_napr(c_DelInd6Napr, np->num, 0, b);
  ShowListSxemByInd6(f.value, f.net);
  ind_protocol("ИНДЕКС %06ld/%.2s ОТКЛЮЧЕН ОТ НАПР %03d"_866, f.value, f.net, np->num);
  start_conf();
}

// --- lines ----------------------------------------------------------------------------

// A 3-digit number typed at (21, y) of w, starting "000"; -1 on Esc.
int ask_3(WN_ts* w, int y, const char* start) {
  char b[4];
  // Copies the terminator as well, so start must be exactly three characters long.
  std::memcpy(b, start, 4);
  if (WN_inp_i(w, y, 21, 3, b, 31) != 0) return -1;
  return std::atoi(b);
}

// An archive direction takes one line only.
bool isDisableMultiSect(const STB_ROUTE* np) { return !np || (np->type == tln_ARX && np->kline > 0); }

void napr_ins_line(STB_ROUTE* np) {
  WN_ts* w = form(7);
  WN_outtext(w, "Подключение линии к направлению:"_866, 6, 1);
  WN_outtext(w, "Номер линии  :"_866, 6, 3);
  WN_outtext(w, "Скоpость     :"_866, 6, 4);
  const int line = ask_3(w, 3, "000");
  if (line < 0) {
    WN_undispl(w);
    return;
  }
  if (isDisableMultiSect(np)) {
    WN_undispl(w);
    return say(0, "Запрет на подключение второй линии к напр"_866);
  }
  // The bound is tested first because up to 999 can be typed and TABLIN must not be read beyond
  // its lines.
  if (line >= QLINES || TABLIN[line].type_line != tln_RS) {
    WN_undispl(w);
    return say(478, nullptr);
  }
  clear_desc_line(line);
  const int speed = ask_3(w, 4, "050");
  WN_undispl(w);
  if (speed < 0) return;
  if (speed != 0 && speed != 50 && speed != 100 && speed != 200 && speed != 400 && speed != 800)
    return say(479, nullptr);
  // The speed goes into the descriptor before line_podkl_rt connects the line; if the connection
  // fails, the descriptor is cleared again.
  TABLIN[line].bod = uint16_t(speed);
  if (!line_podkl_rt(line, np)) {
    clear_desc_line(line);
    return;
  }
  control_stat_np_ln(np->num, line);
}

// Detaches a line of this direction into the reserve. A line of another
// direction, or one the chain does not hold, is refused and left as it was.
void napr_del_line(STB_ROUTE* np) {
  WN_ts* w = form(6);
  WN_printf(w, 6, 1, 824);
  const int line = ask_3(w, 1, "000");
  WN_undispl(w);
  if (line < 0) return;
  if (line >= QLINES || TABLIN[line].snp != np) return say(480, nullptr);
  DESLN* d = &TABLIN[line];
  // A line must be in state S_BD to be detached, except in the three directions named here.
  if (d->state_line != S_BD && np != STB_AKC && np != STB_ASY && np != STB_PROT) return say(457, nullptr);
  // Saved now because the message is built after the line has left its direction.
  const int16_t sect = int16_t(d->num_sect);
  if (!line_delete_napr(d)) return say(481, nullptr);
  char t[96];
  std::snprintf(t, sizeof t, " ЛИНИЯ %03d %.6s/%02d ОТКЛЮЧЕНА ОТ НАПРАВЛЕНИЯ %03d"_866, line, np->ikspl_num,
                int(sect), int(np->num));
  line_left_direction(line, t);
}

// --- schedule ---------------------------------------------------------------------


// A row 0..n-1 chosen with Up, Down and Enter (or Right); -1 on Esc or a
// window key.
int pick_row(int n, int col, int* k) {
  // *k is both the starting row and the result of each move, so the next call resumes where the
  // operator stopped. Moves wrap: with n = 7, Up from row 0 gives 6 and Down from 6 gives 0.
  for (;;) {
    WN_atrlin(W(), col, 6 + *k, 11, 112);
    if (!dir_next_key()) return -1;
    WN_atrlin(W(), col, 6 + *k, 11, 31);
    if (stat_c_a()) continue;
    if (prow_c_a() || KB_COD == 27) return -1;
    if (KB_COD == 13 || (KB_COD == 0 && KB_SCAN == SC_RIGHT)) return *k;
    if (KB_COD == 0 && KB_SCAN == SC_UP) *k = *k == 0 ? n - 1 : *k - 1;
    else if (KB_COD == 0 && KB_SCAN == SC_DOWN) *k = *k == n - 1 ? 0 : *k + 1;
    else dir_refuse();
  }
}

// A time "hh.mm": 1 on Esc (hour 31), else 0.
int get_time(int x, int y, uint8_t* h, uint8_t* m) {
  for (;;) {
    char b[8];
    // Hour 31 is the schedule's mark for "no time", so such a day starts with a blank field.
    if (*h == 31) std::snprintf(b, sizeof b, "     ");
    else std::snprintf(b, sizeof b, "%02d.%02d", *h, *m);
    if (WN_inp_i(W(), y, x, 5, b, 31) != 0) {
      *h = 31;
      *m = 0;
      return 1;
    }
    // The field takes digits only: a day without a period shows it blank,
    // where the dot cannot be typed, so the time is its four digits with
    // or without the dot or a blank between hours and minutes.
    int digits[4], n = 0;
    bool bad = false;
    for (int i = 0; i < 5; ++i) {
      if (b[i] >= '0' && b[i] <= '9') {
        // Four digits are stored but all are counted, so five digits give n = 5 and are refused
        // instead of being cut.
        if (n < 4) digits[n] = b[i] - '0';
        ++n;
      } else if (b[i] != ' ' && b[i] != '.') {
        bad = true;
      }
    }
    const int hh = n == 4 && !bad ? digits[0] * 10 + digits[1] : -1;
    const int mm = n == 4 && !bad ? digits[2] * 10 + digits[3] : -1;
    // "08.30" and "08 30" both give 8 and 30, while "24.00" fails on the hour. An empty field has
    // n = 0 and is refused too; a time is cleared only with Esc.
    if (hh >= 0 && hh <= 23 && mm >= 0 && mm <= 59) {
      *h = uint8_t(hh);
      *m = uint8_t(mm);
      return 0;
    }
    say(469, nullptr);
    if (zuv_end_requested()) return 1;  // the program ends: no field waits any more
  }
}

// Journals a single day; d goes along with the record to tell which one. np->blt must not be null.
void journal_day(const STB_ROUTE* np, int d) {
  uint8_t b[SBL_TIM_SIZE];
  sbl_tim_encode(np->blt->bl_tim[d], b);
  jr_napr(c_MfyRaspNapr, np->num, d, b);
}

void napr_ins_blt(STB_ROUTE* np) {
  // own_schedule has to succeed before np->blt is used below.
  if (!is_enable_blt(np->type) || !own_schedule(np)) return dir_refuse();
  int day = 0;
  for (;;) {
    for (int d = 0; d < 7; ++d) pr_line_b(d, np->blt);
    if (pick_row(7, 15, &day) < 0) break;
    SBL_TIM& t = np->blt->bl_tim[day];
    uint8_t sh = t.st_hour, sm = t.st_min, eh = t.en_hour, em = t.en_min;
    // The times are typed into copies, so a good first time followed by Esc in the second field is
    // not half stored: Esc in either one empties the day.
    if (get_time(27, 6 + day, &sh, &sm) || get_time(41, 6 + day, &eh, &em)) {
      t.st_hour = 31;
      t.st_min = 0;
      t.en_hour = 31;
      t.en_min = 0;
      start_conf();
      journal_day(np, day);
      continue;
    }
    t.st_hour = sh;
    t.st_min = sm;
    t.en_hour = eh;
    t.en_min = em;
    start_conf();
    int32_t ind = t.obx;
    t_net net = t.net;
    // Esc leaves the day without an index (-1) and skips the mask.
    if (index_entry(W(), 55, 6 + day, &ind, &net) != 0) {
      t.obx = -1;
    } else {
      t.obx = ind;
      t.net = net;
      get_msk_obx(W(), 65, 6 + day, &t.msk_obx);
    }
    journal_day(np, day);
  }
  drop_empty_schedule(np);
}

void napr_del_blt(STB_ROUTE* np) {
  // Refused while the direction uses the common BLT, since blanking its days would change what is
  // shown for other directions.
  if (!is_enable_blt(np->type) || !np->blt || np->blt == BLT) return dir_refuse();
  int day = 0;
  for (;;) {
    for (int d = 0; d < 7; ++d) pr_line_b(d, np->blt);
    // Enter clears the chosen day at once, without a question, and the loop goes on so that
    // several days can be cleared in one visit.
    if (pick_row(7, 15, &day) < 0) break;
    SBL_TIM& t = np->blt->bl_tim[day];
    t.st_hour = 31;
    t.st_min = 0;
    t.en_hour = 31;
    t.en_min = 0;
    t.obx = -1;
    t.msk_obx = 0;
    start_conf();
    journal_day(np, day);
  }
  drop_empty_schedule(np);
}

// --- redirections -------------------------------------------------------------------

// Ins (del false) or Del on a redirection page of n rows: the table made
// when absent (make), journalled when it changed, released when empty.
template <typename R>
void edit_red(STB_ROUTE* np, R* have, R* (*make)(STB_ROUTE*), int n, bool del, int code,
              void (*encode)(const R&, uint8_t*)) {
  if (del && !have) return;
  R* r = have ? have : make(np);
  if (!r) return dir_refuse();
  // The table is compared with this copy at the end, so many row edits make one journal record,
  // and a visit that changes nothing makes none.
  const R before = *r;
  int row = 0;
  for (;;) {
    if (pick_row(n, 21, &row) < 0) break;
    if (del) {
      r->obx_np[row] = 0;
      r->obx[row] = 0;
      r->net[row] = net_KC;
      start_conf();
    } else {
      int16_t d = r->obx_np[row];
      // Esc clears the row's direction; the index is asked for next in either case.
      if (get_obx_npr(6 + row, 46, &d, W()) != 0) r->obx_np[row] = 0;
      else r->obx_np[row] = d;
      // The table marks a missing index with 0 but index_entry uses -1, hence the translation.
      int32_t ind = r->obx[row] ? r->obx[row] : -1;
      t_net net = r->net[row];
      if (index_entry(W(), 51, 6 + row, &ind, &net) != 0) {
        r->obx[row] = 0;
        r->net[row] = net_KC;
      } else if (ind != -1) {
        r->obx[row] = ind;
        r->net[row] = net;
      }
      start_conf();
    }
    red_row(6 + row, r->obx_np[row], r->obx[row], r->net[row]);
  }
  if (std::memcmp(&before, r, sizeof before) != 0) {
    uint8_t b[SRED_BY_CTG_SIZE];
    encode(*r, b);
    jr_napr(code, np->num, 0, b);
  }
  // Must stay last: it may release the table that r still points to.
  drop_empty_red(np);
}

// --- emergency bypasses ---------------------------------------------------------------

void bypass_cell(WN_ts* w, int row, int16_t d, int32_t ind, t_net net) {
  if (d) WN_printf(w, 20, row, 0, "%03d", int(d));
  else WN_outtext(w, "XXX", 20, row);
  if (ind > 0) WN_printf(w, 25, row, 0, "%06ld%2.2s", long(ind), net_kc_at_lat(net));
  else WN_outtext(w, "XXXXXX  ", 25, row);
}

void red_obx(STB_ROUTE* np) {
  WN_ts* w = form(5);
  WN_outtext(w, "НАПР ИНДЕКС/СЕТЬ РАСПБ"_866, 20, 2);
  WN_outtext(w, "Аварийный обход 1:"_866, 2, 3);
  WN_outtext(w, "Аварийный обход 2:"_866, 2, 4);
  // The form works on a copy that reaches the direction only at the end, so leaving halfway
  // changes nothing. The old indexes are not offered again: both start empty.
  SAVR_OBX o = np->obxod;
  o.ind_obx[0] = o.ind_obx[1] = 0;
  o.net_obx[0] = o.net_obx[1] = net_KC;
  for (int k = 0; k < 2; ++k) bypass_cell(w, 3 + k, o.npr_obx[k], 0, net_KC);
  for (int k = 0; k < 2; ++k) {
    const int row = 3 + k;
    int16_t d = o.npr_obx[k];
    // A direction is asked for first, and Esc turns to an index instead. A second Esc abandons the
    // form on bypass 1, but on bypass 2 it just leaves that bypass empty and the rest is stored.
    if (get_obx_npr(row, 20, &d, w) != 0) {
      o.npr_obx[k] = 0;
      int32_t ind = -1;
      t_net net = net_KC;
      if (index_entry(w, 25, row, &ind, &net) != 0) {
        if (k == 0) {
          WN_undispl(w);
          return;
        }
        ind = 0;
      }
      o.ind_obx[k] = ind > 0 ? ind : 0;
      o.net_obx[k] = ind > 0 ? net : net_KC;
    } else {
      // A direction cannot be its own bypass; the whole form is dropped.
      if (d == np->num) {
        say(0, "Ошибка в номере направления"_866);
        WN_undispl(w);
        return;
      }
      o.npr_obx[k] = d;
      o.ind_obx[k] = 0;
    }
    bypass_cell(w, row, o.npr_obx[k], o.ind_obx[k], o.net_obx[k]);
    // One mask serves both bypasses, so it is asked for once, beside the first.
    if (k == 0) get_msk_obx(w, 37, 3, &o.msk_obx);
  }
  np->obxod = o;
  char t[80];
  std::snprintf(t, sizeof t, "ИЗМЕНЕНЫ АВАРИЙНЫЕ ОБХОДЫ НАПР %03d"_866, int(np->num));
  toProtocol(t);
  start_conf();
  uint8_t b[SAVR_OBX_SIZE];
  savr_obx_encode(o, b);
  jr_napr(c_MfyObxNapr, np->num, 0, b);
  t_ask(0, "Аварийные обходы изменены"_866);
  WN_undispl(w);
}

// --- tariff coefficients ----------------------------------------------------------------

void napr_mod_k_trf(STB_ROUTE* np) {
  if (!np->pk_trf) {
    np->pk_trf = new K_TRF_D();
    if (!np->pk_trf) return;
  }
  np->pk_trf->input_k_trf();
  // The values are taken out first because napr_set_k_trf may delete the object; the journal
  // record is then encoded from a separate one.
  int k[3] = {np->pk_trf->get_k_trf(0), np->pk_trf->get_k_trf(1), np->pk_trf->get_k_trf(2)};
  napr_set_k_trf(np, k);  // all at 100: the object goes
  K_TRF_D sent;
  for (int c = 0; c < 3; ++c) sent.set_k_trf(c, k[c]);
  uint8_t b[K_TRF_D_SIZE];
  k_trf_encode(sent, b);
  jr_napr(c_MfyKTrf, np->num, 0, b);
}

// --- printing ------------------------------------------------------------------------------

void print_inf_stb(STB_ROUTE* np, int page) {
  WN_ts* w = form(6);
  WN_outtext(w, "Номер напpавления печати:"_866, 6, 1);
  char b[4] = "000";
  const int esc = WN_inp_i(w, 1, 32, 3, b, 95);
  WN_undispl(w);
  if (esc) return;
  const int target = std::atoi(b);
  // The target must exist before any text is made, as the telegrams are addressed by its number.
  if (!napr_of(target)) return dir_refuse();
  if (!napr_print_page(np, page, [target](char* text) { c_creat_BHC(text, target, -1, -1); })) dir_refuse();
}

void dirpages_reset() {
  TP_SCREEN_R = 0;
  ind_cur_line = 0;
}

}  // namespace
RESET_ON(RESET_CONFIG, dirpages_reset);

// --- shared inputs ------------------------------------------------------------------------

int index_entry(WN_ts* w, int x, int y, int32_t* value, t_net* net) {
  // The field is six digits and a network letter: "000123А" gives 123 and net_AT. A zero or empty
  // number sets *value to -1, meaning no index, and returns 0. Esc returns 1 with both results
  // untouched, so a caller can tell "cleared" from "left".
  for (;;) {
    char b[24];
    if (*value == -1) std::snprintf(b, sizeof b, "      %s", "К"_866);
    else std::snprintf(b, sizeof b, "%06ld%s", long(*value) % 1000000, *net == net_KC ? "К"_866 : "А"_866);
    if (WN_inp_i(w, y, x, 7, b, 31) != 0) return 1;
    b[7] = 0;
    const uint8_t l = uint8_t(b[6]);
    b[6] = 0;
    const long v = std::atol(b);
    if (v == 0) {
      *value = -1;
      WN_outtext(w, "XXXXXX   ", x, y);
      return 0;
    }
    // Any other letter, or none, becomes net_NO and is refused; the field then reopens with the
    // previous value, not with the rejected text.
    const t_net n = l == 'K' || l == L_K ? net_KC : at_letter(l) ? net_AT : net_NO;
    if (n != net_NO && test_index(int32_t(v), n)) {
      *value = int32_t(v);
      *net = n;
      WN_printf(w, x, y, 0, "%06ld%s", v, net_kc_at(n));
      return 0;
    }
    say(0, "Неверный индекс"_866);
    // Without this test the loop would go on asking while the program is ending.
    if (zuv_end_requested()) return 1;
  }
}

int get_obx_npr(int y, int x, int16_t* np, WN_ts* w) {
  // Only Esc returns 1, leaving *np as it was. A number that names no direction still returns 0,
  // with *np set to 0 and "XXX" on the screen.
  char b[8];
  if (*np > 0) std::snprintf(b, sizeof b, "%03d", int(*np) % 1000);
  else std::snprintf(b, sizeof b, "XXX");
  if (WN_inp_i(w, y, x, 3, b, 31) != 0) return 1;
  const int v = std::atoi(b);
  *np = int16_t(v >= 0 && v < MAX_QNAPR && napr_of(v) ? v : 0);
  if (*np) WN_printf(w, x, y, 0, "%03d", int(*np));
  else WN_outtext(w, "XXX", x, y);
  return 0;
}

void get_msk_obx(WN_ts* w, int x, int y, uint8_t* mask) {
  for (;;) {
    char b[8];
    const uint8_t m = *mask;
    // Bit 0 is the leftmost digit: a mask of 7 is shown as 11100.
    std::snprintf(b, sizeof b, "%01d%01d%01d%01d%01d", m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1, (m >> 4) & 1);
    if (WN_inp_i(w, y, x, 5, b, 31) != 0) return;
    uint8_t v = 0;
    if (inp_msk_obx(&v, b)) {
      *mask = v;
      return;
    }
    say(471, nullptr);
    if (zuv_end_requested()) return;
  }
}

// --- the page editor -------------------------------------------------------------------------

void napr_red(STB_ROUTE* np) {
  if (!np) return;
  // The number is the editor's hold on the direction. np is looked up from it after each key wait
  // and each handler, because the direction may be gone or replaced by then.
  const int num = np->num;
  wn_inf_clear();
  TP_SCREEN_R = opening_page(TP_SCREEN_R, np);
  p_line_1(np);
  p_nline(np);
  for (;;) {
    if (!dir_next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a() || KB_COD == 27) break;
    np = napr_of(num);
    if (!np) break;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    bool redraw = true;
    if (cod == 'D' || cod == 'd') {
      // Passing the page window makes the parameter editor draw in the page area instead of
      // opening a framed window.
      InpParRoute(np, W());
    } else if (cod == 'O' || cod == 'o') {
      red_obx(np);
    } else if (cod == 9 || (cod == 0 && scan == SC_F3)) {
      TP_SCREEN_R = correct_page(int16_t(TP_SCREEN_R + 1), np);
    } else if (cod != 0) {
      dir_refuse();
      redraw = false;
    } else {
      switch (scan) {
        case SC_F1: dir_help("route_1.hlp"); break;
        case SC_F5: print_inf_stb(np, TP_SCREEN_R); break;
        case SC_F6:
          // The coefficients' form takes the whole window: the page is
          // drawn again after it.
          if (is_enable_trf_d(np->type)) {
            napr_mod_k_trf(np);
          } else {
            dir_refuse();
            redraw = false;
          }
          break;
        case SC_LEFT: case SC_RIGHT:
          redraw = false;
          if (TP_SCREEN_R != 0) break;
          // Left stops at the first line but Right wraps: with three lines, 2 goes to 0. pr_line
          // redraws just the grid, so the full redraw is skipped.
          if (scan == SC_LEFT && ind_cur_line > 0) --ind_cur_line;
          else if (scan == SC_RIGHT) ind_cur_line = int16_t(ind_cur_line + 1 >= np->kline ? 0 : ind_cur_line + 1);
          pr_line(np);
          break;
        case SC_INS:
          switch (TP_SCREEN_R) {
            case 0: napr_ins_line(np); break;
            case 1: napr_ins_index6(np); break;
            case 2: napr_ins_index(np); break;
            case 3: napr_ins_blt(np); break;
            // The row count, the maker, the journal code and the encoder must all belong to the
            // same table: 5 rows here, 9 for the other.
            case 5: edit_red(np, np->pbl_red_by_prt, red_prt_of, 5, false, c_MfyRedNaprPrt, sred_by_prt_encode); break;
            case 6: edit_red(np, np->pbl_red_by_ctg, red_ctg_of, 9, false, c_MfyRedNapr, sred_by_ctg_encode); break;
            case 7: InpParRoute(np, W()); break;
            default: break;
          }
          break;
        case SC_DEL:
          switch (TP_SCREEN_R) {
            case 0: napr_del_line(np); break;
            case 1: napr_del_index6(np); break;
            case 2: napr_del_index(np); break;
            case 3: napr_del_blt(np); break;
            case 5: edit_red(np, np->pbl_red_by_prt, red_prt_of, 5, true, c_MfyRedNaprPrt, sred_by_prt_encode); break;
            case 6: edit_red(np, np->pbl_red_by_ctg, red_ctg_of, 9, true, c_MfyRedNapr, sred_by_ctg_encode); break;
            default: break;
          }
          break;
        default:
          dir_refuse();
          redraw = false;
          break;
      }
    }
    np = napr_of(num);
    if (!np) break;
    // Forms and input fields draw over the page, so it is rebuilt in full after a handler.
    if (redraw) {
      wn_inf_clear();
      p_line_1(np);
      p_nline(np);
    }
    // A window key pressed inside a handler ends only that handler; testing it again here closes
    // the page editor as well.
    if (prow_c_a()) break;
  }
}
