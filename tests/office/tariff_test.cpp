// The tariffing of office lines and of subscriber telegrams on the demo
// tariff codes: the rule sets of a mark set (duplex office, telephone-taking
// office, subscriber), the marks a header implies, the tariff part checked
// against header and line, the office's written count, the telephone
// office's tariff line, and the cost of a delivered subscriber telegram.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "config/subscribers.h"
#include "office/odp.h"
#include "office/odptarif.h"
#include "store/passport.h"
#include "telegram/subtariff.h"
#include "telegram/tariff_fixture.h"
#include "telegram/telegram.h"

namespace {

class OfficeTariffs : public Tariffs {
 protected:
  void SetUp() override {
    Tariffs::SetUp();
    load_demo();
    lines[0].type_line = tln_ODP;
    lines[0].ndr = 30;
    lines[0].snp = &route;
    std::strcpy(route.adr, "ОТДЕЛЕНИЕ"_866);
    P_LINE = 0;
    ACT_PROC.line = 0;
  }
  // The mark set of blank-separated codes.
  std::vector<uint16_t> set(const std::string& utf8) {
    std::vector<uint16_t> cod(16, 0);
    std::istringstream in(utf8);
    for (std::string c; in >> c;) mark_set(cod.data(), c == "ИСПР" ? NUM_KASSA : mark(c));
    return cod;
  }
  std::string codes(const uint16_t* cod) {
    std::string s;
    for (int k = 0; k < KOL_COD; ++k) {
      const std::string c = k == NUM_KASSA ? std::string("ИСПР") : cp866::to_utf8(TABCOD[k].cod);
      if (mark_in(cod, k) && !c.empty()) s += (s.empty() ? "" : " ") + c;  // the ordinary mark has no code
    }
    return s;
  }
  // A telegram of the office in receive area 1; op's header as given.
  void received(const std::string& utf8, t_getop& op) {
    t_tarif scratch{};
    in_buffer(cp866::from_utf8(utf8), scratch, 1);
    op.nsx = -1;
  }
  STB_ROUTE route{};
};

// One row per rule: what each rule set says of the set (1 goes together).
TEST_F(OfficeTariffs, EachRuleRefusesItsSetInEachForm) {
  for (int k = 0; k < KOL_COD; ++k) TABCOD[k].tel = 1;  // rule 1 of the telephone office apart
  struct Row {
    const char* marks;
    int odp, pt, aba;
    const char* why;
  };
  const Row rows[] = {
      {"СР", 1, 1, 1, "an urgent telegram"},
      {"ДЛ ПП", 0, 0, 0, "two rate marks"},
      {"ДЛ СР", 0, 0, 0, "a rate mark with СР"},
      {"ИСПР СР", 0, 0, 0, "the correction mark with another"},
      {"ИСПР", 1, 1, 1, "the correction mark alone"},
      {"УВ УС", 0, 0, 0, "both notices"},
      {"СР ПЗ", 0, 0, 0, "urgent greetings"},
      {"АП ОП", 0, 0, 0, "an address mark with ОП"},
      {"ХЗ БЖ", 0, 0, 0, "both payers"},
      {"СЗ", 0, 0, 0, "a crypt mark"},
      {"ЗК", 0, 0, 0, "ЗК"},
      {"ЗП", 1, 1, 0, "a send-up mark alone: the subscriber may not"},
      {"ЗП СР", 1, 0, 0, "a send-up mark with another: not by telephone"},
      {"ЗП КО", 0, 1, 0, "a send-up mark with a copy: by telephone only"},
      {"ЗЗ", 1, 1, 0, "ЗЗ: the subscriber may not"},
      {"ПП", 1, 1, 1, "a money mark alone"},
      {"ПП УВ", 0, 0, 0, "a money mark with one more, neither payer nor group"},
      {"ПП ХЗ", 1, 1, 1, "a money mark with its payer"},
      {"ПП ХЗ УВ", 0, 0, 0, "a money mark with two more, no group"},
      {"ПП СН УВ", 1, 1, 1, "a money mark with two more and a group"},
      {"ББ", 1, 1, 1, "blocks"},
      {"ББ УВ", 1, 0, 1, "blocks with a mark that costs: not by telephone"},
      {"ББ КО", 0, 0, 0, "blocks with a copy"},
      {"СН БЛ", 0, 0, 1, "two country groups: the subscriber's rules let it be"},
      {"МЕ", 0, 0, 1, "a zone alone"},
      {"ПМ МЕ СН", 0, 0, 0, "a zone with a group"},
      {"МЕ МЗ", 0, 0, 0, "two zones"},
      {"ПМ", 0, 0, 0, "international without a zone"},
      {"ПМ МЕ", 1, 1, 1, "international with its zone"},
      {"ПМ МЕ УВ", 0, 0, 0, "international, a zone and one more that is no payer"},
      {"ПМ МЕ ХЗ", 1, 1, 1, "international, a zone and its payer"},
      {"ПМ МЕ КО", 0, 1, 0, "international with a copy: by telephone only"},
      {"ПМ МЕ КО ХЗ", 0, 1, 0, "international, a copy and its payer: by telephone only"},
      {"ПМ МЕ КО УВ", 0, 0, 0, "international, a copy and no payer"},
      {"ПМ МЕ ХЗ УВ", 0, 0, 0, "international with four marks, no copy"},
      {"ИП", 0, 0, 0, "ИП"},
      {"СШ", 0, 0, 0, "СШ"},
      {"КО", 0, 1, 0, "a copy: only by telephone"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.marks) + ": " + r.why);
    const std::vector<uint16_t> cod = set(r.marks);
    EXPECT_EQ(correct_cod_ODP(cod.data()), r.odp);
    EXPECT_EQ(correct_cod_ptODP(cod.data()), r.pt);
    EXPECT_EQ(correct_cod_ABA(cod.data()), r.aba);
  }
  // Rule 1 of the telephone office: every mark must be one it may take.
  TABCOD[mark("СР")].tel = 0;
  EXPECT_EQ(correct_cod_ptODP(set("СР").data()), 0);
  EXPECT_EQ(correct_cod_ODP(set("СР").data()), 1);
}

TEST_F(OfficeTariffs, AHeaderImpliesItsMarks) {
  struct Row {
    int c, p;
    bool yw;
    int nsx;
    const char* marks;
  };
  const Row rows[] = {
      {4, 2, false, -1, "СР"},     {4, 2, true, -1, "СР УС"},  {4, 3, true, -1, "УВ"},
      {4, 1, false, -1, "АВ"},     {4, 4, false, -1, "ПИ"},     {0, 0, false, -1, "РР"},
      {0, 1, false, -1, "РФ"},     {0, 2, false, -1, "ВП"},     {1, 3, false, -1, "ПК"},
      {1, 2, false, -1, "СК"},     {2, 3, false, -1, "ПМ"},     {2, 2, false, -1, "СМ"},
      {3, 2, false, -1, "БС"},     {3, 0, false, -1, "БП"},     {6, 4, false, -1, "ПИ"},
      {5, 3, false, -1, ""},       {4, 3, false, 5, "ПЦ"},      {4, 2, false, 5, "СР СЦ"},
      {1, 3, false, 5, "ПК"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.c << " " << r.p << " " << r.yw << " " << r.nsx);
    t_getop op{};
    op.ctg = int16_t(r.c), op.prt = int16_t(r.p), op.yw = r.yw, op.nsx = int16_t(r.nsx);
    t_tarif t{};
    set_cod_ODP_by_predz(&op, &t);
    EXPECT_EQ(codes(t.mas_cod), r.marks);
    EXPECT_EQ(mark_in(t, NUM_PR_TLG), r.c == 4 && r.p == 3);
    EXPECT_EQ(t.schem, r.nsx > 0 ? r.nsx : 0);
  }
  // The subscriber's preamble has no international row.
  uint16_t cod[16] = {};
  set_cod_ABA_by_predz(cod, 2, 3, 0);
  EXPECT_EQ(codes(cod), "");
  set_cod_ABA_by_predz(cod, 4, 2, 1);
  EXPECT_EQ(codes(cod), "СР УС");
}

TEST_F(OfficeTariffs, TheTariffPartAgainstHeaderAndLine) {
  struct Row {
    const char* part;  // between the header line and its "=" line end
    int c, p;
    bool yw;
    uint8_t higher;
    int want;
    const char* marks;
  };
  const Row rows[] = {
      {"", 4, 2, false, 1, 0, "СР"},
      {"", 4, 2, true, 1, 0, "СР УС"},
      {"СР", 4, 2, false, 1, 0, "СР"},
      {"  СР ХЗ", 4, 2, false, 1, 0, "СР ХЗ"},
      {"СР", 4, 3, false, 1, 8, nullptr},  // an urgent mark under an ordinary header
      {"ЛТ", 4, 3, false, 1, 8, nullptr},  // a telegram-letter under an ordinary header
      {"УВ УС", 4, 3, false, 1, 2, nullptr},
      {"КО", 4, 3, false, 1, 2, nullptr},
      {"ЖЖ", 4, 3, false, 1, 2, nullptr},
      {"РФ", 4, 3, false, 0, 8, nullptr},  // not allowed on the line
      {"РФ", 4, 3, false, 1, 0, "РФ"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.part);
    lines[0].t_higher = r.higher;
    t_getop op{};
    const std::string head = "ЗЦЗЦ 001 П 200123\r\n";
    received(head + r.part + "=\r\nТЕКСТ\r\nНННН  ", op);
    op.ctg = int16_t(r.c), op.prt = int16_t(r.p), op.yw = r.yw;
    const int off = int(cp866::from_utf8(head).size());
    EXPECT_EQ(check_tarif_cod_ODP(&op, off, int(cp866::from_utf8(r.part).size())), r.want);
    if (r.marks) {
      EXPECT_EQ(codes(op.trf.mas_cod), r.marks);
    }
    if (r.want == 0) {
      EXPECT_EQ(op.trf.kassa, 2);
    }
  }
  // A tariff part is read to its 78th byte only.
  t_getop op{};
  const std::string head = "ЗЦЗЦ 001 П 200123\r\n";
  const std::string part = std::string(76, ' ') + "СР ЖЖ";
  received(head + part + "=\r\nТЕКСТ\r\nНННН  ", op);
  op.ctg = 4, op.prt = 2;
  EXPECT_EQ(analiz_cod_ODP(&op.trf, int(cp866::from_utf8(head).size()), int(cp866::from_utf8(part).size()), 1), 0);
  EXPECT_EQ(codes(op.trf.mas_cod), "СР");
}

TEST_F(OfficeTariffs, TheOfficesWrittenCountOrTheCentres) {
  struct Row {
    const char* second;
    uint8_t sign_edit;
    int16_t words;
  };
  // The text "ТЕКСТ ИЗ ТРЕХ" after the count line: the centre counts the
  // count line's five words, the text's three and the end signal, less one.
  const Row rows[] = {
      {"МОСКВА 5 12 10 1200", 0, 12},
      {"МОСКВА 25 12 10 1200", 0, 12},
      {"МОСКВА 5 3000 10 1200", 0, 8},
      {"МОСКВА 5 12 10 1200", 1, 8},
      {"МОСКВА А5 12 10 1200", 0, 10},  // "А5" is no number: 12 is
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.second);
    lines[0].sign_edit = r.sign_edit;
    t_getop op{};
    received(std::string("ЗЦЗЦ 001 П 200123\r\n=\r\n") + r.second + "\r\nТЕКСТ ИЗ ТРЕХ\r\nНННН  ", op);
    op.ctg = 4, op.prt = 3;
    mark_set(op.trf.mas_cod, NUM_PR_TLG);
    ASSERT_EQ(beg_tarif_opODP(&op, 1), 1);
    EXPECT_EQ(op.trf.t_word, r.words);
    EXPECT_EQ(op.trf.d_word, r.words);
  }
  t_tarif t{};
  in_buffer(cp866::from_utf8("ЗЦЗЦ 001 П 200123\r\nМОСКВА 5 12 10 1200\r\n"), t, 1);
  EXPECT_EQ(get_count_word_abODP(1, 0, t.dl_text), 12);
  EXPECT_EQ(get_count_word_abODP(1, 0, 25), 0) << "the count lies beyond the length";
  // The telephone-taking office's international telegrams: a number in the
  // first word, a count ended by "/".
  in_buffer(cp866::from_utf8("ЗЦЗЦ 001 П 200123\r\nМОСКВА5 12/ 10 1200\r\n"), t, 1);
  EXPECT_EQ(get_count_word_pt(1, 0, t.dl_text, 2), 12);
  EXPECT_EQ(get_count_word_pt(1, 0, t.dl_text, 4), 10) << "otherwise 12/ is the number and 10 the count";
  // A crypt's count is always the office's.
  lines[0].sign_edit = 1;
  EXPECT_EQ(is_auto_count_word_opODP(1), 0);
  EXPECT_EQ(is_auto_count_word_opODP(4), 1);
}

TEST_F(OfficeTariffs, TheServiceLineOfATrunkTelegramGivesItsCount) {
  struct Row {
    const char* text;
    int count;
  };
  const Row rows[] = {
      {"ЗЦЗЦ 042 П200 100 1\r\n(123 654321/03 0042)\r\nМОСКВА 17 25 21/12 1000=\r\nТЕКСТ", 25},
      {"ЗЦЗЦ 042\r\n(123)\r\nА/1234 П\r\nМОСКВА 17 25 21/12 1000=\r\n", 25},
      {"ЗЦЗЦ 042\r\n(123)\r\nМОСКВА 17 2561 21/12 1000=\r\n", 0},
      {"ЗЦЗЦ 042 без скобок\r\nМОСКВА 17 25\r\n", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(find_count_word_MAG(cp866::from_utf8(r.text).c_str()), r.count) << r.text;
}

TEST_F(OfficeTariffs, TheTelephoneOfficesTariffLine) {
  struct Row {
    const char* line;
    const char* tlf;
    const char* dop;
    const char* tim;
    const char* rest;
  };
  const Row rows[] = {
      {"1234567 +12 1030 СР", "1234567", "12", "1030", " СР"},
      {"12345678 1030 СР", "1234567", "", "8", " 1030 СР"},
      {" 7654321 0915 ХЗ", "7654321", "", "0915", " ХЗ"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    t_tarif t{};
    const std::string line = cp866::from_utf8(r.line);
    in_buffer(line, t, 1);
    int off = 0, dl = int(line.size());
    char tlf[8], dop[4], tim[5];
    getTLF(&off, &dl, tlf, 7);
    getDOP(&off, &dl, dop, 3);
    getTIM(&off, &dl, tim, 4);
    EXPECT_STREQ(tlf, r.tlf);
    EXPECT_STREQ(dop, r.dop);
    EXPECT_STREQ(tim, r.tim);
    EXPECT_EQ(cp866::to_utf8(line.substr(size_t(off))), r.rest);
    EXPECT_EQ(off + dl, int(line.size()));
  }
  // "ТР" and a mark code: the pair goes, the mark's printed text comes.
  t_tarif t{};
  const std::string rest = cp866::from_utf8(" ТРСР  ХЗ");
  in_buffer(cp866::from_utf8("1234567 1030") + rest, t, 1);
  char trf[70], ntrf[3];
  const int n = getTRF(12, int(rest.size()), trf, 69, ntrf);
  EXPECT_EQ(cp866::to_utf8(ntrf), "СР");
  EXPECT_EQ(cp866::to_utf8(trf), " ХЗСРОЧНАЯ");
  EXPECT_EQ(n, int(std::strlen(trf)));
  EXPECT_EQ(buf_get_kyw(0, 1), 12 + n + 3) << "the rewritten line and =, CR, LF end the area";
  // Without "ТР" nothing is rewritten.
  in_buffer(cp866::from_utf8("1234567 1030 ХЗ"), t, 1);
  EXPECT_EQ(getTRF(12, 3, trf, 69, ntrf), 3);
  EXPECT_STREQ(ntrf, "");
  // The codes of a set, in table order, without separators.
  char text[32] = {};
  ptGetCodTrf(set("ХЗ СР").data(), text);
  EXPECT_EQ(cp866::to_utf8(text), "СРХЗ");
}

TEST_F(OfficeTariffs, TheSubscribersMarksAgainstThePreamble) {
  struct Row {
    const char* marks;
    int ctg, prt;
    int want;
    int yw;
  };
  const Row rows[] = {
      {"", 4, 2, 2, 0},          {"СР", 4, 2, 0, 0},  {"СР", 4, 3, 8, 0},
      {"ПИ", 4, 2, 0, 0},        {"ЛТ", 4, 3, 8, 0},  {"ЛТ", 6, 4, 0, 0},
      {"СР УС", 4, 2, 0, 1},     {"ПМ", 4, 3, 8, 0},  {"ПМ", 2, 3, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.marks);
    int yw = 0;
    EXPECT_EQ(valid_cod_ABA_by_predz(set(r.marks).data(), r.ctg, r.prt, &yw), r.want);
    EXPECT_EQ(yw, r.yw);
  }
}

TEST_F(OfficeTariffs, ADeliveredSubscriberTelegramIsPricedOnce) {
  auto pass = [](int route) {
    t_pascom p{};
    p.ctg = 4, p.prt = 2, p.route = uint16_t(route);
    p.c_count_t = p.c_count_d = 10;
    p.rc_time = 1000;
    p.cost = -1;
    return p;
  };
  struct Row {
    int route;
    t_abon_type payer;
    int32_t cost;
    uint32_t tcost;
  };
  // СР, 10 words: commercial 10 × 4.00 + 6.00 per telegram, 18 % VAT;
  // to Belarus (the group СН) 10 × 8.00 + 8.00.
  const Row rows[] = {
      {100, hozr, 4600 + 828, 1000},
      {100, bidg, 10 * 360 + 550 + 747, 1000},
      {100, bespl, 0, 1000},
      {100, anull, -1, 0},
      {220, hozr, 8800 + 1584, 1000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.route << " " << int(r.payer));
    t_pascom p = pass(r.route);
    end_tarif_at_payer(&p, r.payer);
    EXPECT_EQ(p.cost, r.cost);
    EXPECT_EQ(p.tcost, r.tcost);
  }
  t_pascom p = pass(100);
  p.tcost = 7;
  end_tarif_at_payer(&p, hozr);
  EXPECT_EQ(p.cost, -1) << "already priced";
  p = pass(100);
  p.pr_zas = 1;
  end_tarif_at_payer(&p, hozr);
  EXPECT_EQ(p.cost, -1) << "a send-up telegram";
  p = pass(100);
  p.dann_pod = 123001;
  end_tarif_at(&p);
  EXPECT_EQ(p.tcost, 0u) << "the sender is not listed: unpriced";
  ASSERT_EQ(abon_insert({123001, hozr, TRUE}), 0);
  p = pass(100);
  p.dann_pod = 123001;
  end_tarif_at(&p);
  EXPECT_EQ(p.cost, 4600 + 828) << "a listed commercial sender";
  EXPECT_EQ(p.tcost, 1000u);
  ASSERT_EQ(abon_delete(0), 1);
}

TEST_F(OfficeTariffs, TheWordsOfSubscriberAndTrunkTelegrams) {
  const std::string head = "ЗЦЗЦ 042 П200 100 1\r\n(123 654321/03 0042)\r\nМОСКВА 17 25 21/12 1000=\r\n";
  struct Row {
    const char* rest;  // after the service line
    int ctg, schem;
    int trunk;       // get_count_word_MAG: the words as written
    int16_t words;   // beg_tarif_at: both counts (-1: untouched)
  };
  const Row rows[] = {
      {"ОДИН ДВА ТРИ\r\nНННН  ", 4, 0, 3, 3},
      {"АДРЕС=ОДИН ДВА\r\nНННН  ", 4, 1, 2, 3},  // a scheme: the trunk count after its second "="
      {"ОДИН ДВА ТРИ\r\nНННН  ", 1, 0, 25, 25},  // a crypt: its service line's count
      {"ОДИН ДВА ТРИ\r\nНННН  ", 2, 0, 3, -1},   // an international one is not counted here
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rest);
    const std::string t = cp866::from_utf8(head + r.rest);
    t_pascom p{};
    p.ctg = uint8_t(r.ctg), p.schem = uint16_t(r.schem);
    EXPECT_EQ(get_count_word_MAG(t.c_str(), int(t.size()), &p), r.trunk);
    t_tarif trf{};
    in_buffer(t, trf, 0);
    trf.t_word = trf.d_word = -1;
    beg_tarif_at(&p, &trf, int(t.size()), t.c_str(), 0);
    EXPECT_EQ(trf.t_word, r.words);
    EXPECT_EQ(trf.d_word, r.words);
  }
  // The directions file's setting leaves subscriber telegrams uncounted.
  const std::string t = cp866::from_utf8(head + "ОДИН\r\nНННН  ");
  t_tarif trf{};
  in_buffer(t, trf, 0);
  t_pascom p{};
  p.ctg = 4;
  ROUTE_TLG_AT = 100950;
  beg_tarif_at(&p, &trf, int(t.size()), t.c_str(), 0);
  EXPECT_EQ(beg_tarif_at_ODP(&p, &trf, uint16_t(t.size()), 0), 0);
  ROUTE_TLG_AT = 0;
  EXPECT_EQ(trf.t_word, 0);
}

// A subscriber office's telegram: the office's written count unless its
// line counts, and a crypt's always.
TEST_F(OfficeTariffs, ASubscriberOfficesTelegramTakesItsWrittenCount) {
  route.net = net_AT;
  const std::string t = cp866::from_utf8("ЗЦЗЦ 001 П 200123\r\nМОСКВА 5 12 10 1200=\r\nОДИН ДВА\r\nНННН  ");
  struct Row {
    uint8_t sign_edit;
    int ctg;
    int16_t words;
  };
  const Row rows[] = {{0, 4, 12}, {1, 4, 2}, {1, 1, 12}};
  for (const Row& r : rows) {
    lines[0].sign_edit = r.sign_edit;
    t_pascom p{};
    p.ctg = uint8_t(r.ctg);
    t_tarif trf{};
    in_buffer(t, trf, 1);
    trf = t_tarif{};
    EXPECT_EQ(beg_tarif_at_ODP(&p, &trf, uint16_t(t.size()), 1), 1);
    EXPECT_EQ(trf.t_word, r.words) << int(r.sign_edit) << " " << r.ctg;
  }
}

}  // namespace
