// Service marks: tables of typed marks sections with their mark sets and
// values, of consistent and inconsistent sets, and of the position's rights.
#include <cstring>

#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/amount.h"
#include "telegram/marks.h"
#include "telegram/tariff_fixture.h"

namespace {

using Marks = OperatorLine;

// CP866 has one byte for each letter, so the size of the result is also the number of characters
// typed.
std::string cp(const std::string& utf8) { return cp866::from_utf8(utf8); }

// Tests fill the card in two ways: read() sends typed text through the parser, which also sets the
// values belonging to the marks, while with() sets only the mark bits, for checks that need a set
// and no text.
class MarkSets : public OperatorLine {
 protected:
  void SetUp() override {
    OperatorLine::SetUp();
    load_demo();
  }
  // The marks section typed as the whole input, then read into the card.
  int read(const std::string& utf8) {
    type(cp(utf8));
    // The length has to be that of the converted text: "СЦ012" is five bytes in CP866 but seven in
    // UTF-8.
    return analiz_cod(&l.trf, 0, int(cp(utf8).size()), 0);
  }
  std::vector<int> set() const {
    // Marks are collected in ascending number, whatever order they were typed in, so expected
    // lists must be ascending too.
    std::vector<int> s;
    for (int k = 0; k < 256; ++k)
      if (mark_in(l.trf, k)) s.push_back(k);
    return s;
  }
  // The set of these codes.
  void with(std::initializer_list<const char*> codes) {
    // Only the mark bits are cleared. Other card fields, such as the scheme number, keep what an
    // earlier step put there.
    std::memset(l.trf.mas_cod, 0, sizeof l.trf.mas_cod);
    for (const char* c : codes) mark_set(l.trf.mas_cod, mark(c));
  }
};

TEST_F(MarkSets, SectionsReadIntoTheCard) {
  EXPECT_EQ(read(""), 0);
  // A section without marks does not leave the set empty: the card gets NUM_PR_TLG.
  EXPECT_EQ(set(), std::vector<int>{NUM_PR_TLG});
  EXPECT_EQ(l.trf.kassa, 2);  // no rate mark: 2 on an ordinary position
  lines[0].type_line = tln_RT;
  EXPECT_EQ(read(""), 0);
  EXPECT_EQ(l.trf.kassa, 0);  // and 0 on telephone acceptance
  lines[0].type_line = tln_RKG;

  struct Case {
    const char* marks;
    int result;
  };
  // Result 0 accepts the section and 2 refuses it. A scheme needs exactly three digits and ББ
  // exactly two, neither of them all zeros, so "СЦ12" and "СЦ000" both fail. Blanks and line
  // breaks around marks are skipped.
  const Case valid[] = {
      {"СЦ012", 0}, {"СЦ12", 2}, {"СЦ000", 2}, {"РР", 0}, {"РР12345", 2}, {"РР005", 0},
      {"ОТ25000", 0}, {"ОТ", 2}, {"ОТ123456", 2}, {"КОКОПИЯ КО", 0}, {"ББ05", 0}, {"ББ5", 2},
      {"ББ00", 2}, {"ОП100", 0}, {"ОП0", 2}, {"ВР12/30", 0}, {"ВР12", 0}, {"ВР1230", 2},
      {"ВР123", 2}, {"ДП123456", 0}, {"ДП1234567", 2}, {"СР1", 2}, {"ЙЙ", 2},
      {"123456/123456", 0}, {"123456/12345", 2}, {"АБВГДЕЖЗИКЛМНОПРСТУ", 2},
      {"  СР \r\n УВ  ", 0},
  };
  for (const Case& c : valid) EXPECT_EQ(read(c.marks), c.result) << c.marks;

  read("СЦ012");
  EXPECT_EQ(l.trf.schem, 12);
  // The 12 read just before is cleared, so the 0 below shows that РР without digits brings no
  // scheme number.
  l.trf.schem = 0;
  read("РР");
  EXPECT_EQ(l.trf.schem, 0);
  read("ОТ25000");
  EXPECT_EQ(l.trf.OT, 25000);
  EXPECT_EQ(l.trf.OT_word, 3);  // ДВАДЦАТЬ ПЯТЬ ТЫСЯЧ
  l.trf.qcopy = 0;
  read("КО КОПИИ");
  EXPECT_EQ(l.trf.qcopy, 2);
  read("ВР12/30 ДП77 ОП15 ББ07");
  EXPECT_STREQ(l.trf.WR, "12/30");
  EXPECT_EQ(l.trf.dpod, 77);
  EXPECT_EQ(l.trf.OP, 15);
  EXPECT_EQ(l.trf.blok, 7);
  // Two six-digit numbers with a slash are no letter code: they set NUM_KASSA alone and are kept
  // as text in NUM.
  read("123456/123456");
  EXPECT_EQ(set(), std::vector<int>{NUM_KASSA});
  EXPECT_STREQ(l.trf.NUM, "123456/123456");
  EXPECT_EQ(l.trf.kassa, 0);
  lines[0].type_line = tln_RT;  // the twelve-byte form on telephone acceptance
  EXPECT_EQ(read("123456/12345"), 0);
  lines[0].type_line = tln_RKG;
  read("ДЛ");
  EXPECT_EQ(l.trf.kassa, 2);
  read("ПП");
  EXPECT_EQ(l.trf.money, 1);
  EXPECT_EQ(l.trf.doxod, 0);
  read("ЗП");
  EXPECT_EQ(l.trf.send_up, 1);
  read("СР УВ");
  EXPECT_EQ(set(), (std::vector<int>{NUM_SR, NUM_YW}));
  // The value set by ЗП must not carry over into the next section read into the same card.
  EXPECT_EQ(l.trf.send_up, 0);
  EXPECT_EQ(l.trf.doxod, 0) << "no demo mark makes a telegram an advertising one";
  // Changing the loaded table changes the result for the same text, so the flag comes from the
  // table entry of the mark.
  TABCOD[NUM_YW].doxod = 1;
  read("СР УВ");
  EXPECT_EQ(l.trf.doxod, 1);
}

TEST_F(MarkSets, ConsistentAndInconsistentSets) {
  struct Case {
    std::initializer_list<const char*> marks;
    int result;
  };
  // Some marks depend on others: ПМ is refused alone but accepted with МЕ, and ЗП stands alone or
  // with КО only. The longer sets show that one unsuitable mark spoils an otherwise accepted set.
  const Case cases[] = {
      {{"СР", "УВ"}, 0},        {{"УВ", "УС"}, 2},       {{"ХЗ", "БЖ"}, 2},
      {{"СР", "ПЗ"}, 2},        {{"АП", "ОП"}, 2},       {{"ДЛ", "СР"}, 2},
      {{"ДЛ", "ПП"}, 2},        {{"ЗП"}, 0},             {{"ЗП", "СР"}, 2},
      {{"ЗП", "КО"}, 0},        {{"ЗП", "КО", "СР"}, 2}, {{"ПП"}, 0},
      {{"ПП", "СР"}, 2},        {{"ПП", "ХЗ"}, 0},       {{"ПП", "СН"}, 0},
      {{"ПП", "СН", "ХЗ"}, 0},  {{"ПП", "УВ", "ХЗ"}, 2},
      {{"ББ", "КО"}, 2},        {{"ББ", "УВ"}, 2},       {{"ББ", "СР"}, 0},
      {{"СН", "БЛ"}, 2},        {{"ПМ", "МЕ"}, 0},       {{"ПМ"}, 2},
      {{"МЕ", "МЗ", "ПМ"}, 2},  {{"МЕ", "СН"}, 2},       {{"ПМ", "МЕ", "ХЗ"}, 0},
      {{"ПМ", "МЕ", "СР"}, 2},  {{"ПМ", "МЕ", "КО", "ХЗ"}, 0}, {{"ПМ", "МЕ", "КО", "СР"}, 2},
      {{"ПМ", "МЕ", "КО", "ХЗ", "УВ"}, 2},
  };
  for (const Case& c : cases) {
    with(c.marks);
    std::string what;
    for (const char* m : c.marks) what += std::string(m) + " ";
    EXPECT_EQ(correct_cod(), c.result) << what;
  }
  with({});
  mark_set(l.trf.mas_cod, NUM_KASSA);
  mark_set(l.trf.mas_cod, NUM_SR);
  EXPECT_EQ(correct_cod(), 2);  // the kassa number with another mark
  lines[0].type_line = tln_RT;
  // On telephone acceptance the result is 8 instead of the 2 for an inconsistent set.
  with({"АП"});  // no "tel" flag
  EXPECT_EQ(correct_cod(), 8);
  with({"СР"});
  EXPECT_EQ(correct_cod(), 0);
}

TEST_F(MarkSets, RightsOfThePosition) {
  struct Case {
    std::initializer_list<const char*> marks;
    // A pointer to member lets each row name the option of the line that its marks need.
    uint8_t DESLN::*option;  // null: none needed
    int without;
  };
  const Case cases[] = {
      {{"ПШ"}, &DESLN::t_cript, 8}, {{"РР"}, &DESLN::t_rocket, 8},
      {{"ПЦ"}, &DESLN::t_schem, 8}, {{"ВП"}, &DESLN::t_higher, 8},
      {{"РФ"}, &DESLN::t_higher, 8}, {{"ПМ", "МЕ"}, &DESLN::t_inter, 8},
      {{"СР"}, nullptr, 0},
  };
  for (const Case& c : cases) {
    // A fresh line drops the option granted for the previous row. It also loses its link to the
    // card, which must be set again before status_cod().
    lines[0] = DESLN{};
    lines[0].ndr = -1;
    lines[0].loc_ln = &l;
    with(c.marks);
    EXPECT_EQ(status_cod(), c.without) << *c.marks.begin();
    if (c.option) lines[0].*c.option = 1;
    EXPECT_EQ(status_cod(), 0) << *c.marks.begin();
  }
  with({"ПК"});
  EXPECT_EQ(status_cod(), 8);
  // ПК needs two things, checked in turn: the right of the line, otherwise 8, and then crypt mode
  // in the card, otherwise 20.
  lines[0].t_cript = 1;
  EXPECT_EQ(status_cod(), 20);  // not in crypt mode
  l.kript = 1;
  EXPECT_EQ(status_cod(), 0);
  with({"ИП"});  // a service mark off a service direction
  EXPECT_EQ(status_cod(), 8);
  STB_ROUTE service{};
  service.t_servis = 1;
  lines[0].snp = &service;
  EXPECT_EQ(status_cod(), 0);
  with({"СР"});
  lines[0].state_line = S_BP1;  // a rocket must be confirmed
  EXPECT_EQ(status_cod(), 9);
  with({"ЗЗ"});
  EXPECT_EQ(status_cod(), 0);
  lines[0].state_line = S_PB;
  l.trf.schem = 7;  // a scheme that does not exist
  EXPECT_EQ(status_cod(), 8);
  // The right is checked before the scheme itself: without it the answer is 8, and only with it
  // does the missing scheme give 11.
  lines[0].t_schem = 1;
  ZUV_R = 0;  // schemes are looked up in the table
  EXPECT_EQ(status_cod(), 11);
}

TEST(Amounts, InWords) {
  struct Case {
    long n;
    const char* words;
    int count;
  };
  // Thousands are counted as a word of their own: 99999 is two words, ТЫСЯЧ, and three more, six
  // in all. Round tens and thousands keep a trailing blank, and 0 gives no words.
  const Case cases[] = {
      {7, "СЕМЬ", 1}, {15, "ПЯТНАДЦАТЬ", 1}, {40, "СОРОК ", 1}, {2001, "ДВЕ ТЫСЯЧИ ОДИН", 3},
      {12000, "ДВЕНАДЦАТЬ ТЫСЯЧ ", 2}, {23000, "ДВАДЦАТЬ ТРИ ТЫСЯЧИ ", 3}, {0, "", 0},
      {99999, "ДЕВЯНОСТО ДЕВЯТЬ ТЫСЯЧ ДЕВЯТЬСОТ ДЕВЯНОСТО ДЕВЯТЬ", 6},
  };
  for (const Case& c : cases) {
    char s[120] = "";
    chis_to_sbuf(c.n, s);
    EXPECT_EQ(cp866::to_utf8(s), c.words) << c.n;
    EXPECT_EQ(get_word_OT(c.n), c.count) << c.n;
  }
}

}  // namespace
