// Line dialog primitives (see dialog.h).
#include "telegram/dialog.h"

#include <cstring>

#include "config/services.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/route.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/format.h"
#include "telegram/lineerr.h"
#include "telegram/servtlg.h"

// The reason text of the last failed step. Steps that report through it set it to null on entry,
// so null after a failure means that no reason was given, as after a breaking command.
const char* ERR_LINE = nullptr;
DialogHooks DLGHOOK = {};

namespace {
void dialog_reset() { ERR_LINE = nullptr; }
}  // namespace
RESET_ON(RESET_ROOMS, dialog_reset);

namespace {

constexpr uint8_t WORD_DELETE = 0x9C;

// Unlike line_of, this does no check: the line table must exist and P_LINE must be a valid line.
DESLN& me() { return TABLIN[P_LINE]; }
DESLN* line_of(int l) { return TABLIN && l >= 0 && l < QLINES_TOTAL ? &TABLIN[l] : nullptr; }
// The line the event belongs to, which need not be P_LINE; null when its number is out of range.
DESLN* event_line() { return line_of(ACT_PROC.line); }

bool is_line(uint8_t code) { return ACT_PROC.sourc == EV_LINE && ACT_PROC.s == code; }
bool is_timer() { return ACT_PROC.sourc == EV_TIMER; }
bool is_command() { return ACT_PROC.sourc == EV_CMD; }
bool breaking() { return is_command() && ck_break(); }
bool shift(uint8_t c) { return c == MARK_DIG || c == MARK_LAT || c == MARK_RUS; }
bool separator(uint8_t c) { return c == ' ' || c == '\r' || c == '\n'; }

// The protocols' shares through their hooks; an empty hook is done without.
void f0_comm_sys(int flag) {
  if (DLGHOOK.sys_comm) DLGHOOK.sys_comm(flag);
}
void f0_comm_sys_d() {
  if (DLGHOOK.sys_comm_d) DLGHOOK.sys_comm_d();
}
void f0_comm_sys4() {
  if (DLGHOOK.sys_comm4) DLGHOOK.sys_comm4();
}
void f0_state_end(int line) {
  if (DLGHOOK.state_end) DLGHOOK.state_end(line);
}
char* form_jour(const t_pascom* p, int out) { return DLGHOOK.form_jour ? DLGHOOK.form_jour(p, out) : nullptr; }
char* f0_diag_canal(const t_pascom* p) { return DLGHOOK.diag_canal ? DLGHOOK.diag_canal(p) : nullptr; }

void set_signal() {
  if (DESLN* d = event_line()) d->signal = 1;
}

// The lost-timer guard of one wait: attentions that come while neither
// timer of the line runs are counted, and the sixth in a row ends the wait
// (a timer event would otherwise never come).
struct LostTimer {
  int n = 0;
  bool ends() {
    if (is_timer_on(P_LINE) || is_timer_l_on(P_LINE)) {
      // A running timer will still bring its own event, so attentions counted before it no longer
      // matter.
      n = 0;
      return false;
    }
    return ++n > 5;
  }
};

// The trunk and keyboard-entry lines' share of an event that reaches them
// inside a step; the step then goes on with the same event.
void trunk_hooks(bool keyboard) {
  // put_break passes true to let keyboard-entry lines handle commands here; put_request passes
  // false, so there only the trunk share runs.
  const t_tpln t = me().type_line;
  if (keyboard && t == tln_IND && is_command()) f0_comm_sys_d();
  if (t == tln_MAG && is_line(CODE_READY)) f0_state_end(P_LINE);
}

int wait_seconds(int line, uint8_t STB_ROUTE::*field, int none) {
  // The bound is QLINES, while line_of would accept numbers up to QLINES_TOTAL; lines beyond it,
  // and lines without a direction, get the default none.
  const DESLN* d = line >= 0 && line < QLINES ? line_of(line) : nullptr;
  if (!d || !d->snp) return none;
  return d->snp->*field;
}

// An output that ends early: aborted on the line, then 2 seconds of quiet.
int abort_output(int line, int result, const char* why) {
  timer_end_n(P_LINE);
  stop_rs_t(line);
  // The quiet time runs on P_LINE even when the output went to another line, because this process
  // waits on its own line's timer.
  pause(P_LINE, 2);
  if (why) ERR_LINE = why;
  return result;
}

// The position of c in a list of end characters, -1 when absent.
int end_char(const char* spis, uint8_t c) {
  if (!spis) return -1;
  const char* p = std::strchr(spis, char(c));
  // strchr also finds the closing zero of the list, so the test of c keeps a zero byte from
  // passing as an end character.
  return c && p ? int(p - spis) : -1;
}

uint8_t byte_at(int line, int area, int pos) {
  // This moves the read index of the area; a caller that needs the old position has to save it
  // first, as del_last_word does.
  buf_kyr(line, area, pos);
  uint8_t c = 0;
  buf_read(line, area, &c);
  return c;
}

void to_obt(char* text) {
  // The text is given up here in either case: callers neither use nor free it afterwards.
  if (STB_OBT) c_creat_BHC_qu(text, STB_OBT->num, -1, -1);
  else free_mem(text, 0);
}

// A pool copy of the parts, or null without memory.
char* joined(std::initializer_list<const char*> parts) {
  // Starts at 1 for the closing zero. Null parts add nothing here and are passed over again when
  // the parts are joined.
  size_t n = 1;
  for (const char* p : parts) n += p ? std::strlen(p) : 0;
  char* t = static_cast<char*>(give_mem(uint32_t(n), 0));
  if (!t) return nullptr;
  for (const char* p : parts)
    if (p) std::strcat(t, p);
  return t;
}

}  // namespace

// ---------------------------------------------------------------- calls and clears

logical put_request() {
  // Such lines give no confirmation to wait for: the call is sent, two seconds pass and the
  // request counts as answered.
  if (me().t_req_break) {
    put_rs_s(P_LINE, CODE_CALL);
    pause(P_LINE, 2);
    return TRUE;
  }
  ERR_LINE = nullptr;
  put_rs_s(P_LINE, CODE_CALL);
  timer_start_n(P_LINE, int16_t(GetTmtCnfReq(P_LINE)));
  LostTimer guard;
  for (;;) {
    get_rs_p();
    trunk_hooks(false);
    if (is_line(253)) {
      // Answered: one more second for the far end to settle.
      timer_start_n(P_LINE, 1);
      for (;;) {
        get_rs_p();
        // Once the call was answered every way out gives TRUE, even a breaking command; only the
        // settling time is cut short.
        if (test_timer()) return TRUE;
        if (breaking()) {
          timer_end_n(P_LINE);
          return TRUE;
        }
        if (is_line(CODE_ATTENTION) && guard.ends()) return TRUE;
      }
    }
    if (test_timer()) {
      // Only the time-out names a reason. A breaking command or a lost timer also gives FALSE but
      // leaves ERR_LINE null.
      ERR_LINE = ERR_LINE_NO_REQ;
      return FALSE;
    }
    if (breaking()) {
      timer_end_n(P_LINE);
      return FALSE;
    }
    if (is_line(CODE_ATTENTION) && guard.ends()) return FALSE;
  }
}

void put_break() {
  me().t_switch = 0;
  if (me().t_req_break) {
    // On these lines the clearing is a text sent like any other message, and no confirmation is
    // awaited.
    put_comm(P_LINE, buf_break, 0, 0);
    return;
  }
  put_rs_s(P_LINE, CODE_CLEAR);
  timer_start_n(P_LINE, int16_t(GetTmtCnfBrk(P_LINE)));
  LostTimer guard;
  bool confirmed = false;
  for (;;) {
    get_rs_p();
    trunk_hooks(true);
    if (test_timer()) return;
    if (breaking()) {
      timer_end_n(P_LINE);
      return;
    }
    if (is_line(CODE_ATTENTION) && guard.ends()) return;
    // Only the first clear restarts the timer; otherwise repeated clears could hold the line here
    // without end.
    if (!confirmed && is_line(CODE_CLEAR)) {
      confirmed = true;  // the far end confirms: two more seconds
      timer_start_n(P_LINE, 2);
    }
  }
}

int get_request(int lin, int t) {
  timer_start_n(lin, int16_t(t));
  // On lines with t_req_break a carriage return also counts as a call.
  const bool by_cr = me().t_req_break;
  for (;;) {
    get_rs_p();
    if (is_line(CODE_CALL) || (by_cr && is_line('\r'))) {
      // Only a real call is answered with 208 and a second of quiet; a carriage return is accepted
      // without a reply.
      if (ACT_PROC.s == CODE_CALL) {
        put_rs_s(lin, 208);
        pause(lin, 1);
      }
      timer_end_n(lin);
      return 2;
    }
    if (is_timer()) {
      timer_end_n(lin);
      return 4;
    }
    if (breaking()) {
      timer_end_n(lin);
      return 11;
    }
  }
}

int get_break(int lin, int t) {
  timer_start_n(lin, int16_t(t));
  for (;;) {
    get_rs_p();
    // Results are 2 for a clear, 4 for either timer and 11 for a breaking command; 0 keeps
    // waiting.
    int r = is_line(CODE_CLEAR) ? 2 : is_timer() ? 4 : breaking() ? 11 : 0;
    if (r) {
      timer_end_n(lin);
      return r;
    }
  }
}

// Waits up to 30 seconds for code 247. Returns 2 when it came, 1 on a clear or a text character, 4
// on time-out or a lost timer, 5 on the long timer, 11 on a breaking command and 33 on a line
// error.
int get_who(int lin) {
  ERR_LINE = nullptr;
  timer_start_n(lin, 30);
  LostTimer guard;
  auto done = [&](int r) {
    timer_end_n(lin);
    return r;
  };
  for (;;) {
    get_rs_p();
    if (is_timer()) return done(ACT_PROC.s == CODE_TIMER_L ? 5 : 4);
    if (breaking()) return done(11);
    if (ACT_PROC.sourc != EV_LINE) continue;
    const uint8_t s = ACT_PROC.s;
    if (ACT_PROC.err) {
      ERR_LINE = ERR_LINE_OWER;
      return done(33);
    }
    if (s == 247) return done(2);
    if (s == CODE_CLEAR) return done(1);
    if (s == 248) continue;
    if (s == CODE_ATTENTION) {
      // The attention is noted on the event's line even when it does not end the wait.
      set_signal();
      if (guard.ends()) return done(4);
      continue;
    }
    if (valid_ascii_p(s)) return done(1);
  }
}

// The request goes out at most twice. The buffer aut needs 21 bytes, as get_text may store 20
// characters and a closing zero.
logical get_ao(int lin, char* aut) {
  for (int attempt = 1;; ++attempt) {
    ERR_LINE = nullptr;
    put_rs_s(lin, 248);
    put_rs_s(lin, 247);
    timer_start_n(lin, int16_t(GetTmtWtAo(lin)));
    const int r = get_text(aut, "", 20, 0);
    // A clear, a time-out or a line error earns one more try after a second of quiet; on the
    // second attempt the same result is final.
    if (r == 1 || r == 4 || r == 33) {
      if (attempt == 1) {
        pause(lin, 1);
        continue;
      }
      timer_end_n(lin);
      ERR_LINE = ERR_LINE_AO;
      return FALSE;
    }
    // A breaking command is not retried: four seconds of quiet, then failure.
    if (r == 11) {
      pause(lin, 4);
      timer_end_n(lin);
      ERR_LINE = ERR_LINE_AO;
      return FALSE;
    }
    timer_end_n(lin);
    control_auto();
    return TRUE;
  }
}

// Waits t seconds on line l without losing what arrives meanwhile: the latest call or clear is
// kept, and on operator lines the latest command too. On tln_MAG and tln_IND lines a command ends
// the pause early and goes to the protocol's hook.
void pause(int l, int t) {
  timer_end_n(l);
  timer_start_n(l, int16_t(t));
  const DESLN* d = line_of(l);
  const t_tpln type = d ? d->type_line : tln_NULL;
  SIORS signal{}, command{};
  bool have_signal = false, have_command = false;
  LostTimer guard;
  for (;;) {
    get_rs_p();
    if (is_command()) {
      if (type == tln_MAG) {
        f0_comm_sys4();
        break;
      }
      if (type == tln_IND) {
        f0_comm_sys(0);
        break;
      }
      if (test_ln_OP_RM(l)) {
        command = ACT_PROC;
        have_command = true;
        // With the normal timer no longer running nothing else would end the pause, so the command
        // does.
        if (!is_timer_on(l)) break;
      }
      continue;
    }
    // The normal timer's code is accepted from the timer or from the line. The long timer's event
    // does not end the pause and is not kept for later.
    if ((is_timer() || ACT_PROC.sourc == EV_LINE) && ACT_PROC.s == CODE_TIMER) break;
    if (ACT_PROC.sourc != EV_LINE) continue;
    const uint8_t s = ACT_PROC.s;
    if (s == CODE_ATTENTION) {
      if (guard.ends()) break;
    } else if (s == CODE_READY && type == tln_MAG) {
      f0_state_end(l);
    } else if (s == CODE_CALL || s == CODE_CLEAR) {
      signal = ACT_PROC;
      have_signal = true;
      if (guard.ends()) break;
    }
  }
  // The last call or clear and the last command come again at the next wait.
  if (have_signal) put_rs_inp(signal);
  if (have_command) put_rs_inp(command);
}

// ---------------------------------------------------------------- output

int put_text(int line, const char* buf, int rem) {
  // A speed below 8 would make b / 8 zero in the division below, so 200 is taken instead.
  const int b = me().bod < 8 ? 200 : me().bod;
  const int len = buf ? int(std::strlen(buf)) : 0;
  ERR_LINE = nullptr;
  // The time allowed grows with the text: 100 characters at speed 200 give 200 / 25 + 3, that is
  // 11 seconds.
  timer_start_n(P_LINE, int16_t(2 * len / (b / 8) + 3));
  put_rs_t(line, buf);
  LostTimer guard;
  int typed = 0;
  for (;;) {
    if (wait_rs(CODE_READY)) {
      timer_end_n(P_LINE);
      return 2;
    }
    if (breaking()) return abort_output(line, 11, nullptr);
    if (is_timer() && ACT_PROC.s == CODE_TIMER_L) {
      DESLN* d = event_line();
      // The long timer stops the output only in state S_BP1; in other states it is noted in the
      // line's record and the output goes on.
      if (d && d->state_line == S_BP1) return abort_output(line, 5, ERR_LINE_PUT_LOG_TIMER);
      if (d) d->timer = CODE_TIMER_L;
      continue;
    }
    // The comma makes set_signal run for each attention, whether or not the guard then ends the
    // wait.
    if (is_timer() || (is_line(CODE_ATTENTION) && (set_signal(), guard.ends()))) {
      timer_end_l(P_LINE);
      return abort_output(line, 4, ERR_LINE_PUT_TIMER);
    }
    if (ACT_PROC.sourc != EV_LINE) continue;
    if (ACT_PROC.s == CODE_CLEAR) return abort_output(line, 1, ERR_LINE_PUT_BREAK);
    // The characters are counted over the whole output, not in a row: three are tolerated, the
    // fourth aborts, and only when rem is set.
    if (rem && valid_ascii_p(ACT_PROC.s) && ++typed >= 4) return abort_output(line, 15, ERR_LINE_REM);
  }
}

namespace {
// Passes on the results that mean the line or the process has to stop; anything else counts as
// sent.
int framing(int r) { return r == 1 || r == 4 || r == 5 || r == 11 ? r : 2; }
}  // namespace

int put_begin(int line) { return framing(put_text(line, BUFBEG, 0)); }

int put_end(int line) {
  const DESLN& d = me();
  const int list = test_index(ROUTE_OPIS, net_KC);
  // The test for list above 0 keeps a failed index lookup from matching a line whose ndr is 0.
  const bool short_end = d.type_line == tln_OBT || (list > 0 && d.ndr == list);
  return framing(put_text(line, short_end ? BUF1END : BUFEND, 0));
}

int put_comm(int lin, const char* buf, int rem, int end) {
  int r = put_begin(lin);
  // After a failed beginning the text is not sent, and after a failed text no ending is sent; the
  // caller gets the result of the step that failed.
  if (r != 2) return r;
  r = put_text(lin, buf, rem);
  if (r == 1 || r == 4 || r == 5 || r == 11 || r == 15) return r;
  return end ? put_end(lin) : 2;
}

int put_comm_free(char* buf, int rem) {
  const int r = put_comm(ACT_PROC.line, buf, rem, 1);
  // The text is freed whatever the result, so buf must be a pool block that the caller no longer
  // uses.
  if (buf) free_mem(buf, 0);
  return r;
}

int put_time(char* buf) {
  if (!buf) return 4;
  buf[0] = 0;
  form_tek_time(buf, 1);
  std::strcat(buf, "  ");
  form_tek_date(buf, 2);
  std::strcat(buf, "\r\n");
  return put_comm(P_LINE, buf, 0, 0);
}

// ---------------------------------------------------------------- input

namespace {

// How the reading steps take one line event.
enum class Take { skip, distorted, cleared, fault, end, character };
// Sorts one line event. A line error comes before the character itself is looked at, and an end
// character before plain text, so end characters are not stored. k is set only for the last two
// outcomes.
Take take_line(const char* spis, int reg, int* k) {
  if (ACT_PROC.err) {
    ERR_LINE = ERR_LINE_OWER;
    return Take::fault;
  }
  const uint8_t s = ACT_PROC.s;
  if (s == CODE_ATTENTION) {
    set_signal();
    return Take::skip;
  }
  if (s == 206 || s == 254) return Take::distorted;
  if (s == CODE_CLEAR) return Take::cleared;
  // With reg set the register shifts are dropped; without it they are stored like text.
  if (shift(s) ? reg != 0 : !valid_ascii_p(s)) return Take::skip;
  *k = end_char(spis, s);
  return *k >= 0 ? Take::end : Take::character;
}

// An end character: its result when the distortions stayed within their
// rate, else 33.
int ended(int k, int stored, int distorted) {
  // The end character's position is returned negated, so the first in the list gives 0 and the
  // third -2, apart from the positive codes for other outcomes.
  if (dist_char(stored, distorted)) return -k;
  ERR_LINE = ERR_LINE_OWER;
  return 33;
}

}  // namespace

// Reads into buf, which must hold maxlen + 1 bytes. The caller starts the normal timer beforehand
// and stops it afterwards. Returns 2 when maxlen characters are stored, 0 or less for an end
// character, and the codes 1, 4, 11 and 33 for interruptions.
int get_text(char* buf, const char* spis, int maxlen, int reg) {
  if (!buf) return 4;
  buf[0] = 0;
  ERR_LINE = nullptr;
  int n = 0, dist = 0, k = -1;
  for (;;) {
    get_rs_p();
    if (is_command()) {
      if (ck_break()) return 11;
      continue;
    }
    if (is_timer()) {
      if (ACT_PROC.s != CODE_TIMER_L) return 4;
      // The long timer is only noted here and reading goes on, while read_comm ends with 5 on it.
      if (DESLN* d = event_line()) d->timer = CODE_TIMER_L;
      continue;
    }
    if (ACT_PROC.sourc != EV_LINE) continue;
    switch (take_line(spis, reg, &k)) {
      case Take::fault: return 33;
      case Take::distorted: ++dist; continue;
      case Take::cleared: return 1;
      case Take::end: return ended(k, n, dist);
      case Take::skip: continue;
      case Take::character: break;
    }
    buf[n++] = char(ACT_PROC.s);
    buf[n] = 0;
    if (n >= maxlen) return 2;
  }
}

int read_comm(int lin, const char* spis, int reg, logical* dist) {
  int distorted = 0, k = -1;
  uint8_t last = 0;  // the character stored just before, 0 after a change
  for (bool first = true;; first = false) {
    // The event that is current on entry is handled first; fetching a new one at once would lose
    // the first character of the input.
    if (!first) get_rs_p();
    if (is_command()) {
      if (ck_break()) {
        timer_end_n(lin);
        return 11;
      }
      continue;
    }
    if (is_timer()) {
      if (ACT_PROC.s != CODE_TIMER_L) return 4;
      timer_end_n(lin);
      return 5;
    }
    if (ACT_PROC.sourc != EV_LINE) continue;
    switch (take_line(spis, reg, &k)) {
      case Take::fault:
        timer_end_n(lin);
        return 33;
      case Take::distorted:
        ++distorted;
        if (dist) *dist = TRUE;
        continue;
      case Take::cleared:
        timer_end_n(lin);
        return 1;
      case Take::end:
        timer_end_n(lin);
        return ended(k, buf_get_kyw(lin, 0), distorted);
      case Take::skip: continue;
      case Take::character: break;
    }
    const uint8_t s = ACT_PROC.s;
    const DESLN* d = line_of(lin);
    // The first word-delete character is already in the buffer and the second is not stored;
    // edit_word removes the first together with the word before it. Clearing last makes a third
    // one start a new pair.
    if (d && d->sign_edit && s == WORD_DELETE && last == WORD_DELETE) {
      edit_word(lin);
      last = 0;
      continue;
    }
    // This has to stand before the doubling rule below, which would otherwise turn the two
    // question marks into one code.
    if (d && d->t_req_break && s == '?' && last == '?') {
      timer_end_n(lin);
      return 1;  // the far end asks to clear
    }
    if ((s == '\'' || s == '+' || s == '?') && last == s) {
      // A doubled apostrophe, plus or question mark is one code of its own.
      const int w = buf_get_kyw(lin, 0);
      // Steps back over the first of the pair so that the single code takes its place. As last
      // becomes that code, three apostrophes store 0xD4 and then a plain apostrophe.
      buf_kyw(lin, 0, w - 1);
      const uint8_t one = s == '\'' ? 0xD4 : s == '+' ? 0xB2 : 0xDF;
      buf_write(lin, 0, one);
      last = one;
      continue;
    }
    // Reaching BUF_AREA ends the input even though this last character was still stored.
    if (!buf_write(lin, 0, s) || buf_get_kyw(lin, 0) >= BUF_AREA) {
      timer_end_n(lin);
      return 8;
    }
    last = s;
  }
}

void edit_word(int lin) { del_last_word(lin, 0, 0); }

void del_last_word(int line, int area, int floor) {
  // byte_at moves the read index during the search, so it is saved here and put back at the end,
  // or set to the new end when it lay in the deleted part.
  const int read_at = buf_get_kyr(line, area);
  int w = buf_get_kyw(line, area);
  if (w <= floor) return;
  // With "AB CD" and the delete character, w goes from 6 to 5, then back over "CD" to 3, which
  // leaves "AB " with its blank. Nothing below floor is removed.
  --w;  // the first word-delete character
  while (w > floor && separator(byte_at(line, area, w - 1))) --w;
  while (w > floor && !separator(byte_at(line, area, w - 1))) --w;
  buf_kyw(line, area, w);
  buf_kyr(line, area, read_at < w ? read_at : w);
}

// One distortion is allowed for each full 300 characters: 299 allow none, 300 one, 600 two. Input
// without distortions passes at any length.
logical dist_char(int dl, int dist) { return dl / 300 >= dist ? TRUE : FALSE; }

// ---------------------------------------------------------------- commands and tests

logical ck_break() {
  if (!is_command()) return FALSE;
  DESLN* d = event_line();
  if (!d) return FALSE;
  const uint8_t code = ACT_PROC.s;
  // Refused before anything is recorded, so the previous command's values stay in the record.
  if (code == 3 && !me().sign_r) return FALSE;  // a rocket only for lines that take one
  d->num_ck = code;
  d->p_ck1 = int16_t(ACT_PROC.p.inf[0]);
  d->p_ck2 = int16_t(ACT_PROC.p.inf[1]);
  if (code == 3) {
    if (me().state_line == S_BP1) {
      // In state S_BP1 code 3 does not break, and its code is wiped so that it does not look
      // pending.
      d->num_ck = 0;
      return FALSE;
    }
    return TRUE;
  }
  // Code 4 breaks only when its first parameter is 3; other codes are recorded but do not
  // interrupt.
  return code == 4 && d->p_ck1 == 3;
}

logical test_ln_OP_RM(int l) {
  const DESLN* d = line_of(l);
  if (!d) return FALSE;
  switch (d->type_line) {
    case tln_RKG: case tln_RKR: case tln_RT: case tln_RM: case tln_MT: case tln_OBT:
    case tln_KCC: case tln_DSP: case tln_SBR: case tln_PMO: case tln_PT:
      return TRUE;
    default:
      return FALSE;
  }
}

int GetTmtCnfReq(int line) { return wait_seconds(line, &STB_ROUTE::wt_call_cnf, 5); }
int GetTmtCnfBrk(int line) { return wait_seconds(line, &STB_ROUTE::wt_break_cnf, 5); }
int GetTmtWtAo(int line) { return wait_seconds(line, &STB_ROUTE::wt_get_ao, 10); }

logical test_timer() { return is_timer() && ACT_PROC.s == CODE_TIMER; }
logical test_timer_l() { return is_timer() && ACT_PROC.s == CODE_TIMER_L; }
logical test_print() { return is_line(CODE_READY); }
logical test_request() { return is_line(CODE_CALL); }
logical test_break() { return is_line(CODE_CLEAR); }
logical test_who() { return is_line(247); }
logical test_att() { return is_line(CODE_ATTENTION); }

const char* go_reg(const char* t) {
  while (t && *t && shift(uint8_t(*t))) ++t;
  return t;
}

const char* go_prob(const char* t) {
  while (t && *t == ' ') ++t;
  return t;
}

// ---------------------------------------------------------------- diagnostics

void f0_diag_P(const t_pascom* pass, int n) {
  char* jour = form_jour(pass, 0);
  char* canal = f0_diag_canal(pass);
  // Without the journal text nothing is sent; a missing channel text is simply left out by joined.
  // Both source texts are freed here because joined made a copy.
  if (jour) {
    const char* head = n == 0 ? "ПРИНЯТ ПРЕДЗГЛ Р "_866 : "ПРИНЯТА Р "_866;
    if (char* t = joined({head, jour, "\r\n", canal})) to_obt(t);
  }
  if (jour) free_mem(jour, 0);
  if (canal) free_mem(canal, 0);
}

void f0_diag_PP(const t_pascom* pass) {
  if (!pass) return;
  // A telegram whose queue entry has pr_zav_rr set gets no report; one without a queue entry still
  // does.
  if (const SQUE* q = que_yk(pass->dcom); q && q->pr_zav_rr) return;
  char* canal = f0_diag_canal(pass);
  char* jour = pass->schem == 0 ? form_jour(pass, 0) : nullptr;
  // The channel text must be present and not empty. With schem 0 the journal text is needed as
  // well and goes first; otherwise the channel text is sent alone.
  if (canal && *canal && (pass->schem != 0 || jour)) {
    char* t = pass->schem == 0 ? joined({jour, "\r\n", canal}) : joined({canal});
    if (t) to_obt(t);
  }
  if (jour) free_mem(jour, 0);
  if (canal) free_mem(canal, 0);
}
