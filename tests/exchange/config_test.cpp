// The exchange configuration file and the abbreviated-number file at
// start-up (at_st), on a temporary drive C.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/config.h"
#include "exchange/number.h"
#include "files/files.h"
#include "kernel/reset.h"
#include "platform/cp866.h"
#include "support/drive.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace {

class ExchangeConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = zuvtest::fresh_drive_c("exconf");
    NAME_CONF_AT = conf_;
    NAME_C_NUMBER = cnum_;
    ROUTE_LOC = 100;
  }
  void TearDown() override {
    zuv_reset();
    std::filesystem::remove_all(root_);
  }
  // The 25 value lines of a sound file (route line first), with comments
  // and a blank line between them.
  static std::vector<std::string> values() {
    return {"100 200 300 ", "С", "Д", "И", "П", "О", "/", "ЗЗЗЗ ННН", "ABCDEFGHIJKL", "3", "30", "31", "10",
            "10", "20", "31", "911", "991", "992", "993", "994", "995", "996", "997", "998"};
  }
  void put_conf(const std::vector<std::string>& v) {
    std::string s = "; exchange configuration\r\n\r\n   \r\n";
    for (size_t i = 0; i < v.size(); ++i) {
      s += cp866::from_utf8(v[i]) + "\r\n";
      if (i == 3) s += "  ; a comment between values\r\n";
    }
    put("AT.CFG", s);
  }
  void put(const std::string& rel, const std::string& text) {
    std::ofstream(root_ + "/" + rel, std::ios::binary) << text;
  }
  std::string get(const std::string& rel) {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Before the next start: the abbreviated-number file closed.
  static void again() {
    if (F_C_NUMBER >= 0) ZUV_close(F_C_NUMBER);
    F_C_NUMBER = -1;
  }
  bool exists(const std::string& rel) { return std::filesystem::exists(root_ + "/" + rel); }

  std::string root_;
  char conf_[16] = "C:\\AT.CFG";
  char cnum_[16] = "C:\\CNUM.CFG";
};

TEST_F(ExchangeConfig, ReadsTheTwentyFiveValues) {
  put_conf(values());
  ASSERT_EQ(at_st(), 0);
  EXPECT_EQ(AT_ROUTE_LOC[0], 100);
  EXPECT_EQ(AT_ROUTE_LOC[1], 200);
  EXPECT_EQ(AT_ROUTE_LOC[2], 300);
  for (int i = 3; i < 30; ++i) EXPECT_EQ(AT_ROUTE_LOC[i], 0) << i;
  EXPECT_EQ(uint8_t(AT_COKR), uint8_t(cp866::from_utf8("С")[0]));
  EXPECT_EQ(AT_SCEEP, '/');
  EXPECT_EQ(std::string(AT_Z_BREAK), cp866::from_utf8("ЗЗЗЗ"));  // up to the first blank
  EXPECT_STREQ(AT_END_COMM, "ABCDEFGHI");                        // at most nine
  EXPECT_EQ(Q_AUTO_RETRY, 3);
  EXPECT_EQ(AT_TIME_NC, 31);
  EXPECT_EQ(AT_MAX_C_NUMBER, 10);
  EXPECT_EQ(AT_MAX_DL_NUMBER, 20);
  EXPECT_EQ(KKS_RAZM, 31);
  EXPECT_EQ(D_SYSTEM, 100911);
  EXPECT_EQ(D_TEST_0, 100991);
  EXPECT_EQ(D_COMM_AT, 100998);
  EXPECT_EQ(AT_ROUTE_INT, 411111);
  // A new abbreviated-number file of blanks, open for the run.
  EXPECT_EQ(get("CNUM.CFG"), std::string(1000 * 10 * 20, ' '));
  EXPECT_GE(F_C_NUMBER, 0);
}

// Each bad file and its result.
TEST_F(ExchangeConfig, RefusesWhatItCannotUse) {
  struct Case {
    const char* what;
    int line;  // the value line changed (0-based), -1 none
    const char* value;
    int result;
  } cases[] = {
      {"first route 0", 0, "000 200", 2},
      {"first route blank", 0, "    200", 2},
      {"first route of four digits", 0, "1000 200", 2},
      {"first route not the centre's", 0, "200 100", 2},
      {"days 32 taken", 15, "32", 0},
      {"days 33 refused", 15, "33", 4},
      {"no abbreviated numbers", 13, "0", 2},
      {"a thousand abbreviated numbers", 13, "1000", 2},
      {"negative abbreviated numbers", 13, "-5", 2},
      {"numbers of one character", 14, "1", 2},
      {"numbers of 220 characters", 14, "220", 2},
      {"numbers of 219 characters", 14, "219", 0},
      {"a count that is no number", 9, "много", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    again();
    std::filesystem::remove(root_ + "/CNUM.CFG");
    std::vector<std::string> v = values();
    v[size_t(c.line)] = c.value;
    put_conf(v);
    EXPECT_EQ(at_st(), c.result);
  }
  again();
  std::vector<std::string> shorter = values();
  shorter.pop_back();
  put_conf(shorter);
  EXPECT_EQ(at_st(), 2) << "a line missing";
  std::filesystem::remove(root_ + "/AT.CFG");
  EXPECT_EQ(at_st(), 1) << "no file";
}

// A file of the right size keeps its numbers; one of another size is kept
// aside under .OLD before a blank one is laid out.
TEST_F(ExchangeConfig, TheAbbreviatedNumberFileIsKeptOrSetAside) {
  put_conf(values());
  std::string file(1000 * 10 * 20, ' ');
  file.replace(0, 6, "123456");
  put("CNUM.CFG", file);
  ASSERT_EQ(at_st(), 0);
  EXPECT_EQ(get("CNUM.CFG"), file);
  EXPECT_FALSE(exists("CNUM.OLD"));
  EXPECT_STREQ(C_NUMBER_ASIDE, "");

  for (size_t size : {file.size() + 1, file.size() - 1}) {
    again();
    std::filesystem::remove(root_ + "/CNUM.OLD");
    const std::string wrong = file.substr(0, 6) + std::string(size - 6, ' ');
    put("CNUM.CFG", wrong);
    ASSERT_EQ(at_st(), 0);
    EXPECT_EQ(get("CNUM.OLD"), wrong) << "the old numbers are kept aside";
    EXPECT_EQ(get("CNUM.CFG"), std::string(file.size(), ' '));
    EXPECT_STREQ(C_NUMBER_ASIDE, "C:\\CNUM.OLD");
  }
}

// Records of the abbreviated-number file: the last owner's last entry is
// the file's last record; an owner of 1,000 or more, or an entry past the
// owner's, is refused and the file keeps its size.
TEST_F(ExchangeConfig, AbbreviatedNumbersStayInsideTheFile) {
  put_conf(values());
  ASSERT_EQ(at_st(), 0);
  const std::string blank(1000 * 10 * 20, ' ');
  EXPECT_EQ(put_cokr(999, 9, "12\xF8" "3456"), 0);  // the register shift is not kept
  char e[32];
  EXPECT_EQ(get_cokr(999, 9, e), 0);
  EXPECT_STREQ(e, "123456");
  EXPECT_EQ(put_cokr(1000, 0, "1"), 4);
  EXPECT_EQ(put_cokr(0, 10, "1"), 4);
  EXPECT_EQ(put_cokr(-1, 0, "1"), 4);
  EXPECT_EQ(get_cokr(1000, 0, e), 4);
  EXPECT_EQ(get_cokr(0, 0, e), 2);
  ZUV_close(F_C_NUMBER);
  F_C_NUMBER = -1;
  const std::string file = get("CNUM.CFG");
  EXPECT_EQ(file.size(), blank.size());
  EXPECT_EQ(file.substr(file.size() - 20), "123456              ");
}

}  // namespace
