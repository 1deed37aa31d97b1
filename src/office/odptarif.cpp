// Tariffing of office lines (see odptarif.h). The readers, header marks
// and rule sets are the subscriber tariffing's (telegram/subtariff.h) in
// their office forms; the word count and the cost are the tariff's own.
#include "office/odptarif.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "office/odp.h"
#include "office/si.h"
#include "platform/cp866.h"
#include "store/schemes.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/statrec.h"
#include "telegram/country.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/marks.h"
#include "telegram/opmsg.h"
#include "telegram/servtlg.h"
#include "telegram/subtariff.h"
#include "telegram/tariff.h"

namespace {

constexpr int KWIT_MAX = 512;  // the receipt's text
constexpr int ADDR_MAX = 40;   // bytes of the address in it

DESLN* running() { return TABLIN && P_LINE < QLINES_TOTAL ? &TABLIN[P_LINE] : nullptr; }

// A negative mark number counts as absent, so mark_in is not called with a negative index.
bool has(const uint16_t* cod, int n) { return n >= 0 && mark_in(cod, n); }
bool any(const uint16_t* cod, std::initializer_list<int16_t> marks) {
  for (int16_t m : marks)
    if (has(cod, m)) return true;
  return false;
}

bool shift(uint8_t c) { return c == 0xF8 || c == 0xF9 || c == 0xFA; }
bool line_sep(uint8_t c) { return c == ' ' || c == '\n' || c == '\r'; }

// Amounts grow without passing the largest one.
void add(int32_t& sum, int32_t v) {
  // Summing in 64 bits keeps the addition itself from overflowing: 2147483000 + 1000 gives
  // 2147484000, which is then stored as 2147483647.
  const int64_t s = int64_t(sum) + v;
  sum = s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : int32_t(s);
}

std::string money(int64_t k) {
  // Takes kopecks: 12345 prints as 123.45 and 5 as 0.05. The cap matters for a total multiplied by
  // the number of copies, which can exceed 32 bits; the largest amount printed is 21474836.47.
  if (k > INT32_MAX) k = INT32_MAX;
  char t[24];
  std::snprintf(t, sizeof t, "%lld.%02lld", static_cast<long long>(k / 100), static_cast<long long>(k % 100));
  return t;
}

// The byte at off of area 1, -1 past what can be read.
int peek(int off) {
  uint8_t c = 0;
  // The position is set anew on each call, so the tariff line's readers carry their place only in
  // their own off and dl.
  if (!buf_kyr(P_LINE, 1, off) || !buf_read(P_LINE, 1, &c)) return -1;
  return c;
}

// Passes over the bytes `pass` accepts.
template <class P>
void skip(int* off, int* dl, P pass) {
  // off and dl move together, so off + dl keeps pointing at the end of the part. The first byte
  // refused is left for the next reader.
  while (*dl > 0) {
    const int c = peek(*off);
    if (c < 0 || !pass(uint8_t(c))) return;
    ++*off, --*dl;
  }
}

}  // namespace

// ---- the mark set -------------------------------------------------------------

void set_cod_ODP_by_predz(const t_getop* op, t_tarif* trf) {
  set_cod_by_predz(trf->mas_cod, op->ctg, op->prt, op->yw, true);
  // A scheme adds its own mark to priorities 2 and 3 only, and not where NUM_SK or NUM_PK already
  // stands. Both 0 and -1 in nsx mean no scheme here.
  if (op->nsx > 0) {
    trf->schem = op->nsx;
    if (op->prt == 2 && !has(trf->mas_cod, NUM_SK)) mark_set(trf->mas_cod, NUM_SX);
    if (op->prt == 3 && !has(trf->mas_cod, NUM_PK)) mark_set(trf->mas_cod, NUM_PX);
  }
}

// Both values start as the header's, and predz_of_marks may change them by the marks found. A
// difference in either one means the tariff line contradicts the header, and the result is 8.
int valid_cod_ODP_by_predz(const t_getop* op, const uint16_t* cod) {
  int prt = op->prt, ctg = op->ctg;
  predz_of_marks(cod, &prt, &ctg, true);
  return prt != op->prt || ctg != op->ctg ? 8 : 0;
}

int correct_cod_ODP(const uint16_t* cod) { return correct_cod_rules(cod, rules_ODP); }
int correct_cod_ptODP(const uint16_t* cod) { return correct_cod_rules(cod, rules_PT); }

// Compares the marks with what the running line is permitted: 8 at the first mark it may not use,
// or when there is no running line, and 0 when nothing is refused.
int status_cod_ODP(const uint16_t* cod) {
  const DESLN* d = running();
  if (!d) return 8;
  if (!d->t_cript && any(cod, {NUM_PK, NUM_SK, NUM_PF, NUM_SF})) return 8;
  if (!d->t_rocket && has(cod, NUM_RR)) return 8;
  if (!d->t_higher && any(cod, {NUM_WP, NUM_RF})) return 8;
  if (!d->t_inter && any(cod, {NUM_PM, NUM_CM})) return 8;
  // This refusal needs a known direction other than STB_MT whose t_servis is off; a line without a
  // direction passes.
  if (any(cod, {NUM_IP, NUM_IS}) && d->snp && d->snp != STB_MT && !d->snp->t_servis) return 8;
  return 0;
}

int analiz_cod_ODP(t_tarif* trf, int off, int dl, int BUF_L) { return analiz_cod_trf(trf, off, dl, BUF_L, false); }

// Result 0 accepts the tariff part, 2 means the marks are unreadable or do not go together, 8
// means they contradict the header or the line may not use them. The last two checks also cover
// marks derived from the header alone.
int check_tarif_cod_ODP(t_getop* op, int off, int dl) {
  if (!op) return 2;
  t_tarif& t = op->trf;
  // The whole tariff is reset first, so no mark, scheme or cost of the previous telegram survives.
  // Anything to be kept must be set after this line.
  t = t_tarif{};
  t.kassa = 2;
  if (dl >= 2) {
    const int s = skip_razd(1, off, dl);
    off += s;
    dl -= s;
    if (op->nsx > 0) t.schem = op->nsx;
    // The length is tested again because separators may have been all there was: dl 3 with two
    // separators leaves 1, and the marks then come from the header as if the part were empty.
    if (dl >= 2) {
      if (analiz_cod_ODP(&t, off, dl, 1) == 2) return 2;
      if (valid_cod_ODP_by_predz(op, t.mas_cod) == 8) return 8;
    } else {
      set_cod_ODP_by_predz(op, &t);
    }
  } else {
    set_cod_ODP_by_predz(op, &t);
  }
  if (!correct_cod_ODP(t.mas_cod)) return 2;
  return status_cod_ODP(t.mas_cod);
}

// ---- words and cost -----------------------------------------------------------

int is_auto_count_word_opODP(int ctg) {
  // 1 means the program counts the words itself, 0 that the count written in the telegram is tried
  // first. Category 1 gives 0 whatever the line's sign_edit says.
  const DESLN* d = running();
  if (!d || d->ndr < 0 || !d->snp) return 1;
  if (ctg == 1) return 0;
  return d->sign_edit ? 1 : 0;
}

int find_count_word_opODP(t_tarif* trf, int BUF_L, int) { return find_count_word_abODP(trf, BUF_L); }

// Copies the whole area into a string, finds where the text starts and gets the word count. It
// returns 0 only for a null record; a failed reading of the written count falls through to
// count_tlg.
int beg_tarif_opODP(t_getop* op, int BUF_L) {
  if (!op) return 0;
  t_tarif& t = op->trf;
  const int end = buf_get_kyw(P_LINE, BUF_L);
  std::string s;
  s.reserve(size_t(end > 0 ? end : 0));
  if (buf_kyr(P_LINE, BUF_L, 0)) {
    uint8_t c = 0;
    for (int k = 0; k < end && buf_read(P_LINE, BUF_L, &c); ++k) s += char(c);
  }
  // After the office's first line, after the "=" of its tariff part (or
  // the next line end), and one byte more.
  size_t at = s.find('\r');
  at = at == std::string::npos ? 0 : at + 1;
  size_t eq = s.find('=', at);
  if (eq == std::string::npos) eq = s.find('\r', at);
  if (eq != std::string::npos) at = eq + 1;
  if (at < s.size()) ++at;
  t.text = int16_t(at);
  t.dl_text = int16_t(int(s.size()) - int(at));
  if (!is_auto_count_word_opODP(op->ctg) && find_count_word_opODP(&t, BUF_L, op->ctg)) return 1;
  count_tlg(&t, BUF_L);
  count_less_one(&t);
  return 1;
}

void formNCpySchem(t_tarif* trf) {
  if (!trf || !trf->schem) return;
  trf->ncopy = int16_t(sxem_k_member(find_sxem(trf->schem)));
}

// The words must be counted before cost_tlg prices them. The number of copies is filled in only
// for a scheme telegram with dpod set; the costs themselves stay per copy.
int tarif_opODP(t_getop* op, int BUF_L) {
  if (!op) return 0;
  beg_tarif_opODP(op, BUF_L);
  cost_tlg(&op->trf, 0);
  if (op->trf.schem && op->trf.dpod) formNCpySchem(&op->trf);
  return 1;
}

// Zeroes the amounts of a scheme telegram with dpod set, unless it carries NUM_KX or NUM_KB. The
// zero type_cost makes trf_stat_ln_ODP count it in the first group.
void clear_scheme_costs(t_tarif& t) {
  if (!t.schem || !t.dpod || mark_in(t, NUM_KX) || mark_in(t, NUM_KB)) return;
  t.full_cost = t.nds_cost = t.nal_cost = 0;
  t.type_cost = 0;
}

// ---- the receipt --------------------------------------------------------------

int form_kwit_ODP(t_getop* op) {
  DESLN* d = running();
  if (!op || !d) return 0;
  const t_tarif& t = op->trf;
  // Only kassa 2 and 5 get a printed receipt; any other value is answered with SI 60, which also
  // counts as success. The telephone office's check starts with kassa 0 and so leads here unless
  // the value is changed later.
  if (t.kassa != 2 && t.kassa != 5) {
    form_SI(60, 0, 0);
    return 1;
  }
  std::string k = "\r\n";
  if (C_COUNTRY_LOC == 1) k += "  REVIZOZIVIRE ZUVER UV";
  else if (C_COUNTRY_LOC == 15) k += "  ОАО ДОРВЕНТАЛИКС"_866;
  else k += "  МИНИСТЕРСТВО СВЯЗИ "_866 + std::string(T_COUNTRY_DOC, strnlen(T_COUNTRY_DOC, sizeof T_COUNTRY_DOC));
  k += "\r\n";
  // The direction's name centred in 23 columns.
  {
    // strnlen bounds the copy by the field's size, so a name that fills adr without a terminator
    // is still read correctly.
    const std::string name = d->snp ? std::string(d->snp->adr, strnlen(d->snp->adr, sizeof d->snp->adr)) : "";
    // A name of 10 characters gets (23 - 10) / 2 = 6 blanks before it and 7 after. A name longer
    // than 23 is kept whole and pushes the title to the right.
    std::string col = name.size() < 23 ? std::string((23 - name.size()) / 2, ' ') + name : name;
    if (col.size() < 23) col.resize(23, ' ');
    k += col + "КВИТАНЦИЯ ЗА ТЕЛЕГРАММУ\r\n"_866;
  }
  {
    char line[128] = {};
    form_tek_unic(line, uint32_t(op->un));
    form_kass_num(0, line, t.kassa);
    std::strcat(line, " ");
    put_prt_cat(line, t.mas_cod);
    std::strcat(line, " ");
    form_tek_date(line, 2);
    std::strcat(line, " ");
    form_tek_time(line, 0);
    k += line;
    k += "\r\n";
  }
  {
    k += "КУДА:"_866;
    // Tariffing must have run before this, since it sets text. The address ends at "=", at a zero
    // byte or after ADDR_MAX bytes.
    buf_kyr(P_LINE, 1, t.text + 1);
    uint8_t c = 0;
    for (int n = 0; n < ADDR_MAX && buf_read(P_LINE, 1, &c) && c != '=' && c; ++n) k += char(c);
    k += "\r\n";
  }
  {
    // For 3 copies the prefix is "003 *" and the amounts after it are for one copy; only the total
    // below is multiplied by 3, in 64 bits. The total is printed only when there is a tax amount
    // beside the cost.
    const bool copies = t.schem && t.dpod && t.ncopy > 1;
    char pre[16] = {};
    if (copies) std::snprintf(pre, sizeof pre, "%03d *", int(t.ncopy));
    k += "  СТОИМОСТЬ: "_866;
    k += pre + money(t.full_cost);
    if (t.nds_cost > 0 || t.nal_cost > 0) {
      if (t.nds_cost > 0) k += " HДС: "_866 + std::string(pre) + money(t.nds_cost);
      if (t.nal_cost > 0) k += " НЛГ: "_866 + std::string(pre) + money(t.nal_cost);
      int64_t total = lwGetFullCost(&t);
      if (copies) total *= t.ncopy;
      k += " ИТОГО: "_866 + money(total);
    }
    k += "\r\n";
  }
  k += "  ПРЕТЕНЗИИ ПРИНИМАЮТСЯ\r\n"_866;
  k += "   B ТЕЧЕНИЕ 7 МЕСЯЦЕВ\r\n"_866;
  k += "     CО ДНЯ ПОДАЧИ\r\n"_866;
  k += "\r\nНННН  "_866;  // the end signal
  // At most 511 characters remain, so the copy of size + 1 bytes below fits the buffer with its
  // terminator. An overlong receipt loses its tail, which holds the end signal.
  if (k.size() >= size_t(KWIT_MAX)) k.resize(KWIT_MAX - 1);
  auto* buf = static_cast<char*>(give_mem(KWIT_MAX, 40));
  if (!buf) return 0;
  std::memcpy(buf, k.c_str(), k.size() + 1);
  return c_creat_BHC_prt(buf, d->ndr, P_LINE, 2, -1) ? 1 : 0;
}

// ---- the day record -------------------------------------------------------------

void trf_stat_ln_ODP(DESLN* LN, const t_getop* ln) {
  if (!LN || !LN->stat_ln || !ln) return;
  t_stat_bd& b = *LN->stat_ln;
  const t_tarif& t = ln->trf;
  // Such telegrams are only counted; no amount of theirs enters the sums.
  if (t.doxod == 1) {
    ++b.n_rekl;
    return;
  }
  // Splits telegrams into two kinds by kassa; a value outside 0 and 2 to 5 adds to the group's sum
  // only. For example, kassa 3 with type_cost 1 and cost 1200 adds 1200 to sum_econ and s_adv_econ
  // and 1 to n_adv_econ.
  const int kind = t.kassa == 0 || t.kassa == 2 || t.kassa == 5 ? 1 : t.kassa == 3 || t.kassa == 4 ? 2 : 0;
  const int32_t c = lwGetFullCost(&t);
  auto count = [&](int32_t& sum, uint16_t& n_cas, int32_t& s_cas, uint16_t& n_adv, int32_t& s_adv) {
    add(sum, c);
    if (kind == 1) ++n_cas, add(s_cas, c);
    if (kind == 2) ++n_adv, add(s_adv, c);
  };
  switch (t.type_cost) {
    case 0: count(b.sum_popyl, b.n_cas_popyl, b.s_cas_popyl, b.n_adv_popyl, b.s_adv_popyl); break;
    case 1: count(b.sum_econ, b.n_cas_econ, b.s_cas_econ, b.n_adv_econ, b.s_adv_econ); break;
    case 2: count(b.sum_budget, b.n_cas_budget, b.s_cas_budget, b.n_adv_budget, b.s_adv_budget); break;
    default: break;
  }
}

// ---- the telephone-taking office's tariff line ---------------------------------

void read_dig_word(int* off, int* dl, char* field, int max) {
  int n = 0;
  // field needs max + 1 bytes. The code 0xF8 is stepped over inside a number and does not count
  // towards max. Reading stops at max digits and leaves the rest: of "12345678" with max 7 the 8
  // stays for the next reader.
  while (*dl > 0 && n < max) {
    const int c = peek(*off);
    if (c < 0) break;
    if (c == 0xF8) {
      ++*off, --*dl;
      continue;
    }
    if (c < '0' || c > '9') break;
    field[n++] = char(c);
    ++*off, --*dl;
  }
  field[n] = 0;
}

void getTLF(int* off, int* dl, char* field, int max) {
  skip(off, dl, [](uint8_t c) { return line_sep(c) || shift(c); });
  read_dig_word(off, dl, field, max);
}

// The field is emptied first because the extra number is optional: without "+" nothing is read,
// and the digits found there are left for getTIM. Line ends are not skipped before the "+", only
// after it.
void getDOP(int* off, int* dl, char* field, int max) {
  field[0] = 0;
  skip(off, dl, [](uint8_t c) { return c == ' ' || c == 0xF8 || c == 0xF9; });
  if (*dl <= 0 || peek(*off) != '+') return;
  skip(off, dl, [](uint8_t c) { return c == '+' || line_sep(c) || shift(c); });
  read_dig_word(off, dl, field, max);
}

void getTIM(int* off, int* dl, char* field, int max) {
  skip(off, dl, [](uint8_t c) { return line_sep(c) || shift(c); });
  read_dig_word(off, dl, field, max);
}

// Copies the marks without shifts and line ends into trf, which needs max + 1 bytes, and replaces
// a "ТР" code by its text from TABCOD. The result is the length the caller must go on with,
// because a replacement also rewrites the area.
int getTRF(int off, int dl, char* trf, int max, char* ntrf) {
  ntrf[0] = 0;
  std::string t;
  buf_kyr(P_LINE, 1, off);
  uint8_t c = 0;
  for (int k = 0; k < dl && int(t.size()) < max && buf_read(P_LINE, 1, &c); ++k)
    if (!shift(c) && c != '\r' && c != '\n') t += char(c);
  const size_t at = t.find("ТР"_866);
  auto give = [&] {
    std::memcpy(trf, t.data(), t.size());
    trf[t.size()] = 0;
  };
  if (at == std::string::npos) {
    give();
    return dl;
  }
  // The code is the two characters after "ТР", fewer if the text ends there; ntrf therefore needs
  // 3 bytes. The erase below removes the letters and the code together.
  const std::string code = t.substr(at + 2, 2);
  std::memcpy(ntrf, code.data(), code.size());
  ntrf[code.size()] = 0;
  t.erase(at, 4);
  const int n = tab_find_cod(code.c_str());
  // With an unknown code or an empty table text the area stays as received and the old length is
  // returned; only trf lacks the code.
  if (n < 0 || n >= KOL_COD || !TABCOD[n].text[0]) {
    give();
    return dl;
  }
  t += TABCOD[n].text;
  if (int(t.size()) > max) t.resize(size_t(max));
  for (size_t b; (b = t.find("  ")) != std::string::npos;) t.erase(b, 1);
  give();
  // The area is rewritten from off so that the later analysis, which reads the area and not trf,
  // sees the expanded marks. The "=" and line end written after them are not in the returned
  // length: 9 characters of marks return 9 and write 12 bytes.
  buf_kyw(P_LINE, 1, off);
  for (char ch : t + "=\r\n") buf_write(P_LINE, 1, uint8_t(ch));
  return int(t.size());
}

// Appends to text, which must already be a terminated string with room for up to two characters
// per mark set and the terminator.
void ptGetCodTrf(const uint16_t* cod, char* text) {
  if (!text) return;
  char* e = text + std::strlen(text);
  for (int k = 0; cod && TABCOD && k < KOL_COD; ++k)
    if (mark_in(cod, k))
      for (const char* c = TABCOD[k].cod; *c && c < TABCOD[k].cod + 2; ++c) *e++ = *c;
  *e = 0;
}

// ---- the telephone-taking office's twins ---------------------------------------

void set_cod_ptODP_by_predz(t_loc_pt* lp, t_tarif* trf) {
  set_cod_ODP_by_predz(&lp->op, trf);
  // Emptied first because ptGetCodTrf appends; otherwise the previous telegram's marks would stay
  // in front.
  lp->pt.strTRF[0] = 0;
  ptGetCodTrf(trf->mas_cod, lp->pt.strTRF);
}

int valid_cod_ptODP_by_predz(const t_getop* op, uint16_t* cod) {
  int prt = op->prt, ctg = op->ctg;
  predz_of_marks(cod, &prt, &ctg, false);
  if (prt != op->prt || ctg != op->ctg) return 8;
  // Unlike the office's check, this one completes the set: a notice asked for in the header but
  // not marked in the tariff line gets NUM_YS for priorities 1 and 2 and NUM_YW for the others.
  // That is why cod is not const here.
  if (op->yw && !has(cod, NUM_YW) && !has(cod, NUM_YS)) {
    const int16_t m = op->prt == 1 || op->prt == 2 ? NUM_YS : NUM_YW;
    if (m >= 0) mark_set(cod, m);
  }
  return 0;
}

int status_cod_ptODP(const uint16_t* cod) { return status_cod_ODP(cod); }

int analiz_cod_ptODP(t_tarif* trf, int off, int dl, int BUF_L) { return analiz_cod_ODP(trf, off, dl, BUF_L); }

// Reads the tariff line strictly in order: telephone number, extra number, time, marks. Each
// reader advances off and dl for the next. From "1234567+12 0930" the fields become 1234567, 12
// and 0930. A line too short for its fields gives 8; the other results are those of the office's
// check.
int check_tarif_cod_ptODP(t_loc_pt* lp, int off, int dl) {
  if (!lp) return 2;
  t_getop& op = lp->op;
  t_getpt& pt = lp->pt;
  t_tarif& t = op.trf;
  t = t_tarif{};
  t.kassa = 0;
  if (dl <= 1) return 8;
  const int s = skip_razd(1, off, dl);
  off += s;
  dl -= s;
  if (op.nsx > 0) t.schem = op.nsx;
  pt.strTlf[0] = pt.strDop[0] = pt.strTim[0] = 0;
  if (dl < 7) return 8;
  getTLF(&off, &dl, pt.strTlf, 7);
  if (dl < 3) return 8;
  getDOP(&off, &dl, pt.strDop, 3);
  getTIM(&off, &dl, pt.strTim, 4);
  // Nothing follows the time, so the marks come from the header, and strTRF is built from them
  // instead of from the line.
  if (dl <= 1) {
    set_cod_ptODP_by_predz(lp, &t);
  } else {
    // dl must take the returned length, since an expanded code changes how many bytes the analysis
    // has to read.
    dl = getTRF(off, dl, pt.strTRF, 69, pt.strNTRF);
    if (analiz_cod_ptODP(&t, off, dl, 1) == 2) return 2;
    if (valid_cod_ptODP_by_predz(&op, t.mas_cod) == 8) return 8;
  }
  if (!correct_cod_ptODP(t.mas_cod)) return 2;
  return status_cod_ptODP(t.mas_cod);
}

// Only category 1 uses the count written in the telegram; sign_edit has no say here, unlike on the
// office's line.
int is_auto_count_word_ptODP(int ctg) {
  const DESLN* d = running();
  if (!d || d->ndr < 0 || !d->snp) return 1;
  return ctg == 1 ? 0 : 1;
}

int find_count_word_ptODP(t_tarif* trf, int BUF_L, int ctg) {
  if (!trf) return 0;
  // The length runs from the start of the area, not of the text, because the count is looked for
  // from offset 0. A result of 0 makes the caller count the words itself.
  const int len = trf->text + trf->dl_text;
  if (len <= 0 || len >= 5120) return 0;
  const int c = get_count_word_pt(BUF_L, 0, len, ctg);
  if (c <= 0) return 0;
  trf->t_word = trf->d_word = int16_t(c);
  return 1;
}

int beg_tarif_ptODP(t_loc_pt* lp, int BUF_L) {
  if (!lp) return 0;
  t_getop& op = lp->op;
  // Without a recorded text start the position is searched for as on an office line; otherwise
  // off_txt is taken as it stands.
  if (op.off_txt == 0) {
    beg_tarif_opODP(&op, BUF_L);
    return 1;
  }
  t_tarif& t = op.trf;
  t.text = op.off_txt;
  t.dl_text = int16_t(buf_get_kyw(P_LINE, BUF_L) - op.off_txt);
  if (t.dl_text < 0) t.dl_text = 0;
  if (!is_auto_count_word_ptODP(op.ctg) && find_count_word_ptODP(&t, BUF_L, op.ctg)) return 1;
  count_tlg(&t, BUF_L);
  count_less_one(&t);
  return 1;
}

int tarif_ptODP(t_loc_pt* lp, int BUF_L) {
  if (!lp) return 0;
  beg_tarif_ptODP(lp, BUF_L);
  // The second argument is 1 here and 0 for the office; apart from that and the choice of text
  // start the steps are the same.
  cost_tlg(&lp->op.trf, 1);
  if (lp->op.trf.schem && lp->op.trf.dpod) formNCpySchem(&lp->op.trf);
  return 1;
}

// The office's record makes form_SI give the telephone office's SI 60.
int form_kwit_ptODP(t_loc_pt* lp) { return lp ? form_kwit_ODP(&lp->op) : 0; }

void trf_stat_ln_ptODP(DESLN* LN, const t_loc_pt* lp) {
  // A line whose sit is null or equal to SIT is left out altogether, so its day record is not
  // touched either.
  if (!LN || !LN->stat_ln || !LN->sit || LN->sit == SIT || !lp) return;
  const t_tarif& t = lp->op.trf;
  t_stat_st& s = *LN->sit;
  if (t.doxod == 1) {
    ++LN->stat_ln->n_rekl;
    ++s.count_rm;
    // Returning here keeps n_rekl from being counted twice, as trf_stat_ln_ODP would count the
    // same telegram again.
    return;
  }
  ++s.count1;
  add(s.summa1, t.full_cost);
  add(s.summa_nds1, t.nds_cost);
  add(s.summa_nal, t.nal_cost);
  trf_stat_ln_ODP(LN, &lp->op);
}
