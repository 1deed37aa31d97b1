// A centre whose line processes talk to far ends, for the tests of line
// protocols: the store of store/store_fixture.h (a temporary drive C with
// its configuration, the given directions file, the context file and the
// current archive), an emulated board of 8 telegraph lines (lines 0-7 of
// the line table) behind the driver, each channel with a raw far end on
// loopback TCP, and the real kernel on the simulated clock. run() starts
// every line with its process body and runs the test's script in the
// console process; the script dials far ends, types and waits, and the
// simulated clock moves only while the script waits.
//
//   SetUpCentre(napr);                       // in SetUp
//   run({{2, odp}}, [&] { FarEnd f; f.dial(port(2)); f.type("..."); wait_s(3); ... });
#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "boards/vobcmd.h"
#include "boards/vobload.h"
#include "kernel/trace.h"
#include "lines/buffer.h"
#include "lines/prgrs.h"
#include "office/si.h"
#include "store/store_fixture.h"
#include "support/kernel.h"
#include "support/ports.h"
#include "support/telegraph.h"

class LineCentre : public StoreTest {
 public:
  // The head of a directions file of centre 123: its identity, service
  // indexes and the three directions every file needs.
  static std::string napr_head(const char* name) {
    return std::string("123 000 ") + name +
           "\n123100 123101; Индексы выдачи РИ для ПТ/схем АБА\n"
           "123102  ; Индекс выдачи УВ и копий для ПТ\n"
           "123103  ; Индекс PМ обpаботки АТ-тлг\n"
           "123950  ; Индекс PМ обpаботки пэйдж связи\n"
           "N001 NOP ZUV_T  PRT 000001 M 000 000 (11111) 0 ПРОТОКОЛ\nE;\n"
           "N002 NOP ZUV_T  ASY 000002 M 000 000 (11111) 0 АСУ\nE;\n"
           "N003 NOP ZUV_T  AKC 000003 M 000 000 (11111) 0 АКС\nE;\n";
  }

 protected:
  static constexpr int BOARD_LINES = 8;

  void SetUp() override {}
  void SetUpCentre(const std::string& napr, int32_t emk = 1000) {
    SetUpStore(emk, false, napr);
    base_ = zuvtest::free_tcp_ports(BOARD_LINES);
    plat::settings_set("emulator.3F8", "port_base", std::to_string(base_));
    plat::settings_set("emulator.3F8", "far", "raw");
    board_settings();
    put("CONFRS", "M board 009600   8    1    N    1 3F8    04  008  000 0000\r\n");
    std::filesystem::copy_file(std::string(ZUV_SOURCE_DIR) + "/data/firmware/VOBTEST.BIN",
                               root + "/VOBTEST.BIN");
    START_ZUV = 1;  // the boards start as in the start-up: replies are polled
    ASSERT_EQ(prgrs_start("C:\\CONFRS"), 1);
    disprs_dial_rs();
    VOB[0].nl = 0;
    VOB[0].kl = BOARD_LINES;
    VOB[0].type = 'T';
    ASSERT_EQ(w_file_z("C:\\VOBTEST.BIN", 0, 0x1060, 0x100), 0);
    ASSERT_EQ(test_go(0, 0x1060, 0x100), 1);
    put_inf_zagr(0, '1');
    ASSERT_EQ(start_work(0), 1);
    START_ZUV = 0;
    Q_CHANEL = Q_REAL;
    ASSERT_EQ(RSL_START(QLINES_TOTAL), 0);
    ASSERT_EQ(bufer_start(NAME_BUF), 0);
    rs_read_null();
    seen_.clear();
    PENDING_SEEN = [](const PendingCall& c) { seen_.push_back(c); };
    SI_BUILT = [](int n, int a, int b) { seen_.push_back({"form_SI", n, a, nullptr, b}); };
  }
  void TearDown() override {
    PENDING_SEEN = nullptr;
    SI_BUILT = nullptr;
    seen_.clear();
    StoreTest::TearDown();  // the program reset: ports, buffer file and boards with it
  }

  // More settings of the board's emulator, made before the board opens.
  virtual void board_settings() {}

  // The far end's port of a board line.
  int port(int line) const { return base_ + line; }

  // Runs the centre: the given bodies on their lines, every other line and
  // the clock slot idle, the script in the console process. Returns when
  // the script has ended.
  void run(const std::map<int, proc_body>& bodies, std::function<void()> script) {
    script_ = std::move(script);
    zuvtest::boot_kernel(QLINES_TOTAL, [&](int k) -> proc_body {
      if (k == QLINES_TOTAL - 1) return console;
      auto it = bodies.find(k);
      return it != bodies.end() ? it->second : idle;
    });
    if (::testing::Test::HasFatalFailure()) return;
    START_ZUV = 0;
    proc_go();
    kernel_reset();
    script_ = nullptr;
  }

  // In the script: lets the centre run for `s` seconds of its clock.
  static void wait_s(double s) { proc_pause(uint32_t(s * 1000)); }

  // The same in steps of a second, for minutes and hours of the clock.
  static void wait_long(int seconds) {
    for (int k = 0; k < seconds; ++k) {
      timer_start_n(P_LINE, 1);
      do get_rs_p();
      while (!(ACT_PROC.sourc == EV_TIMER && ACT_PROC.line == P_LINE));
    }
  }

  // What the stand-ins were asked since the last look, as "fn a b c".
  static std::vector<std::string> seen(const char* fn = nullptr) {
    std::vector<std::string> v;
    for (const PendingCall& c : seen_)
      if (!fn || std::strcmp(c.fn, fn) == 0)
        v.push_back(std::string(c.fn) + " " + std::to_string(c.a) + " " + std::to_string(c.b) + " " +
                    std::to_string(c.c));
    return v;
  }
  // The SI messages built for the office since the last look,
  // as "n a" (and " b" when given), and forgets them.
  static std::vector<std::string> si() {
    std::vector<std::string> v;
    for (const PendingCall& c : seen_) {
      if (std::strcmp(c.fn, "form_SI") != 0) continue;
      std::string s = std::to_string(c.a) + " " + std::to_string(c.b);
      if (c.c) s += " " + std::to_string(c.c);
      v.push_back(s);
    }
    seen_.clear();
    return v;
  }

  // The telegrams waiting in a direction's queue 0, by priority, head first.
  static std::vector<uint32_t> waiting(int napr) {
    std::vector<uint32_t> all;
    for (int prt = 0; prt < 5; ++prt)
      for (uint32_t s : list(napr, 0, prt)) all.push_back(s);
    return all;
  }

 private:
  static void idle() {
    for (;;) get_rs_p();
  }
  static void console() {
    if (script_) script_();
    proc_exit_to_main();
  }
  static inline std::function<void()> script_;
  static inline std::vector<PendingCall> seen_;
  int base_ = 0;
};
