// A centre's tables for the call records without the whole program: 40
// lines, subscriber lines 3 and 4 in direction 5, exchange trunk 7 in
// direction 6, the records' directory STAT, the simulated clock at 23:59 on
// 21.12.2026, the message file for the protocol.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/conf_fixture.h"
#include "exchange/exchange.h"
#include "exchange/records.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/clock.h"
#include "protlog/protlog.h"
#include "super/fon.h"
#include "support/protocol.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/types.h"

// SetUp points the program's global tables at storage the fixture owns, so call records can be
// opened, written and read back with no lines running. A test that needs the day file calls
// ts_kks_st first, opens a call with call, and reads what was written with records; ring and
// exists show which day files remain. TearDown detaches the globals again.
class CallRecords : public ConfDir {
 protected:
  void SetUp() override {
    ConfDir::SetUp();
    // One minute before midnight, so an advance of 70 s lands ten seconds into 22.12.2026;
    // time_read_dos follows each change of the clock.
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 23, 59, 0, 0});
    time_read_dos();
    ASSERT_EQ(checkMsg("ZUV_MSG", 0), 1);
    displ_start();
    std::filesystem::create_directories(root + "/STAT");
    NAME_KK_STAT = stat_dir;
    STAT_RAZM = 10;
    // The number of day files kept. A test wanting fewer sets it before ts_kks_st: with 3, three
    // old files and today's leave three.
    KKS_RAZM = 7;
    table.assign(40, DESLN{});
    bd.assign(40, t_stat_bd{});
    for (size_t k = 0; k < table.size(); ++k) {
      table[k].ndr = -1;
      table[k].next_ln_pr = -1;
      table[k].type_line = tln_RKG;
      // Keeps an address inside bd, so bd must have its full size before this loop and not grow
      // later.
      table[k].stat_ln = &bd[k];
    }
    TABLIN = table.data();
    QLINES = 38;
    QLINES_TOTAL = 40;
    RS_QLINES = 38;
    MAX_QNAPR = 10;
    napr.assign(10, nullptr);
    subscribers = STB_ROUTE{};
    subscribers.num = 5;
    subscribers.net = net_AT;
    trunk = STB_ROUTE{};
    trunk.num = 6;
    trunk.net = net_AT;
    napr[5] = &subscribers;
    napr[6] = &trunk;
    TB_NAPR = napr.data();
    for (int l : {3, 4}) {
      table[size_t(l)].ndr = 5;
      table[size_t(l)].snp = &subscribers;
      table[size_t(l)].type_line = kk_AB;
    }
    table[7].ndr = 6;
    table[7].snp = &trunk;
    table[7].type_line = kk_KMG;
  }
  void TearDown() override {
    // The globals would otherwise point into members that die with the fixture.
    TABLIN = nullptr;
    TB_NAPR = nullptr;
    QLINES = QLINES_TOTAL = 0;
    NAME_KK_STAT = nullptr;
    plat::use_real_clock();
    ConfDir::TearDown();
  }
  void open_protocol() {
    ASSERT_TRUE(zuvtest::open_protocol(prot_dir_, 18));
    START_ZUV = 0;
  }
  // The records of a day file.
  std::vector<S_KK_STAT> records(const char* day) {
    const std::string f = get("STAT/" + std::string(day) + ".KKS");
    EXPECT_EQ(f.size() % 92, 0u) << day;
    std::vector<S_KK_STAT> r;
    // A cut-off tail fails the size check above but is not decoded: 200 bytes give the records at
    // 0 and 92 only.
    for (size_t at = 0; at + 92 <= f.size(); at += 92) {
      S_KK_STAT s{};
      kk_stat_decode(reinterpret_cast<const uint8_t*>(f.data() + at), s);
      r.push_back(s);
    }
    return r;
  }
  std::vector<std::string> ring() {
    std::vector<std::string> r;
    for (const t_spis_file& d : KKS_FILE)
      if (d.day) {
        char n[20];
        kks_day_name(d, n, sizeof n);
        r.push_back(n);
      }
    return r;
  }
  bool exists(const char* day) { return std::filesystem::exists(root + "/STAT/" + day + ".KKS"); }
  // A call of `from` to `to`, as the exchange line opens it.
  S_KK_STAT* call(int from, int to, const char* nabor) {
    P_LINE = int16_t(from);
    return start_stat_abat(nabor, from, to);
  }
  void end(S_KK_STAT* s) {
    // The list entry refers to the record, so it is unlinked before the record is freed.
    att_ckk_del(s->att);
    delete s;
  }

  char stat_dir[16] = "C:\\STAT\\";
  std::vector<DESLN> table;
  std::vector<t_stat_bd> bd;
  std::vector<STB_ROUTE*> napr;
  STB_ROUTE subscribers{}, trunk{}, prot_dir_{};
};

