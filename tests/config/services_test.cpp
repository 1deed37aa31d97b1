// Common supervisor services: operating numbers, the answer-back check and
// its cache, the current-archive counters, the configuration marks, the
// weekday, text entries and the disk table with its drive question.
#include <gtest/gtest.h>

#include <string>

#include "config/dir_fixture.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/ring.h"
#include "lines/rsl.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "store/store.h"
#include "tables/strings.h"

namespace {

class Services : public DirDir {
 protected:
  void SetUp() override {
    DirDir::SetUp();
    plat::screen_fill(' ', 0x07);
    WN_start(1);
    w = WN_create(0, 79, 5, 10, 0x1F, 0x1F);
    for (CASH_AO& c : CashAO) c = {-1, 0, ""};
    TEK_DAT = {2026, 21, 12};
    TEK_TIME = {0, 12, 0, 0};
    RS_QLINES = int16_t(QLINES_TOTAL);  // commands reach every line
  }
  static void keys(std::initializer_list<std::pair<int, int>> ks) {
    for (auto [s, c] : ks) plat::key_inject(uint8_t(s), uint8_t(c));
  }
  // True when a refusal tone was started since the last call.
  static bool refused() {
    bool r = PR_SOUND && plat::sound_frequency() == SOUND_ERRS[0].friqw;
    PR_SOUND = 0;
    plat::sound_tone(0);
    return r;
  }
  // An answer-back file with line 5 configured as "12.45" and zero bytes.
  void answer_file() {
    std::string f(20480, '.');
    f.replace(5 * 20, 20, std::string("12.45") + std::string(15, '\0'));
    f.replace(6 * 20, 20, "ABCDEFGHIJKLMNOPQRST");
    put("ANSWER.DAT", f);
    F_A_ANSWER = ZUV_open("ANSWER.DAT", F_RDWR);
    ASSERT_GE(F_A_ANSWER, 0);
  }
  WN_ts* w = nullptr;
};

TEST_F(Services, FormKassNumber) {
  STB_ROUTE np{};
  DESLN d{};
  char buf[16];
  struct Case {
    const char* ikspl;
    uint16_t sect;
    const char* want;
  } cases[] = {{"ABCDEF", 3, "ABCDEF/03"}, {"ABC", 7, "ABC/07"}, {"ABCDEF", 99, "ABCDEF/99"},
               {"ABCDEF", 100, "ABCDEF/10"}, {"ABCDEF", 65535, "ABCDEF/65"}};
  for (const Case& c : cases) {
    std::snprintf(np.ikspl_num, sizeof np.ikspl_num, "%s", c.ikspl);
    d.snp = &np;
    d.num_sect = c.sect;
    std::memset(buf, '#', sizeof buf);
    form_kass_number(&d, buf);
    EXPECT_STREQ(buf, c.want);
    EXPECT_EQ(buf[10], '#') << "wrote past the 10 bytes";
  }
  d.snp = nullptr;
  form_kass_number(&d, buf);
  EXPECT_STREQ(buf, "");
  std::strcpy(buf, "x");
  form_kass_number(nullptr, buf);
  EXPECT_STREQ(buf, "");
  form_kass_number(&d, nullptr);  // nothing written, nothing broken
}

TEST_F(Services, CheckAoAcceptsPrefixesAndDots) {
  answer_file();
  struct Case {
    const char* received;
    int want;
  } cases[] = {{"12345", 1}, {"12X45", 1}, {"12", 1}, {"13", 0}, {"123456", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(check_ao(5, c.received), c.want) << c.received;
  EXPECT_EQ(check_ao(5, nullptr), 0);
  // A prefix of one character is enough, and so is any first character
  // against a '.' in the configured answer-back.
  EXPECT_EQ(check_ao(5, "1"), 1);
  EXPECT_EQ(check_ao(7, "x"), 1);
  // Only the first 20 characters count.
  EXPECT_EQ(check_ao(6, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 1);
  // An answer-back beyond the end of the file cannot be read: no match.
  EXPECT_EQ(check_ao(2000, "12"), 0);
  char ao[21];
  EXPECT_EQ(read_chk_ao(2000, ao), 0);
  EXPECT_STREQ(ao, "");
}

TEST_F(Services, AnswerBackCacheKeepsTheMostRecent) {
  answer_file();
  char ao[21];
  ASSERT_EQ(read_chk_ao(6, ao), 1);
  EXPECT_STREQ(ao, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(CashAO[0].nl, 6);
  // A hit is served from the cache, not from the file.
  ZUV_lseek(F_A_ANSWER, 6 * 20, SEEK_SET);
  ZUV_write(F_A_ANSWER, "changed.............", 20);
  ASSERT_EQ(read_chk_ao(6, ao), 1);
  EXPECT_STREQ(ao, "ABCDEFGHIJKLMNOPQRST");

  // All 16 in use: the one unused for longest goes.
  const uint32_t now = zuv_now();
  for (int i = 0; i < Q_CASH_AO; ++i) CashAO[i] = {int16_t(100 + i), now - 10 + uint32_t(i == 9 ? 0 : 5), ""};
  CashAO[9].tm = now - 10;
  ASSERT_EQ(read_chk_ao(5, ao), 1);
  EXPECT_EQ(CashAO[9].nl, 5);
  EXPECT_EQ(CashAO[9].tm, now);
  // When every entry was used this very second, entry 0 is taken.
  for (CASH_AO& c : CashAO) c.tm = now;
  ASSERT_EQ(read_chk_ao(7, ao), 1);
  EXPECT_EQ(CashAO[0].nl, 7);
  // A failed read leaves the chosen entry as it was.
  CashAO[0] = {7, now - 100, "kept"};
  ASSERT_EQ(read_chk_ao(3000, ao), 0);
  EXPECT_EQ(CashAO[0].nl, 7);
  EXPECT_STREQ(CashAO[0].AO, "kept");
}

TEST_F(Services, CurrentArchiveCounters) {
  TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
  struct Step {
    bool inc;
    int np, que;
    uint32_t q, m, t, b;
  } steps[] = {
      {true, 5, 0, 1, 0, 0, 0}, {true, 5, 1, 1, 1, 0, 0},  {true, 7, 2, 1, 1, 1, 0},
      {true, 0, 0, 1, 1, 1, 0}, {true, 0, 1, 1, 1, 1, 1},  {true, 5, 3, 1, 1, 1, 1},
      {false, 5, 0, 0, 1, 1, 1}, {false, 5, 0, 0, 1, 1, 1}, {false, 0, 1, 0, 1, 1, 0},
      {false, 0, 1, 0, 1, 1, 0}};
  for (const Step& s : steps) {
    (s.inc ? tarx_corr_inc : tarx_corr_dec)(s.np, s.que);
    EXPECT_EQ(TR_SOOB_QUE, s.q);
    EXPECT_EQ(TR_SOOB_MOD, s.m);
    EXPECT_EQ(TR_SOOB_TRAN, s.t);
    EXPECT_EQ(TR_SOOB_BAD, s.b);
  }
  EXPECT_EQ(inf_tarx_qs(), 2u);
}

TEST_F(Services, ConfigurationMarks) {
  WN_ts* title = WN_create(0, 79, 0, 1, 0x14, 0x14);
  WN_ts* old = wn[0];
  wn[0] = title;
  SAVE_CNF = FALSE;
  start_conf();
  EXPECT_EQ(SAVE_CNF, TRUE);
  EXPECT_EQ(WN_reads(title, 12, 1), 'S' | 0x94 << 8);
  EXPECT_TRUE(PR_SOUND && plat::sound_frequency() == SOUND_SAVE[0].friqw);
  PR_SOUND = 0;
  plat::sound_tone(0);
  start_conf();  // already marked: no second tone
  EXPECT_FALSE(PR_SOUND);
  end_conf();
  EXPECT_EQ(SAVE_CNF, FALSE);
  EXPECT_EQ(WN_reads(title, 12, 1), ' ' | 0x14 << 8);
  wn[0] = old;
}

TEST_F(Services, WeekdayAndTextEntries) {
  TEK_DAT = {2026, 20, 12};
  EXPECT_EQ(get_week_day(), 6);  // a Sunday
  TEK_DAT = {2026, 21, 12};
  EXPECT_EQ(get_week_day(), 0);
  TEK_DAT = {2000, 29, 2};
  EXPECT_EQ(get_week_day(), 1);

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"AB  ", "AB"}, {"A B", "A B"}, {"   ", ""}, {"", ""}};
  for (const Case& c : cases) {
    char s[16];
    std::strcpy(s, c.in);
    string_trunc(s);
    EXPECT_STREQ(s, c.out);
  }

  put("ENTRY.TXT", "    ; comment\r\n\r\n   WORD rest\r\n");
  int fd = ZUV_open("ENTRY.TXT", F_RDONLY);
  ASSERT_GE(fd, 0);
  char buf[40];
  char* p = get_string_k(buf, 40, fd);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "WORD rest");
  EXPECT_EQ(p, buf + 3);
  EXPECT_EQ(get_string_k(buf, 40, fd), nullptr);
  ZUV_close(fd);
}

TEST_F(Services, DiskTableAndTheDriveQuestion) {
  Devices[0] = {'C', TRUE, 3, FALSE, 0};
  Devices[1] = {'D', TRUE, 4, TRUE, 0};
  Devices[2] = {' ', FALSE, 0, FALSE, 0};
  Devices[3] = {'E', FALSE, 5, TRUE, 0};  // past the end of the used part
  EXPECT_EQ(test_wint(4), TRUE);
  EXPECT_EQ(test_wint(5), 0);
  EXPECT_EQ(get_name_disc(3), 'C');
  EXPECT_EQ(get_name_disc(9), 'X');
  EXPECT_EQ(get_number_disc('D'), 4);
  EXPECT_EQ(get_number_disc('E'), 0);
  EXPECT_EQ(is_LAN_disc('D'), TRUE);
  EXPECT_EQ(is_LAN_disc('E'), TRUE);  // all 15 entries are searched
  EXPECT_EQ(is_LAN_disc('C'), 0);

  WN_ts* old = wn[6];
  wn[6] = WN_create(10, 50, 10, 13, 0x1F, 0x1F);
  keys({{46, 'c'}, {28, 13}});
  EXPECT_EQ(input_disc_name(), 'C');
  EXPECT_FALSE(refused());
  keys({{16, 'q'}, {28, 13}});
  EXPECT_EQ(input_disc_name(), 'Q');  // not in the table: tone and message, still returned
  EXPECT_TRUE(refused());
  keys({{1, 27}});
  EXPECT_EQ(input_disc_name(), 0);
  wn[6] = old;
}

// The lines ordered into S_BD since the last call (command 4 in the ring).
static std::vector<int> orders() {
  std::vector<int> got;
  SIORS ev;
  while (rs_read(&ev))
    if (ev.sourc == EV_CMD && ev.s == 4 && ev.p.inf[0] == S_BD) got.push_back(ev.line);
  return got;
}

TEST_F(Services, ArchiveShortageOrdersTheInputLinesOnceWhateverTheScreen) {
  enableWriteToBufRead = 1;
  orders();
  make_lines(6);
  const t_tpln types[6] = {tln_RKG, tln_MAG, tln_OBT, tln_ODP, tln_LNI, tln_PT};
  for (int i = 0; i < 6; ++i) TABLIN[i].type_line = types[i];
  EMK_TARX = 100;
  TARX_MIN = 10;
  IS_BD_ARX = FALSE;
  NUMBER_WINDOW = 5;  // another window is open: the judgement is made all the same
  P_VIZ = 0;
  TR_SOOB_QUE = 89;
  TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
  tarx_corr_inc(3, 0);  // 90 held: 10 per cent free, exactly the bound
  EXPECT_EQ(IS_BD_ARX, FALSE);
  EXPECT_TRUE(orders().empty());
  tarx_corr_inc(3, 1);  // 91 held
  EXPECT_EQ(IS_BD_ARX, TRUE);
  EXPECT_EQ(orders(), (std::vector<int>{0, 1, 3, 4}));
  EXPECT_TRUE(refused());
  tarx_corr_inc(3, 2);  // still short: no second order
  EXPECT_TRUE(orders().empty());
  tarx_corr_dec(3, 0);
  tarx_corr_dec(3, 0);  // 90 held again: recovered
  EXPECT_EQ(IS_BD_ARX, FALSE);
  EXPECT_EQ(tarx_protect(), 1);
  NUMBER_WINDOW = 0;
}

TEST_F(Services, MemoryShortageOrdersTheLinesOnce) {
  enableWriteToBufRead = 1;
  orders();
  make_lines(4);
  const t_tpln types[4] = {tln_MAG, tln_LNO, tln_RKR, tln_OBT};
  for (int i = 0; i < 4; ++i) TABLIN[i].type_line = types[i];
  DMEM_MIN = 20;  // 20,480 bytes
  IS_BD_MEM = FALSE;
  NUMBER_WINDOW = 5;
  EXPECT_EQ(mem_judge("20.480"), 1);
  EXPECT_EQ(mem_judge("20.479"), 0);
  EXPECT_EQ(IS_BD_MEM, TRUE);
  EXPECT_EQ(orders(), (std::vector<int>{0, 2}));
  EXPECT_EQ(mem_judge("1.000"), 0);  // still short: ordered once
  EXPECT_TRUE(orders().empty());
  EXPECT_EQ(mem_judge("1.048.576"), 1);
  EXPECT_EQ(IS_BD_MEM, FALSE);
  EXPECT_EQ(mem_judge(""), 1);  // no figure: no verdict
  NUMBER_WINDOW = 0;
}

TEST_F(Services, TypePredicates) {
  DESLN d{};
  struct Case {
    t_tpln t;
    int rk, cnt;
  } cases[] = {{tln_RKG, 1, 1}, {tln_ODP, 1, 0}, {tln_PT, 1, 0}, {tln_MAG, 0, 0},
               {tln_LNO, 1, 1}, {tln_ARX, 0, 1}, {tln_RM, 0, 1}};
  for (const Case& c : cases) {
    d.type_line = c.t;
    EXPECT_EQ(prow_type_rk(&d), c.rk) << c.t;
    EXPECT_EQ(prow_count_null(&d), c.cnt) << c.t;
  }
  EXPECT_EQ(prow_type_rk(nullptr), 0);
  EXPECT_EQ(prow_count_null(nullptr), 0);
}

}  // namespace
