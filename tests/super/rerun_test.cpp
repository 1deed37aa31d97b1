// The whole program run twice in one test program (zuv_main in this
// process, headless, on the simulated clock): every end comes back to
// zuv_main, so a refused configuration returns its status each time.
#include <gtest/gtest.h>

#include <string>

#include "support/centre.h"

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

}  // namespace
