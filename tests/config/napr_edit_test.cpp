// The direction editors' operations on the directions in memory: index
// lists that grow base-first or last and shrink without a gap, the special
// directions that follow a type or an index, deletion with what names the
// deleted number elsewhere, the schedule and the redirection tables that
// exist only while they hold something, the tariff coefficients released at
// their defaults, and the heading of a printed page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/dir_fixture.h"
#include "config/napr_edit.h"
#include "kernel/kernel.h"
#include "tables/params.h"

namespace {

class NaprEdit : public DirDir {
 protected:
  void SetUp() override {
    DirDir::SetUp();
    put_napr(base() +
             "N010 NOP ZUV_T  ODP 000010 M 000 000 (11100) 0 ОТДЕЛЕНИЕ\nI012\nI030\nE;\n"
             "N011 NOP ZUV_T  RKG 000011 M 010 000 (11100) 0 С ОБХОДОМ\nU010 000 000 000 000 \nE;\n"
             "N012 NOP ZUV_T  IND 000012 M 000 000 (11100) 0 СПРАВКИ\nE;\n");
    ASSERT_EQ(start(), 0);
  }
  static std::vector<int> list3(const STB_ROUTE* np) {
    std::vector<int> v;
    for (int k = 0; np->sp_ind && np->sp_ind[k]; ++k) v.push_back(np->sp_ind[k]);
    return v;
  }
};

TEST_F(NaprEdit, IndexListsGrowBaseFirstOrLastAndShrinkWithoutAGap) {
  STB_ROUTE* np = TB_NAPR[10];
  ASSERT_EQ(ind3_insert(np, 45, net_KC, true), 1);
  EXPECT_EQ(list3(np), (std::vector<int>{45, 12, 30}));
  ASSERT_EQ(ind3_insert(np, 46, net_AT, false), 1);
  EXPECT_EQ(list3(np), (std::vector<int>{45, 12, 30, 46}));
  EXPECT_EQ(np->inet[3], net_AT);
  EXPECT_EQ(ind3_holder(46, net_AT), 10);
  EXPECT_EQ(ind3_holder(46, net_KC), 0);  // the other network is free
  EXPECT_EQ(ind3_remove(np, 12, net_KC), 1);
  EXPECT_EQ(list3(np), (std::vector<int>{45, 30, 46}));
  EXPECT_EQ(np->sp_ind[3], 0);
  EXPECT_EQ(np->inet[2], net_AT);  // the networks moved with their indexes
  EXPECT_EQ(ind3_remove(np, 99, net_KC), 0);
}

TEST_F(NaprEdit, SixDigitIndexesSetAndDropTheSpecialDirections) {
  const int32_t R = int32_t(ROUTE_LOC) * 1000;
  STB_ROUTE* ind = TB_NAPR[12];
  ASSERT_EQ(ind6_insert(ind, R + 911, net_KC, false), 1);
  ind6_specials(ind, R + 911, net_KC);
  EXPECT_EQ(STB_IND, ind);
  EXPECT_EQ(ind6_remove(ind, R + 911, net_KC), 1);
  EXPECT_EQ(STB_IND, STB_PROT);  // its last index gone
  // An office's index 913 makes it the direction of the service desk.
  STB_ROUTE* odp = TB_NAPR[10];
  ASSERT_EQ(ind6_insert(odp, R + 913, net_KC, false), 1);
  ind6_specials(odp, R + 913, net_KC);
  EXPECT_EQ(STB_SD, odp);
  // An AT index makes nothing special.
  ind6_specials(TB_NAPR[11], R + 913, net_AT);
  EXPECT_EQ(STB_SD, odp);
}

TEST_F(NaprEdit, DeletionChecksAndWhatNamesTheDeletedNumber) {
  EXPECT_EQ(napr_del_refusal(nullptr, 0), 475);
  EXPECT_EQ(napr_del_refusal(TB_NAPR[2], 0), 609);
  EXPECT_EQ(napr_del_refusal(TB_NAPR[10], 0), -3);
  EXPECT_EQ(napr_del_refusal(TB_NAPR[11], 3), 477);
  TB_NAPR[11]->kline = 1;
  EXPECT_EQ(napr_del_refusal(TB_NAPR[11], 3), 476);  // lines before the queue
  TB_NAPR[11]->kline = 0;
  ASSERT_EQ(ind6_insert(TB_NAPR[12], 555, net_KC, false), 1);
  EXPECT_EQ(napr_del_refusal(TB_NAPR[12], 0), -6);
  // 011's bypass and its redirection name 010: a direction made later as
  // 010 must inherit neither.
  ASSERT_EQ(ind3_remove(TB_NAPR[10], 12, net_KC) + ind3_remove(TB_NAPR[10], 30, net_KC), 2);
  ASSERT_EQ(napr_del_refusal(TB_NAPR[10], 0), 0);
  const int16_t before = K_NAPR;
  napr_remove(10);
  EXPECT_EQ(TB_NAPR[10], nullptr);
  EXPECT_EQ(K_NAPR, before - 1);
  EXPECT_EQ(TB_NAPR[11]->obxod.npr_obx[0], 0);
  EXPECT_EQ(TB_NAPR[11]->pbl_red_by_prt, nullptr);  // it held nothing else
}

TEST_F(NaprEdit, ScheduleRedirectionsAndCoefficientsExistOnlyWhileTheyHoldSomething) {
  STB_ROUTE* np = TB_NAPR[11];
  ASSERT_EQ(np->blt, BLT);
  SBLOCK_TIME* b = own_schedule(np);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, BLT);
  EXPECT_EQ(b->bl_tim[0].st_hour, 31);
  EXPECT_EQ(b->bl_tim[0].msk_obx, 7);
  drop_empty_schedule(np);  // no day has a period: back to the shared one
  EXPECT_EQ(np->blt, BLT);
  b = own_schedule(np);
  b->bl_tim[4].st_hour = 8;
  drop_empty_schedule(np);
  EXPECT_EQ(np->blt, b);

  SRED_BY_CTG* r = red_ctg_of(np);
  ASSERT_NE(r, nullptr);
  drop_empty_red(np);
  EXPECT_EQ(np->pbl_red_by_ctg, nullptr);

  const int k[3] = {150, 100, 100}, dflt[3] = {100, 100, 100};
  ASSERT_EQ(napr_set_k_trf(np, k), 1);
  ASSERT_NE(np->pk_trf, nullptr);
  EXPECT_EQ(np->pk_trf->get_k_trf(0), 150);
  ASSERT_EQ(napr_set_k_trf(np, dflt), 1);
  EXPECT_EQ(np->pk_trf, nullptr);
  EXPECT_EQ(is_enable_trf_d(tln_RKG), 1);
  EXPECT_EQ(is_enable_trf_d(tln_OBT), 0);
  EXPECT_EQ(is_enable_trf_d(tln_PT), 1);
}

// The title is padded with blanks, never zeros, as the old printouts were.
TEST_F(NaprEdit, ThePrintedHeadingPadsTheTitleWithBlanks) {
  char t[120];
  const int n = napr_print_heading(t, sizeof t, TB_NAPR[11], 2);
  EXPECT_EQ(std::string(t, size_t(n)),
            cp866::from_utf8("НАПРАВЛЕНИЕ: 011 ГОС 000011       С ОБХОДОМ Стр: 02\r\n"));
}

}  // namespace

namespace {

std::vector<std::string> printed(const STB_ROUTE* np, int page) {
  std::vector<std::string> texts;
  EXPECT_EQ(napr_print_page(np, page, [&](char* t) {
    texts.emplace_back(t);
    free_mem(t, 0);
  }), 1);
  return texts;
}
std::vector<std::string> lines_of(const std::string& t) {
  std::vector<std::string> v;
  for (size_t at = 0; at < t.size();) {
    const size_t e = t.find("\r\n", at);
    v.push_back(t.substr(at, e - at));
    at = e == std::string::npos ? t.size() : e + 2;
  }
  return v;
}
size_t count_of(const std::string& s, char c) { return size_t(std::count(s.begin(), s.end(), c)); }

}  // namespace

// 40 lines print as 14 lines of 3 entries (the last with 1) in one
// telegram; 998 3-digit indexes, 5 a line, take several telegrams, each
// with its heading, its page number and the section's title.
TEST_F(NaprEdit, APagePrintsAsServiceTelegramsOfWholeLines) {
  STB_ROUTE* np = TB_NAPR[11];
  np->line1 = 100;
  np->kline = 40;
  for (int k = 0; k < 40; ++k) TABLIN[100 + k].next_ln_pr = int16_t(k == 39 ? -1 : 101 + k);
  std::vector<std::string> t = printed(np, 0);
  ASSERT_EQ(t.size(), 1u);
  std::vector<std::string> l = lines_of(t[0]);
  ASSERT_EQ(l.size(), 2u + 14u) << t[0];
  EXPECT_EQ(l[0], cp866::from_utf8("НАПРАВЛЕНИЕ: 011 ГОС 000011       С ОБХОДОМ Стр: 01"));
  EXPECT_EQ(l[1], cp866::from_utf8("ЛИНИИ: NN   Линия Сектор Тип Скорость"));
  EXPECT_EQ(l[2].substr(0, 20), cp866::from_utf8("001:100/00 Смщ 000  "));
  for (int k = 2; k < 15; ++k) EXPECT_EQ(count_of(l[size_t(k)], '/'), 3u) << l[size_t(k)];
  EXPECT_EQ(count_of(l[15], '/'), 1u);

  for (int i = 1; i <= 998; ++i) ASSERT_EQ(ind3_insert(np, i, net_KC, false), 1);
  t = printed(np, 2);
  ASSERT_GT(t.size(), 1u);
  size_t entries = 0;
  for (size_t k = 0; k < t.size(); ++k) {
    EXPECT_LE(t[k].size(), 4070u);
    l = lines_of(t[k]);
    char page[16];
    std::snprintf(page, sizeof page, "Стр: %02d"_866, int(k + 1));
    EXPECT_NE(l[0].find(page), std::string::npos) << l[0];
    EXPECT_EQ(l[1], cp866::from_utf8("ТРЕХЗНАЧНЫЕ ИНДЕКСЫ:"));
    for (size_t n = 2; n < l.size(); ++n) {
      EXPECT_LE(count_of(l[n], ':'), 5u);
      entries += count_of(l[n], ':');
    }
  }
  EXPECT_EQ(entries, 998u);
  // An empty list sends nothing; the parameters page nothing either.
  EXPECT_TRUE(printed(TB_NAPR[12], 1).empty());
  EXPECT_TRUE(printed(np, 7).empty());
  EXPECT_EQ(printed(np, 5).size(), 1u);
}
