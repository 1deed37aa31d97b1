// Telegrams printed at an operator position, on the real kernel with the
// position's teleprinter on the emulated board: the call and its answer,
// the fresh preamble, the edited text and the unique-number line, the
// confirmation to the store; the notice for a telegram without a text;
// the reason a telegram is given back with at each failure; the call
// policy with and without call signalling; the crypt's readiness exchange;
// the announcement and the journal line of a category-0 telegram; the
// rocket dialog.
#include "platform/settings.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "tables/params.h"
#include "telegram/dialog.h"
#include "telegram/edit.h"
#include "telegram/lineerr.h"
#include "telegram/opline_fixture.h"

namespace {

constexpr int NAPR = 50;

class Output : public OperatorLine {
 protected:
  void TearDown() override {
    ZUV_R = 1;
    plat::settings_clear();
    OperatorLine::TearDown();
  }
  // A telegram for the position's index, stored as an office's would be:
  // its old preamble line, the intitle line and the text.
  static uint32_t stored(const std::string& body_utf8, int prt = 3, int ctg = 4) {
    const std::string t = "ЗЦЗЦ "_866 + std::string("\xF8") +
                          cp866::from_utf8("017 П123 900 1\r\n(200 200300/01 0017 0959 21.12)\r\n\n" + body_utf8);
    t_pascom p = tln(123900, prt, ctg, uint16_t(t.size()));
    p.pp = 1;
    EXPECT_EQ(c_creat(&p, t.c_str()), 1);
    return p.dcom;
  }
  // The position is connected and idle: the operator called, gave no
  // number and was cleared; the line may print any telegram of its
  // direction.
  void idle(FarEnd& f) {
    d().type_trans = t_out;
    d().snp->wt_call_cnf = 20;  // time for the far end of the test to answer
    call(f);
    wait_s(70);
    ASSERT_EQ(f.take().back(), zuvtest::RAW_CLEAR);
  }
  // Waits for the centre's call and answers it; the raw codes heard in
  // the s seconds after.
  std::string answer(FarEnd& f, int s = 240) {
    EXPECT_TRUE(called(f)) << "the position is called";
    f.send(std::string(1, zuvtest::RAW_ANSWER));
    settle(s);
    return f.take();
  }
  // Waits up to two minutes for the centre's call (what came before it is
  // forgotten).
  static bool called(FarEnd& f) {
    std::string fresh;
    for (int k = 0; k < 120 && fresh.find(zuvtest::RAW_CALL) == std::string::npos; ++k) {
      wait_s(1);
      fresh += f.take();
    }
    return fresh.find(zuvtest::RAW_CALL) != std::string::npos;
  }
  // Lets s seconds pass a second at a time, so that the far end keeps up.
  static void settle(int s) {
    for (int k = 0; k < s; ++k) wait_s(1);
  }
  // What the teleprinter prints, its figures-register Ч as the Ч it is.
  static std::string text(const std::string& raw) {
    zuvtest::Reg reg = zuvtest::Reg::none;
    std::string s = zuvtest::text_of(raw, reg);
    for (const char* w : {"ОБЕСПЕ4ЬТЕ", "ОТКЛЮ4ИТЕ", "ВКЛЮ4ИТЕ", "ВТОРИ4НО", "ПОЛУ4ИЛ"}) {
      std::string t = w;
      t.replace(t.find('4'), 1, "Ч");
      for (size_t at; (at = s.find(w)) != std::string::npos;) s.replace(at, std::strlen(w), t);
    }
    return s;
  }
  static std::vector<uint32_t> sent() { return list(NAPR, 2, 0); }
  // Deletes what waits for the position (the store is asked as the line).
  static void drop_queued() {
    TB_NAPR[NAPR]->status = S_PB;
    as_line([] {
      while (t_pascom* g = c_give()) c_delete(g);
    });
  }
  static std::vector<uint32_t> queued(int prt = 3) { return list(NAPR, 0, prt); }
};

std::string letters(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += "А";
  return s;
}

TEST_F(Output, ATelegramIsPrintedFoldedWithItsUniqueNumberAndConfirmed) {
  position([&] {
    wait_s(2);
    FarEnd f;
    idle(f);
    // 80 letters without a blank, and a text of over 200 bytes.
    std::string body = "МОСКВА ИВАНОВУ=\r\n" + letters(80) + "\r\n";
    for (int k = 0; k < 4; ++k) body += "ПРИЕЗЖАЮ ЗАВТРА ПОЕЗДОМ ДЕВЯТЬ ВАГОН ШЕСТЬ ";
    body += "=\r\nПЕТРОВ\r\nНННН  ";
    const uint32_t slot = stored(body);
    const std::string raw = answer(f);
    const std::string heard = text(raw);
    EXPECT_NE(heard.find("ЗЦЗЦ 001 П123 900"), std::string::npos) << "a fresh preamble\n" << heard;
    EXPECT_EQ(heard.find("017 П123"), std::string::npos) << "not the stored one";
    EXPECT_NE(heard.find("(200 200300/01 0017 0959 21.12)\r\n"), std::string::npos) << heard;
    EXPECT_NE(heard.find("МОСКВА ИВАНОВУ=\r\n\n" + letters(69) + "\r\n" + letters(11) + "\r\n"), std::string::npos)
        << heard;
    EXPECT_NE(heard.find("ШЕСТЬ ПРИЕЗЖАЮ ЗАВТРА ПОЕЗДОМ\r\nДЕВЯТЬ ВАГОН"), std::string::npos)
        << "folded at the last blank\n" << heard;
    char unic[16];
    std::snprintf(unic, sizeof unic, "%08u ", unsigned(stored_passport(slot).unic));
    EXPECT_NE(heard.find(std::string("ПЕТРОВ\r\nНННН  ") + unic), std::string::npos) << "the unique-number line\n"
                                                                                 << heard;
    EXPECT_NE(heard.find(".2026"), std::string::npos) << heard;
    EXPECT_EQ(raw.back(), zuvtest::RAW_CLEAR) << "the output called, so it clears";
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot}) << "confirmed: queue 2";
    const t_pascom p = stored_passport(slot);
    EXPECT_EQ(p.ln_tr, LINE);
    EXPECT_EQ(d().count_tr, 1);
    // The next telegram calls the position again.
    const uint32_t next = stored("СЛЕДУЮЩАЯ\r\nНННН  ");
    EXPECT_NE(text(answer(f, 60)).find("ЗЦЗЦ 002 П123 900"), std::string::npos);
    EXPECT_EQ(sent().size(), 2u);
    (void)next;
  });
}

// A position that gives delivery notes prints one after each telegram:
// the telegram up to its second "=", for the recipient's signature.
TEST_F(Output, APositionWithNotesPrintsTheDeliveryNoteAfterTheTelegram) {
  d().sign_note = 1;
  position([&] {
    wait_s(2);
    FarEnd f;
    idle(f);
    const uint32_t slot = stored("МОСКВА ИВАНОВУ=\r\nПРИЕЗЖАЮ ЗАВТРА=\r\nПЕТРОВ\r\nНННН  ");
    const std::string heard = text(answer(f));
    // The note bears the minute the telegram's own unique-number line
    // gives, the line's number, the receive and the transmit channel.
    const size_t at = heard.find("НННН  00000001 ");
    ASSERT_NE(at, std::string::npos) << heard;
    const std::string hhmm = heard.substr(at + std::strlen("НННН  00000001 "), 5);
    const std::string note = "\n" + std::string(30, '-') + "\n Р А С П И С К А \n%s " + hhmm +
                             " 21.12.26 00000001 0002 000 001\n\n(200 200300/01 0017 0959 21.12)\n\n"
                             "МОСКВА ИВАНОВУ=\n\nПРИЕЗЖАЮ ЗАВТРА\n\nПОЛУЧИЛ:            %s\n";
    char want[400];
    std::snprintf(want, sizeof want, note.c_str(), "ПPИHЯТА", "ВPЕМЯ:");
    const size_t from = heard.find("\n---");
    ASSERT_NE(from, std::string::npos) << heard;
    std::string tail = heard.substr(from);
    for (size_t k; (k = tail.find('\r')) != std::string::npos;) tail.erase(k, 1);
    EXPECT_EQ(tail, want) << "the telegram up to its second =, then the place to sign";
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot});
    EXPECT_EQ(locln(LINE)->note, nullptr) << "freed by its sending";
  });
}

TEST_F(Output, ATelegramWithoutItsTextPrintsTheNotice) {
  position([&] {
    wait_s(2);
    FarEnd f;
    idle(f);
    TB_NAPR[NAPR]->status = S_BD;  // nothing goes out while the passport is spoilt
    const uint32_t slot = stored("ТЕКСТ\r\nНННН  ");
    t_pascom p = stored_passport(slot);
    p.size = 0;
    ASSERT_EQ(pasp_write(&p, slot), 1);
    TB_NAPR[NAPR]->status = S_PB;
    send_att(NAPR);
    const std::string heard = text(answer(f));
    EXPECT_NE(heard.find("ТЕЛЕГРАММА НУЛЕВОЙ ДЛИНЫ"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("ТЕКСТ"), std::string::npos) << heard;
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot});
  });
}

// Before its text is out a telegram goes back as it was; after it, marked
// as sent, so that it is printed again as a repeat.
TEST_F(Output, AFailedOutputGivesTheTelegramBackWithItsReason) {
  enum Failure { unanswered, cleared_in_text, no_answer_back_after };
  for (Failure how : {unanswered, cleared_in_text, no_answer_back_after}) {
    drop_queued();
    d().state_line = S_PB;  // each case on a position in work
    if (t_locln* l = locln(LINE)) l->q_error = 0;
    position([&] {
      wait_s(2);
      FarEnd f;
      idle(f);
      if (how == no_answer_back_after) {
        d().t_auto = 1;
        d().snp->wt_get_ao = 5;
      }
      std::string body = "ПЕРВАЯ ";
      for (int k = 0; k < 6; ++k) body += "ПРИЕЗЖАЮ ЗАВТРА ПОЕЗДОМ ДЕВЯТЬ ВАГОН ШЕСТЬ ";
      const uint32_t slot = stored(body + "\r\nНННН  ");
      ASSERT_TRUE(called(f)) << how;
      // Given out: the direction holds it once it is back, so that the
      // test sees it before it is offered again.
      TB_NAPR[NAPR]->status = S_BD;
      if (how != unanswered) f.send(std::string(1, zuvtest::RAW_ANSWER));
      if (how == cleared_in_text) {
        settle(20);
        EXPECT_NE(text(f.take()).find("ПЕРВАЯ"), std::string::npos) << "the text has begun";
        f.send(std::string(1, zuvtest::RAW_CLEAR));
      }
      if (how == no_answer_back_after) {
        wait_s(2);
        f.type("ОПЕРАТОР ТРИ ЗДЕСЬ Я");  // the answer-back on the call, none after the text
      }
      settle(200);
      EXPECT_EQ(queued(), std::vector<uint32_t>{slot}) << how << ": back in queue 0";
      EXPECT_EQ(stored_passport(slot).status == 3, how == no_answer_back_after) << how << ": reason 1 after the text";
      EXPECT_EQ(stored_passport(slot).count_rep, 1) << how;
      // A clear in a watched output takes the position out of work; the
      // other failures are errors of the line, counted.
      EXPECT_EQ(d().state_line, how == cleared_in_text ? S_BA : S_PBR) << how;
    });
  }
}

TEST_F(Output, ALineWithoutCallSignallingIsCalledForEveryTelegram) {
  d().t_req_break = 1;
  position([&] {
    wait_s(2);
    d().type_trans = t_out;
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(5);
    f.take();
    TB_NAPR[NAPR]->status = S_BD;
    const uint32_t a = stored("ПЕРВАЯ\r\nНННН  "), b = stored("ВТОРАЯ\r\nНННН  ");
    TB_NAPR[NAPR]->status = S_PB;
    send_att(NAPR);
    wait_s(120);
    // Each telegram follows a call of its own; no clear signal ends them.
    const std::string raw = f.take();
    const size_t one = raw.rfind(zuvtest::RAW_CALL, raw.find(zuvtest::codes_of("ПЕРВАЯ").substr(1)));
    const size_t two = raw.rfind(zuvtest::RAW_CALL, raw.find(zuvtest::codes_of("ВТОРАЯ").substr(1)));
    EXPECT_NE(one, std::string::npos);
    EXPECT_NE(two, std::string::npos);
    EXPECT_LT(one, two) << "a call between the two";
    EXPECT_EQ(raw.find(zuvtest::RAW_CLEAR), std::string::npos);
    EXPECT_EQ(sent().size(), 2u);
    (void)a, (void)b;
  });
}

TEST_F(Output, AConnectedPositionIsNeitherCalledNorCleared) {
  position([&] {
    wait_s(2);
    d().type_trans = t_out;
    FarEnd f;
    call(f);
    wait_s(10);
    f.type("1234-");  // the shift opens; the dialog waits for the first key
    wait_s(15);
    f.take();
    const uint32_t slot = stored("ТЕКСТ ДЛЯ ОПЕРАТОРА\r\nНННН  ");
    settle(70);  // the dialog's minute runs out: it prints what waits
    settle(60);
    const std::string raw = f.take();
    EXPECT_NE(text(raw).find("ТЕКСТ ДЛЯ ОПЕРАТОРА"), std::string::npos) << text(raw);
    EXPECT_EQ(raw.find(zuvtest::RAW_CALL), std::string::npos) << "no call";
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot});
  });
}

// A crypt is printed only after the operator has typed the centre's
// readiness code; three wrong ones close the position.
TEST_F(Output, ACryptWaitsForTheReadinessCode) {
  position([&] {
    wait_s(2);
    ZUV_R = 0;
    plat::settings_set("centre", "kript_gt", "1357");
    FarEnd f;
    idle(f);
    // The line is cleared after each announcement: the operator calls back.
    auto call_back = [&] {
      settle(10);
      f.send(std::string(1, zuvtest::RAW_CALL));
      settle(20);
    };
    const uint32_t slot = stored("ШИФРОВКА 12345\r\nНННН  ", 3, 1);
    std::string heard = text(answer(f, 30));
    EXPECT_NE(heard.find("ПЕРЕДАЕТСЯ К ОБЕСПЕЧЬТЕ ПРИЕМ ОТКЛЮЧИТЕ АО"), std::string::npos) << heard;
    call_back();
    EXPECT_NE(text(f.take()).find("ПОДТВЕРДИТЕ ГОТОВ"), std::string::npos);
    for (const char* wrong : {"1111", "2222", "3333"}) {
      f.type(wrong);
      wait_s(5);
    }
    wait_s(5);
    EXPECT_EQ(d().state_line, S_BD) << "the position is closed";
    EXPECT_EQ(queued(), std::vector<uint32_t>{slot}) << "the crypt waits";
    EXPECT_NE(stored_passport(slot).status, 3);
    // Back in work: with the right code the crypt is printed as stored (no
    // folding, its stored preamble left out), then its end is confirmed the
    // same way.
    f.take();
    d().state_line = S_PB;
    send_att(NAPR);
    heard = text(answer(f, 30));
    call_back();
    f.type("1357");
    settle(90);
    heard = text(f.take());
    EXPECT_NE(heard.find("ШИФРОВКА 12345"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("017 П123"), std::string::npos) << heard;
    EXPECT_NE(heard.find("КОНЕЦ КРИПТА ВКЛЮЧИТЕ АО"), std::string::npos) << heard;
    call_back();
    f.type("1357");
    settle(30);
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot});
    EXPECT_NE(d().state_line, S_BD);
  });
}

// A text whose edited form would not fit the area goes as stored: read
// again from the file, since the size count has turned its line starts
// into "$" in the loaded copy.
TEST_F(Output, ATextTooBigToEditGoesAsStoredWithoutAnyDollar) {
  position([&] {
    wait_s(2);
    TB_NAPR[NAPR]->status = S_BD;
    // The longest text the store keeps: 5,119 bytes with its preamble.
    std::string body;
    while (cp866::from_utf8(body).size() < 4990) body += "СТРОКА ТЕКСТА\r\n\r\n";
    const size_t head = 5 + 1 + cp866::from_utf8("017 П123 900 1\r\n(200 200300/01 0017 0959 21.12)\r\n\n").size();
    while (head + cp866::from_utf8(body).size() + 6 < 5119) body += "А";
    const uint32_t slot = stored(body + "НННН  ");
    ASSERT_EQ(stored_passport(slot).size, 5119);
    // Taken and prepared as the line, without yielding.
    TB_NAPR[NAPR]->status = S_PB;
    std::string area;
    as_line([&] {
      t_pascom* g = c_give();
      ASSERT_NE(g, nullptr);
      ASSERT_EQ(g->dcom, slot);
      ASSERT_EQ(c_give_ed(g), 1);
      buf_kyr(LINE, 0, 0);
      for (uint8_t c = 0; int(area.size()) < locln(LINE)->ed_size && buf_read(LINE, 0, &c);) area += char(c);
      c_back(g, 0);
    });
    EXPECT_EQ(area.find('$'), std::string::npos);
    const std::string stored_text = cp866::from_utf8("(200 200300/01 0017 0959 21.12)\r\n\n" + body + "НННН  ");
    EXPECT_EQ(area, stored_text) << "the text after its preamble, unchanged";
  });
}

TEST_F(Output, ACategoryZeroTelegramIsAnnouncedAndJournalled) {
  position([&] {
    wait_s(2);
    FarEnd f;
    idle(f);
    const uint32_t slot = stored("ВАЖНОЕ СООБЩЕНИЕ\r\nНННН  ", 3, 0);
    const std::string heard = text(answer(f));
    EXPECT_LT(heard.find("ПЕРЕДАЕТСЯ В ОБЕСПЕЧЬТЕ ПРИЕМ"), heard.find("ВАЖНОЕ")) << heard;
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot});
    // The journal line goes to the processing workplace, this direction,
    // as an urgent service telegram: the position prints it next.
    char unic[48];
    std::snprintf(unic, sizeof unic, "ПЕРЕДАНА В %08u", unsigned(stored_passport(slot).unic));
    EXPECT_NE(heard.find(unic, heard.find("ВАЖНОЕ")), std::string::npos) << heard;
  });
}


// Rockets: a priority-0 telegram interrupts the position. The rocket
// fixture's position takes rockets and its far end answers the calls.
class Rocket : public Output {
 protected:
  // A position of the processing workplace (the fixture's direction) asks
  // for no confirmation; an ordinary one does.
  static void ordinary() { d().type_line = tln_RKG; }
  uint32_t rocket() { return stored("РАКЕТА ВАЖНАЯ\r\nНННН  ", 0, 4); }
  static std::vector<uint32_t> rockets_queued() { return list(NAPR, 0, 0); }
  // The position is idle and takes rockets.
  void ready(FarEnd& f) {
    wait_s(2);
    idle(f);
    d().sign_r = 1;
  }
};

TEST_F(Rocket, AConnectedPositionGetsItAndIsAskedToConfirm) {
  position([&] {
    FarEnd f;
    ready(f);
    ordinary();
    const uint32_t slot = rocket();
    std::string heard = text(answer(f, 60));
    EXPECT_LT(heard.find("ПЕРЕДАЕТСЯ Р ОБЕСПЕЧЬТЕ ПРИЕМ"), heard.find("РАКЕТА ВАЖНАЯ")) << heard;
    EXPECT_NE(heard.find(cp866::to_utf8("ПОДТВЕPДИТЕ P"_866)), std::string::npos) << heard;
    EXPECT_EQ(d().state_line, S_BP1) << "waiting for the confirmation";
    EXPECT_EQ(locln(LINE)->state_put, 13);
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot}) << "the transmission is done";
    EXPECT_EQ(list(NAPR, 0, 2).size() + list(NAPR, 2, 0).size(), 2u) << "and journalled";
  });
}

TEST_F(Rocket, AProcessingPositionIsAskedForNoConfirmation) {
  position([&] {
    FarEnd f;
    ready(f);
    const uint32_t slot = rocket();
    const std::string heard = text(answer(f, 60));
    EXPECT_NE(heard.find("РАКЕТА ВАЖНАЯ"), std::string::npos) << heard;
    EXPECT_EQ(heard.find(cp866::to_utf8("ПОДТВЕPДИТЕ P"_866)), std::string::npos) << heard;
    EXPECT_EQ(d().state_line, S_PB);
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot}) << "no journal line";
    EXPECT_EQ(QUE[slot].pr_zav_rr, 1);
  });
}

TEST_F(Rocket, WithoutAConfirmationIn360SecondsThePositionIsClosed) {
  position([&] {
    FarEnd f;
    ready(f);
    ordinary();
    rocket();
    answer(f, 60);
    ASSERT_EQ(d().state_line, S_BP1);
    settle(300);
    EXPECT_EQ(d().state_line, S_BP1);
    settle(70);
    EXPECT_EQ(d().state_line, S_BD) << "closed: no confirmation";
    EXPECT_EQ(ERR_LINE, ERR_NOT_OK);
    EXPECT_EQ(locln(LINE)->state_put, 0);
  });
}

TEST_F(Rocket, APositionOutOfWorkThatNeverCallsBackIsClosedAndTheRocketWaits) {
  position([&] {
    FarEnd f;
    ready(f);
    d().state_line = S_BA;
    const uint32_t slot = rocket();
    const std::string heard = text(answer(f, 30));
    EXPECT_NE(heard.find("ОТКРОЙТЕ СВЯЗЬ ОБЕСПЕЧЬТЕ ПРИЕМ Р"), std::string::npos) << heard;
    EXPECT_EQ(d().state_line, S_BP1);
    EXPECT_EQ(locln(LINE)->state_put, 12);
    settle(50);
    EXPECT_EQ(d().state_line, S_BP1) << "the position has a minute";
    settle(20);
    EXPECT_EQ(d().state_line, S_BD) << "closed: no call back";
    EXPECT_EQ(ERR_LINE, ERR_LINE_OP);
    EXPECT_EQ(rockets_queued(), std::vector<uint32_t>{slot}) << "the rocket still waits";
  });
}

// Out of work, the position calls back within its minute and gets the
// rocket, then is asked to confirm.
TEST_F(Rocket, APositionOutOfWorkThatCallsBackGetsIt) {
  position([&] {
    FarEnd f;
    ready(f);
    ordinary();
    d().state_line = S_BA;
    const uint32_t slot = rocket();
    answer(f, 30);
    ASSERT_EQ(locln(LINE)->state_put, 12);
    f.send(std::string(1, zuvtest::RAW_CALL));
    settle(60);
    const std::string heard = text(f.take());
    EXPECT_NE(heard.find("РАКЕТА ВАЖНАЯ"), std::string::npos) << heard;
    EXPECT_NE(heard.find(cp866::to_utf8("ПОДТВЕPДИТЕ P"_866)), std::string::npos) << heard;
    EXPECT_EQ(d().state_line, S_BP1);
    EXPECT_EQ(locln(LINE)->state_put, 13);
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot});
  });
}

// A position in work, or with errors counted, is alerted and gets the
// rocket; one that clears at the alert goes out of work and the rocket
// waits for it or another position.
TEST_F(Rocket, APositionInWorkOrWithErrorsGetsItAndAClearAtTheAlertTakesItOutOfWork) {
  struct Case {
    t_stln from;
    bool clear;
  };
  for (const Case c : {Case{S_PB, false}, Case{S_PBR, false}, Case{S_PB, true}, Case{S_PBR, true}}) {
    drop_queued();
    d().state_line = S_PB;
    position([&] {
      FarEnd f;
      ready(f);
      ordinary();
      d().state_line = c.from;
      const uint32_t slot = rocket();
      ASSERT_TRUE(called(f)) << c.from;
      f.send(std::string(1, zuvtest::RAW_ANSWER));
      if (c.clear) {
        settle(8);
        f.send(std::string(1, zuvtest::RAW_CLEAR));
        settle(5);
        EXPECT_EQ(d().state_line, S_BA) << c.from;
        EXPECT_EQ(locln(LINE)->state_put, 0);
        const auto waits = rockets_queued();
        EXPECT_EQ(std::count(waits.begin(), waits.end(), slot), 1) << c.from;
        const auto out = sent();
        EXPECT_EQ(std::count(out.begin(), out.end(), slot), 0);
        return;
      }
      settle(60);
      const std::string heard = text(f.take());
      EXPECT_NE(heard.find("РАКЕТА ВАЖНАЯ"), std::string::npos) << c.from << heard;
      EXPECT_EQ(d().state_line, S_BP1) << c.from;
      EXPECT_EQ(locln(LINE)->state_put, 13);
      const auto out = sent();
      EXPECT_EQ(std::count(out.begin(), out.end(), slot), 1) << c.from;
    });
  }
}

// Routing's command 3 hands the line to the rocket as an attention does.
TEST_F(Rocket, TheCommandOfRoutingHandsTheLineToTheRocket) {
  position([&] {
    FarEnd f;
    ready(f);
    ordinary();
    // Stored while the direction gives nothing out and the line takes no
    // rockets: neither the attention nor routing's own command reach it.
    TB_NAPR[NAPR]->status = S_BD;
    d().sign_r = 0;
    const uint32_t slot = rocket();
    settle(20);
    EXPECT_EQ(f.take().find(zuvtest::RAW_CALL), std::string::npos);
    ASSERT_EQ(rockets_queued(), std::vector<uint32_t>{slot});
    TB_NAPR[NAPR]->status = S_PB;
    d().sign_r = 1;
    send_yk(LINE, 3, 0, 0);
    const std::string heard = text(answer(f, 60));
    EXPECT_NE(heard.find("ПЕРЕДАЕТСЯ Р ОБЕСПЕЧЬТЕ ПРИЕМ"), std::string::npos) << heard;
    EXPECT_NE(heard.find("РАКЕТА ВАЖНАЯ"), std::string::npos) << heard;
    EXPECT_EQ(d().state_line, S_BP1);
    EXPECT_EQ(d().num_ck, 0) << "the command is carried out and cleared";
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot});
  });
}

// The operator confirms the rocket with an input marked ЗЗ; an input
// without it is refused and the line keeps waiting.
TEST_F(Rocket, TheOperatorConfirmsWithAnInputMarkedZZ) {
  position([&] {
    FarEnd f;
    ready(f);
    ordinary();
    const uint32_t slot = rocket();
    answer(f, 60);
    ASSERT_EQ(d().state_line, S_BP1);
    ASSERT_EQ(locln(LINE)->state_put, 13);
    f.send(std::string(1, zuvtest::RAW_CALL));
    settle(10);
    f.take();
    f.type("?ДЛ+МОСКВА ИВАНОВУ=РАКЕТУ ПРИНЯЛ'123900:");
    settle(20);
    EXPECT_NE(text(f.take()).find(cp866::to_utf8("ПОДТВЕPДИТЕ P"_866)), std::string::npos) << "asked again";
    EXPECT_EQ(d().state_line, S_BP1);
    EXPECT_EQ(QUE[slot].pr_zav_rr, 0);
    f.send(std::string(1, zuvtest::RAW_CALL));
    settle(10);
    f.take();
    f.type("?ЗЗ+МОСКВА ИВАНОВУ=РАКЕТУ ПРИНЯЛ'123900:");
    settle(20);
    EXPECT_NE(text(f.take()).find("СЛОВ - 4"), std::string::npos) << "accepted as a telegram";
    f.who();
    settle(20);
    EXPECT_EQ(d().state_line, S_PB);
    EXPECT_EQ(locln(LINE)->state_put, 0);
    EXPECT_EQ(QUE[slot].pr_zav_rr, 1);
  });
}

// A breaking command while the alert is printed: the rocket goes back to
// its queue and the line to the state it had, never left in S_BP1.
TEST_F(Rocket, ACommandBreakingTheAlertLeavesTheLineAsItWas) {
  position([&] {
    FarEnd f;
    ready(f);
    const uint32_t slot = rocket();
    ASSERT_TRUE(called(f));
    f.send(std::string(1, zuvtest::RAW_ANSWER));
    settle(8);
    send_yk(LINE, 4, 3, 0);  // a breaking command in the middle of the alert
    settle(30);
    EXPECT_NE(d().state_line, S_BP1);
    EXPECT_EQ(locln(LINE)->state_put, 0);
    EXPECT_EQ(rockets_queued(), std::vector<uint32_t>{slot});
  });
}

// A position whose far end is a teleprinter (what a person types on a
// socket): the teleprinter answers the centre's call by itself, and the
// rocket prints after its alert.
class RocketAtATeleprinter : public Rocket {
 protected:
  void board_settings() override { plat::settings_set("emulator.3F8", "far." + std::to_string(LINE), "tty"); }
};

TEST_F(RocketAtATeleprinter, TheTeleprinterAnswersTheCallAndTheRocketPrints) {
  position([&] {
    FarEnd f;
    wait_s(2);
    d().type_trans = t_out;
    d().snp->wt_call_cnf = 20;
    call(f);
    wait_s(70);  // the operator gave no number and was cleared
    f.take();
    d().sign_r = 1;
    const uint32_t slot = rocket();
    settle(60);
    const std::string heard = f.take();  // as the teleprinter printed it
    EXPECT_NE(heard.find("ПЕРЕДАЕТСЯ Р ОБЕСПЕ"), std::string::npos) << heard;
    EXPECT_LT(heard.find("ПЕРЕДАЕТСЯ Р ОБЕСПЕ"), heard.find("РАКЕТА ВАЖНАЯ")) << heard;
    EXPECT_EQ(sent(), std::vector<uint32_t>{slot});
  });
}

}  // namespace
