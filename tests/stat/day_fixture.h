// A small daily statistics file laid out by the statistics room's own
// writers: 20 lines, a subscriber direction of two lines (5), an operator
// direction (6) and a service direction (7), two countries and two country
// groups; count_the_day() writes the day's figures the way the lines do.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "protlog/protlog.h"
#include "stat/stat.h"
#include "stat/stat_fixture.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/types.h"
#include "telegram/country.h"
#include "telegram/tariff.h"

// Builds in memory the line table, direction records and country lists that the statistics code
// reaches through global pointers, so that the report and export tests share one known day. SetUp
// fills the tables, points the globals at them and only then runs the statistics start-up.
// count_the_day() needs that done: it sets counters and writes them out, lines first, then
// directions, then the centre. The figures expected in the tests are worked from its numbers, so a
// change here changes them too.
constexpr int LINES = 20, SLOTS = 10, PRINTER = 17;

class DayReport : public StatDir {
 protected:
  void SetUp() override {
    StatDir::SetUp();
    table.assign(LINES, DESLN{});
    bd.assign(LINES, t_stat_bd{});
    st.assign(LINES, t_stat_st{});
    for (int k = 0; k < LINES; ++k) {
      DESLN& d = table[size_t(k)];
      d.num_line = uint16_t(k);
      d.ndr = -1;
      d.next_ln_pr = -1;
      d.type_line = tln_RKG;
      d.stat_ln = &bd[size_t(k)];
      d.sit = &st[size_t(k)];
    }
    TABLIN = table.data();
    // Slots 18 and 19 count in QLINES_TOTAL but not in QLINES, which leaves PRINTER, 17, as the
    // highest ordinary line.
    QLINES = LINES - 2;
    QLINES_TOTAL = LINES;
    MAX_QNAPR = SLOTS;
    napr.assign(SLOTS, nullptr);
    TB_NAPR = napr.data();
    direction(5, kk_KMG, "АБОНЕНТЫ", "100005", {3, 4});
    direction(6, tln_RKG, "ОПЕРАТОРЫ", "100006", {6});
    direction(7, tln_OBT, "ОБРАБОТКА", "100007", {7});
    // Set after direction(), which resets the whole record.
    dirs[7].t_servis = 1;
    // The countries and the country groups.
    std::strcpy(country_names[0], "РОССИЯ"_866);
    // At 25 characters this is longer than the report's 23-column name field, so the golden report
    // shows it cut.
    std::strcpy(country_names[1], "СОЕДИНЕННЫЕ ШТАТЫ АМЕРИКИ"_866);
    countries[0] = country_names[0];
    countries[1] = country_names[1];
    COUNTRY_S = countries;
    Q_COUNTRY = 2;
    std::strcpy(groups[1].cnt, "СНГ"_866);
    std::strcpy(groups[2].cnt, "БАЛТИЯ"_866);
    S_TARIF = groups;
    Q_TARIF = 3;
    plat::key_inject(30, 'n');
    ASSERT_EQ(ts_stat_st(), 0);
    for (int n = 5; n <= 7; ++n) ASSERT_EQ(control_stat_np_ln(n, -1), 1);
    // The protocol and its printer line, once the start-up is over.
    static char names[3][24] = {"C:\\PROT.LOG", "C:\\PROT2.LOG", "C:\\PROT3.LOG"};
    // The names are static because NAME_PROT keeps pointers to them and TearDown does not clear
    // it.
    for (int h = 1; h <= 3; ++h) NAME_PROT[h] = names[h - 1];
    ASSERT_EQ(prot_st(), 0);
    // This direction is not entered in TB_NAPR, so the reports still total three directions.
    prot_dir.line1 = PRINTER;
    prot_dir.kline = 1;
    STB_PROT = &prot_dir;
    starting = START_ZUV;
    START_ZUV = 0;
  }
  void TearDown() override {
    START_ZUV = starting;
    STB_PROT = nullptr;
    COUNTRY_S = nullptr;
    Q_COUNTRY = 0;
    S_TARIF = nullptr;
    Q_TARIF = 0;
    StatDir::TearDown();
  }
  void direction(int n, t_tpln type, const char* name, const char* ikspl, std::vector<int> chain) {
    STB_ROUTE& r = dirs[n];
    r = STB_ROUTE{};
    r.num = int16_t(n);
    r.type = type;
    r.net = net_KC;
    std::strcpy(r.adr, cp866::from_utf8(name).c_str());
    std::strcpy(r.ikspl_num, ikspl);
    r.line1 = int16_t(chain[0]);
    r.kline = int16_t(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) {
      DESLN& d = table[size_t(chain[i])];
      d.ndr = int16_t(n);
      d.snp = &r;
      d.type_line = type;
      d.num_sect = uint16_t(i + 1);
      d.next_ln_pr = int16_t(i + 1 < chain.size() ? chain[i + 1] : -1);
    }
    napr[size_t(n)] = &r;
  }
  // The figures of the day, written with the writers the lines use.
  void count_the_day() {
    DESLN& kmg = table[3];  // a subscriber line counts the other way round
    kmg.num_rc = 3, kmg.num_tr = 4, kmg.count_rc = 10, kmg.count_tr = 12;
    // 3725 seconds is 1 h 2 min 5 s, printed as 01:02:05.
    bd[3].num_s_BD = 2, bd[3].time_s_BD = 3725;
    bd[3].tran[1] = 1, bd[3].slow[1] = 1, bd[3].tran[0] = 9;  // priority 0 is not summed
    table[4].count_rc = 1;
    DESLN& op = table[6];
    op.num_rc = 20, op.count_rc = 20, op.num_tr = 1, op.count_tr = 1;
    bd[6].num_s_BD = 600, bd[6].num_s_BA = 400, bd[6].time_s_BA = 360000;  // 1,000 blocking periods
    bd[6].tran[3] = 5, bd[6].slow[3] = 1, bd[6].tran[4] = 2;
    // The reports add the first two sums as cash: 1500 + 250 = 1750.
    bd[6].s_cas_popyl = 1500, bd[6].s_cas_econ = 250, bd[6].s_adv_budget = 700, bd[6].n_rekl = 2;
    table[7].num_rc = table[7].num_tr = table[7].count_rc = table[7].count_tr = 2;
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    for (int k : {3, 4, 6, 7}) ASSERT_EQ(control_stat_line(k), 1);
    dirs[5].que = 4;
    dirs[7].que = 9;
    for (int n = 5; n <= 7; ++n) ASSERT_EQ(control_stat_np(n), 1);
    STAT_ZUV.ST_INP = 11, STAT_ZUV.ST_OUT = 7, STAT_ZUV.ST_REST = 2, STAT_ZUV.ST_DEL = 1;
    // The index is the country's: 3 appears in the first country's row, 1 in the second's.
    STAT_ZUV.ST_COUNT_SIMPL_INP[0] = 3, STAT_ZUV.ST_COUNT_QUIC_OUT[1] = 1;
    STAT_ZUV.ST_REGION[1] = 4, STAT_ZUV.ST_STOP = 2, STAT_ZUV.ST_TIME_STOP = 3725;
    STAT_ZUV.ST_SLOW[3] = 1, STAT_ZUV.ST_DESTR_PRT[3] = 6, STAT_ZUV.ST_DESTR_CTG[4] = 6;
    ASSERT_EQ(control_stat_zuv(), 1);
  }
  std::string text_file(const char* day) { return cp866::to_utf8(get("STAT/" + std::string(day) + ".TXT")); }

  // The globals and the line records point into these vectors, so they must not be resized after
  // SetUp.
  std::vector<DESLN> table;
  std::vector<t_stat_bd> bd;
  std::vector<t_stat_st> st;
  std::vector<STB_ROUTE*> napr;
  STB_ROUTE dirs[SLOTS]{};
  STB_ROUTE prot_dir{};
  char country_names[2][64] = {};
  char* countries[2] = {};
  tab_cnt_tarif groups[Q_TARIF_MAX]{};
  int16_t starting = 0;
};
