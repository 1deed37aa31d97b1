// The test line: a loop test of a telegraph channel. The process sends a
// pattern of 50 characters, expects the same 50 back, and goes on with the
// next pattern while every pass comes back whole and right within 30 s. The
// first wrong character puts the line in alarm (S_BA), a pass that does not
// complete in time stops it (S_BT); either ends the test for this run of
// the process, which then only takes its events.
//
// Pattern position n (0..49) stands for the character n | 0x30 and counts
// only when that character has a telegraph code; pass i starts at the first
// counted position at or after i and takes the next 50 counted ones. The
// passes use i = 1..20, then 0, and round again.
#include <cstring>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "service/service.h"
#include "tables/desln.h"
#include "telegram/dialog.h"

namespace {

constexpr int PATTERN = 50;

struct t_loc_tst {
  loc_dsc dsc;
  char* buf_pr;  // the output text of a pass: shift, 50 characters, CR LF, zero
};

bool counts(int n) { return valid_ascii(uint8_t(n | 0x30)) != 0; }

uint8_t next_s(uint8_t s) {
  for (int k = 1; k <= PATTERN; ++k) {
    const int n = (s + k) % PATTERN;
    if (counts(n)) return uint8_t(n);
  }
  return s;
}

uint8_t first_s(int i) {
  for (int n = i; n < PATTERN; ++n)
    if (counts(n)) return uint8_t(n);
  return next_s(PATTERN - 1);
}

void put_pos(char* buf, int i) {
  buf[0] = char(MARK_DIG);
  uint8_t s = first_s(i);
  for (int k = 0; k < PATTERN; ++k, s = next_s(s)) buf[1 + k] = char(s | 0x30);
  buf[51] = '\r';
  buf[52] = '\n';
  buf[53] = 0;
  put_rs_t(P_LINE, buf);
}

[[noreturn]] void idle() {
  for (;;) get_rs_p();
}

}  // namespace

void f_test() {
  auto* l = static_cast<t_loc_tst*>(init_loc(sizeof(t_loc_tst)));
  proc_wait_start_zuv();
  l->buf_pr = static_cast<char*>(give_mem(54, 186));
  if (!l->buf_pr) idle();
  set_state_line(P_LINE, S_PB, "", TRUE);
  put_request();
  pause(P_LINE, 3);
  char got[PATTERN];
  for (int i = 0;;) {
    timer_start_l(P_LINE, 3);
    if (++i > 20) i = 0;
    put_pos(l->buf_pr, i);
    bool printed = false;
    int n = 0;
    for (bool done = false; !done;) {
      rs_go();
      get_rs_p();
      const SIORS& ev = ACT_PROC;
      if (test_timer_l()) {
        set_state_line(P_LINE, S_BT, "", TRUE);
        idle();
      }
      bool compare = false;
      if (test_print()) {
        printed = true;
        compare = n == PATTERN;
      } else if (ev.sourc == EV_LINE && valid_ascii(ev.s) && n < PATTERN) {
        got[n++] = char(ev.s);
        compare = n == PATTERN;
      }
      if (!compare) continue;
      if (std::memcmp(got, l->buf_pr + 1, PATTERN) != 0) {
        set_state_line(P_LINE, S_BA, "", TRUE);
        idle();
      }
      done = printed;
    }
  }
}
