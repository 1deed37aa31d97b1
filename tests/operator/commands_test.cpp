// The group state commands of the information window in a small kernel:
// each sends the state command (code 4, the state as first value) to the
// line processes it selects by type, state and service priority.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "operator/zuv_inf.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "run/run.h"
#include "support/kernel.h"
#include "tables/desln.h"
#include "titlebar/cells.h"

namespace {

constexpr int N = 7;  // board lines; then the clock and the console slots
std::vector<std::pair<int, int>> g_sent;  // line, state
std::function<void()> g_script;

// Records the state commands it is resumed with (the first event too).
void recorder() {
  for (;;) {
    if (ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 4) g_sent.emplace_back(P_LINE, ACT_PROC.p.inf[0]);
    get_rs_p();
  }
}

void console() {
  START_ZUV = 0;
  g_script();
  // Let the line processes take their commands.
  timer_start_n(PROC_FON, 2);
  do get_rs_p(); while (ACT_PROC.sourc != EV_TIMER || ACT_PROC.line != PROC_FON);
  proc_exit_to_main();
}

struct Line {
  t_tpln type;
  t_stln state;
  int prio;
  t_type_trans trans;
};
// 0, 1 offices in S_BD (priority 0 and 3), 2 an office in S_PB, 3 a
// telegraph line in S_BA, 4 a trunk, 5 a receive-only exchange line, 6 a
// teleprinter line.
const Line LINES[N] = {
    {tln_ODP, S_BD, 0, t_inp_out}, {tln_ODP, S_BD, 3, t_inp_out}, {tln_ODP, S_PB, 3, t_inp_out},
    {tln_RKG, S_BA, 3, t_inp_out}, {tln_MAG, S_PB, 0, t_inp_out}, {kk_AB, S_PB, 0, t_inp},
    {tln_RT, S_PB, 5, t_inp_out},
};

class Commands : public ::testing::Test {
 protected:
  DESLN lines[N + 2]{};
  void SetUp() override {
    zuv_reset();
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 0, 0, 0});
    for (int k = 0; k < N + 2; ++k) {
      clear_desc_line(k);
      lines[k].num_line = uint16_t(k);
      if (k < N) {
        lines[k].type_line = LINES[k].type;
        lines[k].state_line = LINES[k].state;
        lines[k].cat_serv_line = uint8_t(LINES[k].prio);
        lines[k].type_trans = LINES[k].trans;
      }
    }
    TABLIN = lines;
    QLINES = N;
    QLINES_TOTAL = N + 2;
    NLINES_TIME = N;
    NLINES_FON = N + 1;
  }
  void TearDown() override { zuv_reset(); }
  std::vector<std::pair<int, int>> run(std::function<void()> script) {
    g_sent.clear();
    RSL_START(N + 2);
    zuvtest::boot_kernel(N + 2, recorder, console);
    g_script = std::move(script);
    proc_go();
    kernel_reset();  // the processes go, the line table stays for the next case
    mem_release_all();
    return g_sent;
  }
};

using Sent = std::vector<std::pair<int, int>>;

TEST_F(Commands, EachCommandReachesTheLinesItSelects) {
  struct Case {
    const char* what;
    std::function<void()> cmd;
    Sent sent;
  } const cases[] = {
      {"F4: offices in S_BD go to S_BA", [] { rot_state_2(tln_ODP, S_PB, 0); }, {{0, S_BA}, {1, S_BA}}},
      {"item 2, priority 3: only the office of priority 3 in S_BD", [] { rot_state_2(tln_ODP, S_PB, 3); },
       {{1, S_PB}}},
      {"priority 5 of a teleprinter line", [] { rot_state_2(tln_RT, S_PB, 5); }, {{6, S_PB}}},
      {"another priority selects nothing", [] { rot_state_2(tln_RT, S_PB, 4); }, {}},
      {"F5: to S_BD", [] { rot_state_1(tln_RKG, 0); }, {{3, S_BD}}},
      {"item 14, trunks to S_BD", [] { rot_state_1(tln_MAG, 0); }, {{4, S_BD}}},
      {"F6: S_BA to S_PB", [] { rot_state(tln_RKG, S_PB, S_BA); }, {{3, S_PB}}},
      {"T: lines in S_PB that may send go to S_CB", [] { rot_state_test(); },
       {{2, S_CB}, {4, S_CB}, {6, S_CB}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.cmd), c.sent);
  }
}

}  // namespace
