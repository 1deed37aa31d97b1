// The operator line's information texts (put_inf) and the opening of the
// cashier's shift (req_rkn, get_rkn), on the line of the current event and
// its record t_locln. Called by the operator-line process. Each returns the
// line dialog's result of sending its text; a number typed wrong three
// times gives 1 (the line is cleared by the caller).
#include <cstdio>
#include <cstring>

#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "position/opline.h"
#include "stat/stat.h"
#include "tables/desln.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/input.h"
#include "telegram/locln.h"
#include "telegram/opmsg.h"

namespace {

const char* const BUFRKN = "ВВЕДИТЕ РКH "_866;

void cat(char* buf, const char* t) {
  std::strncat(buf, t, sizeof(t_locln::buf) - 1 - std::strlen(buf));
}
void shift_number(char* buf) {
  const DESLN& d = TABLIN[P_LINE];
  char t[8];
  std::snprintf(t, sizeof t, "%04u ", d.sit ? unsigned(d.sit->num_sit % 10000) : 0u);
  cat(buf, t);
}
void time_and_date(char* buf) {
  form_tek_time(buf, 1);
  cat(buf, " ");
  form_tek_date(buf, 2);
}

}  // namespace

void set_st_null() {
  if (t_locln* loc = locln(P_LINE)) loc->state_dil = 0;
  TABLIN[P_LINE].st1_line = S_CB0;
}

int put_inf(int type) {
  t_locln* loc = locln(P_LINE);
  if (!loc) return 4;
  char* buf = loc->buf;
  buf[0] = 0;
  switch (type) {
    case 0: cat(buf, "СЕАHС ОТКРЫТ "_866); shift_number(buf); mess_count(P_LINE, buf); break;
    case 1:
      cat(buf, "СЕАHС ЗАКРЫТ "_866);
      shift_number(buf);
      mess_count(P_LINE, buf);
      cat(buf, "\r\n");
      mess_stat(P_LINE, buf);
      close_sit(P_LINE);
      break;
    case 2: cat(buf, "СЕАHС HЕ ЗАКРЫТ "_866); shift_number(buf); mess_count(P_LINE, buf); break;
    case 3:
      mess_count(P_LINE, buf);
      cat(buf, "\r\n");
      mess_stat(P_LINE, buf);
      if (loc->kript) {
        cat(buf, "\n\r");
        cat(buf, "ВВЕДИТЕ КРИПТ"_866);
      }
      break;
    case 4: cat(buf, "СВЯЗЬ ОТКРЫТА "_866); time_and_date(buf); break;
    case 5: cat(buf, "СВЯЗЬ ЗАКРЫТА "_866); time_and_date(buf); break;
    case 6: cat(buf, "СВЯЗЬ ОТКРЫТА "_866); cat(buf, "ПО РАСПИСАНИЮ "_866); time_and_date(buf); break;
    case 7: cat(buf, "СВЯЗЬ ЗАКРЫТА "_866); cat(buf, "ПО РАСПИСАНИЮ "_866); time_and_date(buf); break;
    default: mess_count(P_LINE, buf); break;
  }
  cat(buf, "\r\n");
  return put_comm(P_LINE, buf, 0, 0);
}

int req_rkn(int lin, char* rkn) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int r = put_comm(lin, BUFRKN, 0, 0);
    if (r == 1 || r == 4 || r == 11) return r;
    timer_start_n(lin, 20);
    r = get_text(rkn, "", 5, 1);
    timer_end_n(lin);
    if (r == 1 || r == 11) return r;
    if (r == 2 && analiz_rkn(rkn)) return 2;
  }
  return 1;
}

int get_rkn(int lin) {
  char rkn[8] = {};
  int r = req_rkn(lin, rkn);
  if (r == 1 || r == 4 || r == 11) return r;
  open_sit(lin, rkn);
  control_rkn();
  r = put_inf(0);
  return r == 1 || r == 4 || r == 11 ? r : 2;
}
