// Telegrams exchanged with subscribers (see subtel.h): the helpers that
// the exchange lines' reception and the subscriber-telegraph trunk share.
// Texts are built in growing strings; a caller's buffer receives at most
// what its size allows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/services.h"
#include "exchange/config.h"
#include "exchange/exchange.h"
#include "exchange/subtel.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "office/odp.h"
#include "platform/cp866.h"
#include "stat/stat.h"
#include "store/passport.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/country.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "telegram/servtlg.h"
#include "telegram/subtariff.h"
#include "trunk/trunk.h"

// Serves one telegraph line: waits for its events, checks and stores typed characters, parses the
// pre-header, turns the receive buffer into a stored telegram and forms receipts and transmission
// records. at_in_tlg takes characters one at a time and at the first CR has at_analiz_comm fill
// the t_getat; at_anl_comm later reads the whole buffer again and relies on the address, category
// and text offset left there. The line is not passed around: P_LINE, the event in ACT_PROC and the
// TABLIN row behind D() are shared state, so these calls belong in the process serving that line.
const char* const AT_ERR_TLG = "\n\rНЕТ ТЕЛЕГPАММЫ\n\r"_866;
const char* const AT_ERR_PRZ = "\n\rНАPУШЕHИЕ ФОPМАТА\r\n"_866;
const char* const AT_ERR_PRT = "\n\rОШИБКА В КАТЕГОPИИ СPОЧHОСТИ\r\n"_866;
const char* const AT_ERR_CTG = "\n\rОШИБКА В КАТЕГОPИИ ОБPАБОТКИ\r\n"_866;
const char* const AT_ERR_NET = "\n\rОШИБКА В ИHДЕКСЕ СЕТИ\r\n"_866;
const char* const AT_ERR_NUM = "\n\rОШИБКА В ИHДЕКСЕ\r\n"_866;
const char* const AT_ERR_DLG = "\n\rДЛИHHЫЙ ТЕКСТ\n\r"_866;
const char* const AT_ERR_STP = "\n\rТЛГ НЕ ПРИНЯТА ИСКАЖЕНИЯ\n\r"_866;
const char* const AT_ERR_TRF = "\n\rОШИБКА В ТАРИФНЫХ ОТМЕТКАХ\r\n"_866;
const char* const AT_ERR_STS_TRF = "\n\rНЕСООТВЕТСТВИЕ ТАРИФНЫХ ОТМЕТОК ПРЕДЗАГОЛОВКУ\r\n"_866;
const char* const AT_ERR_AO = "\n\rПPОВЕPЬТЕ СВОЙ АВТООТВЕТ\n\r"_866;
const char* const AT_ERR_ABON = "\n\rАБОНЕНТ НЕ ЗАPЕГИСТPИPОВАН\n\r"_866;

namespace {

constexpr uint8_t FIG = 0xF8, LAT = 0xF9, RUS = 0xFA;
const char* const NOT_TAKEN = " ТЛГ НЕ ПРИНЯТА\n\r"_866;

DESLN& D() { return TABLIN[P_LINE]; }

bool line_ev(uint8_t code) {
  return (ACT_PROC.sourc == EV_LINE || ACT_PROC.sourc == EV_CP866) && ACT_PROC.s == code;
}
bool timer_ev() { return ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER; }
bool typed_char() {
  return (ACT_PROC.sourc == EV_LINE || ACT_PROC.sourc == EV_CP866) && valid_ascii_p(ACT_PROC.s);
}

// The window of the last n characters: appends c, sliding once full.
void slide(char* w, int16_t* k, int n, char c) {
  // The terminator goes to w[n] once the window is full, so w needs n + 1 bytes. With n = 4,
  // "XZCZ" followed by C becomes "ZCZC".
  if (*k < n) {
    w[(*k)++] = c;
  } else {
    std::memmove(w, w + 1, size_t(n - 1));
    w[n - 1] = c;
  }
  w[*k] = 0;
}

// The start signal has three spellings: the Cyrillic ЗЦЗЦ in CP866 bytes, ZCZC and +:+:. The
// comparison is exact, so the window must hold just these four characters.
bool is_start(const char* w) {
  return std::strcmp(w, "\x87\x96\x87\x96") == 0 || std::strcmp(w, "ZCZC") == 0 || std::strcmp(w, "+:+:") == 0;
}

bool digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool shift(uint8_t c) { return c == FIG || c == LAT || c == RUS; }

std::string fmt(const char* f, long v) {
  char b[32];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// A formatter that appends to a C buffer, into a string.
template <class F>
std::string piece(F f) {
  // The formatter is not told the size, so its text must fit 95 characters and a terminator.
  // Zeroing lets appending formatters start from an empty string.
  char t[96] = {};
  f(t);
  return t;
}

}  // namespace

// ---- the trunk's waits

logical get_rs_at() {
  get_rs_p();
  if (ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 35) stop_rs_y(P_LINE);
  // Reports only CODE_TIMER_L; the waits below ignore this result and look in ACT_PROC for
  // CODE_TIMER themselves.
  return ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER_L;
}

// Sends a clear and waits for the line's own clear or the configured time-out. The caller cannot
// tell which came, and other events in between are dropped.
void put_break_at() {
  put_rs_s(P_LINE, CODE_CLEAR);
  timer_start_n(P_LINE, int16_t(GetTmtCnfBrk(P_LINE)));
  for (;;) {
    get_rs_at();
    if (line_ev(CODE_CLEAR) || timer_ev()) return;
  }
}

// TRUE when the full time passed, FALSE when the line cleared first; the clear has then already
// been answered, so the caller must not confirm it again.
logical pause_at(int sec) {
  timer_start_n(P_LINE, int16_t(sec));
  for (;;) {
    get_rs_at();
    if (timer_ev()) return TRUE;
    if (line_ev(CODE_CLEAR)) {
      put_break_at();
      return FALSE;
    }
  }
}

namespace {
// The end of the line's output within sec seconds; a clear stops it and is
// confirmed. With cn, the subscriber's typing is counted (a fourth
// character ends the wait) and a time-out leaves the output running.
logical output_end(int sec, int* cn) {
  // The count covers this wait alone; at_rem adds it to the running total.
  if (cn) *cn = 0;
  timer_start_n(P_LINE, int16_t(sec));
  for (;;) {
    get_rs_at();
    if (line_ev(CODE_READY)) return TRUE;
    if (line_ev(CODE_CLEAR)) {
      stop_rs_t(P_LINE);
      put_break_at();
      return FALSE;
    }
    if (timer_ev()) {
      if (!cn) stop_rs_t(P_LINE);
      return FALSE;
    }
    if (cn && typed_char() && ++*cn >= 4) return FALSE;
  }
}
}  // namespace

logical wait_print_at(int sec) { return output_end(sec, nullptr); }
logical wait_print_rem(int sec, int* cn) { return output_end(sec, cn); }

// *krem adds up over several waits: two characters typed in one and two in the next reach 4 and
// record sys_BREAK.
logical at_rem(int* krem, int cn, t_pascom* psp) {
  *krem += cn;
  if (*krem < 4) return FALSE;
  at_set_sys(psp, sys_BREAK);
  return TRUE;
}

// The answer-back field doubles as a list of signals, one byte per repetition. count_rep is not
// advanced here, so a second call for the same repetition overwrites the first signal.
void at_set_sys(t_pascom* psp, t_sys s) {
  if (psp && psp->count_rep < sizeof psp->auto_ans_rec) psp->auto_ans_rec[psp->count_rep] = char(s);
}

// Signals already recorded stay: with count_rep 7 only slots 7, 8 and 9 are filled, and count_rep
// ends at 10.
void at_set_sys_all(t_pascom* psp, t_sys s) {
  if (!psp) return;
  for (int i = psp->count_rep; i < 10; ++i) psp->auto_ans_rec[i] = char(s);
  psp->count_rep = 10;
}

// ---- answer-backs

int test_auto_USSR(const char* ao, int16_t* net, int32_t* num) {
  if (!ao || !net || !num) return 0;
  const auto* a = reinterpret_cast<const uint8_t*>(ao);
  // The layout is fixed at 20 bytes: CR, LF, figures shift, 01 or 02, one unchecked byte, the
  // number in bytes 6 to 11, and a Latin shift last. 01 with 123456 gives net_KC and 123456. The
  // strnlen test comes first so that a shorter text is not read past its end.
  if (strnlen(ao, 20) == 20 && a[0] == '\r' && a[1] == '\n' && a[2] == FIG && a[19] == LAT && a[3] == '0' &&
      (a[4] == '1' || a[4] == '2')) {
    char d[7] = {};
    std::memcpy(d, ao + 6, 6);
    *net = a[4] == '1' ? net_KC : net_AT;
    *num = int32_t(std::atol(d));
    return 1;
  }
  *net = net_NO;
  *num = 0;
  return 0;
}

// Only the first run of digits counts, and of it the first six: "12 345678" fails although a
// longer run follows. On failure *num is left as it was.
int test_auto_TELEX(const char* ao, int32_t* num) {
  if (!ao || !num) return 0;
  int i = 0;
  while (i < 20 && ao[i] && !digit(uint8_t(ao[i]))) ++i;
  int n = 0;
  while (i + n < 20 && digit(uint8_t(ao[i + n]))) ++n;
  if (n < 6) return 0;
  int32_t v = 0;
  for (int k = 0; k < 6; ++k) v = v * 10 + (ao[i + k] - '0');
  *num = v;
  return 1;
}
// The library reads a payer's number from the answer-back with them.
EXCH_HOOK(auto_ussr, test_auto_USSR);
EXCH_HOOK(auto_telex, test_auto_TELEX);

logical is_DOC_AO(const char* ao) {
  // The word compared sits in bytes 16 to 18, so at least 19 characters are needed.
  if (!ao || strnlen(ao, 19) < 19) return FALSE;
  for (const char* w : {"ДОС"_866, "РУС"_866, "УПТ"_866, "ИЗБ"_866})
    if (std::memcmp(ao + 16, w, 3) == 0) return TRUE;
  return FALSE;
}

void form_zuv_auto_ckk(char* text) {
  std::string s = "\xF8\r\n";
  s += fmt("%03ld", long(ROUTE_LOC) % 1000);
  s += fmt("%03ld", long(uint32_t(D_COMM_AT) % 1000u));
  s += "\xF9 BRUM  ";
  s += std::string(T_COUNTRY_AO, strnlen(T_COUNTRY_AO, 2));
  // Three leading bytes, six digits, eight bytes of name and two of country make 19; a shorter
  // country code is padded with spaces. The closing shift makes 20, so the caller's buffer must
  // hold 21 bytes with the terminator.
  s.resize(19, ' ');
  s += "\xF9";
  std::memcpy(text, s.c_str(), 21);
}

// ---- start and end signals

void at_set_state(t_getat* at, t_alstate st) {
  // Emptying the window keeps characters seen in the old state from completing a signal in the new
  // one.
  at->lstate = st;
  at->kfind = 0;
  std::memset(at->find, 0, sizeof at->find);
}

// Takes its character from the current event, so it must be called once for each typed character.
logical prow_zz(t_getat* at) {
  slide(at->find, &at->kfind, 4, char(ACT_PROC.s));
  return logical(at->kfind == 4 && is_start(at->find));
}

// The end signal is four letters, Cyrillic НННН or Latin NNNN, and two spaces; the letters alone
// do not count.
logical prow_hh(t_getat* at) {
  slide(at->find, &at->kfind, 6, char(ACT_PROC.s));
  return logical(at->kfind == 6 &&
                 (std::strcmp(at->find, "\x8D\x8D\x8D\x8D  ") == 0 || std::strcmp(at->find, "NNNN  ") == 0));
}

// Restarts the buffer with the Cyrillic signal, so the pre-header starts at byte 4, where
// test_prpredz begins reading.
void at_put_ZCZC() {
  buf_kyw(P_LINE, 0, 0);
  buf_kyr(P_LINE, 0, 0);
  for (uint8_t c : {0x87, 0x96, 0x87, 0x96}) buf_write(P_LINE, 0, c);
}

// The result is the reverse of prow_zz: FALSE means the start signal has just been completed.
logical at_analiz_ZCZC(int* k, char* w, uint8_t c) {
  int16_t n = int16_t(*k);
  slide(w, &n, 4, char(c));
  *k = n;
  return logical(!(n == 4 && is_start(w)));
}

t_atstep at_in_tlg(t_getat* at, t_attext* t, bool distortion, bool typed, uint8_t c, const char** fault) {
  if (distortion) {
    // A distortion before the pre-header is complete ends reception. Later the allowance grows
    // with the text: at 650 characters it is 650 / 300 + 1 = 3, and the fourth distortion is a
    // fault.
    if (!t->header || ++t->distorted > t->chars / 300 + 1) {
      *fault = AT_ERR_STP;
      return at_fault;
    }
    at->pr_err = TRUE;
    return at_ignored;
  }
  if (!typed) return at_ignored;
  ++t->chars;
  // A second start signal is a format fault, except in the text of a category 1 telegram. The
  // window is tested first in the condition so that it sees every typed character, whatever the
  // category.
  if (!at_analiz_ZCZC(&t->kzz, t->wzz, c) && !(t->header && at->ctg == 1)) {
    *fault = AT_ERR_PRZ;
    return at_fault;
  }
  if (t->header) timer_start_l(P_LINE, 3);
  // Shift codes are left out of the pre-header but kept in the text. A failed write means the
  // buffer takes no more and is reported as too long a text.
  if (!(shift(c) && !t->header) && !buf_write(P_LINE, 0, c)) {
    *fault = AT_ERR_DLG;
    return at_fault;
  }
  if (t->header || c != '\r') return at_kept;
  t->header = true;
  // The write position just past the CR is where the text will start; at_anl_comm cuts the
  // pre-header off there.
  at->off_cod = at->off_txt = int16_t(buf_get_kyw(P_LINE, 0));
  logical kod = FALSE;
  if ((*fault = at_analiz_comm(&kod, at)) != nullptr) return at_fault;
  return at_header;
}

// ---- the pre-header

namespace {

// Category and priority agree (the rules of subscriber telegrams).
bool test_at_categ(int ctg, int prt, bool notice) {
  // The У mark narrows the choice: category 0 takes priorities 1 and 2, but with the mark only 2;
  // category 4 takes any priority, but with the mark neither 1 nor 4.
  switch (ctg) {
    case 1:
    case 3: return prt == 2 || prt == 3;
    case 2: return (prt == 2 || prt == 3) && !notice;
    case 0: return (prt == 1 || prt == 2) && !(prt == 1 && notice);
    case 4: return !((prt == 1 || prt == 4) && notice);
    default: return true;
  }
}

// The parser of the pre-header line l (its start signal first, up to and
// with its CR and an LF after it when there is one); null or the fault.
const char* test_prpredz(const std::string& l, t_getat* at) {
  // Set before the first check, so an early fault leaves these defaults and not the values of an
  // earlier telegram.
  at->prt = 3;
  at->ctg = 4;
  at->net = net_NO;
  at->route = at->index = 0;
  at->yw = FALSE;
  size_t i = 4;
  // Past the end this gives 0, which is no digit, space, shift or CR, so a line cut short ends in
  // one of the faults below.
  auto at_c = [&](size_t k) { return k < l.size() ? uint8_t(l[k]) : uint8_t(0); };
  if (at_c(i) != ' ') return AT_ERR_PRZ;
  ++i;
  if (at_c(i) == RUS) ++i;
  const int prt = test_prt(at_c(i));
  if (prt < 0) return AT_ERR_PRT;
  at->prt = int16_t(prt);
  ++i;
  // At most two letters: a category, the У mark, or the category followed by the mark. The mark
  // before a category is refused, and no letter at all keeps category 4.
  for (int k = 0; k < 2; ++k) {
    const uint8_t c = at_c(i);
    if (!c || digit(c) || c == ' ' || c == '\r' || shift(c)) break;
    if (c == 0x93) {  // 'У'
      at->yw = TRUE;
    } else {
      if (k == 1 || at->yw) return AT_ERR_CTG;
      const int ctg = test_ctg(c);
      if (ctg < 0) return AT_ERR_CTG;
      at->ctg = int16_t(ctg);
    }
    ++i;
  }
  if (at_c(i) == ' ') ++i;
  while (shift(at_c(i))) ++i;
  if (!digit(at_c(i))) return AT_ERR_NET;
  at->net = net_KC;
  auto run = [&](long* v) {
    int n = 0;
    *v = 0;
    while (n < 6 && digit(at_c(i))) *v = *v * 10 + (at_c(i++) - '0'), ++n;
    return n;
  };
  long v = 0;
  // The length of the first digit run decides the layout. "02 123 456" gives net_AT, route 123 and
  // index 456; "123456" gives net_KC with the same route and index.
  int n = run(&v);
  if (n == 2) {
    if (v == 1) at->net = net_KC;
    else if (v == 2) at->net = net_AT;
    else return AT_ERR_NET;
    if (at_c(i) != ' ') return AT_ERR_NET;
    ++i;
    n = run(&v);
  }
  if (n == 3) {
    if (at_c(i) != ' ') return AT_ERR_NET;
    ++i;
    at->route = uint16_t(v);
    if (run(&v) != 3) return AT_ERR_NUM;
    at->index = uint16_t(v);
  } else if (n == 6) {
    at->route = uint16_t(v / 1000);
    at->index = uint16_t(v % 1000);
  } else {
    return AT_ERR_NUM;
  }
  for (int k = 0; k < 2 && at_c(i) == ' '; ++k) ++i;
  // Catches a seventh digit too, since run stops after six.
  if (at_c(i) != '\r') return AT_ERR_PRZ;
  if (at->ctg < 0 || at->ctg > 4) return AT_ERR_CTG;
  const t_tpln t = D().type_line;
  if ((t == kk_MAG || t == kk_KMG || t == kk_AB || t == kk_MTX || t == kk_PGA) && (at->prt < 1 || at->prt > 4))
    return AT_ERR_PRT;
  if (!test_at_categ(at->ctg, at->prt, at->yw)) return AT_ERR_PRT;
  // Subscribers registered in net_KC pass one more check of priority against category.
  if (D().snp && D().snp->net == net_KC && !f0_cntrl_cat_s(at->prt, at->ctg)) return AT_ERR_PRT;
  return nullptr;
}

// The receive buffer from position `from` up to its write position (and
// its first NUL).
std::string area0(int from) {
  // Moves the line's read position and does not put it back.
  const int end = buf_get_kyw(P_LINE, 0);
  std::string s;
  buf_kyr(P_LINE, 0, from);
  uint8_t c = 0;
  for (int k = from; k < end && buf_read(P_LINE, 0, &c) && c; ++k) s += char(c);
  return s;
}

}  // namespace

const char* at_analiz_comm(logical* kod, t_getat* at) {
  *kod = FALSE;
  // The first line: at most 38 characters up to its CR.
  std::string l;
  buf_kyr(P_LINE, 0, 0);
  uint8_t c = 0;
  while (l.size() < 38 && buf_read(P_LINE, 0, &c)) {
    l += char(c);
    if (c == '\r') break;
  }
  // Covers both a line longer than 38 characters, start signal included, and a buffer that ran out
  // before the CR.
  if (l.empty() || l.back() != '\r') {
    at->prt = 3;
    at->ctg = 4;
    return AT_ERR_PRZ;
  }
  // Steps over an LF after the CR; any other character belongs to the text and is put back.
  if (buf_read(P_LINE, 0, &c) && c != '\n') buf_back(P_LINE, 0);
  if (const char* err = test_prpredz(l, at)) return err;
  *kod = TRUE;
  return nullptr;
}

logical at_anl_comm(t_getat* at) {
  DESLN& d = D();
  // What was received; the text proper starts after the pre-header (or,
  // with tariff marks, after the marks line).
  const std::string raw = area0(0);
  const size_t cr = raw.find('\r');
  const size_t head = at->isExpTrf ? std::min<size_t>(size_t(std::max<int>(at->off_txt, 0)), 78)
                                   : std::min<size_t>(cr == std::string::npos ? raw.size() : cr, 78);
  std::memset(at->BF_READ, 0, sizeof at->BF_READ);
  std::memcpy(at->BF_READ, raw.data(), std::min(head, raw.size()));
  size_t rest = at->off_txt > 0 ? size_t(at->off_txt) : (cr == std::string::npos ? raw.size() : cr + 1);
  // area0 stops at a NUL, so raw can be shorter than the stored offset, and append throws when its
  // start lies past the end.
  if (rest > raw.size()) rest = raw.size();

  t_pascom p{};
  p.ln_rec = uint16_t(P_LINE);
  p.nnapr_rc = d.ndr;
  p.rc_time = zuv_now();
  p.nline = -1;
  p.pp = 1;
  p.type_net = at->net;
  p.index = at->index;
  p.route = at->route;
  p.YB = uint8_t(at->yw ? 1 : 0);
  p.type_tlg = 3;
  p.schem = 0;
  // Provisional: the counter itself moves only after the telegram is stored. After 998 comes 999,
  // and after 999 comes 1.
  p.ncom_rec = p.ncoms_rec = uint16_t(at_get_count_rc() + 1);
  p.unic = UNIC_COMM;
  at->un = int32_t(UNIC_COMM);
  p.ctg = uint8_t(at->ctg & 15);
  p.prt = uint8_t(at->prt & 7);
  p.pr_ser = uint8_t(at->pr_err ? 1 : 0);
  if (d.auto_ans) {
    d.auto_ans[20] = 0;
    std::strncpy(p.auto_ans_rec, d.auto_ans, 20);
    std::strncpy(reinterpret_cast<char*>(p.data_give), d.auto_ans, 20);
    int16_t net = 0;
    int32_t num = 0;
    // The two forms of answer-back are tried in turn; when neither fits, the payer's number is 0.
    if (!test_auto_USSR(d.auto_ans, &net, &num) && !test_auto_TELEX(d.auto_ans, &num)) num = 0;
    p.dann_pod = num;
  }

  // The stored text is put together in reading order: service line, heading, title and tariff
  // marks if given, then the received text without its pre-header.
  std::string s = piece([&](char* b) { form_serv_ZZ(p.ncom_rec, &p, b, d.type_line, 0); });
  s += piece([](char* b) { form_intitle(b); });
  if (at->isExpTrf) {
    if (test_title_tlg(&at->trf) && at->ctg != 1) {
      char title[160] = {};
      form_title(&at->trf, title);
      s += title;
    }
    // Sized from the marks with 16 bytes to spare; appending through c_str leaves the unused zeros
    // behind.
    std::string mark(size_t(size_mark_cod(&at->trf)) + 16, '\0');
    form_mark(&at->trf, mark.data());
    s += mark.c_str();
  }
  s.append(raw, rest, std::string::npos);
  // Counts the terminator and is capped at 65535, the most this 16-bit field holds.
  p.size = uint16_t(s.size() + 1 > 0xFFFF ? 0xFFFF : s.size() + 1);

  const auto* u = reinterpret_cast<const uint8_t*>(s.c_str());
  p.pr_zas = uint8_t(tlg_zas(s.c_str()) ? 1 : 0);
  p.pr_YB = uint8_t(FindWordInAddr(u, reinterpret_cast<const uint8_t*>("УВЕДОМЛЕНИЕ"_866)) ? 1 : 0);
  // A nonzero ROUTE_TLG_AT replaces the typed address: 123456 becomes route 123, index 456 in
  // net_KC. The service line was formed earlier, with the typed address still in p.
  if (ROUTE_TLG_AT) {
    p.route = uint16_t(ROUTE_TLG_AT / 1000);
    p.index = uint16_t(ROUTE_TLG_AT % 1000);
    p.type_net = net_KC;
  }
  p.type = 3;
  dpod_prepare(&p);
  // Without tariff marks from the sender the tariff is worked out from the received text, before
  // its word counts and cost are copied to the record.
  if (!at->isExpTrf) {
    at->trf = t_tarif{};
    beg_tarif_at(&p, &at->trf, int(raw.size()), raw.c_str(), 0);
  }
  p.c_count_t = at->trf.t_word;
  p.c_count_d = at->trf.d_word;
  p.cost = lwGetFullCost(&at->trf);
  if (at->isExpTrf) p.tcost = p.rc_time;
  form_kass_number(&d, p.kas_num);
  // On failure the counter has not moved, so the next telegram takes the same number, and no
  // notice or journal entry is made.
  if (!c_creat(&p, s.c_str())) {
    at->ko = 7;
    return FALSE;
  }
  if (at->yw || p.YB || p.pr_YB) form_mess_YB_AT(&p, s.c_str());
  if (p.ctg == 1 && STB_OBT)
    if (char* j = form_in_jour(&p, 1)) c_creat_BHC_qu(j, STB_OBT->num, -1, -1);
  at_count_rec_inc();
  control_stat_ln();
  at->ko = 0;
  return TRUE;
}

// ---- receipts

std::string at_form_rc_mess(int32_t un, logical ko) {
  // ko is TRUE for an accepted telegram here, while at_anl_comm sets at->ko to 0 for success.
  if (!ko) return NOT_TAKEN;
  const DESLN& d = D();
  char ao[21];
  form_zuv_auto_ckk(ao);
  std::string s = ao;
  if (!d.sign_r) {
    s += ' ';
    s += piece([&](char* b) { form_tek_unic(b, uint32_t(un)); });
    s += fmt("%03ld", long(d.count_rc % 1000));
    s += ' ';
    s += piece([](char* b) { form_tek_time(b, 0); });
    s += ' ';
    s += piece([](char* b) { form_tek_date(b, 1); });
    s += ' ';
    if (d.auto_ans) s += std::string(d.auto_ans, strnlen(d.auto_ans, 20));
    // Starts at 3 to keep the CR and LF that open our own answer-back; those in the subscriber's
    // become spaces, so the receipt stays on one line.
    for (size_t i = 3; i < s.size(); ++i)
      if (s[i] == '\r' || s[i] == '\n') s[i] = ' ';
  }
  return s + "\n\r";
}

std::string mga_at_form_rc_mess(logical ko, logical type) {
  if (!ko) return NOT_TAKEN;
  const DESLN& d = D();
  std::string s = " /02 ";
  // A received telegram is already in its counter when the receipt is formed; one being sent is
  // not, hence the + 1.
  s += fmt("%03ld", long((type ? d.count_rc : d.count_tr + 1) % 1000));
  s += ' ';
  s += piece([](char* b) { form_tek_time(b, 0); });
  s += ' ';
  s += piece([](char* b) { form_tek_date(b, 1); });
  s += ' ';
  if (type) {
    const char* a = d.auto_ans ? d.auto_ans : "";
    size_t i = 0;
    while (i < 2 && (a[i] == '\r' || a[i] == '\n')) ++i;
    for (size_t k = 0; k < 18 && a[i + k]; ++k) s += a[i + k] == '\r' || a[i + k] == '\n' ? ' ' : a[i + k];
    s += "\n\r";
  }
  return s;
}

// ---- the record of a transmission

void at_pass_tr(t_pascom* psp, DESLN* tl) {
  // Must come before count_tr is read below, so that the record gets this transmission's number;
  // tl has to be the row of P_LINE, whose counter is advanced.
  at_count_tran_inc();
  control_stat_ln();
  psp->ln_tr = uint16_t(P_LINE);
  psp->nnapr = tl->ndr;
  form_kass_number(tl, psp->kas_num1);
  psp->tr_time = zuv_now();
  control_auto();
  psp->ncom_tr = psp->ncoms_tr = tl->count_tr;
  at_set_sys(psp, sys_NO);
}

void at_form_serv_ZZ(char* t, const DESLN* tl, const t_pascom* psp) {
  // Works on a copy, so clearing the notice flags for the service line leaves the caller's record
  // unchanged.
  t_pascom p = *psp;
  p.YB = 0;
  p.pr_YB = 0;
  // The number at_pass_tr will record later: 41 gives 42, and 999 wraps to 1.
  const uint16_t num = uint16_t(tl->count_tr + 1 >= 1000 ? 1 : tl->count_tr + 1);
  t[0] = 0;
  form_serv_ZZ(num, &p, t, kk_MAG, 0);
}

void at_end_tlg(char* t) {
  // The formatters append, so the buffer has to be emptied first.
  t[0] = 0;
  form_tek_time(t, 1);
  std::strcat(t, " ");
  form_tek_date(t, 2);
}

void mga_at_end_tlg(char* t) {
  t[0] = 0;
  form_tek_time(t, 0);
}

// ---- small helpers

const char* text_sys(int s) {
  static const char* const T[11] = {"DF ", "GA ", "OCC", "NC ", "NP ", "DER", "BRK",
                                    "ОША"_866, "ОШТ"_866, "ОШФ"_866, "ПРД"_866};
  // The index is the signal's number, so the order of the table matters; a number outside 0 to 10
  // gives the last entry.
  return T[s < 0 || s > 10 ? 10 : s];
}
// The passport display of the store names the exchange's signals.
EXCH_HOOK(text_sys, text_sys);

t_sys test_sys(const char* bf) {
  if (!bf) return sys_NO;
  const struct {
    const char* sig;
    t_sys s;
  } order[] = {{"DER", sys_DER}, {"OCC", sys_OCC}, {"NC", sys_NC}, {"NP", sys_NP}, {"DF", sys_DF}, {"GA", sys_GA}};
  // The order of the table decides, not the position in the text: "NC DER" gives sys_DER.
  for (const auto& o : order)
    if (std::strstr(bf, o.sig)) return o.s;
  return sys_NO;
}

// '7' becomes 0x17; anything but a digit gives 0.
uint8_t dec_nm(uint8_t c) { return digit(c) ? uint8_t(0x10 + (c - '0')) : 0; }

// Returns 0 from 999 on, so that the callers' + 1 starts again at 1.
int at_get_count_rc() { return D().count_rc < 999 ? D().count_rc : 0; }
void at_count_rec_inc() { inc_cnt_reciver(P_LINE); }
void at_count_tran_inc() { inc_cnt_transmit(P_LINE); }
