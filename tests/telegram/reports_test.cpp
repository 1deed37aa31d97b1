// The direction card and the route table, from a directions file loaded
// as the centre loads it and handed to the real store as service
// telegrams to the protocol's direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "store/route.h"
#include "store/store_fixture.h"
#include "tables/desln.h"
#include "tables/strings.h"
#include "telegram/reports.h"

namespace {

// The protocol's direction 1 (and the two others every file has); a trunk
// of three lines bypassed by 6 and 7; a direction with fifty indexes; one
// without lines or bypasses.
std::string directions() {
  std::string t = store_head_directions() +
                  "N005 NOP ZUV_T  MAG 000005 M 006 007 (11111) 0 ЦЕНТР 200\n"
                  "L001/050 001 0 B 00000000000000000 0 0 00 00 0\n"
                  "L002/050 002 0 B 00000000000000000 0 0 00 00 0\n"
                  "L003/050 003 0 B 00000000000000000 0 0 00 00 0\n"
                  "I200\nE;\n"
                  "N006 NOP ZUV_T  RKG 000006 M 000 000 (11111) 0 ОТДЕЛЕНИЕ\n";
  for (int i = 0; i < 50; ++i) t += "Z" + std::to_string(123201 + i) + "\n";
  t += "E;\nN007 NOP ZUV_T  RKG 000007 M 000 000 (11111) 0 ПУСТОЕ\nI123\nE;\n";
  return t;
}

class Reports : public StoreTest {
 protected:
  void SetUp() override { SetUpStore(1000, false, directions()); }
  // The texts stored for the protocol's direction, oldest first, without
  // the end signal the store gives them.
  std::vector<std::string> printed() {
    std::vector<std::string> v;
    for (uint32_t slot : list(1, 0, 3)) {
      std::string t = cp866::to_utf8(stored_text(slot));
      const std::string end = "\r\nНННН  ";
      if (t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0)
        t.erase(t.size() - end.size());
      v.push_back(t);
    }
    return v;
  }
};

TEST_F(Reports, GoldenDirectionCard) {
  // Waiting telegrams of the trunk: two ordinary, one urgent.
  for (int prt : {3, 3, 2}) {
    t_pascom p = tln(200001, prt);
    ASSERT_EQ(c_creat(&p, "ZCZC TEST NNNN"), 1);
  }
  TABLIN[2].count_rc = 12;
  TABLIN[2].count_tr = 345;
  dr_napr(route_l_des(5), 1);
  const std::vector<std::string> got = printed();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0],
            "\r\n10.00 21.12.26  СОСТОЯНИЕ НАПРАВЛЕНИЯ 005 \r\n"
            "005-10/00 ЦЕНТР 200\r\n"
            "000005/01 0001 МАГ ВХ 0000  ИСХ 0000  БВС \r\n"
            "000005/02 0002 МАГ ВХ 0012  ИСХ 0345  БВС \r\n"
            "000005/03 0003 МАГ ВХ 0000  ИСХ 0000  БВС \r\n"
            "       ВСЕГО ПО НАПР\r\n"
            "ОЧЕРЕДИ     0000/0000/0001/0002/0000/ ИТОГО-0003\r\n"
            "ЗАМЕДЛЕHО \r\n"
            "К-ВО ЗАМЕДЛ \r\n");
  // A chain that leads back into itself gives each line once.
  TABLIN[3].next_ln_pr = 1;
  const std::string looped = cp866::to_utf8(napr_card(route_l_des(5)));
  EXPECT_EQ(looped.substr(looped.find("000005/01")), got[0].substr(got[0].find("000005/01")));
  // No memory for the text: nothing is sent.
  mem_refuse(0, 1);
  dr_napr(route_l_des(5), 1);
  EXPECT_EQ(printed().size(), 1u);
}

// Page 1 takes 48 body lines and two line ends; page 2 repeats the title
// with its number, holds the rest of the fifty indexes and the last
// direction, and is padded to 48 body lines and one line end more.
TEST_F(Reports, RouteTableOfTwoPages) {
  dr_route(1);
  const std::vector<std::string> got = printed();
  ASSERT_EQ(got.size(), 2u);
  auto title = [](int page) {
    return "\r\nЛИСТ " + std::to_string(page) +
           " 10.00 21.12.26\r\n\n\r       ТАБЛИЦА ИНДЕКСОВ\n\rИНДЕКС  ОСНОВНОЕ     ОБХОД1     ОБХОД2\r\n";
  };
  // A bypass's number follows the direction's at once; none is "   НЕТ     ".
  const std::string none = "   НЕТ       ";
  std::string first = title(1) +
                      "        123001/00" + none + none + "\r\n"
                      "123001\r\n"
                      "        123002/00" + none + none + "\r\n"
                      "        123003/00" + none + none + "\r\n"
                      "        005-10/00123006/00  123007/00  \r\n"
                      "000200\r\n"
                      "        123006/00" + none + none + "\r\n";
  for (int i = 0; i < 41; ++i) first += str_printf("%06d\r\n", 123201 + i);  // 48 lines
  first += "\r\n\r\n";
  std::string second = title(2);
  for (int i = 41; i < 50; ++i) second += str_printf("%06d\r\n", 123201 + i);
  second += "        123007/00" + none + none + "\r\n"
            "000123\r\n";  // a 3-digit index in six digits
  for (int i = 11; i < 48; ++i) second += "\r\n";  // padded to 48 lines
  second += "\r\n";
  EXPECT_EQ(got[0], first);
  EXPECT_EQ(got[1], second);
}

}  // namespace
