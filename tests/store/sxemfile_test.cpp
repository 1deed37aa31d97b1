// The schemes file: what the start-up reader takes and what it refuses as
// a format error, a missing file laid out anew, the writer's exact lines
// and a save read back (a scheme of 1,000 members, as the window may make,
// among them), the window's operations on the table, and the printed texts
// of a scheme and of the schemes holding an index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/store_fixture.h"
#include "tables/strings.h"

namespace {

class SchemesFile : public StoreTest {
 protected:
  void put_sxem(const std::string& text) { put("SXEM.CFG", text); }
  // The table as text: "n[ind net copies hdr ...]" for every scheme.
  static std::string table() {
    std::string t;
    for (int n = 0; TB_SXEM && n < Q_SXEM; ++n) {
      const S_SXEM* s = TB_SXEM[n];
      if (!s) continue;
      t += std::to_string(n) + "[";
      for (int k = 0; s->ind && k < s->k_member; ++k)
        t += str_printf("%s%06u%c%d/%d", k ? " " : "", unsigned(s->ind[k].ind), s->ind[k].net == net_AT ? 'A' : 'O',
                        int(s->ind[k].q_copy), int(s->ind[k].typ_hdr));
      t += "]";
    }
    return t;
  }
  static std::string many(int n, int from) {
    std::string t;
    for (int k = 0; k < n; ++k) t += str_printf("IO%06d 01 0\r\n", from + k);
    return t;
  }
  static std::vector<std::string> sent_by(const std::function<int(const std::function<void(char*)>&)>& make,
                                          int* result) {
    std::vector<std::string> sent;
    *result = make([&](char* t) {
      sent.push_back(cp866::to_utf8(t));
      free_mem(t, 0);
    });
    return sent;
  }
};

TEST_F(SchemesFile, WhatTheReaderTakesAndItsFormatErrors) {
  struct Case {
    const char* what;
    std::string file;
    int result;
    int16_t size;
    std::string table;
  } const cases[] = {
      {"two schemes, one empty", "010\r\nS003\r\nIO100101 02 1\r\nIA100101 01 0\r\nE\r\nS009\r\nE\r\n", 0, 10,
       "3[100101O2/1 100101A1/0]9[]"},
      {"comments, blank lines and unknown lines are passed over",
       "; schemes\r\n\r\n005\r\n; one\r\nS001\r\nX anything\r\nIO000001 99 0\r\n\r\nE\r\n", 0, 5, "1[000001O99/0]"},
      {"a count of 999", "999\r\nS998\r\nE\r\n", 0, 999, "998[]"},
      {"a scheme of 1,000 members", "010\r\nS001\r\n" + many(1000, 1) + "E\r\n", 0, 10, ""},
      {"a count of 0", "000\r\n", 3, 0, ""},
      {"a count of 1000", "1000\r\n", 3, 0, ""},
      {"no count", "; nothing\r\n", 3, 0, ""},
      {"a number at the table's size", "010\r\nS010\r\nE\r\n", 3, 10, ""},
      {"scheme 0", "010\r\nS000\r\nE\r\n", 3, 10, ""},
      {"a scheme twice", "010\r\nS001\r\nE\r\nS001\r\nE\r\n", 3, 10, "1[]"},
      {"network K", "010\r\nS001\r\nIK100101 01 0\r\nE\r\n", 3, 10, "1[]"},
      {"copies 00", "010\r\nS001\r\nIO100101 00 0\r\nE\r\n", 3, 10, "1[]"},
      {"index 0", "010\r\nS001\r\nIO000000 01 0\r\nE\r\n", 3, 10, "1[]"},
      {"header type 2", "010\r\nS001\r\nIO100101 01 2\r\nE\r\n", 3, 10, "1[]"},
      {"a member cut short", "010\r\nS001\r\nIO100101 01\r\nE\r\n", 3, 10, "1[]"},
      {"a member outside a scheme", "010\r\nIO100101 01 0\r\n", 3, 10, ""},
      {"the 1,001st member", "010\r\nS001\r\n" + many(1001, 1) + "E\r\n", 3, 10, "1[]"},
      {"the last scheme's end missing", "010\r\nS001\r\nE\r\nS002\r\nIO100101 01 0\r\n", 3, 10, "1[]2[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TB_SXEM = nullptr;  // the pool keeps the earlier table until the test's reset
    Q_SXEM = 0;
    put_sxem(c.file);
    EXPECT_EQ(start_sxem(), c.result);
    EXPECT_EQ(Q_SXEM, c.size);
    if (c.file.size() < 200) {
      EXPECT_EQ(table(), c.table);
    }
  }
  // The 1,000 members of the case above.
  put_sxem("010\r\nS001\r\n" + many(1000, 1) + "E\r\n");
  TB_SXEM = nullptr;
  ASSERT_EQ(start_sxem(), 0);
  ASSERT_NE(TB_SXEM[1], nullptr);
  EXPECT_EQ(TB_SXEM[1]->k_member, 1000);
  EXPECT_EQ(TB_SXEM[1]->ind[999].ind, 1000u);
}

TEST_F(SchemesFile, AMissingFileIsLaidOutWithRoomForNinetyNine) {
  std::filesystem::remove(root + "/SXEM.CFG");
  ASSERT_EQ(start_sxem(), 0);
  EXPECT_EQ(Q_SXEM, 100);
  EXPECT_EQ(table(), "");
  EXPECT_EQ(get("SXEM.CFG"), "100\r\n");
}

// The window's operations make the table the writer puts out, in order of
// number and of index; the file read back gives the same table, a scheme of
// 1,000 members included.
TEST_F(SchemesFile, ASaveReadBackGivesTheSameTable) {
  put_sxem("010\r\n");
  ASSERT_EQ(start_sxem(), 0);
  S_SXEM* seven = sxem_create(7);
  ASSERT_NE(seven, nullptr);
  ASSERT_NE(sxem_create(2), nullptr);
  EXPECT_EQ(sxem_create(7), nullptr) << "taken";
  EXPECT_EQ(sxem_create(10), nullptr) << "outside the table";
  EXPECT_EQ(sxem_insert_member(seven, {100201, 2, 1, net_KC}), 0);
  EXPECT_EQ(sxem_insert_member(seven, {100101, 1, 0, net_AT}), 0);
  EXPECT_EQ(sxem_insert_member(seven, {100101, 1, 0, net_KC}), 0) << "before the equal index";
  EXPECT_EQ(sxem_find_member(seven, 100101, net_AT), 1);
  EXPECT_EQ(sxem_find_member(seven, 100101, net_AT, 1), -1);
  ASSERT_EQ(save_sxem(), 1);
  EXPECT_EQ(get("SXEM.CFG"), "010\r\nS002\r\nE\r\nS007\r\nIO100101 01 0\r\nIA100101 01 0\r\nIO100201 02 1\r\nE\r\n");

  S_SXEM* nine = sxem_create(9);
  for (int k = 0; k < SXEM_MEMBERS; ++k) ASSERT_GE(sxem_insert_member(nine, {uint32_t(900000 - k), 1, 0, net_KC}), 0);
  EXPECT_EQ(sxem_insert_member(nine, {1, 1, 0, net_KC}), -1) << "full";
  ASSERT_EQ(sxem_modify_member(seven, 2, {100301, 5, 0, net_KC}), 1);
  EXPECT_EQ(seven->ind[2].ind, 100301u) << "in place";
  ASSERT_EQ(sxem_remove_member(seven, 1), 1);
  EXPECT_EQ(sxem_remove_member(seven, 2), 0);
  ASSERT_EQ(sxem_delete(2), 1);
  EXPECT_EQ(sxem_delete(2), 0);
  const std::string before = table();
  ASSERT_EQ(save_sxem(), 1);
  TB_SXEM = nullptr;
  Q_SXEM = 0;
  ASSERT_EQ(start_sxem(), 0);
  EXPECT_EQ(table(), before);
  EXPECT_EQ(TB_SXEM[9]->k_member, SXEM_MEMBERS);
  EXPECT_EQ(TB_SXEM[9]->ind[0].ind, 900000u - SXEM_MEMBERS + 1);
}

TEST_F(SchemesFile, ThePrintedSchemeAndTheSchemesOfAnIndex) {
  put_sxem("010\r\nS003\r\nIO100101 01 0\r\nIA100101 01 0\r\nIO100201 02 1\r\nE\r\nS004\r\nE\r\nS005\r\n" +
           many(300, 100001) + "E\r\n");
  ASSERT_EQ(start_sxem(), 0);
  int r = 0;
  std::vector<std::string> sent = sent_by([](auto& send) { return sxem_print_text(3, send); }, &r);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(sent.size(), 1u);
  // 28 characters an item (the header type cut to four letters): two to a
  // line of at most 68.
  EXPECT_EQ(sent[0],
            "СХЕМА: N_003 - ИНДЕКСОВ: 003  Стр: 01\r\nNN  Индекс/Сеть Копий Тип заг\r\n"
            "001:100101/КС   01    Обыч   002:100101/AT   01    Обыч   \r\n"
            "003:100201/КС   02    Pасш   ");
  sent = sent_by([](auto& send) { return sxem_print_text(5, send); }, &r);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(sent.size(), 3u);
  for (size_t k = 0; k < sent.size(); ++k) {
    EXPECT_LE(cp866::from_utf8(sent[k]).size(), 4070u);
    EXPECT_EQ(sent[k].rfind(str_printf("СХЕМА: N_005 - ИНДЕКСОВ: 300  Стр: %02d\r\n", int(k + 1)), 0), 0u);
  }
  EXPECT_NE(sent[2].find("300:100300/КС"), std::string::npos);
  EXPECT_TRUE(sent_by([](auto& send) { return sxem_print_text(4, send); }, &r).empty()) << "no members";
  EXPECT_EQ(r, 0);

  sent = sent_by([](auto& send) { return sxem_list_text(100101, net_KC, send); }, &r);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "Отключите удаленный индекс 100101/КС из схем:\r\n003 005 ");
  sent = sent_by([](auto& send) { return sxem_list_text(100101, net_AT, send); }, &r);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "Отключите удаленный индекс 100101/AT из схем:\r\n003 ");
  EXPECT_TRUE(sent_by([](auto& send) { return sxem_list_text(100201, net_AT, send); }, &r).empty());
  EXPECT_EQ(r, 0);
}

}  // namespace
