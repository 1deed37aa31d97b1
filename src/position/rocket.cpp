// The rocket dialog of operator positions (see telegram/rocket.h): a
// priority-0 telegram for the position's direction interrupts whatever the
// line does. A connected position (S_PB, S_PBR) is alerted and gets the
// rocket at once; one out of work (S_BA) is asked to open the connection
// and has 60 s to call back. The rocket is sent with its answer-back
// check, counted, journalled and confirmed to the store; then the line
// waits in S_BP1 up to 360 s for the operator's confirmation. A position
// that does not react in time is closed with the reason.
#include <cstring>
#include <string>

#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "position/cmdres.h"
#include "position/opline.h"
#include "position/opout.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"
#include "telegram/edit.h"
#include "telegram/format.h"
#include "telegram/input.h"
#include "telegram/lineerr.h"
#include "telegram/locln.h"
#include "telegram/oprecords.h"
#include "telegram/passport.h"
#include "telegram/rocket.h"
#include "telegram/servtlg.h"
#include "telegram/textscan.h"

namespace {

// Phases of the procedure (t_locln::state_put).
constexpr int16_t PH_NONE = 0, PH_SENDING = 11, PH_WAIT_CALL = 12, PH_WAIT_CONF = 13, PH_CONFIRMED = 14;
// Long-timer units of 10 s.
constexpr int16_t WAIT_CALL = 6, WAIT_CONF = 36;
constexpr uint8_t CODE_SOUND = 210, CODE_AO_REQUEST = 247;

// The alerts: the text, LF CR, the Latin and figures shifts, a row of 68
// and a row of 10 bytes 0x9E, each followed by LF CR.
std::string alert(const char* head) {
  return std::string(head) + "\n\r\xF9\xF8" + std::string(68, '\x9E') + "\n\r" + std::string(10, '\x9E') + "\n\r";
}
const std::string BUFROC_BD = alert("ОТКРОЙТЕ СВЯЗЬ ОБЕСПЕЧЬТЕ ПРИЕМ Р"_866);
const std::string BUFROC_PB = alert("ПЕРЕДАЕТСЯ Р ОБЕСПЕЧЬТЕ ПРИЕМ"_866);
const std::string BUFROC_ZZ = std::string("ПОДТВЕPДИТЕ P"_866) + "\n\r";
const std::string BUFROC_ERR = std::string("Р ПЕРЕДАЕТСЯ НА ДРУГУЮ ЛИНИЮ"_866) + "\n\r";
const char BUFSPISR[] = {char(0xF7), ':', 0};

DESLN& D() { return TABLIN[P_LINE]; }
t_locln& L() { return *locln(P_LINE); }

bool one_of(int r, std::initializer_list<int> codes) {
  for (int c : codes)
    if (r == c) return true;
  return false;
}

// The rocket in hand goes back to the head of its queue.
void rocket_back(int reason) {
  t_locln& l = L();
  if (l.tr_pas) c_back(l.tr_pas, reason);
  l.tr_pas = nullptr;
}

void save_kwit() {
  t_locln& l = L();
  if (l.state_dil != 8 || !l.buf[0]) return;
  const size_t n = std::strlen(l.buf);
  char* copy = static_cast<char*>(give_mem(uint32_t(n + 1), 0));
  if (!copy) return;
  std::memcpy(copy, l.buf, n + 1);
  c_creat_BHC_s(copy, D().ndr, P_LINE, -1);
}

logical give_rocket_que() {
  t_pascom* p = c_give_r();
  if (!p) return FALSE;
  if (!c_give_ed(p)) {
    c_back(p, 0);
    return FALSE;
  }
  t_locln& l = L();
  l.tr_pas = p;
  l.tr_comm = nullptr;
  l.tr_dcom = p->dcom;
  l.kript = 0;
  return TRUE;
}

int put_attention(const std::string& buf) {
  DESLN& d = D();
  if (d.t_sound) {
    put_rs_s(P_LINE, CODE_SOUND);
    pause(P_LINE, 6);
  }
  if (!put_request()) return 4;
  if (d.t_auto) {
    if (!get_ao(P_LINE, d.auto_ans)) return 4;
    if (d.t_chk_ao && !check_ao(int16_t(P_LINE), d.auto_ans)) {
      f_err_ao(FALSE);
      return 4;
    }
  }
  const int r = put_comm(P_LINE, buf.c_str(), 0, 0);
  return one_of(r, {1, 4, 11}) ? r : 2;
}

int put_rocket() {
  DESLN& d = D();
  t_locln& l = L();
  t_pascom* pass = l.tr_pas;
  find_char_bl(l.ed_size, CODE_AO_REQUEST);
  const int r = put_que_comm(pass, 0, 1, 1);
  if (r != 2) {
    l.tr_pas = nullptr;  // given back by the output
    return one_of(r, {1, 4, 11}) ? r : 4;
  }
  if (d.t_auto) {
    const bool got = get_ao(P_LINE, pass->auto_ans_tr);
    if (!got || (d.t_chk_ao && !check_ao(int16_t(P_LINE), pass->auto_ans_tr))) {
      rocket_back(1);
      if (got) f_err_ao(TRUE);
      return 4;
    }
  }
  form_tr_stat(pass);
  form_tr_pas(pass);
  if (d.type_line != tln_OBT && pass->schem == 0 && STB_OBT)
    if (char* j = form_out_jour(pass, 0)) c_creat_BHC_qu(j, STB_OBT->num, -1, -1);
  l.tr_pas = nullptr;
  c_destroy(pass);
  l.state_put = PH_WAIT_CONF;
  if (d.type_line == tln_OBT) {
    if (SQUE* q = que_yk(l.tr_dcom)) q->pr_zav_rr = 1;
    set_state(S_PB, TRUE);
    l.state_put = PH_NONE;
    return 2;
  }
  const int z = put_comm(P_LINE, BUFROC_ZZ.c_str(), 0, 0);
  if (one_of(z, {1, 4, 11})) return z;
  timer_start_l(P_LINE, WAIT_CONF);
  return 2;
}

// The line goes back to the state it had when the rocket came: a command
// that breaks the alert leaves no line in S_BP1 without a rocket.
void broken(t_stln was) {
  rocket_back(0);
  L().state_put = PH_NONE;
  set_state(was, TRUE);
}

void put_rocket_PB() {
  const t_stln was = D().state_line;
  if (!give_rocket_que()) return;
  set_state(S_BP1, TRUE);
  L().state_put = PH_NONE;
  const int r = put_attention(BUFROC_PB);
  if (r == 1) return rocket_back(0), f_BA_comm();
  if (r == 4) return rocket_back(0), f_BD_comm();
  if (r == 11) return broken(was);
  L().state_put = PH_SENDING;
  const int s = put_rocket();
  if (s == 1) return f_BA_comm();
  if (s == 4) return f_BD_comm();
  if (s == 11 && L().state_put == PH_SENDING) broken(was);
}

void put_rocket_BA() {
  set_state(S_BP1, TRUE);
  L().state_put = PH_NONE;
  const int r = put_attention(BUFROC_BD);
  if (r == 1) return f_BA_comm();
  if (r == 4) return f_BD_comm();
  if (r == 11) {
    // The rocket waits in its queue; the line is out of work again.
    set_state(S_BA, TRUE);
    return;
  }
  L().state_put = PH_WAIT_CALL;
  timer_start_l(P_LINE, WAIT_CALL);
}

int get_conf_rocket() {
  t_locln& l = L();
  start_get_comm();
  l.state_dil = 1;
  get_rs_p();
  const int r = read_comm(P_LINE, BUFSPISR, 1, &l.sign_dist);
  if (r == 1) return 17;
  if (r == 4 || r == 5) return 5;
  if (one_of(r, {8, 11, 33})) return r;
  if (r <= 0) {
    // Ended by an end character: the typed text is an operator input.
    const int a = put_result_comm();
    if (one_of(a, {1, 4, 5, 11, 17, 33})) return a;
  }
  timer_end_l(P_LINE);
  l.state_put = PH_CONFIRMED;
  if (SQUE* q = que_yk(l.tr_dcom)) q->pr_zav_rr = 1;
  return 2;
}

}  // namespace

void f_ck_rocket() {
  switch (D().state_line) {
    case S_PB:
      save_kwit();
      put_rocket_PB();
      break;
    case S_PBR:
      put_rocket_PB();
      break;
    case S_BA:
      put_rocket_BA();
      break;
    default:
      return;  // the rocket waits
  }
  put_break();
}

int put_comm_rocket() {
  t_locln& l = L();
  if (l.state_put == PH_WAIT_CALL) {
    timer_end_l(P_LINE);
    if (!give_rocket_que()) {
      const int r = put_comm(P_LINE, BUFROC_ERR.c_str(), 0, 0);
      if (one_of(r, {1, 4, 11})) return r;
      set_state(S_PB, TRUE);
      l.state_put = PH_NONE;
      return 2;
    }
    const int r = put_rocket();
    return one_of(r, {1, 4, 11}) ? r : 2;
  }
  const int r = get_conf_rocket();
  if (one_of(r, {1, 4, 5, 11, 17, 33})) return r;
  set_state(S_PB, TRUE);
  l.state_put = PH_NONE;
  set_st_null();
  return 2;
}

void f_timer_rocket() {
  if (D().state_line != S_BP1) return;
  t_locln& l = L();
  ERR_LINE = l.state_put == PH_WAIT_CONF ? ERR_NOT_OK : ERR_LINE_OP;
  l.state_put = PH_NONE;
  f_BD_comm();
}
