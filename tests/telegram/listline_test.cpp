// The list of accepted telegrams on the real kernel and the simulated
// clock, with the operator typing advance telegrams at the emulated board
// (the demo's business mark ДЛ made an advance-account mark here): the
// first telegram of a series asks for the account data and opens the
// list, each confirmed telegram adds its record, and the 21st closes the
// full list, which goes back to the position as a service telegram printed
// there at once, and opens the next one.
#include <fstream>

#include "config/params.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "telegram/lists.h"
#include "telegram/opline_fixture.h"

namespace {

class AdvanceSeries : public OperatorDialog {
 protected:
  void SetUp() override {
    OperatorDialog::SetUp();
    // Mark 49 (ДЛ) paid from an advance account: cash-desk kind 3.
    std::ifstream in(root + "/CODES.CFG", std::ios::binary);
    std::string codes((std::istreambuf_iterator<char>(in)), {});
    const std::string from = cp866::from_utf8("49 1 0 0 2 0 ДЛ"), to = cp866::from_utf8("49 1 0 0 3 0 ДЛ");
    const size_t at = codes.find(from);
    ASSERT_NE(at, std::string::npos);
    codes.replace(at, from.size(), to);
    std::ofstream(root + "/CODES.CFG", std::ios::binary) << codes;
    proc1_st_cod();
    NAME_OPI = opi;
    ASSERT_EQ(start_opi(), 1);
  }
  void TearDown() override {
    NAME_OPI = nullptr;
    OperatorDialog::TearDown();
  }
  // The service telegrams (the lists) of the position's direction in
  // queue q: 0 waiting, 1 being printed at the position, 2 printed and
  // confirmed.
  static std::vector<std::string> lists(int q) {
    std::vector<std::string> v;
    for (int prt = 0; prt < 5; ++prt)
      for (uint32_t s : list(50, q, prt))
        if (stored_passport(s).type == 1) v.push_back(cp866::to_utf8(stored_text(s)));
    return v;
  }
  // One telegram typed and confirmed; the account data when asked for.
  void telegram(FarEnd& f, int k) {
    const std::string asked = input(f, "?ДЛ+МОСКВА ИВАНОВУ=ТЕКСТ " + std::to_string(k) + "'123900");
    if (asked.find("ВВЕДИТЕ ДАННЫЕ ПОДАТЕЛЯ") != std::string::npos) input(f, "0042 ООО РОМАШКА");
    f.who();
    wait_s(20);
    f.take();
  }
  char opi[16] = "C:\\OPIS.DAT";
};

TEST_F(AdvanceSeries, The21stTelegramClosesTheFullListAndOpensTheNext) {
  position([&] {
    wait_s(2);
    d().type_line = tln_RKG;
    d().sign_list = 1;
    FarEnd f;
    open_shift(f);
    for (int k = 1; k <= 20; ++k) telegram(f, k);
    EXPECT_EQ(d().sign_serii, 1);
    EXPECT_EQ(locln(LINE)->list_tel.count, 20);
    EXPECT_EQ(d().num_list, 1);
    for (int q = 0; q < 3; ++q) EXPECT_TRUE(lists(q).empty());
    telegram(f, 21);
    // The position prints it at once (queue 1 while it is printed, 2
    // once confirmed).
    EXPECT_TRUE(lists(0).empty());
    auto sent = lists(1);
    for (const std::string& s : lists(2)) sent.push_back(s);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 1), "1");
    EXPECT_NE(sent[0].find("АВ.СЧ.N 0042 (0042 ООО РОМАШКА)"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("ВСЕГО ТЕЛЕГРАММ - 20"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("МОСКВА ИВАНОВУ"), std::string::npos);
    EXPECT_EQ(d().num_list, 2);
    EXPECT_EQ(locln(LINE)->list_tel.count, 1);
    EXPECT_EQ(d().sign_serii, 1);
  });
}

}  // namespace
