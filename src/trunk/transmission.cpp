// Trunk transmission: takes the telegrams of the trunk's direction from
// the store when the line is idle, rewrites their pre-header for the
// trunk, numbers them with the line's transmission counter, hands them to
// the line, and, when the output has finished, confirms them to the store
// or gives them back; and the end-of-output reaction of the trunk process,
// which completes every kind of output, combinations included.
//
// Runs in the trunk line's process (on the attention and end-of-output
// events, and from the line-processing library's waits). Only one telegram
// is in transmission per line; it stays in PAS until it is confirmed or
// given back, and after every c_destroy, c_back or c_send the line forgets
// its copy. The rewritten text is built in a block sized from the
// telegram's own length.
#include <cstring>
#include <string>

#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "position/opout.h"
#include "stat/stat.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/edit.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }
t_stln state() { return D().state_line; }
int lt() { return LM().lin_timer ? LM().lin_timer : 10; }

const char* RETLF = "\n\r";

// A growing text: every append makes room first, so nothing built here
// can run past its block.
struct Text {
  char* s = nullptr;
  size_t len = 0, cap = 0;
  bool ok = true;
  bool reserve(size_t more) {
    if (!ok) return false;
    if (len + more + 1 <= cap) return true;
    size_t n = cap ? cap : 256;
    while (n < len + more + 1) n *= 2;
    char* b = static_cast<char*>(give_mem(uint32_t(n), 88));
    if (!b) return ok = false;
    if (s) {
      std::memcpy(b, s, len + 1);
      free_mem(s, 88);
    }
    s = b;
    cap = n;
    return true;
  }
  void add(const char* t, size_t n) {
    if (!reserve(n)) return;
    std::memcpy(s + len, t, n);
    len += n;
    s[len] = 0;
  }
  void add(const char* t) { add(t, std::strlen(t)); }
  // The forming helpers append to a zero-terminated text: they get a
  // scratch of their own (under 200 characters each).
  template <class F>
  void form(F f) {
    char tmp[400] = {};
    f(tmp);
    add(tmp);
  }
  void drop() {
    if (s) free_mem(s, 88);
    s = nullptr;
  }
};

bool has_start_signal(const char* t) {
  return std::strstr(t, "ЗЦЗЦ"_866) || std::strstr(t, "ZCZC") || std::strstr(t, "+:+:");
}

}  // namespace

int f0_poisk3(int dl, const char* buf1) {
  for (int k = 0; k + 1 < dl && buf1[k]; ++k)
    if (buf1[k] == '\r' && buf1[k + 1] == '\n') return k + 2;
  for (int k = 0; k < dl && buf1[k]; ++k)
    if (buf1[k] == '\r') return k + 1;
  return 0;
}

void f0_take_tlg() {
  t_loclnm& m = LM();
  t_pascom* p = c_give();
  if (!p) return;
  m.PAS = p;
  char* text = c_give_t(p);
  if (text && *text) {
    f0_comm_com4(p, text);
    return;
  }
  // No text to send: to the collection direction, or out of the queue.
  m.PAS = nullptr;
  if (p->dcom < uint32_t(EMK_TARX) && p->size >= 1 && p->size <= MAX_TEXT) {
    const STB_ROUTE* to = STB_SBR == STB_PROT ? STB_KCC : STB_SBR;
    t_net net = net_KC;
    const int32_t full = getFullIndexNapr(to, &net);
    p->route = uint16_t(full / 1000);
    p->index = uint16_t(full % 1000);
    p->nline = -1;
    // c_send frees the copy in any case. When the routing failed the
    // telegram is still given to this line: an ordinary one goes back to
    // the store, which decides where a returned telegram waits; a service
    // telegram, which would come back to the head of this queue at every
    // return, is deleted, as one without a text of a valid size is.
    const uint32_t slot = p->dcom;
    const bool service = p->type == 1;
    if (!c_send(p)) {
      t_pascom* again = c_give_arx(slot);
      if (again && !(service ? c_delete(again) : c_back(again, 0))) free_mem(again, 0);
    }
  } else if (!c_destroy(p)) {
    free_mem(p, 0);
  }
}

void f0_comm_com4(t_pascom* pas, const char* text) {
  t_loclnm& m = LM();
  f0_line_tr();
  if (pas->schem && pas->index && pas->route != pas->index) pas->transit = 1;
  if (pas->schem && pas->index == 0) pas->index = pas->route;
  if (pas->schem && pas->numroute && !pas->transit) pas->index = 900;
  if (pas->KCC && pas->prt == 1) pas->route = uint16_t(ROUTE_LOC);
  m.buf = f0_izm_zgl(text, pas);
  if (!m.buf) return;  // the line has been blocked
  m.pr_free = 1;
  if (pas->type != 1) {
    const int at = uint8_t(m.buf[5]) == MARK_DIG ? 6 : 5;
    if (std::strlen(m.buf) >= size_t(at + 3)) put_fild(at, 3, (D().count_tr + 1) % 1000, m.buf);
  }
  if (state() == S_CB) set_state(S_PB, 1);
  D().st1_line = S_NULL;
  m.type_com = TC_TLG;
  if (f0_put_rs(P_LINE) != 2) f0_go_err(ERR_LINE_PUT_TIMER, 1);
}

char* f0_izm_zgl(const char* text, t_pascom* pas) {
  Text out;
  if (!out.reserve(size_t(pas->size) + 150)) {
    f0_go_BD(ERR_MEM);
    return nullptr;
  }
  const size_t tlen = std::strlen(text);
  if (pas->type == 1) {
    if (!has_start_signal(text)) out.form([&](char* t) { form_serv_CCC(pas, t); });
    out.add(text, tlen);
  } else {
    if (pas->schem && !pas->pr_YB) {
      out.form([&](char* t) { form_serv_ZZ(0, pas, t, tln_MAG, 1); });
    } else {
      const STB_ROUTE* np = D().snp;
      const uint8_t yb = pas->YB;
      if (np && (np->hard == h_gev_lt || np->hard == h_apk || np->hard == h_zuv_m)) pas->YB = 0;
      out.form([&](char* t) { form_serv_ZZ(0, pas, t, tln_MAG, 1); });
      pas->YB = yb;
    }
    size_t m = size_t(f0_poisk3(int(pas->size), text));
    if (m == 0 || m > 34) m = 22;
    if (m > tlen) m = tlen;
    if (LM().end_pr_crpt) {
      pas->status = 3;
      LM().end_pr_crpt = 0;
    }
    size_t k = 0;
    const char* rest = text + m;
    if ((pas->status == 3 || pas->numroute) && std::strchr(rest, '(') && std::strchr(rest, ')')) {
      // The line of the bracketed address part of a resent telegram,
      // folded for the teleprinter as an output line.
      int ko = 0, l = 0;
      logical eq = FALSE;
      edit_str(rest, &ko, &l, FALSE, &eq);
      std::string line;
      wr_str_ed(line, rest, l);
      k = size_t(l);
      out.add(line.data(), line.size());
    }
    if (pas->status == 3) {
      out.add(RETLF);
      out.add(pas->ctg == 3 ? BUFREM : BUFREP);
      out.add(RETLF);
    }
    if (pas->numroute) out.form([&](char* t) { form_mess_route(pas, t); });
    out.add(rest + k);
  }
  if (!out.ok) {
    out.drop();
    f0_go_BD(ERR_MEM);
    return nullptr;
  }
  return out.s;
}

int f0_put_rs(int line) {
  t_loclnm* m = mag_loc(line);
  if (!m || !m->buf) return 33;
  const int b = TABLIN[line].bod > 0 ? TABLIN[line].bod : 50;
  const int L = int(std::strlen(m->buf));
  if (line == P_LINE) timer_start_ll(5, (2 * L) / (b / 8 ? b / 8 : 1) + 1);
  m->lcountr = 0;
  return put_rs_t(line, m->buf) ? 2 : 33;
}

void f0_mod_pas(int line) {
  t_pascom* p = LM().PAS;
  if (!p) return;
  if (p->type != 1) {
    inc_cnt_transmit(line);
    control_stat_ln();
  }
  p->ln_tr = uint16_t(line);
  p->ncom_tr = get_cnt_transmit(line);
  p->ncoms_tr = get_num_transmit(line);
  if (p->prt == 0) p->count_rep = uint8_t((p->count_rep + 1) & 0x0F);
  p->tr_time = zuv_now();
  form_kass_number(&TABLIN[line], p->kas_num1);
}

namespace {

void free_buf() {
  t_loclnm& m = LM();
  if (m.pr_free && m.buf) free_mem(m.buf, 88);
  m.buf = nullptr;
  m.pr_free = 0;
}

// A telegram has gone out.
void sent() {
  t_loclnm& m = LM();
  restart_line_timer();
  free_buf();
  m.type_com = TC_NONE;
  if (m.new_sost > 0) {
    m.new_sost = 0;
    f0_go_BD(ERR_LINE_DISP);
    return;
  }
  switch (state()) {
    case S_PB: {
      if (t_pascom* p = m.PAS) {
        f0_mod_pas(P_LINE);
        if ((p->ctg == 0 || p->ctg == 1) && p->schem == 0) out_jour_owt(p);
        // Confirmed: the store frees the copy; the line forgets it first.
        m.PAS = nullptr;
        m.text = nullptr;
        if (!c_destroy(p)) free_mem(p, 0);
      }
      m.type_com = TC_IDLE;
      break;
    }
    case S_BP1:
      timer_start_ll(4, 40 / lt());
      m.type_com = TC_WAIT_OK;
      ++m.count_rep;
      break;
    default:
      restart_line_timer();
      m.type_com = TC_IDLE;
      break;
  }
  D().st1_line = S_CB0;
}

// A telegram whose output was stopped.
void stopped() {
  t_loclnm& m = LM();
  free_buf();
  restart_line_timer();
  switch (state()) {
    case S_PB:
    case S_CB:
      if (m.new_sost > 0) {
        m.new_sost = 0;
        back_PAS(2);
        f0_go_BD(ERR_LINE_DISP);
      } else {
        f0_go_CB(m.mess_t, 1);
      }
      break;
    case S_BP1:
      if (m.new_sost > 0) {
        m.new_sost = 0;
        back_PAS(0);
        f0_go_BD(ERR_LINE_DISP);
      } else if (m.err == 33) {
        m.err = 0;
        back_PAS(0);
        f0_go_CB(m.mess_t, 1);
      } else if (!m.PAS) {
        // Nothing held: the priority-0 exchange starts over with a 3К2 when
        // a priority-0 telegram waits, else the link is restored.
        if (D().ndr > 0 && c_give_comm(D().ndr, 0, 0) > 0) f0_put_UK(P_LINE, 2);
        else f0_go_CB(m.mess_t, 1);
      } else if (m.PAS->prt != 0) {
        back_PAS(0);
        if (D().ndr > 0 && c_give_comm(D().ndr, 0, 0) > 0) f0_put_UK(P_LINE, 2);
      } else if (m.count_rep < 3 && m.text) {
        ++m.count_rep;
        f0_comm_com4(m.PAS, m.text);
      } else {
        back_PAS(0);
        f0_go_CB(m.mess_t, 1);
      }
      break;
    case S_BP2:
      back_PAS(0);
      if (m.new_sost > 0) {
        m.new_sost = 0;
        f0_go_BD(ERR_LINE_DISP);
      } else if (m.err != 33) {
        f0_put_UK(P_LINE, 3);
      } else {
        f0_go_CB(m.mess_t, 1);
      }
      break;
    default:
      f0_go_CB(m.mess_t, 1);
      break;
  }
}

}  // namespace

int f0_state_end(int line) {
  t_loclnm* mp = mag_loc(line);
  if (!mp || line != P_LINE) return 2;
  t_loclnm& m = *mp;
  timer_end_ll(7);
  timer_end_ll(5);
  switch (m.type_com) {
    case TC_3K1:
      restart_line_timer();
      timer_end_ll(3);
      timer_start_ll(0, 30 / lt());
      break;
    case TC_3K2:
      restart_line_timer();
      m.type_com = TC_IDLE;
      timer_start_ll(4, 40 / lt());
      m.state_BP = 3;
      break;
    case TC_3K3:
      timer_end_ll(4);
      restart_line_timer();
      timer_start_ll(0, 30 / lt());
      break;
    case TC_OK:
      if (m.sost > 0 && (state() == S_CB || state() == S_BP2)) f0_go_PB();
      break;
    case TC_3K5:
      restart_line_timer();
      timer_start_ll(0, 30 / lt());
      break;
    case TC_TLG: sent(); break;
    case TC_TLG_STOP: stopped(); break;
    case TC_IDLE: break;
    case TC_STOP_UK:
      if (state() == S_BP2) f0_put_UK(line, 3);
      else f0_put_UK(line, m.type_coms);
      restart_line_timer();
      break;
    case TC_STOP_CALL:
      put_rs_s(line, 208);
      pause(line, 2);
      restart_line_timer();
      break;
    default:
      restart_line_timer();
      break;
  }
  return 2;
}

// The line-processing library hands the trunk its end of output inside a step.
DIALOG_HOOK(state_end, f0_state_end);
