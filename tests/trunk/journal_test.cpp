// Line notices and journal entries: the notices with their digit fields,
// the full and the short journal lines of a telegram, the letters of
// priority and category, the counter-correction notice.
#include <gtest/gtest.h>

#include <cstring>

#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/strings.h"
#include "trunk/trunk_fixture.h"

namespace {

// The helpers turn what the trunk code leaves behind into strings to compare: queued() reads
// notices back out of the store, take() empties a journal line's buffer.
class Journal : public TrunkLines {
 protected:
  // The texts waiting in a direction's queue 0 (priority 3), head first.
  static std::vector<std::string> queued(int napr) {
    std::vector<std::string> v;
    for (uint32_t s : list(napr, 0, 3)) v.push_back(stored_text(s));
    return v;
  }
  // Copies the text and then frees its block, so each formatted line passes through here once. A
  // null gives an empty string, so the comparison fails instead of the test crashing.
  static std::string take(char* t) {
    std::string s = t ? t : "";
    if (t) free_mem(t, 90);
    return s;
  }
};

TEST_F(Journal, NoticesCarryTheirLineAndCounters) {
  in_trunk([] {
    ASSERT_EQ(init_DNS_TEXT(), 1);
    ASSERT_EQ(init_DNS_TEXT(), 1) << "built once";
    DESLN& d = TABLIN[A];
    d.count_rc = 12345;  // written as its last four digits
    d.count_tr = 7;
    d.count_rc_zuv = 8;
    d.count_tr_zuv = 9999;
    const int disp = STB_DISP->num;
    EXPECT_EQ(f0_dns(0, A, disp), 2);
    EXPECT_EQ(f0_dns(2, 5, disp), 2);
    EXPECT_EQ(f0_dns(8, 6, disp), 2);
    // The result is 2 for a bad number too, so only the queue size below shows that 10 and -1
    // added nothing.
    EXPECT_EQ(f0_dns(10, A, disp), 2) << "no such notice: nothing queued";
    EXPECT_EQ(f0_dns(-1, A, disp), 2);
    const std::vector<std::string> q = queued(disp);
    // Must stop here on a wrong count, as q[0] to q[2] are read next.
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].substr(0, 71), "РАСХОЖД. НУМ. ЛИНИЯ 002 ПРИЕМ 2345 ПЕРЕДАЧА 0007 ЗУВ ПР 0008 ПЕР 9999\r\n"_866);
    EXPECT_EQ(q[1].substr(0, 25), "ЛИНИЯ 005 ЗАБЛОКИРОВАНА\r\n"_866) << "each copy keeps its own line";
    EXPECT_EQ(q[2].substr(0, 31), "ЛИНИЯ 006 НЕТ ОТВЕТА ПО ЛИHИИ\r\n"_866) << "with its Latin H";
  });
}

TEST_F(Journal, IncomingAndOutgoingLines) {
  in_trunk([] {
    t_pascom p{};
    p.ln_rec = A;
    p.ncom_rec = 42;
    p.prt = 3;
    p.ctg = 0;
    p.route = 123;
    p.index = 456;
    // The day stands before the month, and in the next line the minutes before the hours: 23 June,
    // 14:05, printed as "1405 23.06".
    ZDATE dt{2026, 23, 6};
    ZTIME tm{5, 14, 0, 0};
    p.rc_time = ZUVdostounix(&dt, &tm);
    p.MG = 10;
    std::strcpy(reinterpret_cast<char*>(p.data_give), "ДАННЫЕ"_866);
    char k[16] = {};
    form_kass_number(&TABLIN[A], k);
    EXPECT_EQ(take(form_jour(&p, 0)), "\xFA" + std::string("ЖPН ВХ "_866) + k + " 0042 ПВ МИ 123 456  BPM 1405 23.06 \n\r "_866 +
                                          "ДАННЫЕ "_866)
        << "MG 10: no answer-back, no handing-over title, the data after the blank";
    // A telegram typed at the console: the console's acceptance point.
    p.ln_rec = NLINES_FON;
    p.MG = 0;
    // Emptied so that the "ДАННЫЕ ПД." expected below can only be the title, not data left from
    // the first case.
    p.data_give[0] = 0;
    // CR and LF each come out as F8, which with the F8 already there makes the three expected
    // below. The literal is split because "01" would otherwise be read as part of the hex escape.
    std::strcpy(p.auto_ans_rec, "\r\n\xF8" "01 ABC");
    p.unic = 77;
    p.count_rep = 2;
    const std::string in = take(form_jour(&p, 0));
    char own[16];
    std::snprintf(own, sizeof own, "%03d940", ROUTE_LOC);
    EXPECT_NE(in.find(std::string(own) + "/01 0042"), std::string::npos) << cp866::to_utf8(in);
    EXPECT_NE(in.find(std::string("А/О "_866) + "\xF8\xF8\xF8" "01 ABC " + "ДАННЫЕ ПД."_866), std::string::npos) << cp866::to_utf8(in);
    EXPECT_NE(in.find(" ПОВТ 2  УНИК 00000077 "_866), std::string::npos) << cp866::to_utf8(in);
    // The short lines.
    EXPECT_EQ(form_jour_mag(&p, 1), nullptr) << "never sent";
    p.schem = 7;
    // Until here the sending fields were still zero from p{}, the state in which the short line
    // was refused.
    p.ln_tr = A;
    p.ncom_tr = 3;
    p.tr_time = p.rc_time;
    const std::string mag = take(form_jour_mag(&p, 1));
    EXPECT_NE(mag.find("СХ 007=007 2 1405 23.06 "_866), std::string::npos) << cp866::to_utf8(mag);
  });
}

TEST_F(Journal, PriorityAndCategoryLetters) {
  // Category 4 gives "П " with a blank, or "ПУ" once YB is set, while category 6 gives one letter
  // and no blank.
  struct Case {
    int prt, ctg, yb;
    const char* letters;
  } cases[] = {{0, 0, 0, "РВ"}, {1, 1, 0, "АК"}, {2, 2, 0, "СМ"}, {3, 3, 0, "ПП"},
               {4, 3, 0, "ПП"}, {3, 4, 0, "П "}, {3, 4, 1, "ПУ"}, {3, 6, 0, "П"}};
  for (const Case& c : cases) {
    t_pascom p{};
    p.prt = uint8_t(c.prt);
    p.ctg = uint8_t(c.ctg);
    p.YB = uint8_t(c.yb);
    // Zeroed, so the string ends after the letters even if no terminator is written.
    char b[8] = {};
    put_ctg(&p, b);
    EXPECT_STREQ(b, cp866::from_utf8(c.letters).c_str()) << c.prt << " " << c.ctg;
  }
}

TEST_F(Journal, CounterCorrectionNotice) {
  in_trunk([] {
    // The call below takes only the old and new counts; the line number 002 in the notice comes
    // from P_LINE.
    P_LINE = A;
    form_BHC_for_KCC(12, 15);
    const std::vector<std::string> q = queued(STB_KCC->num);
    ASSERT_EQ(q.size(), 1u);
    const std::string head = " ЛИН 002 СЧ-КИ ПО ПЕРЕДАЧЕ СКОРРЕКТИРОВАНЫ\r\n СТ СЧК 0012 НОВ СЧК 0015 BPM "_866;
    // Only the head up to "BPM " is compared; what follows it is left open except for the end
    // signal.
    EXPECT_EQ(q[0].substr(0, head.size()), head);
    EXPECT_NE(q[0].find("НННН  \n\r"_866), std::string::npos);
  });
}

}  // namespace
