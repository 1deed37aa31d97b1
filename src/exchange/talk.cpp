// The conversation of a connected call: both line processes relay what
// their subscriber types to the partner's process (command 31), which puts
// it out on its own line; a clear on either side ends the call on both.
// The calling side keeps the call's duration and record, counts the call
// after its first ten seconds, runs the answer-back exchange between the
// two parties where the line asks for it, stamps the time of connection
// and records the telex number dialled after the telex network's "GA". A
// scheme call is a conference: the caller's characters go to every member.
#include <cstdio>
#include <cstring>

#include "exchange/config.h"
#include "exchange/connect.h"
#include "exchange/line.h"
#include "exchange/number.h"
#include "exchange/records.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "store/route.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/linetrace.h"
#include "telegram/dialog.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }
t_locln_ab& L() { return *static_cast<t_locln_ab*>(D().loc_ln); }

bool valid_line(int l) { return TABLIN && l >= 0 && l < QLINES; }

// A command 31 of the partner, its character in *c.
bool partner_char(uint8_t* c) {
  if (!ckk_command(CKK_CHAR)) return false;
  *c = uint8_t(ACT_PROC.p.inf[0]);
  return true;
}

void to_partner(int line, uint8_t c) { send_yk(line, CKK_CHAR, c, int16_t(P_LINE)); }

void put_text_on(int line, const char* t) {
  for (; *t; ++t) put_rs_s(line, uint8_t(*t));
}

// The two lines connected port to port, unless either is emulated or the
// call is a scheme call.
void commute(const t_locln_ab& m) {
  const int p = m.line_corr;
  if (!valid_line(p) || m.SRV == ts_SXEM || D().p_emulat || TABLIN[p].p_emulat) return;
  set_commut(P_LINE, p);
}

// A character of the partner for this line's subscriber: put out, or, on
// a line connected port to port (the driver has relayed it already), only
// shown to the line watcher, a register shift kept as the send register.
void put_partner_char(uint8_t c) {
  if (T_SWITCH[P_LINE] == -1) {
    put_rs_s(P_LINE, c);
    return;
  }
  SIORS ev = make_siors(EV_LINE, uint16_t(P_LINE), c);
  perexwat_line(&ev, 'W');
  if (c == MARK_DIG) REGISTR[P_LINE].registr_w = REG_DIG;
  else if (c == MARK_LAT) REGISTR[P_LINE].registr_w = REG_LAT;
  else if (c == MARK_RUS) REGISTR[P_LINE].registr_w = REG_RUS;
}

int32_t call_number(const t_locln_ab& m, int* ctg) {
  long num = 0;
  *ctg = 0;
  std::sscanf(m.NUMBER, "%1d%ld", ctg, &num);
  return int32_t(num);
}

// The ten-second tick of the calling side.
void talk_tick(t_locln_ab& m) {
  timer_start_n(P_LINE, 10);
  kks_talk_tick(static_cast<S_KK_STAT*>(m.STAT), P_LINE, m.line_corr);
}

}  // namespace

logical isAT_ROUTE_LOC_LINE(int line) {
  if (!valid_line(line)) return FALSE;
  const DESLN& d = TABLIN[line];
  if (d.type_line == kk_AB) return TRUE;
  if (d.type_line != kk_KMG && d.type_line != kk_MAG) return FALSE;
  const STB_ROUTE* r = d.snp;
  if (!r) return FALSE;
  if (r->sp_ind6)
    for (int k = 0; r->sp_ind6[k]; ++k)
      if (isAT_ROUTE_LOC(r->sp_ind6[k] / 1000)) return TRUE;
  if (r->sp_ind)
    for (int k = 0; r->sp_ind[k]; ++k)
      if (isAT_ROUTE_LOC(r->sp_ind[k])) return TRUE;
  return FALSE;
}

void wr_inp_sign(unsigned char s) {
  t_locln_ab& m = L();
  if (m.kol_sign < 0) m.kol_sign = 0;
  if (m.kol_sign > 62) return;
  m.sign_end[m.kol_sign++] = char(s);
  m.sign_end[m.kol_sign] = 0;
}

void print_time(int line) {
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, " %c%02d.%02d ", char(MARK_DIG), int(TEK_TIME.ti_hour), int(TEK_TIME.ti_min));
  const STB_ROUTE* mine = D().snp;
  const bool mine_imp = mine && mine->pr_Imp_OGA;
  char kept[16] = {};
  bool here = false, command = false;
  auto board = [&] {
    put_rs_byte(P_LINE, 44);
    put_rs_byte(P_LINE, 118);
    put_rs_byte(P_LINE, 0);
    put_rs_byte(P_LINE, 40);
    wait_FP_ckk_buf(10, kept);
  };
  if (D().sign_kwit && !mine_imp) {
    put_text_on(P_LINE, stamp);
    here = true;
  }
  if (valid_line(line) && TABLIN[line].sign_kwit) {
    const STB_ROUTE* theirs = TABLIN[line].snp;
    if (theirs && theirs->pr_Imp_OGA) {
      put_rs_byte(line, 124);
      board();
      command = true;
    }
    put_text_on(line, stamp);
  }
  if (D().sign_kwit && !here) {
    if (!command && mine_imp) board();
    put_text_on(P_LINE, stamp);
  }
  put_text_on(P_LINE, kept);
}

int func_obm_auto(t_locln_ab* loc, t_obm_auto* step, int* count, logical isSec) {
  const int partner = loc->line_corr;
  if (*step > oaRepGet20) {
    *step = oaNull;
    timer_start_n(P_LINE, 10);
    return 0;
  }
  auto request = [&] {
    if (!valid_line(partner)) return;
    put_rs_s(partner, MARK_DIG);
    put_rs_s(partner, 247);
  };
  if (*step == oaNull) {
    *step = oaDelay;
    timer_start_n_55(P_LINE, 21);
    return 0;
  }
  uint8_t c = 0;
  if (partner_char(&c)) {
    if (c == CODE_CLEAR) return 1;
    if (*step == oaBeg || *step == oaRep) {
      *step = *step == oaBeg ? oaGet20 : oaRepGet20;
      *count = 1;
      timer_start_n(P_LINE, 4);
      if (isSec) loc->sec = int32_t(zuv_now());
    } else if (*step == oaGet20 || *step == oaRepGet20) {
      ++*count;
    }
    return 0;
  }
  if (*step == oaDelay && ckk_line_any() && ACT_PROC.s != CODE_READY) {
    *step = oaSec;
    timer_start_n_55(P_LINE, 36);
    return 0;
  }
  if (!ckk_timer_ev(CODE_TIMER)) return 0;
  switch (*step) {
    case oaDelay:
    case oaSec:
      request();
      *step = oaBeg;
      timer_start_n(P_LINE, int16_t(D().snp ? GetTmtWtAo(P_LINE) : 10));
      return 0;
    case oaBeg:
    case oaGet20:
    case oaRepGet20:
      if (*count == 20 && *step != oaBeg) {
        // The called party's answer-back is complete: the time stamp, then
        // the caller's own answer-back, which the conversation relays.
        print_time(partner);
        put_rs_s(P_LINE, MARK_DIG);
        put_rs_s(P_LINE, MARK_DIG);
        put_rs_s(P_LINE, 247);
        timer_start_n(P_LINE, 10);
        *step = oaNull;
        commute(*loc);
        return 0;
      }
      if (*step == oaRepGet20) break;
      request();
      *step = oaRep;
      timer_start_n_55(P_LINE, 24);
      return 0;
    case oaRep:
      break;
    default:
      return 0;
  }
  *step = oaNull;
  return 1;
}

t_sys_sig dial_abat() {
  t_locln_ab& m = L();
  timer_start_n(P_LINE, 10);
  t_obm_auto step = oaNull;
  int count = 0, ctg = 0, tx_digits = 0;
  S_KK_STAT* st = static_cast<S_KK_STAT*>(m.STAT);
  if (m.p_req) {
    const int32_t num = call_number(m, &ctg);
    const bool intl = isINTELEX(uint32_t(num));
    if (D().sign_edit && isAT_ROUTE_LOC_LINE(P_LINE) && !intl) {
      func_obm_auto(&m, &step, &count, TRUE);
    } else {
      if (!intl) print_time(m.line_corr);
      commute(m);
    }
  }
  for (;;) {
    get_rs_ckk();
    // The answer-back exchange sees every event first; while it runs the
    // timer is its own (the duration counts from the answer-back).
    const bool exchanging = step != oaNull;
    if (exchanging && func_obm_auto(&m, &step, &count, TRUE)) {
      to_partner(m.line_corr, CODE_CLEAR);
      ckk_out_sign(s_DER, char('0' + ctg));
      return s_DER;
    }
    if (test_status()) return s_NULL;
    uint8_t c = 0;
    if (partner_char(&c)) {
      if (m.p_req) wr_inp_sign(c);
      put_partner_char(c);
      if (m.wait_num_TX == wTX_GA_G && c == 'G') m.wait_num_TX = wTX_GA_A;
      else if (m.wait_num_TX == wTX_GA_A && c == 'A') m.wait_num_TX = wTX_Num;
      if (c == CODE_CLEAR) return m.p_req ? s_BRK_OUT : s_BRK_INP;
      continue;
    }
    if (ckk_line_ev(CODE_CLEAR)) {
      to_partner(m.line_corr, CODE_CLEAR);
      return m.p_req ? s_BRK_INP : s_BRK_OUT;
    }
    if (ckk_line_any() && valid_ascii_p(ACT_PROC.s)) {
      c = ACT_PROC.s;
      to_partner(m.line_corr, c);
      if (m.p_req) att_read_b(P_LINE, c);
      else att_write_b(P_LINE, c);
      if (m.wait_num_TX == wTX_Num && st && c != MARK_DIG) {
        // The telex number after "GA": up to 18 digits into the record.
        const bool digit = c >= '0' && c <= '9';
        st->nabor[1 + tx_digits++] = char(c);
        st->nabor[1 + tx_digits] = 0;
        if (!digit || tx_digits >= 18) m.wait_num_TX = wTX_Null;
      }
      continue;
    }
    if (m.p_req && !exchanging && ckk_timer_ev(CODE_TIMER)) talk_tick(m);
  }
}

// ---- the scheme conference ---------------------------------------------------------

namespace {

// A member released during an answer-back round: cleared, and out of the
// conference as a member that clears itself is.
void release_member(t_locln_ab& m, int j) {
  to_partner(m.line_sxm[j], CODE_CLEAR);
  m.mbm_sxm[j] = -1;
  m.line_sxm[j] = -1;
}

int members(const t_locln_ab& m) { return m.k_nmb_sxm < 30 ? m.k_nmb_sxm : 30; }

void clear_members(t_locln_ab& m) {
  for (int j = 0; j < members(m); ++j)
    if (m.line_sxm[j] != -1) to_partner(m.line_sxm[j], CODE_CLEAR);
}

// A command 31 with the clear from member line `from`: its entry leaves
// the conference; true when no member is left.
bool member_cleared(t_locln_ab& m, int from) {
  const t_locln_ab* other = ab_loc(from);
  if (!other || other->line_corr != int16_t(P_LINE)) return false;
  bool left = false;
  for (int j = 0; j < members(m); ++j) {
    if (m.line_sxm[j] == from) m.line_sxm[j] = -1;
    left |= m.line_sxm[j] != -1;
  }
  return !left;
}

}  // namespace

t_sys_sig obmen_auto_sxem(logical isSec) {
  t_locln_ab& m = L();
  timer_start_n(P_LINE, 10);
  const char ctg = m.NUMBER[0] ? m.NUMBER[0] : '2';
  for (int j = 0; j < members(m); ++j) {
    if (m.line_sxm[j] == -1) continue;
    m.line_corr = m.line_sxm[j];
    std::snprintf(m.NUMBER, sizeof m.NUMBER, "%c%06ld", ctg, long(m.mbm_sxm[j]));
    if (!isAT_ROUTE_LOC_LINE(P_LINE) || isINTELEX(uint32_t(m.mbm_sxm[j]))) {
      release_member(m, j);
      continue;
    }
    t_obm_auto step = oaNull;
    int count = 0, from_caller = 0;
    bool done = false;  // the member's answer-back is in: the caller's follows
    func_obm_auto(&m, &step, &count, isSec);
    for (;;) {
      get_rs_ckk();
      const bool exchanging = step != oaNull;
      if (exchanging && func_obm_auto(&m, &step, &count, isSec)) {
        release_member(m, j);
        break;
      }
      if (exchanging && step == oaNull) done = true;
      uint8_t c = 0;
      if (test_status()) {
        release_member(m, j);
        return s_DF;
      }
      if (partner_char(&c)) {
        if (int16_t(ACT_PROC.p.inf[1]) != m.line_sxm[j]) continue;
        if (c == CODE_CLEAR) {
          m.line_sxm[j] = -1;
          break;
        }
        put_rs_s(P_LINE, c);
        continue;
      }
      if (ckk_line_ev(CODE_CLEAR)) {
        clear_members(m);
        return s_BRK_INP;
      }
      if (ckk_line_any() && valid_ascii_p(ACT_PROC.s)) {
        to_partner(m.line_sxm[j], ACT_PROC.s);
        att_read_b(P_LINE, ACT_PROC.s);
        if (done && ++from_caller >= 20) break;
        continue;
      }
      if (!exchanging && ckk_timer_ev(CODE_TIMER)) {
        // A caller that gives no answer-back of its own: the next member.
        if (done) break;
        talk_tick(m);
      }
    }
  }
  timer_start_n(P_LINE, 10);
  return s_DF;
}

t_sys_sig dial_sxem() {
  t_locln_ab& m = L();
  timer_start_n(P_LINE, 10);
  if (obmen_auto_sxem(TRUE) == s_BRK_INP) return s_BRK_INP;
  if (test_status()) return s_NULL;
  if (auto* st = static_cast<S_KK_STAT*>(m.STAT)) st->stime = 0;
  for (;;) {
    get_rs_ckk();
    if (test_status()) return s_NULL;
    if (ckk_line_ev(CODE_CLEAR)) {
      clear_members(m);
      return s_BRK_INP;
    }
    if (ckk_line_ev(247)) {
      if (obmen_auto_sxem(FALSE) == s_BRK_INP) return s_BRK_INP;
      if (test_status()) return s_NULL;
    }
    if (ckk_line_any() && valid_ascii_p(ACT_PROC.s)) {
      const uint8_t c = ACT_PROC.s;
      for (int j = 0; j < members(m); ++j)
        if (m.line_sxm[j] != -1) to_partner(m.line_sxm[j], c);
      att_read_b(P_LINE, c);
      continue;
    }
    uint8_t c = 0;
    if (partner_char(&c)) {
      const int from = int16_t(ACT_PROC.p.inf[1]);
      if (c == CODE_CLEAR) {
        if (member_cleared(m, from)) {
          wr_inp_sign(CODE_CLEAR);
          put_rs_s(P_LINE, CODE_CLEAR);
          return s_BRK_OUT;
        }
        continue;
      }
      // What a member types reaches the caller.
      put_rs_s(P_LINE, c);
      continue;
    }
    if (ckk_timer_ev(CODE_TIMER)) talk_tick(m);
  }
}
