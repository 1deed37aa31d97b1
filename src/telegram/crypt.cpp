// Crypt telegram input (see crypt.h). The reader keeps track of the frame
// as the bytes come: a run of exactly SizeKriptZZ equal terminators opens
// it, the next such run closes it; a run goes on across register shifts
// and line ends. Outside the frame an end character ends the input, inside
// it is stored like the rest. The parser then finds the two runs again in
// the buffer and records the marks, the crypt text and the number.
#include "telegram/crypt.h"

#include <cstring>

#include "kernel/siors.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "platform/cp866.h"
#include "tables/params.h"
#include "telegram/dialog.h"
#include "telegram/input.h"
#include "telegram/lineerr.h"
#include "telegram/locln.h"

const char* const k_char = "ЗZ+"_866;
const char BUFSPIS1[3] = {char(247), ':', 0};

namespace {

bool terminator(uint8_t c) { return c && std::strchr(k_char, c); }
bool shift(uint8_t c) { return c == 0xF8 || c == 0xF9 || c == 0xFA; }
bool run_goes_on(uint8_t c) { return shift(c) || c == '\r' || c == '\n'; }
int run_size() { return SizeKriptZZ > 0 ? SizeKriptZZ : 6; }

int end_char(const char* spis, uint8_t c) {
  for (int k = 0; spis && spis[k]; ++k)
    if (uint8_t(spis[k]) == c) return k;
  return -1;
}

}  // namespace

int read_kript(int lin, const char* spis, logical* dist) {
  bool inside = false;
  int run = 1, stored = 0, distorted = 0;
  uint8_t prev = 0;
  ERR_LINE = nullptr;
  // The key that started the input is the current event: it is the first
  // one read.
  for (bool first = true;; first = false) {
    if (!first) get_rs_p();
    if (ACT_PROC.sourc == EV_TIMER) {
      if (ACT_PROC.s != CODE_TIMER_L) return 4;
      timer_end_n(lin);
      return 5;
    }
    if (ACT_PROC.sourc == EV_CMD) {
      if (ck_break()) {
        timer_end_n(lin);
        return 11;
      }
      continue;
    }
    if (ACT_PROC.sourc != EV_LINE) continue;
    if (ACT_PROC.err) {
      timer_end_n(lin);
      ERR_LINE = ERR_LINE_OWER;
      return 33;
    }
    const uint8_t c = ACT_PROC.s;
    if (c == 206 || c == 254) {
      ++distorted;
      if (dist) *dist = TRUE;
      continue;
    }
    if (c == CODE_CLEAR) {
      timer_end_n(lin);
      return 1;
    }
    if (shift(c) ? !inside : !valid_ascii_p(c)) continue;
    if (!inside) {
      const int k = end_char(spis, c);
      if (k >= 0) {
        timer_end_n(lin);
        if (dist_char(stored, distorted)) return -k;
        ERR_LINE = ERR_LINE_OWER;
        return 33;
      }
    }
    if (!buf_write(lin, 0, c) || buf_get_kyw(lin, 0) >= BUF_AREA) {
      timer_end_n(lin);
      return 8;
    }
    if (terminator(c) && c == prev) {
      if (++run == run_size()) inside = !inside;
    } else if (!(run_goes_on(c) && terminator(prev))) {
      run = 1;
      prev = c;
    }
    ++stored;
  }
}

int find_kr_serv(int lin) {
  int count = 1;
  uint8_t prev = 0, c = 0;
  const int end = buf_get_kyw(lin, 0);
  while (buf_get_kyr(lin, 0) < end) {
    if (buf_read(lin, 0, &c) != 1) return 0;
    if (terminator(c) && c == prev) {
      ++count;
      continue;
    }
    if (run_goes_on(c) && terminator(prev)) continue;
    if (count >= run_size()) {
      buf_back(lin, 0);
      return 1;
    }
    count = 1;
    prev = c;
  }
  return count >= run_size();
}

int razbor_kr_kod() {
  const int lin = ACT_PROC.line;
  t_locln* l = locln(lin);
  uint8_t c = 0;
  if (!l || buf_read(lin, 0, &c) != 1 || c != '?') return 5;
  const int start = buf_get_kyr(lin, 0);
  if (find_serv_char(lin) != 2) return 5;
  l->cod = int16_t(start);
  l->dl_cod = int16_t(buf_get_kyr(lin, 0) - start);
  return 6;
}

int razbor_kr_tel() {
  const int lin = ACT_PROC.line;
  t_locln* l = locln(lin);
  uint8_t c = 0;
  if (!l || buf_get_kyr(lin, 0) >= buf_get_kyw(lin, 0) || buf_read(lin, 0, &c) != 1) return 5;
  const int start = buf_get_kyr(lin, 0);
  if (!find_kr_serv(lin) || !find_kr_serv(lin)) return 5;
  const int r = find_serv_char(lin);
  if (r != 0 && r != 3) return 5;
  l->trf.text = int16_t(start);
  l->trf.dl_text = int16_t((r == 3 ? buf_get_kyr(lin, 0) : buf_get_kyw(lin, 0)) - start);
  return r == 3 ? 6 : 0;
}

int analiz_kr_format() {
  const int lin = ACT_PROC.line;
  if (!locln(lin)) return 1;
  buf_kyr(lin, 0, 0);
  int16_t skipped = 0;
  if (roll_blank(lin, buf_get_kyw(lin, 0), &skipped, 0) != 6) return 1;
  if (razbor_kr_kod() != 6) return 1;
  const int r = razbor_kr_tel();
  if (r == 5) return 1;
  if (r == 6) {
    // A missing or malformed number leaves the number section empty.
    t_locln* l = locln(lin);
    const int16_t nab = l->nab, dl = l->dl_nab;
    if (razbor_nabor(lin) != 6) l->nab = nab, l->dl_nab = dl;
  }
  return red_begin(lin) == 5 ? 1 : 0;
}
