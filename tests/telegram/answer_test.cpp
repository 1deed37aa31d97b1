// Answer (РР) and crypt (ПК) telegrams typed on operator position 2 and
// stored at once in the real store: what is stored, the journal line or
// the diagnostic telegram and the copy the processing workplace (direction
// 10) gets, the operator's acceptance message, the refusals (an unknown
// number, a text too long to edit, no memory) that leave nothing stored.
#include "telegram/answer.h"

#include <algorithm>
#include <cstring>

#include "store/passport.h"
#include "telegram/counters.h"
#include "telegram/forming.h"
#include "telegram/typed_fixture.h"

namespace {

class Answers : public TypedTelegram {
 protected:
  void SetUp() override {
    TypedTelegram::SetUp();
    put_cnt_reciver(LINE, 41);
  }
  // Every telegram waiting in direction n, head first by priority.
  std::vector<uint32_t> waiting(int n) {
    std::vector<uint32_t> v;
    for (int prt = 0; prt < 5; ++prt)
      for (uint32_t s : list(n, 0, prt)) v.push_back(s);
    return v;
  }
  // The acceptance as the position runs it; the result of owt_process, or
  // -(analiz_owt) when that refused.
  int accept(const std::string& input) {
    int r = 0;
    in_line(LINE, [&] {
      running();
      EXPECT_EQ(type(input), 0) << input;
      const int a = analiz_owt();
      if (a != 5 && a != 6) {
        r = -a;
        return;
      }
      const uint32_t before = mem_blocks();
      r = owt_process();
      freed = mem_blocks() == before;
    });
    return r;
  }
  std::string message() const { return u8(l.buf); }
  bool freed = false;  // the pool as before owt_process
};

TEST_F(Answers, AnAnswerIsStoredAndJournalledAtOnce) {
  ASSERT_EQ(accept("?РР+МОСКВА ИВАНОВУ=ПРИЕДУ'200100"), 1);
  const std::vector<uint32_t> sent = waiting(20);
  ASSERT_EQ(sent.size(), 1u);
  const t_pascom p = stored_passport(sent[0]);
  EXPECT_EQ(p.route, 200);
  EXPECT_EQ(p.index, 100);
  EXPECT_EQ(p.prt, 3) << "the demo's РР carries the letter П";
  EXPECT_EQ(p.ncom_rec, 42);
  const std::string text = u8(stored_text(sent[0]));
  EXPECT_EQ(text.find("ЗЦЗЦ"), 0u) << text;
  EXPECT_NE(text.find("ПРИЕДУ"), std::string::npos) << text;

  // The journal line goes to the processing workplace as an urgent telegram; no copy.
  const std::vector<uint32_t> obt = waiting(10);
  ASSERT_EQ(obt.size(), 1u);
  EXPECT_EQ(stored_passport(obt[0]).prt, 2);
  EXPECT_NE(u8(stored_text(obt[0])).find("ПРИНЯТА К"), std::string::npos) << u8(stored_text(obt[0]));

  char unic[16] = {};
  std::snprintf(unic, sizeof unic, "%08u ", unsigned(p.unic));
  EXPECT_EQ(message(), std::string("\r\n") + unic + "К 042 " + u8("\xFA") + "ПРИНЯТА 21.12.26 10.00");
  EXPECT_EQ(get_cnt_reciver(LINE), 42) << "counted in the line's records";
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(l.rc_comm, nullptr);
  EXPECT_EQ(l.rc_pas, nullptr);
  EXPECT_TRUE(freed) << "the text and the passport were freed";
}

TEST_F(Answers, AnAnswerAfterAPricedTelegramCarriesNoCost) {
  // A telegram priced and shown to the operator, then not confirmed: the
  // next input, an answer, is stored and counted without that price.
  ASSERT_EQ(type("?СР+МОСКВА ИВАНОВУ=ПРИЕДУ ЗАВТРА'123500"), 0);
  in_line(LINE, [&] {
    running();
    count_tlg(&l.trf, 0);
    cost_tlg_proc1(&l.trf);
  });
  ASSERT_GT(l.trf.full_cost, 0);
  const t_stat_st shift = sit;
  ASSERT_EQ(accept("?РР+МОСКВА ИВАНОВУ=ПРИЕДУ'200100"), 1);
  EXPECT_EQ(l.trf.full_cost, 0);
  EXPECT_EQ(l.trf.nds_cost, 0);
  EXPECT_EQ(l.trf.nal_cost, 0);
  EXPECT_EQ(l.trf.type_cost, 0);
  const std::vector<uint32_t> sent = waiting(20);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(stored_passport(sent[0]).cost, 0);
  EXPECT_EQ(sit.summa1, shift.summa1);
  EXPECT_EQ(sit.summa_nds1, shift.summa_nds1);
}

TEST_F(Answers, ARocketGetsItsDiagnosticAndACopy) {
  TABCOD[mark("РР")].prior = "Р"_866[0];
  for (t_tpln type : {tln_RKG, tln_OBT}) {
    d().type_line = type;
    const std::vector<uint32_t> before = waiting(10);
    ASSERT_EQ(accept("?РР+МОСКВА=ТЕКСТ РАКЕТЫ'200100"), 1);
    const t_pascom p = stored_passport(waiting(20).back());
    EXPECT_EQ(p.prt, 0);
    std::vector<std::string> obt;
    const std::vector<uint32_t> w = waiting(10);
    for (uint32_t s : w)
      if (std::find(before.begin(), before.end(), s) == before.end()) obt.push_back(u8(stored_text(s)));
    ASSERT_EQ(obt.size(), 2u) << "the diagnostic telegram and the copy";
    bool diag = false, copy = false;
    for (const std::string& t : obt) {
      diag = diag || t.find("ПРИНЯТ ПРЕДЗГЛ Р") != std::string::npos;
      if (t.find("     КОПИЯ ТЕЛЕГРАММЫ\r\nЗЦЗЦ") == 0) {
        copy = true;
        EXPECT_NE(t.find("ТЕКСТ РАКЕТЫ"), std::string::npos) << t;
      }
    }
    EXPECT_TRUE(diag) << obt[0] << "\n" << obt[1];
    EXPECT_TRUE(copy);
    char unic[16] = {};
    std::snprintf(unic, sizeof unic, "%08u ", unsigned(p.unic));
    const std::string date = "21.12.26 10.00";
    char n3[8], n4[8];
    std::snprintf(n3, sizeof n3, "%03u ", unsigned(p.ncom_rec));
    std::snprintf(n4, sizeof n4, "%04u ", unsigned(p.ncom_rec));
    if (type == tln_OBT)
      EXPECT_EQ(message(), std::string("\r\n") + unic + u8("\xFA") + "ПРИНЯТА Р 002 654321/03 " + n4 + date);
    else
      EXPECT_EQ(message(), std::string("\r\n") + unic + "Р " + n3 + u8("\xFA") + "ПРИНЯТА " + date);
  }
}

TEST_F(Answers, ACryptIsStoredWithTheCountOfItsServiceLine) {
  l.kript = 1;
  ASSERT_EQ(accept("?ПК+ЗЗЗЗЗЗ 12345 67890 ЗЗЗЗЗЗ'200100"), 1);
  const std::vector<uint32_t> sent = waiting(20);
  ASSERT_EQ(sent.size(), 1u);
  const t_pascom p = stored_passport(sent[0]);
  // The count is the one its title line wrote (the words counted before
  // acceptance: none for a crypt), and the cost is figured again from it.
  EXPECT_EQ(p.c_count_t, 0);
  EXPECT_EQ(p.c_count_d, 0);
  EXPECT_EQ(p.cost, lwGetFullCost(&l.trf));
  EXPECT_NE(u8(stored_text(sent[0])).find("ЗЗЗЗЗЗ 12345 67890 ЗЗЗЗЗЗ"), std::string::npos);
  EXPECT_NE(message().find("К 042 "), std::string::npos) << message();
}

TEST_F(Answers, RefusedAnswersLeaveNothingStored) {
  EXPECT_EQ(accept("?РР+МОСКВА=ТЕКСТ'999999"), -13) << "no route to centre 999";
  EXPECT_EQ(accept("?РР+МОСКВА=ТЕКСТ"), -13) << "an answer needs its number";
  EXPECT_EQ(accept("?СР+МОСКВА=ТЕКСТ'200100"), 0) << "neither answer nor crypt";
  EXPECT_TRUE(waiting(20).empty());

  // No memory for the text, then for the passport: refused with the
  // refusal message, the pool as it was.
  for (int16_t id : {41, 73}) {
    seen.clear();
    in_line(LINE, [&] {
      running();
      ASSERT_EQ(type("?РР+МОСКВА=ТЕКСТ'200100"), 0);
      ASSERT_EQ(analiz_owt(), 5);
      const uint32_t before = mem_blocks();
      mem_refuse(id, 1);
      EXPECT_EQ(owt_process(), 0) << id;
      EXPECT_EQ(mem_blocks(), before) << id;
    });
    EXPECT_NE(message().find("ЗУВ HЕ ПPИHЯЛ"), std::string::npos) << message();
    EXPECT_EQ(l.state_dil, 9);
    EXPECT_EQ(l.rc_comm, nullptr);
    EXPECT_EQ(l.rc_pas, nullptr);
  }
  EXPECT_TRUE(waiting(20).empty());
  EXPECT_TRUE(waiting(10).empty());
}

TEST_F(Answers, AnswersAndCryptsHaveTheSizeLimitOfEveryTelegram) {
  // The formed text of a typed telegram may take 5,120 bytes: what output
  // editing can hold. One byte more is refused as too long (15).
  ASSERT_EQ(type("?РР+X'200100"), 0);
  const int base = size_rc_comm(&l.trf) - l.trf.dl_text;
  const std::string fits(size_t(5120 - base), 'A');
  EXPECT_EQ(accept("?РР+" + fits + "'200100"), 1);
  EXPECT_EQ(accept("?РР+" + fits + "A'200100"), -15);
  l.kript = 1;
  ASSERT_EQ(type("?ПК+ЗЗЗЗЗЗ X ЗЗЗЗЗЗ'200100"), 0);
  const int crypt_base = size_rc_comm(&l.trf) - l.trf.dl_text + 14;
  EXPECT_EQ(accept("?ПК+ЗЗЗЗЗЗ " + std::string(size_t(5121 - crypt_base), 'B') + " ЗЗЗЗЗЗ'200100"), -15);
  EXPECT_EQ(waiting(20).size(), 1u);
}

}  // namespace
