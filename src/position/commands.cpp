// Operator command analysis (see input.h): an input in receive buffer 0 is
// a command only when the buffer holds exactly its bytes. The shift record
// of the line (DESLN.sit) is opened, closed and compared here; every change
// is written to the day's statistics.
#include <cctype>
#include <cstring>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "stat/stat.h"
#include "tables/desln.h"
#include "telegram/input.h"
#include "telegram/lists.h"
#include "telegram/locln.h"

namespace {

const char* const krpt = "КРПТ-"_866;
const char* const end_krpt = "-КРПТ"_866;
const char* const start = "СТАРТ "_866;

bool is_reg(uint8_t c) { return c == 0xF8 || c == 0xF9 || c == 0xFA; }

// Reads one byte that must be c.
bool byte_is(int lin, char c) {
  uint8_t b = 0;
  return buf_read(lin, 0, &b) == 1 && b == uint8_t(c);
}

bool exactly(int lin, int len) { return buf_get_kyw(lin, 0) == len && buf_kyr(lin, 0, 0); }

int format_BA(int lin) {
  return exactly(lin, 5) && byte_is(lin, '-') && byte_is(lin, '0') && byte_is(lin, '0') &&
         byte_is(lin, '0') && byte_is(lin, '0');
}
int format_OPEN(int lin) {
  int16_t n = 0;
  return exactly(lin, 5) && format_dig(lin, 4, &n) && byte_is(lin, '-');
}
int format_CLOSE(int lin) {
  int16_t n = 0;
  return exactly(lin, 5) && byte_is(lin, '-') && format_dig(lin, 4, &n);
}
int format_KRPT(int lin) { return exactly(lin, 5) && format_char(lin, 5, krpt); }
int format_END_KRPT(int lin) { return exactly(lin, 5) && format_char(lin, 5, end_krpt); }
int format_START(int lin) {
  int16_t n = 0;
  if (!(exactly(lin, 11) && format_char(lin, 6, start) && format_dig(lin, 4, &n) &&
        byte_is(lin, '-')))
    return 0;
  if (t_locln* l = locln(lin)) l->qrem = n;
  return 1;
}

}  // namespace

int format_dig(int lin, int n, int16_t* out) {
  int v = 0;
  uint8_t c = 0;
  for (int k = 0; k < n; ++k) {
    if (buf_read(lin, 0, &c) != 1 || !std::isdigit(c)) return 0;
    v = v * 10 + (c - '0');
  }
  *out = int16_t(v);
  return 1;
}

int format_char(int lin, int len, const char* s) {
  if (len > 10) len = 10;
  uint8_t c = 0;
  for (int k = 0; k < len;) {
    if (buf_read(lin, 0, &c) != 1) return 0;
    if (is_reg(c) || c == '\n' || c == '\r') continue;
    if (c != uint8_t(s[k])) return 0;
    ++k;
  }
  return 1;
}

int analiz_comm(int lin) {
  if (format_BA(lin)) return 1;
  if (format_OPEN(lin)) return 2;
  if (format_CLOSE(lin)) return 3;
  if (format_KRPT(lin)) return 4;
  if (format_END_KRPT(lin)) return 5;
  if (format_START(lin)) return 6;
  return 7;
}

int analiz_N_sit(int lin) {
  int16_t n = 0;
  const t_stat_st* sit = TABLIN && lin < QLINES_TOTAL ? TABLIN[lin].sit : nullptr;
  return sit && buf_kyr(lin, 0, 1) && format_dig(lin, 4, &n) && n == int16_t(sit->num_sit);
}

void open_sit(int lin, const char* text) {
  t_locln* l = locln(lin);
  t_stat_st* sit = TABLIN[lin].sit;
  if (l) l->kript = 0;
  if (sit) {
    *sit = t_stat_st{};
    int n = 0;
    for (int k = 0; text && k < 4 && std::isdigit(uint8_t(text[k])); ++k) n = n * 10 + (text[k] - '0');
    sit->num_sit = uint16_t(n);
  }
  control_stat_line(lin);
}

void close_sit(int lin) {
  t_locln* l = locln(lin);
  t_stat_st* sit = TABLIN[lin].sit;
  if (sit && sit->num_sit) {
    if (l) l->kript = 0;
    *sit = t_stat_st{};
    if (TABLIN[lin].sign_list && TABLIN[lin].sign_serii) close_list(lin);
    if (l) l->sign_ss = FALSE;
  }
  control_stat_line(lin);
}

int analiz_rkn(const char* text) {
  if (!text || std::strlen(text) != 5 || text[4] != '-') return 0;
  int n = 0;
  for (int k = 0; k < 4; ++k) {
    if (!std::isdigit(uint8_t(text[k]))) return 0;
    n = n * 10 + (text[k] - '0');
  }
  return n != 0;
}

void start_get_comm() {
  const int lin = ACT_PROC.line;
  t_locln* l = locln(lin);
  if (!l) return;
  buf_kyw(lin, 0, 0);
  l->sign_end = 1;
  l->dan = l->dl_dan = l->nab = l->dl_nab = l->cod = l->dl_cod = 0;
  t_tarif& t = l->trf;
  t.text = t.dl_text = t.t_word = t.d_word = t.qcopy = t.OT_word = 0;
  t.OT = t.OP = 0;
  t.schem = t.doxod = t.blok = 0;
  // The price of the input before: an answer or a crypt is stored without
  // the cost dialog and must not carry a telegram's price that was shown
  // and never confirmed.
  t.full_cost = t.nds_cost = t.nal_cost = 0;
  t.type_cost = 0;
  l->equal = l->qequal = l->q_add = 0;
  l->sign_dist = FALSE;
  l->tel_number = 0;
  l->sign_ASY_KW = FALSE;
}
