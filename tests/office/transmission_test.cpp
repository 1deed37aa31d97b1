// Transmission to a duplex office on the real kernel and the simulated
// clock, through the emulated board to the office's far end: a telegram
// in portions behind its preamble and header and closed with its unique
// number (or its receipt), confirmed into queue 2; the watchdog when the
// line takes no output (the telegram back to queue 0, SI 45, offered again
// and sent); a stop; the repeat the office asks for; a rocket announced and
// confirmed, also one in output when a repeat is asked for; a crypt
// telegram's announcements with the signal; the day change of the
// numbering; and the SI messages as the office reads them.
#include <algorithm>

#include <gtest/gtest.h>

#include "console/kb.h"
#include "console/syswin.h"
#include "office/office_fixture.h"
#include "office/put.h"
#include "office/si.h"
#include "platform/emulator/board_emulator.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "store/store.h"
#include "super/fon.h"
#include "telegram/counters.h"
#include "telegram/format.h"

namespace {

using zuvtest::FarEnd;
constexpr int OWN = 30;  // the office's own direction (index 123250)

class Transmission : public OfficeLine {
 protected:
  void SetUp() override {
    OfficeLine::SetUp();
    TABLIN[LINE].type_trans = t_out;  // the line sends to its office
  }
  // A telegram for the office, stored as a reception stores it: its old
  // preamble, the intitle, the address and the text.
  static uint32_t stored(const std::string& body_utf8, int prt = 3, int ctg = 4) {
    const std::string t = "ЗЦЗЦ "_866 + std::string("\xF8") + cp866::from_utf8("017 П200 123 1\r\n(200 200300/01 0017 0959 21.12)\r\n\n" + body_utf8);
    t_pascom p = tln(123250, prt, ctg, uint16_t(t.size()));
    p.pp = 1;
    EXPECT_EQ(c_creat(&p, t.c_str()), 1);
    wait_s(2);  // routing's attention reaches the line
    return p.dcom;
  }
  // What the office's teleprinter printed since the last look.
  std::string printed(FarEnd& f) { return zuvtest::text_of(f.take(), reg_); }
  // The office stops the link, then asks for a repeat with `group`: the
  // line is in its repeat state and has sent what the office asked for.
  void ask_repeat(FarEnd& f, const char* group) {
    f.type("ЗЦЗЦ КС СТО НННН  ");
    wait_s(2);
    ASSERT_EQ(state(), S_BA);
    idle_line();
    printed(f);
    si();
    f.type(group);
    wait_s(2);
    EXPECT_EQ(state(), S_RPT);
    idle_line();
  }

  // Waits until the line has nothing in output.
  static void idle_line(int limit_s = 600) {
    for (int k = 0; k < limit_s; ++k) {
      const t_loc_op& l = record();
      if (!l.TRANS && !l.MESS && !l.ISPUT && l.state_put == 0 && l.state_sign == 0) return;
      wait_s(1);
    }
  }
  static std::vector<uint32_t> sent() { return list(OWN, 2, 0); }
  // Offers the office's waiting telegrams until none waits and the line is
  // idle, as the clock's attention pass does every half minute.
  static void deliver(int limit_s = 900) {
    for (int k = 0; k < limit_s; k += 10) {
      idle_line();
      if (waiting(OWN).empty()) return;
      send_att(OWN);
      wait_s(2);
    }
  }
  // Runs f as the office line's process would (the script is the console's).
  template <typename F>
  static auto as_line(F f) {
    const int was = P_LINE;
    P_LINE = LINE;
    auto r = f();
    P_LINE = was;
    return r;
  }
  static int send_si(int n, int a, int b) { return as_line([&] { return form_SI(n, a, b); }); }
  static t_stln state() { return TABLIN[LINE].state_line; }
  static std::string u8(const char* cp866_text) { return cp866::to_utf8(cp866_text); }
  zuvtest::Reg reg_ = zuvtest::Reg::none;
};

// The tests' teleprinter prints the figures-register Ч as 4.
std::string tp(std::string s) {
  for (size_t at; (at = s.find("Ч")) != std::string::npos;) s.replace(at, std::string("Ч").size(), "4");
  return s;
}

const std::string BODY = "МОСКВА ИВАНОВУ=\r\nПРИЕЗЖАЮ ЗАВТРА ПОЕЗДОМ ДЕВЯТЬ ВАГОН ШЕСТЬ ЖДИТЕ "
                         "НА ВОКЗАЛЕ СРАЗУ ПОСЛЕ ПРИБЫТИЯ ДЕТИ ЗДОРОВЫ ЦЕЛУЮ ВСЕХ=\r\nПЕТРОВ\r\nНННН  ";
// BODY as the office gets it: the two "=" end their lines with a blank
// line, the long line folded at its last blank within 69 columns.
const std::string EDITED_BODY = "МОСКВА ИВАНОВУ=\r\n\nПРИЕЗЖАЮ ЗАВТРА ПОЕЗДОМ ДЕВЯТЬ ВАГОН ШЕСТЬ ЖДИТЕ "
                                "НА ВОКЗАЛЕ СРАЗУ\r\nПОСЛЕ ПРИБЫТИЯ ДЕТИ ЗДОРОВЫ ЦЕЛУЮ ВСЕХ=\r\n\nПЕТРОВ\r\nНННН  ";
// The intitle line, then the line feed before the service marks and the
// empty line put before the first "=".
const std::string INTITLE = "(200 200300/01 0017 0959 21.12)\r\n\n";

TEST_F(Transmission, ATelegramGoesOutInPortionsAndIsConfirmed) {
  with_link([&](FarEnd& f) {
    printed(f);
    const uint32_t slot = stored(BODY);
    idle_line();
    const std::string heard = printed(f);
    // Preamble, header line with the next channel number, the text without
    // its old preamble, edited, the closing line with the unique number.
    const std::string head = "  \r\n\n\r\nЗЦЗЦ 001 П123 250 1\r\n" + INTITLE + "\n" + EDITED_BODY;
    EXPECT_EQ(heard.substr(0, head.size()), head);
    char unic[16];
    std::snprintf(unic, sizeof unic, "%08u ", unsigned(stored_passport(slot).unic));
    EXPECT_EQ(heard.substr(head.size(), 9), unic) << heard;
    EXPECT_EQ(heard.substr(heard.size() - 5), "\r\n\n\n\n");
    ASSERT_EQ(sent(), std::vector<uint32_t>{slot}) << "confirmed: queue 2";
    const t_pascom p = stored_passport(slot);
    EXPECT_EQ(p.ncom_tr, 1);
    EXPECT_EQ(p.ln_tr, LINE);
    EXPECT_EQ(TABLIN[LINE].count_tr, 1);
    EXPECT_EQ(si(), std::vector<std::string>{});

    // With receipts: the receipt closes the telegram, no closing line.
    TABLIN[LINE].sign_note = 1;
    stored(BODY);
    idle_line();
    const std::string with = printed(f);
    const size_t r = with.find("РАСПИСКА");
    ASSERT_NE(r, std::string::npos) << with;
    EXPECT_NE(with.find("ПРИНЯТА 0000000", r), std::string::npos);
    EXPECT_NE(with.find(" ПОР 002 123456/03", r), std::string::npos) << "the number it goes under";
    EXPECT_NE(with.find("МОСКВА ИВАНОВУ=\r\n\nПРИЕЗЖАЮ", r), std::string::npos) << "address and text from the tidied copy\n" << with;
    EXPECT_EQ(with.substr(with.size() - 8), "\r\n\r\n\r\n\r\n");
    EXPECT_EQ(with.find("\r\n\n\n\n", with.find("ПОЛУЧИЛ")), std::string::npos) << "no closing line";
    // A service-category telegram gets none.
    stored(BODY, 3, 5);
    idle_line();
    EXPECT_EQ(printed(f).find("РАСПИСКА"), std::string::npos);
    EXPECT_EQ(sent().size(), 3u);
  });
}

// A line of the text longer than 68 columns is folded in the receipt with
// CR LF: a bare CR would have the teleprinter print the rest over it.
TEST_F(Transmission, TheReceiptFoldsLongLinesWithCrLf) {
  with_link([&](FarEnd& f) {
    printed(f);
    for (int razd : {1, 2}) {
      TABLIN[LINE].sign_note = 1;
      TABLIN[LINE].t_note_razd = uint8_t(razd);
      stored(BODY);
      idle_line();
      const std::string heard = printed(f);
      const size_t r = heard.find("РАСПИСКА");
      ASSERT_NE(r, std::string::npos) << heard;
      const std::string receipt = heard.substr(r);
      for (size_t at = receipt.find('\r'); at != std::string::npos; at = receipt.find('\r', at + 1))
        EXPECT_EQ(receipt[at + 1], '\n') << razd << ": a bare CR at " << at << "\n" << receipt;
      // The long line as the telegram went: folded at its last blank.
      const std::string line = "ПРИЕЗЖАЮ ЗАВТРА ПОЕЗДОМ ДЕВЯТЬ ВАГОН ШЕСТЬ ЖДИТЕ НА ВОКЗАЛЕ СРАЗУ";
      EXPECT_NE(receipt.find(line + "\r\nПОСЛЕ ПРИБЫТИЯ"), std::string::npos) << razd << "\n" << receipt;
    }
  });
}

TEST_F(Transmission, ALineThatTakesNoOutputGivesTheTelegramBackAndItIsOfferedAgain) {
  with_link([&](FarEnd& f) {
    printed(f);
    plat::emu::Board* board = plat::emu::board_at(0x3F8);
    ASSERT_NE(board, nullptr);
    plat::emu::faults(board).hold_output = -1;  // the line takes no more output
    const uint32_t slot = stored(BODY);
    wait_s(2);
    ASSERT_EQ(record().TRANS, 1);
    EXPECT_GT(record().t_put, 3) << "twice the time at 50 baud and half a minute";
    for (int k = 0; k < 300 && record().TRANS; ++k) wait_s(1);
    EXPECT_EQ(record().TRANS, 0) << "the watchdog ended it";
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{slot}) << "back at the head of queue 0";
    EXPECT_EQ(stored_passport(slot).count_rep, 1);
    EXPECT_EQ(si(), std::vector<std::string>{"45 1"}) << "the number it would have had";
    EXPECT_EQ(TABLIN[LINE].count_tr, 0);
    plat::emu::faults(board).hold_output = 0;
    deliver();
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot}) << "offered again and sent";
    EXPECT_EQ(TABLIN[LINE].count_tr, 1);
    EXPECT_NE(printed(f).find("ЗЦЗЦ 001 П123 250 1\r\n(200"), std::string::npos);
  });
}

TEST_F(Transmission, ARefusedChunkIsSentAgainFromItsStart) {
  office([&] {
    wait_s(11);
    TABLIN[LINE].state_line = S_PB;
    const std::string text = cp866::from_utf8(BODY + BODY);
    t_loc_op& l = record();
    t_pascom pass{};
    pass.ctg = 4;
    as_line([&] {
      copy_disk_m(int(text.size()), text.c_str());
      buf_kyr(LINE, 0, 0);
      return 0;
    });
    l.ed_size = int16_t(text.size());
    l.buf = static_cast<uint8_t*>(give_mem(100, 69));
    l.tr_pas = &pass;
    l.TRANS = l.ISPUT = 1;
    l.state_put = 2;
    // The line refuses the chunk: nothing of it is lost.
    PROC_CONT[LINE].TEXT_PRINT = "busy";
    as_line([] {
      cont_put();
      return 0;
    });
    EXPECT_EQ(l.ed_size, int16_t(text.size())) << "the chunk's bytes are back in send buffer 0";
    EXPECT_EQ(as_line([] { return buf_get_kyr(LINE, 0); }), 0);
    EXPECT_EQ(l.stop_rs, 1);
    EXPECT_EQ(l.tl, 2);
    EXPECT_EQ(l.state_put, 2);
    // After the pause the same chunk goes out from its start.
    PROC_CONT[LINE].TEXT_PRINT = nullptr;
    as_line([] {
      cont_put();
      return 0;
    });
    EXPECT_EQ(l.ed_size, int16_t(text.size() - 99));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(l.buf)), text.substr(0, 99));
    l.tr_pas = nullptr;
    as_line([] {
      end_put_odp(0);
      return 0;
    });
  });
}

TEST_F(Transmission, TheWatchdogCountsTwiceTheTimeOfTheTextAndHalfAMinute) {
  struct Case {
    uint16_t bod;
    int chars, ticks;
  };
  for (const Case& c : std::vector<Case>{{50, 1000, 36}, {50, 250, 11}, {200, 1000, 11}, {0, 1000, 11},
                                         {5, 1000, 11}, {7, 100, 3}}) {
    TABLIN[LINE].bod = c.bod;
    EXPECT_EQ(as_line([&] { return get_time_out(c.chars); }), c.ticks)
        << c.bod << " baud: below 8 counts as no speed, never a division by zero";
  }
}

TEST_F(Transmission, ATelegramThatCannotBePreparedGoesBackToTheStore) {
  with_link([&](FarEnd& f) {
    mem_refuse(69, 1);  // no block for the chunks
    const uint32_t slot = stored(BODY);
    EXPECT_EQ(record().TRANS, 0);
    EXPECT_EQ(record().tr_pas, nullptr);
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{slot}) << "back in queue 0, not left given out";
    EXPECT_TRUE(list(OWN, 1, 3).empty());
    deliver();
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot}) << "and offered again";
    (void)f;
  });
}

TEST_F(Transmission, TheOfficeStopsATransmission) {
  with_link([&](FarEnd& f) {
    TABLIN[LINE].t_odp = 1;  // the office types while the centre sends
    const uint32_t slot = stored(BODY + BODY);
    wait_s(10);
    ASSERT_EQ(record().TRANS, 1);
    f.type("ЗЦЗЦ КС СТО НННН  ");
    for (int k = 0; k < 60 && record().TRANS; ++k) wait_s(1);
    EXPECT_EQ(state(), S_BA);
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{slot});
    EXPECT_EQ(si(), (std::vector<std::string>{"2 0", "45 1"}));
    EXPECT_EQ(TABLIN[LINE].count_tr, 0);
  });
}

TEST_F(Transmission, TheOfficeAsksForARepeat) {
  with_link([&](FarEnd& f) {
    const uint32_t a = stored("ПЕРВАЯ\r\nНННН  "), b = stored("ВТОРАЯ\r\nНННН  ");
    deliver();
    ASSERT_EQ(sent().size(), 2u);
    ASSERT_EQ(TABLIN[LINE].count_tr, 2);
    ask_repeat(f, "ЗЦЗЦ КС ВАШ 000=000 НННН  ");  // the office has none of them
    EXPECT_EQ(si(), (std::vector<std::string>{"4 1 2", "22 0"}));
    EXPECT_EQ(state(), S_PB);
    const std::string heard = printed(f);
    // A repeat keeps its header line; its mark follows it.
    const std::string again = " П200 123 1\r\n\nВТОРИ4НО\r\n\n(200 200300/01 0017 0959 21.12)\r\n";
    const size_t one = heard.find("ЗЦЗЦ 001" + again + "ПЕРВАЯ");
    const size_t two = heard.find("ЗЦЗЦ 002" + again + "ВТОРАЯ");
    EXPECT_NE(one, std::string::npos) << "each under the number it first went under, marked\n" << heard;
    EXPECT_NE(two, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_EQ(TABLIN[LINE].count_tr, 2) << "a repeat is not counted";
    EXPECT_EQ(sent().size(), 2u);
    (void)a, (void)b;
  });
}

// After 998, 999, 001, 002 the office that has 998 gets 999, 001 and 002
// again: the numbers are compared on their cycle 1..999.
TEST_F(Transmission, TheOfficeAsksForARepeatAcrossTheNumberingWrap) {
  with_link([&](FarEnd& f) {
    put_cnt_transmit(LINE, 997);
    for (const char* t : {"ТЕКСТ А\r\nНННН  ", "ТЕКСТ Б\r\nНННН  ", "ТЕКСТ В\r\nНННН  ", "ТЕКСТ Г\r\nНННН  "}) {
      stored(t);
      deliver();
    }
    ASSERT_EQ(sent().size(), 4u);
    ASSERT_EQ(TABLIN[LINE].count_tr, 2);
    ask_repeat(f, "ЗЦЗЦ КС ВАШ 998=998 НННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"4 999 2", "22 0"}));
    EXPECT_EQ(state(), S_PB);
    const std::string heard = printed(f);
    const std::string head = " П200 123 1\r\n\nВТОРИ4НО\r\n\n(200 200300/01 0017 0959 21.12)\r\nТЕКСТ ";
    const size_t b = heard.find("ЗЦЗЦ 999" + head + "Б");
    const size_t v = heard.find("ЗЦЗЦ 001" + head + "В");
    const size_t g = heard.find("ЗЦЗЦ 002" + head + "Г");
    ASSERT_NE(b, std::string::npos) << heard;
    EXPECT_LT(b, v);
    EXPECT_LT(v, g);
    EXPECT_NE(g, std::string::npos);
    EXPECT_EQ(heard.find("ТЕКСТ А"), std::string::npos) << "998 the office has";
    EXPECT_EQ(TABLIN[LINE].count_tr, 2);
  });
}

// The office asks for a repeat while a rocket is in output: the rocket is
// a telegram of its own, not a repeat, and goes to queue 2 and into the
// list awaiting confirmation under its new number; then the repeat runs.
TEST_F(Transmission, ARocketInOutputWhenTheOfficeAsksForARepeatIsSentAndConfirmable) {
  with_link([&](FarEnd& f) {
    TABLIN[LINE].sign_r = 1;
    TABLIN[LINE].t_odp = 1;  // the office types while the centre sends
    send_yk(LINE, 3, 0, 0);
    wait_s(1);
    ASSERT_EQ(state(), S_BP1);
    const uint32_t a = stored("РАКЕТА ПЕРВАЯ\r\nНННН  ", 0);
    idle_line();
    ASSERT_EQ(TABLIN[LINE].count_tr, 1);
    printed(f);
    si();
    const uint32_t b = stored(BODY + BODY, 0);
    for (int k = 0; k < 60 && record().state_put != 2; ++k) wait_s(1);
    ASSERT_EQ(record().TRANS, 1);
    f.type("ЗЦЗЦ КС ВАШ 000=000 НННН  ");  // the first rocket did not arrive
    wait_s(2);
    EXPECT_EQ(TABLIN[LINE].st1_line, S_RPT);
    for (int k = 0; k < 600 && (record().TRANS || TABLIN[LINE].st1_line == S_RPT); ++k) wait_s(1);
    idle_line();
    for (int prt = 0; prt < 5; ++prt) EXPECT_TRUE(list(OWN, 1, prt).empty()) << "no rocket left given out";
    std::vector<uint32_t> done = sent();
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, (std::vector<uint32_t>{std::min(a, b), std::max(a, b)})) << "both in queue 2";
    EXPECT_EQ(TABLIN[LINE].count_tr, 2);
    EXPECT_EQ(stored_passport(b).ncom_tr, 2);
    EXPECT_EQ(record().op.no_cnf_r.count, 1);
    ASSERT_NE(record().op.no_cnf_r.next, nullptr) << "the second rocket awaits its confirmation too";
    EXPECT_EQ(record().op.no_cnf_r.next->count, 2);
    // The second rocket announced; the repeat asked for; the second rocket
    // sent and awaiting confirmation; the first announced again; the end.
    EXPECT_EQ(si(), (std::vector<std::string>{"14 0", "4 1 1", "50 0", "38 2", "14 0", "22 0"}));
    const std::string heard = printed(f);
    EXPECT_NE(heard.find("ЗЦЗЦ 002 Р123 250 1"), std::string::npos);
    EXPECT_NE(heard.find("ЗЦЗЦ 001 П200 123 1\r\n\nВТОРИ4НО\r\n\n(200 200300/01 0017 0959 21.12)\r\nРАКЕТА ПЕРВАЯ"),
              std::string::npos)
        << "the first rocket again under its number\n" << heard;
    EXPECT_EQ(state(), S_BP1);
  });
}

TEST_F(Transmission, ARocketIsAnnouncedAndConfirmed) {
  with_link([&](FarEnd& f) {
    TABLIN[LINE].sign_r = 1;
    send_yk(LINE, 3, 0, 0);
    wait_s(1);
    ASSERT_EQ(state(), S_BP1);
    printed(f);
    const uint32_t slot = stored("РАКЕТА\r\nНННН  ", 0);
    idle_line();
    EXPECT_EQ(si(), (std::vector<std::string>{"14 0", "50 0", "38 1"}));
    const std::string heard = printed(f);
    const size_t warn = heard.find(tp("ЗЦЗЦ ВНИМАНИЕ СРОЧНАЯ ТЕЛЕГРАММА"));
    const size_t tlg = heard.find("ЗЦЗЦ 001 Р123 250 1");
    ASSERT_NE(warn, std::string::npos) << heard;
    EXPECT_LT(warn, tlg) << "announced first";
    EXPECT_NE(heard.find("ЗЦЗЦ ЖДЕМ ЗАВЕРКИ РАКЕТЫ 001 НННН", tlg), std::string::npos);
    EXPECT_EQ(record().op.no_cnf_r.count, 1);
    EXPECT_EQ(state(), S_BP1);
    f.type("ЗЦЗЦ КС Р001 НННН  ");
    wait_s(2);
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(QUE[slot].pr_zav_rr, 1) << "the store learns of the confirmation";
    EXPECT_EQ(si(), (std::vector<std::string>{"10 0", "9 0"}));
  });
}

TEST_F(Transmission, ACryptTelegramIsAnnouncedWithTheSignal) {
  with_link([&](FarEnd& f) {
    TABLIN[LINE].t_sound = 1;
    printed(f);
    stored("ШИФР\r\nНННН  ", 3, 1);
    for (int k = 0; k < 60 && record().state_sign != 3; ++k) wait_s(1);
    EXPECT_EQ(record().state_sign, 3) << "the signal waits for the perforator";
    wait_s(25);
    EXPECT_EQ(record().TRANS, 0) << "for 30 seconds";
    idle_line();
    const std::string heard = printed(f);
    const size_t warn = heard.find(tp("ПЕРЕДАЕТСЯ КРИПТ ВКЛЮЧИТЕ ПЕРФОРАТОР ОТКЛЮЧИТЕ АО"));
    const size_t si14 = heard.find(tp("ВНИМАНИЕ СРОЧНАЯ"));
    const size_t tlg = heard.find("ЗЦЗЦ 001 ПК123 250 1");
    ASSERT_NE(warn, std::string::npos) << heard;
    EXPECT_LT(warn, si14);
    EXPECT_LT(si14, tlg);
    EXPECT_EQ(si(), std::vector<std::string>{"14 0"}) << "no SI 50 with the signal";
    EXPECT_EQ(sent().size(), 1u);
  });
}

TEST_F(Transmission, TheDayChangeStartsTheNumberingAgain) {
  with_link([&](FarEnd& f) {
    stored("ПЕРВАЯ\r\nНННН  ");
    idle_line();
    ASSERT_EQ(TABLIN[LINE].count_tr, 1);
    send_yk(LINE, 13, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BAsn);
    EXPECT_EQ(si(), (std::vector<std::string>{"50 0", "18 0"}));
    idle_line();
    printed(f);
    f.type("ЗЦЗЦ КС ВАШ 001=001 НННН  ");
    wait_s(2);
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(TABLIN[LINE].count_tr, 0);
    EXPECT_EQ(TABLIN[LINE].count_rc, 0);
    idle_line();
    stored("ВТОРАЯ\r\nНННН  ");
    idle_line();
    EXPECT_NE(printed(f).find("ЗЦЗЦ 001 П123 250 1\r\n(200 200300/01 0017 0959 21.12)\r\n\nВТОРАЯ"), std::string::npos);
  });
}

// The SI messages as the office reads them: the record's text with its
// fields, framed; the counters made current when the message leaves.
TEST_F(Transmission, SiMessagesAsTheOfficeReadsThem) {
  with_link([&](FarEnd& f) {
    printed(f);
    put_cnt_reciver(LINE, 7);
    put_cnt_transmit(LINE, 12);
    struct Case {
      int n, a, b;
      const char* reads;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, "ЗЦЗЦ ВАШ 007 НАШ 012 СВЯЗЬ ОТКРЫТА 123456/03 НННН  10."},
        {4, 5, 9, "ЗЦЗЦ ПОВТОР ТЛГ НАШИ НОМЕРА 005-009 НННН  "},
        {6, 8, 0, "ЗЦЗЦ ОШИБКА КД 08 ПОВТОРИТЕ НННН  "},
        {11, 6, 20, "ЗЦЗЦ НЕТ В АРХИВЕ НОМЕРОВ 006-020 НННН  "},
        {18, 0, 0, "ЗЦЗЦ СМЕНА НУМЕРАЦИИ: ВАШ 0007 НАШ 0012 НННН  "},
        {21, 7, 0, "ЗЦЗЦ НОМ 007 УЖЕ ПРИНЯТ ПОВТОР НОМЕРА НННН  "},
        {38, 12, 0, "ЗЦЗЦ ЖДЕМ ЗАВЕРКИ РАКЕТЫ 012 НННН  "},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(send_si(c.n, c.a, c.b), 1) << c.n;
      idle_line();
      const std::string heard = printed(f);
      EXPECT_NE(heard.find(c.reads), std::string::npos) << c.n << ": " << heard;
    }
    EXPECT_EQ(send_si(16, 0, 0), 0) << "no record";
    // SI 1 waiting while a telegram arrives leaves with the new number.
    as_line([] { return put_mess_odp(997, std::string(200, 'W').c_str()); });  // the line is busy
    send_si(1, 0, 0);
    f.type(telegram(8, "П", "200123", "ТЕКСТ"));
    wait_s(2);
    ASSERT_EQ(TABLIN[LINE].count_rc, 8);
    ASSERT_EQ(record().MESS, 1) << "still waiting";
    idle_line();
    const std::string busy = printed(f);
    EXPECT_NE(busy.find("ЗЦЗЦ ВАШ 008 НАШ 012 СВЯЗЬ ОТКРЫТА"), std::string::npos) << busy;
    // The teleprinter's longer shift run: 15 shifts before the blank.
    TABLIN[LINE].sz_sign_tltp = 5;
    send_si(10, 0, 0);
    idle_line();
    const std::string codes = f.take();
    EXPECT_NE(codes.find(std::string("\x1f\x1f") + std::string(13, '\0') + "\x1b"), std::string::npos);
    // The cost message of a telegram: the next number, the words and the cost.
    t_tarif& t = record().op.trf;
    t = t_tarif{};
    t.t_word = 12;
    t.full_cost = 1234;
    put_cnt_reciver(LINE, 998);
    EXPECT_EQ(u8(as_line([] { return formSI_CNT(); })), "999 СЛ:0012 СТ-ТЬ:12.34");
    put_cnt_reciver(LINE, 999);
    EXPECT_EQ(u8(as_line([] { return formSI_CNT(); })).substr(0, 4), "001 ") << "after 999 comes 1";
    t.nds_cost = 100;
    EXPECT_EQ(u8(as_line([] { return formSI_CNT(); })), "001 СЛ:0012 СТ-ТЬ:12.34 НДС:1.00 ИТОГО:13.34")
        << "the total is the tariffs' full cost";
    // The receipt message: the number, the unique number, the acceptance
    // point with the cash-desk kind (0) and the channel number, the words,
    // the total and the date.
    record().op.un = 4711;
    EXPECT_EQ(u8(as_line([] { return formSI_TRF(); })), "999 00004711 123456/030999 0012 13.34 21/12");
    TABLIN[LINE].sign_nabor = 1;
    EXPECT_EQ(send_si(50, 0, 0), 1);
    EXPECT_EQ(record().MESS, 0) << "SI 50 is never sent with sign_nabor";
  });
}

std::string g_view;      // the screen while the debugging view is up
bool g_viewing = false;  // the script is about to open the view

// A line process that looks at the screen a second after the view opened
// and ends it with Esc.
void viewer() {
  for (bool seen = false; !seen;) {
    timer_start_n(P_LINE, 1);
    do get_rs_p();
    while (ACT_PROC.sourc != EV_TIMER);
    seen = g_viewing;
  }
  g_view.clear();
  for (int r = 0; r < plat::kScreenRows; ++r) g_view += plat::screen_row_utf8(r) + "\n";
  plat::key_inject(SC_ESC, 27);
  for (;;) get_rs_p();
}

TEST_F(Transmission, TheDebuggingViewShowsTheRecordOfTheLine) {
  displ_start();
  run({{LINE, odp}, {5, viewer}}, [&] {
    wait_s(11);
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(1);
    open_link(f);
    drain(f);
    stored(BODY);
    wait_s(3);
    ASSERT_EQ(record().TRANS, 1);
    g_viewing = true;
    view_state_odp(LINE);
    EXPECT_NE(g_view.find("TRANS=1 MESS=0 ISPUT  =1 stop_rs  =0"), std::string::npos) << g_view;
    EXPECT_NE(g_view.find("state_put=2 state_sign =0"), std::string::npos);
    EXPECT_NE(g_view.find("UNIC=1 "), std::string::npos);
    EXPECT_NE(g_view.find("state_rcv=0 n_zn=0"), std::string::npos);
    EXPECT_EQ(P_VIZ, 1);
  });
}

}  // namespace
