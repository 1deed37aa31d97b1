// The console library after the start-up, inside the kernel: the windows
// wait for their keys in the kernel's wait, so the line processes keep
// running meanwhile, and events that are not keys do not disturb them.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/helpfile.h"
#include "console/menu.h"
#include "console_fixture.h"
#include "files/files.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "support/kernel.h"

namespace {

int g_line_events = 0;
int g_help_result = -9;
int g_dtext_result = -9;
uint16_t g_scan_after = 0;
std::string g_shown;

// A line process that counts what it gets and keeps its timer going.
void line_body() {
  for (;;) {  // the first event is the one that started the body
    ++g_line_events;
    if (ACT_PROC.sourc == EV_TIMER) timer_start_n(P_LINE, 1);
    get_rs_p();
  }
}

void console_body() {
  START_ZUV = 0;  // the start-up is over: keys come as kernel events
  WN_ts* w = WN_create(0, 40, 0, 9, 15, 3);
  g_help_result = help(w, "H:\\", "K.HLP");
  std::string r;
  for (int x = 1; x <= 8; ++x) r += char(WN_reads(w, x, 1) & 0xFF);
  g_shown = cp866::to_utf8(r);
  WN_ts* v = WN_create(0, 40, 12, 16, 15, 1);
  WN_displ(v);
  g_dtext_result = dtext(v, "text", 0, 4);
  g_scan_after = KB_SCAN;
  proc_exit_to_main();
}

class KernelMode : public ConsoleTest {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    ConsoleTest::SetUp();
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 0, 0, 0});
    dir = std::filesystem::temp_directory_path() / ("zuv_console_kernel_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::settings_set("drives", "H", dir.string());
    std::vector<std::string> lines;
    for (int k = 1; k <= 12; ++k) lines.push_back(cp866::from_utf8("Пункт " + std::to_string(k)));
    std::ofstream(dir / "K.HLP", std::ios::binary) << help_encode(lines);
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(KernelMode, WindowsWaitInTheKernelWhileLinesWork) {
  const int n = 3;  // line 0, the clock slot, the console slot
  RSL_START(n);
  zuvtest::boot_kernel(n, line_body, console_body);
  g_line_events = 0;
  // The keys come three seconds later: meanwhile the console waits in the
  // kernel and line 0 gets its timer. The help: two Downs, a refused key,
  // Esc; the viewer: a window hot key (Alt+F3), left for the dispatcher.
  plat::key_esc_when_empty(false);
  plat::call_at(plat::mono_ms() + 3000, [] {
    const int k[][2] = {{SC_DOWN, 0}, {SC_DOWN, 0}, {30, 'a'}, {SC_ESC, 27}, {106, 0}};
    for (auto& p : k) plat::key_inject(uint8_t(p[0]), uint8_t(p[1]));
  });
  proc_go();
  EXPECT_EQ(g_help_result, 0);
  EXPECT_EQ(g_shown, "Пункт 3 ");
  EXPECT_EQ(g_dtext_result, 0);
  EXPECT_EQ(g_scan_after, 106);
  EXPECT_GE(g_line_events, 2);
}

}  // namespace
