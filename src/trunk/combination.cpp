// The control combinations of a trunk: their layout on the line (four N
// keys and two figure shifts, the type, both counters twice and, in the
// ОК, the sector twice), how they are sent or made to follow the current
// output, how a received one is read and checked, what each line state
// does with each received item, and the repair of the numbering when the
// two centres' counters disagree.
//
// Runs in the trunk line's process (called from the reception loops and
// the timers). A malformed combination is a reception error (33); a
// numbering difference over 10 blocks the line; a combination the line
// cannot take blocks it too.
#include <cstring>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/counters.h"
#include "telegram/lineerr.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

namespace {

// The templates: blanks where the figure shifts go, "Х" in every digit
// place; each use fills a working copy in place.
constexpr int FORMA_U = 27, FORMA_1 = 32;
// These buffers are shared by all trunk lines: a pointer from f0_confirm holds its text only until
// the next call, so a caller must copy it first.
char formaU[FORMA_U + 1], forma1[FORMA_1 + 1];
void load_templates() {
  std::memcpy(formaU, ",,,,  -ХХ-ХХХХХХХХ-ХХХХХХХХ"_866, FORMA_U + 1);
  std::memcpy(forma1, ",,,,  =ХХ=ХХХХХХХХ=ХХХХХХХХ=ХХХХ"_866, FORMA_1 + 1);
}

DESLN& D() { return TABLIN[P_LINE]; }
t_stln state() { return D().state_line; }
int disp() { return STB_DISP ? STB_DISP->num : 0; }
// The counters are compared crosswise: what this side received against what the partner sent
// (NCTT), and what this side sent against what the partner received (NCRT).
bool agree(const t_loclnm& m) { return D().count_rc == m.NCTT && D().count_tr == m.NCRT; }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The counters at the entry of the repair, for the loop check.
int rep_R = 0, rep_T = 0;
// A combination carries its sender's receive counter first and transmit counter second. If both
// received values equal this side's own in that same order, the line may be returning its own
// output, and notice 9 is given.
void loop_notice() {
  const t_loclnm& m = LM();
  if (rep_R == m.NCRT && m.NCTT == rep_T) f0_dns(9, P_LINE, disp());
}

}  // namespace

// The difference on a ring of 10000, from -4999 to 5000, so that counters compare correctly across
// the wrap: 3 against 9998 gives 5, and 9998 against 3 gives -5.
int cnt_diff(int a, int b) {
  int d = ((a - b) % 10000 + 10000) % 10000;
  return d > 5000 ? d - 10000 : d;
}

// Fills from the right with leading zeros and writes no terminator. In a field of 4, 12 becomes
// "0012" and 12345 loses its top digit to become "2345".
int put_fild(int adr, int len, int32_t l, char* buf) {
  if (l < 0) l = -l;
  for (int k = len - 1; k >= 0; --k) {
    buf[adr + k] = char('0' + l % 10);
    l /= 10;
  }
  return 0;
}

// str needs len + 1 bytes, the last one for the terminator.
void itoa1(int value, int len, char* str) {
  put_fild(0, len, value, str);
  str[len] = 0;
}

// The caller must have checked that the field holds digits; nothing is tested here.
int32_t get_fild(const uint8_t* str, int ind, int len) {
  int32_t v = 0;
  for (int k = 0; k < len; ++k) v = v * 10 + (str[ind + k] - '0');
  return v;
}

// Fills the fixed positions of the template with the counters of the line. Type 2 with count_rc 12
// and count_tr 345 gives "22", "00120012" and "03450345" between dashes. Type 4 is written as "00"
// and alone has the sector field; cntrl_UK turns "00" back into 4.
char* f0_confirm(int line, int con_3K) {
  if (con_3K < 1 || con_3K > 5 || !TABLIN || line < 0 || line >= QLINES_TOTAL) return nullptr;
  const DESLN& d = TABLIN[line];
  load_templates();
  char* t = con_3K == 4 ? forma1 : formaU;
  const char sep = con_3K == 4 ? '=' : '-';
  t[4] = t[5] = char(MARK_DIG);
  t[6] = t[9] = t[18] = sep;
  put_fild(7, 2, con_3K == 4 ? 0 : con_3K * 11, t);
  put_fild(10, 4, d.count_rc, t);
  put_fild(14, 4, d.count_rc, t);
  put_fild(19, 4, d.count_tr, t);
  put_fild(23, 4, d.count_tr, t);
  if (con_3K == 4) {
    t[27] = '=';
    put_fild(28, 2, d.num_sect, t);
    put_fild(30, 2, d.num_sect, t);
  }
  return t;
}

int cntrl_UK(const uint8_t* buf) {
  const uint8_t a = buf[0], b = buf[1];
  // strchr also matches the terminator, so a zero byte has to be refused separately. "44" is
  // refused too, because type 4 travels as "00".
  if (a != b || !std::strchr("01235", a) || a == 0) return 0;
  LM().ZKK_log = a == '0' ? 4 : a - '0';
  return 1;
}

// Keeps the partner's counters from the last combination in the line's record, where f0_state_BP2
// leaves them before it reports an error.
void f0_count_zuv() {
  D().count_rc_zuv = uint16_t(LM().NCRT);
  D().count_tr_zuv = uint16_t(LM().NCTT);
}

int f0_put_rs_u(int line) {
  t_loclnm* m = mag_loc(line);
  if (!m) return 33;
  const DESLN& d = TABLIN[line];
  // Without a speed 200 is assumed, and the inner test below keeps a speed under 8 from dividing
  // by zero.
  const int b = d.bod > 0 ? d.bod : 200;
  const int L = int(std::strlen(m->PABBUF));
  const int lt = m->lin_timer ? m->lin_timer : 10;
  // The time allowed grows with the length of the text: 27 bytes at 200 give 54 / 25 + 1 = 3, then
  // 3 / 10 + 3 = 3 with lin_timer 10. timer_start_ll takes no line number, so the timer is started
  // only when line is the running one.
  if (line == P_LINE) timer_start_ll(5, ((2 * L) / (b / 8 ? b / 8 : 1) + 1) / lt + 3);
  m->lcountr = 0;
  return put_rs_t(line, m->PABBUF) ? 2 : 33;
}

// The template is copied into the line's own PABBUF before it is sent, because the next
// combination of any line overwrites it. A line without trunk data or a type outside 1 to 5 gives
// 33.
int f0_send_UK(int line, int con_ZK) {
  t_loclnm* m = mag_loc(line);
  const char* t = f0_confirm(line, con_ZK);
  if (!m || !t) return 33;
  std::strncpy(m->PABBUF, t, PABBUF_SIZE - 1);
  m->lcountr = con_ZK == 4 ? 33 : 28;
  return f0_put_rs_u(line);
}

// What happens depends on the output. If it is empty, the combination goes out at once; if an ОК
// is still going out in S_CB, only the record of the type may change; otherwise the output is
// stopped and the combination waits in type_coms.
void f0_put_UK(int line, int con_ZK) {
  t_loclnm& m = LM();
  if (empty(line)) {
    if (f0_send_UK(line, con_ZK) == 2) {
      m.type_com = uint8_t(con_ZK);
      if (con_ZK == 4 && m.state_OK > 0) ++m.sost;
      else m.sost = 0;
    } else if (con_ZK != 5) {
      // A refused 3К5 leaves the line blocked; timer 0 repeats it.
      f0_go_BD(ERR_LINE_PUT_TIMER);
    }
    return;
  }
  // An ОК under way is not interrupted. Once state_OK shows that the partner's side has come in,
  // the new type takes its place in type_com; before that the request is dropped.
  if (state() == S_CB && m.type_com == TC_OK) {
    if (m.state_OK > 0) {
      ++m.sost;
      m.type_com = uint8_t(con_ZK);
      restart_line_timer();
    }
    return;
  }
  // Timer 5 guards the output being stopped, so it ends with it. Timer 7 is then started, with
  // TC_STOP_UK and type_coms recording what is to follow.
  stop_rs_t(line);
  timer_end_ll(5);
  timer_start_ll(7, 1);
  m.type_com = TC_STOP_UK;
  m.type_coms = uint8_t(con_ZK);
}

// Reads one combination byte by byte, with state_1 naming the field expected: 0 type, 1 separator,
// 2 and 3 NCRT twice, 4 separator, 5 and 6 NCTT twice, 7 "=", 8 and 9 the sector twice. Returns 2
// when there is something to act on, 16 when another start is recognised, 33 for a malformed
// combination, or a positive result of mag_event unchanged. simbl is the separator and kol the
// limit of bytes.
int f0_get_u(int kol, int n, uint8_t simbl) {
  t_loclnm& m = LM();
  m.state_1 = 0;
  m.state_p_1 = 0;
  m.lu = 0;
  m.portion = 0;
  m.reg_DIG = 0;
  m.sektor = 0;  // a sector not read in this combination is no sector
  const int lt = m.lin_timer;
  // With lin_timer 10 this is 12 in S_BP2 and 3 in other states; a blocked line gets no such timer
  // here.
  if (state() != S_BD) timer_start_ll(3, (state() == S_BP2 ? 120 : 30) / lt);
  int nd = 0;        // digits of the current field
  int32_t field = 0;
  uint8_t type[2] = {};
  bool format_error = false;
  for (;;) {
    if (m.lu >= kol) {
      // Cut off by the limit: acted on only with the counters of this
      // combination; a cut before them is a malformed combination.
      if (m.state_1 < 6) {
        format_error = true;
        break;
      }
      // Only the first copy of the sector has arrived, so it decides alone: 1 if it is this line's
      // sector, 3 if not.
      if (m.state_1 == 9) m.sektor = m.NN == D().num_sect ? 1 : 3;
      return 2;
    }
    // A positive result is passed up to the caller and 0 means wait again; only a negative one
    // leaves a byte in ACT_PROC.s.
    const int r = mag_event(4, false);
    if (r > 0) return r;
    if (r == 0) continue;
    const uint8_t c = ACT_PROC.s;
    if (!valid_ascii_p(c)) continue;
    // Bytes past the end of VVOD are not stored but still count towards kol, so the limit works
    // however large n is.
    if (n + m.lu < VVOD_SIZE) m.VVOD[n + m.lu] = c;
    ++m.lu;
    if (valid_beg(c) != 33) {
      m.state_1 = 1;
      m.l_count = 0;
      return 16;
    }
    if (m.lu == 1 && valid_gg(c) && state() == S_PB) {
      m.state_p_1 = 1;
      m.l_count = 0;
      return 16;
    }
    // Collects one field over several passes of the loop: "0", "0", "1", "2" make field 12 and
    // give true on the fourth digit. It resets nd but not field, which each state must clear
    // before the next field begins.
    auto digits = [&](int want) -> bool {  // true when the field is complete
      if (!is_digit(c)) {
        format_error = true;
        return false;
      }
      field = field * 10 + (c - '0');
      if (++nd < want) return false;
      nd = 0;
      return true;
    };
    switch (m.state_1) {
      case 0:
        if (!is_digit(c)) {
          format_error = true;
          break;
        }
        type[nd++] = c;
        if (nd == 2) {
          nd = 0;
          if (!cntrl_UK(type)) format_error = true;
          else m.state_1 = 1;
        }
        break;
      case 1:
        if (c == simbl) m.state_1 = 2;
        else format_error = true;
        field = 0;
        break;
      case 2:
        if (digits(4)) {
          // NCRT and count_rc_zuv are set from the first copy, before the second confirms it, so a
          // combination rejected later has already changed them. NCTT and count_tr_zuv behave the
          // same way.
          m.NCRT = int16_t(field);
          D().count_rc_zuv = uint16_t(field);
          field = 0;
          m.state_1 = 3;
        }
        break;
      case 3:
        if (digits(4)) {
          if (field != m.NCRT) format_error = true;
          field = 0;
          m.state_1 = 4;
        }
        break;
      case 4:
        if (c == MARK_DIG) {
          // One or two figure shifts in a row are skipped before the separator; a third makes the
          // combination malformed.
          if (++m.reg_DIG >= 3) format_error = true;
          break;
        }
        m.reg_DIG = 0;
        if (c == simbl) m.state_1 = 5;
        else format_error = true;
        field = 0;
        break;
      case 5:
        if (digits(4)) {
          m.NCTT = int16_t(field);
          D().count_tr_zuv = uint16_t(field);
          field = 0;
          m.state_1 = 6;
        }
        break;
      case 6:
        if (digits(4)) {
          if (field != m.NCTT) {
            format_error = true;
            break;
          }
          field = 0;
          // With "-" as separator the combination ends after the counters; only the "=" form goes
          // on to the sector.
          if (simbl == '-') return 2;
          m.state_1 = 7;
        }
        break;
      case 7:
        if (c == '=') m.state_1 = 8;
        else format_error = true;
        field = 0;
        break;
      case 8:
        if (digits(2)) {
          m.NN = int16_t(field);
          field = 0;
          m.state_1 = 9;
        }
        break;
      case 9:
        if (digits(2)) {
          m.NN1 = int16_t(field);
          const int S = D().num_sect;
          // For sector 5, copies 05 05 give 1 and 05 07 give 8, one copy being damaged; 07 07 or
          // 06 07 give 3, as neither copy names this sector.
          if (m.NN != S && m.NN1 != S) m.sektor = 3;
          else m.sektor = m.NN == m.NN1 ? 1 : 8;
          return 2;
        }
        break;
      default:
        format_error = true;
        break;
    }
    if (format_error) break;
  }
  // A malformed combination.
  if (state() == S_BP1 && m.type_com != TC_WAIT_OK) {
    // With ZKK_log at 0 the result 2 leads f0_state_BP1 to its default case, so a telegram being
    // sent is not disturbed.
    m.ZKK_log = 0;  // ignored
    return 2;
  }
  if (state() == S_BP1 && m.type_com == TC_WAIT_OK && m.PAS) {
    // Counts malformed answers to the telegram awaiting its ОК, in four bits. The fourth one, when
    // the count passes 3, gives the passport back and ends timers 0 and 4; the result is 33 in
    // either case.
    m.PAS->count_rep = uint8_t((m.PAS->count_rep + 1) & 0x0F);
    if (m.PAS->count_rep > 3) {
      back_PAS(0);
      timer_end_ll(0);
      timer_end_ll(4);
    }
  }
  return 33;
}

// ---------------------------------------------------------------- reactions

namespace {

// Acts on the received type in S_PB. Types 1, 2 and 5 lead to an error, except a type 2 with
// agreeing counters, which goes on to S_BP2; 4 checks counters and sector, and 6 takes in a
// telegram. Type 3 changes nothing.
int f0_state_PB(int line, t_pascom* pas) {
  t_loclnm& m = LM();
  switch (m.ZKK_log) {
    case 1:
      timer_end_ll(0);
      f0_go_err(ERR_3K1, 0);
      break;
    case 2:
      timer_end_ll(0);
      if (agree(m)) f0_go_state_BP2();
      else f0_go_err(ERR_3K2, 1);
      break;
    case 4:
      ++m.state_OK;
      // The sector is looked at only when the counters agree; a difference goes to the repair
      // instead. Sector results 0 and 1 need no action.
      if (agree(m)) {
        if (m.sektor == 3) f0_go_BD(ERR_OK);
        else if (m.sektor == 8) f0_go_CB(ERR_OK, 1);
      } else {
        f0_osh_OK();
      }
      m.vvod = m.VVOD;
      break;
    case 5:
      f0_go_err(ERR_3K5, 1);
      break;
    case 6: {
      // Both values are read before f0_comm is handed the passport, so the test below does not
      // depend on pas afterwards.
      const int ctg = pas->ctg, prt = pas->prt;
      f0_comm(pas);
      f0_line_rc_d();
      const STB_ROUTE* np = D().snp;
      if (np && np->hard != h_zuv_ckk && np->hard != h_ckk_zuv && (ctg == 0 || ctg == 1) && prt != 0)
        f0_cc(ctg, line);
      break;
    }
    default:
      break;
  }
  return 2;
}

// Only items with n equal to 1 are acted on. Agreeing counters let type 1 be answered with an ОК
// and type 2 lead to S_BP2; a disagreement starts the repair for type 1 but only a notice for type
// 2.
int f0_state_CB(int line, int n) {
  t_loclnm& m = LM();
  if (n != 1) return 2;
  switch (m.ZKK_log) {
    case 1:
      m.state_OK = 0;
      timer_end_ll(0);
      if (agree(m)) {
        m.err = 0;
        m.sost = 0;
        f0_put_UK(line, 4);
      } else {
        f0_osh_OK();
      }
      break;
    case 2:
      ++m.state_OK;
      timer_end_ll(0);
      if (agree(m)) {
        m.err = 0;
        ++m.sost;
        f0_go_state_BP2();
      } else {
        f0_dns(6, line, disp());
      }
      break;
    case 3:
      timer_end_ll(0);
      break;
    case 4: {
      timer_end_ll(0);
      ++m.state_OK;
      bool go = agree(m);
      // f0_osh_OK may itself send a combination or block the line. The sector is examined only if
      // the repair succeeded and the line is not in S_BD.
      if (!go) go = f0_osh_OK() == 2 && state() != S_BD;
      if (!go) break;
      if (m.sektor == 1) {
        ++m.state_OK;
        // With this side's own ОК already out, both sides have confirmed and the line goes to
        // S_PB; otherwise the ОК is sent first.
        if (m.type_com == TC_OK) f0_go_PB();
        else f0_put_UK(line, 4);
      } else if (m.sektor == 3) {
        f0_go_BD(ERR_OK);
      } else if (m.sektor == 8) {
        f0_put_UK(line, 1);
        set_state_inf(S_CB, ERR_NUM_SEK, 1);
      }
      break;
    }
    case 5:
      timer_end_ll(0);
      f0_put_UK(line, 1);
      break;
    default:
      break;
  }
  return 2;
}

// A blocked line answers only types 1 and 5, with a type 5 of its own, and remains blocked.
int f0_state_BD(int line, int n) {
  t_loclnm& m = LM();
  if (n == 1 && (m.ZKK_log == 1 || m.ZKK_log == 5)) {
    timer_end_ll(0);
    f0_put_UK(line, 5);
  }
  return 2;
}

// Acts on the received type while a telegram is being sent or awaits its ОК. Types 1, 2 and 5
// break off into an error, except a type 2 with agreeing counters; 3 leads to sending again or to
// S_CB, and 4 confirms the telegram.
int f0_state_BP1(int line) {
  t_loclnm& m = LM();
  DESLN& d = D();
  switch (m.ZKK_log) {
    case 1:
      timer_end_ll(4);
      f0_go_err(ERR_3K1, 0);
      break;
    case 2:
      timer_end_ll(0);
      if (agree(m)) f0_go_state_BP2();
      else f0_go_err(ERR_3K2, 0);
      break;
    case 3:
      timer_end_ll(4);
      if (m.state_BP == 3) {
        m.state_BP = 0;
        // Sending goes on only if the partner has received exactly what was counted as sent; any
        // other number is an error.
        if (d.count_tr != m.NCRT) {
          f0_go_err(ERR_LINE_NUM_3K3, 0);
          break;
        }
        // A passport already held is used again, and a new one is taken only if there is none.
        // Should it have no text, it is given back and the line goes to S_CB.
        if (!m.PAS) m.PAS = c_give_r();
        char* text = m.PAS ? c_give_t(m.PAS) : nullptr;
        if (m.PAS && text && *text) {
          m.text = text;
          f0_comm_com4(m.PAS, text);
        } else {
          if (m.PAS) back_PAS(0);
          f0_go_CB(nullptr, 0);
        }
      } else if (m.type_com == TC_TLG && !empty(line)) {
        timer_end_ll(5);
        stop_rs_t(line);
        timer_start_ll(7, 1);
        m.type_com = TC_TLG_STOP;
      } else {
        f0_go_CB(nullptr, 0);
      }
      break;
    case 4:
      // The ОК must count one telegram more than count_tr, modulo 10000: after 9999 the expected
      // number is 0. An ОК that still shows count_tr confirms nothing new and is ignored; any
      // other number is an error.
      if (m.NCRT != (d.count_tr + 1) % 10000) {
        if (m.NCRT != d.count_tr) f0_go_err(ERR_LINE_NUM, 0);
        break;
      }
      if (m.sektor == 3) {
        if (m.type_com == TC_WAIT_OK) back_PAS(0);
        f0_go_BD(ERR_OK);
      } else if (m.sektor == 8) {
        f0_go_CB(ERR_OK, 0);
      }
      // The state is read again because the sector branches above may have moved the line to S_BD
      // or S_CB, where the telegram must not be taken as confirmed.
      if (state() == S_BP1 && (m.type_com == TC_TLG || m.type_com == TC_WAIT_OK)) {
        timer_end_ll(0);
        timer_end_ll(4);
        f0_go_PB();
      }
      break;
    case 5:
      timer_end_ll(0);
      f0_go_err(ERR_3K5, 0);
      break;
    default:
      break;
  }
  return 2;
}

// Type 6 takes in the telegram and returns to S_PB, and an ОК with agreeing counters is judged by
// its sector. Every other known type only picks a reason, and the common end below stops timer 0,
// saves the partner's counters and reports the error.
int f0_state_BP2(int /*line*/) {
  t_loclnm& m = LM();
  const char* reason = nullptr;
  switch (m.ZKK_log) {
    case 6:
      f0_comm(m.pas);
      f0_line_rc(0);
      f0_go_state_PB();
      return 2;
    case 4:
      if (agree(m)) {
        if (m.sektor == 3) f0_go_BD(ERR_OK_P);
        else if (m.sektor == 8) f0_go_CB(ERR_OK_P, 0);
        return 2;
      }
      reason = ERR_LINE_NUM;
      break;
    case 1: reason = ERR_3K1_P; break;
    case 2: reason = ERR_3K2; break;
    case 3: reason = ERR_3K3; break;
    case 5: reason = ERR_3K5_P; break;
    default: return 2;
  }
  timer_end_ll(0);
  f0_count_zuv();
  f0_go_err(reason, 0);
  return 2;
}

}  // namespace

// Chooses the reaction by the state at the moment of the call; in states not listed the item is
// ignored and the result is still 2.
int f0_state_L(int line, int n, t_pascom* pas) {
  switch (state()) {
    case S_PB: return f0_state_PB(line, pas);
    case S_CB: return f0_state_CB(line, n);
    case S_BD: return f0_state_BD(line, n);
    case S_BP1: return f0_state_BP1(line);
    case S_BP2: return f0_state_BP2(line);
    default: return 2;
  }
}

// ---------------------------------------------------------------- numbering repair

int f0_osh_OK() {
  t_loclnm& m = LM();
  DESLN& d = D();
  // Both counters are saved before the repair changes them, since loop_notice must compare the
  // values held on entry.
  rep_T = d.count_tr;
  rep_R = d.count_rc;
  // A repair is already under way, so no second one is started: type 1 is sent, if f0_state_line
  // allows it, and the mark is cleared so that the next difference is treated afresh.
  if (m.rep_tlg) {
    if (!f0_state_line(state())) {
      f0_put_UK(P_LINE, 1);
      m.rep_tlg = 0;
    }
    return 2;
  }
  f0_dns(0, P_LINE, disp());
  bool block = false;
  // With rep_T 9998 and NCRT 3 this is 5: the partner confirms five more than were counted here,
  // and the transmit counter is moved up to 3. More than 10 blocks the line.
  const int ahead = cnt_diff(m.NCRT, rep_T);  // the partner received more than this side sent
  if (ahead > 0) {
    if (ahead > 10) {
      block = true;
    } else {
      m.end_pr_crpt = 1;
      put_cnt_transmit(P_LINE, uint16_t(m.NCRT));
      ++m.pr_repeat;
      form_BHC_for_KCC(rep_T, m.NCRT);
    }
  }
  // This side has received more than the partner says it sent. Up to 10 is accepted without any
  // change; beyond that the line is blocked.
  if (!block && cnt_diff(rep_R, m.NCTT) > 10) block = true;
  if (!block) {
    // Each direction is repaired on its own and both may need it. A result of 33 means the line is
    // already blocked, so no ОК may follow.
    if (cnt_diff(d.count_tr, m.NCRT) > 0 && f0_osh_tr() == 33) return 33;
    if (cnt_diff(m.NCTT, d.count_rc) > 0 && f0_osh_rc() == 33) return 33;
    if (!f0_state_line(state())) f0_put_UK(P_LINE, 4);
    return 2;
  }
  loop_notice();
  f0_go_BD(ERR_LINE_NUM);
  m.rep_tlg = 0;
  return 33;
}

// Prepares telegrams for repetition when the partner has received fewer than were sent. With
// count_tr 105 and NCRT 102, h is 3: find_comm is called from 103 for 3 telegrams and the counter
// goes back to 102. h is taken first because the counter changes on the way.
int f0_osh_tr() {
  t_loclnm& m = LM();
  DESLN& d = D();
  const int h = cnt_diff(d.count_tr, m.NCRT);
  if (h > 10) {
    m.rep_tlg = 0;
    loop_notice();
    f0_go_BD(ERR_LINE_NUM);
    return 33;
  }
  ++m.rep_OK;
  find_comm((m.NCRT + 1) % 10000, h, 1);
  put_cnt_transmit(P_LINE, uint16_t(m.NCRT));
  // The day's count goes down by the repeats, to 0 at most: repeats sent
  // the day before were counted in that day.
  put_num_transmit(P_LINE, uint16_t(d.num_tr > h ? d.num_tr - h : 0));
  m.rep_tlg = 1;
  return 2;
}

// The partner has sent more than arrived here. The receive counter is left as it is; NCTT is kept
// in rep_num_rc and rep_tlg marks the repair as running. A gap over 10 blocks the line.
int f0_osh_rc() {
  t_loclnm& m = LM();
  if (cnt_diff(m.NCTT, D().count_rc) > 10) {
    loop_notice();
    f0_go_BD(ERR_LINE_NUM);
    m.rep_tlg = 0;
    f0_dns(2, P_LINE, disp());
    return 33;
  }
  ++m.rep_OK;
  m.rep_tlg = 1;
  m.rep_num_rc = m.NCTT;
  return 2;
}
