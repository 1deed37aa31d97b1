// The small services of the line-processing library on a line table of its
// own: the index of a direction in its three forms, the priority and
// category letters, the line counters and their cycles, the appended items,
// dates and journal lines, and the transmission fields of a passport.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/counters.h"
#include "telegram/format.h"
#include "telegram/lineerr.h"
#include "telegram/passport.h"
#include "telegram/tariff.h"

namespace {

std::string u8(const std::string& cp866_text) { return cp866::to_utf8(cp866_text); }

class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulated time has to be set before time_read_dos(), so that the dates, times and
    // journal lines can be compared with fixed texts such as 14:05 and 19.12.
    plat::use_sim_clock(plat::WallTime{1998, 12, 19, 14, 5, 0, 0});
    time_read_dos();
    lines.assign(6, DESLN{});
    for (int i = 0; i < 6; ++i) {
      lines[i].num_line = uint16_t(i);
      lines[i].type_line = tln_ODP;
    }
    // TABLIN points into the vector's own storage, so a test may change the entries but must not
    // resize lines while the pointer is in use. TearDown clears it before the vector is destroyed.
    TABLIN = lines.data();
    QLINES = 4;
    QLINES_TOTAL = 6;
    std::strcpy(office.ikspl_num, "123456");
    office.type = tln_ODP;
    lines[2].snp = &office;
    // Together with the number of the office this section gives the acceptance point 123456/03
    // that later tests expect.
    lines[2].num_sect = 3;
    ROUTE_LOC = 123;
    INDEX_LOC = 45;
    // TheIndexOfADirectionInItsThreeForms switches this mode to 1 and does not put it back; the
    // next SetUp does.
    ZUV_R = 0;
    P_LINE = 2;
  }
  void TearDown() override {
    TABLIN = nullptr;
    QLINES = QLINES_TOTAL = 0;
    P_LINE = 0;
    plat::use_real_clock();
    mem_release_all();
  }
  std::vector<DESLN> lines;
  STB_ROUTE office{};
};

TEST_F(Library, TheIndexOfADirectionInItsThreeForms) {
  // A zero ends each index list, and the net at the same position belongs to the index. empty3
  // therefore is a list that is present but has no entry.
  int16_t ind3[] = {123, 0};
  t_net net3[] = {net_AT};
  int32_t ind6[] = {456789, 0};
  t_net net6[] = {net_KC};
  int16_t empty3[] = {0};
  struct Case {
    const char* what;
    t_tpln type;
    bool with3, with6, empty;
    int32_t full;
    uint16_t mag, loc;
    t_net net_full, net_mag;
    const char* base;
  };
  // A 6-digit index splits by thousands: 456789 gives 456 as the trunk part and 789 as the local
  // part. With both lists the full and local forms come from the 6-digit list, while the trunk
  // part and the base index follow the 3-digit one. For the empty list the expected trunk net is
  // net_KC although net3 holds net_AT, so the net must not be read from a list without entries.
  const Case cases[] = {
      {"3-digit index, office", tln_ODP, true, false, false, 123911, 123, 0, net_AT, net_AT, "123123"},
      {"3-digit index, trunk", tln_MAG, true, false, false, 0, 123, 0, net_NO, net_AT, "123XXX"},
      {"both lists", tln_ODP, true, true, false, 456789, 123, 789, net_KC, net_AT, "123123"},
      {"only 6 digits", tln_ODP, false, true, false, 456789, 456, 789, net_KC, net_KC, "456789"},
      {"trunk without indexes", tln_MAG, false, false, false, 0, 0, 0, net_NO, net_NO, "XXXXXX"},
      {"exchange subscribers", kk_AB, false, false, false, 0, 123, 0, net_NO, net_AT, "000000"},
      {"an empty 3-digit list", tln_ODP, false, false, true, 0, 123, 0, net_NO, net_KC, "000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    STB_ROUTE d{};
    d.type = c.type;
    if (c.with3) { d.sp_ind = ind3; d.inet = net3; }
    if (c.empty) { d.sp_ind = empty3; d.inet = net3; }
    if (c.with6) { d.sp_ind6 = ind6; d.inet6 = net6; }
    // The net is reset before each call, so a value left by the previous call cannot pass for a
    // result of this one.
    t_net n = net_NO;
    EXPECT_EQ(getFullIndexNapr(&d, &n), c.full);
    EXPECT_EQ(n, c.net_full);
    n = net_NO;
    EXPECT_EQ(getMagIndexNapr(&d, &n), c.mag);
    EXPECT_EQ(n, c.net_mag);
    n = net_NO;
    EXPECT_EQ(getLocIndexNapr(&d, &n), c.loc);
    char base[8];
    get_base_ind(&d, base);
    EXPECT_STREQ(base, c.base);
  }
  ZUV_R = 1;
  STB_ROUTE d{};
  char base[8];
  get_base_ind(&d, base);
  EXPECT_STREQ(base, "123045");  // the centre's own index in that mode
  t_net n = net_NO;
  EXPECT_EQ(getFullIndexNapr(nullptr, &n), 0);
  EXPECT_EQ(getMagIndexNapr(&d, nullptr), 0);
}

TEST_F(Library, PriorityAndCategoryLetters) {
  // The cast matters where char is signed: Cyrillic CP866 letters lie above 127 and would
  // otherwise become negative.
  const uint8_t S = uint8_t("С"_866[0]), R = uint8_t("Р"_866[0]), H = uint8_t("Х"_866[0]);
  EXPECT_EQ(test_prt(S), 2);
  EXPECT_EQ(test_ctg('-'), 4);
  EXPECT_EQ(test_prt(H), -1);
  EXPECT_EQ(test_prt(0), -1);
  // An unknown letter is reported as -1 by test_prt, but priority and category replace it with a
  // default: 3, and 4, which is the category of "-".
  EXPECT_EQ(priority(H), 3);
  EXPECT_EQ(category(H), 4);
  EXPECT_EQ(c_prt(R), 1);
  EXPECT_EQ(c_ctg(H), 0);
  EXPECT_EQ(str_prior(7), "Б"_866[0]);
  EXPECT_EQ(str_prior(0), "Р"_866[0]);
  EXPECT_EQ(str_categ(9), '-');
  EXPECT_EQ(str_categ(1), "К"_866[0]);
  char t[8] = "x";
  // The category is passed first but printed last. Category 4 comes out as a blank, so (4, 2)
  // appends "С " to the "x" already there.
  char_cat_prt(t, 4, 2);
  EXPECT_EQ(u8(t), "xС ");
  t[0] = 0;
  char_cat_prt(t, 1, 0);
  EXPECT_EQ(u8(t), "РК");
}

TEST_F(Library, TheMarksOfATelegramGiveItsPriorityAndCategory) {
  // Marks in table order: an ordinary urgent one, a crypt one, an
  // international rocket, a letter.
  tab_cod table[4]{};
  // In each pair the category letter comes first, then the priority letter.
  const char* letters[4][2] = {{"-", "С"}, {"К", "П"}, {"М", "Р"}, {"И", "Р"}};
  for (int i = 0; i < 4; ++i) {
    table[i].categ = cp866::from_utf8(letters[i][0])[0];
    table[i].prior = cp866::from_utf8(letters[i][1])[0];
  }
  TABCOD = table;
  KOL_COD = 4;
  auto derive = [](std::initializer_list<int> marks) {
    uint16_t cod[16] = {};
    // The set holds 256 marks in 16 words: mark m is bit m % 16 of word m / 16, so mark 2 is bit 2
    // of word 0.
    for (int m : marks) cod[m / 16] |= uint16_t(1u << (m % 16));
    // Both start values lie outside the expected results, which shows that state_pr_cat sets them
    // even for an empty set.
    int ctg = -1;
    uint16_t prt = 9;
    state_pr_cat(&ctg, &prt, cod);
    return std::pair<int, int>(ctg, prt);
  };
  EXPECT_EQ(derive({}), std::make_pair(4, 4));
  EXPECT_EQ(derive({0}), std::make_pair(4, 2));
  EXPECT_EQ(derive({0, 1, 2}), std::make_pair(1, 0));  // the first category letter, the best priority
  // Bits keep no typing order, so this is the set of marks 0 and 2. Mark 0 has only "-", hence the
  // category comes from mark 2.
  EXPECT_EQ(derive({2, 0}), std::make_pair(2, 0));
  EXPECT_EQ(derive({3}), std::make_pair(6, 4));  // a letter always has priority 4
  // The table is a local array, so the global pointer must be cleared before the test returns.
  TABCOD = nullptr;
  KOL_COD = 0;
}

TEST_F(Library, ChannelNumbersRunInTheirCycles) {
  struct Case {
    t_tpln type;
    bool transmit;
    uint16_t from, to;
    int counted;  // what num_rc / num_tr gains
  };
  // Office numbers run from 1 to 999 and start again at 1; trunk and archive numbers go up to 9999
  // and then to 0, so a trunk passes from 999 to 1000. The kk_ types advance their channel number
  // too, but their total stays as it was.
  const Case cases[] = {
      {tln_ODP, false, 999, 1, 1}, {tln_ODP, false, 41, 42, 1}, {tln_MAG, true, 9999, 0, 1},
      {tln_ARX, false, 9999, 0, 1}, {tln_MAG, true, 999, 1000, 1}, {kk_AB, true, 7, 8, 0},
      {kk_KMG, false, 999, 1, 0},
  };
  for (const Case& c : cases) {
    DESLN& d = lines[1];
    d.type_line = c.type;
    d.count_rc = d.count_tr = c.from;
    d.num_rc = d.num_tr = 100;
    EXPECT_EQ(c.transmit ? inc_cnt_transmit(1) : inc_cnt_reciver(1), c.to) << c.type;
    EXPECT_EQ(c.transmit ? d.num_tr : d.num_rc, 100 + c.counted) << c.type;
    EXPECT_EQ(c.transmit ? d.count_rc : d.count_tr, c.from) << "the other direction stays";
  }
  // A line number outside the table gives 0; QLINES_TOTAL is the first one past its end.
  EXPECT_EQ(inc_cnt_reciver(-1), 0);
  EXPECT_EQ(inc_cnt_reciver(QLINES_TOTAL), 0);
  put_cnt_reciver(1, 5000);  // operator corrections take what they are given
  put_num_transmit(1, 7);
  EXPECT_EQ(get_cnt_reciver(1), 5000);
  EXPECT_EQ(get_num_transmit(1), 7);
  EXPECT_EQ(get_cnt_transmit(77), 0);
}

TEST_F(Library, AcceptancePointNamesAndSenderNumbers) {
  char t[10];
  // The nine characters and the terminator fill t exactly.
  form_exp_number(2, &office, t);
  EXPECT_STREQ(t, "123456/03");
  lines[2].num_sect = 123;  // a section above 99 never runs past the ten bytes
  // Filling the buffer first makes a missing terminator show up in the comparison.
  std::memset(t, 'x', sizeof t);
  form_exp_number(2, &office, t);
  EXPECT_STREQ(t, "123456/12");
  form_exp_number(2, nullptr, t);
  EXPECT_STREQ(t, "");

  struct Case {
    const char* text;
    int32_t account, telephone;  // -1: left as it was
  };
  // The account number is the run of digits at the very start. The telephone number also skips
  // hyphens and leading letters but stops at a blank, so "A1-2" gives 12 and "ABC 12" nothing.
  // Both take at most nine digits, which still fit in int32_t.
  const Case cases[] = {
      {"23-45-67 WORD", 23, 234567}, {"123456789012", 123456789, 123456789},
      {"", -1, -1}, {"ABC 12", -1, -1}, {" 12", -1, -1}, {"A1-2", -1, 12},
  };
  for (const Case& c : cases) {
    int32_t a = -1, b = -1;
    get_count_numb(&a, c.text);
    get_tele_numb(&b, c.text);
    EXPECT_EQ(a, c.account) << c.text;
    EXPECT_EQ(b, c.telephone) << c.text;
  }
}

TEST_F(Library, ItemsDatesAndTimes) {
  struct Case {
    int type, wide;
    int32_t x;
    const char* want;
  };
  // Type 0 pads with zeros, type 1 with blanks, and width 0 means no padding. Zeros go before a
  // minus sign, 1998 in two places keeps its last digits, and width 15 prints 42 unpadded.
  const Case items[] = {
      {0, 4, 7, "0007"}, {1, 4, 7, "   7"}, {0, 0, 7, "7"}, {0, 2, 1998, "98"},
      {0, 3, -5, "0-5"}, {0, 4, 2000000000, ""}, {0, 15, 42, "42"}, {0, 8, 4711, "00004711"},
  };
  for (const Case& c : items) {
    char s[32] = "";
    put_item(c.type, c.wide, c.x, s);
    EXPECT_STREQ(s, c.want) << c.x << " in " << c.wide;
  }
  char s[64] = "";
  put_item_ch(0, 3, 5, "N=", s);
  EXPECT_STREQ(s, "N=005 ");

  const char* dates[] = {"19/12", "19.12", "19.12.98", "19", "191298", "19121998", "19.12.1998", "1912"};
  for (int sep = 0; sep < 8; ++sep) {
    s[0] = 0;
    form_tek_date(s, sep);
    EXPECT_STREQ(s, dates[sep]) << sep;
  }
  const char* times[] = {"1405", "14.05", "14/05", "1405"};
  for (int sep = 0; sep < 4; ++sep) {
    s[0] = 0;
    form_tek_time(s, sep);
    EXPECT_STREQ(s, times[sep]) << sep;
  }
  s[0] = 0;
  // The number 0 adds nothing; any padding and the closing blank appear only with a real number.
  form_tek_unic(s, 0);
  EXPECT_STREQ(s, "");
  form_tek_unic(s, 4711);
  EXPECT_STREQ(s, "00004711 ");

  std::strcpy(s, "abc");
  // The size is that of the whole buffer with its terminator: of six bytes "abc" uses three, so
  // only "de" fits.
  ff_strcat(s, "defghij", 6);
  EXPECT_STREQ(s, "abcde");
  ff_strcat(s, "xyz", 6);  // no room left
  EXPECT_STREQ(s, "abcde");
  ff_strcpy(s, "0123456789", 4);
  EXPECT_STREQ(s, "012");
  EXPECT_EQ(ZUV_strcat(nullptr, "a"), nullptr);
  EXPECT_EQ(ZUV_strcat(s, nullptr), s);
}

// The signal may be Cyrillic, Latin or four commas. It counts with two blanks behind it, but not
// with one blank or with further text.
TEST_F(Library, EndSignalsAtTheEndOfATextOnly) {
  const std::string end = "\r\nНННН  "_866;
  EXPECT_TRUE(test_end_HH(("TEXT" + end).c_str()));
  EXPECT_TRUE(test_end_HH("TEXT NNNN  "));
  EXPECT_TRUE(test_end_HH(",,,,  "));
  EXPECT_FALSE(test_end_HH(("TEXT" + end + "MORE TEXT HERE").c_str()));
  EXPECT_FALSE(test_end_HH("NNNN "));
}

TEST_F(Library, JournalLinesOfAReceivedAndASentTelegram) {
  t_pascom p{};
  p.unic = 4711;
  p.ln_rec = 2;
  p.ncom_rec = 42;
  p.rc_time = zuv_now();  // 14:05 on 19 December 1998
  p.route = 123;
  p.index = 456;
  p.type_net = net_KC;
  // The journal line is allocated for the caller, who must release it with free_mem. Its first
  // byte is the mark 0xFA, so the text is compared from j + 1.
  char* j = form_in_jour(&p, 0);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(uint8_t(j[0]), 0xFA);
  EXPECT_EQ(u8(j + 1), "ПРИНЯТА Р 00004711 2 123456/03 0042 14:05 19.12 ДЛЯ 123456ПС");
  free_mem(j, 0);
  p.type_net = net_AT;
  j = form_in_jour(&p, 3);
  EXPECT_EQ(u8(j + 1), "ПРИНЯТА 00004711 2 123456/03 0042 14:05 19.12 ДЛЯ 123456АТ");
  free_mem(j, 0);

  p.ln_tr = 1;  // a line without a direction: no acceptance point
  p.ncom_tr = 7;
  p.tr_time = p.rc_time;
  p.numroute = 1;
  j = form_out_jour(&p, 2);
  EXPECT_EQ(u8(j + 1), "ПЕРЕДАНА В 00004711 1  0007 14:05 19.12 В ОБХОД ДЛЯ 123456АТ ");
  free_mem(j, 0);
  EXPECT_EQ(form_in_jour(nullptr, 0), nullptr);
}

TEST_F(Library, TransmissionFieldsOfAPassport) {
  lines[2].count_tr = 17;
  lines[2].num_tr = 3;
  t_pascom p{};
  p.ln_rec = 1;
  // The line is not passed in: form_tr_pas takes it from P_LINE, which SetUp made 2. The reception
  // line already in the passport must survive.
  form_tr_pas(&p);
  EXPECT_EQ(p.ln_tr, 2);
  EXPECT_EQ(p.ncom_tr, 17);
  EXPECT_EQ(p.ncoms_tr, 3);
  EXPECT_EQ(p.tr_time, zuv_now());
  EXPECT_STREQ(p.kas_num1, "123456/03");
  EXPECT_EQ(p.ln_rec, 1);
}

}  // namespace
