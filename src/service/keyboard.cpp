// The keyboard-entry indexing line: the process body, the presentation of
// a telegram (answer-back, time, identification line, address part), the
// line's own output, input and answer-back routines, its blocking routine
// and its dispatcher commands (service/keyboard.h).
#include "service/keyboard.h"

#include <cstdio>
#include <cstring>

#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "service/service.h"
#include "standby/standby.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"
#include "telegram/lineerr.h"
#include "telegram/textscan.h"
#include "platform/cp866.h"

const char* KB_OSH = "\n\r· ошибка в фоpмате"_866;
const char* KB_OSH3 = "\n\r· ошибка нет МИ"_866;
const char* KB_OSH7 = "команда ) 200 симв "_866;
const char* KB_UNI = "\n\r·УНИК НОМ"_866;
const char* KB_PP = "\n\r·=="_866;
const char* KB_OSH1 = "\n\r нет тлг"_866;
const char* KB_DELAY = "\n\rЗадержка тлг на индексации."_866;
const char* KB_OSH_WR = "\n\r· ошибка записи тлг"_866;

namespace {

constexpr uint8_t WHO = 247, SIG_ANSWER = 208, SHIFT_DIG = 0xF8;
constexpr int LONG_UNIT = 1;  // the long timer's one unit: 10 seconds

DESLN& D() { return TABLIN[P_LINE]; }
bool is_line(uint8_t code) { return ACT_PROC.sourc == EV_LINE && ACT_PROC.s == code; }
bool is_cmd() { return ACT_PROC.sourc == EV_CMD; }
bool is_timer() { return ACT_PROC.sourc == EV_TIMER; }

// The held telegram goes back to the head of its queue.
void back_held() {
  t_loclrm& m = KB();
  if (!m.pas) return;
  c_back(m.pas, 0);
  m.pas = nullptr;
}

void clear_typed() {
  t_loclrm& m = KB();
  m.lcount = 0;
  m.ll = 0;
  if (m.mas) std::memset(m.mas, 0, KB_MAS);
}

// Free again after a reconnection: the next attention takes a telegram.
void free_again() {
  t_loclrm& m = KB();
  m.PR_sig_read = 1;
  clear_typed();
  timer_start_l(P_LINE, LONG_UNIT);
}

bool reconnect() {
  put_break();
  pause(P_LINE, 2);
  return put_request() == TRUE;
}

// Every expiry of the long timer: a held telegram's waiting time grows,
// and each 6 minutes of it give one delay line in the protocol.
int f0_timerl() {
  t_loclrm& m = KB();
  timer_start_l(P_LINE, LONG_UNIT);
  if (m.timer_osh) {
    m.q_timer1 = int16_t(m.q_timer1 + 10);
    if (m.q_timer1 >= 360) {
      write_prot(KB_DELAY, -1);
      m.q_timer1 = 0;
    }
  }
  return KB_DONE;
}

// The line-length guard of one received character: false (and the line
// blocked) above 200 characters without a line end.
bool f0_ctrl_str() {
  t_loclrm& m = KB();
  if (++m.ll <= KB_MAS) return true;
  m.ll = 0;
  if (m.osh < 3) {
    ++m.osh;
    if (f0_put(KB_OSH, 0, 0, 1) == KB_FAIL) f0_ret_BD(P_LINE, ERR_LINE_PUT_TIMER);
    else m.lcount = 0;
  }
  f0_ret_BD(P_LINE, KB_OSH7);
  return false;
}

// The identification line: unique number, word counts, the next number.
int f0_put_unic() {
  const t_pascom& p = *KB().pas;
  DESLN& d = D();
  auto* t = static_cast<char*>(give_mem(80, 0));
  if (!t) return KB_FAIL;
  const int said = p.c_count_d, counted = p.c_count_d ? p.c_count_t : 0;
  // The next number in three digits: after 999 comes 000, and the counter
  // starts again from 0.
  std::snprintf(t, 80, "%s %08lu  %04d/%04d %s%03d", KB_UNI, (unsigned long)p.unic, said % 10000,
                counted % 10000, "НОМ ТЛГ "_866, int(d.count_rc + 1) % 1000);
  if (d.count_rc >= 999) d.count_rc = 0;
  return f0_put(t, 0, 1, 0);
}

// Presents the held telegram; 2, or 14 when the line was blocked or a
// state command was executed on the way.
int f0_comm_com(int line) {
  t_loclrm& m = KB();
  const char* first = std::strchr(m.TEXT, '=');
  const char* second = first ? std::strchr(first + 1, '=') : nullptr;
  m.text = second ? second : m.TEXT;
  char aut[21] = {};
  if (!get_ao1(line, aut)) {
    f0_ret_BD(line, ERR_LINE_AO);
    return KB_COMMAND;
  }
  DESLN& d = D();
  if (!d.sign_kwit) {
    char t[40];
    if (put_time(t) != 2) {
      f0_ret_BD(line, ERR_LINE_PUT_TIMER);
      return KB_COMMAND;
    }
  }
  if (f0_put_unic() == KB_FAIL) {
    f0_ret_BD(line, ERR_LINE_PUT_TIMER);
    return KB_COMMAND;
  }
  const t_pascom& p = *m.pas;
  const bool whole = (d.sign_note && p.type_net == 0) || (d.sign_list && (p.type_net == 1 || p.type_tlg == 3));
  const int r = whole ? f0_put(m.TEXT, 1, 0, 1) : f0_text(line, m.TEXT, '=');
  if (r == KB_FAIL) {
    f0_ret_BD(line, ERR_LINE_PUT_TIMER);
    return KB_COMMAND;
  }
  if (d.num_ck == 4) {
    f0_comm_sys(1);
    return KB_COMMAND;
  }
  m.PR_sig_read = 0;
  timer_start_l(P_LINE, LONG_UNIT);
  m.q_timer1 = 0;
  ++m.timer_osh;
  return KB_DONE;
}

// Sends a category-1 telegram with a damaged character to the collection
// direction without printing it.
void to_collection(t_pascom* p) {
  set_index_of(p, STB_SBR == STB_PROT ? STB_OBT : STB_SBR);
  p->nline = -1;
  p->t_ind = 1;
  p->type_net = net_KC;
  c_send(p);
}

void take_telegram() {
  t_loclrm& m = KB();
  m.pas = c_give();
  if (!m.pas) return;
  m.TEXT = c_give_t(m.pas);
  if (!m.TEXT) {
    t_pascom* p = m.pas;
    m.pas = nullptr;
    // A copy whose slot names nothing has nothing to confirm in the store.
    if (isInvalid(p->dcom)) free_mem(p, 0);
    else if (p->size == 0 || p->size > MAX_TEXT) c_destroy(p);
    else c_back(p, 0);
    return;
  }
  t_pascom* p = m.pas;
  if (p->type == 1 && p->ctg == 7) {
    if (f0_put(m.TEXT, 0, 0, 1) == KB_FAIL) f0_ret_BD(P_LINE, ERR_LINE_PUT_TIMER);
    // A block gave it back for another try; printed, it is done.
    if (m.pas) {
      c_destroy(m.pas);
      m.pas = nullptr;
    }
    return;
  }
  m.osh = 0;
  clear_typed();
  if (p->ctg == 1 && std::memchr(m.TEXT, WHO, p->size)) {
    m.pas = nullptr;
    to_collection(p);
    return;
  }
  if (p->ctg != 1) find_bad_char(m.TEXT, p->size, WHO);
  f0_comm_com(P_LINE);
}

// After a line end: the routing line is read and its outcome answered.
void f0_obrab() {
  t_loclrm& m = KB();
  DESLN& d = D();
  const int r = f0_razbor(P_LINE);
  switch (r) {
    case KB_FAIL: f0_ret_BD(P_LINE, ERR_LINE_PUT_TIMER); break;
    case KB_SHOWN:
    case KB_REFUSED:
      m.lcount = 0;
      m.osh = 0;
      if (d.sign_kwit) {
        m.PR_sig_read = 1;
        if (m.mas) std::memset(m.mas, 0, KB_MAS);
        m.timer_osh = 0;
        back_held();
      }
      break;
    case KB_COMMAND:
      f0_comm_sys(1);
      m.lcount = 0;
      break;
    case KB_DONE:
      if (f0_put(KB_PP, 0, 0, 1) == KB_FAIL) f0_ret_BD(P_LINE, ERR_LINE_PUT_TIMER);
      else if (d.num_ck != 0) {
        f0_comm_sys(1);
        m.lcount = 0;
      }
      break;
    default: break;
  }
}

// The far end cleared: the held telegram goes back and the line calls
// again; more than ten clears without a telegram shown block it.
void far_cleared() {
  t_loclrm& m = KB();
  back_held();
  for (int k = 0; k < 3; ++k) {
    put_break();
    if (put_request() != TRUE) continue;
    if (D().state_line == S_BD) return;
    if (m.osh >= 10) {
      f0_ret_BD(P_LINE, ERR_BREAK_MAG);
      return;
    }
    ++m.osh;
    m.PR_sig_read = 1;
    m.timer_osh = 0;
    m.q_timer1 = 0;
    clear_typed();
    return;
  }
  if (D().state_line != S_BD) f0_ret_BD(P_LINE, ERR_LINE_NO_REQ);
}

void line_event() {
  t_loclrm& m = KB();
  if (ACT_PROC.err) f0_ret_BD(P_LINE, ERR_LINE_OWER);
  const uint8_t s = ACT_PROC.s;
  switch (s) {
    case '\r':
    case '\n':
      if (D().state_line == S_BD) return;
      timer_end_n(P_LINE);
      if (!f0_ctrl_str()) return;
      if (m.mas) m.mas[m.lcount] = 0;
      m.ll = 0;
      f0_obrab();
      return;
    case CODE_ATTENTION: return;
    case CODE_CALL:
      put_rs_s(P_LINE, SIG_ANSWER);
      pause(P_LINE, 2);
      if (D().state_line != S_BD) clear_typed();
      return;
    case CODE_CLEAR: far_cleared(); return;
    default: break;
  }
  if (D().state_line == S_BD) return;
  if (!f0_ctrl_str()) return;
  if (s >= 248 && s <= 250) return;
  if (valid_ascii_p(s) && m.lcount < KB_MAS - 1 && m.mas) m.mas[m.lcount++] = char(s);
}

void init_ind_ln() {
  DESLN& d = D();
  t_loclrm* m = kb_loc(P_LINE);
  if (m) {
    // A process started again on its line finds its old block.
    if (m->pas) c_back(m->pas, 0);
    if (m->BUFTLG) free_mem(m->BUFTLG, 104);
    char* mas = m->mas;
    std::memset(m, 0, sizeof *m);
    m->mas = mas;
  } else {
    if (d.loc_ln && mem_size(d.loc_ln)) free_mem(d.loc_ln, 0);
    d.loc_ln = nullptr;
    m = static_cast<t_loclrm*>(give_mem(sizeof(t_loclrm), 0));
    if (!m) {
      t_error(67, nullptr);
      F_END();
    }
  }
  InitLocBuffers(P_LINE, m->dsc.buffers);
  m->dsc.RNode = -1;
  m->kind = LOC_IND_KIND;
  d.loc_ln = m;
  if (!m->mas) m->mas = static_cast<char*>(give_mem(KB_MAS, 103));
  if (!m->mas) {
    t_error(68, nullptr);
    F_END();
  }
  std::memset(m->mas, 0, KB_MAS);
  d.state_line = S_PB;
  m->PR_sig_read = 1;
}

// The far end is called, up to three times.
bool call_far_end() {
  for (int k = 0; k < 3; ++k) {
    put_break();
    if (put_request() == TRUE) return true;
  }
  return false;
}

}  // namespace

t_loclrm* kb_loc(int line) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return nullptr;
  auto* m = static_cast<t_loclrm*>(TABLIN[line].loc_ln);
  if (!m || mem_size(m) != sizeof(t_loclrm) || m->kind != LOC_IND_KIND) return nullptr;
  return m;
}

t_loclrm& KB() { return *static_cast<t_loclrm*>(TABLIN[P_LINE].loc_ln); }

void proc3() {
  init_ind_ln();
  proc_wait_start_zuv();
  DESLN& d = D();
  if (d.snp && d.snp->media == 1) initLANdesc(&d, d.snp);
  if (!call_far_end()) f0_ret_BD(P_LINE, ERR_LINE_NO_REQ);
  KB().q_timer1 = 0;
  timer_start_l(P_LINE, LONG_UNIT);
  for (;;) {
    get_rs_p();
    if (KB().PR_sig_read == 1 && is_line(CODE_ATTENTION)) {
      take_telegram();
    } else if (is_timer()) {
      if (ACT_PROC.s == CODE_TIMER_L) f0_timerl();
    } else if (is_cmd()) {
      f0_comm_sys(0);
    } else if (ACT_PROC.sourc == EV_LINE) {
      line_event();
    }
  }
}

// ---------------------------------------------------------------- commands

int f0_comm_sys(int n) {
  DESLN& d = D();
  t_loclrm* mp = kb_loc(P_LINE);
  if (n == 0) {
    d.num_ck = ACT_PROC.s;
    d.p_ck1 = int16_t(ACT_PROC.p.inf[0]);
  }
  int r = KB_DONE;
  const t_stln st = d.state_line;
  if (mp && d.num_ck == 4) {
    switch (d.p_ck1) {
      case 0: set_state(st == S_BD ? S_RS : st, 1); break;
      case 1:
        back_held();
        if (reconnect()) {
          free_again();
          set_state(S_PB, 1);
        }
        break;
      case 3:
        if (st == S_RS) {
          set_state(S_BD, 1);
          r = KB_TO_BD;
        } else if (st == S_PB) {
          f0_ret_BD(P_LINE, ERR_LINE_DISP);
        } else if (st == S_BA) {
          set_state(S_BD, 1);
        }
        break;
      default: break;
    }
  } else if (mp && d.num_ck == 34) {
    if (d.state_line_priv != S_BD && reconnect()) {
      free_again();
      set_state(S_PB, 1);
    }
  } else if (mp && d.num_ck == 35) {
    stop_rs_y(P_LINE);
    back_held();
    d.state_line_priv = d.state_line;
    f0_ret_BD(P_LINE, ERR_VOB);
  }
  d.num_ck = 0;
  d.p_ck1 = 0;
  d.p_ck2 = 0;
  return r;
}

void f0_comm_sys_d() {
  DESLN& d = D();
  if (ACT_PROC.s == 4 && int16_t(ACT_PROC.p.inf[0]) == 3 && kb_loc(P_LINE)) {
    d.state_line = S_BD;
    back_held();
  }
  d.num_ck = 0;
  d.p_ck1 = 0;
  d.p_ck2 = 0;
}

// The line-processing library hands the keyboard-entry line its commands.
DIALOG_HOOK(sys_comm, f0_comm_sys);
DIALOG_HOOK(sys_comm_d, f0_comm_sys_d);

int f0_ret_BD(int line, const char* text) {
  t_loclrm& m = KB();
  m.ll = 0;
  if (m.pas) stop_rs_t(line);
  pause(P_LINE, 1);
  back_held();
  put_break();
  if (text) set_state_inf(S_BD, text, 1);
  else set_state(S_BD, 1);
  const int r = put_request();
  m.lcount = 0;
  m.timer_osh = 0;
  m.q_timer1 = 0;
  m.osh = 0;
  m.PR_sig_read = 0;
  return r;
}

// ---------------------------------------------------------------- output

int f0_put(const char* pp, int n, int mem, int n1) {
  auto done = [&](int r) {
    if (mem > 0 && pp) free_mem(const_cast<char*>(pp), 0);
    return r;
  };
  const int line = P_LINE;
  if (n) {
    int k = 0;
    for (; k < 3; ++k) {
      const int r = put_begin1(line);
      if (r != 1 && r != 4) break;
    }
    if (k == 3) return done(KB_FAIL);
  }
  {
    int k = 0;
    for (; k < 3; ++k) {
      const int r = put_text1(line, pp, 1);
      if (r == 1 || r == 3 || r == 15) return done(KB_FAIL);
      if (r != 4) break;
    }
    if (k == 3) return done(KB_FAIL);
  }
  if (n1) {
    int k = 0;
    for (; k < 3; ++k) {
      const int r = put_end1(line);
      if (r == 2) timer_end_n(P_LINE);
      if (r != 1 && r != 3 && r != 4) break;
    }
    if (k == 3) return done(KB_FAIL);
  }
  return done(KB_DONE);
}

int put_text1(int line, const char* buf, int rem) {
  // A speed below 8 baud counts as not set (200).
  const int s = D().bod < 8 ? 200 : D().bod;
  const int len = buf ? int(std::strlen(buf)) : 0;
  timer_start_n(P_LINE, int16_t(len * 2 / (s / 8) + 3));
  put_rs_t(line, buf ? buf : "");
  int lost = 0, typed = 0;
  auto aborted = [&](int r) {
    timer_end_n(P_LINE);
    stop_rs_t(P_LINE);
    pause(P_LINE, 2);
    return r;
  };
  for (;;) {
    get_rs_p();
    if (is_line(CODE_READY)) {
      timer_end_n(P_LINE);
      return 2;
    }
    if (is_cmd()) {
      if (ck_break()) return aborted(11);
      continue;
    }
    if (is_timer()) {
      if (ACT_PROC.s == CODE_TIMER_L) {
        f0_timerl();
        continue;
      }
      return aborted(4);
    }
    if (ACT_PROC.sourc != EV_LINE) continue;
    if (ACT_PROC.s == CODE_ATTENTION) {
      if (is_timer_on(P_LINE) || is_timer_l_on(P_LINE)) lost = 0;
      else if (++lost >= 6) return aborted(4);
      continue;
    }
    if (ACT_PROC.s == CODE_CLEAR) return aborted(1);
    if (rem && valid_ascii_p(ACT_PROC.s) && ++typed >= 10) return aborted(15);
  }
}

namespace {
int framed(int r) { return r == 1 || r == 4 || r == 5 || r == 11 ? r : 2; }
}  // namespace

int put_begin1(int line) { return framed(put_text1(line, BUFBEG, 0)); }
int put_end1(int line) { return framed(put_text1(line, BUFEND, 0)); }

// ---------------------------------------------------------------- input

int get_text1(char* buf, const char* spis, int maxlen, int reg) {
  if (!buf) return 4;
  buf[0] = 0;
  int n = 0;
  for (;;) {
    get_rs_p();
    if (is_cmd()) {
      if (ck_break()) return 11;
      continue;
    }
    if (is_timer()) {
      if (ACT_PROC.s == CODE_TIMER_L) {
        f0_timerl();
        continue;
      }
      return 4;
    }
    if (ACT_PROC.sourc != EV_LINE) continue;
    if (ACT_PROC.err) return 33;
    const uint8_t s = ACT_PROC.s;
    if (s == CODE_CLEAR) return 1;
    if (reg && s >= 248 && s <= 250) continue;
    if (!valid_ascii_p(s)) continue;
    if (spis)
      for (int k = 0; spis[k]; ++k)
        if (uint8_t(spis[k]) == s) return -k;
    buf[n++] = char(s);
    buf[n] = 0;
    if (n >= maxlen) return 2;
  }
}

int get_ao1(int lin, char* aut) {
  ERR_LINE = nullptr;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    put_rs_s(lin, SHIFT_DIG);
    put_rs_s(lin, WHO);
    timer_start_n(lin, int16_t(GetTmtWtAo(lin)));
    const int r = get_text1(aut, "", 20, 0);
    if (r == 2) {
      timer_end_n(lin);
      control_auto();
      // A line that checks its far end's answer-back takes only the
      // expected one.
      if (TABLIN[lin].t_chk_ao && !check_ao(int16_t(lin), aut)) break;
      return 1;
    }
    if (r == 11) {
      pause(lin, 4);
      timer_end_n(lin);
      break;
    }
    pause(lin, 5);
  }
  ERR_LINE = ERR_LINE_AO;
  return 0;
}
