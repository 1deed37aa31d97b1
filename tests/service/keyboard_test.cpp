// The keyboard-entry indexing line on the real kernel, the simulated clock
// and the position's teleprinter on the emulated board: the presentation
// of a waiting telegram (answer-back, time, identification line, address
// part) and the line held until routed; the service telegrams printed and
// done; a category-1 telegram with a damaged character sent on unshown;
// the answer-back check of a line that asks for it; a copy whose slot
// names nothing; the line-length guard.
#include "service/keyboard_fixture.h"

#include "kernel/kernel.h"
#include "telegram/lineerr.h"

namespace {

using namespace kbtest;

TEST_F(KeyboardLine, ATelegramIsPresentedAndHeld) {
  position([](Position& pos) {
    // After 999 the next number is 000.
    d().count_rc = 999;
    const uint32_t slot = queue(telegram());
    pos.run(40);
    const std::string heard = pos.printed();
    char uni[64];
    std::snprintf(uni, sizeof uni, "УНИК НОМ %08u  0012/0011 НОМ ТЛГ 000", unsigned(QUE[slot].unic));
    EXPECT_NE(heard.find(uni), std::string::npos) << heard;
    EXPECT_NE(heard.find("\r\nПРИЕЗЖАЮ ЗАВТРА="), std::string::npos) << "the address part\n" << heard;
    EXPECT_EQ(heard.find("ПЕТРОВ"), std::string::npos) << "only the address part\n" << heard;
    EXPECT_NE(heard.find("21.12.26"), std::string::npos) << "the time line\n" << heard;
    EXPECT_EQ(d().count_rc, 0);
    ASSERT_NE(loc().pas, nullptr);
    EXPECT_EQ(loc().pas->dcom, slot);
    EXPECT_EQ(loc().PR_sig_read, 0);
    EXPECT_EQ(where(slot), std::make_pair(IND, 1));
    EXPECT_EQ(d().state_line, S_PB);
    EXPECT_EQ(d().bod, 50);
  });
}

TEST_F(KeyboardLine, ServiceTelegramsAndDamagedCategoryOneAreNotHeld) {
  position([](Position& pos) {
    // A speed below 8 baud counts as not set (the output's time is that of
    // 200 baud, long enough for a short text).
    d().bod = 5;
    const uint32_t service = queue("СЛУЖЕБНАЯ", 3, 7, 1);
    pos.run(20);
    EXPECT_NE(pos.printed().find("СЛУЖЕБНАЯ"), std::string::npos);
    EXPECT_EQ(where(service).first, -1) << "printed and deleted";
    EXPECT_EQ(loc().pas, nullptr);
    EXPECT_EQ(loc().PR_sig_read, 1);
    d().bod = 50;
    // Category 1 with a damaged character: on to the collection direction,
    // unshown; category 4 shows it as "?".
    const uint32_t crypt = queue("ЗЦЗЦ=АДРЕСў=ТЕКСТ", 3, 1);
    pos.run(20);
    EXPECT_EQ(pos.printed(), "");
    EXPECT_EQ(where(crypt), std::make_pair(SBR, 0));
    EXPECT_EQ(stored_passport(crypt).t_ind, 1);
    const uint32_t plain = queue("ЗЦЗЦ=АДРЕСў=ТЕКСТ", 3, 4);
    pos.run(30);
    EXPECT_NE(pos.printed().find("АДРЕС?="), std::string::npos);
    EXPECT_EQ(where(plain), std::make_pair(IND, 1));
  });
}

// A copy whose slot names nothing (a damaged passport) is let go: nothing
// of the store is asked to confirm it, and nothing of it stays in memory.
TEST_F(KeyboardLine, ACopyOfNoSlotIsLetGo) {
  position([](Position& pos) {
    const uint32_t slot = queue("ЗЦЗЦ=А=Б");
    pos.run(30);
    pos.type("=\r");
    pos.run(10);
    ASSERT_EQ(where(slot), std::make_pair(SBR, 0));
    t_pascom p = stored_passport(slot);
    p.dcom = uint32_t(EMK_TARX) + 5;
    p.size = 0;
    EXPECT_EQ(pasp_write(&p, slot), 1);
    const uint32_t before = mem_blocks();
    EXPECT_EQ(que_copy_np(IND, 0, 3, slot, 0), TRUE);
    send_att(IND);
    pos.run(10);
    EXPECT_EQ(mem_blocks(), before);
    EXPECT_EQ(loc().pas, nullptr);
    EXPECT_EQ(loc().PR_sig_read, 1);
  });
}

// The answer-back is compared only on a line that asks for it.
TEST_F(KeyboardLine, TheAnswerBackIsCheckedWhenTheLineAsksForIt) {
  position([](Position& pos) {
    CashAO[0] = CASH_AO{int16_t(LINE), zuv_now(), "ZYXWVUTSRQPONMLKJIHG"};
    const uint32_t one = queue(telegram());
    pos.run(40);
    EXPECT_EQ(where(one), std::make_pair(IND, 1)) << "not compared: presented";
    pos.type("=\r");
    pos.run(10);
    d().t_chk_ao = 1;
    pos.printed();
    const uint32_t two = queue(telegram());
    pos.run(120);
    EXPECT_EQ(d().state_line, S_BD) << "another far end";
    EXPECT_EQ(where(two), std::make_pair(IND, 0)) << "given back";
    EXPECT_EQ(pos.printed().find("УНИК НОМ"), std::string::npos);
  });
}

// The 199 characters of a routing line are kept; more are dropped up to
// the 200th, and the 201st without a line end blocks the line.
TEST_F(KeyboardLine, TheLineLengthGuard) {
  position([](Position& pos) {
    queue(telegram());
    pos.run(40);
    pos.type(std::string(150, 'A'));
    pos.type(std::string(50, 'B'));
    pos.run(5);
    EXPECT_EQ(loc().lcount, 199);
    EXPECT_EQ(std::string(loc().mas), std::string(150, 'A') + std::string(49, 'B'));
    EXPECT_EQ(d().state_line, S_PB);
    pos.type("C");
    pos.run(20);
    EXPECT_EQ(d().state_line, S_BD);
    EXPECT_NE(pos.printed().find("ОШИБКА В ФОPМАТЕ"), std::string::npos);
    EXPECT_EQ(loc().pas, nullptr) << "the telegram went back";
  });
}

// Ten characters typed while the position prints stop the output; the line
// is blocked and the telegram goes back.
TEST_F(KeyboardLine, TypingIntoTheOutputBlocksTheLine) {
  position([](Position& pos) {
    const uint32_t slot = queue("ЗЦЗЦ=" + std::string(200, 'A') + "=КОНЕЦ");
    std::string heard;
    for (int k = 0; k < 60 && heard.find("УНИК НОМ") == std::string::npos; ++k) {
      pos.run(1);
      heard += pos.printed();
    }
    pos.f.send(std::string(11, '\x0C'));  // eleven letters in the far end's register
    pos.run(30);
    EXPECT_EQ(d().state_line, S_BD);
    EXPECT_EQ(loc().pas, nullptr);
    EXPECT_EQ(where(slot), std::make_pair(IND, 0)) << "given back";
  });
}

// The dispatcher's state commands: a block gives the held telegram back,
// the command to work calls the position again and frees the line.
TEST_F(KeyboardLine, TheDispatcherBlocksAndReleasesTheLine) {
  position([](Position& pos) {
    const uint32_t slot = queue(telegram());
    pos.run(40);
    ASSERT_NE(loc().pas, nullptr);
    send_yk(LINE, 4, 3, 0);
    pos.run(10);
    EXPECT_EQ(d().state_line, S_BD);
    EXPECT_EQ(loc().pas, nullptr);
    EXPECT_EQ(where(slot), std::make_pair(IND, 0));
    send_yk(LINE, 4, 0, 0);
    pos.run(5);
    EXPECT_EQ(d().state_line, S_RS) << "out of the block into reserve";
    send_yk(LINE, 4, 1, 0);
    pos.run(40);
    EXPECT_EQ(d().state_line, S_PB);
    send_att(IND);
    pos.run(40);
    ASSERT_NE(loc().pas, nullptr) << "presented again";
    EXPECT_EQ(loc().pas->dcom, slot);
  });
}

}  // namespace

namespace {

using namespace kbtest;

// Every kind of routing line, typed for a telegram held at the position:
// where the telegram goes (or that it stays held), what the position
// prints, and what the passport and the stored text carry then.
TEST_F(KeyboardLine, EveryRoutingLine) {
  const std::string normal = telegram();
  const std::string shorter = "КОРОТ";  // shorter than an end signal
  const std::string longest = "ЗЦЗЦ 1=АДРЕС=" + std::string(5090, 'T') + "\r\nНННН  ";
  struct Case {
    const char* typed;
    const std::string* text;
    int napr;              // where it went; 0 still held
    const char* printed;   // a part of what the position printed after the line
    void (*check)(const t_pascom& p, const std::string& text);
  };
  auto none = [](const t_pascom&, const std::string&) {};
  const Case cases[] = {
      {"250", &normal, OFFICE, "==",
       [](const t_pascom& p, const std::string&) {
         EXPECT_EQ(p.t_ind, 1);
         EXPECT_EQ(p.index_for, 123250);
         EXPECT_EQ(p.napr_for, OFFICE);
         EXPECT_EQ(p.type_net, net_KC);
         EXPECT_EQ(p.YB, 0);
         EXPECT_EQ(p.prt, 3);
       }},
      {"200001", &normal, TRUNK, "==",
       [](const t_pascom& p, const std::string&) { EXPECT_EQ(p.route * 1000 + p.index, 200001); }},
      {"25", &normal, 0, "ОШИБКА В ФОPМАТЕ", none},
      {"2Ж0", &normal, 0, "ОШИБКА В ФОPМАТЕ", none},
      {"2500", &normal, 0, "ОШИБКА В ФОPМАТЕ", none},
      {"250Ю", &normal, 0, "ОШИБКА В ФОPМАТЕ", none},
      {"999", &normal, 0, "ОШИБКА НЕТ МИ", none},
      {"250-", &normal, 0, "ОШИБКА НЕТ МИ", none},
      {"200001-", &normal, TRUNK, "==",
       [](const t_pascom& p, const std::string&) { EXPECT_EQ(p.type_net, net_AT); }},
      {"250.", &normal, OFFICE, "==", [](const t_pascom& p, const std::string&) { EXPECT_EQ(p.YB, 1); }},
      {"250Э", &normal, OFFICE, "==", [](const t_pascom& p, const std::string&) { EXPECT_EQ(p.prt, 2); }},
      {"200001Э-.", &normal, TRUNK, "==",
       [](const t_pascom& p, const std::string&) {
         EXPECT_EQ(p.prt, 2);
         EXPECT_EQ(p.type_net, net_AT);
         EXPECT_EQ(p.YB, 1);
       }},
      {"250,ABC", &normal, OFFICE, "==",
       [](const t_pascom& p, const std::string& t) {
         const std::string want = cp866::from_utf8(telegram()).substr(0, cp866::from_utf8(telegram()).size() - 6) +
                                  "ABC " + cp866::from_utf8("НННН  ");
         EXPECT_EQ(t, want);
         EXPECT_EQ(p.size, want.size());
       }},
      {"250,ABC,", &normal, OFFICE, "==",
       [](const t_pascom&, const std::string& t) {
         EXPECT_NE(t.find(cp866::from_utf8("0959 21.12)\r\nABC\r\n\r\n\nМОСКВА")), std::string::npos) << t;
       }},
      {"250Э,ABC", &normal, OFFICE, "==",
       [](const t_pascom& p, const std::string& t) {
         EXPECT_EQ(t, cp866::from_utf8(telegram())) << "the comma right after Э opens nothing";
         EXPECT_EQ(p.prt, 2);
       }},
      {"250,AB", &shorter, OFFICE, "==",
       [](const t_pascom&, const std::string& t) { EXPECT_EQ(t, "AB " + cp866::from_utf8("НННН  ")); }},
      {"250,ABCDEFGHIJKLMNOPQRSTUVWXYZ", &longest, 0, "ОШИБКА ЗАПИСИ ТЛГ", none},
      {"ЖЖЖ/250", &normal, OFFICE, "==", none},
      {"250/", &normal, KCC, "==", none},
      {"", &normal, KCC, "==", [](const t_pascom& p, const std::string&) { EXPECT_EQ(p.t_ind, 1); }},
      {"=", &normal, SBR, "==", none},
      {"+", &normal, 0, "\r\n\nМОСКВА ИВАНОВУ=", none},
      {")", &normal, 0, "\r\nПРИЕЗЖАЮ ЗАВТРА=", none},
      {"?", &normal, 0, "=\r\nПЕТРОВ\r\nНННН", none},
  };
  position([&](Position& pos) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
      const uint32_t slot = queue(*c.text);
      for (int k = 0; k < 120 && !(kb_loc(LINE)->pas && kb_loc(LINE)->PR_sig_read == 0); ++k) pos.run(1);
      ASSERT_NE(loc().pas, nullptr) << "presented";
      const uint16_t size = loc().pas->size;
      pos.printed();
      pos.type(std::string(c.typed) + "\r");
      pos.run(20);
      const std::string heard = pos.printed();
      EXPECT_NE(heard.find(c.printed), std::string::npos) << heard;
      if (c.napr) {
        EXPECT_EQ(where(slot), std::make_pair(c.napr, 0));
        EXPECT_EQ(loc().pas, nullptr);
        EXPECT_EQ(loc().PR_sig_read, 1);
        c.check(stored_passport(slot), stored_text(slot));
      } else {
        EXPECT_EQ(where(slot), std::make_pair(IND, 1));
        ASSERT_NE(loc().pas, nullptr) << "still held";
        EXPECT_EQ(loc().pas->size, size);
        EXPECT_EQ(stored_passport(slot).size, size);
        pos.type("=\r");
        pos.run(20);
        EXPECT_EQ(where(slot), std::make_pair(SBR, 0));
      }
      EXPECT_EQ(d().state_line, S_PB);
    }
    // Nothing held: the answer, then the prompt.
    pos.printed();
    pos.type("250\r");
    pos.run(20);
    const std::string heard = pos.printed();
    const size_t none = heard.find(" НЕТ ТЛГ");
    EXPECT_NE(none, std::string::npos) << heard;
    EXPECT_NE(heard.find("\n\r==", none), std::string::npos) << heard;
  });
}

// A position whose far end is a teleprinter (a person on a socket): the
// teleprinter answers the centre's call and its who-are-you by itself,
// with the answer-back the line expects (the default one of line 2: CR LF,
// "ЛИНИЯ 002", blanks to 20 codes), and the telegram is presented.
class KeyboardLineAtATeleprinter : public KeyboardLine {
 protected:
  void board_settings() override { plat::settings_set("emulator.3F8", "far.2", "tty"); }
};

TEST_F(KeyboardLineAtATeleprinter, TheTeleprinterAnswersAndTheTelegramIsPresented) {
  position([](Position& pos) {
    const std::string expected = "\r\n\xFA" + cp866::from_utf8("ЛИНИЯ ") + "\xF8" "002       ";
    ASSERT_EQ(expected.size(), 20u);
    CashAO[0] = CASH_AO{int16_t(LINE), zuv_now(), {}};
    std::memcpy(CashAO[0].AO, expected.c_str(), 21);
    d().t_chk_ao = 1;
    const uint32_t slot = queue(telegram());
    pos.run(40);
    EXPECT_EQ(where(slot), std::make_pair(IND, 1)) << "presented and held";
    EXPECT_NE(pos.raw.find("УНИК НОМ"), std::string::npos) << pos.raw;
    EXPECT_NE(pos.raw.find("ПРИЕЗЖАЮ ЗАВТРА="), std::string::npos) << pos.raw;
  });
}

}  // namespace
