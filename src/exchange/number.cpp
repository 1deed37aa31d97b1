// Number input and abbreviated numbers: after the answer to a call the
// caller sends a network category and a number, as teleprinter characters
// or as dial impulses (codes 16 to 25 for the digits); this file reads
// them into LOC_NUMBER, analyses them into NUMBER (abbreviated numbers
// replaced, their commands carried out, scheme members listed) and reads
// and writes single records of the abbreviated-number file. An owner
// index outside the file's 1,000 owners is refused, never written past
// its end.
#include "exchange/number.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exchange/config.h"
#include "files/files.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "store/schemes.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"

namespace {

constexpr uint8_t FIG = 0xF8, LAT = 0xF9, RUS = 0xFA;
// Characters of a number after its category: LOC_NUMBER's 219 bytes less
// the category and the end.
constexpr int NUMBER_MAX = 217;

DESLN& D() { return TABLIN[P_LINE]; }
t_locln_ab& L() { return *static_cast<t_locln_ab*>(D().loc_ln); }
bool digit(int c) { return c >= '0' && c <= '9'; }

// The end of a number phase's wait: -1 at the time-out, -2 on a clear
// (both give the line its 10-s tick again); 0 otherwise.
int number_end() {
  const int r = ckk_timer_ev(CODE_TIMER) ? -1 : ckk_line_ev(CODE_CLEAR) ? -2 : 0;
  if (r) timer_start_n(P_LINE, 10);
  return r;
}

void number_timer(const STB_ROUTE* stb) {
  const int s = stb ? stb->wt_number : 5;
  timer_start_n_55(P_LINE, int16_t(s * 1000 / 55));
}

// v plus the direction's C_ADD, with six digits into buf: a sum of
// 1,000,000 or more loses its seventh digit (1,000,000 itself is 000000,
// never a number of seven digits).
void with_c_add(char* buf, int32_t v, const STB_ROUTE* stb) {
  v += stb ? stb->C_ADD : 0;
  if (v >= 1000000) v -= 1000000;
  std::snprintf(buf, 12, "%06ld", long(v));
}

// A plain number: up to six of the digits typed, C_ADD added.
int plain(char* buf, int n, const STB_ROUTE* stb) {
  char d[7] = {};
  std::memcpy(d, buf, size_t(n < 6 ? n : 6));
  with_c_add(buf, int32_t(std::atol(d)), stb);
  return n;
}

bool shift_code(uint8_t c) { return c == FIG || c == LAT || c == RUS; }

// The 1-based entry index after a command character: up to three digits
// (figures shifts skipped) ended by '+', CR, a blank or the end; -1 when
// bad; *rest the character after the terminator.
int cokr_index(const char* s, const char** rest) {
  int v = 0, n = 0;
  const char* p = s;
  for (; *p; ++p) {
    const uint8_t c = uint8_t(*p);
    if (c == FIG) continue;
    if (digit(c) && n < 3) {
      v = v * 10 + (c - '0');
      ++n;
      continue;
    }
    if (c == '+' || c == '\r' || c == ' ') {
      ++p;
      break;
    }
    return -1;
  }
  if (rest) *rest = p;
  if (n == 0 || v < 1 || v > AT_MAX_C_NUMBER) return -1;
  return v;
}

// The check of an analysed number: up to AT_MAX_DL_NUMBER - 1 digits, '-'
// or '='.
int prow_number(const char* s) {
  const size_t n = std::strlen(s);
  if (n == 0 || n > size_t(AT_MAX_DL_NUMBER - 1)) return 2;
  for (size_t k = 0; k < n; ++k)
    if (!digit(s[k]) && s[k] != '-' && s[k] != '=') return 2;
  return 0;
}

int print(const char* text) { return put_text(P_LINE, text, 0) == 2 ? 0 : 1; }

// Prints a number taken from the list: CR LF, the number, "+", CR LF.
int print_number(const char* nmb) {
  char t[256];
  std::snprintf(t, sizeof t, "\r\n%s+\r\n", nmb);
  return print(t);
}

int abat_error() { return print("\n\rОшибка\n\r"_866) ? 1 : 2; }

// The position of the command character among the first four characters.
const char* to_sokr_nmb(const char* s) {
  for (int k = 0; k < 4 && s[k]; ++k) {
    const char c = s[k];
    if (c == AT_COKR || c == AT_INS_COKR || c == AT_DEL_COKR || c == AT_PRINT_COKR) return s + k;
  }
  return nullptr;
}

int abat_sokr(const char* number, char* enumber) {
  t_locln_ab& m = L();
  const char* at = to_sokr_nmb(number);
  if (!at) return 2;
  const char cmd = *at;
  const char* rest = nullptr;
  const int idx = cokr_index(at + 1, &rest);
  if (cmd == AT_PRINT_COKR) {
    m.SRV = ts_SOKR_P;
    if (print("\n\rСокращенные наборы номеров"_866) || print("\n\r----------------------------")) return 1;
    for (int n = 0; n < AT_MAX_C_NUMBER; ++n) {
      char t[300], e[256];
      const int r = get_cokr(P_LINE, n, e);
      if (r == 4) return 4;
      if (r) continue;
      std::snprintf(t, sizeof t, "\n\r%c%03d %s", AT_COKR, n + 1, e);
      if (print(t)) return 1;
    }
    return print("\n\r----------------------------") ? 1 : 3;
  }
  if (cmd == AT_COKR) {
    m.SRV = ts_SOKR;
    if (idx < 0) return 2;
    const int r = get_cokr(P_LINE, idx - 1, enumber + 1);
    if (r) return r;
    if (print_number(enumber + 1)) return 1;
    return prow_number(enumber + 1) ? 2 : 3;
  }
  m.SRV = cmd == AT_INS_COKR ? ts_SOKR_I : ts_SOKR_D;
  if (idx < 0) return abat_error();
  const int r = put_cokr(P_LINE, idx - 1, cmd == AT_INS_COKR ? rest : "");
  return r ? 4 : 3;
}

int anl_nmb_sxm(const char* number) {
  t_locln_ab& m = L();
  m.k_nmb_sxm = 0;
  for (int32_t& v : m.mbm_sxm) v = 0;
  for (int16_t& l : m.line_sxm) l = -1;
  const std::string head = std::string(1, char(RUS)) + "СХ"_866 + char(FIG);
  const char* at = std::strstr(number, head.c_str());
  if (!at) return 2;
  const char* list = at + head.size();
  const size_t len = std::strlen(list);
  if (len <= 5) {
    const S_SXEM* s = find_sxem(std::atoi(list));
    if (!s) return 2;
    for (int k = 0; k < s->k_member && m.k_nmb_sxm < 30; ++k)
      if (s->ind && s->ind[k].net != net_KC) m.mbm_sxm[m.k_nmb_sxm++] = int32_t(s->ind[k].ind);
    return m.k_nmb_sxm ? 3 : 2;
  }
  size_t count = (len + 6) / 7;
  if (count > 30) count = 30;
  const char* p = list;
  for (size_t k = 0; k < count; ++k) {
    while (*p && !digit(*p)) ++p;
    if (!*p) return 2;
    long v = 0;
    if (std::sscanf(p, "%06ld", &v) != 1) return 2;
    m.mbm_sxm[m.k_nmb_sxm++] = int32_t(v);
    int d = 0;
    while (d < 6 && digit(*p)) ++p, ++d;
  }
  return 3;
}

}  // namespace

logical isINTELEX(uint32_t numb) {
  return numb == uint32_t(AT_ROUTE_INT) || numb / 1000 == uint32_t(AT_ROUTE_INT) / 1000;
}

int test_sys_number(const char* nmb) {
  long v = 0;
  if (!nmb || std::sscanf(nmb, "%06ld", &v) != 1) return -1;
  const int32_t numbers[9] = {D_TEST_0, D_TEST_10, D_TEST_20, D_TEST_30, D_TEST_40,
                              D_AUTO,   D_REPEAT,  D_SYSTEM,  D_COMM_AT};
  for (int k = 0; k < 9; ++k)
    if (numbers[k] == v) return k;
  return -1;
}

namespace {
// The file offset of entry n of owner `line`, or -1 outside the file.
int32_t cokr_at(int line, int n) {
  if (F_C_NUMBER < 0 || line < 0 || line >= C_NUMBER_OWNERS || n < 0 || n >= AT_MAX_C_NUMBER) return -1;
  return (int32_t(line) * AT_MAX_C_NUMBER + n) * AT_MAX_DL_NUMBER;
}
}  // namespace

int get_cokr(int line, int n, char* text) {
  text[0] = 0;
  const int32_t at = cokr_at(line, n);
  if (at < 0 || ZUV_lseek(F_C_NUMBER, at, 0) != at) return 4;
  char rec[AT_MAX_DL_NUMBER_TOP];
  if (ZUV_read(F_C_NUMBER, rec, uint16_t(AT_MAX_DL_NUMBER)) != AT_MAX_DL_NUMBER) return 4;
  if (rec[0] == ' ') return 2;
  int k = 0;
  while (k < AT_MAX_DL_NUMBER - 1 && rec[k] != ' ') text[k] = rec[k], ++k;
  text[k] = 0;
  return 0;
}

int put_cokr(int line, int n, const char* text) {
  const int32_t at = cokr_at(line, n);
  if (at < 0) return 4;
  char rec[AT_MAX_DL_NUMBER_TOP];
  std::memset(rec, ' ', sizeof rec);
  int k = 0;
  for (int src = 0; text && text[src] && src < AT_MAX_DL_NUMBER; ++src)
    if (!shift_code(uint8_t(text[src]))) rec[k++] = text[src];
  if (ZUV_lseek(F_C_NUMBER, at, 0) != at) return 4;
  return ZUV_write(F_C_NUMBER, rec, uint16_t(AT_MAX_DL_NUMBER)) == AT_MAX_DL_NUMBER ? 0 : 4;
}

void put_GA_N(const STB_ROUTE* stb) {
  if (!stb || !stb->pr_IGAR) return;
  if (stb->pr_Imp_OGA) {
    put_rs_s(P_LINE, stb->pr_Imp_ICtg || stb->pr_Imp_INmb ? 207 : 209);
    return;
  }
  for (uint8_t c : {uint8_t('\r'), uint8_t('\n'), LAT, uint8_t('G'), uint8_t('A'), uint8_t(' '), FIG}) put_rs_s(P_LINE, c);
}

int get_ctg(char* buf, const STB_ROUTE* stb, t_net* net, logical mtk) {
  number_timer(stb);
  for (;;) {
    get_rs_ckk();
    if (const int end = number_end()) return end;
    if (!ckk_line_any() || ACT_PROC.s == CODE_ATTENTION) continue;
    const int c = mtk ? ACT_PROC.s : ACT_PROC.s + 32;
    if (!digit(c)) continue;
    const int want = stb ? stb->net_ctg : 0;
    const bool fits = want == 9 ? (c == '1' || c == '2' || c == '6') : want == c - '0';
    if (!fits) {
      if (want == 1 || want == 2 || want == 6 || want == 9) return -3;
      continue;
    }
    buf[0] = char(c);
    buf[1] = 0;
    *net = c == '1' ? net_KC : c == '2' ? net_AT : net_TX;
    put_GA_N(stb);
    return 1;
  }
}

int get_number(char* buf, const STB_ROUTE* stb, logical mtk, t_service* SRV) {
  buf[0] = 0;
  if (!stb || stb->Q_N_INP == 0) {
    with_c_add(buf, 0, stb);
    return 0;
  }
  number_timer(stb);
  int n = 0, digits = 0;
  for (;;) {
    get_rs_ckk();
    if (const int end = number_end()) return end;
    if (!ckk_line_any()) continue;
    const uint8_t s = ACT_PROC.s;
    if (s == CODE_ATTENTION || (mtk && s == CODE_CALL)) continue;
    const uint8_t c = mtk ? s : uint8_t(s + 32);
    const int ticks = stb->wMaxTmNmb / 55 + 1;
    if (mtk && c == '+') {
      buf[n] = 0;
      if (*SRV == ts_NO) return plain(buf, n, stb);
      return n;
    }
    if (digit(c)) {
      buf[n++] = char(c);
      buf[n] = 0;
      ++digits;
      timer_start_n_55(P_LINE, int16_t(ticks));
      if (*SRV == ts_NO && digits == stb->Q_N_INP) return plain(buf, n, stb);
      if (*SRV != ts_NO && n >= NUMBER_MAX) return n;
      continue;
    }
    if (!mtk) {
      if (digits >= 2) return -1;
      continue;
    }
    // Character mode, a character that is no digit.
    if (n == 0 && c == FIG) continue;
    bool keep = false;
    if (n == 0) {
      if (c == LAT) {
        *SRV = ts_CALL;
        return 1;
      }
      if (c != RUS) return -1;
      keep = true;
    } else if (n == 1 && *SRV == ts_NO &&
               (char(c) == AT_COKR || char(c) == AT_INS_COKR || char(c) == AT_DEL_COKR || char(c) == AT_PRINT_COKR)) {
      *SRV = ts_SOKR;
      keep = true;
    } else if (n == 3 && c == FIG && std::memcmp(buf + 1, "СХ"_866, 2) == 0) {
      *SRV = ts_SXEM;
      keep = true;
    } else if (*SRV == ts_SOKR) {
      if (c != ' ' && c != FIG) return -1;
      if (n >= AT_MAX_DL_NUMBER) return n;
      keep = true;
    } else if (*SRV == ts_SXEM) {
      if (c == '\r' || c == '\n' || c == FIG) continue;
      if (c != ' ' && char(c) != AT_SCEEP) return -1;
      keep = true;
    } else if (n >= 1 && n <= 3 && buf[0] == char(RUS)) {
      keep = true;  // the letters of a scheme's "СХ"
    } else {
      return -1;
    }
    if (keep) {
      if (n >= NUMBER_MAX) return n;
      buf[n++] = char(c);
      buf[n] = 0;
      timer_start_n_55(P_LINE, int16_t(ticks));
    }
  }
}

int get_number_abat() {
  t_locln_ab& m = L();
  const STB_ROUTE* stb = D().snp;
  if (REGISTR) REGISTR[P_LINE].registr_r = 4;
  m.SRV = ts_NO;
  m.LOC_NUMBER[0] = 0;
  bool refused = false;
  if (stb && stb->net_ctg) {
    t_net net = net_NO;
    const int r = get_ctg(m.LOC_NUMBER, stb, &net, !stb->pr_Imp_ICtg);
    if (r == -1) refused = true;
    else if (r != 1) return 0;
  } else {
    m.LOC_NUMBER[0] = !stb || stb->net == net_AT ? '2' : stb->net == net_KC ? '1' : stb->net == net_TX ? '6' : '2';
    m.LOC_NUMBER[1] = 0;
  }
  if (!refused) {
    const int r = get_number(m.LOC_NUMBER + 1, stb, !(stb && stb->pr_Imp_INmb), &m.SRV);
    if (r == -1) refused = true;
    else if (r == -2) return 0;
    else if (m.SRV == ts_SXEM) return 1;
  }
  if (!refused) {
    long v = 0;
    std::sscanf(m.LOC_NUMBER + 1, "%06ld", &v);
    if (m.SRV == ts_NO && isINTELEX(uint32_t(v))) {
      const bool local = stb && stb->net == net_CA &&
                         (D().type_line == kk_AB || (D().type_line == kk_KMG && isAT_ROUTE_LOC_LINE(P_LINE)));
      if (local) m.LOC_NUMBER[0] = '6';
      else if (!(stb && (stb->net_ctg == 6 || stb->net_ctg == 9))) refused = true;
    }
  }
  if (!refused) {
    if (m.LOC_NUMBER[0] == '6') m.wait_num_TX = wTX_GA_G;
    return 1;
  }
  char t[32];
  form_sys_sign_err(s_NP, t);
  put_rs_s(P_LINE, CODE_CALL);
  ckk_pause(2);
  ckk_put_sign(P_LINE, t);
  return 0;
}

int anl_number_abat(const char* number, char* enumber) {
  t_locln_ab& m = L();
  enumber[0] = number[0];
  enumber[1] = 0;
  switch (m.SRV) {
    case ts_NO:
      std::snprintf(enumber + 1, 218, "%s", number + 1);
      return prow_number(enumber + 1);
    case ts_CALL: {
      const int r = get_cokr(P_LINE, 0, enumber + 1);
      if (r) return r;
      if (print_number(enumber + 1)) return 1;
      return prow_number(enumber + 1);
    }
    case ts_SOKR: return abat_sokr(number + 1, enumber);
    case ts_SXEM: return anl_nmb_sxm(number + 1);
    default: return 2;
  }
}

logical input_number(t_locln_ab* loc) {
  if (!init_loc(P_LINE)) {
    close_loc(P_LINE);
    return FALSE;
  }
  if (get_number_abat()) {
    const int r = anl_number_abat(loc->LOC_NUMBER, loc->NUMBER);
    if (r == 0 || r == 3) return TRUE;
  }
  close_loc(P_LINE);
  return FALSE;
}
