// The remote indexing workstation line on the real kernel and the
// simulated clock, through the emulated board to a workstation far end
// typing as a teleprinter: the clear run, the block of a telegram routing
// could not place (its header for each kind of telegram header, the
// address part cut at 120), the operator's answers (an index that routes,
// one of the workstation's own, an unroutable one with the repeat mark and
// the hand-back after three, "ВАШ"), six minutes without an answer, the
// day change with a block out, a refused block, a process started anew,
// and the SI messages with their fields and queue.
#include <gtest/gtest.h>

#include <fstream>

#include "config/linestate.h"
#include "lines/rsl.h"
#include "office/office_fixture.h"
#include "office/put.h"
#include "office/wrmit.h"
#include "store/store.h"
#include "telegram/counters.h"

namespace {

using zuvtest::FarEnd;

// Direction 50: the workstation on line 2, the centre's index direction
// (it holds 123911) with an index of its own, 123777; direction 30 the
// office of 123250, direction 10 the processing workplace.
std::string wrmit_napr() {
  return LineCentre::napr_head("ЦЕНТР ИНДЕКСАЦИИ") + R"(N010 NOP ZUV_T  OBT 000010 M 000 000 (11111) 0 ОБРАБОТКА
L010/050 001 0 B 00000000000000000 0 0 00 00 0
Z123900
E;
N030 NOP ZUV_T  ODP 123456 M 000 000 (11111) 0 ОТДЕЛЕНИЕ
L003/050 001 0 B 00000000000000000 0 0 00 00 0
Z123250
E;
N050 NOP ZUV_T  RIT 000050 M 000 000 (11111) 0 ИНДЕКСАЦИЯ
L002/050 001 0 B 00000000000000000 0 0 00 00 0
Z123911
Z123777
E;
)";
}

constexpr int OWN = 50, OFFICE = 30;

class Workstation : public LineCentre {
 protected:
  static constexpr int LINE = 2;
  void SetUp() override { SetUpCentre(wrmit_napr()); }

  static t_loc_wrmit& rec() { return *wrmit_loc(LINE); }
  static t_stln state() { return TABLIN[LINE].state_line; }
  // The workstation's far end dialled in, its link opened with "ВАШ" and
  // the opening messages gone out.
  void with_link(std::function<void(FarEnd&)> body) {
    run({{LINE, wrmit}}, [&] {
      FarEnd f;
      ASSERT_TRUE(f.dial(port(LINE)));
      wait_s(11);
      f.type("ЗЦЗЦ КС ВАШ 000=000 НННН  ");
      wait_s(2);
      ASSERT_EQ(state(), S_PB);
      quiet(f);
      body(f);
    });
  }
  // Lets the queued messages go out; forgets what was heard and built.
  void quiet(FarEnd& f) {
    for (int k = 0; k < 300 && wrmit_loc(LINE) && (rec().SI || rec().ISPUT != snd_NO); ++k) wait_s(1);
    wait_s(1);
    printed(f);
    si();
  }
  std::string printed(FarEnd& f) { return zuvtest::text_of(f.take(), reg_); }
  // A telegram as a reception stores it (the start signal, the channel
  // number and destination as `head`, the intitle, the marks line, the
  // address and the text), to the unknown index 123555: routing places
  // it with the workstation.
  static uint32_t stored(const std::string& head = "017 П123 555 1", const std::string& address = "МОСКВА ИВАНОВУ",
                         int32_t ind = 123555) {
    const std::string t = "ЗЦЗЦ "_866 + std::string("\xF8") +
                          cp866::from_utf8(head + "\r\n(200 200300/01 0017 0959 21.12)\r\nПР=\r\n" + address +
                                           "=ТЕКСТ ТЕЛЕГРАММЫ=\r\nИВАНОВ\r\nНННН  ");
    t_pascom p = tln(ind, 3, 4, uint16_t(t.size()));
    EXPECT_EQ(c_creat(&p, t.c_str()), 1);
    block_out();  // routing's attention reaches the line and the block goes out
    return p.dcom;
  }
  // Waits until the block is out and its answer awaited.
  static void block_out() {
    wait_s(1);
    for (int k = 0; k < 120 && wrmit_loc(LINE) && rec().DNS == prep_DNS; ++k) wait_s(1);
  }
  // The workstation's group: the start signal, "КС " and the text.
  static void group(FarEnd& f, const std::string& text) {
    f.type("ЗЦЗЦ КС " + text + " НННН  ");
    wait_s(3);
  }
  static int count_rep(uint32_t slot) { return stored_passport(slot).count_rep; }
  zuvtest::Reg reg_ = zuvtest::Reg::none;
};

// The clear: a single clear is answered with a call and only remembered;
// a 253 within 5 seconds ends the run; a clear more than 5 seconds after
// the first takes the link down, gives back the telegram at the
// workstation and tells the workstation.
TEST_F(Workstation, AClearRunOfMoreThanFiveSecondsTakesTheLinkDown) {
  with_link([&](FarEnd& f) {
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(1);
    EXPECT_EQ(f.take(), std::string(1, zuvtest::RAW_CALL));
    f.send(std::string(1, zuvtest::RAW_ANSWER));
    wait_s(5);
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(1);
    EXPECT_EQ(state(), S_PB) << "the answer ended the first run";
    f.send(std::string(1, zuvtest::RAW_ANSWER));
    wait_s(1);
    const uint32_t slot = stored();
    ASSERT_EQ(state(), S_BIT);
    quiet(f);
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(6);
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(1);
    EXPECT_EQ(state(), S_BA);
    EXPECT_EQ(si(), (std::vector<std::string>{"6 7", "7 0"}));
    EXPECT_EQ(rec().tr_pas, nullptr);
    EXPECT_EQ(count_rep(slot), 1) << "given back";
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{slot});
  });
}

// A clear run left open swallows the tick that comes in it; the timer
// goes on, so the link goes down on that tick and the reminders of the
// alarm state still come every 2 minutes.
TEST_F(Workstation, AClearRunThatSwallowsTheTickKeepsTheTicks) {
  with_link([&](FarEnd& f) {
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(22);
    EXPECT_EQ(state(), S_BA) << "the first tick more than 5 seconds into the run";
    EXPECT_EQ(si(), (std::vector<std::string>{"6 7"}));
    wait_s(125);
    EXPECT_EQ(si(), (std::vector<std::string>{"50 0", "7 0"}));
    EXPECT_NE(printed(f).find("ВНИМАНИЕ"), std::string::npos);
  });
}

// The block of a telegram: its header with the line's next number and the
// index read from the telegram's own header, the address part, the end,
// the time and the unique number; the answer "99" with the office's index
// sends the telegram on to the office, indexed and counted.
TEST_F(Workstation, ABlockGoesOutAndAnIndexThatRoutesSendsTheTelegramOn) {
  with_link([&](FarEnd& f) {
    put_cnt_transmit(LINE, 41);
    const uint32_t slot = stored();
    EXPECT_EQ(state(), S_BIT);
    EXPECT_EQ(rec().DNS, wt_KG);
    const std::string unic = [&] {
      char s[16];
      std::snprintf(s, sizeof s, "%08u", unsigned(stored_passport(slot).unic));
      return std::string(s);
    }();
    const std::string golden = std::string("\xFA\xFA") + std::string(8, '\xF9') + "  \r\n\n\r\xFA" + "ЗЦЗЦ"_866 +
                               " \xF9" "042 \xFA" + "Д"_866 + "\xF8" "99(01)123555\r\n" +
                               "=\r\nМОСКВА ИВАНОВУ="_866 + "\r\n\nНННН  "_866 + "\xF8" + "1000" + " УН:"_866 + unic + "\r\n";
    EXPECT_EQ(std::string(rec().buf), golden);
    const std::string heard = printed(f);
    EXPECT_NE(heard.find("ЗЦЗЦ 042 Д99(01)123555"), std::string::npos) << heard;
    group(f, "99 123250");
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{});
    EXPECT_EQ(waiting(OFFICE), std::vector<uint32_t>{slot});
    const t_pascom p = stored_passport(slot);
    EXPECT_EQ(p.t_ind, 1);
    EXPECT_EQ(p.route * 1000 + p.index, 123250);
    EXPECT_EQ(p.index_for, 123250);
    EXPECT_EQ(p.napr_for, OWN);
    EXPECT_EQ(TABLIN[LINE].count_tr, 42);
    EXPECT_EQ(TABLIN[LINE].count_rc, 1);
    EXPECT_EQ(si(), std::vector<std::string>{});
  });
}

// The block's header for each kind of telegram header: the network and
// index the header gives, or "XXXXXX"; a header that cannot be read sends
// the telegram to the control position without a block.
TEST_F(Workstation, TheBlockHeaderForEachKindOfTelegramHeader) {
  with_link([&](FarEnd& f) {
    struct Case {
      const char* head;
      const char* header;  // the block's header after the figures shift, or "" for none
    };
    const std::vector<Case> cases = {
        {"017 П123 555 1", "99(01)123555"},
        {"123 ПР 02 123 456", "99(02)123456"},
        {"017 П 123555", "99(01)123555"},
        {"ССС 123555", "99(01)123555"},
        {"ССС СЛУЖЕБНАЯ", ""},
        {"КС ВАШ 001=001", ""},
        {"01 П123 555", ""},
    };
    for (const Case& c : cases) {
      const uint32_t slot = stored(c.head);
      if (!*c.header) {
        EXPECT_EQ(rec().tr_pas, nullptr) << c.head;
        EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{}) << c.head;
        EXPECT_EQ(stored_passport(slot).nline, -1) << c.head;
        continue;
      }
      ASSERT_NE(rec().buf, nullptr) << c.head;
      const std::string b = rec().buf;
      EXPECT_NE(b.find(std::string("\xF8") + c.header + "\r\n"), std::string::npos) << c.head << ": " << b;
      group(f, "99 123250");
      EXPECT_EQ(waiting(OFFICE).back(), slot) << c.head;
      quiet(f);
    }
  });
}

// The text part: the address part cut at 120 characters; with the note
// option the whole text from after the start signal to the end signal.
TEST_F(Workstation, TheAddressPartIsCutAt120AndTheNoteOptionSendsTheWholeText) {
  with_link([&](FarEnd& f) {
    std::string longer;
    for (int k = 0; k < 150; ++k) longer += "А";
    stored("017 П123 555 1", longer);
    std::string b = rec().buf;
    const std::string part = "=\r\n"_866 + cp866::from_utf8(longer);
    EXPECT_NE(b.find(part.substr(0, 120) + "\r\n\n"), std::string::npos) << b;
    group(f, "99 123250");
    quiet(f);
    TABLIN[LINE].sign_note = 1;
    stored();
    b = rec().buf;
    const std::string whole = std::string(" \xF8") + "017 П123 555 1\r\n(200 200300/01 0017 0959 21.12)\r\nПР=\r\n"
                              "МОСКВА ИВАНОВУ=ТЕКСТ ТЕЛЕГРАММЫ=\r\nИВАНОВ\r\n"_866;
    EXPECT_NE(b.find("123555\r\n" + whole + "\r\n\n"), std::string::npos) << b;
  });
}

// The answers: the workstation's own index gives the telegram back
// uncounted; an unroutable index sends the block again with the repeat
// mark of the index read, the mark replaced the second time, and the third
// gives the telegram back with SI 6 code 3 and SI 7 and the link to alarm.
TEST_F(Workstation, OwnAndUnroutableIndexes) {
  with_link([&](FarEnd& f) {
    uint32_t slot = stored();
    group(f, "99 123777");
    EXPECT_EQ(count_rep(slot), 1) << "given back";
    EXPECT_EQ(TABLIN[LINE].count_tr, 0);
    EXPECT_EQ(TABLIN[LINE].count_rc, 0);
    send_att(OWN);  // the clock's attention pass offers it again
    block_out();
    ASSERT_NE(rec().tr_pas, nullptr);
    struct Step {
      const char* answer;
      const char* mark;  // what the block ends with after it
    };
    for (const Step& s : {Step{"99 999999", "999999\r\n"}, Step{"99 02 888 111", "02 888111\r\n"}}) {
      group(f, s.answer);
      EXPECT_EQ(rec().DNS, prep_DNS) << s.answer;
      const std::string b = rec().buf;
      const std::string mark = "ПОВТ "_866 + std::string("\xF8") + s.mark;
      ASSERT_GE(b.size(), mark.size());
      EXPECT_EQ(b.substr(b.size() - mark.size()), mark) << s.answer;
      EXPECT_EQ(b.find("ПОВТ "_866), b.rfind("ПОВТ "_866)) << "one mark";
      EXPECT_EQ(state(), S_BIT);
      send_att(OWN);
      block_out();
      EXPECT_EQ(rec().DNS, wt_KG) << "sent again";
    }
    si();
    group(f, "99 ЖЖЖ");
    EXPECT_EQ(state(), S_BA);
    EXPECT_EQ(si(), (std::vector<std::string>{"6 3", "7 0"}));
    EXPECT_EQ(rec().tr_pas, nullptr);
    EXPECT_EQ(count_rep(slot), 2);
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{slot});
  });
}

// "ВАШ" with the centre's number opens the link; in S_BAsn it also sets
// the numbering back; a wrong number or a badly written group is told.
TEST_F(Workstation, TheVashGroupByStateAndNumber) {
  run({{LINE, wrmit}}, [&] {
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(11);
    struct Case {
      t_stln from;
      int count_tr;
      const char* group;
      t_stln to;
      std::vector<std::string> told;
      int count_after;
    };
    const std::vector<Case> cases = {
        {S_BA, 5, "ВАШ 005=005", S_PB, {"10 0"}, 5},
        {S_BA, 6, "ВАШ 005=005", S_BA, {"7 0"}, 6},
        {S_BA, 5, "ВАШ 005=006", S_BA, {"6 8"}, 5},
        {S_BA, 5, "ВАШ  005=005", S_PB, {"10 0"}, 5},
        {S_BA, 5, "ВАШ 05=005", S_BA, {"6 8"}, 5},
        {S_BA, 5, "ВАШ Ж005=005", S_BA, {"6 8"}, 5},
        {S_BAsn, 5, "ВАШ 005=005", S_PB, {"10 0"}, 0},
        {S_PB, 5, "ВАШ 005=005", S_PB, {"19 0"}, 5},
    };
    for (const Case& c : cases) {
      set_state_line(LINE, c.from, nullptr, 0);
      TABLIN[LINE].count_tr = uint16_t(c.count_tr);
      TABLIN[LINE].count_rc = 3;
      si();
      group(f, c.group);
      EXPECT_EQ(state(), c.to) << c.group << " from " << c.from;
      EXPECT_EQ(si(), c.told) << c.group << " from " << c.from;
      EXPECT_EQ(TABLIN[LINE].count_tr, c.count_after) << c.group;
    }
  });
}

// Six minutes without an answer give the telegram back, and it is offered
// again; the day change with a block out gives it back and changes the
// numbering.
TEST_F(Workstation, SixMinutesWithoutAnAnswerAndTheDayChange) {
  with_link([&](FarEnd& f) {
    const uint32_t slot = stored();
    wait_s(350);
    EXPECT_EQ(count_rep(slot), 0) << "still awaited";
    wait_s(20);
    EXPECT_EQ(count_rep(slot), 1) << "given back after 36 ticks";
    send_att(OWN);
    block_out();
    EXPECT_EQ(rec().DNS, wt_KG) << "offered again";
    quiet(f);
    send_yk(LINE, 13, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BAsn);
    EXPECT_EQ(count_rep(slot), 2);
    EXPECT_EQ(rec().tr_pas, nullptr);
    EXPECT_EQ(si(), (std::vector<std::string>{"50 0", "18 0"}));
    // Six minutes later the numbering goes back to 0 and the link to alarm.
    TABLIN[LINE].count_tr = 9;
    wait_s(360);
    EXPECT_EQ(state(), S_BA);
    EXPECT_EQ(TABLIN[LINE].count_tr, 0);
  });
}

// A block the line does not take is sent again after the pause instead of
// awaiting an answer to a block that never went out.
TEST_F(Workstation, ARefusedBlockIsSentAgain) {
  with_link([&](FarEnd& f) {
    ASSERT_EQ(put_rs_t(LINE, std::string(400, 'X').c_str()), 1);  // the line is busy
    const std::string t = "ЗЦЗЦ "_866 + std::string("\xF8") + "017 П123 555 1\r\n(1)\r\nПР=\r\nМОСКВА=ТЕКСТ=\r\nНННН  "_866;
    t_pascom p = tln(123555, 3, 4, uint16_t(t.size()));
    ASSERT_EQ(c_creat(&p, t.c_str()), 1);
    wait_s(2);
    EXPECT_EQ(rec().ISPUT, snd_NO) << "refused";
    wait_s(30);
    block_out();
    EXPECT_EQ(rec().DNS, wt_KG);
    EXPECT_NE(printed(f).find("Д99(01)123555"), std::string::npos);
  });
}

// A process started again on its line keeps its record; the telegram it
// held goes back to the store and its block and messages to the pool.
TEST_F(Workstation, AProcessStartedAnewReusesItsRecord) {
  with_link([&](FarEnd& f) {
    t_loc_wrmit* l = &rec();
    const uint32_t before = mem_blocks();
    const uint32_t slot = stored();
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(proc_restart(LINE, wrmit), 1);
      wait_s(2);
      EXPECT_EQ(wrmit_loc(LINE), l) << "the same record";
      EXPECT_EQ(mem_size(l), sizeof(t_loc_wrmit));
    }
    quiet(f);
    EXPECT_EQ(count_rep(slot), 1) << "given back by the first restart";
    EXPECT_EQ(rec().tr_pas, nullptr);
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{slot});
    EXPECT_EQ(mem_blocks(), before) << "nothing of the old record kept";
  });
}

// The other groups and the commands, by the line's state: what the line
// becomes and what the workstation is told.
TEST_F(Workstation, GroupsAndCommandsByState) {
  run({{LINE, wrmit}}, [&] {
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(11);
    struct Case {
      const char* what;
      t_stln from;
      std::function<void()> act;
      t_stln to;
      std::vector<std::string> told;
    };
    auto typed = [&](const char* t) { return [&f, t] { f.type(t); wait_s(3); }; };
    auto cmd = [](int code, int r) { return [code, r] { send_yk(LINE, uint8_t(code), int16_t(r), 0); wait_s(1); }; };
    const std::vector<Case> cases = {
        {"ZZ in work", S_PB, typed("ЗЗ "), S_PB, {"1 0"}},
        {"ZZ in alarm", S_BA, typed("ЗЗ "), S_BA, {"13 0"}},
        {"not a control group", S_PB, typed("ЗЦЗЦ АБВ НННН  "), S_PB, {"6 0", "19 0"}},
        {"no known word", S_PB, typed("ЗЦЗЦ КС АБВ НННН  "), S_PB, {"6 8"}},
        {"stop", S_PB, typed("ЗЦЗЦ КС СТО НННН  "), S_BA, {"2 0"}},
        {"state asked in work", S_PB, typed("ЗЦЗЦ КС ТЕК НННН  "), S_PB, {"19 0"}},
        {"state asked in alarm", S_BA, typed("ЗЦЗЦ КС ТЕК НННН  "), S_BA, {"5 0", "51 0", "5 0", "51 0"}},
        {"whole text without a block", S_PB, typed("ЗЦЗЦ КС ВСЕ НННН  "), S_PB, {"19 0"}},
        {"an answer without a block", S_PB, typed("ЗЦЗЦ КС 99 123250 НННН  "), S_PB, {"19 0"}},
        {"alarm asked in alarm", S_BA, cmd(4, S_BA), S_BA, {"50 0", "13 0"}},
        {"alarm asked in work", S_PB, cmd(4, S_BA), S_BA, {"50 0", "13 0"}},
        {"blocked", S_PB, cmd(4, S_BD), S_BD, {"3 0"}},
        {"blocked again", S_BD, cmd(4, S_BD), S_BD, {}},
        {"work asked when blocked", S_BD, cmd(4, S_PB), S_BA, {"13 0"}},
        {"ten minutes before the day", S_PB, cmd(14, 0), S_PB, {"17 0"}},
        {"the same when blocked", S_BD, cmd(14, 0), S_BD, {}},
        {"the day changes", S_BA, cmd(13, 0), S_BAsn, {"50 0", "18 0"}},
    };
    for (const Case& c : cases) {
      set_state_line(LINE, c.from, nullptr, 0);
      quiet(f);
      c.act();
      EXPECT_EQ(state(), c.to) << c.what;
      EXPECT_EQ(si(), c.told) << c.what;
    }
    // The day change while the direction keeps its timetable block.
    TB_NAPR[OWN]->status = S_BT;
    TABLIN[LINE].count_tr = 7;
    set_state_line(LINE, S_PB, nullptr, 0);
    si();
    send_yk(LINE, 13, 0, 0);
    wait_s(1);
    EXPECT_EQ(state(), S_BT);
    EXPECT_EQ(TABLIN[LINE].count_tr, 0);
    EXPECT_EQ(si(), (std::vector<std::string>{"50 0", "18 0", "36 0"}));
  });
}

// A telegram given back three times goes, the fourth time, to the
// direction's RI index, or without one to the control position, indexed
// and to any line.
TEST_F(Workstation, GivenBackThreeTimesItGoesToTheRiIndexOrTheControlPosition) {
  struct Case {
    int32_t ri;
    int napr;  // where it goes
  };
  for (const Case& c : {Case{123250, OFFICE}, Case{0, STB_KCC ? STB_KCC->num : 0}}) {
    with_link([&](FarEnd& f) {
      TB_NAPR[OWN]->ptODP.indRI = c.ri;
      TB_NAPR[OWN]->ptODP.netRI = net_KC;
      const uint32_t slot = stored();
      for (int k = 0; k < 3; ++k) {
        group(f, "99 123777");  // the workstation's own index: given back
        send_att(OWN);
        block_out();
      }
      EXPECT_EQ(count_rep(slot), 3) << c.ri;
      group(f, "99 123777");
      const t_pascom p = stored_passport(slot);
      EXPECT_EQ(p.nnapr, c.napr) << c.ri;
      EXPECT_EQ(p.nline, -1) << c.ri;
      EXPECT_EQ(p.t_ind, 1) << c.ri;
      if (c.ri) {
        EXPECT_EQ(waiting(OFFICE), std::vector<uint32_t>{slot});
      }
    });
  }
}

// "ВСЕ" while the answer is awaited: a new block with the whole text goes
// out at once in place of the old one, and the answer to it still routes.
TEST_F(Workstation, TheWholeTextOnRequest) {
  with_link([&](FarEnd& f) {
    const uint32_t slot = stored();
    const char* before = rec().buf;
    EXPECT_EQ(std::string(before).find("ИВАНОВ\r\n"_866), std::string::npos) << "the address part only";
    group(f, "ВСЕ");
    ASSERT_NE(rec().buf, nullptr);
    EXPECT_NE(std::string(rec().buf).find("ТЕКСТ ТЕЛЕГРАММЫ=\r\nИВАНОВ\r\n\r\n\n"_866), std::string::npos) << rec().buf;
    EXPECT_EQ(rec().ALL_TEXT, 0);
    block_out();
    EXPECT_EQ(rec().DNS, wt_KG);
    group(f, "99 123250");
    EXPECT_EQ(waiting(OFFICE), std::vector<uint32_t>{slot});
  });
}

// Characters typed into a block sent again (the line in S_BIT): the
// fourth sends it again; after two repeats the next gives the telegram
// back, the link goes to alarm and the workstation hears SI 20.
TEST_F(Workstation, TypingIntoABlockInOutput) {
  with_link([&](FarEnd& f) {
    const uint32_t slot = stored();
    auto in_output = [&] {
      for (int k = 0; k < 60 && rec().ISPUT != snd_DNS; ++k) wait_s(1);
      return rec().ISPUT == snd_DNS;
    };
    group(f, "99 999999");  // unusable: the first repeat
    send_att(OWN);
    ASSERT_TRUE(in_output());
    ASSERT_EQ(state(), S_BIT);
    f.type("ЖЖЖ");
    wait_s(1);
    EXPECT_EQ(rec().n_rpt, 1) << "three characters";
    f.type("Ж");
    wait_s(1);
    EXPECT_EQ(rec().n_rpt, 2) << "the fourth";
    ASSERT_TRUE(in_output()) << "sent again after the pause";
    si();
    f.type("Ж");
    wait_s(1);
    EXPECT_EQ(state(), S_BA);
    EXPECT_EQ(si(), (std::vector<std::string>{"20 0"}));
    EXPECT_EQ(count_rep(slot), 1);
  });
}

// A telegram given back while an SI message is going out leaves that
// message whole: the answer to the stop follows it.
TEST_F(Workstation, AGiveBackLeavesTheMessageInOutputWhole) {
  with_link([&](FarEnd& f) {
    const uint32_t slot = stored();
    f.type("ЗЗ ");
    wait_s(2);
    ASSERT_EQ(rec().ISPUT, snd_SI) << "SI 1 going out";
    f.type("ЗЦЗЦ КС СТО НННН  ");
    wait_s(3);
    EXPECT_EQ(count_rep(slot), 1);
    EXPECT_EQ(state(), S_BA);
    std::string heard;
    for (int k = 0; k < 120 && (rec().SI || rec().ISPUT != snd_NO); ++k) {
      wait_s(1);
      heard += printed(f);
    }
    wait_s(2);
    heard += printed(f);
    const size_t one = heard.find("СВЯЗЬ ОТКРЫТА НННН");
    EXPECT_NE(one, std::string::npos) << heard;
    EXPECT_NE(heard.find("СВЯЗЬ ЗАКРЫТА", one == std::string::npos ? 0 : one), std::string::npos) << heard;
  });
}

// In the line's own process: the record made, then fn.
std::function<void()> IN_LINE;
void probe() {
  init_loc_wind();
  IN_LINE();
  for (;;) get_rs_p();
}

class WorkstationSi : public Workstation {
 protected:
  // The record's text of the last queued message.
  static std::string last() {
    const SMESS* m = rec().end_m;
    if (!m) return "";
    const std::string t = m->mess;
    const size_t end = t.find(" НННН  "_866);
    return cp866::to_utf8(t.substr(19, end == std::string::npos ? std::string::npos : end - 19));
  }
  void in_line(std::function<void()> fn) {
    IN_LINE = std::move(fn);
    run({{LINE, probe}}, [] { wait_s(2); });
    IN_LINE = nullptr;
  }
};

// The arguments at their places in each record's text, and the counters:
// count_rc, and count_tr or the number of the block out.
TEST_F(WorkstationSi, TheArgumentsAtTheirPlaces) {
  in_line([&] {
    DESLN& d = TABLIN[LINE];
    d.count_rc = 12;
    d.count_tr = 42;
    struct Case {
      int n, a, b;
      const char* text;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, "ВАШ 012 НАШ 042 СВЯЗЬ ОТКРЫТА"},
        {4, 5, 9, "ПОВТОР ТЛГ НАШИ НОМЕРА 005-009"},
        {6, 7, 0, "ОШИБКА КД 07 ПОВТОРИТЕ"},
        {11, 6, 20, "НЕТ В АРХИВЕ НОМЕРОВ 006-020"},
        {15, 123456, 0, "НОМ 123456 ПРИНЯТ"},
        {18, 0, 0, "СМЕНА НУМЕРАЦИИ: ВАШ 0012 НАШ 0042"},
        {21, 7, 0, "НОМ 007 УЖЕ ПРИНЯТ ПОВТОР НОМЕРА"},
        {23, 4, 55, "ОШИБКА КД 04 НОМ 055"},
        {25, 0, 3, "Р 003 ПРИНЯТА 1000"},
        {27, 8, 0, "ТЛГ № 008 НЕ ПРИНЯТА"},
        {33, 9, 0, "ТЕЛЕГРАММА НЕ ПРИНЯТА 09"},
        {38, 2, 0, "ЖДЕМ ЗАВЕРКИ РАКЕТЫ 002"},
        {45, 17, 0, "НОМ 017 НЕ ПЕРЕДАНА 1000"},
        {5, 0, 0, "ЛИНИЯ НЕ РАБОТАЕТ"},
        {50, 0, 0, "ВНИМАНИЕ"},
    };
    for (const Case& c : cases) {
      form_SI_PMIT(c.n, c.n == 25 ? uint8_t("Р"_866[0]) : c.a, c.b);
      EXPECT_EQ(last(), c.text) << "SI " << c.n;
      free_SI_PMIT(&rec());
      rec().ISPUT = snd_NO;
    }
    // With a block out its number stands for count_tr.
    set_state_line(LINE, S_BIT, nullptr, 0);
    rec().DNS = wt_KG;
    form_SI_PMIT(1, 0, 0);
    EXPECT_EQ(last(), "ВАШ 012 НАШ 043 СВЯЗЬ ОТКРЫТА");
    free_SI_PMIT(&rec());
    rec().DNS = wt_DNS;
    form_SI_PMIT(1, 0, 0);
    EXPECT_EQ(last(), "ВАШ 012 НАШ 042 СВЯЗЬ ОТКРЫТА") << "between two blocks";
    // The framing, and SI 8's tail; a number without a record builds nothing.
    free_SI_PMIT(&rec());
    form_SI_PMIT(8, 0, 0);
    const std::string m = rec().end_m->mess;
    EXPECT_EQ(m.substr(0, 19), std::string("\xFA\xFA") + std::string(8, '\xF9') + " \r\n\xFA" + "ЗЦЗЦ "_866);
    EXPECT_EQ(m.substr(m.size() - 17), " НННН  10.00\r\n"_866 + std::string("\xF8\xF8\xF7"));
    free_SI_PMIT(&rec());
    form_SI_PMIT(16, 0, 0);
    form_SI_PMIT(52, 0, 0);
    EXPECT_EQ(rec().beg_m, nullptr);
  });
}

// A record shorter than its places is widened: the fields never write
// into the message's end.
TEST_F(WorkstationSi, ARecordShorterThanItsFieldsIsWidened) {
  {
    std::fstream frm(root + "/ZUV_FRM", std::ios::in | std::ios::out | std::ios::binary);
    std::string r(80, ' ');
    r.replace(0, 3, "874");
    const std::string t = "ОШИБКА"_866;
    r[76 - t.size()] = '"';
    r.replace(77 - t.size(), t.size(), t);
    r[77] = '"';
    r[78] = '\r';
    r[79] = '\n';
    frm.seekp((874 - 1) * 80);
    frm.write(r.data(), 80);
  }
  in_line([&] {
    form_SI_PMIT(6, 7, 0);
    const std::string m = rec().end_m->mess;
    EXPECT_EQ(cp866::to_utf8(m.substr(19)), "ОШИБКА    07 НННН  10.00\r\n");
  });
}

// The queue: the same number twice in a row queues one, SI 5 and SI 51
// two; at most nine wait; a message with counters that waited gets the
// counters of the moment it starts.
TEST_F(WorkstationSi, TheQueueRules) {
  in_line([&] {
    t_loc_wrmit& l = rec();
    l.ISPUT = snd_DNS;  // a block in output: every message waits
    auto count = [&] {
      int n = 0;
      for (const SMESS* m = l.beg_m; m; m = m->next) ++n;
      return n;
    };
    form_SI_PMIT(5, 0, 0);
    form_SI_PMIT(5, 0, 0);
    EXPECT_EQ(count(), 1);
    form_SI_PMIT(51, 0, 0);
    EXPECT_EQ(count(), 2);
    free_SI_PMIT(&l);
    form_SI_PMIT(1, 0, 0);
    for (int n : {2, 3, 4, 6, 7, 8, 9, 10, 11}) form_SI_PMIT(n, 0, 0);
    EXPECT_EQ(count(), 9) << "the tenth dropped";
    EXPECT_EQ(l.end_m->num, 10);
    TABLIN[LINE].count_rc = 77;
    l.ISPUT = snd_NO;
    ASSERT_EQ(put_next_SI(&l), 1);
    EXPECT_EQ(cp866::to_utf8(std::string(l.beg_m->mess + 19, 15)), "ВАШ 077 НАШ 000");
    EXPECT_EQ(l.count_mess, 8);
  });
}

}  // namespace
