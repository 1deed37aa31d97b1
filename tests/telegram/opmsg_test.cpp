// The answers to an operator position as golden texts on the demo tariff
// data: the cost message of a typed telegram with its words and kopecks
// worked out by hand, the message of every analysis code with the dialog
// step it leads to, the acceptance answer and the refusals, and the pieces
// they share (amounts, acceptance point and channel number, counters, the
// takings of the shift). Line 0 is an ordinary position of acceptance point
// 123456/03; the clock stands at 21.12.26, 10:00.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/timers.h"
#include "kernel/trace.h"
#include "platform/clock.h"
#include "store/passport.h"
#include "telegram/marks.h"
#include "telegram/opmsg.h"
#include "telegram/tariff_fixture.h"

namespace {

std::vector<std::string> asked;

class Messages : public OperatorLine {
 protected:
  void SetUp() override {
    OperatorLine::SetUp();
    plat::use_sim_clock(plat::WallTime{2026, 12, 21, 10, 0, 0, 0});
    time_read_dos();
    load_demo();
    std::strcpy(dir.ikspl_num, "123456");
    lines[0].snp = &dir;
    lines[0].ndr = 10;
    lines[0].num_sect = 3;
    lines[0].type_line = tln_RKG;
    asked.clear();
    PENDING_SEEN = [](const PendingCall& c) { asked.push_back(c.fn); };
  }
  void TearDown() override {
    PENDING_SEEN = nullptr;
    plat::use_real_clock();
    OperatorLine::TearDown();
  }
  // The line's message buffer in UTF-8; the Russian shift 0xFA reads "·".
  std::string buf() const { return cp866::to_utf8(l.buf); }
  // A typed telegram read, checked for its marks, counted and priced as
  // the acceptance does before it shows the cost.
  void priced(const std::string& utf8) {
    type(cp866::from_utf8(utf8));
    ASSERT_EQ(analiz_format(), 0);
    ASSERT_EQ(analiz_cod(&l.trf, l.cod, l.dl_cod, 0), 0);
    count_tlg(&l.trf, 0);
    cost_tlg_proc1(&l.trf);
  }
  STB_ROUTE dir{};
};

const std::string P = "\n\r·";  // the prefix: LF, CR, the Russian shift

TEST_F(Messages, TheCostOfATypedTelegram) {
  // Four words at 150 and the fee of 500 kopecks, VAT 18 %; the next
  // channel number, cash desk 2 (no rate mark on an ordinary position).
  priced("МОСКВА ИВАНОВУ=ПРИЕЗЖАЮ ЗАВТРА");
  l.state_dil = 1;
  form_first_mess(0);
  EXPECT_EQ(buf(), "\r\n" + P + "СЛОВ - 4 11.00 HДС-1.98 ИТОГО-12.98\r\n123456/032001 21.12.26 10.00\r\n");
  EXPECT_EQ(l.state_dil, 5);
  EXPECT_EQ(l.buf[sizeof l.buf - 1], 0);

  struct Case {
    const char* what;
    void (*edit)(t_tarif&, DESLN&);
    std::string golden;
  };
  const Case cases[] = {
      {"blocks of five words", [](t_tarif& t, DESLN&) {
         mark_set(t.mas_cod, NUM_BL);
         t.t_word = 12, t.blok = 5;
         cost_tlg_proc1(&t);
       }, P + "СЛОВ - 12 БЛОКОВ - 3 4.50 HДС-0.81 ИТОГО-5.31\r\n123456/032001 21.12.26 10.00\r\n"},
      {"a sales tax", [](t_tarif& t, DESLN&) { t.nal_cost = 100; },
       P + "СЛОВ - 4 11.00 HДС-1.98 НЛГ С ПРОДАЖ-1.00 ИТОГО-13.98\r\n123456/032001 21.12.26 10.00\r\n"},
      {"no tax at all", [](t_tarif& t, DESLN&) { t.nds_cost = 0; },
       P + "СЛОВ - 4 11.00\r\n123456/032001 21.12.26 10.00\r\n"},
      {"nothing to pay: the acceptance point alone", [](t_tarif& t, DESLN&) { t.full_cost = 0; },
       "123456/032001 21.12.26 10.00\r\n"},
      {"a telegram of the kassa-number kind", [](t_tarif& t, DESLN&) { mark_set(t.mas_cod, NUM_KASSA); },
       "123456/032001 21.12.26 10.00\r\n"},
      {"after 999 comes 001", [](t_tarif&, DESLN& d) { d.count_rc = 999; },
       P + "СЛОВ - 4 11.00 HДС-1.98 ИТОГО-12.98\r\n123456/032001 21.12.26 10.00\r\n"},
      {"telephone acceptance writes no cash desk", [](t_tarif&, DESLN& d) {
         d.type_line = tln_PT;
         d.count_rc = 41;
       }, P + "СЛОВ - 4 11.00 HДС-1.98 ИТОГО-12.98\r\n123456/03042 21.12.26 10.00\r\n"},
  };
  const t_tarif typed = l.trf;
  for (const Case& c : cases) {
    l.trf = typed;
    lines[0].count_rc = 0;
    lines[0].type_line = tln_RKG;
    c.edit(l.trf, lines[0]);
    form_first_mess(0);
    EXPECT_EQ(buf(), "\r\n" + c.golden) << c.what;
  }
}

TEST_F(Messages, EveryAnalysisCodeWithTheStepItLeadsTo) {
  struct Case {
    int code;
    std::string text;
    int state;
  };
  const std::string number = P + "ВВЕДИТЕ НОМЕР НАБОРА ";
  const Case cases[] = {
      {1, P + "ОШИБКА В ФОРМАТЕ", 9},
      {2, P + "ПОВТОРИТЕ КОД ", 4},
      {3, P + "ВВЕДИТЕ ДАННЫЕ ПОДАТЕЛЯ ", 3},
      {4, P + number, 2},
      {8, P + "ЗАПРЕЩЕННЫЙ КОД ", 9},
      {9, P + "ПОДТВЕPДИТЕ P", 9},
      {10, P + "HЕ ЗАКPЫТА СЕPИЯ АВАHСОВЫХ ТЕЛЕГPАММ", 9},
      {11, P + "HЕСУЩЕСТВУЮЩИЙ HОМЕP СХЕМЫ", 9},
      {12, P + P + "HЕСУЩЕСТВУЮЩИЙ HОМЕP НАБОРА  " + number, 2},
      {13, P + P + "HЕСУЩЕСТВУЮЩИЙ HОМЕP НАБОРА  ", 9},
      {15, P + "ДЛИHАТЛГ ПPЕВЫШАЕТ ДОПУСТИМУЮ", 9},
      {16, P + "ЗАПPЕЩЕHHАЯ КОМБИНАЦИЯ   НННН", 9},
      {17, P + "ИНДЕКС АСУ  " + number, 2},
      {18, P + "ОШИБКА В ФОРМАТЕ ТЕЛЕГРАММА НЕ АВАНСОВАЯ", 9},
      {19, P + "ЗАПPЕЩЕHHАЯ КОМБИНАЦИЯ   ЗЦЗЦ", 9},
      {20, "НЕ УСТАНОВЛЕН РЕЖИМ ПЕРЕДАЧИ КРИПТОВ", 9},
      {21, P + "КОЛИЧЕСТВО СЛОВ В ТЕЛЕГРАММЕ-ПИСЬМЕ МЕНЬШЕ 25", 9},
      {25, P + "ОШИБКА В ФОРМАТЕ", 9},  // an unknown code is a format error
      {-3, P + "ОШИБКА В ФОРМАТЕ", 9},
  };
  for (const Case& c : cases) {
    std::memset(l.buf, 'x', sizeof l.buf);  // every message clears what was there
    l.state_dil = 1;
    form_first_mess(c.code);
    EXPECT_EQ(buf(), "\r\n" + c.text) << c.code;
    EXPECT_EQ(l.state_dil, c.state) << c.code;
  }
  // Answers and crypts are stored at once (owt_process); this test's line
  // has no store, which refuses them: the position gets the refusal.
  for (int code : {5, 6}) {
    form_first_mess(code);
    EXPECT_EQ(buf(), "\r\n" + P + "ЗУВ HЕ ПPИHЯЛ" + P + " ЖДИТЕ\r\n") << code;
    EXPECT_EQ(l.state_dil, 9);
  }
}

TEST_F(Messages, TheAcceptanceAnswerAndTheRefusals) {
  t_pascom pass{};
  pass.unic = 4711;
  l.rc_pas = &pass;
  lines[0].count_rc = 5;  // the accepted telegram's number
  l.trf.kassa = 2;
  l.state_dil = 5;
  form_second_mess();
  EXPECT_EQ(buf(), "\r\n00004711 123456/032005 21.12.26 10.00\r\n");
  EXPECT_EQ(l.state_dil, 8);

  // A position that types receipts gives one for cash desk 2, and for
  // cash desk 5 only to an international telegram.
  lines[0].sign_kwit = 1;
  struct Case {
    int kassa;
    std::vector<int> marks;
    t_tpln type;
    bool receipt;
  };
  const Case cases[] = {
      {2, {}, tln_RKG, true},        {5, {NUM_PM}, tln_RKG, true}, {5, {NUM_CM}, tln_RKG, true},
      {5, {}, tln_RKG, false},       {1, {NUM_PM}, tln_RKG, false},
      {2, {}, tln_RT, false},  // telephone acceptance: the acceptance line
  };
  for (const Case& c : cases) {
    asked.clear();
    l.trf = t_tarif{};
    l.trf.kassa = int16_t(c.kassa);
    for (int m : c.marks) mark_set(l.trf.mas_cod, m);
    lines[0].type_line = c.type;
    form_second_mess();
    EXPECT_EQ(buf().find("КВИТАНЦИЯ ЗА ТЕЛЕГРАММУ") != std::string::npos, c.receipt) << c.kassa << " " << c.type;
    if (!c.receipt) {
      EXPECT_NE(buf().find("00004711 123456/03"), std::string::npos) << buf();
    }
    EXPECT_EQ(l.state_dil, 8);
  }
  EXPECT_EQ(buf(), "\r\n00004711 123456/03005 21.12.26 10.00\r\n");

  form_error_mess(0);
  EXPECT_EQ(buf(), "\r\n" + P + "ЗУВ HЕ ПPИHЯЛ" + P + " ЖДИТЕ\r\n");
  EXPECT_EQ(l.state_dil, 9);
  form_error_mess(1);
  EXPECT_EQ(buf(), "\r\n" + P + "НЕТ ПАМЯТИ ДЛЯ РИ" + P + " ЖДИТЕ\r\n");
  lines[0].type_line = tln_RKG;
  form_error_mess(1);
  EXPECT_EQ(buf(), "\r\n" + P + "НЕТ ПАМЯТИ ДЛЯ ОПИСИ" + P + " ЖДИТЕ\r\n");
  l.rc_pas = nullptr;
}

TEST_F(Messages, AmountsCountersAndTheTakingsOfTheShift) {
  struct Amount {
    int type;
    int32_t x;
    const char* text;
  };
  const Amount amounts[] = {
      {2, 123456, "1234.56"}, {2, 5, "0.05"},       {0, 100, "1.00"},         {1, 5, "   0.05"},
      {1, 123456, "1234.56"}, {3, 5, "         0.05"}, {4, 100, "1 РУБ 00 КОП"}, {4, 7, "0 РУБ 07 КОП"},
      {2, 999999999, "9999999.99"}, {2, 1000000000, ""}, {5, 100, ""},     {2, -250, "-2.50"},
  };
  for (const Amount& a : amounts) {
    char s[40] = "";
    mess_cost(a.type, s, a.x);
    EXPECT_EQ(cp866::to_utf8(s), a.text) << a.type << " " << a.x;
  }

  DESLN& d = lines[0];
  d.count_rc = 5, d.num_rc = 12, d.count_tr = 999, d.num_tr = 1234;
  char s[200] = "";
  mess_count(0, s);
  EXPECT_EQ(cp866::to_utf8(s), "10.00 21.12.26 ПР-005/0012 ПЕР-999/1234");

  auto stat = [&] {
    char t[200] = "";
    mess_stat(0, t);
    return cp866::to_utf8(t);
  };
  EXPECT_EQ(stat(), "") << "a shift that took nothing";
  sit.summa1 = 2300, sit.count1 = 2, sit.summa_nds1 = 414;
  sit.summa2 = 1100, sit.count2 = 1;
  sit.summa3 = 500, sit.count3 = 1, sit.summa_nds3 = 90;
  sit.summa_opl = 700;
  sit.count_rm = 3;
  EXPECT_EQ(stat(), "НЛ-23.00 002 HДС-4.14 АВ-11.00 001  СЛ-5.00 001HДС-0.90 ОПЛ-7.00 РМ-003");
  sit.summa_nal = 100;
  d.type_line = tln_RT;
  EXPECT_EQ(stat(), "ПТ-23.00 002 HДС-4.14 НЛГ С ПРОДАЖ-1.00") << "telephone acceptance: its takings alone";
  sit.summa1 = 0;
  EXPECT_EQ(stat(), "АВ-11.00 001  СЛ-5.00 001HДС-0.90 ОПЛ-7.00 РМ-003");
  t_stat_st* const shared = SIT;
  SIT = &sit;  // the record shared by lines without their own
  EXPECT_EQ(stat(), "");
  SIT = shared;

  std::strcpy(s, "x");
  put_n_lf(2, s);
  EXPECT_STREQ(s, "x\r\n\r\n");
}

}  // namespace
