// The command-result handlers of operator lines (see cmdres.h): each turns
// the end of a dialog step into the line's next state, with a protocol line
// for every change, a notice to the dispatcher's direction where the
// dispatcher must hear of it, and the last words to the operator; then the
// connection is cleared. Repeated error endings are counted in the line's
// record: three put the line into S_PBR, the fourth takes it out of work.
#include "position/cmdres.h"

#include <cstring>
#include <string>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "position/opline.h"
#include "stat/stat.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "telegram/lists.h"
#include "telegram/locln.h"
#include "telegram/opmsg.h"
#include "telegram/rocket.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

namespace {

// Each text follows the Russian register shift (0xFA).
const std::string RUS = "\xFA";
const std::string BUFDIST = RUS + "ПРОВЕРЬТЕ ИСКАЖЕНИЯ"_866;
const std::string BUFOWER = "\n\r" + RUS + "ДЛИHАТЛГ ПPЕВЫШАЕТ ДОПУСТИМУЮ"_866;
const std::string BUFERRAO = RUS + "ТЛГ АННУЛИPОВАТЬ "_866;
const std::string BUFERRCH = RUS + "ПРОВЕРЬТЕ СВОЙ АВТООТВЕТ"_866;

// Notices to the dispatcher about a line.
enum Notice { BLOCKED = 2, INTERRUPTED = 4, DISTORTED = 5, NO_ANSWER = 8 };

DESLN& D() { return TABLIN[P_LINE]; }

void notice(Notice kind) {
  if (STB_DISP) f0_dns(kind, P_LINE, STB_DISP->num);
}

// The list of accepted telegrams and the advance series end with the
// connection.
void close_series() {
  DESLN& d = D();
  if (d.sign_list && d.sign_serii) close_list(P_LINE);
  if (t_locln* l = locln(P_LINE)) l->sign_ss = FALSE;
}

// The last words to the operator, and what their sending ended with.
void after_words(int r) {
  if (r == 1 || r == 4) return f_err_comm(TRUE);
  if (r == 11) return f_sys_comm();
  put_break();
}

const char* reason(int origin, const char* by_schedule) {
  return origin ? by_schedule : ERR_LINE_DISP;
}

}  // namespace

void f_break_comm() {
  close_series();
  put_break();
}

void f_rem_comm() {
  set_state_inf(S_BA, ERR_LINE, TRUE);
  notice(INTERRUPTED);
  put_break();
}

void f_BD_comm() {
  close_series();
  set_state_inf(S_BD, ERR_LINE, TRUE);
  notice(BLOCKED);
  put_break();
}

void f_BA_comm() {
  set_state_inf(S_BA, ERR_LINE, TRUE);
  put_break();
}

void f_err_comm(logical flag) {
  if (flag && put_comm(P_LINE, BUFDIST.c_str(), 0, 0) == 11) return f_sys_comm();
  t_locln* l = locln(P_LINE);
  if (D().state_line != S_BA && l) {
    if (l->q_error < 3) {
      ++l->q_error;
      set_state_inf(S_PBR, ERR_LINE, TRUE);
    } else {
      l->q_error = 0;
      set_state_inf(S_BA, ERR_LINE, TRUE);
      notice(DISTORTED);
    }
  }
  put_break();
}

void f_ower_comm() { after_words(put_comm(P_LINE, BUFOWER.c_str(), 0, 0)); }

void f_err_ao(logical flag) {
  t_locln* l = locln(P_LINE);
  if (!l) return put_break();
  std::memset(l->buf, 0, sizeof l->buf);
  put_lf(l->buf);
  if (flag) {
    put_item(0, 3, ower_count_op(get_cnt_transmit(P_LINE)) + 1, l->buf);
    std::strcat(l->buf, " ");
    put_item(0, 8, int32_t(l->tr_pas ? l->tr_pas->unic : 0), l->buf);
    std::strcat(l->buf, " ");
    std::strcat(l->buf, BUFERRAO.c_str());
  }
  std::strcat(l->buf, BUFERRCH.c_str());
  after_words(put_comm(P_LINE, l->buf, 0, 0));
}

int put_err_list() {
  t_locln* l = locln(P_LINE);
  if (!l) return 4;
  form_error_mess(1);
  const int r = put_comm(P_LINE, l->buf, 0, 0);
  return r == 1 || r == 4 || r == 5 || r == 11 ? r : 2;
}

void f_sys_comm() {
  DESLN& d = D();
  const int ck = d.num_ck;
  d.num_ck = 0;
  switch (ck) {
    case 3: f_ck_rocket(); break;
    case 4: f_ck_status(); break;
    case 10: case 11: case 12:
      f0_count(ck);
      put_break();
      break;
    default: break;
  }
}

logical is_ck_proc1() {
  const int ck = D().num_ck;
  return ck == 3 || ck == 4 || ck == 10 || ck == 11 || ck == 12;
}

logical status_true(int st) {
  return st >= S_PB && st <= S_BA && st != D().state_line;
}

void f_ck_status() {
  DESLN& d = D();
  const int st = d.p_ck1, origin = d.p_ck2;
  if (!status_true(st)) return;
  const t_stln was = d.state_line;
  switch (st) {
    case S_PB:
      if (put_request()) {
        put_inf(was == S_BT ? 6 : 4);
        ERR_LINE = reason(origin, ERR_LINE_BT);
        set_state_inf(S_PB, ERR_LINE, TRUE);
      } else {
        notice(NO_ANSWER);
        if (was == S_BT) set_state_inf(S_BA, ERR_LINE, TRUE);
      }
      break;
    case S_BT:
      if (put_request()) {
        if (d.sit && d.sit->num_sit) put_inf(1);
        put_inf(7);
      }
      ERR_LINE = reason(origin, ERR_LINE_BT);
      set_state_inf(S_BT, ERR_LINE, TRUE);
      break;
    case S_BD:
      close_series();
      ERR_LINE = reason(origin, ERR_LINE_WBT);
      set_state_inf(S_BD, ERR_LINE, TRUE);
      break;
    default:
      ERR_LINE = reason(origin, ERR_LINE_WBT);
      set_state_inf(S_BA, ERR_LINE, TRUE);
      break;
  }
  put_break();
}
