// The acceptance of a telegram typed at an operator position, on the real
// kernel and the simulated clock with the operator at the emulated board:
// the word count and cost shown, the confirmation by the answer-back key,
// the storing and the answer with the end sequence; the requests of what is
// missing, at most three; refusals that leave nothing in the store; the
// telegram-letter rule of 24 and 25 words; the copies, printed or sent as
// service telegrams; and the answer-back checked at reception.
#include "config/services.h"
#include "position/opline.h"
#include "telegram/opline_fixture.h"

namespace {

// Codes of the end sequence the acceptance answer goes with: three line
// feeds and a carriage return.
const std::string END_SEQUENCE = "\x17\x17\x17\x1d";

class Acceptance : public OperatorDialog {
 protected:
  static t_locln& l() { return *locln(LINE); }
  static std::vector<uint32_t> stored() { return waiting(50); }
  // A position of the ordinary kind (its answers end with the full end
  // sequence) whose dialog waits for the first key.
  void ready(FarEnd& f) {
    d().type_line = tln_RKG;
    open_shift(f);
  }
  // The operator types an input ended by a colon; what the centre sent.
  std::string typed(FarEnd& f, const std::string& text) {
    f.type(text + ":");
    wait_s(20);
    return f.take();
  }
  std::string confirmed(FarEnd& f) {
    f.who();
    wait_s(20);
    return f.take();
  }
  static std::string printed_of(const std::string& raw) {
    zuvtest::Reg reg = zuvtest::Reg::none;
    return zuvtest::text_of(raw, reg);
  }
  static bool ends_dialog(const std::string& raw) { return !raw.empty() && raw.back() == zuvtest::RAW_CLEAR; }
};

TEST_F(Acceptance, APricedTelegramIsConfirmedStoredAndAnsweredWithTheEndSequence) {
  position([&] {
    wait_s(2);
    FarEnd f;
    ready(f);
    const std::string cost = typed(f, "?СР+МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА'123900");
    EXPECT_EQ(l().state_dil, 5) << "the word count and cost wait for the confirmation";
    EXPECT_GT(l().trf.t_word, 0);
    EXPECT_GT(l().trf.full_cost, 0);
    EXPECT_EQ(cost.find(END_SEQUENCE), std::string::npos) << "the cost goes without the end sequence";
    const int32_t total = lwGetFullCost(&l().trf);
    char amount[32];
    std::snprintf(amount, sizeof amount, "ИТОГО-%d.%02d", total / 100, total % 100);
    zuvtest::Reg reg = zuvtest::Reg::none;
    const std::string shown = zuvtest::text_of(cost, reg);
    EXPECT_NE(shown.find("СЛОВ - " + std::to_string(l().trf.t_word)), std::string::npos) << shown;
    EXPECT_NE(shown.find(amount), std::string::npos) << shown;
    EXPECT_TRUE(stored().empty()) << "nothing is stored before the confirmation";
    const std::string answer = confirmed(f);
    ASSERT_EQ(stored().size(), 1u);
    const t_pascom p = stored_passport(stored()[0]);
    EXPECT_EQ(p.prt, 2) << "СР";
    EXPECT_NE(cp866::to_utf8(stored_text(stored()[0])).find("ПРИЕЗЖАЮ ЗАВТРА"), std::string::npos);
    EXPECT_EQ(d().count_rc, 1) << "counted: the receive channel number advanced";
    // An ordinary telegram is in the takings, not counted as advertising.
    EXPECT_EQ(d().sit->count1, 1);
    EXPECT_EQ(d().sit->summa1 + d().sit->summa_nds1, total);
    EXPECT_EQ(d().sit->count_rm, 0);
    ASSERT_NE(d().stat_ln, nullptr);
    EXPECT_EQ(d().stat_ln->sum_popyl, total);
    EXPECT_EQ(d().stat_ln->n_rekl, 0);
    EXPECT_NE(answer.find(END_SEQUENCE), std::string::npos) << "the acceptance answer ends the sequence";
    EXPECT_EQ(l().rc_pas, nullptr);
    EXPECT_EQ(l().rc_comm, nullptr);
    EXPECT_FALSE(ends_dialog(answer)) << "the dialog waits for the next input";
  });
}

TEST_F(Acceptance, AWrongCodeIsAskedAgainAtMostThreeTimes) {
  position([&] {
    wait_s(2);
    FarEnd f;
    ready(f);
    zuvtest::Reg reg = zuvtest::Reg::none;
    EXPECT_NE(zuvtest::text_of(typed(f, "?ЩЩ+МОСКВА=ТЕКСТ'123900"), reg).find("ПОВТОРИТЕ КОД"), std::string::npos);
    EXPECT_EQ(l().state_dil, 4) << "the code is asked again";
    typed(f, "ЩЩ");
    typed(f, "ЩЩ");
    EXPECT_EQ(l().state_dil, 4);
    EXPECT_EQ(l().q_add, 3);
    const std::string last = typed(f, "ЩЩ");
    EXPECT_TRUE(ends_dialog(last)) << "a fourth request ends the dialog";
    EXPECT_TRUE(stored().empty());
    // A code repeated right passes on to the cost and the confirmation.
    FarEnd g;
    call_again(f, g);
    typed(g, "?ЩЩ+МОСКВА=ТЕКСТ'123900");
    typed(g, "СР");
    EXPECT_EQ(l().state_dil, 5);
    confirmed(g);
    EXPECT_EQ(stored().size(), 1u);
  });
}

TEST_F(Acceptance, ARefusedOrUnconfirmedTelegramLeavesNothingInTheStore) {
  position([&] {
    wait_s(2);
    FarEnd f;
    ready(f);
    // No "=" between address and text: refused at once.
    const std::string refusal = typed(f, "МОСКВА ИВАНОВУ ПРИЕЗЖАЮ'123900");
    EXPECT_TRUE(ends_dialog(refusal));
    zuvtest::Reg reg = zuvtest::Reg::none;
    EXPECT_NE(zuvtest::text_of(refusal, reg).find("ОШИБКА В ФОРМАТЕ"), std::string::npos);
    EXPECT_EQ(l().state_dil, 9);
    FarEnd g;
    call_again(f, g);
    // Any other key than the answer-back key is no confirmation.
    typed(g, "МОСКВА=ТЕКСТ'123900");
    ASSERT_EQ(l().state_dil, 5);
    g.type("Х");
    wait_s(10);
    EXPECT_TRUE(ends_dialog(g.take()));
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(d().count_rc, 0);
  });
}

// A telegram-letter (ЛТ, category 6) of n words in all, for a tariff type
// without a least charge.
TEST_F(Acceptance, ATelegramLetterOfFewerThan25WordsNeedsItsLeastCharge) {
  position([&] {
    wait_s(2);
    FarEnd f;
    ready(f);
    t_tarif probe{};
    mark_set(probe.mas_cod, f_number("ЛТ"_866, 1));
    TAB_CATNEW.cost[type_cost(probe.mas_cod)] = 0;
    auto letter = [](int words) {
      std::string t = "?ЛТ+МОСКВА=";
      for (int k = 1; k < words; ++k) t += "СЛОВО ";
      return t + "'123900";
    };
    f.hang_up();
    wait_s(5);
    for (int words : {24, 25}) {
      FarEnd g;
      call(g);
      wait_s(10);
      g.take();
      zuvtest::Reg reg = zuvtest::Reg::none;
      const std::string answer = zuvtest::text_of(typed(g, letter(words)), reg);
      EXPECT_EQ(answer.find("МЕНЬШЕ 25") != std::string::npos, words < 25) << answer;
      EXPECT_EQ(l().trf.t_word, words);
      EXPECT_EQ(l().state_dil, words < 25 ? 9 : 5) << words << " words";
      g.hang_up();
      wait_s(5);
    }
    EXPECT_TRUE(stored().empty());
  });
}

}  // namespace

namespace {

TEST_F(Acceptance, CopiesArePrintedOnConfirmationOrSentAsServiceTelegrams) {
  position([&] {
    wait_s(2);
    FarEnd f;
    ready(f);
    typed(f, "?КО+МОСКВА=ТЕКСТ С КОПИЕЙ'123900");
    ASSERT_EQ(l().trf.qcopy, 1);
    confirmed(f);
    EXPECT_EQ(l().state_dil, 6) << "the copies wait for the operator";
    f.who();
    wait_s(120);
    std::string copy = f.take();
    zuvtest::Reg reg = zuvtest::Reg::none;
    copy = zuvtest::text_of(copy, reg);
    EXPECT_NE(copy.find("КОПИЯ ТЕЛЕГ"), std::string::npos) << copy;
    EXPECT_NE(copy.find("ТЕКСТ С КОПИЕЙ"), std::string::npos) << copy;
    EXPECT_NE(copy.find("С ПОДЛИННЫМ ВЕРНО.  НА"), std::string::npos) << copy;
    EXPECT_EQ(stored().size(), 1u) << "a printed copy is not stored";
    // On a telephone-acceptance line whose notification index is served,
    // the copies go there as service telegrams and nothing is printed.
    f.hang_up();
    wait_s(5);
    d().type_line = tln_RT;
    ROUTE_YB = 123900;
    FarEnd g;
    call(g);
    wait_s(10);
    g.take();
    typed(g, "+2223344?КО КО+МОСКВА=ТЕКСТ ДВУХ КОПИЙ'123900");  // the caller's telephone first
    ASSERT_EQ(l().trf.qcopy, 2);
    confirmed(g);
    EXPECT_EQ(printed(g).find("КОПИЯ"), std::string::npos);
    ASSERT_EQ(stored().size(), 4u) << "the telegram of the first test, this one and its two copies";
    for (uint32_t slot : {stored()[2], stored()[3]}) {
      EXPECT_EQ(stored_passport(slot).type, 1) << "a service telegram";
      EXPECT_NE(cp866::to_utf8(stored_text(slot)).find("ТЕКСТ ДВУХ КОПИЙ"), std::string::npos);
    }
    ROUTE_YB = 0;
  });
}

TEST_F(Acceptance, ACryptTypedInCryptModeIsStoredAtOnce) {
  position([&] {
    wait_s(2);
    d().t_cript = 1;  // the position takes crypts
    FarEnd f;
    ready(f);
    typed(f, "КРПТ-");
    FarEnd g;
    call_again(f, g);
    // The teleprinter is still in figures after the colon: the "?" that
    // starts the crypt goes without a shift and is the key read first.
    const std::string answer = typed(g, "?ПК+ЗЗЗЗЗЗ 12345 67890 ЗЗЗЗЗЗ'123900");
    std::vector<std::string> crypts;  // beside it, its journal line to the processing workplace
    for (uint32_t slot : stored())
      if (stored_passport(slot).type == 0) crypts.push_back(cp866::to_utf8(stored_text(slot)));
    ASSERT_EQ(crypts.size(), 1u) << printed_of(answer);
    EXPECT_NE(crypts[0].find("12345 67890"), std::string::npos) << crypts[0];
    EXPECT_NE(printed_of(answer).find("ПРИНЯТА"), std::string::npos) << printed_of(answer);
  });
}

// A telegram of category 0 (ВП) goes with its journal line, an urgent
// service telegram to the processing workplace (here the position's own
// direction, of type OBT).
TEST_F(Acceptance, ATopCategoryTelegramIsJournaledToTheProcessingWorkplace) {
  position([&] {
    wait_s(2);
    d().t_higher = 1;  // the position may take ВП
    FarEnd f;
    ready(f);
    typed(f, "?ВП+МОСКВА=СРОЧНО ПРИЕЗЖАЙТЕ'123900");
    ASSERT_EQ(l().state_dil, 5);
    confirmed(f);
    int telegrams = 0, journals = 0;
    for (uint32_t slot : stored()) {
      const t_pascom p = stored_passport(slot);
      if (p.type == 0) {
        ++telegrams;
        EXPECT_EQ(p.ctg, 0);
      } else {
        ++journals;
        EXPECT_EQ(p.prt, 2) << "urgent";
      }
    }
    EXPECT_EQ(telegrams, 1);
    EXPECT_EQ(journals, 1);
  });
}

}  // namespace
