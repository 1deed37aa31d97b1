// The tariff codes file and the country and index file: the demo set loads
// into the tables, every refusal of a bad file with its message, and the
// writers give files that load back into the same tables.
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>

#include "telegram/tariff_fixture.h"

namespace {

using ::testing::HasSubstr;
using Codes = Tariffs;
using Countries = Tariffs;

TEST_F(Codes, DemoSetLoadsIntoTheTables) {
  load_demo();
  EXPECT_EQ(Q_TARIF, 3);
  EXPECT_EQ(KOL_COD, 53);
  EXPECT_EQ(KOL_INTER, 2);
  // Group 0 reads "##" and has no mark; its comment ends its country list.
  EXPECT_STREQ(S_TARIF[0].cod, "");
  EXPECT_EQ(S_TARIF[0].num, 0);
  EXPECT_EQ(S_TARIF[0].c_num, 1);
  EXPECT_EQ(S_TARIF[1].num, mark("СН"));
  EXPECT_EQ(S_TARIF[1].c_num, 3);
  EXPECT_EQ(S_TARIF[2].country[0], 5);
  // Marks by text, "&" read as a blank; empty codes; the known marks.
  EXPECT_EQ(NUM_PR_TLG, 0);
  EXPECT_EQ(NUM_KASSA, 1);
  EXPECT_EQ(cp866::to_utf8(TABCOD[NUM_KASSA].text), "ВТОРИЧНО ИСПРАВЛЕНИЕМ");
  EXPECT_STREQ(TABCOD[0].cod, "");
  EXPECT_EQ(NUM_SR, mark("СР"));
  EXPECT_EQ(NUM_ABA, mark("ДП"));
  EXPECT_EQ(NUM_ZT, NUM_ZR);  // no mark text "ЗТ"
  EXPECT_EQ(NUM_RS, 0);       // the local country is not 15
  EXPECT_TRUE(TABCOD[NUM_SR].del);
  EXPECT_FALSE(TABCOD[mark("ДЛ")].del);
  EXPECT_EQ(TABCOD[mark("ДЛ")].kassa, 2);
  EXPECT_EQ(TABCOD[mark("ПП")].money, 1);
  for (int k = 0; k < KOL_COD; ++k)  // no demo mark makes a telegram an advertising one
    EXPECT_EQ(TABCOD[k].doxod, 0) << k;
  EXPECT_EQ(TABCOD[NUM_PR_TLG].tarif[4], 400);  // group 1, commercial
  EXPECT_EQ(TABCOST.PDP[8], 950);
  EXPECT_EQ(TABCOST.NDS[0], 1800);
  EXPECT_EQ(TABINTER[1].tarif[4][1], 3800);
  EXPECT_EQ(TAB_ICOST.cost[2], 1650);
  EXPECT_EQ(TAB_CATNEW.cost[3], 3000);
}

TEST_F(Codes, OptionalItemsAndForcedValues) {
  put_countries(countries);
  count_st();
  std::string c = with(codes, "ПРОСТАЯ 0\r\n", "ПРОСТАЯ\r\n");   // no money item
  c = with(c, "0 БЛ ## - П БАЛТИЯ", "2 БЛ ## - П БАЛТИЯ");       // a group code with kassa 2
  c = with(c, "; Отметки", "\r\n;\r\n\r\n; Отметки");           // empty and comment lines
  c = with(c, "1800 1800 1800  ;", "99999 1800 1800  ;");        // the largest VAT
  c = with(c, "СРОЧНАЯ 0\r\n", "СРОЧНАЯ  ; без денежной\r\n");  // a comment in its place
  c = with(c, "ПОЧТОВЫЙ&ПЕРЕВОД 1\r\n", "ПОЧТОВЫЙ&ПЕРЕВОД 1 ; денежная\r\n");
  put_codes(c);
  proc1_st_cod();
  EXPECT_EQ(TABCOD[0].money, 0);
  EXPECT_EQ(TABCOD[NUM_SR].money, 0);
  EXPECT_EQ(TABCOD[mark("ПП")].money, 1);
  EXPECT_EQ(TABCOD[mark("БЛ")].kassa, 0);
  EXPECT_EQ(TABCOST.NDS[0], 99999);
}

TEST_F(Codes, EveryBadFileIsRefusedWithItsMessage) {
  put_countries(countries);
  count_st();
  const std::string groups = "Кол-во групп стран в cod.txt больше допуст.";
  struct Case {
    const char* from;
    const char* to;
    std::string shown;
  };
  const Case cases[] = {
      {"## РОССИЯ", "РФ РОССИЯ", msg(107)},          // row 0 must be "##"
      {"3  ; Количество групп", "0  ;", groups},
      {"3  ; Количество групп", "16  ;", groups},
      {"СН СНГ 02 03 04", "СН СНГ 02 16", msg(107)},  // a country outside 1..15
      {"СН СНГ 02 03 04", "СН СНГ 00", msg(107)},
      {"2 1 0 0 0 1 СР", "7 1 0 0 0 1 СР", msg(107)},  // numbered otherwise than its row
      {"2 1 0 0 0 1 СР", "300 1 0 0 0 1 СР", msg(107)},  // beyond the table
      {"2 1 0 0 0 1 СР", "2 2 0 0 0 1 СР", msg(107)},    // a flag of 2
      {"СР СРОЧ", "СРЧ СРОЧ", msg(107)},                 // a code of three letters
      {"СР СРОЧ - С СРОЧНАЯ 0", "СР СРОЧ - С", msg(107)},  // a header cut short
      {"150 200 180", "150 200 99999999999", msg(107)},   // beyond 32 bits
      {"150 200 180", "150 200 X", msg(107)},
      {"1800 1800 1800  ;", "100000 1800 1800  ;", msg(107)},
      {"0 0 0  ; Налог", "0 0 100000  ;", msg(107)},
      {"2  ; Количество междунар", "1  ;", msg(107)},   // ПМ and СМ need two rows
      {"\r\n53\r\n", "\r\n255\r\n", msg(109)},
      {"ПРОСТАЯ 0", "ПРОСТО 0", msg(107)},
      {"СР СРОЧ", "СЖ СРОЧ", "Нет отметки СР в файле C:\\CODES.CFG"},
      {"СН СНГ 02", "СГ СНГ 02", "Нет отметки СГ в файле C:\\CODES.CFG"},  // a group without its mark
  };
  for (const Case& k : cases) {
    put_codes(with(codes, k.from, k.to));
    EXPECT_THAT(refusal([] { proc1_st_cod(); }), HasSubstr(k.shown)) << k.from << " -> " << k.to;
  }
  put_codes(codes.substr(0, codes.size() / 2));  // the file ends inside a section
  EXPECT_THAT(refusal([] { proc1_st_cod(); }), HasSubstr(msg(107)));
  ZUV_remove("C:\\CODES.CFG");
  EXPECT_THAT(refusal([] { proc1_st_cod(); }), HasSubstr(msg(108)));
}

TEST_F(Codes, WrittenFileLoadsBackIntoTheSameTables) {
  load_demo();
  std::vector<tab_cod> marks(TABCOD, TABCOD + KOL_COD);
  std::vector<tab_cnt_tarif> groups(S_TARIF, S_TARIF + Q_TARIF);
  const tab_cost cost = TABCOST;
  const tab_inter inter = TABINTER[1];
  ASSERT_EQ(proc1_wr_cod(), 1);
  const std::string written = get("CODES.CFG");
  EXPECT_EQ(written.substr(0, 3), "3  ");
  EXPECT_NE(written.find("\n\r\n"), std::string::npos);  // each line, then an empty one
  EXPECT_EQ(written.find("\n\r\n2 1 0 0 0 1 " + cp866::from_utf8("СР СРОЧ - С СРОЧНАЯ 0") +
                         "\n\r\n300 400 360 \n\r\n"),
            written.find("\n\r\n2 1 0 0 0 1 ")) ;
  EXPECT_FALSE(std::filesystem::exists(root + "/CODES.CF$"));  // nothing left beside it
  put_countries(countries);
  count_st();
  proc1_st_cod();
  ASSERT_EQ(KOL_COD, int(marks.size()));
  for (int k = 0; k < KOL_COD; ++k)
    EXPECT_EQ(std::memcmp(&marks[size_t(k)], &TABCOD[k], sizeof(tab_cod)), 0) << k;
  for (int g = 0; g < Q_TARIF; ++g)
    EXPECT_EQ(std::memcmp(&groups[size_t(g)], &S_TARIF[g], sizeof(tab_cnt_tarif)), 0) << g;
  EXPECT_EQ(std::memcmp(&cost, &TABCOST, sizeof cost), 0);
  EXPECT_EQ(std::memcmp(&inter, &TABINTER[1], sizeof inter), 0);
}

TEST_F(Countries, DemoSetLoadsWithTheLocalCountry) {
  put_countries(countries);
  count_st();
  EXPECT_EQ(Q_COUNTRY, 5);
  EXPECT_EQ(Q_INDEX, 9);
  EXPECT_EQ(C_COUNTRY_LOC, 1);  // index 100 is Moscow
  EXPECT_EQ(cp866::to_utf8(T_COUNTRY_LOC), "РОССИЯ");
  EXPECT_STREQ(T_COUNTRY_DOC, "");  // "#"
  EXPECT_EQ(cp866::to_utf8(T_COUNTRY_MON), "копейках");
  EXPECT_STREQ(T_COUNTRY_AO, "RU");
  EXPECT_EQ(ind_give_country(220), 3);
  EXPECT_EQ(ind_give_country(999), 0);
  EXPECT_EQ(cp866::to_utf8(cn_give_country_t(2)), "КАЗАХСТАН");
  EXPECT_EQ(cn_give_country_t(0), nullptr);
  EXPECT_EQ(cn_give_country_t(6), nullptr);
  EXPECT_EQ(cp866::to_utf8(S_INDEX[2].city), "САНКТ-ПЕТЕРБУРГ");
  EXPECT_EQ(lenght_c("АБВ\r\nГ"_866), 3);
}

TEST_F(Countries, FieldsAreBoundedAndShortLinesGiveEmptyNames) {
  std::string c = with(countries, "03 БЕЛАРУСЬ", "03 БЕЛАРУСЬ\r\n");
  c = with(c, "02 КАЗАХСТАН", "03 КАЗАХСТАН");  // the number need only lie in range
  c = with(c, "04 УКРАИНА", "04");             // a line without a name
  c = with(c, "220 03 МИНСК", "017 05 ALMATY\r\n018 05\r\n019 05 ABCDEFGHIJKLMNOPQRSTUVWXY");
  c = with(c, "100 01 МОСКВА", "111 01 МОСКВА");  // the own index not in the table
  c = with(c, "101 01 МОСКВА", "111 02 МОСКВА");
  put_countries(c);
  count_st();
  EXPECT_EQ(cp866::to_utf8(cn_give_country_t(2)), "КАЗАХСТАН");
  EXPECT_STREQ(cn_give_country_t(4), "");
  EXPECT_EQ(ind_give_country(17), 5);
  EXPECT_STREQ(S_INDEX[6].city, "ALMATY");
  EXPECT_STREQ(S_INDEX[7].city, "");
  EXPECT_STREQ(S_INDEX[8].city, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(C_COUNTRY_LOC, 1);  // the own index 100 is gone
  EXPECT_EQ(ind_give_country(111), 1);  // the first row with the index
}

TEST_F(Countries, KazakhLocalCountryAndAFileWithoutIndexes) {
  std::string c = "15\r\n";
  for (int n = 1; n <= 15; ++n) c += (n < 10 ? "0" : "") + std::to_string(n) + " СТРАНА\r\n";
  put_countries(c + "100 15 АЛМАТЫ\r\n#\r\n01 РС копейках RU\r\n15 # тиынах KZ\r\n");
  count_st();
  EXPECT_EQ(C_COUNTRY_LOC, 15);
  EXPECT_STREQ(T_COUNTRY_DOC, "");
  EXPECT_EQ(cp866::to_utf8(T_COUNTRY_MON), "тиынах");
  EXPECT_STREQ(T_COUNTRY_AO, "KZ");
  put_countries("01 РОССИЯ\r\n#\r\n");
  EXPECT_THAT(refusal([] { count_st(); }), HasSubstr(msg(100)));  // no count line: "01 РОССИЯ" is 1, then no line
  put_countries("01\r\n01 РОССИЯ\r\n#\r\n01 # копейках RU\r\n");
  count_st();
  EXPECT_EQ(Q_INDEX, 0);
  EXPECT_EQ(S_INDEX, nullptr);
}

TEST_F(Countries, EveryBadFileIsRefusedWithItsMessage) {
  std::string sixteen = "16\r\n";
  for (int n = 1; n <= 16; ++n) sixteen += "01 СТРАНА\r\n";
  const std::string cases[] = {
      sixteen,
      with(countries, "02 КАЗАХСТАН", "06 КАЗАХСТАН"),   // a country outside 1..5
      with(countries, "#\r\n01 # копейках RU", "#\r\n01 # копейках RUS"),
      with(countries, "#\r\n01 # копейках RU", "#\r\n09 # копейках RU"),
      with(countries, "#\r\n01 # копейках RU\r\n", "#\r\n"),  // no local-country line
      with(countries, "#\r\n01 # копейках RU\r\n", ""),       // no "#"
      with(countries, "226 05 РИГА", "2X6 05 РИГА"),
      with(countries, "226 05 РИГА", "226 06 РИГА"),    // an index of a country not in the table
      with(countries, "226 05 РИГА", "226 00 РИГА"),
  };
  for (const std::string& c : cases) {
    put_countries(c);
    EXPECT_THAT(refusal([] { count_st(); }), HasSubstr(msg(100))) << c;
  }
  ZUV_remove("C:\\COUNTRY.CFG");
  EXPECT_THAT(refusal([] { count_st(); }), HasSubstr(msg(99)));
}

TEST_F(Countries, WrittenFileLoadsBackIntoTheSameTable) {
  put_countries(countries);
  count_st();
  std::vector<t_index> rows(S_INDEX, S_INDEX + Q_INDEX);
  ASSERT_EQ(save_index(), 1);
  const std::string written = get("COUNTRY.CFG");
  EXPECT_EQ(written.substr(0, 15), "05\r\n01 " + cp866::from_utf8("РОССИЯ") + "\r\n");
  EXPECT_NE(written.find("\r\n#\r\n01 # "), std::string::npos);
  count_st();
  ASSERT_EQ(Q_INDEX, int(rows.size()));
  for (int k = 0; k < Q_INDEX; ++k)
    EXPECT_EQ(std::memcmp(&rows[size_t(k)], &S_INDEX[k], sizeof(t_index)), 0) << k;
  EXPECT_EQ(cp866::to_utf8(T_COUNTRY_MON), "копейках");
}

}  // namespace
