// A centre's drive C for the daily statistics: the shipped message file
// open, the console's screen started (the start-up's question shows
// there), the statistics directory C:\STAT\ with a ring of ten days, and
// the simulated clock at 23:50 on 26 December 2026. The test lays out its
// own lines and directions; they are let go again after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "config/conf_fixture.h"
#include "console/syswin.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/clock.h"
#include "super/fon.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

class StatDir : public ConfDir {
 protected:
  void SetUp() override {
    ConfDir::SetUp();
    plat::use_sim_clock(plat::WallTime{2026, 12, 26, 23, 50, 0, 0});
    time_read_dos();
    ASSERT_EQ(checkMsg("ZUV_MSG", 0), 1);
    displ_start();
    std::filesystem::create_directories(root + "/STAT");
    NAME_KK_STAT = stat_dir;
    STAT_RAZM = 10;
  }
  void TearDown() override {
    TABLIN = nullptr;
    TB_NAPR = nullptr;
    QLINES = QLINES_TOTAL = 0;
    NAME_KK_STAT = nullptr;
    plat::use_real_clock();
    ConfDir::TearDown();
  }
  char stat_dir[16] = "C:\\STAT\\";
};
