// What an operator position counts, on the simulated clock with today's
// statistics file laid out: an accepted telegram in the shift and day
// records by its payer class and the kind of payment of its cash desk (a
// table of cards), a printed one by its payment and repeat, both as they
// reach the file; and the classification of the operator's numbering
// restart. The restart itself runs on the real position in proc1_test.cpp.
#include <filesystem>
#include <string>

#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "store/passport.h"
#include "telegram/oprecords.h"
#include "telegram/tariff_fixture.h"

namespace {

// The money and counts of a record that are not zero, in a fixed order.
std::string shift(const t_stat_st& s) {
  std::string t;
  auto f = [&](const char* n, long v) {
    if (v) t += std::string(n) + "=" + std::to_string(v) + " ";
  };
  f("summa1", s.summa1), f("nds1", s.summa_nds1), f("count1", s.count1), f("nal", s.summa_nal);
  f("summa2", s.summa2), f("nds2", s.summa_nds2), f("count2", s.count2);
  f("summa3", s.summa3), f("nds3", s.summa_nds3), f("count3", s.count3);
  f("opl", s.summa_opl), f("rm", s.count_rm);
  return t;
}
std::string day(const t_stat_bd& b) {
  std::string t;
  auto f = [&](const char* n, long v) {
    if (v) t += std::string(n) + "=" + std::to_string(v) + " ";
  };
  f("popyl", b.sum_popyl), f("n_cas_popyl", b.n_cas_popyl), f("s_cas_popyl", b.s_cas_popyl);
  f("n_adv_popyl", b.n_adv_popyl), f("s_adv_popyl", b.s_adv_popyl);
  f("budget", b.sum_budget), f("n_cas_budget", b.n_cas_budget), f("s_cas_budget", b.s_cas_budget);
  f("n_adv_budget", b.n_adv_budget), f("s_adv_budget", b.s_adv_budget);
  f("econ", b.sum_econ), f("n_cas_econ", b.n_cas_econ), f("s_cas_econ", b.s_cas_econ);
  f("n_adv_econ", b.n_adv_econ), f("s_adv_econ", b.s_adv_econ);
  f("repeat", b.num_repeat), f("opl", b.sum_opl), f("rekl", b.n_rekl);
  return t;
}

class Records : public OperatorLine {
 protected:
  void SetUp() override {
    OperatorLine::SetUp();
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 0, 0, 0});
    time_read_dos();
    std::filesystem::create_directories(root + "/STAT");
    NAME_KK_STAT = stat_dir;
    STAT_RAZM = 10;
    lines[0].stat_ln = &bd;
    lines[0].type_line = tln_RKG;
    plat::key_inject(30, 'n');  // not a new day
    ASSERT_EQ(ts_stat_st(), 0);
  }
  void TearDown() override {
    ZUV_close(F_KK_STAT);
    F_KK_STAT = -1;
    NAME_KK_STAT = nullptr;
    plat::use_real_clock();
    OperatorLine::TearDown();
  }
  // Line 0's records as today's file holds them.
  void from_file(t_stat_bd& b, t_stat_st& s) {
    const int fd = ZUV_open("C:\\STAT\\21122026.STS", F_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(read_stday_rec(0, fd, nullptr, &b, &s), 1);
    ZUV_close(fd);
  }
  char stat_dir[16] = "C:\\STAT\\";
  t_stat_bd bd{};
};

TEST_F(Records, AnAcceptedTelegramByPayerAndKindOfPayment) {
  // 20.00 with 3.60 VAT and 0.40 sales tax: 24.00 in all.
  struct Case {
    const char* what;
    int kassa, type_cost, doxod;
    t_tpln type;
    std::string shift, day;
  };
  const std::string sum1 = "summa1=2000 nds1=360 count1=1 nal=40 ";
  const Case cases[] = {
      {"cash desk 2, private", 2, 0, 0, tln_RKG, sum1, "popyl=2400 n_cas_popyl=1 s_cas_popyl=2400 "},
      {"cash desk 0 is cash too", 0, 0, 0, tln_RKG, sum1, "popyl=2400 n_cas_popyl=1 s_cas_popyl=2400 "},
      {"advance, budget", 3, 1, 0, tln_RKG, "summa2=2000 nds2=360 count2=1 ",
       "budget=2400 n_adv_budget=1 s_adv_budget=2400 "},
      {"advance 4, commercial", 4, 2, 0, tln_RKG, "summa2=2000 nds2=360 count2=1 ",
       "econ=2400 n_adv_econ=1 s_adv_econ=2400 "},
      {"kind 3 is counted by payer only", 7, 2, 0, tln_RKG, "summa3=2000 nds3=360 count3=1 ", "econ=2400 "},
      {"a cash desk of no kind", 1, 0, 0, tln_RKG, "", "popyl=2400 "},
      {"a payer class out of range", 2, 5, 0, tln_RKG, sum1, ""},
      {"telephone acceptance takes every kind as the first", 3, 0, 0, tln_RT, sum1,
       "popyl=2400 n_adv_popyl=1 s_adv_popyl=2400 "},
      {"an advertising telegram", 2, 0, 1, tln_RKG, "rm=1 ", "rekl=1 "},
  };
  for (const Case& c : cases) {
    sit = t_stat_st{};
    sit.num_sit = 1234;
    bd = t_stat_bd{};
    lines[0].count_rc = 998;
    lines[0].num_rc = 7;
    lines[0].type_line = c.type;
    l.trf = t_tarif{};
    l.trf.kassa = int16_t(c.kassa);
    l.trf.type_cost = int16_t(c.type_cost);
    l.trf.doxod = int16_t(c.doxod);
    l.trf.full_cost = 2000, l.trf.nds_cost = 360, l.trf.nal_cost = 40;
    t_pascom pass{};
    form_rc_stat(&pass);
    EXPECT_EQ(shift(sit), c.shift) << c.what;
    EXPECT_EQ(day(bd), c.day) << c.what;
    EXPECT_EQ(lines[0].count_rc, 999) << c.what;
    EXPECT_EQ(lines[0].num_rc, 8) << c.what;
    t_stat_bd fb{};
    t_stat_st fs{};
    from_file(fb, fs);
    EXPECT_EQ(day(fb), c.day) << c.what << ": in the file";
    EXPECT_EQ(shift(fs), c.shift) << c.what << ": in the file";
    EXPECT_EQ(fb.count_rc, 999);
    EXPECT_EQ(fs.num_sit, 1234);
  }
  // A line without a shift of its own counts only its day.
  t_stat_st* const shared = SIT;
  SIT = &sit;
  sit = t_stat_st{};
  bd = t_stat_bd{};
  lines[0].type_line = tln_RKG;
  l.trf.doxod = 0;
  form_rc_stat(nullptr);
  EXPECT_EQ(shift(sit), "");
  EXPECT_EQ(day(bd), "popyl=2400 n_cas_popyl=1 s_cas_popyl=2400 ");
  EXPECT_EQ(lines[0].count_rc, 1) << "after 999 comes 1";
  SIT = shared;
}

TEST_F(Records, APrintedTelegram) {
  lines[0].count_tr = 41;
  lines[0].num_tr = 41;
  t_pascom pass{};
  pass.cost = 1500;
  pass.t_asy_cost = 1;  // paid by account
  pass.status = 3;      // sent again
  form_tr_stat(&pass);
  EXPECT_EQ(shift(sit), "opl=1500 ");
  EXPECT_EQ(day(bd), "repeat=1 opl=1500 ");
  EXPECT_EQ(lines[0].count_tr, 42);
  EXPECT_EQ(lines[0].num_tr, 42);
  pass = t_pascom{};
  form_tr_stat(&pass);
  EXPECT_EQ(day(bd), "repeat=1 opl=1500 ");
  EXPECT_EQ(lines[0].count_tr, 43);

  // A service telegram of the centre carries no channel number and is not
  // a telegram of the day.
  pass.type = 1;
  pass.t_asy_cost = 1;
  pass.cost = 100;
  pass.status = 3;
  form_tr_stat(&pass);
  EXPECT_EQ(lines[0].count_tr, 43);
  EXPECT_EQ(lines[0].num_tr, 43);
  EXPECT_EQ(day(bd), "repeat=1 opl=1500 ");
  EXPECT_EQ(shift(sit), "opl=1600 ");
  t_stat_bd fb{};
  t_stat_st fs{};
  from_file(fb, fs);
  EXPECT_EQ(day(fb), "repeat=1 opl=1500 ");
  EXPECT_EQ(shift(fs), "opl=1600 ");
  EXPECT_EQ(fb.count_tr, 43);
}

TEST_F(Records, TheRestartRequestAgainstTheNumbering) {
  struct Case {
    int qrem, count, num, result;
  };
  const Case cases[] = {
      {45, 50, 50, 4},     // among the ten kept
      {50, 50, 50, 4},     // the last one
      {40, 50, 50, 2},     // just before them
      {20, 50, 50, 1},     // further back
      {3, 5, 5, 4},        // fewer than ten sent
      {995, 5, 1200, 4},   // across the wrap: 995..999, 1..5
      {994, 5, 1200, 4},
      {993, 5, 1200, 2},
      {900, 5, 1200, 3},
      {60, 50, 1200, 3},   // long ago, before the wrap
      {60, 50, 50, 0},     // above the counter but nothing wrapped
      {6, 5, 998, 0},
      {0, 50, 50, 0},
      {1000, 50, 50, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(analiz_num_start(c.qrem, c.count, c.num), c.result) << c.qrem << " " << c.count << " " << c.num;
}

}  // namespace
