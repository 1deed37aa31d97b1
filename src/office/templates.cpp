// The receipt and RI-blank templates and the service telegrams of a
// telephone office's stored telegram (see templates.h).
#include "office/templates.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "office/odp.h"
#include "office/odptarif.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/opmsg.h"
#include "telegram/servtlg.h"
#include "telegram/tariff.h"

namespace {

constexpr int KINDS = 2, SLOTS = 10;
constexpr uint16_t MODE_READ = 1;
// One more than the 68 columns of a laid-out line: a filled line may reach 69 characters, and
// CenterStr then cuts it to 68.
constexpr int VALUE_MAX = 69;  // a value, and a work line
constexpr int REPORT_MAX = 210;

// The 20 buffers, taken once at start-up: [0] receipts, [1] RI blanks.
char* TEMPLATES[KINDS][SLOTS] = {};
// A new run takes its buffers anew (the pool they came from is gone).
void templates_reset() { std::memset(TEMPLATES, 0, sizeof TEMPLATES); }

// Null while there is no line table or P_LINE lies outside it, so callers test the result or put 0
// in its place.
DESLN* running() { return TABLIN && P_LINE < QLINES_TOTAL ? &TABLIN[P_LINE] : nullptr; }
STB_ROUTE* direction() {
  DESLN* d = running();
  return d ? d->snp : nullptr;
}

// No separator is put between the directory and RI\, so NAME_KK_STAT has to end with its own.
// Without a directory the path is relative, such as RI\blank3.ri for template 3 with kw_ri 1.
std::string path_of(int frm, int kw_ri) {
  std::string dir = NAME_KK_STAT ? std::string(NAME_KK_STAT).substr(0, 62) : "";
  char name[16];
  std::snprintf(name, sizeof name, kw_ri ? "blank%01d.ri" : "blank%01d.kwt", frm);
  return dir + "RI\\" + name;
}

// Reads template frm into its buffer; strict (a load at first need): an
// empty file or one over the limit is refused. True when loaded.
bool load(int frm, int kw_ri, bool strict) {
  char* b = TEMPLATES[kw_ri][frm];
  if (!b) return false;
  // Emptied before the file is looked at, so a failure further down leaves the slot reading as not
  // loaded.
  b[0] = 0;
  const std::string path = path_of(frm, kw_ri);
  if (!isFileExist(path.c_str())) return false;
  const int32_t size = get_file_size(path.c_str());
  // A file of 3000 bytes is cut to its first 2415 by the start-up load but refused by a strict
  // one. An empty file passes at start-up and simply leaves the buffer empty.
  if (size < 0 || (strict && (size == 0 || size > TEMPLATE_MAX))) return false;
  const int fd = ZUV_open(path.c_str(), MODE_READ);
  if (fd < 0) return false;
  const int n = size > TEMPLATE_MAX ? TEMPLATE_MAX : int(size);
  const int got = n ? ZUV_read(fd, b, uint16_t(n)) : 0;
  ZUV_close(fd);
  // A short read counts as a failure, and the part already in the buffer is hidden by emptying it
  // again.
  if (got != n) {
    b[0] = 0;
    return false;
  }
  b[n] = 0;
  return true;
}

std::string num(const char* fmt, long v) {
  char t[32];
  std::snprintf(t, sizeof t, fmt, v);
  return t;
}
// Stops at n bytes even when the field has no terminating zero.
std::string upto(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

// The value of parameter npar.
std::string value(int npar, const t_loc_pt& lp) {
  const t_getop& op = lp.op;
  const t_getpt& pt = lp.pt;
  const DESLN* d = running();
  // Must start empty: form_kass_num_PT appends to what it finds here.
  char t[96] = {};
  // The number is the token's character less '0': digits give 0 to 9, 'A' gives 65 - 48 = 17 and
  // 'H' gives 24, while 'a' gives 49 and ends in the default.
  switch (npar) {
    case 0: return std::string(69, '-');
    case 1:
    case 5: form_kass_num_PT(t); return t;
    case 2: return upto(pt.strADR_AB, VALUE_MAX);
    case 3: return upto(pt.strFIO, VALUE_MAX);
    case 4: return upto(pt.strTlf, sizeof pt.strTlf);
    case 6: return upto(pt.strADR_PN, VALUE_MAX);
    case 7: form_tek_date(t, 6); return t;
    case 8: return upto(pt.strTim, sizeof pt.strTim);
    case 9: mess_cost(0, t, op.trf.full_cost); return t;
    case 17: return num("%04ld", op.count);  // A
    case 18: return upto(pt.strTRF, VALUE_MAX);  // B
    case 19: return num("%03ld", op.trf.t_word);  // C
    // Both halves keep their leading zeros, so route 12 and index 7 print as 012007.
    case 20: return num("%03ld", op.route) + num("%03ld", op.index);  // D
    case 21: return num("%03ld", d ? d->ndr : 0);  // E
    case 22: return num("%08ld", long(op.un));  // F
    case 23: return upto(pt.strDop, sizeof pt.strDop);  // G
    case 24: return pt.strNTRF[0] ? "ТР"_866 + upto(pt.strNTRF, 2) : std::string();  // H
    // An empty value still uses up its token, which therefore vanishes from the line.
    default: return std::string();  // a … h, and the numbers between
  }
}

// One template line with its tokens replaced, at most cap characters.
std::string fill_line(const char* line, const t_loc_pt& lp, size_t cap) {
  std::string out;
  const char* p = line;
  while (*p && out.size() < cap) {
    int npar = 0;
    const int at = getTemplatePar(p, &npar);
    const size_t plain = at < 0 ? std::strlen(p) : size_t(at);
    // The text never grows past cap, so this subtraction cannot wrap. With cap npos, as for a
    // template's last line, nothing is cut.
    out.append(p, plain < cap - out.size() ? plain : cap - out.size());
    if (at < 0) break;
    // Skips the quote, the character and the closing quote. The search goes on in the template
    // only, so quotes inside an inserted value are not taken for tokens.
    p += at + 3;
    const std::string v = value(npar, lp);
    out.append(v, 0, cap > out.size() ? cap - out.size() : 0);
  }
  return out;
}

// A service telegram to a 6-digit destination: passport, header and
// title line, the body, the end; the store's answer.
bool store_service(t_pascom* p, const std::string& body) {
  std::string text;
  char line[256] = {};
  const DESLN* d = running();
  form_serv_ZZ(0, p, line, d ? d->type_line : tln_PT, 0);
  text = line;
  line[0] = 0;
  form_intitle_serv(line, 940, 0);
  text += line;
  text += body;
  text += "\r\nНННН  "_866;
  // The size covers header, title, body and end together, so it is set only once they are joined;
  // the field has 16 bits, hence the limit of 65535.
  p->size = uint16_t(text.size() > 0xFFFF ? 0xFFFF : text.size());
  return c_creat(p, text.c_str()) != 0;
}

}  // namespace

RESET_ON(RESET_ROOMS, templates_reset);

// ---- loading --------------------------------------------------------------------

int InitTemplateKwitRItlnPT() {
  for (int k = 0; k < KINDS; ++k)
    for (int n = 0; n < SLOTS; ++n) {
      // A buffer already held is kept, so a repeated call only reads the files again. Without
      // memory the slot stays null, which the functions using it test for, and the result is still
      // 1.
      if (!TEMPLATES[k][n]) TEMPLATES[k][n] = static_cast<char*>(give_mem(TEMPLATE_MAX + 1, 0));
      if (TEMPLATES[k][n]) load(n, k, false);
    }
  return 1;
}

int isTemplateKwit(int frm) { return frm >= 0 && frm < SLOTS && TEMPLATES[0][frm] && TEMPLATES[0][frm][0] ? 1 : 0; }
int isTemplateRI(int frm) { return frm >= 0 && frm < SLOTS && TEMPLATES[1][frm] && TEMPLATES[1][frm][0] ? 1 : 0; }

char* readBlankKWRI(int frm, int kw_ri) {
  if (frm < 0 || frm >= SLOTS || kw_ri < 0 || kw_ri >= KINDS) return nullptr;
  char* b = TEMPLATES[kw_ri][frm];
  if (!b) return nullptr;
  // Text once loaded is used without looking at the file again.
  if (b[0]) return b;
  return load(frm, kw_ri, true) ? b : nullptr;
}

// ---- the template language ------------------------------------------------------

int ishex(int c) {
  // The test for 0 is needed because strchr also finds the terminating zero, which would make the
  // end of a text count as a match.
  return (c >= '0' && c <= '9') || (c != 0 && std::strchr("aAbBcCdDeEfFgGhH", c) != nullptr) ? 1 : 0;
}

int getTemplatePar(const char* t, int* npar) {
  if (!t) return -1;
  // A quote that opens no token is passed over and the search resumes at the next character. For
  // ab"3" the result is 2 with parameter 3; "12" is no token, since its third character is not a
  // quote.
  for (const char* p = t; (p = std::strchr(p, '"')) != nullptr; ++p)
    if (ishex(uint8_t(p[1])) && p[2] == '"') {
      if (npar) *npar = p[1] - '0';
      return int(p - t);
    }
  return -1;
}

int readStrTmplKW(char* dst, const char** src) {
  int taken = 0, n = 0;
  const char* s = *src;
  // Carriage returns and the line feed count towards the 68 although they are not copied. A longer
  // line is not lost: its rest comes back as the next line.
  while (*s && taken < TEMPLATE_WIDTH) {
    const char c = *s++;
    ++taken;
    if (c == '\n') break;
    if (c != '\r') dst[n++] = c;
  }
  dst[n] = 0;
  *src = s;
  // An empty line gives 1 too; only the end of the text gives 0, which stops fill_template.
  return taken > 0 ? 1 : 0;
}

void CenterStr(char* dst, const char* src) {
  std::string s(src, strnlen(src, TEMPLATE_WIDTH + 1));
  if (s.size() >= 69) s.resize(TEMPLATE_WIDTH);
  else if (!s.empty() && s[0] == ' ') {
    // The leading blank counts as part of the line: a blank and ABC make 4 characters, (69 - 4) /
    // 2 = 32 more blanks go in front, and the right side is then filled up to 68.
    const size_t pad = (69 - s.size()) / 2;
    s.insert(0, pad ? pad : 1, ' ');
  }
  s.resize(TEMPLATE_WIDTH, ' ');
  std::memcpy(dst, s.data(), TEMPLATE_WIDTH);
  dst[TEMPLATE_WIDTH] = 0;
}

std::string fill_template(const char* templ, const t_loc_pt& lp, int kw_ri) {
  std::string out;
  if (!templ) return out;
  const char* src = templ;
  char line[TEMPLATE_WIDTH + 1];
  for (int k = 0; k < TEMPLATE_LINES && readStrTmplKW(line, &src); ++k) {
    // Tested after the line is taken, so a line feed at the very end of the file opens no further
    // line: the line before it is the last and gets no CR LF.
    if (!*src) {
      // The template's last line: as it is filled, without layout or end.
      out += fill_line(line, lp, std::string::npos);
      break;
    }
    char laid[TEMPLATE_WIDTH + 1];
    CenterStr(laid, fill_line(line, lp, VALUE_MAX).c_str());
    if (kw_ri == 0) out += "   ";
    out += laid;
    out += "\r\n";
  }
  return out;
}

void form_kass_num_PT(char* buf) {
  const DESLN* d = running();
  if (!buf || !d || !d->snp) return;
  char t[32];
  // The remainders keep the fields at their widths: section 3 with count 12345 gives /032345 after
  // the code. At most 13 characters are added, so buf needs that room and a terminated text;
  // without a direction it stays as it was.
  std::snprintf(t, sizeof t, "%.6s/%02d%04d", d->snp->ikspl_num, int(d->num_sect) % 100, int(d->count_rc) % 10000);
  std::strcat(buf, t);
}

// ---- the RI blank and the receipt -----------------------------------------------

t_pascom* form_kwit_pas_ptODP() {
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 39));
  if (!p) return nullptr;
  const DESLN* d = running();
  p->prt = 4;
  p->ctg = 6;
  p->type = 1;
  p->type_net = t_net(0);
  p->rc_time = zuv_now();
  p->nline = -1;
  p->pp = 1;
  p->ln_rec = uint16_t(P_LINE);
  p->nnapr_rc = d ? d->ndr : 0;
  return p;
}

bool formKWbyTempl(char* templ, t_loc_pt* lp, int kw_ri) {
  const STB_ROUTE* np = direction();
  if (!templ || !lp || !np) return false;
  const loc_ptODP& o = np->ptODP;
  const int32_t dest = kw_ri == 0 ? o.indKW : o.indRI;
  const t_net net = kw_ri == 0 ? o.netKW : o.netRI;
  t_pascom* p = form_kwit_pas_ptODP();
  if (!p) return false;
  // The six-digit destination is split in halves: 123456 becomes route 123 and index 456.
  p->index = uint16_t(dest % 1000);
  p->route = uint16_t(dest / 1000);
  p->type_net = net;
  // Works in the kept template buffer itself, so whatever it changes there stays for later
  // telegrams.
  changeZCZC(reinterpret_cast<uint8_t*>(templ));
  const bool ok = store_service(p, fill_template(templ, *lp, kw_ri));
  free_mem(p, 39);
  return ok;
}

int formRIptODP(t_loc_pt* lp) {
  const STB_ROUTE* np = direction();
  char* templ = np ? readBlankKWRI(np->ptODP.frmRI, 1) : nullptr;
  return templ && formKWbyTempl(templ, lp, 1) ? 1 : 0;
}

int formKWptODP(t_loc_pt* lp) {
  const STB_ROUTE* np = direction();
  char* templ = np ? readBlankKWRI(np->ptODP.frmKW, 0) : nullptr;
  return templ && formKWbyTempl(templ, lp, 0) ? 1 : 0;
}

int formRI_BLANK(t_loc_pt* lp) {
  const STB_ROUTE* np = direction();
  if (!np) return 0;
  // A destination of 0 means not wanted and does not count as a failure. The receipt is still
  // tried when the RI blank failed.
  int ok = 1;
  if (np->ptODP.indRI != 0 && !formRIptODP(lp)) ok = 0;
  if (np->ptODP.indKW != 0 && !formKWptODP(lp)) ok = 0;
  return ok;
}

// ---- the telephone copy ------------------------------------------------------------

int formCPY_TLF(t_loc_pt* lp, const t_pascom* p, const char* t) {
  const STB_ROUTE* np = direction();
  if (!lp || !p || !t || !np || np->ptODP.indCPY == 0) return 0;
  // The result is checked against the table's bounds and for an empty entry before it is used as a
  // subscript.
  const int n = test_6index(np->ptODP.indCPY, np->ptODP.netCPY);
  if (n <= 0 || n >= MAX_QNAPR || !TB_NAPR || !TB_NAPR[n]) return 0;
  const int num = TB_NAPR[n]->num;
  std::string text = "    КОПИЯ ТЕЛЕГРАММЫ:\r\n"_866;
  text += t;
  changeZCZC(reinterpret_cast<uint8_t*>(text.data()));
  auto* c = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 39));
  if (!c) return 0;
  const uint8_t prt = p->prt;
  // The copy gets its own passport, so the changes below leave the caller's untouched.
  std::memcpy(static_cast<void*>(c), p, sizeof(t_pascom));
  c_pascom_BHC(c, num, -1, uint16_t(text.size() > 0xFFFF ? 0xFFFF : text.size()));
  c->nnapr = int16_t(num);
  // Put back after c_pascom_BHC, so the copy keeps the priority of the original whatever that call
  // sets.
  c->prt = prt;
  c->ctg = 5;
  c->type = 1;
  // A copy the store refuses is a copy not made: the caller hears of it.
  const int stored = c_creat_cpy(c, text.c_str());
  free_mem(c, 39);
  return stored ? 1 : 0;
}

// ---- the scheme report ---------------------------------------------------------------

int formRIschem(t_tarif* trf, const t_pascom* psp) {
  if (!trf || !psp) return 0;
  auto money = [](int64_t k) {
    char t[32] = {};
    // Totals are worked out in 64 bits and held to the 32-bit range here: 100 copies at 30,000,000
    // would give 3,000,000,000 and print as 2,147,483,647.
    mess_cost(0, t, int32_t(k > INT32_MAX ? INT32_MAX : k < INT32_MIN ? INT32_MIN : k));
    return std::string(t);
  };
  std::string r = "\r\n";
  r += "Л/С "_866 + num("%06ld", long(trf->dpod));
  if (trf->type_cost == 0) r += " 00";
  else if (trf->type_cost == 1) r += " ХЗ"_866;
  else if (trf->type_cost == 2) r += " БЖ"_866;
  r += "\r\n";
  {
    char t[128] = {};
    form_tek_unic(t, psp->unic);
    form_kass_num(0, t, trf->kassa);
    r += t;
  }
  r += " ";
  {
    char t[16] = {};
    form_tek_date(t, 6);
    r += t;
  }
  r += " ";
  static const char* const PRT[5] = {"Р"_866, "A", "C", "П"_866, "Б"_866};
  // A priority of 5 or more has no letter and prints nothing, which also keeps the subscript
  // inside the table.
  if (psp->prt < 5) r += PRT[psp->prt];
  if (psp->ctg == 0) r += "B";
  else if (psp->ctg == 1) r += "K";
  r += " Ц"_866 + num("%03ld", psp->schem) + "/" + num("%03ld", trf->ncopy) + " " + num("%04ld", trf->t_word);
  r += " ТРФ:"_866 + money(trf->full_cost) + " ";
  if (trf->nds_cost > 0) r += " НДС:"_866 + money(trf->nds_cost);
  if (trf->nal_cost > 0) r += " НЛГ:"_866 + money(trf->nal_cost);
  r += "\r\n";
  const int64_t c = trf->ncopy;
  r += " /ТРФ:"_866 + money(c * trf->full_cost);
  if (trf->nds_cost > 0) r += " НДС:"_866 + money(c * trf->nds_cost);
  if (trf->nal_cost > 0) r += " НЛГ:"_866 + money(c * trf->nal_cost);
  // The sum appears only with a tax, as it would otherwise repeat the tariff total. Three copies
  // at 500 with 100 of one tax give 3 * (500 + 100) = 1800.
  if (trf->nds_cost > 0 || trf->nal_cost > 0)
    r += " ИТОГО:"_866 + money(c * (int64_t(trf->full_cost) + trf->nds_cost + trf->nal_cost));
  {
    char t[16] = {};
    form_tek_time(t, 1);
    r += std::string(" ") + t;
  }
  if (r.size() > size_t(REPORT_MAX)) r.resize(REPORT_MAX);
  auto* buf = static_cast<char*>(give_mem(uint32_t(r.size() + 1), 40));
  if (!buf) return 0;
  std::memcpy(buf, r.c_str(), r.size() + 1);
  const DESLN* d = running();
  // A configured report route that resolves takes the report; otherwise it goes to the line's own
  // direction, this time with the line's number.
  const int n = ROUTE_RI_SXM_ABA ? test_index(ROUTE_RI_SXM_ABA, net_KC) : 0;
  if (n > 0) return c_creat_BHC(buf, n, -1, -1);
  return c_creat_BHC(buf, d ? d->ndr : 0, int(P_LINE), -1);
}
