// Crypt input: frames read from an emulated line (the six-equal-bytes
// runs that open and close the frame, an end character inside it, runs
// across line ends, register shifts, distortion) and crypt inputs parsed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/line_centre.h"
#include "tables/params.h"
#include "telegram/crypt.h"
#include "telegram/dialog.h"
#include "telegram/lineerr.h"
#include "telegram/tariff_fixture.h"

namespace {

using zuvtest::FarEnd;

constexpr int LINE = 2;

struct Read {
  int result;
  std::string text;  // receive buffer 0, UTF-8, register shifts as "|"
  const char* why;   // ERR_LINE
};
std::vector<Read> g_reads;

void kript_body() {
  void* loc = give_mem(540, 0);
  TABLIN[P_LINE].loc_ln = loc;
  InitLocBuffers(P_LINE, static_cast<S_BUFLIN*>(loc));
  for (;;) {
    ACT_PROC = SIORS{};
    buf_kyw(P_LINE, 0, 0);
    timer_start_n(P_LINE, 60);
    logical dist = FALSE;
    const int r = read_kript(P_LINE, BUFSPIS1, &dist);
    std::string s;
    buf_kyr(P_LINE, 0, 0);
    uint8_t c;
    for (int k = buf_get_kyw(P_LINE, 0); k > 0 && buf_read(P_LINE, 0, &c); --k)
      s += c >= 0xF8 && c <= 0xFA ? std::string("|") : cp866::to_utf8(std::string(1, char(c)));
    g_reads.push_back({r, s, ERR_LINE});
  }
}

class CryptLine : public LineCentre {
 protected:
  void SetUp() override {
    SetUpCentre(LineCentre::napr_head("ЦЕНТР") +
                "N010 NOP ZUV_T  RKG 000010 M 000 000 (11111) 0 ОПЕРАТОРЫ\n"
                "L002/050 001 0 B 00000000000000000 0 0 00 00 0\nE;\n");
    g_reads.clear();
    SizeKriptZZ = 6;
  }
  static void reads(size_t n) {
    for (double t = 0; g_reads.size() < n && t < 120; t += 0.1) wait_s(0.1);
    ASSERT_GE(g_reads.size(), n);
  }
  // Without register shifts.
  static std::string plain(const std::string& s) {
    std::string t;
    for (char c : s)
      if (c != '|') t += c;
    return t;
  }
};

TEST_F(CryptLine, FramesOfSixEqualBytesHoldTheEndCharacters) {
  run({{LINE, kript_body}}, [&] {
    FarEnd f;
    ASSERT_TRUE(f.dial(port(LINE)));
    wait_s(3);
    f.type("?СЗ+ЗЗЗЗЗЗ 12:34 ЗЗЗЗЗЗ:");  // ":" inside the frame is crypt text
    reads(1);
    EXPECT_EQ(g_reads[0].result, -1);
    EXPECT_EQ(plain(g_reads[0].text), "?СЗ+ЗЗЗЗЗЗ 12:34 ЗЗЗЗЗЗ");
    f.type("ЗЗЗЗЗ:");  // five do not open it
    reads(2);
    EXPECT_EQ(g_reads[1].result, -1);
    EXPECT_EQ(plain(g_reads[1].text), "ЗЗЗЗЗ");
    f.type("ЗЗЗЗЗЗЗ 1:2 ZZZZZZ:");  // seven open it once; Latin Z closes it
    reads(3);
    EXPECT_EQ(g_reads[2].result, -1);
    EXPECT_EQ(plain(g_reads[2].text), "ЗЗЗЗЗЗЗ 1:2 ZZZZZZ");
    f.type("ЗЗЗ\nЗЗЗ 5:6 ЗЗЗЗЗЗ:");  // a run goes on across a line end
    reads(4);
    EXPECT_EQ(g_reads[3].result, -1);
    EXPECT_NE(plain(g_reads[3].text).find("5:6 ЗЗЗЗЗЗ"), std::string::npos) << g_reads[3].text;
    f.type("A");  // a shift before the frame is not stored, inside it is
    f.type("ЗЗЗЗЗЗ");
    f.type("1A");
    f.type("ЗЗЗЗЗЗ:");
    reads(5);
    EXPECT_EQ(g_reads[4].text.find('|'), g_reads[4].text.find("ЗЗЗЗЗЗ") + std::string("ЗЗЗЗЗЗ").size());
    EXPECT_EQ(g_reads[4].text.substr(0, 1), "A");
    f.type(std::string(299, 'W'));  // a distortion among 299 stored bytes
    f.send(std::string(1, zuvtest::RAW_DISTORTED));
    f.type(":");
    reads(6);
    EXPECT_EQ(g_reads[5].result, 33);
    EXPECT_EQ(g_reads[5].why, ERR_LINE_OWER);
  });
}

using CryptInput = OperatorLine;

TEST_F(CryptInput, FormatOfCryptInputs) {
  l.kript = 1;
  struct Case {
    const char* input;
    int result;
    const char *cod, *text, *nab;
  };
  const Case cases[] = {
      {"?СЗ+ЗЗЗЗЗЗ 12345 67890 ЗЗЗЗЗЗ'0123", 0, "СЗ", "ЗЗЗЗЗЗ 12345 67890 ЗЗЗЗЗЗ", "0123"},
      {"  ?СЗ ПК+ZZZZZZ 1+2?3 ZZZZZZ", 0, "СЗ ПК", "ZZZZZZ 1+2?3 ZZZZZZ", ""},
      {"?СЗ+ЗЗЗЗЗЗ 12345 ЗЗЗЗЗЗ'01+3", 0, "СЗ", "ЗЗЗЗЗЗ 12345 ЗЗЗЗЗЗ", ""},  // a bad number stays empty
      {"?СЗ+ЗЗЗ\r\nЗЗЗ 1 ++++++", 0, "СЗ", "ЗЗЗ\r\nЗЗЗ 1 ++++++", ""},
      {"СЗ+ЗЗЗЗЗЗ 12345 ЗЗЗЗЗЗ", 1, "", "", ""},  // no "?"
      {"?СЗ+ЗЗЗЗЗЗ 12345", 1, "", "", ""},         // one run only
      {"?СЗ+ЗЗЗЗЗ 1 ЗЗЗЗЗ", 1, "", "", ""},        // runs of five
      {"?СЗ+ЗЗЗЗЗЗ 1 ЗЗЗЗЗЗ?", 1, "", "", ""},
      {"?СЗ'ЗЗЗЗЗЗ 1 ЗЗЗЗЗЗ", 1, "", "", ""},
      {" \r\n ", 1, "", "", ""},
  };
  for (const Case& c : cases) {
    type(cp866::from_utf8(c.input));
    EXPECT_EQ(analiz_format(), c.result) << c.input;
    if (c.result) continue;
    EXPECT_EQ(section(l.cod, l.dl_cod), c.cod) << c.input;
    EXPECT_EQ(section(l.trf.text, l.trf.dl_text), c.text) << c.input;
    EXPECT_EQ(section(l.nab, l.dl_nab), c.nab) << c.input;
  }
}

}  // namespace
