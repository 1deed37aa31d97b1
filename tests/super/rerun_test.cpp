// The whole program run twice in one test program (zuv_main in this
// process, headless, on the simulated clock): every end comes back to
// zuv_main, so a refused configuration returns its status each time, and
// after the one reset (zuv_reset) a second whole start-up runs as the first.
#include <gtest/gtest.h>

#include <string>

#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "support/centre.h"
#include "tables/desln.h"

using namespace zuvtest;

namespace {

CentreOptions small_centre() {
  CentreOptions o;
  o.config_dir = ZUV_SOURCE_DIR "/tests/fixtures/super/centre";
  o.dirs = {"ARX", "FLOP", "STAT", "HELP", "MACRO"};
  return o;
}

TEST(Rerun, ARefusedPortFileReturnsFromZuvMainEachTime) {
  CentreOptions o = small_centre();
  o.files = {{"CONFRS.CFG", "X board 009600   8    1    N    1 3F8    04  008  000 0000\r\n"}};
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    CentreResult r = run_centre_here(o);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Hевеpный тип поpта"), std::string::npos) << r.output;
  }
}

TEST(Rerun, TwoWholeStartUpsWithAResetBetween) {
  CentreOptions o = small_centre();
  o.keys = {ctrl_f(10), ch('Y')};  // the exit window, confirmed
  CentreResult first = run_centre_here(o);
  EXPECT_GT(mem_blocks(), 0u);  // what the first run built is still there
  EXPECT_NE(TABLIN, nullptr);
  zuv_reset();
  // Nothing of the first run is left: no pool block, no open file, no
  // window, no line table, no process.
  EXPECT_EQ(mem_blocks(), 0u);
  EXPECT_EQ(getCntOpenFile(), 0);
  EXPECT_EQ(WN_head, nullptr);
  EXPECT_EQ(TABLIN, nullptr);
  EXPECT_EQ(PROC_CONT, nullptr);
  CentreResult second = run_centre_here(o);
  zuv_reset();
  for (const CentreResult* r : {&first, &second}) {
    EXPECT_EQ(r->status, 0) << r->output << r->screen;
    EXPECT_NE(r->screen.find("ЦЕНТР ТЕСТОВЫ"), std::string::npos) << r->screen;  // the centre's title
  }
  EXPECT_EQ(first.screen, second.screen);
  EXPECT_EQ(first.output, second.output);
}

}  // namespace
