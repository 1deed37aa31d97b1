// Editing a stored text for output, as a table of texts and what the
// teleprinter gets: folding at 69 printing characters (at the last blank,
// shifts and "$" not counted), line ends completed, empty lines dropped,
// the first two "=" given their blank line, the service marks after the
// intitle line, the end normalised; which passports are rebuilt.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp866.h"
#include "store/passport.h"
#include "telegram/country.h"
#include "telegram/edit.h"

namespace {

std::string cp(const std::string& utf8) { return cp866::from_utf8(utf8); }
const std::string RUS = "\xFA\xFA\xFA\xFA";
const std::string END = RUS + cp("НННН  ");          // after a line end
const std::string END_LINE = RUS + cp("\r\nНННН  ");  // after text

// What editing makes of a text (its preamble already skipped).
std::string edited(const std::string& text, const t_pascom& p) {
  std::string t = text;
  const int room = size_edit_comm(t.data()) + int(t.size()) + size_serv_mark(&p) + 26;
  std::string out;
  const int n = edit_comm(out, t.c_str(), &p, room);
  EXPECT_EQ(n, int(out.size()));
  return out;
}

TEST(EditForOutput, TextsAsTheTeleprinterGetsThem) {
  C_COUNTRY_LOC = 1;
  const std::string A80(80, cp("А")[0]), A69(69, cp("А")[0]), A11(11, cp("А")[0]);
  std::string words;  // 14 words of 5 letters: 83 characters, column 70 inside a word
  for (int k = 0; k < 14; ++k) words += cp(k ? " СЛОВО" : "СЛОВО");
  const std::string head = "\n" + RUS;  // no intitle: marks first
  struct Case {
    const char* what;
    std::string text, out;
  };
  const Case cases[] = {
      {"80 letters without blanks", A80 + "\r\n" + cp("НННН  "), head + A69 + "\r\n" + A11 + "\r\n" + END},
      {"the break at the last blank, which is not printed", words + "\r\n" + cp("НННН  "),
       head + words.substr(0, 65) + "\r\n" + words.substr(66) + "\r\n" + END},
      {"shifts take no column", A69.substr(0, 30) + "\xF8\xF9" + A69.substr(30) + "\r\n" + cp("НННН  "),
       head + A69.substr(0, 30) + "\xF8\xF9" + A69.substr(30) + "\r\n" + END},
      {"a bare LF gets its CR, a bare CR its LF", cp("АБ\nВГ\rДЕ\r\nНННН  "),
       head + cp("АБ\n\rВГ\r\nДЕ\r\n") + END},
      {"empty lines disappear", cp("АБ\r\n\r\n\r\nВГ\r\n\n\rДЕ\r\nНННН  "),
       head + cp("АБ\r\nВГ\r\nДЕ\r\n") + END},
      {"the first two = end their lines with CR LF LF",
       cp("МОСКВА=\r\nИВАНОВУ=\r\nТЕКСТ=ЕЩЕ\r\nНННН  "),
       head + cp("МОСКВА=\r\n\nИВАНОВУ=\r\n\nТЕКСТ=ЕЩЕ\r\n") + END},
      {"an = with its blank line stays as it is", cp("МОСКВА=\r\n\nТЕКСТ\r\nНННН  "),
       head + cp("МОСКВА=\r\n\nТЕКСТ\r\n") + END},
      {"the end signal ,,,, after text, and what follows it, dropped",
       cp("ТЕКСТ ,,,,  ХВОСТ\r\n"), head + cp("ТЕКСТ ") + END_LINE},
      {"the end signal on a line of its own", cp("ТЕКСТ\r\nNNNN  "), head + cp("ТЕКСТ\r\n") + END},
      {"a text without end signal gets one", cp("ТЕКСТ"), head + cp("ТЕКСТ") + END_LINE},
      {"the intitle line goes before the marks",
       cp("МОСКВА 12 (ТЕЛ) 1430\r\nАДРЕС=\r\nТЕКСТ\r\nНННН  "),
       cp("МОСКВА 12 (ТЕЛ) 1430\r\n") + "\n" + RUS + cp("АДРЕС=\r\n\nТЕКСТ\r\n") + END},
  };
  for (const Case& c : cases) {
    t_pascom p{};
    p.size = uint16_t(c.text.size());
    EXPECT_EQ(cp866::to_utf8(edited(c.text, p)), cp866::to_utf8(c.out)) << c.what;
  }
}

TEST(EditForOutput, ServiceMarksAfterTheIntitleLine) {
  C_COUNTRY_LOC = 15;  // the local country puts two line feeds before them
  const std::string text = cp("МОСКВА 12 (ТЕЛ) 1430\r\nТЕКСТ\r\nНННН  ");
  t_pascom p{};
  p.size = uint16_t(text.size());
  p.status = 3;
  p.pr_ser = 1;
  p.numroute = 1;
  p.index_for = 100911;
  EXPECT_EQ(cp866::to_utf8(edited(text, p)),
            cp866::to_utf8(cp("МОСКВА 12 (ТЕЛ) 1430\r\n") + "\n\n" + RUS +
                           cp("ВТОРИЧНО\r\n\nПРОВЕРЬТЕ ИСКАЖЕНИЯ\r\n\nПЕРЕДАЕТСЯ В ОБХОД ДЛЯ 100911\r\n\n") +
                           cp("ТЕКСТ\r\n") + END));
  p.ctg = 3;  // a money transfer's repeat
  p.pr_ser = 0;
  p.numroute = 0;
  EXPECT_NE(cp866::to_utf8(edited(text, p)).find("ВЫПЛАТУ ПРОСЛЕДИТЬ\r\n\n"), std::string::npos);
  C_COUNTRY_LOC = 1;
}

TEST(EditForOutput, WhichPassportsAreRebuilt) {
  struct Case {
    uint16_t type;
    int16_t type_tlg;
    uint8_t prt, ctg;
    int edit, zczc;
  };
  const Case cases[] = {
      {1, 99, 3, 4, 1, 0},  // the repeat of a telegram: its header stays
      {1, 0, 2, 5, 1, 1},   // an urgent service telegram
      {1, 0, 3, 4, 0, 0},   // any other service telegram of the centre
      {0, 0, 3, 1, 0, 1},   // a crypt: as stored, without its preamble
      {0, 0, 3, 2, 0, 1},   // an international telegram
      {0, 0, 3, 4, 1, 1},
  };
  for (const Case& c : cases) {
    t_pascom p{};
    p.type = c.type, p.type_tlg = c.type_tlg, p.prt = c.prt, p.ctg = c.ctg;
    int e = -1, z = -1;
    test_tp_edit(&p, &e, &z);
    EXPECT_EQ(e, c.edit) << c.type << " " << c.type_tlg << " " << int(c.ctg);
    EXPECT_EQ(z, c.zczc) << c.type << " " << c.type_tlg << " " << int(c.ctg);
  }
}

}  // namespace
