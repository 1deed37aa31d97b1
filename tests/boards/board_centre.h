// A small centre for the board tests: a port file with an 'M' port (3F8,
// 8 lines) and an 'R' port (2F8, 4 lines) in a temporary drive C, both
// served by the in-process board emulator, the board and line tables of
// 12 lines, the test firmware image, the simulated clock and the start-up
// state (START_ZUV set, no processes: replies are polled).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "boards/vobcmd.h"
#include "boards/vobload.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/emulator/board_emulator.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "run/run.h"
#include "super/fon.h"
#include "support/drive.h"
#include "support/kernel.h"
#include "support/ports.h"
#include "tables/desln.h"
#include "tables/hardware.h"
#include "tables/params.h"

// The far ends are loopback sockets, which a busy host may hold a while,
// and the centre's clock is simulated: pumps until `done`, bounded by the
// host's clock (10 s); false when it never held.
inline bool pump_until(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (plat::pump_poll() == 0) {
      plat::pump_wait();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  return true;
}

class BoardCentre : public ::testing::Test {
 protected:
  static constexpr unsigned IO_M = 0x3F8, IO_R = 0x2F8;

  void SetUp() override {
    root = zuvtest::fresh_drive_c("boards");  // the program reset
    plat::dos_chdir("C:\\");
    F_fstart(50);
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 0, 0, 0});
    // A line process runs the commands: error reports stay on the screen
    // and wait for no key.
    NLINES_FON = 14;
    displ_start();
    std::filesystem::copy_file(std::string(ZUV_BINARY_DIR) + "/data/ZUV_MSG", root + "/ZUV_MSG");
    ASSERT_EQ(checkMsg("C:\\ZUV_MSG", 0), 1);
    std::filesystem::copy_file(std::string(ZUV_SOURCE_DIR) + "/data/firmware/VOBTEST.BIN",
                               root + "/VOBTEST.BIN");
    loader_path = "C:\\VOBTEST.BIN";
    NAME_LOADER = loader_path.data();
    write_port_file();
    plat::settings_set("printer.LPT1", "path", root + "/LPT1.PRN");
  }
  void TearDown() override {
    zuv_reset();
    std::filesystem::remove_all(root);
  }

  void write_port_file() {
    std::ofstream f(root + "/CONFRS");
    f << "; two boards\r\n"
      << "M board 009600   8    1    N    1 3F8    04  008  000 0000\r\n"
      << "R board 009600   8    1    N    1 2F8    03  004  000 0000\r\n"
      << "P print 009600   8    1    N    1 378    07  001\r\n";
  }

  // Starts the driver and the board tables: lines 0-7 on board 0, 8-11 on
  // board 1, all at 50 baud, type `type`; line 12 is the printer of port 2.
  void start(t_tpln type = tln_RS) {
    ASSERT_EQ(prgrs_start("C:\\CONFRS"), 1);
    disprs_dial_rs();
    std::memset(VOB, 0, sizeof VOB);
    const int kl[2] = {8, 4};
    for (int b = 0; b < 2; ++b) {
      VOB[b].nl = int16_t(b * 8);
      VOB[b].kl = int16_t(kl[b]);
      VOB[b].type = 'T';
      std::strcpy(VOB[b].name, "VOBTEST");
      std::strcpy(VOB[b].ext, ".BIN");
    }
    VOB[2].nl = 12;
    VOB[2].kl = 1;
    VOB[2].type = 'P';
    QLINES = 13;
    QLINES_TOTAL = 15;
    lines.assign(15, DESLN{});
    TABLIN = lines.data();
    for (int i = 0; i < 15; ++i) {
      TABLIN[i].num_line = uint16_t(i);
      TABLIN[i].bod = 50;
      TABLIN[i].type_line = type;
    }
    ASSERT_EQ(RSL_START(QLINES_TOTAL), 0);
    bm = plat::emu::board_at(IO_M);
    br = plat::emu::board_at(IO_R);
    if (!external) {
      ASSERT_NE(bm, nullptr);
      ASSERT_NE(br, nullptr);
    }
  }

  // Board 0 at work with its channels' far ends listening on TCP in raw
  // mode from far_base on (channel c on far_base + c), and the line layer's
  // tables of `slots` slots.
  void start_raw_far_ends(t_tpln type, int slots) {
    far_base = zuvtest::free_tcp_ports(32);
    plat::settings_set("emulator.3F8", "port_base", std::to_string(far_base));
    plat::settings_set("emulator.3F8", "far", "raw");
    start(type);
    load(0);
    ASSERT_EQ(start_work(0), 1);
    ASSERT_EQ(RSL_START(slots), 0);
  }

  // Loads the test image into a board and starts it (loader -> '1').
  void load(int port) {
    ASSERT_EQ(w_file(port), 0);
    ASSERT_EQ(test_go(port, 0x1060, 0x100), 1);
    put_inf_zagr(port, '1');
  }
  int w_file(int port) { return w_file_z(loader_path.c_str(), port, 0x1060, 0x100); }

  // Runs the kernel until `script` has run in the console process: slots
  // for the 13 lines (idle), the clock (13) and the console (14).
  void run_console(std::function<void()> script) {
    static std::function<void()> s;
    s = std::move(script);
    zuvtest::boot_kernel(
        15, [] { for (;;) get_rs_p(); },
        [] {
          s();
          proc_exit_to_main();
        });
    START_ZUV = 0;
    proc_go();
    s = nullptr;
  }

  std::string wire(plat::emu::Board* b) { return plat::emu::wire_log(b); }
  // The whole screen as UTF-8 text.
  static std::string screen() {
    std::string t;
    for (int r = 0; r < 25; ++r) t += plat::screen_row_utf8(r) + "\n";
    return t;
  }
  static bool on_screen(const std::string& utf8) { return screen().find(utf8) != std::string::npos; }

  bool external = false;  // the boards are behind links of the settings
  int far_base = 0;       // the first far end's port (start_raw_far_ends)
  std::string root, loader_path;
  std::vector<DESLN> lines;
  plat::emu::Board* bm = nullptr;
  plat::emu::Board* br = nullptr;
};
