// The operator input format parser and the word readers (see input.h).
//
// An input lies in receive buffer 0 of the line; the parser splits it into
// sender data ("+" ... ), marks ("?" ... "+"), the telegram and the
// destination number ("'" ...), recording where each lies in the line's
// t_locln, and refuses a malformed input with the operator's message code.
// It changes nothing but those fields and the buffer's read index.
#include "telegram/input.h"

#include <cstring>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "messages/messages.h"
#include "tables/desln.h"
#include "telegram/crypt.h"
#include "telegram/lists.h"
#include "telegram/locln.h"
#include "telegram/textscan.h"

namespace {

bool blank(uint8_t c) { return c == ' ' || c == '\n' || c == '\r'; }
bool digit(uint8_t c) { return c >= '0' && c <= '9'; }

int input_len(int lin) { return buf_get_kyw(lin, 0); }

// The next byte of buffer 0 within the input; false at its end.
bool next(int lin, uint8_t* c) {
  // The write index marks the end of the input, so bytes left behind it by earlier use of the
  // buffer are not read.
  if (buf_get_kyr(lin, 0) >= input_len(lin)) return false;
  return buf_read(lin, 0, c) == 1;
}

}  // namespace

t_locln* locln(int lin) {
  if (!TABLIN || lin < 0 || lin >= QLINES_TOTAL) return nullptr;
  return static_cast<t_locln*>(TABLIN[lin].loc_ln);
}

t_locln* init_loc_ln() {
  // Runs for the line of the current event. The descriptor must be in TABLIN before list_restore
  // is called, because that function finds it through locln and would otherwise return without
  // restoring anything.
  const int lin = ACT_PROC.line;
  auto* l = static_cast<t_locln*>(give_mem(sizeof(t_locln), 60));
  if (!l) fatal_error(64, nullptr);
  InitLocBuffers(lin, l->head.buffers);
  TABLIN[lin].loc_ln = l;
  list_restore(lin);
  return l;
}

// Moves the read index to the next service sign and leaves the sign unread, so the following
// section reader can check it. Gives 1 for "?", 2 for "+", 3 for an apostrophe, 0 at the end of
// the input and 5 when a read fails.
int find_serv_char(int lin) {
  uint8_t c = 0;
  while (buf_get_kyr(lin, 0) < input_len(lin)) {
    if (buf_read(lin, 0, &c) != 1) return 5;
    if (c == '?' || c == '+' || c == '\'') {
      buf_back(lin, 0);
      return c == '?' ? 1 : c == '+' ? 2 : 3;
    }
  }
  return 0;
}

// Moves the start of a section past its leading blanks and shortens it to match: start 10, length
// 5 and two blanks become 12 and 3. A section of blanks alone becomes 0 and 0. Trailing blanks
// stay.
void red_frame(int lin, int16_t* begin, int16_t* dlina) {
  if (*dlina <= 0 || !buf_kyr(lin, 0, *begin)) return;
  uint8_t c = 0;
  while (*dlina > 0 && buf_read(lin, 0, &c) == 1 && blank(c)) ++*begin, --*dlina;
  if (*dlina <= 0) *begin = 0, *dlina = 0;
}

namespace {

int razbor_dan(int lin, t_locln* l) {
  uint8_t c = 0;
  if (!next(lin, &c)) return 5;
  if (c != '+') {
    buf_back(lin, 0);
    return 6;
  }
  const int start = buf_get_kyr(lin, 0);
  const int r = find_serv_char(lin);
  // Sender data must be closed by "?" or "+"; an input that ends first, or reaches an apostrophe,
  // is malformed.
  if (r != 1 && r != 2) return 5;
  l->dan = int16_t(start);
  l->dl_dan = int16_t(buf_get_kyr(lin, 0) - start);
  return 6;
}

int razbor_kod(int lin, t_locln* l) {
  uint8_t c = 0;
  if (!next(lin, &c)) return 5;
  // Marks are optional: any other byte is put back for razbor_tel.
  if (c != '?') {
    buf_back(lin, 0);
    return 6;
  }
  const int start = buf_get_kyr(lin, 0);
  if (find_serv_char(lin) != 2) return 5;
  l->cod = int16_t(start);
  l->dl_cod = int16_t(buf_get_kyr(lin, 0) - start);
  return 6;
}

int razbor_tel(int lin, t_locln* l) {
  uint8_t c = 0;
  if (!next(lin, &c)) return 5;
  if (c != '+') buf_back(lin, 0);
  const int start = buf_get_kyr(lin, 0);
  const int r = find_serv_char(lin);
  if (r == 1 || r == 2 || r == 5) return 5;
  const int len = buf_get_kyr(lin, 0) - start;
  if (len <= 0) return 5;
  l->trf.text = int16_t(start);
  l->trf.dl_text = int16_t(len);
  // With 0 the telegram ran to the end of the input, so the caller skips the destination section;
  // 6 means an apostrophe is waiting.
  return r == 0 ? 0 : 6;
}

}  // namespace

int razbor_nabor(int lin) {
  t_locln* l = locln(lin);
  uint8_t c = 0;
  if (!l || !next(lin, &c) || c != '\'') return 5;
  const int start = buf_get_kyr(lin, 0);
  // The destination must run to the end of the input, so a further service sign is an error.
  if (find_serv_char(lin) != 0) return 5;
  l->nab = int16_t(start);
  l->dl_nab = int16_t(input_len(lin) - start);
  return 6;
}

int red_begin(int lin) {
  t_locln* l = locln(lin);
  red_frame(lin, &l->dan, &l->dl_dan);
  red_frame(lin, &l->cod, &l->dl_cod);
  red_frame(lin, &l->trf.text, &l->trf.dl_text);
  red_frame(lin, &l->nab, &l->dl_nab);
  // Of the four sections only the telegram is required to have something left after its blanks are
  // dropped.
  return l->trf.dl_text > 0 ? 6 : 5;
}

int analiz_comm_format(int lin) {
  t_locln* l = locln(lin);
  if (!l) return 1;
  buf_kyr(lin, 0, 0);
  int16_t skipped = 0;
  if (roll_blank(lin, input_len(lin), &skipped, 0) != 6) return 1;
  // For +ABC?12+TEXT'345 the sections become sender data at 1 length 3, marks at 5 length 2,
  // telegram at 8 length 4 and destination at 13 length 3. Each reader starts where the one before
  // stopped, so their order is fixed.
  int r = razbor_dan(lin, l);
  if (r == 6) r = razbor_kod(lin, l);
  if (r == 6) r = razbor_tel(lin, l);
  if (r == 6) r = razbor_nabor(lin);
  if (r == 5 || red_begin(lin) == 5) return 1;
  // The two searches receive only a position and a length, so P_LINE names this line while they
  // run and is put back afterwards.
  const int saved = P_LINE;
  P_LINE = uint16_t(lin);
  int result = 0;
  if (find_text_end(l->trf.text, l->trf.dl_text)) result = 16;
  else if (find_text_ZCZC(l->trf.text, l->trf.dl_text)) result = 19;
  P_LINE = uint16_t(saved);
  return result;
}

int analiz_format() {
  const int lin = ACT_PROC.line;
  t_locln* l = locln(lin);
  if (l && l->kript) return analiz_kr_format();
  return analiz_comm_format(lin);
}

// Gives 6 with the first nonblank byte still unread and its distance in off. When there are only
// blanks, or a read fails, it gives 0 and leaves off as it was.
int roll_blank(int lin, int dl, int16_t* off, int BUF_L) {
  uint8_t c = 0;
  for (int k = 0; k < dl; ++k) {
    if (buf_read(lin, BUF_L, &c) != 1) return 0;
    if (!blank(c)) {
      buf_back(lin, BUF_L);
      *off = int16_t(k);
      return 6;
    }
  }
  return 0;
}

// Takes at most 15 characters, so p needs 16 bytes. The blank that ends the word stays unread, and
// a blank at the read index gives an empty word.
int read_word(int lin, int dl, char* p, int BUF_L) {
  int n = 0;
  uint8_t c = 0;
  while (n < dl && n < 15 && buf_read(lin, BUF_L, &c) == 1) {
    if (blank(c)) {
      buf_back(lin, BUF_L);
      break;
    }
    p[n++] = char(c);
  }
  p[n] = 0;
  return n;
}

const char* roll_blank_mem(const char* s) {
  while (s && *s && blank(uint8_t(*s))) ++s;
  return s && *s ? s : nullptr;
}

// Stores at most dl - 1 characters and returns the start of what follows, or null when nothing
// does. A longer word is split, not skipped: "ABCDEF 1" with dl 4 gives "ABC" and returns "DEF 1".
const char* read_word_mem(const char* s, char* p, int dl) {
  p[0] = 0;
  s = roll_blank_mem(s);
  if (!s) return nullptr;
  int n = 0;
  while (*s && !blank(uint8_t(*s)) && n < dl - 1) p[n++] = *s++;
  p[n] = 0;
  return roll_blank_mem(s);
}

// A length of 0 passes, so a caller that needs a digit must check the length itself.
int dig_word(const char* s, int dl) {
  for (int k = 0; k < dl; ++k)
    if (!digit(uint8_t(s[k]))) return 0;
  return 1;
}

// Accepts digits with c exactly at position n: "12/34" passes with dl 5, n 2 and a slash.
int mix_word(const char* s, int dl, int n, char c) {
  if (n < 0 || n >= dl || s[n] != c) return 0;
  for (int k = 0; k < dl; ++k)
    if (k != n && !digit(uint8_t(s[k]))) return 0;
  return 1;
}

// The sign c may stand anywhere and repeat, as in "1-2-3", but at least one digit is required.
int dig_ch_word(const char* s, int dl, char c) {
  int digits = 0;
  for (int k = 0; k < dl; ++k) {
    if (digit(uint8_t(s[k]))) ++digits;
    else if (s[k] != c) return 0;
  }
  return digits > 0;
}
