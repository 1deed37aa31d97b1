// A centre's store for the tests: a data directory in a fresh temporary
// drive C with the list and a parameter file (capacity `emk` slots, 1,000
// direction slots, ZUV_R off), a line table of 40 lines plus the clock and
// the console, the directions file of tests/fixtures/store (or a text of
// the test's own), the context file and the current archive started as the
// start-up starts them. Telegrams are made by tln(); bodies run in line
// slots of the real kernel (zuvtest::run_in_slots).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/dir_fixture.h"
#include "config/directions.h"
#include "config/params.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "run/run.h"
#include "stat/stat.h"
#include "store/records.h"
#include "store/store.h"
#include "support/slots.h"
#include "tables/directions.h"
#include "tables/params.h"

inline constexpr int ST_LINES = 40;

inline std::vector<std::string> store_params(int32_t emk, bool zuv_r = false) {
  char e[16];
  std::snprintf(e, sizeof e, "%06d", int(emk));
  return {zuv_r ? "1" : "0", e, "E", "1000", "0050", "0010", "0060", "0030", "0030", "0030", "0300",
          "030", "010", "CD", "12", "001000", "000020", "10", "20", "06 07 08 10 10", "05", "06",
          "1 1 1 1"};
}

// The head of a directions file of centre 123 and the three directions
// every file has (the protocol's, 1, with its index 123001), for a test's
// own directions after it.
inline std::string store_head_directions() {
  return "123 000 ЦЕНТР МАРШРУТОВ\n"
         "123100 123101; РИ\n123102  ; УВ\n123103  ; АТ\n123950  ; ПЭЙДЖ\n"
         "N001 NOP ZUV_T  PRT 000001 M 000 000 (11111) 0 ПРОТОКОЛ\nZ123001\nE;\n"
         "N002 NOP ZUV_T  ASY 000002 M 000 000 (11111) 0 АСУ\nE;\n"
         "N003 NOP ZUV_T  AKC 000003 M 000 000 (11111) 0 АКС\nE;\n";
}

class StoreTest : public DirDir {
 protected:
  void SetUp() override { SetUpStore(1000); }
  void SetUpStore(int32_t emk, bool zuv_r = false, const std::string& napr = fixture(), int lines = ST_LINES) {
    ConfDir::SetUp();  // not DirDir's: the store has a parameter file of its own
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 0, 0, 0});  // a Monday
    time_read_dos();
    // An unexpected question is answered no: keys run dry as Esc (as reset).
    put_conf(default_list(), store_params(emk, zuv_r));
    ASSERT_EQ(start_file_s(), 0);
    make_lines(lines);
    stats.assign(size_t(lines + 2), t_stat_bd{});
    for (int i = 0; i < lines + 2; ++i) TABLIN[i].stat_ln = &stats[size_t(i)];
    put_napr(napr);
    ASSERT_EQ(route_start(), 0);
    ASSERT_EQ(cont_start_0(), 2);
    ASSERT_EQ(cont_start(), 0);
    ASSERT_EQ(tarx_start(), 0);
    RSL_START(QLINES_TOTAL);
    NLINES_TIME = QLINES;
    NLINES_FON = uint16_t(QLINES + 1);
    START_ZUV = 0;
    P_LINE = 0;
    enableWriteToBufRead = TRUE;
  }
  void TearDown() override { DirDir::TearDown(); }  // the program reset, the store with it
  static std::string fixture() {
    std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/tests/fixtures/store/napr.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});  // UTF-8: put_napr converts it
  }
  // The directions as the file has them and the lines as the context file
  // restores them (the store itself is left as it is).
  void reload_directions() {
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(cont_start(), 0);
    rs_read_null();
  }
  // Runs fn in the process of a line.
  void in_line(int line, std::function<void()> fn) {
    zuvtest::run_in_slots(QLINES_TOTAL, {{line, std::move(fn)}});
  }
  // A telegram of the centre's own network to a 6-digit destination.
  static t_pascom tln(int32_t ind6, int prt = 3, int ctg = 4, uint16_t size = 20) {
    t_pascom p{};
    p.route = uint16_t(ind6 / 1000);
    p.index = uint16_t(ind6 % 1000);
    p.prt = uint8_t(prt);
    p.ctg = uint8_t(ctg);
    p.size = size;
    p.type_net = net_KC;
    p.nline = -1;
    p.rc_time = zuv_now();
    return p;
  }
  static std::string text_of(size_t n, char fill = 'T') { return std::string(n, fill); }
  // The command events waiting in the input ring, as {line, code}.
  static std::vector<std::pair<int, int>> commands() {
    std::vector<std::pair<int, int>> v;
    for (uint16_t k = READ_KYR; k != READ_KYW; k = uint16_t((k + 1) & (RSBUF_SIZE - 1)))
      if (RSBUF_READ[k].sourc == EV_CMD) v.push_back({int(RSBUF_READ[k].line), int(RSBUF_READ[k].s)});
    return v;
  }
  // The passport and the text the store keeps for a slot.
  static t_pascom stored_passport(uint32_t slot) {
    t_pascom p{};
    EXPECT_EQ(pasp_read(&p, slot, F_PASP), 1);
    return p;
  }
  static std::string stored_text(uint32_t slot) {
    const t_pascom p = stored_passport(slot);
    std::string t(p.size, 0);
    EXPECT_EQ(inf_read(slot, QUE[slot].text_bl, t.data(), p.size, F_COMM), 1);
    return t;
  }
  // Slots of a list, head first.
  static std::vector<uint32_t> list(int napr, int que, int prt) {
    std::vector<uint32_t> v;
    const SCAT* c = cat_yk(napr);
    for (uint32_t s = c->COMM[que * 5 + prt]; s != NO_SLOT && v.size() < 100000; s = QUE[s].next) v.push_back(s);
    return v;
  }
  std::vector<t_stat_bd> stats;
};
