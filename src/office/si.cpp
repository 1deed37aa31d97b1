// SI messages to duplex offices (see si.h).
//
// A message on the line: the shift run (ten Russian shifts with
// sign_nabor, else two Russian and eight Latin), a blank, CR LF, a Russian
// shift, "ЗЦЗЦ ", the record's text with its fields, the suffix of SI 1
// and 13, " НННН  ", the time and CR LF, and for SI 8 a tail. Every text is
// built in a growing string; a record shorter than its fields is widened
// with blanks first, so no field writes past it.
#include "office/si.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "office/odp.h"
#include "office/put.h"
#include "office/templates.h"
#include "platform/cp866.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/counters.h"
#include "telegram/format.h"
#include "telegram/opmsg.h"
#include "telegram/tariff.h"

void (*SI_BUILT)(int n, int a, int b) = nullptr;

namespace {

DESLN& D() { return TABLIN[P_LINE]; }

// What is written into a record's text: a value at a position in a
// printf layout.
enum class V : uint8_t { none, a, b, a_char, count_rc, count_tr, time };
struct Field {
  V v;
  int8_t pos;
  const char* fmt;
};
struct SiRec {
  int16_t n, rec;
  bool counters;  // count_rc at 4-6, count_tr at 12-14
  Field f[3];
};

// The SI numbers, their records and fields.
const SiRec SI_TABLE[] = {
    {1, 870, true, {}},
    {2, 871, false, {}},
    {3, 872, true, {}},
    {4, 873, false, {{V::a, 23, "%03d"}, {V::b, 27, "%03d"}}},
    {5, 904, false, {}},
    {6, 874, false, {{V::a, 10, "%02d"}}},
    {7, 875, false, {}},
    {8, 876, false, {}},
    {9, 877, false, {}},
    {10, 878, false, {}},
    {11, 879, false, {{V::a, 21, "%03d"}, {V::b, 25, "%03d"}}},
    {12, 880, true, {}},
    {13, 881, true, {}},
    {14, 882, false, {}},
    {15, 883, false, {{V::a, 4, "%06d"}}},
    {17, 884, false, {}},
    {18, 885, false, {{V::count_rc, 21, "%04d"}, {V::count_tr, 30, "%04d"}}},
    {19, 886, false, {}},
    {20, 910, false, {}},
    {21, 887, false, {{V::a, 4, "%03d"}}},
    {22, 888, false, {}},
    {23, 889, false, {{V::a, 10, "%02d"}, {V::b, 17, "%03d"}}},
    {25, 890, false, {{V::a_char, 0, "%c"}, {V::b, 2, "%03d"}, {V::time, 14, "%02d%02d"}}},
    {26, 891, false, {}},
    {27, 892, false, {{V::a, 6, "%03d"}}},
    {28, 893, true, {}},
    {29, 894, true, {}},
    {31, 895, false, {}},
    {32, 896, false, {}},
    {33, 897, false, {{V::a, 22, "%02d"}}},
    {34, 898, false, {{V::a, 22, "%02d"}}},
    {35, 899, true, {}},
    {36, 900, true, {}},
    {37, 901, false, {}},
    {38, 902, false, {{V::a, 20, "%03d"}}},
    {39, 903, false, {}},
    {45, 905, false, {{V::a, 4, "%03d"}, {V::time, 20, "%02d%02d"}}},
    {50, 906, false, {}},
    {51, 904, false, {}},
};

const SiRec* si_rec(int n) {
  for (const SiRec& r : SI_TABLE)
    if (r.n == n) return &r;
  return nullptr;
}

// Writes a printed value at pos of text, widening the text with blanks
// where it is too short.
void put_at(std::string& text, int pos, const char* printed) {
  const size_t n = std::strlen(printed);
  if (text.size() < pos + n) text.resize(pos + n, ' ');
  text.replace(size_t(pos), n, printed);
}

void write_field(std::string& text, const Field& f, int a, int b, int rc, int tr) {
  char t[24] = {};
  switch (f.v) {
    case V::none: return;
    case V::a: std::snprintf(t, sizeof t, f.fmt, a); break;
    case V::b: std::snprintf(t, sizeof t, f.fmt, b); break;
    case V::a_char: t[0] = char(a); break;
    case V::count_rc: std::snprintf(t, sizeof t, f.fmt, rc); break;
    case V::count_tr: std::snprintf(t, sizeof t, f.fmt, tr); break;
    case V::time: std::snprintf(t, sizeof t, f.fmt, int(TEK_TIME.ti_hour), int(TEK_TIME.ti_min)); break;
  }
  put_at(text, f.pos, t);
}

// The amount in kopecks as roubles, "." and two digits.
std::string money(int32_t k) {
  char t[24];
  std::snprintf(t, sizeof t, "%ld.%02ld", long(k / 100), long(k % 100));
  return t;
}

const t_tarif* card() {
  const t_loc_op* lop = odp_loc(P_LINE);
  return lop ? &lop->op.trf : nullptr;
}
bool copies(const t_tarif& t) { return t.schem && t.dpod && t.ncopy > 1; }

std::string si_trf, si_cnt;

// Lengthens the shift run for a teleprinter at the office.
std::string expand_sign_tlp(const std::string& m) {
  const DESLN& d = D();
  if (d.sign_nabor || d.sz_sign_tltp == 0 || m.size() < 10) return m;
  return m.substr(0, 10) + std::string(d.sz_sign_tltp, '\xF9') + m.substr(10);
}

bool carries_counters(int n) {
  const SiRec* r = si_rec(n);
  return r && r->counters;
}

}  // namespace

std::string si_counted(std::string text, int rc, int tr) {
  char t[8];
  std::snprintf(t, sizeof t, "%03d", rc % 1000);
  put_at(text, 4, t);
  std::snprintf(t, sizeof t, "%03d", tr % 1000);
  put_at(text, 12, t);
  return text;
}

bool si_carries_counters(int n) { return carries_counters(n); }

bool si_record_text(int n, int a, int b, int rc, int tr, std::string& out) {
  const SiRec* r = si_rec(n);
  if (!r) return false;
  const char* t = make_frm(r->rec);
  if (!t) return false;
  out = t;
  if (r->counters) out = si_counted(out, rc, tr);
  for (const Field& f : r->f) write_field(out, f, a, b, rc, tr);
  return true;
}

void form_count(char* text) {
  if (!text) return;
  const std::string s = si_counted(text, D().count_rc, D().count_tr);
  std::memcpy(text, s.data(), s.size() < std::strlen(text) ? s.size() : std::strlen(text));
}

namespace {

// The receipt message; a telephone office's gives its acceptance number in
// place of the cash desk's.
const char* receipt_text(bool phone) {
  const t_tarif* t = card();
  if (!t) return nullptr;
  const t_loc_op* lop = odp_loc(P_LINE);
  char s[64];
  std::snprintf(s, sizeof s, "%03d ", int(D().count_rc % 1000));
  si_trf = s;
  if (lop->op.un) {
    std::snprintf(s, sizeof s, "%08ld ", long(lop->op.un));
    si_trf += s;
  }
  char k[64] = {};
  if (phone) form_kass_num_PT(k);
  else form_kass_num(0, k, t->kassa);
  si_trf += k;
  std::snprintf(s, sizeof s, " %04d ", int(t->t_word));
  si_trf += s;
  int32_t total = lwGetFullCost(t);
  if (copies(*t)) total *= t->ncopy;
  si_trf += money(total) + " ";
  char dt[16] = {};
  form_tek_date(dt, 0);
  si_trf += dt;
  return si_trf.c_str();
}

// The built-in text of a telephone office's SI 1, and its running sum
// written at 36 to 46.
const char* const SI1_PT = "ВАШ ХХХ НАШ ХХХ СВЯЗЬ ОТКРЫТА СУММА "_866 "XXXX-XX";
void form_cost(std::string& text, const t_list_ptODP& l) {
  const int64_t sum = int64_t(l.full_cost) + l.nds_cost + l.nal_cost;
  char t[40];
  std::snprintf(t, sizeof t, "%08lld.%02lld", static_cast<long long>(sum / 100),
                static_cast<long long>(sum % 100 < 0 ? -(sum % 100) : sum % 100));
  put_at(text, 36, t);
}

// Builds and queues message n; phone: a telephone office's forms.
int build(int n, int a, int b, bool phone) {
  if (!TABLIN || P_LINE >= QLINES_TOTAL) return 0;
  const DESLN& d = D();
  std::string text;
  if (n == 60 || n == 61) {
    const char* t = n == 60 ? (phone ? formSI_TRF_ptODP() : formSI_TRF()) : formSI_CNT();
    if (!t) return 0;
    text = t;
  } else if (n == 1 && phone) {
    const t_loc_pt* lp = pt_loc(P_LINE);
    text = si_counted(SI1_PT, d.count_rc, d.count_tr);
    if (lp) form_cost(text, lp->pt.list_ptODP);
  } else {
    if (n == 50 && d.sign_nabor) return 1;
    if (!si_record_text(n, a, b, d.count_rc, d.count_tr, text)) return 0;
  }
  std::string m = d.sign_nabor ? std::string(10, '\xFA') : std::string("\xFA\xFA") + std::string(8, '\xF9');
  m += " \r\n\xFA";
  m += "ЗЦЗЦ "_866;
  m += text;
  if (n == 1 || n == 13) {
    char s[32];
    std::snprintf(s, sizeof s, " %s/%02d", d.snp ? d.snp->ikspl_num : "", int(d.num_sect));
    m += s;
  }
  m += " НННН  "_866;
  char s[16];
  std::snprintf(s, sizeof s, "%02d.%02d\r\n", int(TEK_TIME.ti_hour), int(TEK_TIME.ti_min));
  m += s;
  if (n == 8) m += "\xF8\xF8\xF7";
  if (SI_BUILT) SI_BUILT(n, a, b);
  return put_mess_odp(n, expand_sign_tlp(m).c_str());
}

}  // namespace

const char* formSI_TRF() { return receipt_text(false); }

const char* formSI_TRF_ptODP() {
  t_loc_pt* lp = pt_loc(P_LINE);
  if (!lp) return nullptr;
  const t_tarif& t = lp->op.trf;
  t_list_ptODP& l = lp->pt.list_ptODP;
  for (auto [sum, v] : {std::pair{&l.full_cost, t.full_cost}, {&l.nds_cost, t.nds_cost}, {&l.nal_cost, t.nal_cost}}) {
    const int64_t x = int64_t(*sum) + v;
    *sum = x > INT32_MAX ? INT32_MAX : x < INT32_MIN ? INT32_MIN : int32_t(x);
  }
  return receipt_text(true);
}

const char* formSI_CNT() {
  const t_tarif* t = card();
  if (!t) return nullptr;
  char s[64];
  const int next = D().count_rc + 1 > 999 ? 1 : D().count_rc + 1;
  std::snprintf(s, sizeof s, "%03d СЛ:%04d "_866, next, int(t->t_word));
  si_cnt = s;
  if (t->blok > 0) {
    std::snprintf(s, sizeof s, "БЛ"_866 "K:%d ", int(t->blok));
    si_cnt += s;
  }
  std::string prefix;
  if (copies(*t)) {
    std::snprintf(s, sizeof s, "%03d *", int(t->ncopy));
    prefix = s;
  }
  si_cnt += "СТ-ТЬ:"_866 + prefix + money(t->full_cost);
  if (t->nds_cost > 0 || t->nal_cost > 0) {
    if (t->nds_cost > 0) si_cnt += " НДС:"_866 + prefix + money(t->nds_cost);
    if (t->nal_cost > 0) si_cnt += " НЛГ:"_866 + prefix + money(t->nal_cost);
    int32_t total = lwGetFullCost(t);
    if (copies(*t)) total *= t->ncopy;
    si_cnt += " ИТОГО:"_866 + money(total);
  }
  return si_cnt.c_str();
}

void ModifyCount(t_loc_op* lop) {
  if (!lop || !lop->beg_m || !lop->beg_m->mess || !carries_counters(lop->beg_m->num)) return;
  // The record's text begins behind the start "ЗЦЗЦ " (after a shift run
  // a teleprinter may have lengthened).
  char* m = lop->beg_m->mess;
  char* z = std::strstr(m, "ЗЦЗЦ "_866);
  if (z) form_count(z + 5);
}

int form_SI(int n, int a, int b) { return build(n, a, b, pt_loc(P_LINE) != nullptr); }

int form_SI_PT(int n, int a, int b) { return build(n, a, b, true); }
