// An operator position on line 2 of a centre of tests (support/
// line_centre.h): its direction 50 serves index 123900, the demo tariff
// codes and countries are loaded, and the operator calls, types and hears
// through a far end of the emulated board. OperatorDialog adds a cashier's
// shift opened and an input typed and answered.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/cp866.h"
#include "stat/stat.h"
#include "store/route.h"
#include "support/line_centre.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/country.h"
#include "telegram/locln.h"
#include "telegram/tariff.h"
#include "telegram/telegram.h"

namespace {

using zuvtest::FarEnd;

std::string operator_napr() {
  return LineCentre::napr_head("ЦЕНТР ОПЕРАТОРОВ") + R"(N050 NOP ZUV_T  OBT 000050 M 000 000 (11111) 0 ОПЕРАТОРЫ
L002/050 001 0 B 00000000000000000 0 0 00 00 0
Z123900
E;
)";
}

class OperatorLine : public LineCentre {
 protected:
  static constexpr int LINE = 2;
  // The directions file of the centre.
  virtual std::string napr() const { return operator_napr(); }
  void SetUp() override {
    SetUpCentre(napr());
    for (const char* f : {"CODES.CFG", "COUNTRY.CFG"})
      std::filesystem::copy_file(std::string(ZUV_SOURCE_DIR) + "/data/demo/" + f, root + "/" + f);
    NAME_CD = cd_;
    NAME_COUNT = country_;
    count_st();
    proc1_st_cod();
  }
  void TearDown() override {
    NAME_CD = NAME_COUNT = nullptr;
    LineCentre::TearDown();
  }
  void position(std::function<void()> script) { run({{LINE, proc1}}, std::move(script)); }
  static DESLN& d() { return TABLIN[LINE]; }
  // What the position printed since the last look, in UTF-8.
  static std::string printed(FarEnd& f) {
    zuvtest::Reg reg = zuvtest::Reg::none;
    return zuvtest::text_of(f.take(), reg);
  }
  // Runs fn as the position's line (the store asks for the running line),
  // without yielding.
  static void as_line(const std::function<void()>& fn) {
    START_ZUV = 1;
    const uint16_t was = P_LINE;
    P_LINE = LINE;
    fn();
    P_LINE = was;
    START_ZUV = 0;
  }
  // The operator calls the position's line.
  void call(FarEnd& f) {
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(3);
  }

 private:
  char cd_[16] = "C:\\CODES.CFG";
  char country_[16] = "C:\\COUNTRY.CFG";
};

// A position whose cashier opened shift 1234 and whose dialog waits for
// the first key.
class OperatorDialog : public OperatorLine {
 protected:
  void open_shift(FarEnd& f) {
    call(f);
    wait_s(10);
    f.type("1234-");
    wait_s(15);
    ASSERT_EQ(d().sit->num_sit, 1234);
    f.take();
  }
  // The operator hangs up and calls again on a fresh far end, whose
  // greeting is read and forgotten.
  void call_again(FarEnd& was, FarEnd& now) {
    was.hang_up();
    wait_s(5);
    call(now);
    wait_s(10);
    now.take();
  }
  // Types an input ended by a colon and lets the centre answer it.
  std::string input(FarEnd& f, const std::string& text) {
    f.type(text + ":");
    wait_s(15);
    return printed(f);
  }
};

}  // namespace
