// The test line on a channel of the emulated board whose raw far end loops
// the codes back, changes one of them, or stays silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/mtk2.h"
#include "service/service.h"
#include "support/line_centre.h"
#include "support/telegraph.h"
#include "tables/desln.h"

namespace {

constexpr int TST = 6;

std::string test_napr() {
  return LineCentre::napr_head("ЦЕНТР С ПЕТЛЕЙ") + "N070 NOP ZUV_T  TST 000070 M 000 000 (11111) 0 ПЕТЛЯ\n"
         "L006/050 001 0 B 00000000000000000 0 0 00 00 0\nE;\n";
}

// The lines of text in the codes a far end heard (line signals left out).
std::vector<std::string> lines_of(const std::string& codes) {
  std::vector<std::string> out(1);
  uint8_t reg = REG_UNKNOWN;
  for (char c : codes) {
    if (uint8_t(c) >= 0x20) continue;
    const uint8_t a = mtk2_ascii(uint8_t(c), reg);
    if (a == '\n') out.emplace_back();
    else if (a >= 0x20 && a < 0x80) out.back() += char(a);
  }
  return out;
}

class TestLine : public LineCentre {
 protected:
  void SetUp() override {
    SetUpCentre(test_napr());
    if (HasFatalFailure()) return;
    ASSERT_EQ(TABLIN[TST].type_line, tln_TST);
    TABLIN[TST].p_emulat = 0;
  }
};

// A looped channel keeps the line working, one pass per returned pattern,
// each pass starting one counted position later; a changed character puts
// the line in alarm and no further pattern goes out; a channel that returns
// nothing stops the line after 30 s.
TEST_F(TestLine, LoopedChangedAndSilentChannels) {
  enum Far { LOOP, CHANGE, SILENT };
  struct Case {
    Far far;
    t_stln state;
  };
  const Case cases[] = {{LOOP, S_PB}, {CHANGE, S_BA}, {SILENT, S_BT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.far));
    if (c.far != LOOP) {
      TearDown();
      SetUp();
    }
    t_stln at_20 = S_RS, at_end = S_RS;
    std::string heard;
    run({{TST, f_test}}, [&] {
      zuvtest::FarEnd f;
      ASSERT_TRUE(f.dial(port(TST)));
      bool changed = false;
      for (int k = 0; k < 90; ++k) {
        wait_s(0.5);
        std::string got = f.take();
        heard += got;
        std::string back;
        for (char x : got)
          if (uint8_t(x) < 0x20) back += x;
        // Change the first digit 1 of the first pattern into a 2 (both in
        // the figures register).
        if (c.far == CHANGE && !changed) {
          const size_t at = back.find(char(2));  // '1' in the figures register
          if (at != std::string::npos) {
            back[at] = char(6);                  // '2' 
            changed = true;
          }
        }
        if (c.far != SILENT) f.send(back);
        if (k == 40) at_20 = TABLIN[TST].state_line;
      }
      at_end = TABLIN[TST].state_line;
    });
    const std::vector<std::string> lines = lines_of(heard);
    if (c.far == LOOP) {
      EXPECT_EQ(at_20, S_PB);
      ASSERT_GE(lines.size(), 4u) << heard;
      EXPECT_EQ(lines[0], "123456789:=?0123456789:=?0123456789:=?010123456789") << "pass 1";
      EXPECT_EQ(lines[1], "23456789:=?0123456789:=?0123456789:=?010123456789:") << "pass 2";
      EXPECT_EQ(lines[2], "3456789:=?0123456789:=?0123456789:=?010123456789:=") << "pass 3";
    }
    EXPECT_EQ(at_end, c.state);
    if (c.far == CHANGE) {
      EXPECT_EQ(lines.size(), 2u) << "one pattern and no more";
    }
  }
}

}  // namespace
