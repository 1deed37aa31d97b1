// put_txt on a telegraph line of an emulated board, on the simulated clock,
// with the channel's far end on TCP in raw mode: a text that the far end's
// blank stops midway leaves its portion's mark on the board, and the next
// text still ends only when its own last code has gone to the far end.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "boards/board_centre.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/pump.h"
#include "protlog/protlog.h"
#include "support/kernel.h"
#include "support/ports.h"

namespace {

constexpr int LINE = 2;    // board 0, channel 2
constexpr int SLOTS = 15;  // 13 lines, the clock, the console

int g_fd = -1;
std::string g_far;  // the codes the far end received
bool g_go = false, g_done = false;
int g_first = -1, g_second = -1;
std::string g_at_return;  // what the far end had when the second text ended

void read_far() {
  char buf[256];
  ssize_t r;
  while (g_fd >= 0 && (r = recv(g_fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) g_far.append(buf, size_t(r));
}

void tick() {
  timer_start_n_55(P_LINE, 1);
  get_rs_p();
}

void printer_body() {
  while (!g_go) tick();
  g_first = put_txt("AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDDDEEEEEEEEEE\r\n");
  g_second = put_txt("SECOND 0123456789 ABCDEFGHIJ 0123456789 KLMNOPQRST\r\n");
  // What is due at this moment leaves; the clock stands still meanwhile.
  for (int k = 0; k < 200; ++k) {
    plat::pump_poll();
    usleep(500);
    read_far();
  }
  g_at_return = g_far;
  g_done = true;
  for (;;) tick();
}

void idle_body() {
  for (;;) get_rs_p();
}

std::function<void()> g_script;
void console_body() {
  g_script();
  proc_exit_to_main();
}

void run_ticks(int n) {
  for (int i = 0; i < n; ++i) {
    tick();
    read_far();
  }
}

}  // namespace

class PutTxt : public BoardCentre {
 protected:
  void SetUp() override {
    BoardCentre::SetUp();
    start_raw_far_ends(tln_PRT, SLOTS);
    g_far.clear();
    g_at_return.clear();
    g_go = g_done = false;
    g_first = g_second = -1;
  }
  void TearDown() override {
    if (g_fd >= 0) close(g_fd);
    g_fd = -1;
    BoardCentre::TearDown();
  }
};

TEST_F(PutTxt, TheTextAfterAStoppedOneEndsWhenItsOwnLastCodeHasGone) {
  zuvtest::boot_kernel(SLOTS, [](int k) {
    return k == SLOTS - 1 ? console_body : k == LINE ? printer_body : k < SLOTS - 2 ? idle_body : nullptr;
  });
  g_script = [this] {
    g_fd = zuvtest::dial(far_base + LINE);
    ASSERT_GE(g_fd, 0);
    run_ticks(5);
    g_go = true;
    // Midway through the first text's second portion, the teleprinter's
    // operator sends a blank.
    for (int i = 0; i < 600 && g_far.size() < 20; ++i) run_ticks(1);
    const uint8_t blank = 27;
    ASSERT_EQ(send(g_fd, &blank, 1, 0), 1);
    for (int i = 0; i < 1200 && !g_done; ++i) run_ticks(1);
    run_ticks(200);  // at 50 baud: all that is still on its way
  };
  proc_go();

  EXPECT_EQ(g_first, 0) << "stopped by the blank";
  EXPECT_EQ(g_second, 1);
  ASSERT_TRUE(g_done);
  EXPECT_EQ(g_far.substr(g_far.size() - 2), "\x1D\x17") << "the second text's CR LF went out";
  EXPECT_EQ(g_at_return.size(), g_far.size()) << "codes of the second text went out after put_txt had returned";
}
