// The header check of duplex office telegrams (see odp.h): the start
// signal, the channel number, the mark with priority, category, notice and
// scheme, the destination and whether the line may take the message now.
#include <cstring>

#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "office/odp.h"
#include "office/si.h"
#include "platform/cp866.h"
#include "store/route.h"
#include "store/schemes.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/counters.h"
#include "telegram/forming.h"

namespace {

constexpr uint16_t NO_ROUTE = 0xFFFF;

// The marks of lines whose direction is of any network but net_AT, and of
// lines without a direction or of net_AT (no rockets, no governmental).
const char* const OTM[30] = {
    "РВ "_866, "РВЦ"_866, "РК "_866, "РКЦ"_866, "А  "_866, "АВ "_866, "АВЦ"_866, "С  "_866,
    "СВ "_866, "СВУ"_866, "СК "_866, "СКУ"_866, "СВЦ"_866, "СЦ "_866, "СКЦ"_866, "СУ "_866,
    "СП "_866, "СПУ"_866, "СМ "_866, "П  "_866, "ПУ "_866, "ПК "_866, "ПКУ"_866, "ПМ "_866,
    "ПКЦ"_866, "ПП "_866, "ППУ"_866, "ПЦ "_866, "Б  "_866, "БИ "_866};
const char* const OTM_AT[19] = {
    "А  "_866, "С  "_866, "СК "_866, "СКУ"_866, "СЦ "_866, "СУ "_866, "СП "_866,
    "СПУ"_866, "СМ "_866, "П  "_866, "ПУ "_866, "ПК "_866, "ПКУ"_866, "ПМ "_866,
    "ПКЦ"_866, "ПП "_866, "ППУ"_866, "ПЦ "_866, "Б  "_866};

DESLN& D() { return TABLIN[P_LINE]; }

// A telephone office always takes the 30 marks.
bool at_marks() { return !pt_loc(P_LINE) && (!D().snp || D().snp->net == net_AT); }
const char* const* marks(int& n) {
  n = at_marks() ? 19 : 30;
  return at_marks() ? OTM_AT : OTM;
}

bool digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Whether cell i has the letter c in its third place, or a blank there and
// c in its second.
bool has_letter(int i, uint8_t c) {
  int n;
  const char* const* t = marks(n);
  if (i < 0 || i >= n) return false;
  const uint8_t* m = reinterpret_cast<const uint8_t*>(t[i]);
  return m[2] == c || (m[2] == ' ' && m[1] == c);
}

// The control group's text after "КС " at position at of receive buffer
// 1: at most 60 characters, up to the end of what was received.
void copy_group(t_getop* op, int at) {
  std::memset(op->find, 0, sizeof op->find);
  buf_kyr(P_LINE, 1, at);
  uint8_t c = 0;
  for (int k = 0; k < 60 && buf_read(P_LINE, 1, &c) && c; ++k) op->find[k] = c;
}

}  // namespace

int test_prpredz_op(t_getop* op) {
  // The header: up to and including its carriage return, at most 39.
  uint8_t h[40] = {};
  buf_kyr(P_LINE, 1, 0);
  for (int n = 0; n < 39;) {
    uint8_t c = 0;
    if (!buf_read(P_LINE, 1, &c) || c == 0) break;
    h[n++] = c;
    if (c == '\r') break;
  }
  op->prt = 3;
  op->ctg = 4;
  op->index = op->route = NO_ROUTE;
  op->net = net_KC;
  op->nsx = -1;
  op->yw = FALSE;
  // After the start signal (always written as "ЗЦЗЦ").
  const size_t have = std::strlen(reinterpret_cast<char*>(h));
  const uint8_t* p = h + (have >= 4 ? 4 : have);
  bool blank = false;
  for (int k = 0; k < 4 && (*p == ' ' || *p == MARK_DIG || *p == MARK_RUS); ++k, ++p) blank |= *p == ' ';
  if (!blank) return 1;

  auto is = [&](const char* cp866) { return std::memcmp(p, cp866, 3) == 0; };
  if (is("КС "_866)) {
    op->typ = tlg_KGN;
    copy_group(op, int(p - h) + 3);
    return 0;
  }
  if (is("ССС"_866)) {
    op->typ = tlg_SIMPL;
    op->prt = 2;
    op->ctg = 5;
    op->net = net_KC;
    p += 3;
    if (pt_loc(P_LINE)) {
      // A telephone office: one to three blanks or figures shifts, at
      // least one a figures shift.
      int k = 0;
      bool dig = false;
      for (; k < 3 && (p[k] == ' ' || p[k] == MARK_DIG); ++k) dig |= p[k] == MARK_DIG;
      if (!dig) return 1;
      p += k;
    } else {
      if (p[0] != ' ' || p[1] != MARK_DIG) return 1;
      p += 2;
    }
    p = get_ind(p, &op->route, &op->index);
    if (op->route == NO_ROUTE) return 4;
  } else {
    // The channel number: the next one of the line.
    int32_t zn = 0;
    uint16_t dl = 0;
    const uint8_t* q = get_dig_ll(p, 3, &zn, &dl);
    if (!q || dl != 3) return 1;
    op->count = int16_t(zn);
    if (zn != ower_count_op(get_cnt_reciver(P_LINE)) + 1) return 2;
    p = q;
    // Separators: blanks, and a Russian shift before the Russian mark
    // (a macro file's text carries no shifts).
    const bool emulated = D().p_emulat;
    bool sp = false, rus = false;
    for (int k = 0; k < 4 && (*p == ' ' || *p == MARK_RUS); ++k, ++p) {
      sp |= *p == ' ';
      rus |= *p == MARK_RUS;
    }
    if (!sp || (!emulated && !rus)) return 3;
    // The mark, up to the figures shift.
    char m[4] = "   ";
    int k = 0;
    for (; k < 3 && *p && *p != MARK_DIG && !(emulated && digit(*p)); ++k, ++p) m[k] = char(*p);
    if (*p == MARK_DIG) ++p;
    else if (!(emulated && digit(*p))) return 1;
    int n;
    const char* const* table = marks(n);
    int cell = -1;
    for (int i = 0; i < n && cell < 0; ++i)
      if (std::memcmp(table[i], m, 3) == 0) cell = i;
    if (cell < 0) return 3;
    op->prt = int16_t(get_prt(uint8_t(m[0])));
    op->ctg = int16_t(get_ctg(uint8_t(m[1])));
    op->yw = test_yw(cell);
    if (test_sx(cell)) {
      // A scheme: its number twice, joined by "=".
      int32_t a = 0, b = 0;
      uint16_t la = 0, lb = 0;
      const uint8_t* q1 = get_dig_ll(p, 3, &a, &la);
      if (!q1 || la != 3 || *q1 != '=') return 1;
      const uint8_t* q2 = get_dig_ll(q1 + 1, 3, &b, &lb);
      if (!q2 || lb != 3 || a != b) return 1;
      op->nsx = int16_t(a);
      if (!sx_valid(op->nsx)) return 4;
      p = q2;
    } else {
      int32_t v = 0;
      uint16_t dl6 = 0;
      const uint8_t* q6 = get_dig_ll(p, 6, &v, &dl6);
      if (dl6 == 2) {
        if (v == 2) op->net = net_AT;  // "02": the subscriber network
        if (*q6 != ' ') return 1;
        p = get_ind(q6 + 1, &op->route, &op->index);
      } else if (dl6 == 3 || dl6 == 6) {
        p = get_ind(p, &op->route, &op->index);
      } else {
        return 1;
      }
      if (op->route == NO_ROUTE) return 4;
      if (op->route != uint16_t(ROUTE_LOC) &&
          test_index(int32_t(op->route) * 1000 + op->index, op->net) <= 0)
        return 4;
    }
  }
  if (!chk_status_line(op)) return 10;
  // After the destination: at most two blanks, then the carriage return.
  for (int k = 0; k < 3; ++k, ++p) {
    if (p && *p == '\r') return 0;
    if (!p || *p != ' ' || k == 2) return 1;
  }
  return 1;
}

const uint8_t* get_dig_ll(const uint8_t* t, int max_dl, int32_t* zn, uint16_t* dl) {
  if (!t || !zn || !dl) return nullptr;
  *dl = 0;
  *zn = 0;
  while (*dl < max_dl && *dl < 34 && *t && digit(*t)) {
    *zn = *zn * 10 + (*t - '0');
    ++*dl;
    ++t;
  }
  return *dl ? t : nullptr;
}

const uint8_t* get_ind(const uint8_t* t, uint16_t* route, uint16_t* index) {
  if (!t || !route || !index) return nullptr;
  *route = NO_ROUTE;
  int32_t v = 0;
  uint16_t dl = 0;
  const uint8_t* p = get_dig_ll(t, 6, &v, &dl);
  if (dl == 6) {
    *route = uint16_t(v / 1000);
    *index = uint16_t(v % 1000);
    return p;
  }
  if (dl != 3) return p ? p : t;
  if (*p != ' ') return *p ? p + 1 : p;
  int32_t w = 0;
  uint16_t dl2 = 0;
  const uint8_t* q = get_dig_ll(p + 1, 3, &w, &dl2);
  if (dl2 != 3) return q ? q : p + 1;
  *route = uint16_t(v);
  *index = uint16_t(w);
  return q;
}

logical test_sx(int i) { return has_letter(i, uint8_t("Ц"_866[0])); }
logical test_yw(int i) { return has_letter(i, uint8_t("У"_866[0])); }

int get_prt(int c) {
  const char* letters = "АБРС"_866;
  const int code[4] = {1, 4, 0, 2};
  for (int k = 0; k < 4; ++k)
    if (c == uint8_t(letters[k])) return code[k];
  return 3;
}

int get_ctg(int c) {
  const char* letters = "ВИКМП"_866;
  const int code[5] = {0, 6, 1, 2, 3};
  for (int k = 0; k < 5; ++k)
    if (c == uint8_t(letters[k])) return code[k];
  return 4;
}

logical chk_status_line(t_getop* op) {
  const DESLN& d = D();
  if ((op->prt == 0 && !d.t_rocket) || (op->ctg == 0 && !d.t_higher) || (op->ctg == 1 && !d.t_cript) ||
      (op->ctg == 2 && !d.t_inter) || (op->nsx != -1 && !d.t_schem))
    return FALSE;
  if (d.state_line == S_BP1) return FALSE;
  if (d.state_line == S_PB || d.state_line == S_RPT) return TRUE;
  form_SI(7, 0, 0);
  return FALSE;
}

int test_prpredz_pt(t_getop* op) { return test_prpredz_op(op); }
