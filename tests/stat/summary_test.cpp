// The summary of telegrams taken by telephone, from today's statistics
// file of a centre with two telephone office directions (50 and 40 lines)
// and an operator direction, handed to the real store as service telegrams
// to the direction of the line that asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "stat/report.h"
#include "stat/stat.h"
#include "store/store_fixture.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "tables/strings.h"

namespace {

constexpr int ASKING = 1;  // the first line of the first telephone office

std::string directions() {
  std::string t = store_head_directions();
  auto office = [&](int n, const char* type, const char* name, int from, int count) {
    t += str_printf("N%03d NOP ZUV_T  %s 1000%02d M 000 000 (11111) 0 ", n, type, n) + name + "\n";
    for (int k = 0; k < count; ++k)
      t += str_printf("L%03d/050 %03d 0 B 00000000000000000 0 0 00 00 0\n", from + k, k + 1);
    t += str_printf("Z1230%02d\nE;\n", n);
  };
  office(40, "ORT", "ТЕЛЕФОН 1", 1, 50);
  office(41, "ORT", "ТЕЛЕФОН 2", 51, 40);
  office(42, "RKG", "ОПЕРАТОРЫ", 91, 2);
  return t;
}

class Summary : public StoreTest {
 protected:
  void SetUp() override {
    SetUpStore(1000, false, directions(), 100);
    std::filesystem::create_directories(root + "/STAT");
    NAME_KK_STAT = stat_dir;
    STAT_RAZM = 10;
    shifts.assign(QLINES_TOTAL, t_stat_st{});
    for (int k = 0; k < QLINES_TOTAL; ++k) TABLIN[k].sit = &shifts[size_t(k)];
    plat::key_inject(30, 'n');
    ASSERT_EQ(ts_stat_st(), 0);
    // Every telephone line took k telegrams for k x 1.50 + 0.05.
    for (int k = 1; k <= 90; ++k) {
      shifts[size_t(k)].count1 = uint16_t(k);
      shifts[size_t(k)].summa1 = 150 * k + 5;
      ASSERT_EQ(control_stat_line(k), 1);
    }
    shifts[91].count1 = 7;  // an operator line is not in the summary
    ASSERT_EQ(control_stat_line(91), 1);
    P_LINE = ASKING;
  }
  void TearDown() override {
    NAME_KK_STAT = nullptr;
    StoreTest::TearDown();
  }
  // What the asking office's direction got, oldest first, without the end
  // signal the store gives each text.
  std::vector<std::string> sent() {
    std::vector<std::string> v;
    for (uint32_t slot : list(40, 0, 3)) {
      std::string t = cp866::to_utf8(stored_text(slot));
      t.erase(t.size() - std::string("\r\nНННН  ").size());
      v.push_back(t);
    }
    return v;
  }
  static std::string row(int office, int sect, int k) {
    return str_printf("                    1000%02d/%02d %05d     %06d.%02d\r\n", office, sect, k, (150 * k + 5) / 100,
                      (150 * k + 5) % 100);
  }
  static std::string heading() {
    const std::string dashes(50, '-');
    return "\r\n  СТАТИСТИКА ПРИЕМА ТЛГ ПО ТЛФ " + std::string(STAT_DAY_FILE) + "\r\n" + dashes + "\r\n" +
           "                    ЭНК:      КОЛ ТЛГ:  СТОИМОСТЬ:\r\n" + dashes + "\r\n";
  }
  char stat_dir[16] = "C:\\STAT\\";
  std::vector<t_stat_st> shifts;
};

// All telephone offices (what "74 000000/00" asks for): every office's rows
// and totals go to the office that asked, cut into texts at 4,002
// characters; only the first has the heading.
TEST_F(Summary, AllOfficesInTextsCutAt4002Characters) {
  std::string whole = heading();
  for (int k = 1; k <= 50; ++k) whole += row(40, k, k);
  whole += "  ТЕЛЕФОН 1    100040/00 01275   00001915.00\r\n" + std::string(51, '-') + "\r\n";
  for (int k = 51; k <= 90; ++k) whole += row(41, k - 50, k);
  whole += "  ТЕЛЕФОН 2    100041/00 02820   00004232.00\r\n" + std::string(51, '-') + "\r\n";
  whole += "  ЗУВ:                        04095   00006147.00\r\n";
  EXPECT_GT(form_svodka_PT(F_KK_STAT, STAT_DAY_FILE, 0, 0, false), 0);
  const std::vector<std::string> got = sent();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0] + got[1], whole);
  // The first text ends with the row that took it to 4,002 characters.
  EXPECT_GE(cp866::from_utf8(got[0]).size(), 4002u);
  EXPECT_LT(cp866::from_utf8(got[0]).size() - row(41, 1, 51).size(), 4002u);
  EXPECT_EQ(got[0].substr(0, heading().size()), heading());
  EXPECT_EQ(got[1].find("СТАТИСТИКА"), std::string::npos);
}

TEST_F(Summary, OneOfficeOneSectionOrNoOffice) {
  // One office: its rows and total, no line of the centre's total.
  EXPECT_GT(form_svodka_PT(F_KK_STAT, STAT_DAY_FILE, 41, 0, false), 0);
  std::vector<std::string> got = sent();
  ASSERT_EQ(got.size(), 1u);
  std::string one = heading();
  for (int k = 51; k <= 90; ++k) one += row(41, k - 50, k);
  one += "  ТЕЛЕФОН 2    100041/00 02820   00004232.00\r\n" + std::string(51, '-') + "\r\n";
  EXPECT_EQ(got[0], one);
  // One section: the first row of it, and nothing after.
  EXPECT_GT(form_svodka_PT(F_KK_STAT, STAT_DAY_FILE, 0, 2, false), 0);
  got = sent();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], heading() + row(40, 2, 2));
  // A direction that is no telephone office: the heading alone, still sent.
  EXPECT_GT(form_svodka_PT(F_KK_STAT, STAT_DAY_FILE, 42, 0, false), 0);
  got = sent();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], heading());
  // No memory for the text: nothing is sent.
  mem_refuse(0, 1);
  EXPECT_EQ(form_svodka_PT(F_KK_STAT, STAT_DAY_FILE, 41, 0, false), 0);
  EXPECT_EQ(sent().size(), 3u);
}

}  // namespace
