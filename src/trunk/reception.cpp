// Trunk reception: the loops that read the line's characters in portions,
// recognise the start signal "ZCZC", the end signal "NNNN" and the
// beginning of a control combination in any of the three registers, check
// the pre-header behind a start signal, write the telegram into the
// line's receive area, watch the limits and the clear signal, and hand a
// complete telegram to the store.
//
// Runs in the trunk line's process, called by its main loop. Every loop
// returns a result (trunk/mag.h); the text of a telegram is written only
// once its pre-header has been accepted, and nothing a peer sends is
// stored outside the portion buffer VVOD.
#include <cstring>

#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "office/odp.h"
#include "platform/cp866.h"
#include "stat/stat.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/lineerr.h"
#include "telegram/servtlg.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

namespace {

// Tells mag_event and start_watchdog which loop is waiting, because the same timeout, faulty
// character or call signal has a different outcome in each.
enum Loop { L_PORTION = 0, L_END = 1, L_BEG = 2, L_PRZGL = 3, L_UK = 4 };

DESLN& D() { return TABLIN[P_LINE]; }
t_stln state() { return D().state_line; }
// The value 10 stands in for an unset lin_timer, so the divisions by lt() in start_watchdog and
// f0_break never divide by zero.
int lt() { return LM().lin_timer ? LM().lin_timer : 10; }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool transmitting() { return f0_state_line(state()); }

// The keys in their three registers: figures, Russian, Latin.
const char* N_KEYS = ",НN"_866;
// The position of a key in these strings is its register: 0 figures, 1 Russian, 2 Latin. All the
// key strings must keep that order, because a register found in one is used as an index into
// another.
const char* Z_KEYS = "+ЗZ"_866;
const char* C_KEYS = ":ЦC"_866;
const char* V_KEYS = "=ЖV"_866;
const char* S_KEYS = "'СS"_866;
int place(const char* keys, uint8_t c) {
  for (int k = 0; k < 3; ++k)
    if (uint8_t(keys[k]) == c) return k;
  return -1;
}

// Restarts timer 3 for the loop that waits; in S_BD no limit runs. The pre-header limit is given
// directly in ticks, the others are divided by lt(): with lt() at 10, 120 gives 12 ticks and 30
// gives 3.
void start_watchdog(int loop) {
  const t_stln L = state();
  if (L == S_BD) return;
  int ticks;
  if (loop == L_PRZGL) ticks = L == S_BP2 ? 12 : 3;
  else if (loop == L_UK) ticks = (L == S_BP2 ? 120 : 30) / lt();
  else ticks = (L == S_BP1 || L == S_BP2 ? 120 : 30) / lt();
  timer_start_ll(3, ticks);
}

// The checks of a character outside a telegram: too many characters
// without an idle character.
int ctrl_gr() {
  t_loclnm& m = LM();
  if (!m.state_p_1) return 0;
  // Counting runs only after a V key has set state_p_1, and each further V key sets l_count back
  // to 0. The sixteenth character in a row without one gives 22; in S_BP1 the count merely starts
  // again.
  if (++m.l_count > 15 && m.err == 0) {
    m.l_count = 0;
    if (state() != S_BP1) return 22;
  }
  return 0;
}

// Cipher sections of a category-1 telegram: the first run of Z keys opens
// one, the second closes it.
void ctrl_crpt(uint8_t c) {
  // A run is noticed only at the first character that is not a Z key, and the flag pr_crpt changes
  // one character later still. The character that flips the flag is not itself counted. Once
  // kol_crpt has passed 2 no further section opens until f0_przgl clears the counters for the next
  // telegram.
  t_loclnm& m = LM();
  if (m.kol_crpt == 2 && m.pr_crpt) {
    m.pr_crpt = 0;
  } else if (m.kol_crpt == 1 && !m.pr_crpt) {
    m.pr_crpt = 1;
  } else if (valid_crpt(c) != 33) {
    ++m.count_crpt;
  } else {
    // Before the first run is complete, a Russian shift, CR or LF leaves the count alone, so a run
    // may be split over two lines. After it they end a run like any other character.
    if (m.kol_crpt == 0 && (c == MARK_RUS || c == '\n' || c == '\r')) return;
    const int run = SizeKriptZZ > 0 ? SizeKriptZZ : 6;
    if (m.count_crpt >= run) ++m.kol_crpt;
    m.count_crpt = 0;
  }
}

void checks(uint8_t c) {
  const t_loclnm& m = LM();
  // Needs the category that f0_przgl put into PASRC, so it has an effect only once open_telegram
  // has set state_p to 10.
  if (m.state_p == 10 && state() != S_CB && m.PASRC.ctg == 1) ctrl_crpt(c);
}

// The canonical start signal of a register (3 figures, 4 Russian, 5 Latin).
void write_start_signal(int reg) {
  // Registers are numbered from 3 here, as valid_crpt returns them; anything else falls back to
  // Russian. Register 5 gives index 2 and writes "ZCZC" in Latin keys.
  const int k = reg >= 3 && reg <= 5 ? reg - 3 : 1;
  for (int i = 0; i < 4; ++i) {
    buf_write(P_LINE, 0, uint8_t(i % 2 ? C_KEYS[k] : Z_KEYS[k]));
    ++LM().size;
  }
}

// The pre-header accepted: the receive area restarts with the start
// signal and the pre-header.
void open_telegram(int from) {
  // Call it only after f0_przgl has returned 2, with the same start position: the length comes
  // from m.portion and the register from state_2, which f0_przgl changes only when it returns 16.
  // From here on state_p == 10 means that a telegram is open.
  t_loclnm& m = LM();
  buf_kyr(P_LINE, 0, 0);
  buf_kyw(P_LINE, 0, 0);
  m.size = 0;
  m.state_p = 10;
  m.state_p_1 = 0;
  write_start_signal(m.state_2);
  // f0_przgl goes on counting characters that no longer fit into VVOD, so the copy needs its own
  // bound besides the length.
  for (int k = 0; k < m.portion && from + k < VVOD_SIZE; ++k) {
    buf_write(P_LINE, 0, m.VVOD[from + k]);
    ++m.size;
  }
}

// A combination behind "-" or "=" at position n: 16 back to the caller's
// loop, 2 read (ZKK 13), or an error. A combination read inside an open
// telegram closes it unstored: the characters of the portion before the
// combination are never written, so its text would have a hole.
int combination(int n, uint8_t sign) {
  t_loclnm& m = LM();
  timer_end_ll(0);
  // Success from f0_get_u is 2, but it is passed on as 16 together with ZKK = ZK_UK. A 16 without
  // that ZKK comes straight from f0_get_u, and the callers then go on reading, so they must test
  // both values.
  const int r = f0_get_u(sign == '-' ? 20 : 25, n, sign);
  if (r != 2) return r;
  m.state_p_1 = 0;
  m.l_count = 0;
  m.state_p = 0;
  m.ZKK = ZK_UK;
  return 16;
}

}  // namespace

// The three classifiers share one scheme: N keys give 0 to 2, Z and C keys 3 to 5, and 33 means no
// key of that set. A value kept in state_2 therefore tells the register and which signal is being
// followed, and 33 never equals it.
int valid_beg(uint8_t c) {
  const int k = place(N_KEYS, c);
  return k < 0 ? 33 : k;
}
int valid_crpt(uint8_t c) {
  const int k = place(Z_KEYS, c);
  return k < 0 ? 33 : k + 3;
}
int valid_z(uint8_t c) {
  const int k = place(C_KEYS, c);
  return k < 0 ? 33 : k + 3;
}
bool valid_gg(uint8_t c) { return place(V_KEYS, c) >= 0; }
int valid_ccc(uint8_t c) {
  // This numbering differs from valid_crpt: figures are 5, Russian 3, Latin 4. The pre-header only
  // compares these values with one another through state_3, so they must not be mixed with
  // state_2.
  static const int reg[3] = {5, 3, 4};
  const int k = place(S_KEYS, c);
  return k < 0 ? 33 : reg[k];
}

// Expects three digits, as collected in chan by f0_przgl. The number wraps after 999: with
// count_rc at 999 the next one must be "000", with 41 it must be "042".
int cntrl_num(const uint8_t* buf) {
  const int v = (buf[0] - '0') * 100 + (buf[1] - '0') * 10 + (buf[2] - '0');
  return v == (D().count_rc + 1) % 1000;
}

// The categories allowed for each priority; an unknown priority allows none. Categories 5 and 8,
// which the pre-header sets itself for the forms with C keys, are not in the table and do not pass
// through it.
int f0_cntrl_cat_s(int prt, int ctg) {
  switch (prt) {
    case 0: return ctg == 0 || ctg == 1;
    case 1: return ctg == 0 || ctg == 4;
    case 2: return ctg >= 0 && ctg <= 4;
    case 3: return (ctg >= 0 && ctg <= 4) || ctg == 6;
    case 4: return ctg == 3 || ctg == 4 || ctg == 6;
    default: return 0;
  }
}

int f0_cntrl_cat(const t_pascom* pas) { return pas ? f0_cntrl_cat_s(pas->prt, pas->ctg) : 0; }

// Searches the whole buffer in one register before trying the next, so a match in figures wins
// over an earlier one in Latin. At least one character must follow the signal, and the result lies
// behind that character: "ZCZC 1" gives 5, the position of the "1".
int f0_poisk2(int dl, const uint8_t* buf1) {
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i + 4 < dl; ++i)
      if (buf1[i] == uint8_t(Z_KEYS[k]) && buf1[i + 1] == uint8_t(C_KEYS[k]) &&
          buf1[i + 2] == uint8_t(Z_KEYS[k]) && buf1[i + 3] == uint8_t(C_KEYS[k]))
        return i + 5;
  return 33;
}

// ---------------------------------------------------------------- events

int mag_event(int loop, bool) {
  // Waits for one event and deals with everything that is not text. It returns -1 when ACT_PROC.s
  // holds a character for the loop, 0 when the event is dealt with and the loop should wait again,
  // and a positive result with which the loop must return.
  t_loclnm& m = LM();
  SIORS e{};
  if (TestRsGoLine(&e)) ACT_PROC = e;
  else get_rs_p();
  const SIORS ev = ACT_PROC;
  const t_stln L = state();
  if (ev.sourc == EV_CMD) {
    f0_comm_sys4();
    return 0;
  }
  if (ev.sourc == EV_TIMER) {
    if (ev.s != CODE_TIMER) return 0;
    // Of the results of f0_time4l only 3 and 5 count as a timeout. In S_BD the portion and end
    // loops just wait on; otherwise the pre-header is refused with 33 and the other loops end with
    // 5.
    const int r = f0_time4l();
    if (r != 3 && r != 5) return 0;
    if (state() == S_BD && (loop == L_PORTION || loop == L_END)) return 0;
    return loop == L_PRZGL ? 33 : 5;
  }
  const bool attention = (ev.sourc == EV_LINE || ev.sourc == EV_LANATT) && ev.s == CODE_ATTENTION;
  if (attention) {
    if (!is_timer_on(P_LINE)) restart_line_timer();
    // In S_BP2 no telegram is taken for sending while one of these three loops is waiting; the
    // attention event then does no more than keep the line timer running.
    const bool bp2_blocks = L == S_BP2 && (loop == L_PORTION || loop == L_END || loop == L_BEG);
    if (D().st1_line == S_CB0 && L != S_BP1 && !bp2_blocks && empty(P_LINE)) f0_take_tlg();
    return 0;
  }
  if (ev.sourc != EV_LINE) return 0;
  const uint8_t c = ev.s;
  const bool mark = c == 206 || c == 254;
  // In the pre-header a single mark ends the loop with 8. In the text of an open telegram marks
  // are tolerated in proportion to its length.
  if (loop == L_PRZGL) {
    ++m.mag_zn;
    if (mark) return 8;
  } else if (m.state_p == 10 && (loop == L_PORTION || loop == L_END)) {
    ++m.mag_zn;
    if (mark) ++m.mag_err;
    // One mark is allowed within the first 299 characters and the second gives 8, since 2 > 0 + 1.
    // From 300 characters on two are allowed, and so on.
    if (m.mag_err > m.mag_zn / 300 + 1) return 8;
  }
  // A character received with an error refuses the pre-header and ends the end loop in every
  // state; the other loops let it through in S_BD.
  if (ev.err) {
    if (loop == L_PRZGL) return 33;
    if (loop == L_END || L != S_BD) return 8;
  }
  // Each character from the line renews the limit, so it measures silence and not the length of a
  // telegram. CODE_READY does not renew it in the portion and end loops.
  if (L != S_BD && !(c == CODE_READY && (loop == L_PORTION || loop == L_END))) start_watchdog(loop);
  switch (c) {
    case CODE_CALL:
      if (empty(P_LINE)) {
        put_rs_s(P_LINE, 208);
        pause(P_LINE, 2);
      } else {
        m.type_com = TC_STOP_CALL;
        stop_rs_t(P_LINE);
      }
      restart_line_timer();
      if (loop == L_PRZGL || loop == L_UK) m.tmt_break = 0;
      return 0;
    case CODE_CLEAR:
      // The sense is inverted: f0_break returns 0 when waiting is over, and the loop then ends
      // with 1.
      return f0_break() == 0 ? 1 : 0;
    case CODE_READY:
      f0_state_end(P_LINE);
      return 0;
    case 253:
      m.tmt_break = 0;
      if (loop == L_PRZGL || loop == L_BEG || loop == L_UK) restart_line_timer();
      return 0;
    default: break;
  }
  // Marks and characters that are not valid text are dropped here, after they have been counted,
  // so they reach neither VVOD nor the recognisers.
  if (mark || !valid_ascii_p(c)) return 0;
  return -1;
}

// ---------------------------------------------------------------- the portion loop

int f0_get_com26(int kol, int n, t_pascom* pas) {
  // Reads up to kol characters into VVOD from position n. state_1 follows the signals: 1 to 4 are
  // the N keys seen, 5 one blank behind them, 6 and 7 one or two figure shifts, 8 to 10 the parts
  // Z, ZC and ZCZ. A return of 2 with a nonzero state_1 means the portion ended inside a possible
  // signal; f0_get_e and f0_get_beg take the same numbers as kol to finish it.
  t_loclnm& m = LM();
  start_watchdog(L_PORTION);
  m.state_1 = 0;
  m.l = m.portion = m.le = m.lb = 0;
  for (;;) {
    if (m.l >= kol) {
      // In S_CB a full portion gives 25 unless it stopped inside a possible end signal or
      // combination, states 1 to 7, which may still be completed.
      if (state() == S_CB && (m.state_1 == 0 || m.state_1 >= 8)) return 25;
      return 2;
    }
    const int r = mag_event(L_PORTION, true);
    if (r > 0) return r;
    if (r == 0) continue;
    const uint8_t c = ACT_PROC.s;
    if (n + m.l >= VVOD_SIZE) return 2;
    m.VVOD[n + m.l] = c;
    ++m.l;
    if (state() != S_CB && m.state_p != 10) {
      const int g = ctrl_gr();
      if (g) return g;
    }
    checks(c);
    const int nk = valid_beg(c), zk = valid_crpt(c), ck = valid_z(c);
    const t_stln L = state();
    // In S_BD no Z key starts a start signal; only the end signal and combinations are followed
    // there.
    const bool may_start = L != S_BD;
    uint8_t& s1 = m.state_1;
    uint8_t& reg = m.state_2;
    switch (s1) {
      case 0:
        if (nk != 33) {
          s1 = 1;
          reg = uint8_t(nk);
        } else if (zk != 33 && may_start) {
          s1 = 8;
          reg = uint8_t(zk);
        } else if (valid_gg(c) && transmitting() && m.state_p != 10) {
          m.l_count = 0;
          m.state_p_1 = 1;
        }
        continue;
      case 1:
      case 2:
      case 3:
        // The N keys must all be of one register. "NN" followed by a Russian or figures N key
        // starts over from 0.
        if (nk == reg) ++s1;
        else if (zk != 33 && may_start) s1 = 8, reg = uint8_t(zk);
        else s1 = 0;
        continue;
      case 4:
        if (nk == reg) continue;
        if (c == ' ') s1 = 5;
        else if (c == MARK_DIG) s1 = 6;
        else if (zk != 33 && may_start) s1 = 8, reg = uint8_t(zk);
        else s1 = 0;
        continue;
      case 5:
        // The end signal is complete only with two blanks: "NNNN" brings state 4, the first blank
        // 5, the second ends the portion with ZK_END, and m.portion then includes the signal
        // itself. In S_CB it is passed over.
        if (c == ' ') {
          s1 = 0;
          if (L == S_CB) continue;
          m.ZKK = ZK_END;
          m.portion = m.l;
          m.l_count = 0;
          m.state_p_1 = 0;
          return 2;
        }
        break;
      case 6:
        if (c == MARK_DIG) {
          s1 = 7;
          continue;
        }
        break;
      case 7:
        if (c == '-' || c == '=') {
          const int u = combination(n + m.l, c);
          if (u == 16 && m.ZKK != ZK_UK) continue;
          return u;
        }
        break;
      case 8:
        if (ck == reg) s1 = 9;
        else if (zk == reg) s1 = 8;
        else if (nk != 33) s1 = 1, reg = uint8_t(nk);
        else s1 = 0;
        continue;
      case 9:
        if (zk == reg) s1 = 10;
        else if (nk != 33) s1 = 1, reg = uint8_t(nk);
        else s1 = 0;
        continue;
      case 10:
        // Repeated Z keys are tolerated here, so "ZCZZC" is still a start signal, while a doubled
        // C key after "ZC" breaks it.
        if (zk == reg) continue;
        if (ck == reg) break;  // the start signal
        if (nk != 33) s1 = 1, reg = uint8_t(nk);
        else s1 = 0;
        continue;
      default:
        s1 = 0;
        continue;
    }
    // A break from states 5 to 7 lands here, and the character is tried as the beginning of a new
    // signal. A break from state 10 passes on to the start signal below.
    if (s1 >= 5 && s1 <= 7) {  // no row fitted
      if (nk == reg) s1 = 1;
      else if (zk != 33 && may_start) s1 = 8, reg = uint8_t(zk);
      else s1 = 0;
      continue;
    }
    // The start signal.
    s1 = 0;
    // A start signal inside an open telegram means that its end was missed and gives 24. In an
    // open cipher section the same keys are ordinary text.
    if (m.state_p == 10 || L == S_CB) {
      if (m.state_p == 10 && pas->ctg == 1 && m.pr_crpt) continue;  // inside a cipher section
      return 24;
    }
    m.state_p_1 = 0;
    m.l_count = 0;
    m.ZKK = ZK_BEGIN;
    const int from = n + m.l;
    const int p = f0_przgl(30, from, pas);
    // An N key stood in the pre-header. f0_przgl has left state_1 at 1 and the register in
    // state_2, and s1 and reg refer to those fields, so this loop goes on counting the end signal
    // from that key.
    if (p == 16) {
      m.ZKK = ZK_NONE;
      continue;
    }
    if (p == 33) {
      m.ZKK = ZK_NONE;
      return state() == S_BP1 ? 2 : 23;
    }
    if (p != 2) {
      m.ZKK = ZK_NONE;
      return p;
    }
    open_telegram(from);
    return 2;
  }
}

// ---------------------------------------------------------------- continuations

int f0_get_e(int kol, int n, uint8_t s, t_pascom*) {
  // Finishes an end signal or combination that a portion cut off; kol is the state reached, s an N
  // key of its register. With kol 2, "NN" has been seen: two more N keys bring sub to 2, a blank
  // to 4 and a second blank gives 100. At most 15 characters are read, and kol_zn tells how many.
  t_loclnm& m = LM();
  m.state_1 = 0;
  m.le = 0;
  m.kol_zn = 0;
  const int ns = valid_beg(s);
  m.state_2 = uint8_t(ns == 33 ? 0 : ns);
  start_watchdog(L_END);
  int sub = 0;
  for (;;) {
    if (m.le >= 15) {
      if (state() == S_CB) return 33;
      m.kol_zn = 15;
      return 2;
    }
    const int r = mag_event(L_END, true);
    if (r > 0) return r;
    if (r == 0) continue;
    const uint8_t c = ACT_PROC.s;
    if (n + m.le >= VVOD_SIZE) {
      m.kol_zn = m.le;
      return 2;
    }
    m.VVOD[n + m.le] = c;
    ++m.le;
    if (state() != S_CB && m.state_p != 10) {
      const int g = ctrl_gr();
      if (g) return g;
    }
    checks(c);
    const bool N = valid_beg(c) == m.state_2, blank = c == ' ', f8 = c == MARK_DIG;
    const bool sign = c == '-' || c == '=';
    // Two further values: 103 is a missing sign after the second figure shift, which ends the loop
    // without trying a start signal, and 104 is an end signal in S_CB, refused with 33.
    int next = -1;  // -1 no row, 100 end signal, 101 combination, 102 passed over
    switch (sub) {
      case 0:
        if (kol == 7) {
          next = sign ? 101 : 103;
          break;
        }
        if (valid_gg(c) && (state() == S_CB || transmitting())) next = 102;
        else if (blank && kol == 4) next = 4;
        else if (f8 && kol == 4) next = 5;
        else if (f8 && (kol == 5 || kol == 6)) next = 6;
        else if (blank && kol == 5) next = 100;
        else if (N) next = 1;
        break;
      case 1:
        if (blank && (kol == 3 || kol == 4)) next = 4;
        else if (f8 && (kol == 3 || kol == 4)) next = 5;
        else if (N) next = 2;
        break;
      case 2:
        if (N) next = 3;
        else if (blank && kol >= 2 && kol <= 4) next = 4;
        else if (f8 && kol >= 2 && kol <= 4) next = 5;
        break;
      case 3:
        if (N) next = 3;
        else if (blank) next = 4;
        else if (f8) next = 5;
        break;
      case 4:
        if (blank && kol >= 1 && kol <= 4) next = state() == S_CB ? 104 : 100;
        else if (N) next = 3;
        break;
      case 5:
        if (f8) next = 6;
        else if (N) next = 3;
        break;
      case 6:
        if (sign) next = 101;
        break;
      default: break;
    }
    if (next == 102) {
      if (transmitting() && m.state_p != 10) {
        m.l_count = 0;
        m.state_p_1 = 1;
      }
      continue;
    }
    if (next == 104) return 33;
    if (next == 100) {
      m.l_count = 0;
      m.state_p_1 = 0;
      m.ZKK = ZK_END;
      m.kol_zn = m.le;
      return 2;
    }
    if (next == 101) {
      const int u = combination(n + m.le, c);
      if (u == 16 && m.ZKK != ZK_UK) {
        sub = 0;
        kol = 1;
        continue;
      }
      return u;
    }
    if (next >= 0 && next < 100) {
      sub = next;
      continue;
    }
    // No row fitted (or any character after a full combination start).
    const int zk = valid_crpt(c);
    // The character that broke the end signal may be the Z of a start signal. State 8 and its
    // register are left behind, as f0_get_beg needs them.
    if (next == -1 && zk != 33) {
      m.state_2 = uint8_t(zk);
      m.state_1 = 8;
      m.kol_zn = m.le;
      return 2;
    }
    m.ZKK = ZK_NONE;
    m.kol_zn = m.le;
    return 2;
  }
}

int f0_get_beg(int kol, int n, t_pascom* pas) {
  // Finishes a start signal that was cut off, in the register held in state_2. It stores behind
  // the m.le characters of f0_get_e, so that count must still be valid when it is called.
  t_loclnm& m = LM();
  m.state_1 = 0;
  m.lb = 0;
  m.kol_zn = 0;
  start_watchdog(L_BEG);
  // What is still needed of the signal, in its register.
  const int reg = m.state_2;
  const int k = reg >= 3 && reg <= 5 ? reg - 3 : 1;
  const uint8_t seq[3] = {uint8_t(C_KEYS[k]), uint8_t(Z_KEYS[k]), uint8_t(C_KEYS[k])};
  // kol 8 means that only Z was seen and C, Z, C are still due; 9 leaves Z, C and 10 only the last
  // C.
  int at = kol == 8 ? 0 : kol == 9 ? 1 : 2;
  const bool first_completes = kol == 10;
  bool begun = false;
  for (;;) {
    const int r = mag_event(L_BEG, true);
    if (r > 0) return r;
    if (r == 0) continue;
    const uint8_t c = ACT_PROC.s;
    const int pos = n + m.le + m.lb;
    // Room for the character and the pre-header behind it; a peer that
    // fills it with idle characters breaks the signal.
    if (pos + 30 >= VVOD_SIZE) {
      m.ZKK = ZK_NONE;
      m.kol_zn = int16_t(m.le + m.lb);
      return 2;
    }
    m.VVOD[pos] = c;
    ++m.lb;
    if (state() != S_CB && m.state_p != 10) {
      const int g = ctrl_gr();
      if (g) return g;
    }
    checks(c);
    // V keys are passed over only before the first expected key. They still take a place in VVOD
    // and count in lb.
    if (!begun && valid_gg(c) && (state() == S_CB || transmitting())) {
      if (transmitting() && m.state_p != 10) {
        m.l_count = 0;
        m.state_p_1 = 1;
      }
      continue;
    }
    if (c != seq[at]) {
      m.ZKK = ZK_NONE;
      m.kol_zn = int16_t(m.le + m.lb);
      return 2;
    }
    begun = true;
    if (++at < 3) continue;
    // The start signal is complete.
    if (m.state_p == 10) {
      if (pas->ctg == 1 && m.pr_crpt) {
        m.kol_zn = int16_t(m.le + m.lb);
        return 2;
      }
      return 24;
    }
    m.state_p_1 = 0;
    m.l_count = 0;
    m.ZKK = ZK_BEGIN;
    const int from = pos + 1;
    // The check above left pos + 30 below VVOD_SIZE, and from is pos + 1, so all 30 characters of
    // the pre-header fit.
    const int p = f0_przgl(30, from, pas);
    if (p == 16 || p == 33) {
      m.ZKK = ZK_NONE;
      // Gives 8 only if nothing but the last C was missing and it came as the very first
      // character; otherwise a refused pre-header gives 23.
      return first_completes && m.lb == 1 ? 8 : 23;
    }
    if (p != 2) {
      m.ZKK = ZK_NONE;
      return p;
    }
    open_telegram(from);
    m.kol_zn = 0;
    return 2;
  }
}

// ---------------------------------------------------------------- the pre-header

int f0_przgl(int kol, int n, t_pascom* pas) {
  // Reads the pre-header as a state machine, one field per value of st, and fills pas on the way.
  // It returns 2 when accepted, 33 when refused, 16 when an N key appears, or the result of an
  // event. After anything but 2, pas may be partly filled and must not be used.
  t_loclnm& m = LM();
  std::memset(pas, 0, sizeof *pas);
  m.state_1 = 0;
  m.state_3 = 0;
  m.lp = 0;
  m.portion = 0;
  start_watchdog(L_PRZGL);
  int st = 0, nd = 0, f8 = 0, fa = 0;
  int32_t v = 0;
  uint8_t chan[3] = {};
  bool scheme = false;
  bool accepted = false;
  // A digit of a 3-digit field; true when the field is complete.
  auto digit = [&](uint8_t c, int want) {
    // v keeps the finished number, so the caller must take it and set it to 0 before the next
    // field; nd and f8 are reset here. "123" runs through 1, 12 and 123.
    v = v * 10 + (c - '0');
    if (nd < 3) chan[nd] = c;
    if (++nd < want) return false;
    nd = 0;
    f8 = 0;
    return true;
  };
  for (;;) {
    if (m.lp >= kol) {
      accepted = true;
      break;
    }
    const int r = mag_event(L_PRZGL, false);
    if (r > 0) {
      m.vvod = m.VVOD;
      return r;
    }
    if (r == 0) continue;
    const uint8_t c = ACT_PROC.s;
    if (n + m.lp < VVOD_SIZE) m.VVOD[n + m.lp] = c;
    ++m.lp;
    if (valid_beg(c) != 33) {
      m.state_1 = 1;
      m.state_2 = uint8_t(valid_beg(c));
      return 16;
    }
    const bool d = is_digit(c);
    bool reject = false;
    // Figure shifts before or among the digits of a field: two are passed over.
    auto tolerate_f8 = [&]() {
      if (c != MARK_DIG) return false;
      // Returns true even for the third shift, which it refuses through reject, so a true result
      // alone does not mean that the character was accepted.
      if (++f8 > 2) reject = true;
      return true;
    };
    const int before = st;
    switch (st) {
      case 0:
        if (c == ' ') st = 1, pas->type_net = t_net(0);
        else reject = true;
        break;
      case 1:
        if (valid_ccc(c) != 33) {
          m.state_3 = uint8_t(valid_ccc(c));
          st = 28;
        } else if (tolerate_f8()) {
        } else if (d) {
          if (digit(c, 3)) {
            if (!cntrl_num(chan)) reject = true;
            st = 2;
            v = 0;
          }
        } else {
          reject = true;
        }
        break;
      case 2:
        // fa is shared with the next state, so only one Russian shift is allowed in both together.
        if (c == ' ') st = 3;
        else if (c == MARK_RUS && ++fa <= 1) {
        } else reject = true;
        break;
      case 3: {
        if (c == MARK_RUS) {
          if (++fa > 1) reject = true;
          break;
        }
        const int p = test_prt(c);
        if (p < 0 || p > 4) {
          reject = true;
          break;
        }
        pas->prt = uint8_t(p);
        // Priority 0 is taken only on a line with t_rocket set, and only in S_BP2 or S_BP12.
        if (p == 0 && !(D().t_rocket && (state() == S_BP2 || state() == S_BP12))) reject = true;
        st = 5;
        break;
      }
      case 5:
        if (c == uint8_t("Ц"_866[0]) && D().t_schem && pas->prt != 1) {
          pas->ctg = 4;
          st = 12;
        } else if (c == MARK_DIG) {
          pas->ctg = 4;
          // This shift already counts as the first of the two that state 6 passes over, which is
          // why the reset of f8 after the switch leaves it out.
          f8 = 1;
          st = 6;
        } else if (c == uint8_t("У"_866[0])) {
          pas->ctg = 4;
          pas->YB = 1;
          st = 6;
        } else {
          // The letters В, К, М, П and И give categories 0, 1, 2, 3 and 6, which are then checked
          // against the priority: К with priority 1 is refused.
          const int k = place("ВКМ"_866, c) >= 0 ? place("ВКМ"_866, c) : c == uint8_t("П"_866[0]) ? 3
                        : c == uint8_t("И"_866[0]) ? 6 : -1;
          if (k < 0) {
            reject = true;
            break;
          }
          pas->ctg = uint8_t(k);
          if (!f0_cntrl_cat(pas)) reject = true;
          st = 6;
        }
        break;
      case 6:
        if (c == uint8_t("Ц"_866[0]) && D().t_schem) {
          st = 12;
        } else if (c == uint8_t("У"_866[0])) {
          pas->YB = 1;
        } else if (c == ' ' && nd == 2 && (v == 1 || v == 2)) {
          pas->type_net = t_net(v == 2 ? 1 : 0);  // "01 " or "02 ": the network
          nd = 0;
          v = 0;
        } else if (tolerate_f8()) {
        } else if (d) {
          if (digit(c, 3)) {
            pas->route = uint16_t(v);
            v = 0;
            st = 7;
          }
        } else {
          reject = true;
        }
        break;
      case 7:
        if (c == ' ') {
          st = 8;
        } else if (d) {
          if (digit(c, 3)) pas->index = uint16_t(v), v = 0, st = 9;
        } else {
          reject = true;
        }
        break;
      case 8:
        if (d) {
          if (digit(c, 3)) pas->index = uint16_t(v), v = 0, st = 9;
        } else if (!tolerate_f8()) {
          reject = true;
        }
        break;
      case 9:
        if (c == ' ') st = scheme ? 22 : 10;
        else if (c == '-' && scheme) st = 23;
        else if (c == '\r') accepted = true;
        else reject = true;
        break;
      case 10:
        if (c == '\r') st = 21;
        else if (tolerate_f8()) {
        } else if (c >= '0' && c <= '8') pas->pp = uint8_t(c - '0'), st = 20;
        else reject = true;
        break;
      case 20:
        if (c == '\r') st = 21;
        else reject = true;
        break;
      case 21:
        if (c == '\n') accepted = true;
        else reject = true;
        break;
      case 12:
        if (tolerate_f8()) break;
        if (!d) {
          reject = true;
          break;
        }
        if (digit(c, 3)) m.sxem1 = uint16_t(v), v = 0, st = 13;
        break;
      case 13:
        if (tolerate_f8()) break;
        if (c == '=') st = 14;
        else reject = true;
        break;
      case 14:
        if (tolerate_f8()) break;
        if (!d) {
          reject = true;
          break;
        }
        if (digit(c, 3)) {
          m.sxem2 = uint16_t(v);
          v = 0;
          // The scheme number is sent twice, as in "123=123", and the two must agree.
          if (m.sxem2 != m.sxem1) reject = true;
          pas->schem = m.sxem1;
          scheme = true;
          st = 9;
        }
        break;
      case 22:
        if (tolerate_f8()) break;
        // One digit may stand alone before CR or be the first of a route. It is put into v and nd
        // just as digit() would do it, so "1" with CR is complete, while "123" goes on to 12 and
        // 123.
        if (d && nd == 0 && c <= '5') {
          // One digit then CR: a scheme without a destination.
          v = c - '0';
          nd = 1;
          break;
        }
        if (c == '\r' && nd == 1) {
          // For an unknown scheme both assignments apply. For a known one route and index stay 0,
          // as in the form with a destination below.
          if (!find_sxem(m.sxem1)) pas->route = uint16_t(ROUTE_LOC), pas->index = 900;
          pas->pp = uint8_t(v);
          nd = 0;
          v = 0;
          st = 21;
          break;
        }
        if (!d) {
          reject = true;
          break;
        }
        if (digit(c, 3)) pas->route = uint16_t(v), v = 0, st = 24;
        break;
      case 24:
        if (!d) {
          reject = true;
          break;
        }
        if (digit(c, 3)) pas->index = uint16_t(v), v = 0, st = 25;
        break;
      case 25:
        if (c != ' ') {
          reject = true;
          break;
        }
        if (pas->route == ROUTE_LOC && pas->index == ROUTE_LOC) {
          if (!find_sxem(m.sxem1)) pas->index = 900;
        } else if (pas->route == ROUTE_LOC) {
          pas->route = pas->index = 0;  // the store expands the scheme
        } else {
          reject = true;
        }
        st = 10;
        break;
      case 23:
        if (tolerate_f8()) break;
        if (!d) {
          reject = true;
          break;
        }
        if (digit(c, 3)) pas->route = uint16_t(v), v = 0, st = 26;
        break;
      case 26:
        if (!d) {
          reject = true;
          break;
        }
        if (digit(c, 3)) pas->index = uint16_t(v), v = 0, st = 27;
        break;
      case 27:
        if (c != '-') {
          reject = true;
          break;
        }
        // Route 12 with index 345 is tested as 12345. If it is not found, the index of STB_OBT
        // replaces it, split again by 1000.
        if (test_index(int32_t(pas->route) * 1000 + pas->index, pas->type_net) == 0 && STB_OBT) {
          t_net net = net_KC;
          const int32_t full = getFullIndexNapr(STB_OBT, &net);
          pas->route = uint16_t(full / 1000);
          pas->index = uint16_t(full % 1000);
        }
        pas->transit = 1;
        pas->numroute = 1;
        pas->pr_sx = 1;
        st = 10;
        break;
      case 28:
        // Three C keys of one register and a blank give category 5 and type 1; a single one
        // followed by a figure shift gives category 8 and type 0. Both skip the channel number and
        // go on with the route.
        if (valid_ccc(c) == m.state_3) st = 29;
        else if (tolerate_f8()) {
          if (!reject) pas->prt = 2, pas->ctg = 8, pas->type = 0, st = 6;
        } else reject = true;
        break;
      case 29:
        if (valid_ccc(c) == m.state_3) st = 30;
        else reject = true;
        break;
      case 30:
        if (c == ' ') pas->prt = 2, pas->ctg = 5, pas->type = 1, st = 6;
        else reject = true;
        break;
      default:
        reject = true;
        break;
    }
    if (reject) {
      m.vvod = m.VVOD;
      return 33;
    }
    // The figure shifts are counted field by field.
    if (st != before && !(before == 5 && c == MARK_DIG)) f8 = 0;
    if (accepted) break;
  }
  m.portion = m.lp;
  // Route and index of 0 are left only to a scheme that can be found; an unknown one is directed
  // to STB_OBT.
  if (scheme && pas->route == 0 && pas->index == 0 && !find_sxem(pas->schem) && STB_OBT) {
    t_net net = net_KC;
    const int32_t full = getFullIndexNapr(STB_OBT, &net);
    pas->route = uint16_t(full / 1000);
    pas->index = uint16_t(full % 1000);
  }
  if (state() == S_BP2) {
    pas->MG = 10;
    pas->rc_time = zuv_now();
    // This number runs to 9999, the one in the pre-header only to 999: with count_rc at 1234 it is
    // 1235 here, while "235" was expected from the line.
    pas->ncom_rec = uint16_t((D().count_rc + 1) % 10000);
    pas->ln_rec = uint16_t(P_LINE);
    if (pas->prt == 0) f0_diag_P(pas, 0);
  }
  m.l_count = 0;
  // ctrl_crpt must start from zero for each telegram, or a section left open would hide the next
  // start signal.
  m.pr_crpt = m.count_crpt = m.kol_crpt = 0;
  return 2;
}

// ---------------------------------------------------------------- end and hand-over

int f0_end_tlg() {
  // Copies the receive area into memory of its own, which m.buftlg then holds for f0_comm. If
  // there is no memory the line goes through f0_go_BD and an earlier buftlg stays as it was.
  t_loclnm& m = LM();
  const int n = buf_get_kyw(P_LINE, 0);
  char* t = static_cast<char*>(give_mem(uint32_t(n + 1), 87));
  if (!t) {
    f0_go_BD(ERR_MEM);
    t_error(68, nullptr);
    return 33;
  }
  // Reading starts at the beginning of the area; n was taken from the write position beforehand.
  buf_kyr(P_LINE, 0, 0);
  for (int k = 0; k < n; ++k) {
    uint8_t c = 0;
    if (!buf_read(P_LINE, 0, &c)) break;
    t[k] = char(c);
  }
  if (m.buftlg) free_mem(m.buftlg, 87);
  m.buftlg = t;
  m.ZKK_log = 6;
  f0_line_rc(0);
  return 2;
}

int f0_break() {
  // Handles a clear signal. The first one notes the time in tmt_break and answers with CODE_CALL;
  // repeats only renew the line timer until more than 5 has passed on the zuv_now clock. First at
  // 100, a repeat at 105 still returns 1, one at 106 answers again and returns 0. In S_BD it does
  // not return 0.
  t_loclnm& m = LM();
  if (state() != S_BD) {
    if (state() != S_CB) set_state_inf(S_CB, ERR_BREAK_MAG, 1);
    timer_start_ll(1, 900 / lt());
    if (!empty(P_LINE)) {
      back_PAS(0);
      m.type_com = TC_IDLE;
      stop_rs_y(P_LINE);
    }
    f0_line_rc(0);
    f0_line_rc_d();
    f0_line_tr();
  }
  const uint32_t now = zuv_now();
  if (m.tmt_break) {
    if (now - m.tmt_break > 5 && state() != S_BD) {
      m.tmt_break = 0;
      put_rs_s(P_LINE, CODE_CALL);
      return 0;
    }
  } else {
    m.tmt_break = now;
    put_rs_s(P_LINE, CODE_CALL);
  }
  restart_line_timer();
  return 1;
}

void f0_pas(t_pascom* pas, int net, int) {
  t_loclnm& m = LM();
  DESLN& d = D();
  pas->ln_rec = uint16_t(P_LINE);
  pas->ncom_rec = uint16_t((d.count_rc + 1) % 10000);
  pas->ncoms_rec = uint16_t(get_num_reciver(P_LINE) + 1);
  pas->nnapr_rc = d.ndr;
  pas->type_net = t_net(net);
  // Each call adds one, kept to four bits so that 15 becomes 0; call it once per telegram.
  pas->pp = uint8_t((pas->pp + 1) & 0x0F);
  pas->nline = -1;
  pas->MG = 10;
  pas->rc_time = zuv_now();
  pas->size = uint16_t(m.buftlg ? std::strlen(m.buftlg) : 0);
  form_kass_number(&d, pas->kas_num);
}

int f0_comm(t_pascom* pas) {
  t_loclnm& m = LM();
  if (!m.buftlg) return 33;
  // This must come before the limits below, which test pp after it has been raised: a pre-header
  // with 5 arrives there as 6 and is redirected.
  f0_pas(pas, pas->type_net, 1);
  const auto* text = reinterpret_cast<const uint8_t*>(m.buftlg);
  if (CheckServTlgByAddr(pas->prt, pas->ctg, text) || (pas->route == ROUTE_LOC && pas->index == 997))
    pas->pr_serv_tlg = 1;
  if (FindWordInAddr(text, reinterpret_cast<const uint8_t*>("УВЕДОМЛЕНИЕ"_866))) pas->pr_YB = 1;
  // A telegram that went round too many centres goes to the collection
  // (or the operator, for a rocket).
  t_net net = net_KC;
  if (pas->pp >= 6 && pas->route != ROUTE_LOC && pas->prt != 0) {
    const STB_ROUTE* to = STB_SBR == STB_PROT ? STB_KCC : STB_SBR;
    const int32_t full = getFullIndexNapr(to, &net);
    pas->route = uint16_t(full / 1000);
    pas->index = uint16_t(full % 1000);
  } else if (pas->pp >= 5 && pas->route != ROUTE_LOC && pas->prt == 0) {
    const int32_t full = getFullIndexNapr(STB_OBT, &net);
    pas->route = uint16_t(full / 1000);
    pas->index = uint16_t(full % 1000);
  }
  // If the store refuses the telegram, the function leaves before the receive counters are
  // touched.
  if (!c_creat(pas, m.buftlg)) {
    f0_go_err(ERR_CREAT, 1);
    return 33;
  }
  if (pas->prt == 0 && STB_OBT) c_creat_BHC_unfree(m.buftlg, STB_OBT->num, -1, 2, -1);
  // Type 1, set by the pre-header with three C keys, does not advance the counters.
  if (pas->type == 0 || pas->type == 2 || pas->type == 3) {
    inc_cnt_reciver(P_LINE);
    control_stat_ln();
    if (D().count_rc == m.rep_num_rc) m.rep_tlg = 0;
  }
  // Only categories 0 and 1 get a journal entry, as kinds 2 and 1, and not for priority 0.
  const int kind = pas->ctg == 0 ? 2 : pas->ctg == 1 ? 1 : -1;
  if (kind >= 0 && pas->prt != 0 && STB_OBT)
    if (char* j = form_in_jour(pas, kind)) c_creat_BHC_qu(j, STB_OBT->num, -1, -1);
  return 2;
}
