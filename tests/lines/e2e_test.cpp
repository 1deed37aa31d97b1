// End to end through the real pieces: two emulated boards behind the
// driver, the kernel with a process on a line, the far end of that line's
// channel on TCP in raw mode. Codes typed at the far end reach the process
// as CP866; a text the process sends reaches the far end as codes with their
// register shifts, in portions, and the process sees one 252 at the end.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "boards/board_centre.h"
#include "support/kernel.h"
#include "support/ports.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "platform/pump.h"

using namespace std::string_literals;

namespace {

constexpr int LINE = 2;    // board 0, channel 2
constexpr int SLOTS = 14;  // 12 lines, the clock, the console

std::vector<uint8_t> g_input;   // CP866 codes the line's process received
int g_ready_after_text = 0;     // 252s the process saw after its text
bool g_text_done = false;
std::string g_far;              // bytes the far end received
int g_fd = -1;
const char* const TEXT = "OK 12 ABCDEFGHIJKLMNOPQ-Я\r\n";

using zuvtest::dial;

// The line's process: collects its input until it has seen the Russian Д,
// then sends the text and counts the 252s that come after it.
void line_body() {
  static std::string text = cp866::from_utf8(TEXT);
  // A process is first resumed with an event of its own: ACT_PROC holds it.
  for (;; get_rs_p()) {
    if (ACT_PROC.sourc != EV_LINE) continue;
    uint8_t c = ACT_PROC.s;
    if (g_text_done) {
      if (c == CODE_READY) ++g_ready_after_text;
      continue;
    }
    if (c == CODE_READY) continue;
    g_input.push_back(c);
    if (c == 0x84) {  // Д
      g_text_done = true;
      put_rs_t(LINE, text.c_str());
    }
  }
}

void idle_body() {
  for (;;) get_rs_p();
}

// Lets the other processes run for n ticks of 55 ms while reading the far end.
void run_ticks(int n) {
  for (int i = 0; i < n; ++i) {
    timer_start_n_55(P_LINE, 1);
    get_rs_p();
    char buf[256];
    ssize_t r;
    while ((r = recv(g_fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) g_far.append(buf, size_t(r));
  }
}

std::function<void()> g_script;
void console_body() {
  g_script();
  proc_exit_to_main();
}

}  // namespace

class EndToEnd : public BoardCentre {
 protected:
  void SetUp() override {
    BoardCentre::SetUp();
    start_raw_far_ends(tln_RS, SLOTS);
    g_input.clear();
    g_far.clear();
    g_ready_after_text = 0;
    g_text_done = false;
  }
  void TearDown() override {
    if (g_fd >= 0) close(g_fd);
    g_fd = -1;
    BoardCentre::TearDown();
  }
  void boot() {
    zuvtest::boot_kernel(SLOTS, [](int k) {
      return k == SLOTS - 1 ? console_body : k == LINE ? line_body : k < SLOTS - 2 ? idle_body : nullptr;
    });
  }
};

TEST_F(EndToEnd, CodesInCp866OutWithShiftsAndOneReadyAtTheEnd) {
  boot();
  g_script = [this] {
    g_fd = dial(far_base + LINE);
    ASSERT_GE(g_fd, 0);
    run_ticks(5);
    // Latin shift, H, I; figures, 4; Russian shift, Д.
    const uint8_t in[] = {0, 26, 19, 4, 21, 31, 13};
    ASSERT_EQ(send(g_fd, in, sizeof in, 0), ssize_t(sizeof in));
    for (int i = 0; i < 400 && !(g_text_done && g_ready_after_text); ++i) run_ticks(1);
    run_ticks(40);  // nothing more may come
  };
  proc_go();

  // The call first, then the text as CP866 with its register markers.
  const std::vector<uint8_t> want = {CODE_CALL, 0xF9, 'H', 'I', 0xF8, '4', 0xFA, 0x84};
  EXPECT_EQ(g_input, want);
  // Latin shift, O K blank, figures 1 2 blank, Latin A..Q, figures -, Russian Я, CR LF.
  std::string codes = "\x00\x1C\x01\x1B\x04\x02\x06\x1B\x00"s;
  for (char c : std::string("ABCDEFGHIJKLMNOPQ")) {
    static const uint8_t lat[] = {7, 12, 17, 13, 15, 9, 20, 26, 19, 5, 1, 22, 24, 25, 28, 18, 2};
    codes += char(lat[c - 'A']);
  }
  codes += "\x04\x07\x1F\x02\x1D\x17"s;
  EXPECT_EQ(g_far, codes);
  EXPECT_EQ(g_ready_after_text, 1);
}

// A stalled centre: the far end types more codes than the input ring holds
// while no process runs, only the pump. The ring never fills (the far end's
// socket keeps what it cannot take) and, once the processes run, the line
// receives every code in order.
TEST_F(EndToEnd, ABurstLargerThanTheRingArrivesWholeAfterAStall) {
  static const uint8_t lat[] = {7, 12, 17, 13, 15, 9, 20, 26, 19, 5, 1, 22, 24, 25, 28, 18, 2};
  constexpr int N = 12000;
  boot();
  g_script = [this] {
    g_fd = dial(far_base + LINE);
    ASSERT_GE(g_fd, 0);
    run_ticks(5);
    std::vector<uint8_t> burst = {0};  // Latin shift, then A..Q over and over
    for (int i = 0; i < N; ++i) burst.push_back(lat[i % 17]);
    ASSERT_EQ(send(g_fd, burst.data(), burst.size(), 0), ssize_t(burst.size()));
    for (int i = 0; i < 300; ++i) plat::pump_poll();
    EXPECT_LT(Q_READ_S_M, RSBUF_SIZE - 1);
    for (int i = 0; i < 400 && g_input.size() < size_t(N) + 2; ++i) run_ticks(1);
  };
  proc_go();

  std::vector<uint8_t> want = {CODE_CALL, 0xF9};
  for (int i = 0; i < N; ++i) want.push_back(uint8_t('A' + i % 17));
  EXPECT_EQ(g_input.size(), want.size());
  EXPECT_TRUE(g_input == want);
}
