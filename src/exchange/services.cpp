// The centre's own service numbers of the exchange (test texts with their
// distortion, answer-back requests, the echo, the system text) and the
// failure signal sent to a caller after its board command. Each service
// runs on the caller's line and ends when the caller clears.
#include <cstdio>
#include <cstring>

#include "exchange/config.h"
#include "exchange/line.h"
#include "exchange/records.h"
#include "exchange/signals.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "run/clock.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/format.h"

namespace {
constexpr char FIG = char(0xF8), LAT = char(0xF9), RUS = char(0xFA);
}  // namespace

logical ckk_out_sign(t_sys_sig sig, char ctg) {
  char text[32];
  form_sys_sign_err(sig, text);
  const STB_ROUTE* r = TABLIN[P_LINE].snp;
  const int t = ctg == '6' && r ? r->wPlusCC / 5 : 400;
  put_rs_byte(P_LINE, 44);
  put_rs_byte(P_LINE, 118);
  put_rs_byte(P_LINE, uint8_t(t / 128));
  put_rs_byte(P_LINE, uint8_t(t % 128));
  wait_FP_ckk(10);
  return logical(ckk_put_sign(P_LINE, text));
}

void ckk_form_my_auto(char* text) {
  char t[40];
  std::snprintf(t, sizeof t, "\r\n%c01 %06ld %c%s%c", FIG, long(uint32_t(D_SYSTEM) % 1000000u), RUS, "ЗУВ-А"_866, LAT);
  std::memcpy(text, t, 20);
  text[20] = 0;
}

void form_test_text(char* text, int procent) {
  std::snprintf(text, 160, "%c\r\n(%d0):-%c%s", FIG, procent / 10,
                RUS, "В ЧАЩАХ ЮГА ЖИЛ БЫ ЦИТРУС? ДА НО ФАЛЬШИВЫЙ ЭКЗЕМПЛЯР.+1234567890=/'"_866);
}

void form_system(char* text) {
  char date[16], time[16], work[16];
  form_tek_date(date, 1);
  form_tek_time(time, 1);
  write_work(work);
  std::snprintf(text, 161, "\r\n%s %03d-%s %s %s %s%s", "ЗУВ-А"_866, int(ROUTE_LOC) % 1000, ZUV_NAME, date, time,
                " Время работы="_866, work);
}

namespace {

// The service's wait: true at the caller's clear (or a state command),
// with the 10-s tick in *tick. At each tick the call's record grows by
// the 10 s and the timer starts again.
bool service_wait(bool* tick) {
  get_rs_ckk();
  *tick = ckk_timer_ev(CODE_TIMER);
  if (*tick) {
    timer_start_n(P_LINE, 10);
    const t_locln_ab* loc = ab_loc(P_LINE);
    if (loc && loc->STAT) static_cast<S_KK_STAT*>(loc->STAT)->stime += 10;
  }
  return ckk_line_ev(CODE_CLEAR) || test_status();
}

}  // namespace

t_sys_sig fun_test_0(int procent) {
  char text[160];
  form_test_text(text, procent);
  put_rs_s(P_LINE, uint8_t(189 + procent / 10));
  timer_start_n(P_LINE, 10);
  for (bool tick = false; !service_wait(&tick);)
    if (tick && empty(P_LINE)) put_rs_t(P_LINE, text);
  put_rs_s(P_LINE, 195);
  stop_rs_t(P_LINE);
  ckk_pause(3);
  return s_BRK_INP;
}

t_sys_sig fun_auto() {
  timer_start_n(P_LINE, 10);
  for (bool tick = false; !service_wait(&tick);)
    if (tick) {
      put_rs_s(P_LINE, 248);
      put_rs_s(P_LINE, 247);
    }
  ckk_pause(3);
  return s_BRK_INP;
}

t_sys_sig fun_repeat() {
  timer_start_n(P_LINE, 10);
  for (bool tick = false; !service_wait(&tick);)
    if (ckk_line_any() && valid_ascii_p(ACT_PROC.s)) put_rs_s(P_LINE, ACT_PROC.s);
  return s_BRK_INP;
}

t_sys_sig fun_system() {
  char text[161], ao[32];
  bool ok = ckk_pause(2) && ckk_get_auto(ao, 2000) == 13 && ckk_pause(2);
  if (ok) {
    ckk_form_my_auto(ao);
    ok = ckk_put_text(P_LINE, ao) && ckk_pause(2);
  }
  if (!ok) {
    put_rs_s(P_LINE, CODE_CLEAR);
    return s_BRK_OUT;
  }
  for (;;) {
    form_system(text);
    if (!ckk_put_text(P_LINE, text)) break;
    timer_start_n(P_LINE, 10);
    bool cleared = false;
    for (;;) {
      get_rs_ckk();
      if (ckk_line_ev(CODE_CLEAR) || test_status()) {
        cleared = true;
        break;
      }
      if (ckk_timer_ev(CODE_TIMER)) break;
    }
    if (cleared) {
      ckk_pause(2);
      break;
    }
  }
  put_rs_s(P_LINE, CODE_CLEAR);
  return s_BRK_OUT;
}
