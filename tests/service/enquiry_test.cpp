// The account-enquiry line on the real kernel and the simulated clock:
// enquiries stored as an office's telegrams to the line's index, "СТ"
// answered in portions of 10, "КТ" marking telegrams paid with a line for
// every number it names, other telegrams sent on; the date and time
// formatter of the journal lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/cp866.h"
#include "service/service.h"
#include "store/search.h"
#include "support/line_centre.h"
#include "tables/desln.h"

namespace {

// These numbers must agree with the text of napr(): L002 stands under N002, OFFICE is N030 and KCC
// is N070.
constexpr int LINE = 2, OFFICE = 30, KCC = 70;

// Index 123002 leads to the enquiry line, 123250 to the office and 123970 to direction 70, where a
// telegram that is no enquiry is expected.
std::string napr() {
  return "123 000 ЦЕНТР СЧЕТОВ\n123100 123101; РИ\n123102  ; УВ\n123103  ; АТ\n123950  ; ПЭЙДЖ\n"
         "N001 NOP ZUV_T  PRT 000001 M 000 000 (11111) 0 ПРОТОКОЛ\nE;\n"
         "N002 NOP ZUV_T  ASY 000002 M 000 000 (11111) 0 АСУ\n"
         "L002/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123002\nE;\n"
         "N003 NOP ZUV_T  AKC 000003 M 000 000 (11111) 0 АКС\nE;\n"
         "N030 NOP ZUV_T  ODP 123456 M 000 000 (11111) 0 ОТДЕЛЕНИЕ\n"
         "L004/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123250\nE;\n"
         "N070 NOP ZUV_T  KCC 000070 M 000 000 (11111) 0 КСС\n"
         "L007/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123970\nE;\n";
}

class Enquiry : public LineCentre {
 protected:
  // seen_ is static and outlives a test, so it is emptied before the new centre hands out slot
  // numbers again.
  void SetUp() override {
    seen_.clear();
    SetUpCentre(napr());
    ASSERT_EQ(s_start_find(), 1);
  }
  // The script is kept in a static member because the lambda given to run() captures nothing. It
  // starts after two simulated seconds and expects the line in S_PB by then.
  void line(std::function<void()> script) {
    script_ = std::move(script);
    run({{LINE, proc_asy}}, [] {
      wait_s(2);
      EXPECT_EQ(TABLIN[LINE].state_line, S_PB);
      script_();
    });
  }
  // A telegram charged to an account (type 1 advance), an hour old.
  static uint32_t charged(int32_t account, int32_t cost, int type = 1) {
    const std::string text = "ЗЦЗЦ СЧЕТ"_866;
    t_pascom p = tln(123250, 3, 4, uint16_t(text.size()));
    p.dann_pod = account;
    p.type_tlg = int16_t(type);
    p.cost = cost;
    // The word count comes back in the list row as "012", which the mark in the list test relies
    // on.
    p.c_count_t = 12;
    p.rc_time = zuv_now() - 3600;
    EXPECT_EQ(c_creat(&p, text.c_str()), 1);
    // The slot number c_creat left in the passport; the tests use it as the index into QUE.
    return p.dcom;
  }
  // Builds the enquiry as a whole telegram: heading, service line, blank line, body, end mark. It
  // is addressed to 123002, the enquiry line's own index.
  static uint32_t enquiry(const std::string& body) {
    const std::string text = cp866::from_utf8("ЗЦЗЦ 001 123002\r\n(123 123250/01 0001 1000 21.12)\r\n\n" + body +
                                              "\r\nНННН  ");
    t_pascom p = tln(123002, 3, 4, uint16_t(text.size()));
    // The answers are looked for in this direction's queue.
    p.nnapr_rc = OFFICE;
    p.ln_rec = 4;
    // Printed as "0055" in the payment rows, where it shows whose enquiry marked the telegram.
    p.rkn = 55;
    EXPECT_EQ(c_creat(&p, text.c_str()), 1);
    return p.dcom;
  }
  // The answers for the office since the last look, oldest first, as UTF-8.
  static std::vector<std::string> answers() {
    std::vector<std::string> v;
    // The ln_rec test comes first, so slots of other lines never enter seen_. insert().second is
    // true only for a slot not met before, which is why a second call returns just the newer
    // answers.
    for (uint32_t s : waiting(OFFICE))
      if (stored_passport(s).ln_rec == LINE && seen_.insert(s).second) v.push_back(cp866::to_utf8(stored_text(s)));
    return v;
  }
  // Counts occurrences of the mark, not line ends, so a mark has to occur once per row.
  static int lines_of(const std::string& a, const std::string& mark) {
    int n = 0;
    for (size_t at = a.find(mark); at != std::string::npos; at = a.find(mark, at + 1)) ++n;
    return n;
  }

 private:
  static inline std::function<void()> script_;
  static inline std::set<uint32_t> seen_;
};

TEST_F(Enquiry, AccountListsInPortionsOfTen) {
  // Costs run from 100 to 124, so their rows share the leading digits and one mark can count them
  // all.
  for (int k = 0; k < 25; ++k) charged(777, 100 + k);
  // An exact multiple of the portion size, for the edge case below.
  for (int k = 0; k < 20; ++k) charged(888, 10);
  charged(777, 5000, 0);  // not an advance: not listed
  line([] {
    const uint32_t e = enquiry("СТ 777 АВАНС 0 01.12.2026");
    wait_s(20);
    EXPECT_EQ(QUE[e].nom_que, 3) << "answered and deleted";
    std::vector<std::string> a = answers();
    ASSERT_EQ(a.size(), 3u);
    std::vector<int> rows;
    for (const std::string& s : a) rows.push_back(lines_of(s, "123250 П  012 000001"));
    EXPECT_EQ(rows, (std::vector<int>{10, 10, 5})) << a[0];
    EXPECT_TRUE(a[0].find("ОТВЕТ НА ЗАПРОС\r\nСТ 777 АВАНС 0 01.12.2026\r\n") != std::string::npos) << a[0];
    EXPECT_TRUE(a[0].find("ДАТА     УН.НОМЕР М.ИНД КАТ СЛОВ СУММА") != std::string::npos);
    // The total belongs to the portion, not the account: 100 + 101 + ... + 109 = 1045.
    EXPECT_TRUE(a[0].find("ИТОГО НЕОПЛАЧЕНО                1045\r\n") != std::string::npos) << a[0];
    EXPECT_EQ(a[0].find("КОНЕЦ ОБРАБОТКИ ЗАПРОСА"), std::string::npos);
    EXPECT_EQ(a[1].find("КОНЕЦ ОБРАБОТКИ ЗАПРОСА"), std::string::npos);
    EXPECT_NE(a[2].find("КОНЕЦ ОБРАБОТКИ ЗАПРОСА"), std::string::npos);
    // The end mark must be the very last thing in the text.
    EXPECT_EQ(a[2].rfind("\r\nНННН  "), a[2].size() - std::string("\r\nНННН  ").size());
    // Exactly 20: a third answer without lines and with the total 0.
    enquiry("СТ 888 АВАНС 0 01.12.2026");
    wait_s(20);
    a = answers();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_NE(a[2].find("ИТОГО НЕОПЛАЧЕНО                0\r\n\n\rКОНЕЦ ОБРАБОТКИ ЗАПРОСА"), std::string::npos)
        << a[2];
    // Nothing of the account.
    enquiry("СТ 999 АВАНС 0 01.12.2026");
    wait_s(20);
    a = answers();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NE(a[0].find("ЗАПРОС НЕ ИСПОЛНЕН\r\nСТ 999"), std::string::npos) << a[0];
    // Not an enquiry: on to the notification direction.
    const uint32_t other = enquiry("ПРОСТО ТЕКСТ");
    wait_s(10);
    // The enquiry's own slot now stands under direction 70.
    EXPECT_EQ(QUE[other].nom_napr, KCC);
  });
}

TEST_F(Enquiry, PaymentMarksWithALineForEveryNumber) {
  const uint32_t one = charged(777, 150), two = charged(777, 250), plain = charged(777, 40, 0);
  std::vector<uint32_t> many;
  // At a cost of 1 each, the total equals the number of telegrams marked.
  for (int k = 0; k < 45; ++k) many.push_back(charged(600, 1));
  line([&] {
    // A payment names telegrams by their unic number, not by slot.
    const auto u = [](uint32_t slot) { return std::to_string(QUE[slot].unic); };
    // Five numbers for four outcomes: two fresh payments, a repeat of the first, an unknown number
    // and a telegram that is not an advance.
    enquiry("КТ " + u(one) + " " + u(one) + " " + u(two) + " 99999 " + u(plain));
    wait_s(20);
    std::vector<std::string> a = answers();
    ASSERT_EQ(a.size(), 1u) << "stored on a centre without a LAN too";
    const std::string& s = a[0];
    EXPECT_NE(s.find("ДАТА ПР  УН.НОМЕР М.ИНД КАТ СЛОВ СУММА    ДАТА ОПЛ РКН"), std::string::npos);
    // The line end in the mark keeps out the repeated number, whose row goes on after 0055 with
    // its remark.
    EXPECT_EQ(lines_of(s, " 0055\r\n"), 2) << "marked now by the enquiry's account\n" << s;
    EXPECT_EQ(lines_of(s, "0055 УЖЕ ОПЛАЧЕНА"), 1) << s;
    EXPECT_EQ(lines_of(s, " НЕ НАЙДЕНА"), 1) << s;
    EXPECT_EQ(lines_of(s, "00099999 000000 -  "), 1) << s;
    EXPECT_EQ(lines_of(s, " ТЛГ НЕ АВАН."), 1) << s;
    // 150 + 250 = 400; the repeat adds nothing.
    EXPECT_NE(s.find("ИТОГО ОПЛАЧЕНО                  400\r\n"), std::string::npos) << "150 once and 250\n" << s;
    EXPECT_EQ(QUE[one].pr_opl, 1);
    EXPECT_EQ(QUE[two].pr_opl, 1);
    EXPECT_EQ(QUE[plain].pr_opl, 0);
    // Forty-five numbers: every one has its line, the total in the last.
    std::string all = "КТ";
    for (uint32_t m : many) all += " " + u(m);
    enquiry(all);
    wait_s(20);
    a = answers();
    ASSERT_EQ(a.size(), 2u);
    // The rows are summed over both answers, so the test does not fix where the split falls.
    EXPECT_EQ(lines_of(a[0], " 0055\r\n") + lines_of(a[1], " 0055\r\n"), 45);
    EXPECT_EQ(a[0].find("ИТОГО ОПЛАЧЕНО"), std::string::npos);
    EXPECT_NE(a[1].find("ИТОГО ОПЛАЧЕНО                  45\r\n"), std::string::npos) << a[1];
    for (uint32_t m : many) EXPECT_EQ(QUE[m].pr_opl, 1);
  });
}

TEST(UnpackDt, TheJournalsDateAndTime) {
  ZDATE d{2027, 3, 3};
  // The minute comes first in ZTIME: {5, 14} is printed as 14:05.
  ZTIME t{5, 14, 0, 0};
  const uint32_t march = ZUVdostounix(&d, &t);
  d = ZDATE{1990, 1, 6};
  // For this old date the expected day, month and year are zeros, while mode 0 still shows the
  // time of day.
  const uint32_t old = ZUVdostounix(&d, &t);
  struct Case {
    uint32_t t;
    int mode;
    const char* want;
  } cases[] = {{march, 0, "x14:05 03.03"}, {march, 1, "x03.03.27 "}, {march, 2, "x03.03"},
               {old, 1, "x00.00.00 "},     {old, 0, "x14:05 00.00"}};
  for (const Case& c : cases) {
    // The leading "x" shows that the formatter appends to the string already in the buffer, so the
    // buffer must hold a terminated string before the call.
    char b[32] = "x";
    put_unpack_dt(c.t, b, c.mode);
    EXPECT_STREQ(b, c.want) << c.mode;
  }
}

}  // namespace
