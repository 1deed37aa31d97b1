// Word count and cost on the demo tariff data: tables of telegrams with
// their words and kopecks worked out by hand from the counting and pricing
// rules, and the transliteration of every Russian letter.
#include <climits>
#include <cstring>

#include "tables/parprot.h"
#include "telegram/tariff_fixture.h"
#include "telegram/textscan.h"

namespace {

using Words = Tariffs;
using Costs = Tariffs;
using Translit = Tariffs;

struct Text {
  const char* text;  // UTF-8; \xF8 \xF9 \xFA stand for themselves
  int t, d;
};

// UTF-8 into CP866, the register shift bytes kept.
std::string cp(const std::string& utf8) {
  std::string out, run;
  for (char c : utf8) {
    if (uint8_t(c) >= 0xF8 && uint8_t(c) <= 0xFA && run.empty()) {
      out += c;
      continue;
    }
    run += c;
    if (uint8_t(run[0]) < 0x80 || run.size() == 2) {
      out += cp866::from_utf8(run);
      run.clear();
    }
  }
  return out;
}

TEST_F(Words, DomesticTextsByTheRules) {
  load_demo();
  const Text cases[] = {
      {"МОСКВА-117 ИВАНОВУ", 2, 3},  // a first word of city and office number is one tariff word
      {"ТЕКСТ МОСКВА-117", 3, 3},    // later in the text it is two
      {"ИВАНОВ-ПЕТРОВ", 2, 2},
      {"----", 1, 1},
      {"СЛОВО \xF8\xF9 СЛОВО", 2, 2},  // register shifts alone are no word
      {"СЛОВО-\xF8 ДА", 2, 2},          // a hyphen followed only by a shift does not split
      {"\xF8-СЛОВО ДА", 3, 3},          // nor does one after a shift, on the trunk only
      {"ТЕКСТ // 12345 67890 // КОНЕЦ", 2, 2},
      {"ТЕКСТ=ДАЛЬШЕ\r\nЕЩЕ", 3, 3},
      {"ЭЭЭЭ ТЕКСТ ВНУТРИ ---- КОНЕЦ", 5, 5},  // no Kazakh register outside country 15
      {"", 0, 0},
  };
  for (const Text& c : cases) {
    t_tarif trf{};
    in_buffer(cp(c.text), trf);
    count_tlg(&trf, 1);
    EXPECT_EQ(trf.t_word, c.t) << c.text;
    EXPECT_EQ(trf.d_word, c.d) << c.text;
    EXPECT_EQ(trf.bank, 0) << c.text;
  }
  t_tarif trf{};
  in_buffer(cp("ТЕКСТ // 12345 67890"), trf);  // an unclosed pair
  count_tlg(&trf, 1);
  EXPECT_EQ(trf.t_word, 1);
  EXPECT_EQ(trf.bank, 1);
  in_buffer(std::string(150, 'A') + " B", trf);  // cut at 99: the 100th byte is lost
  count_tlg(&trf, 1);
  EXPECT_EQ(trf.t_word, 3);
  in_buffer(std::string("A\0B C", 5), trf);  // a zero byte ends the text
  count_tlg(&trf, 1);
  EXPECT_EQ(trf.t_word, 1);
  C_COUNTRY_LOC = 15;
  in_buffer(cp("ЭЭЭЭ ТЕКСТ ВНУТРИ ---- КОНЕЦ"), trf);
  count_tlg(&trf, 1);
  EXPECT_EQ(trf.t_word, 3);
  EXPECT_EQ(trf.d_word, 3);
}

TEST_F(Words, InternationalMarksAndPaidReply) {
  load_demo();
  struct Case {
    const char* text;
    int t, d;
  };
  const Case cases[] = {
      {"ABCDEFGHIJ", 1, 1}, {"ABCDEFGHIJK", 2, 1}, {"ЩУКА ЯЩИК", 2, 2},  // SCUKA IASCIK
      {"ЩЩЩЩЩ A", 1 + 1, 2},   // ten Latin letters, one tariff word
      {"ЩЩЩЩЩЩ", 2, 1},       // twelve
      {"СЛОВО//ДАЛЬШЕ ЕЩЕ", 1, 1},  // "//" ends the count
      {"A=B \xF9 C\xF9", 2, 2},     // "=" counts as a letter, shifts as nothing
  };
  for (const Case& c : cases) {
    t_tarif trf{};
    mark_set(trf.mas_cod, NUM_PM);
    in_buffer(cp(c.text), trf);
    count_tlg(&trf, 1);
    EXPECT_EQ(trf.t_word, c.t) << c.text;
    EXPECT_EQ(trf.d_word, c.d) << c.text;
  }
  // Marks add their words, the cash-desk mark none; the paid reply its own.
  TABCOD[NUM_KASSA].word = 2;
  t_tarif trf{};
  mark_set(trf.mas_cod, NUM_SR);     // 1 word
  mark_set(trf.mas_cod, NUM_YW);     // 1 word
  mark_set(trf.mas_cod, NUM_KASSA);  // nothing
  trf.OT_word = 3;
  in_buffer(cp("ОДИН ДВА"), trf);
  count_tlg(&trf, 1);
  EXPECT_EQ(trf.t_word, 2 + 2 + 3);
  EXPECT_EQ(trf.d_word, 2 + 2 + 3);
  int t = -1, d = -1;
  count_mag_word(cp("ОДИН ДВА ТРИ").c_str(), 12, &t, &d);  // the trunk count, one less
  EXPECT_EQ(t, 2);
  EXPECT_EQ(d, 2);
  count_mag_word(cp("\xF8-СЛОВО ДА // Б").c_str(), 15, &t, &d);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(d, 2);
}

TEST_F(Costs, TelegramsPricedByHand) {
  load_demo();
  const int PP = mark("ПП"), LT = mark("ЛТ"), DL = mark("ДЛ"), CH = mark("СН");
  struct Case {
    const char* what;
    std::vector<int> marks;
    int words;
    int32_t cost, vat;
    void (*more)(t_tarif&);
  };
  auto none = [](t_tarif&) {};
  // The demo tariff: ordinary words 150/200/180 by payer (private,
  // commercial ХЗ, budget БЖ), per-telegram fee 500/600/550, VAT 18 %.
  const Case cases[] = {
      {"12 words", {}, 12, 12 * 150 + 500, 414, none},  // 2300 x 18 % = 414.0
      {"commercial", {NUM_KX}, 12, 12 * 200 + 600, 540, none},
      {"budget", {NUM_KB}, 12, 12 * 180 + 550, 488, none},  // 487.8 rounds up
      {"both payer marks", {NUM_KX, NUM_KB}, 12, 3000, 540, none},
      {"urgent", {NUM_SR}, 12, 12 * 300 + 500, 738, none},
      {"notification fee", {NUM_YW}, 12, 12 * 150 + 500 + 2500, 864, none},
      {"group СНГ", {CH}, 12, 12 * 300 + 700, 774, none},
      {"rate mark", {DL}, 12, 12 * 250 + 500, 630, none},
      {"letter of 20 words", {LT}, 20, 2000 + 500, 450, none},
      {"letter of 26 words", {LT}, 26, 26 * 150 + 500, 792, none},
      {"blocks of 1", {NUM_BL}, 12, 12 * 150, 324, none},
      {"blocks of 5", {NUM_BL}, 12, 3 * 150, 81, [](t_tarif& t) { t.blok = 5; }},
      {"two copies of 150 words", {NUM_KO}, 150, 150 * 150 + 500 + 2 * 2 * 500, 4500,
       [](t_tarif& t) { t.qcopy = 2; }},
      {"paid reply 10", {NUM_OT}, 12, 2300 + 1000, 594, [](t_tarif& t) { t.OT = 10; }},
      {"prepaid 100 on 8000", {NUM_OP}, 50, 0, 0, [](t_tarif& t) { t.OP = 100; }},
      {"prepaid 100 on 12000", {NUM_OP, NUM_KX}, 57, 2000, 360, [](t_tarif& t) { t.OP = 100; }},
      {"money order", {PP}, 12, 4000, 0, [](t_tarif& t) { t.money = 1; }},
      {"international, Europe", {NUM_PM, NUM_ME}, 10, 10 * 900 + 1500, 1890, none},
      {"urgent international, world, commercial", {NUM_CM, NUM_MM, NUM_KX}, 10,
       10 * 3800 + 1800, 7164, none},
      {"international, no zone", {NUM_PM}, 3, 3 * 2000 + 1500, 1350, none},
  };
  for (const Case& c : cases) {
    t_tarif trf{};
    for (int m : c.marks) mark_set(trf.mas_cod, m);
    trf.t_word = int16_t(c.words);
    c.more(trf);
    cost_tlg(&trf, 0);
    EXPECT_EQ(trf.full_cost, c.cost) << c.what;
    EXPECT_EQ(trf.nds_cost, c.vat) << c.what;
    EXPECT_EQ(lwGetFullCost(&trf), c.cost + c.vat) << c.what;
  }
  EXPECT_EQ(lwGetFullCost(nullptr), 0);
}

TEST_F(Costs, PhoneFeeCoefficientAndNoWrapAround) {
  load_demo();
  t_tarif trf{};
  trf.t_word = 12;
  cost_tlg(&trf, 1);  // accepted by telephone
  EXPECT_EQ(trf.full_cost, 2300 + 300);
  lines[0].type_line = tln_RT;
  P_LINE = 0;
  cost_tlg_proc1(&trf);
  EXPECT_EQ(trf.full_cost, 2600);
  // The direction's coefficient 1.50 for private payers, before VAT.
  STB_ROUTE dir{};
  K_TRF_D k;
  k.set_k_trf(0, 150);
  dir.pk_trf = &k;
  lines[0].type_line = tln_RKG;
  lines[0].ndr = 10;
  lines[0].snp = &dir;
  cost_tlg_proc1(&trf);
  EXPECT_EQ(trf.full_cost, 3450);
  EXPECT_EQ(trf.nds_cost, 621);
  EXPECT_EQ(trf.type_cost, 0);
  dir.pk_trf = nullptr;
  // Products beyond 32 bits stop at the largest amount, never wrap.
  TABCOD[NUM_PR_TLG].tarif[0] = 2000000000;
  trf.t_word = 32000;
  cost_tlg(&trf, 0);
  EXPECT_EQ(trf.full_cost, INT32_MAX);
  EXPECT_EQ(trf.nds_cost, int32_t((int64_t(INT32_MAX) * 1800 + 5000) / 10000));
  EXPECT_EQ(lwGetFullCost(&trf), INT32_MAX);
  // The country group helpers.
  uint16_t cod[16] = {};
  mark_set(cod, S_TARIF[2].num);
  EXPECT_EQ(cnt_type_cost(cod), 2);
  EXPECT_EQ(type_cost(cod), 6);
  EXPECT_EQ(cnt_cod_tarif(cod), 1);
  EXPECT_EQ(cnt_cod_tarif(cp("БЛ").c_str()), 1);
  EXPECT_EQ(cod_tarif(S_TARIF[1].num), 1);
  EXPECT_EQ(cod_tarif(NUM_SR), 0);
  EXPECT_EQ(country_cod_tarif(3), S_TARIF[1].num);
  EXPECT_EQ(country_cod_tarif(1), 0);
}

TEST_F(Translit, EveryLetterInBothModes) {
  const char* plain =
      "A B V G D E J Z I I K L M N O P R S T U F H C CH SH SC  Y  E IU IA "
      "a b v g d e j z i i k l m n o p r s t u f h c ch sh sc  y  e iu ia ";
  std::string all = cp("А Б В Г Д Е Ж З И Й К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я "
                       "а б в г д е ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я ");
  t_tarif trf{};
  in_buffer(all, trf);
  std::string out(2 * all.size() + 1, '\0');
  lat_bufdisk(out.data(), 0, int(all.size()), 1);
  EXPECT_STREQ(out.c_str(), plain);
  std::string title(4 * all.size() + 1, '\0');
  lat_bufmem(title.data(), all.c_str(), int(all.size()));
  EXPECT_STREQ(title.c_str(),
               "A B V G D E J Z I I K L M N O P R S T U F KH TS TCH CH STCH  Y  E IU IA "
               "a b v g d e j z i i k l m n o p r s t u f kh ts tch ch stch  y  e iu ia ");
  struct Case {
    const char* in;
    const char* plain;
    const char* title;
  };
  const Case words[] = {
      {"ЩУКА", "SCUKA", "STCHUKA"},     {"ЯЩИК", "IASCIK", "IASTCHIK"},
      {"ОБЪЕМ", "OBEM", "OBEM"},        {"ХАРЬКОВ", "HARKOV", "KHARKOV"},
      {"ЩЕРБАКОВ", "SCERBAKOV", "STCHERBAKOV"},
  };
  for (const Case& c : words) {
    std::string s(16, '\0'), t(32, '\0');
    in_buffer(cp(c.in), trf);
    lat_bufdisk(s.data(), 0, trf.dl_text, 1);
    lat_bufmem(t.data(), cp(c.in).c_str(), trf.dl_text);
    EXPECT_STREQ(s.c_str(), c.plain);
    EXPECT_STREQ(t.c_str(), c.title);
  }
  // Ё, Latin letters, digits, register shifts and line ends pass unchanged.
  const std::string same = cp("Ё ё Z 9 \xF8\xF9\xFA\r\n");
  std::string s(2 * same.size() + 1, '\0');
  lat_bufmem(s.data(), same.c_str(), int(same.size()));
  EXPECT_EQ(s.c_str(), same);
}

}  // namespace
