// The lines the centre forms around a telegram, byte for byte, as a table
// of golden texts: the preambles of a typed telegram, of a passport's, of a
// scheme and of a service telegram; the intitle lines with and without the
// answer-back; the title with the longest direction title and additional
// address; the marks line; and whole typed telegrams with their ends, in
// the centre's own layout and in the international one. The
// office line 2 of the test centre (direction 30, acceptance point
// 123456/03) is the running line; its area 0 holds the typed text.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "office/office_fixture.h"
#include "platform/settings.h"
#include "store/passport.h"
#include "telegram/counters.h"
#include "telegram/forming.h"
#include "telegram/tariff.h"
#include "telegram/telegram.h"

namespace {

// The marks of the test: priority and category letters, words and texts.
tab_cod mark(char prior, char categ, int16_t word, const char* text) {
  tab_cod t{};
  t.prior = prior;
  t.categ = categ;
  t.word = word;
  // strncpy stops at the size of the field and fills the rest with zeros; a text as long as the
  // field would be left without its closing zero.
  std::strncpy(t.text, text, sizeof t.text);
  return t;
}

// The fixture makes one office line ready for forming. A test writes the typed bytes with area0,
// sets the reception counter, builds a card with the marks it needs and calls a forming function
// through formed, which hands back the text as a string. The marks table, the mark numbers and the
// country are globals, so TearDown has to undo them.
class Forming : public OfficeLine {
 protected:
  void SetUp() override {
    OfficeLine::SetUp();
    P_LINE = LINE;
    // One block serves as the line's local data and, through the cast, as its buffer header.
    // InitLocBuffers has to run before area0 writes the first byte.
    void* loc = give_mem(sizeof(t_loc_op), 0);
    TABLIN[LINE].loc_ln = loc;
    InitLocBuffers(LINE, static_cast<S_BUFLIN*>(loc));
    // The position in this list is the mark's number: card sets bits by it and the NUM_ variables
    // below repeat it. Inserting an entry in the middle shifts the later marks, and both have to
    // follow.
    marks = {mark("П"_866[0], "В"_866[0], 0, ""),   // 0: priority П, category В
             mark("С"_866[0], "-"[0], 1, "УВ"_866),  // 1: notification
             mark("С"_866[0], "И"_866[0], 0, ""),   // 2: category 6
             mark("С"_866[0], "-"[0], 1, "ВР"_866),  // 3: a time mark with its text
             mark("С"_866[0], "-"[0], 1, "РР"_866),  // 4
             mark("С"_866[0], "-"[0], 1, "ЦЗ"_866),  // 5
             mark("С"_866[0], "-"[0], 1, "КАС"_866)};  // 6
    // TABCOD points into the vector's own storage, so marks must not grow or be reassigned while a
    // test runs.
    TABCOD = marks.data();
    KOL_COD = int16_t(marks.size());
    NUM_YW = 1;
    NUM_WR = 3;
    NUM_RR = 4;
    NUM_CZ = 5;
    NUM_KASSA = 6;
  }
  // The vector dies with the fixture, so the global pointer is cleared first. The mark numbers go
  // to -1 because 0 is a valid position in the table. The country is reset here as well, which
  // covers tests that leave it at 15 or stop early at an ASSERT.
  void TearDown() override {
    TABCOD = nullptr;
    KOL_COD = 0;
    NUM_YW = NUM_WR = NUM_RR = NUM_CZ = NUM_KASSA = -1;
    C_COUNTRY_LOC = 0;
    OfficeLine::TearDown();
  }
  // Area 0 of the line from position 0.
  static void area0(const std::string& cp866_text) {
    // Writing starts at position 0 and a zero closes the text, so offsets passed to the forming
    // functions count from the first byte of the string: in "123456" plus a text, the destination
    // is 0..5 and the text begins at 6.
    buf_kyw(LINE, 0, 0);
    for (char c : cp866_text) buf_write(LINE, 0, uint8_t(c));
    buf_write(LINE, 0, 0);
  }
  static t_tarif card(std::initializer_list<int> with) {
    t_tarif t{};
    // Marks are bits in 16-bit words: mark n is bit n % 16 of word n / 16. The card of marks 1, 3
    // and 4 has 2 + 8 + 16 = 26 in word 0.
    for (int n : with) t.mas_cod[n / 16] |= uint16_t(1u << (n % 16));
    // Both values show up in the titles: in "123456/031001 7" the 1 after 03 is kassa, 001 is the
    // telegram's number and 7 is d_word.
    t.kassa = 1;
    t.d_word = 7;
    return t;
  }
  static std::string formed(std::function<void(char*)> f) {
    // The buffer starts as zeros and the string ends at the first zero, so a formed text has to
    // stay below 1024 bytes, and bytes after an inner zero would go unnoticed.
    char s[1024] = {};
    f(s);
    return s;
  }
  std::vector<tab_cod> marks;
};

// The centre's clock of the store fixture: 21.12, 10:00.
const std::string F8 = "\xF8";

// A golden text in CP866: UTF-8, with the register shifts 0xF8..0xFA and
// the Latin shifts as they are.
std::string g(const std::string& utf8) {
  std::string out, run;
  for (char c : utf8) {
    const uint8_t b = uint8_t(c);
    // Bytes 0xF8..0xFA do not occur in valid UTF-8, so they can stand raw among the letters. The
    // run collected so far is converted before the shift is appended, which keeps the order; the
    // last run is converted on return.
    if (b >= 0xF8 && b <= 0xFA) {
      out += cp866::from_utf8(run);
      run.clear();
      out += c;
    } else {
      run += c;
    }
  }
  return out + cp866::from_utf8(run);
}

TEST_F(Forming, PreamblesOfEveryKind) {
  // The answer-back case switches the net of this office and puts net_KC back, because the later
  // cases form their lines on the same office.
  STB_ROUTE& office = *TABLIN[LINE].snp;
  t_pascom p{};
  p.prt = 3;
  p.ctg = 4;
  // Route, index and pp are printed as "200 123 1" at the end of a passport's preamble.
  p.route = 200;
  p.index = 123;
  p.pp = 1;
  // Each case edits a copy, so a change such as schem = 5 does not reach the next case.
  auto pass = [&](std::function<void(t_pascom&)> edit) {
    t_pascom q = p;
    edit(q);
    return q;
  };
  struct Case {
    const char* what;
    std::function<std::string()> form;
    std::string golden;  // UTF-8 with the shift bytes as they are
  };
  // The closures run in the loop below, in table order, and set the counter themselves. form_ZZ
  // and form_intitle print the counter plus one: 41 gives 042, 998 gives 999, and 999 gives 001.
  // form_serv_ZZ prints the number it is handed. The last two numbers before the optional network
  // flag of form_ZZ are the place and length of the typed destination; with length 0 the preamble
  // shows 000 000, even though area 0 still holds the digits of an earlier case.
  const std::vector<Case> cases = {
      {"a typed telegram, counter 41, marks П and В, typed destination",
       [&] {
         put_cnt_reciver(LINE, 41);
         area0("123456");
         t_tarif t = card({0});
         return formed([&](char* s) { form_ZZ(s, t.mas_cod, 0, 0, 6); });
       },
       "ЗЦЗЦ " + F8 + "042 ПВ123 456 1\r\n"},
      {"no destination typed, counter 998: the last number of the cycle",
       [&] {
         put_cnt_reciver(LINE, 998);
         t_tarif t = card({});
         return formed([&](char* s) { form_ZZ(s, t.mas_cod, 0, 0, 0); });
       },
       "ЗЦЗЦ " + F8 + "999 Б000 000 1\r\n"},
      {"counter 999 wraps to 001; a notification mark and the subscriber network",
       [&] {
         put_cnt_reciver(LINE, 999);
         t_tarif t = card({1});
         return formed([&](char* s) { form_ZZ(s, t.mas_cod, 0, 0, 0, 1); });
       },
       "ЗЦЗЦ " + F8 + "001 СУ02 000 000 1\r\n"},
      {"a scheme with a typed destination",
       [&] {
         put_cnt_reciver(LINE, 4);
         area0("654321");
         t_tarif t = card({});
         return formed([&](char* s) { form_ZZ(s, t.mas_cod, 12, 0, 6); });
       },
       "ЗЦЗЦ " + F8 + "005 БЦ012=012 654321 1\r\n"},
      {"category 6 forces priority Б and shows its letter",
       [&] {
         put_cnt_reciver(LINE, 0);
         t_tarif t = card({2});
         return formed([&](char* s) { form_ZZ(s, t.mas_cod, 0, 0, 0); });
       },
       "ЗЦЗЦ " + F8 + "001 БИ000 000 1\r\n"},
      {"a passport's telegram",
       [&] { return formed([&](char* s) { form_serv_ZZ(7, &p, s, tln_ODP, 0); }); },
       "ЗЦЗЦ " + F8 + "007 П200 123 1\r\n"},
      {"a passport with notice of delivery to the subscriber network, category 7: no letter",
       [&] {
         const t_pascom q = pass([](t_pascom& x) { x.YB = 1; x.type_net = net_AT; x.ctg = 7; x.prt = 1; });
         return formed([&](char* s) { form_serv_ZZ(12, &q, s, tln_ODP, 0); });
       },
       "ЗЦЗЦ " + F8 + "012 АУ02 200 123 1\r\n"},
      {"a transit scheme telegram",
       [&] {
         const t_pascom q = pass([](t_pascom& x) { x.schem = 5; x.transit = 1; x.ctg = 0; x.prt = 2; });
         return formed([&](char* s) { form_serv_ZZ(999, &q, s, tln_ODP, 0); });
       },
       "ЗЦЗЦ " + F8 + "999 СВЦ005=005-200123-1\r\n"},
      {"a scheme telegram on a trunk, category 6 as category 4",
       [&] {
         const t_pascom q = pass([](t_pascom& x) { x.schem = 5; x.numroute = 0; x.ctg = 6; });
         return formed([&](char* s) { form_serv_ZZ(3, &q, s, tln_MAG, 1); });
       },
       "ЗЦЗЦ " + F8 + "003 БЦ005=005 200123 1\r\n"},
      {"the preamble of a scheme telegram",
       [&] {
         const t_pascom q = pass([](t_pascom& x) { x.schem = 44; x.ctg = 1; });
         return formed([&](char* s) { form_serv_ZZCX(8, &q, s); });
       },
       "ЗЦЗЦ " + F8 + "008 ПКЦ044=044 1\r\n"},
      {"a service telegram of the centre",
       [&] { return formed([&](char* s) { form_serv_CCC(&p, s); }); },
       "ЗЦЗЦ ССС 200 123 1\r\n"},
      {"the intitle line of an office: no answer-back, counter 998",
       [&] {
         put_cnt_reciver(LINE, 998);
         return formed([](char* s) { form_intitle(s); });
       },
       "(123 123456/03 0999 1000 21.12)\r\n\n"},
      {"the intitle line of a line of the subscriber network: its answer-back",
       [&] {
         put_cnt_reciver(LINE, 999);
         office.net = net_AT;
         std::strcpy(TABLIN[LINE].auto_ans, g("\r\n\xF8" "654321 ОТД\r\n").c_str());
         const std::string s = formed([](char* t) { form_intitle(t); });
         office.net = net_KC;
         return s;
       },
       "(123 123456/03 0001 1000 21.12)\r\nА" + F8 + "/\xFAО 654321 ОТД\r\n\n"},
      {"the intitle line of a service telegram",
       [&] { return formed([](char* s) { form_intitle_serv(s, 900, 17); }); },
       "(123 123900/01 0017 1000 21.12)\r\n\n"},
      {"the intitle line in country 15 is followed by three Russian shifts",
       [&] {
         C_COUNTRY_LOC = 15;
         put_cnt_reciver(LINE, 0);
         const std::string s = formed([](char* t) { form_intitle(t); });
         C_COUNTRY_LOC = 0;
         return s;
       },
       "(123 123456/03 0001 1000 21.12)\r\n\n\n\xFA\xFA\xFA"},
  };
  for (const Case& c : cases) EXPECT_EQ(u8(c.form()), u8(g(c.golden))) << c.what;
}

TEST_F(Forming, TitleAndMarksLines) {
  STB_ROUTE& np = *TABLIN[LINE].snp;
  auto title = [&](const char* adr, const char* dop, const t_tarif& t) {
    // The fields are filled with blanks up to a zero in the last byte, and the texts are copied
    // without their own zero. The forming code therefore meets padded fields and has to drop the
    // padding itself. memcpy checks nothing, so a text must be shorter than its field.
    std::memset(np.adr, ' ', sizeof np.adr - 1);
    std::memset(np.dop_adr, ' ', sizeof np.dop_adr - 1);
    const std::string a = cp866::from_utf8(adr), d = cp866::from_utf8(dop);
    std::memcpy(np.adr, a.data(), a.size());
    std::memcpy(np.dop_adr, d.data(), d.size());
    np.adr[sizeof np.adr - 1] = np.dop_adr[sizeof np.dop_adr - 1] = 0;
    return u8(formed([&](char* s) { form_title(&t, s); }));
  };
  t_tarif plain = card({});
  t_tarif kassa = card({6});
  // With mark 6 on the card, NUM takes the place of the acceptance point, kassa and number: "77"
  // stands where "123456/031001" would.
  std::strcpy(kassa.NUM, "77");
  struct Case {
    const char* what;
    std::string got, golden;
  };
  // Here the texts are formed while the table is built. A braced list is evaluated from left to
  // right, so each call of title may overwrite the address fields of the one before. In the second
  // row the letters Г fall away because title, blank and address may take 39 characters together.
  const std::vector<Case> cases = {
      {"a title and an additional address",
       title("МОСКВА", "ЦЕНТР", plain), "МОСКВА ЦЕНТР 123456/031001 7 21/12 1000=\r\n\n"},
      {"the longest title and address: together at most 39 characters",
       title("ААААААААААААББ", "ВВВВВВВВВВВВВВВВВВВВВВВВВГГГГ", plain),
       "ААААААААААААББ ВВВВВВВВВВВВВВВВВВВВВВВВ 123456/031001 7 21/12 1000=\r\n\n"},
      {"a title ending with a dash joins the address",
       title("САНКТ-", "ПЕТЕРБУРГ", plain), "САНКТПЕТЕРБУРГ 123456/031001 7 21/12 1000=\r\n\n"},
      {"a dash and no address: one blank", title("САНКТ-", "", plain), "САНКТ 123456/031001 7 21/12 1000=\r\n\n"},
      {"the cashier number typed with the kassa mark", title("МОСКВА", "", kassa),
       "МОСКВА 77 7 21/12 1000=\r\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.golden) << c.what;

  t_tarif t = card({1, 3, 4});
  // Four digits are copied without a closing zero; form_mark puts them directly behind ВР.
  std::memcpy(t.WR, "1430", 4);
  EXPECT_EQ(u8(formed([&](char* s) { form_mark(&t, s); })), "УВ ВР1430 РР\r\n");
  // The size counted in advance must agree with what form_mark writes: 2 + 1 + 6 + 1 + 2
  // characters and CR LF make 14. A card without marks has no marks line, hence 0 below.
  EXPECT_EQ(size_mark_cod(&t), cp866::from_utf8("УВ ВР1430 РР\r\n").size());
  EXPECT_EQ(size_mark_cod(&plain), 0);
  EXPECT_EQ(test_title_tlg(&plain), 1);
  EXPECT_EQ(test_title_tlg(&t), 0) << "РР has no title";
}

TEST_F(Forming, WholeTypedTelegrams) {
  STB_ROUTE& np = *TABLIN[LINE].snp;
  std::memset(np.adr, ' ', sizeof np.adr - 1);
  std::memcpy(np.adr, "\x8C\x8E\x91\x8A\x82\x80", 6);  // МОСКВА
  np.dop_adr[0] = 0;
  auto typed = [&](const std::string& utf8_text, t_tarif t) {
    const std::string text = cp866::from_utf8(utf8_text);
    // The destination takes the first six bytes, so the text starts at offset 6. Its length is
    // taken after the conversion, when a letter is one byte: "ОТВЕТ" counts 5.
    area0("123456" + text);
    t.text = 6;
    t.dl_text = int16_t(text.size());
    put_cnt_reciver(LINE, 9);
    // The formed telegram comes in a block the caller has to free. It is copied into a string
    // first, and a null result becomes an empty string, so the comparison fails instead of the
    // test crashing.
    char* s = form_rc_comm(&t, 0, 6);
    EXPECT_NE(s, nullptr);
    std::string r = s ? s : "";
    if (s) {
      // The size counted from the card may exceed the text but must cover it together with its
      // closing zero.
      EXPECT_LE(std::strlen(s) + 1, size_rc_comm(&t) + 0u);
      free_mem(s, 41);
    }
    return r;
  };
  auto pre_of = [](const char* letter) { return "ЗЦЗЦ " + F8 + "010 " + letter + "123 456 1\r\n"; };
  const std::string pre = pre_of("С"), in = "(123 123456/03 0010 1000 21.12)\r\n\n";
  // The result is in CP866 and the golden text in UTF-8 with raw shifts, so both are brought to
  // one form before they are compared.
  auto same = [](const std::string& got, const std::string& golden) { return u8(got) == u8(g(golden)); };
  EXPECT_PRED2(same, typed("ИВАНОВУ ПРИЕЗЖАЮ", card({})),
               pre_of("Б") + in + "МОСКВА 123456/031010 7 21/12 1000=\r\n\nИВАНОВУ ПРИЕЗЖАЮ\r\nНННН  ");
  // The first two letters of ZCZC become blanks, which keeps the length of the text: the blank
  // already there and two new ones precede ZC. The marks line ЦЗ stands where the title would be.
  EXPECT_PRED2(same, typed("ТЕКСТ ZCZC ДАЛЕЕ", card({5})), pre + in + "ЦЗ\r\n" + "ТЕКСТ   ZC ДАЛЕЕ\r\nНННН  ")
      << "a start signal inside the text is disarmed";
  EXPECT_PRED2(same, typed("ОТВЕТ", card({4})), pre + in + "РР\r\nОТВЕТ\r\nНННН  ");
  // Country 15 holds for the remaining checks of this test. It lengthens the intitle line in both,
  // while the end also depends on the mark.
  C_COUNTRY_LOC = 15;
  const std::string in15 = in + "\n\xFA\xFA\xFA";
  EXPECT_PRED2(same, typed("ОТВЕТ", card({4})),
               pre + in15 + "РР\r\nОТВЕТ\r\n\n\n\n\n\n" + F8 + F8 + F8 + F8 + F8 + F8 + "НННН  ")
      << "country 15: the long end";
  EXPECT_PRED2(same, typed("ТЕКСТ", card({5})), pre + in15 + "ЦЗ\r\nТЕКСТ\r\nНННН  ")
      << "ЦЗ keeps the short end";
}

TEST_F(Forming, TheInternationalLayout) {
  t_pascom psp{};
  // The passport's number gets a line of its own in the international heading; the intitle line
  // still shows the acceptance point of the line, 123456/03.
  std::strcpy(psp.kas_num, "654321/07");
  struct Case {
    const char* what;
    std::function<void(t_tarif&)> edit;
    std::string golden;
  };
  const std::string lat(10, '\xF9');
  // The text ends with CR and ten line feeds, NNNN and ten Latin shifts; the centre's own end
  // follows after one more CR LF.
  const std::string tail = "\r\n\n\nSUTM\r\n\n\nИВАНОВУ ПРИЕЗЖАЮ\r" + std::string(10, '\n') + "NNNN" + lat + "\r\nНННН  ";
  // The order of the rows matters: the first expects the default station name, and the second
  // stores name_lat and sets the country. The word counts are printed with three digits, d_word
  // before t_word: 7 and 5 give 007/005, 120 and 3 give 120/003.
  const std::vector<Case> cases = {
      {"the default station name",
       [](t_tarif&) {},
       "ЗЦЗЦ " + F8 + "010 Б123 456 1\r\n(123 123456/03 0010 1000 21.12)\r\n\n" + "\r\n\xFA\xFA\xFA\r\n654321/07\r\n" +
           "DEMONSTRACIONNYJ CENTR URSS 007/005 21/12 1000" + tail},
      {"a station name of the settings, a scheme, country 15: its intitle, still the short end",
       [](t_tarif& t) {
         plat::settings_set("centre", "name_lat", "MOSKVA");
         C_COUNTRY_LOC = 15;
         t.schem = 12;
         t.d_word = 120;
         t.t_word = 3;
       },
       "ЗЦЗЦ " + F8 + "010 БЦ012=012 123456 1\r\n(123 123456/03 0010 1000 21.12)\r\n\n\n\xFA\xFA\xFA" +
           "\r\n\xFA\xFA\xFA\r\n654321/07\r\nMOSKVA URSS 120/003 21/12 1000" + tail},
  };
  for (const Case& c : cases) {
    const std::string text = cp866::from_utf8("ИВАНОВУ ПРИЕЗЖАЮ");
    area0("123456" + text);
    t_tarif t = card({});
    t.text = 6;
    t.dl_text = int16_t(text.size());
    t.t_word = 5;
    // The edit comes after the defaults so that a row can override them, as the second does with
    // t_word.
    c.edit(t);
    put_cnt_reciver(LINE, 9);
    char* s = form_rc_comm_mt(&t, 0, 6, &psp);
    // A null block would be read by the next check, so the test stops here.
    ASSERT_NE(s, nullptr) << c.what;
    EXPECT_EQ(u8(s), u8(g(c.golden))) << c.what;
    free_mem(s, 41);
  }
}

TEST_F(Forming, TheInternationalEndRule) {
  struct Case {
    const char* what;
    std::string typed, formed_tail;
  };
  const std::string ten_lf(10, '\n'), lat(10, '\xF9');
  // All three rows end up the same: 4 letters, CR, ten line feeds, NNNN and ten shifts, 29 bytes.
  // The first gains 25 bytes, the second 10, and the third 8, since its CR LF is overwritten.
  const std::vector<Case> cases = {
      {"no end typed: the whole end is added", "TEXT", "TEXT\r" + ten_lf + "NNNN" + lat},
      {"the end without its CR LF: only the Latin shifts", "TEXT\r" + ten_lf + "NNNN",
       "TEXT\r" + ten_lf + "NNNN" + lat},
      {"the end with its CR LF: the CR LF gives way to the shifts", "TEXT\r" + ten_lf + "NNNN\r\n",
       "TEXT\r" + ten_lf + "NNNN" + lat},
  };
  for (const Case& c : cases) {
    area0(c.typed);
    int lf = -1;
    // The typed end is looked for in area 0, but it is completed in a separate copy in memory. The
    // result and lf carry what was found from one call to the other, so both must come from the
    // same text.
    const int m = MP_end_comm(0, int(c.typed.size()), &lf, 0);
    char s[256] = {};
    std::strcpy(s, c.typed.c_str());
    put_MP_end(s, m, lf);
    EXPECT_EQ(std::string(s), c.formed_tail) << c.what;
  }
  // Region and end are both 4 bytes long, the boundary case.
  area0("NNNN");
  EXPECT_EQ(find_MP_end(0, 4, "NNNN", 0), 0) << "an end not shorter than the region never matches";
}

}  // namespace
