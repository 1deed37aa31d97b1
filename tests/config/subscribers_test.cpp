// The subscriber table: the file's letters both ways, its comments, the
// sorted insertion into a table loaded unsorted, the deletion of the last
// subscriber, the look-ups, the writer beside the old file, the refusals
// of a missing file, the printed list; and the reserve's replays of the
// window's changes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/conf_fixture.h"
#include "config/subscribers.h"
#include "kernel/kernel.h"
#include "console/syswin.h"
#include "super/fon.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/screen.h"
#include "tables/params.h"

namespace {

class Subscribers : public ConfDir {
 protected:
  void SetUp() override {
    ConfDir::SetUp();
    ASSERT_EQ(checkMsg("ZUV_MSG", 0), 1);
    displ_start();
    NAME_ABON = name;
  }
  void TearDown() override {
    NAME_ABON = nullptr;
    ConfDir::TearDown();
  }
  void put_abon(const char* utf8) { put("ABON.CFG", cp866::from_utf8(utf8)); }
  static std::vector<int32_t> numbers() {
    std::vector<int32_t> v;
    for (int32_t k = 0; k < Q_ABON; ++k) v.push_back(S_ABON[k].number);
    return v;
  }
  char name[32] = "C:\\ABON.CFG";
};

TEST_F(Subscribers, TheFilesLettersBothWays) {
  put_abon(
      "; комментарий\r\n\r\n"
      "000300 Х T\r\n"   // commercial, Latin T
      "000100 Б Т\r\n"   // budget, Cyrillic Т
      "000200 0 N\r\n"   // free
      "000400 Z x\r\n"   // any other letter: free, not tariffed
      "000500 х T\r\n");  // a small х is not Х
  ASSERT_EQ(abon_st(), 1);
  struct Row {
    int32_t number;
    t_abon_type type;
    logical trf;
  };
  const Row rows[] = {{300, hozr, TRUE}, {100, bidg, TRUE}, {200, bespl, FALSE},
                      {400, bespl, FALSE}, {500, bespl, TRUE}, {999, anull, FALSE}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.number);
    EXPECT_EQ(get_abon_type(r.number), r.type);
    EXPECT_EQ(isAbonExpTrf(r.number), r.trf);
  }
  EXPECT_EQ(numbers(), (std::vector<int32_t>{300, 100, 200, 400, 500})) << "loaded in its own order";
  ASSERT_EQ(save_abon(), 1);
  EXPECT_EQ(cp866::to_utf8(get("ABON.CFG")),
            "000300 Х T\r\n000100 Б T\r\n000200 0 N\r\n000400 0 N\r\n000500 0 T\r\n");
  EXPECT_FALSE(std::filesystem::exists(root + "/ABON.CF$"));
}

TEST_F(Subscribers, InsertionAndDeletion) {
  put_abon("000300 Х T\r\n000100 Б N\r\n000500 0 N\r\n");
  ASSERT_EQ(abon_st(), 1);
  // Before the first larger number found: 300 is the first one above 200.
  EXPECT_EQ(abon_insert({200, hozr, FALSE}), 0);
  EXPECT_EQ(numbers(), (std::vector<int32_t>{200, 300, 100, 500}));
  EXPECT_EQ(abon_insert({900, bidg, TRUE}), 4);
  EXPECT_EQ(numbers(), (std::vector<int32_t>{200, 300, 100, 500, 900}));
  int32_t at = -1;
  ASSERT_EQ(find_num_abon(100, &at), 1);
  EXPECT_EQ(at, 2);
  abon_modify(at, {100, bespl, TRUE});
  EXPECT_EQ(get_abon_type(100), bespl);
  EXPECT_EQ(isAbonExpTrf(100), TRUE);
  while (Q_ABON > 0) ASSERT_EQ(abon_delete(0), 1);
  EXPECT_EQ(S_ABON, nullptr);
  EXPECT_EQ(get_abon_type(200), anull);
  ASSERT_EQ(save_abon(), 1);
  EXPECT_EQ(get("ABON.CFG"), "");
}

TEST_F(Subscribers, TheReplaysRefuseWhatTheMainCouldNotHaveDone) {
  put_abon("000300 Х T\r\n");
  ASSERT_EQ(abon_st(), 1);
  const t_abon zero{0, hozr, FALSE}, dup{300, bidg, FALSE}, absent{400, bidg, FALSE};
  EXPECT_EQ(rsv_insert_ab(&zero), 0);
  EXPECT_EQ(rsv_insert_ab(&dup), 0);
  EXPECT_EQ(rsv_insert_ab(nullptr), 0);
  EXPECT_EQ(rsv_modify_ab(&absent), 0);
  EXPECT_EQ(rsv_delete_ab(&absent), 0);
  EXPECT_EQ(get_abon_type(300), hozr);
  EXPECT_EQ(rsv_modify_ab(&dup), 1);
  EXPECT_EQ(get_abon_type(300), bidg);
  EXPECT_EQ(rsv_delete_ab(&dup), 1);
  EXPECT_EQ(Q_ABON, 0);
}

TEST_F(Subscribers, TheJournalBlockIsEightBytes) {
  uint8_t b[T_ABON_SIZE];
  abon_encode({123456, bidg, TRUE}, b);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 8), (std::vector<uint8_t>{0x40, 0xE2, 0x01, 0, 1, 0, 1, 0}));
  t_abon a{};
  b[4] = 3;  // never stored: free of charge
  abon_decode(b, a);
  EXPECT_EQ(a.number, 123456);
  EXPECT_EQ(a.type, bespl);
  EXPECT_EQ(a.isExpTrf, TRUE);
}

// The printed list: a heading per telegram, three entries a line, a new
// telegram when fewer than 69 characters of its 4,070 are left; none for an
// empty table.
TEST_F(Subscribers, ThePrintedListAsServiceTelegrams) {
  std::vector<std::string> sent;
  auto send = [&](char* t) {
    sent.push_back(cp866::to_utf8(t));
    free_mem(t, 0);
  };
  ASSERT_EQ(abon_print(send), 1);
  EXPECT_TRUE(sent.empty());
  put_abon("000300 Х T\r\n000100 Б N\r\n000200 0 N\r\n000400 Х N\r\n");
  ASSERT_EQ(abon_st(), 1);
  ASSERT_EQ(abon_print(send), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0],
            "АБОНЕНТЫ БРУМ-Э: Всего абонентов: 004 Стр: 01\r\nNN  Абонент/Тип/Трф\r\n"
            "001:000300/Xзр/Трф   002:000100/Бдж/Нет   003:000200/Бпл/Нет   \r\n"
            "004:000400/Xзр/Нет   ");
  // 21 characters an entry, 65 a line: 61 lines after the heading's 70.
  for (int32_t n = 1000; Q_ABON < 400; ++n) ASSERT_GE(abon_insert({n, hozr, FALSE}), 0);
  sent.clear();
  ASSERT_EQ(abon_print(send), 1);
  ASSERT_EQ(sent.size(), 3u);
  for (const std::string& t : sent) EXPECT_LE(cp866::from_utf8(t).size(), 4070u);
  EXPECT_EQ(sent[1].rfind("АБОНЕНТЫ БРУМ-Э: Всего абонентов: 400 Стр: 02\r\n", 0), 0u);
  EXPECT_NE(sent[2].find("400:"), std::string::npos);
}

// A missing file ends the start-up with message 89; a
// file that cannot be written back leaves the old one.
TEST_F(Subscribers, AMissingFileIsFatalAndAFailedWriteKeepsTheOld) {
  P_LINE = 0;
  EXPECT_THROW(abon_st(), ProcExit);
  EXPECT_EQ(checkMsg("ZUV_MSG", 0), 1);
  EXPECT_EQ(cp866::to_utf8(make_msg(89)), "Не открывается файл абонентов");
  put_abon("000300 Х T\r\n");
  ASSERT_EQ(abon_st(), 1);
  std::strcpy(name, "C:\\NODIR\\ABON.CFG");
  EXPECT_EQ(save_abon(), 0);
  std::strcpy(name, "C:\\ABON.CFG");
  EXPECT_EQ(cp866::to_utf8(get("ABON.CFG")), "000300 Х T\r\n");
}

}  // namespace
