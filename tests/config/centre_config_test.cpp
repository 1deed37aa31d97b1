// The whole program on the shipped demo centre: it starts on its
// configuration and ends on the operator's exit; a parameter the centre
// cannot work with stops it before the console, naming the line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/centre.h"

using namespace zuvtest;

namespace {

bool has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

TEST(DemoCentre, StartsOnItsConfigurationAndStops) {
  CentreOptions o = demo_centre();
  o.keys = {ctrl_f(10), ch('Y')};
  CentreResult r = run_centre(o);
  EXPECT_FALSE(r.timed_out) << r.screen;
  EXPECT_EQ(r.status, 0) << r.output << r.screen;
}

TEST(DemoCentre, ArchiveWithoutSlotsStopsTheStart) {
  std::ifstream in(ZUV_SOURCE_DIR "/data/demo/PARAM.CFG", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string par = s.str();
  size_t at = par.find("001000");
  ASSERT_NE(at, std::string::npos);
  par.replace(at, 6, "000000");
  CentreOptions o = demo_centre();
  o.files = {{"PARAM.CFG", par}};
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_TRUE(has(r.output, "Недопустимое значение в файле параметров, строка 2")) << r.output;
  EXPECT_TRUE(has(r.output, "Ошибка в конфигуpационном файле!!")) << r.output;
}

}  // namespace
