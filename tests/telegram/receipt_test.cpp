// The texts an operator position makes for paper and for the centre, as
// golden texts: the customer's receipt (its issuer line by the local
// country, the direction name centred, the total only with taxes), the
// delivery note of an edited telegram (cut at its second "=", read by its
// length wherever area 0's write index stands), and the notification
// message with its two destinations. Position 2 of direction 30
// ("ОПЕРАТОРЫ", acceptance point 654321/03); the clock stands at
// 21.12.26, 10:05.
#include <cstring>

#include "kernel/timers.h"
#include "platform/clock.h"
#include "store/passport.h"
#include "telegram/amount.h"
#include "telegram/marks.h"
#include "telegram/typed_fixture.h"

namespace {

class Receipts : public TypedTelegram {
 protected:
  void SetUp() override {
    TypedTelegram::SetUp();
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 5, 0, 0});
    time_read_dos();
    pass.unic = 4711;
    l.rc_pas = &pass;
    d().count_rc = 5;
    d().count_tr = 8;
  }
  void TearDown() override {
    l.rc_pas = nullptr;
    plat::use_real_clock();
    TypedTelegram::TearDown();
  }
  // A priced telegram paid at cash desk 2.
  void priced(const std::string& utf8, int32_t cost, int32_t nds, int32_t nal) {
    ASSERT_EQ(type(utf8), 0);
    l.trf.kassa = 2;
    l.trf.full_cost = cost;
    l.trf.nds_cost = nds;
    l.trf.nal_cost = nal;
  }
  std::string receipt() {
    char buf[sizeof l.buf] = {};
    form_receipt(buf);
    return u8(buf);
  }
  t_pascom pass{};
};

const std::string CLAIMS =
    "  ПРЕТЕНЗИИ ПРИНИМАЮТСЯ\r\n   B ТЕЧЕНИЕ 7 МЕСЯЦЕВ\r\n     CО ДНЯ ПОДАЧИ\r\n";

TEST_F(Receipts, TheReceiptOfAPaidTelegram) {
  priced("?СР+МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА'123900", 1100, 198, 0);
  C_COUNTRY_LOC = 1;
  EXPECT_EQ(receipt(),
            "  REVIZOZIVIRE ZUVER UV\r\n"
            "       ОПЕРАТОРЫ\r\n"
            "КВИТАНЦИЯ ЗА ТЕЛЕГРАММУ\r\n"
            "00004711 654321/032005 С 21.12.26 1005\r\n"
            "КУДА:МОСКВА ИВАНОВУ\r\n"
            "  СТОИМОСТЬ: 11.00 HДС: 1.98\r\n"
            "  ИТОГО:12.98\r\n" +
                CLAIMS);
  // The sales tax has its own label and joins the total.
  l.trf.nds_cost = 0;
  l.trf.nal_cost = 55;
  C_COUNTRY_LOC = 15;
  EXPECT_EQ(receipt(),
            "  ОАО ДОРВЕНТАЛИКС\r\n"
            "       ОПЕРАТОРЫ\r\n"
            "КВИТАНЦИЯ ЗА ТЕЛЕГРАММУ\r\n"
            "00004711 654321/032005 С 21.12.26 1005\r\n"
            "КУДА:МОСКВА ИВАНОВУ\r\n"
            "  СТОИМОСТЬ: 11.00 НЛГ С ПРОДАЖ:0.55\r\n"
            "  ИТОГО:11.55\r\n" +
                CLAIMS);
}

TEST_F(Receipts, WithoutTaxesThereIsNoTotalAndAnotherCountryNamesItself) {
  priced("МОСКВА ИВАНОВУ ПЕТРУ СЕРГЕЕВИЧУ ДОМ ДВАДЦАТЬ ПЯТЬ=ПРИЕЗЖАЮ'123900", 1100, 0, 0);
  C_COUNTRY_LOC = 7;
  std::strcpy(T_COUNTRY_DOC, cp866::from_utf8("КАЗАХСТАН").c_str());
  const std::string r = receipt();
  EXPECT_EQ(r.substr(0, r.find('\r')), "  МИНИСТЕРСТВО СВЯЗИ КАЗАХСТАН");
  EXPECT_NE(r.find("КУДА:МОСКВА ИВАНОВУ ПЕТРУ СЕРГЕЕВИЧУ ДОМ ДВАД\r\n"), std::string::npos)
      << "the address at most 40 bytes: " << r;
  EXPECT_NE(r.find("  СТОИМОСТЬ: 11.00\r\n  ПРЕТЕНЗИИ"), std::string::npos) << r;
  EXPECT_EQ(r.find("ИТОГО"), std::string::npos);
}

TEST_F(Receipts, TheDirectionNameIsCentred) {
  struct Case {
    const char* name;
    int dlina;
    const char* out;
  };
  const Case cases[] = {
      {"ОПЕРАТОРЫ", 23, "       ОПЕРАТОРЫ\r\n"},
      {"ОПЕРАТОРЫ", 46, "                  ОПЕРАТОРЫ\r\n"},
      {"ОПЕРАТОРЫ", 9, "ОПЕРАТОРЫ\r\n"},
      {"ОПЕРАТОРЫ", 4, "ОПЕРАТОРЫ\r\n"},
  };
  for (const Case& c : cases) {
    std::strcpy(d().snp->adr, cp866::from_utf8(c.name).c_str());
    char buf[64] = "";
    put_name_ndr(buf, c.dlina);
    EXPECT_EQ(u8(buf), c.out) << c.dlina;
  }
  STB_ROUTE* was = d().snp;
  d().snp = nullptr;
  char buf[32] = "";
  put_name_ndr(buf, 23);
  EXPECT_EQ(u8(buf), std::string(11, ' ') + "\r\n") << "a line without a direction: an empty name";
  d().snp = was;
}

// The edited text of a delivered telegram placed in area 0 as the editing
// for output leaves it, with its length in ed_size.
class Notes : public Receipts {
 protected:
  void edited(const std::string& utf8) {
    const std::string t = cp866::from_utf8(utf8);
    ASSERT_EQ(buf_kyw(LINE, 0, 0), 1);
    for (char c : t) ASSERT_EQ(buf_write(LINE, 0, uint8_t(c)), 1);
    l.ed_size = int16_t(t.size());
  }
  std::string note() {
    char* n = form_note(&pass);
    EXPECT_EQ(n, l.note);
    std::string s = n ? u8(n) : "";
    if (n) free_mem(n, 0);
    l.note = nullptr;
    return s;
  }
};

const std::string NOTE_HEAD = std::string(30, '-') + "\n\r\t\t Р А С П И С К А \n\rПPИHЯТА " +
                              "10.05 21.12.26 00004711 0002 005 009\r\n\r\n";
const std::string NOTE_END = "\n\n\rПОЛУЧИЛ:            ВPЕМЯ:";

TEST_F(Notes, TheNoteHoldsTheTelegramUpToItsSecondEquals) {
  edited("ЗЦЗЦ 123 МОСКВА=ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА=ПЕТРОВ");
  EXPECT_EQ(note(), NOTE_HEAD + "ЗЦЗЦ 123 МОСКВА=ИВАНОВУ" + NOTE_END);
  // Without a second "=" the whole edited text, read by its length: the
  // write index of area 0 has moved back meanwhile.
  edited("МОСКВА=ПРИЕЗЖАЮ");
  ASSERT_EQ(buf_kyw(LINE, 0, 3), 1);
  EXPECT_EQ(note(), NOTE_HEAD + "МОСКВА=ПРИЕЗЖАЮ" + NOTE_END);
  // At most 200 bytes of the telegram.
  edited(std::string(250, 'A'));
  EXPECT_EQ(note(), NOTE_HEAD + std::string(200, 'A') + NOTE_END);
}

TEST_F(Receipts, TheNotificationGoesToItsIndexOrBackToTheLinesDirection) {
  priced("?УС+МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА'123900", 1100, 0, 0);
  std::strcpy(reinterpret_cast<char*>(pass.data_give), cp866::from_utf8("ПЕТРОВ ТВЕРСКАЯ 5").c_str());
  const int32_t was = ROUTE_YB;
  ROUTE_YB = 123999;  // no direction serves it: back to the line's own
  form_mess_YB(&pass);
  ASSERT_EQ(list(30, 0, 3).size(), 1u);
  const uint32_t slot = list(30, 0, 3)[0];
  EXPECT_EQ(stored_passport(slot).nline, LINE);
  const std::string golden =
      "СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ\n\r00004711 654321/032005 21.12.26 10.05 УС\r\n\r\n"
      "ПОЛУЧАТЕЛЬ :МОСКВА ИВАНОВУ\r\nОТПРАВИТЕЛЬ:ПЕТРОВ ТВЕРСКАЯ 5\r\n";
  EXPECT_EQ(u8(stored_text(slot)).substr(0, golden.size()), golden);
  // With УВ, to the direction of its index, for any of its lines.
  ASSERT_EQ(type("?УВ+МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ'123900"), 0);
  ROUTE_YB = 123900;
  form_mess_YB(&pass);
  ASSERT_EQ(list(10, 0, 3).size(), 1u);
  const uint32_t to_index = list(10, 0, 3)[0];
  EXPECT_EQ(stored_passport(to_index).nline, -1);
  const std::string t = u8(stored_text(to_index));
  EXPECT_EQ(t.substr(0, t.find("\r\n")), "СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ\n\r00004711 654321/032005 21.12.26 10.05 УВ");
  ROUTE_YB = was;
}

}  // namespace

namespace {

TEST_F(Receipts, TheJournalFormOfANotificationGoesToTheExchangeService) {
  STB_ROUTE* was = STB_KCC;
  STB_KCC = TB_NAPR[10];  // the processing workplace stands in for it
  pass.ln_rec = LINE;
  pass.prt = 3;
  pass.ctg = 4;
  form_jour_YB(&pass, cp866::from_utf8("ДОСТАВЛЕНА").c_str());
  ASSERT_EQ(list(10, 0, 3).size(), 1u);
  const std::string t = u8(stored_text(list(10, 0, 3)[0]));
  const std::string title = "СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ\n\r";
  EXPECT_EQ(t.substr(0, title.size()), title);
  EXPECT_NE(t.find("ЖPН"), std::string::npos) << "the journal line: " << t;
  EXPECT_NE(t.find("\r\nДОСТАВЛЕНА"), std::string::npos) << t;
  EXPECT_EQ(stored_passport(list(10, 0, 3)[0]).nline, -1);
  STB_KCC = was;
}

}  // namespace
