// The lists of accepted telegrams of an operator position with the real
// store and list file: both printed forms as golden texts (the
// advance-account form sent back to the position, the short form of a
// telephone-acceptance line to the list index or its own direction), the
// 21st telegram closing a full list, new account data starting a new one,
// telegrams a list leaves out, and a list that goes on after a restart.
// Position 2 of direction 30 ("ОПЕРАТОРЫ", acceptance point 654321/03);
// the clock stands at 21.12.26, 10:05.
#include <cstring>

#include "config/params.h"
#include "files/files.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/durable.h"
#include "store/passport.h"
#include "telegram/country.h"
#include "telegram/lists.h"
#include "telegram/marks.h"
#include "telegram/typed_fixture.h"

namespace {

class Lists : public TypedTelegram {
 protected:
  void SetUp() override {
    TypedTelegram::SetUp();
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 5, 0, 0});
    time_read_dos();
    NAME_OPI = opi;
    ASSERT_EQ(start_opi(), 1);
    d().sign_list = 1;
    d().type_line = tln_RKG;
    d().count_rc = 5;
    C_COUNTRY_LOC = 1;
    l.rc_pas = &pass;
    std::strcpy(l.data_give, cp866::from_utf8("0042 ООО РОМАШКА").c_str());
  }
  void TearDown() override {
    l.rc_pas = nullptr;
    NAME_OPI = nullptr;
    plat::use_real_clock();
    TypedTelegram::TearDown();
  }
  // A telegram accepted at cash desk kassa and handed to the list.
  void accepted(const std::string& utf8, uint32_t unic, int32_t cost, int32_t nds, int32_t nal = 0,
                int kassa = 3, bool new_data = false) {
    ASSERT_EQ(type(utf8), 0) << utf8;
    l.trf.kassa = int16_t(kassa);
    l.trf.t_word = 4;
    l.trf.full_cost = cost;
    l.trf.nds_cost = nds;
    l.trf.nal_cost = nal;
    l.dl_dan = new_data ? 5 : 0;
    l.sign_end = 0;
    pass.unic = unic;
    pass.prt = 3;
    pass.ctg = 4;
    form_list();
  }
  // The lists waiting in queue 3 of direction napr, in UTF-8, without the
  // end signal the store gave them.
  std::vector<std::string> sent(int napr) {
    std::vector<std::string> v;
    for (uint32_t s : list(napr, 0, 3)) {
      std::string t = u8(stored_text(s));
      v.push_back(t.substr(0, t.rfind("\r\nНННН")));
    }
    return v;
  }
  char opi[16] = "C:\\OPIS.DAT";
  t_pascom pass{};
};

const std::string HYPHENS(67, '-');

TEST_F(Lists, TheAdvanceAccountFormGoesBackToThePosition) {
  accepted("МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА=ПЕТРОВ", 4711, 1100, 198);
  accepted("ТВЕРЬ СИДОРОВУ ПЕТРУ=ПОЗДРАВЛЯЮ", 4712, 950, 171);
  EXPECT_EQ(d().sign_serii, 1);
  EXPECT_EQ(count_list(), 2);
  EXPECT_TRUE(plat::is_durable(F_OPI)) << "a listed record is on the disk before the answer leaves";
  ASSERT_TRUE(close_list(LINE));
  EXPECT_EQ(d().sign_serii, 0);
  const auto lists = sent(30);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(stored_passport(list(30, 0, 3)[0]).nline, LINE) << "printed on this very line";
  EXPECT_EQ(lists[0],
            "1        REVIZOZIVIRE ZUVER UV\r\n"
            "21.12                  ОПЕРАТОРЫ\r\n"
            "         ОПИСЬ ТЕЛЕГРАММ, ПРИНЯТЫХ В СЧЕТ АВАНСА\r\n"
            "АВ.СЧ.N 0042 (0042 ООО РОМАШКА)\r\n" +
                HYPHENS + "\r\n" +
                "КАСС.N      КАТ.ВИД СЛОВ       Р.К.     ПОДПИСЬ       КУДА\r\n" + HYPHENS + "\r\n" +
                "654321/033005  П      4         11.00 ПЕТРОВ        МОСКВА ИВАНОВУ\r\n"
                "654321/033005  П      4          9.50               ТВЕРЬ СИДОРОВУ \r\n" +
                HYPHENS + "\r\n" +
                "ВСЕГО ТЕЛЕГРАММ - 02 СУММА: 20.50  НЛГ: 3.69 Итого: 24.19\r\n\r\n"
                "     ПОДПИСЬ: \r\n\r\n"
                "0042 20.50 3.69 2 21.12     1\r\n\r\n");
  // Closed, the list leaves nothing in the file for a restart to take up.
  char r[140] = {};
  ASSERT_TRUE(rd_rec_list(1, r));
  EXPECT_EQ(r[0], 0);
}

TEST_F(Lists, WithoutVatTheAdvanceTotalsHaveNoTaxAndOnlyAdvanceTelegramsAreListed) {
  accepted("МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ", 4711, 1100, 0);
  accepted("МОСКВА ИВАНОВУ=НАЛИЧНЫЕ", 4712, 1100, 0, 0, 2);  // paid at the cash desk
  EXPECT_EQ(count_list(), 1);
  ASSERT_TRUE(close_list(LINE));
  const std::string t = sent(30).at(0);
  EXPECT_NE(t.find("ВСЕГО ТЕЛЕГРАММ - 01 СУММА: 11.00\r\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("НЛГ"), std::string::npos);
  EXPECT_EQ(t.find("Итого"), std::string::npos);
  EXPECT_NE(t.find("0042 11.00  1 21.12     1\r\n"), std::string::npos) << t;
}

TEST_F(Lists, TheShortFormOfATelephoneLineGoesToTheListIndexOrItsOwnDirection) {
  d().type_line = tln_RT;
  std::strcpy(l.data_give, cp866::from_utf8("0077 ЗАО ВОСТОК").c_str());
  accepted("?УВ+МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА", 4711, 1100, 198, 55, 2);
  accepted("ТВЕРЬ=ТЕКСТ", 4712, 950, 0, 0, 2);
  const int32_t was = ROUTE_OPIS;
  ROUTE_OPIS = 123900;  // the processing workplace, direction 10
  ASSERT_TRUE(close_list(LINE));
  ASSERT_EQ(sent(10).size(), 1u);
  EXPECT_EQ(stored_passport(list(10, 0, 3)[0]).nline, -1) << "for any line of the list index";
  EXPECT_EQ(sent(10)[0],
            "\r\n0001 0077 ЗАО ВОСТОК"
            "\r\n00004711 654321/03005 21.12 УВЕД 0004 11.00 НДС:1.98 НЛГ:0.55\r\nМОСКВА ИВАН"
            "\r\n00004712 654321/03005 21.12 0004 9.50 ТВЕРЬ"
            "\r\n /20.50 НДС:1.98 НЛГ:0.55 ИТОГО:23.03 10.05");
  // An index without a direction: to the line's own direction and line.
  ROUTE_OPIS = 123999;
  accepted("ТВЕРЬ=ТЕКСТ", 4713, 950, 0, 0, 2);
  ASSERT_TRUE(close_list(LINE));
  ASSERT_EQ(sent(30).size(), 1u);
  EXPECT_EQ(stored_passport(list(30, 0, 3)[0]).nline, LINE);
  EXPECT_EQ(sent(30)[0].substr(0, 7), "\r\n0002 ");
  ROUTE_OPIS = was;
}

TEST_F(Lists, AShortRecordOf59CharactersPutsTheTextOnALineOfItsOwn) {
  d().type_line = tln_RT;
  // 58 characters before the excerpt, then 59.
  const std::string head = "\r\n00004711 654321/03005 21.12 УВЕД 0004 ";
  accepted("?УВ+МОСКВА=ТЕКСТ", 4711, 123456, 22222, 0, 2);
  accepted("?УВ+МОСКВА=ТЕКСТ", 4711, 1234567, 22222, 0, 2);
  char r[141] = {};
  ASSERT_TRUE(rd_rec_list(1, r));
  EXPECT_EQ(u8(r), head + "1234.56 НДС:222.22 МОСКВА");
  ASSERT_TRUE(rd_rec_list(2, r));
  EXPECT_EQ(u8(r), head + "12345.67 НДС:222.22\r\nМОСКВА");
  EXPECT_EQ(std::strlen(r), 59u + 2u + 6u);
}

TEST_F(Lists, The21stTelegramClosesTheFullListAndNewAccountDataStartsANewOne) {
  // The reception closes a full or superseded list before it lists the
  // telegram.
  auto reception = [&](const std::string& text, uint32_t unic, bool new_data) {
    if (d().sign_serii && (new_data || count_list() >= 20)) {
      ASSERT_TRUE(close_list(LINE));
    }
    accepted(text, unic, 100, 0, 0, 3, new_data);
  };
  for (uint32_t k = 1; k <= 20; ++k) reception("МОСКВА=ТЕКСТ", k, false);
  EXPECT_EQ(count_list(), 20);
  EXPECT_TRUE(sent(30).empty());
  reception("МОСКВА=ТЕКСТ", 21, false);
  ASSERT_EQ(sent(30).size(), 1u);
  EXPECT_NE(sent(30)[0].find("ВСЕГО ТЕЛЕГРАММ - 20 СУММА: 20.00"), std::string::npos);
  EXPECT_EQ(count_list(), 1);
  EXPECT_EQ(d().num_list, 2);
  // Another customer's data in the middle of the series: a new list.
  std::strcpy(l.data_give, cp866::from_utf8("0043 ИП КУЗНЕЦОВ").c_str());
  reception("МОСКВА=ТЕКСТ", 22, true);
  ASSERT_EQ(sent(30).size(), 2u);
  EXPECT_NE(sent(30)[1].find("ВСЕГО ТЕЛЕГРАММ - 01"), std::string::npos);
  EXPECT_EQ(d().num_list, 3);
  EXPECT_EQ(count_list(), 1);
}

TEST_F(Lists, AListGoesOnAfterARestart) {
  accepted("МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ", 4711, 1100, 198);
  accepted("ТВЕРЬ=ТЕКСТ", 4712, 950, 171);
  // The program ends: the line's record and the open series are gone, the
  // list file stays. The next start opens it again and the line's process
  // takes its record.
  d().sign_serii = 0;
  d().num_list = 0;
  ASSERT_EQ(ZUV_close(F_OPI), 0);
  F_OPI = -1;
  ASSERT_EQ(start_opi(), 1);
  TABLIN[LINE].loc_ln = nullptr;
  running();
  t_locln* fresh = init_loc_ln();
  EXPECT_EQ(d().sign_serii, 1);
  EXPECT_EQ(d().num_list, 1);
  EXPECT_EQ(fresh->list_tel.count, 2);
  EXPECT_EQ(fresh->list_tel.cost, 2050);
  EXPECT_EQ(fresh->list_tel.nds, 369);
  l.list_tel = fresh->list_tel;
  free_mem(fresh, 0);
  TABLIN[LINE].loc_ln = &l;
  ASSERT_EQ(InitLocBuffers(LINE, l.head.buffers), 1);
  accepted("ОРЕЛ=ТЕКСТ", 4713, 500, 90);
  ASSERT_TRUE(close_list(LINE));
  const std::string t = sent(30).at(0);
  EXPECT_NE(t.find("МОСКВА ИВАНОВУ"), std::string::npos) << t;
  EXPECT_NE(t.find("ТВЕРЬ"), std::string::npos) << t;
  EXPECT_NE(t.find("ВСЕГО ТЕЛЕГРАММ - 03 СУММА: 25.50  НЛГ: 4.59 Итого: 30.09"), std::string::npos) << t;
  // Nothing open: nothing to take up.
  d().sign_serii = 0;
  list_restore(LINE);
  EXPECT_EQ(d().sign_serii, 0);
  EXPECT_EQ(count_list(), 0);
}

TEST_F(Lists, MarkNamesAccountNumbersAndTheSignatureColumn) {
  EXPECT_EQ(num_account("0042 ООО"), 42);
  EXPECT_EQ(num_account("12345"), 1234);
  EXPECT_EQ(num_account("12А4 "), 0);
  EXPECT_EQ(num_account(""), 0);
  uint16_t cod[16] = {};
  for (int k = 0; k < KOL_COD; ++k)
    if (TABCOD[k].inf[0]) mark_set(cod, k);
  char names[64] = "";
  mess_wid(names, cod);
  EXPECT_LE(std::strlen(names), 20u) << "at most 20 characters of names";
  EXPECT_EQ(names[0], ' ');
  ASSERT_EQ(type("МОСКВА=ТЕКСТ"), 0);
  char podp[32] = "";
  mess_podp(podp);
  EXPECT_EQ(std::string(podp), std::string(13, ' ')) << "one \"=\": a blank signature";
}

}  // namespace
