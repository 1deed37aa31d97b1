// The ondulator's trace: the .ond file against golden bytes and its
// refusals, the walk of the trace words into stretches, and the decoder
// reading telegraph characters back out of a sampled signal.
#include "operator/ondul.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/mtk2.h"
#include "support/ondtrace.h"

using namespace ond;

namespace {

std::string shown(const std::vector<Letter>& l) {
  std::string s;
  for (const Letter& x : l) s += char(x.ch);
  return s;
}

}  // namespace

TEST(OndFile, ThreeWordsWriteTenBytes) {
  const uint16_t w[] = {0x2040, 0x8001, 0x6002, 0, 0x1234};
  const std::vector<uint8_t> b = file_encode(312, w, 5);
  EXPECT_EQ(b, (std::vector<uint8_t>{0x38, 0x01, 0x40, 0x20, 0x01, 0x80, 0x02, 0x60, 0x00, 0x00}));
  Trace t;
  ASSERT_EQ(file_decode(b.data(), b.size(), t), Load::ok);
  EXPECT_EQ(t.cycik, 312);
  ASSERT_EQ(t.n, 3);
  EXPECT_EQ(t.words[1], 0x8001);
}

TEST(OndFile, AFullTraceKeepsItsEmptyWordAndIsReadBackWhole) {
  std::vector<uint16_t> w(WORDS, 0x2005);
  const std::vector<uint8_t> b = file_encode(312, w.data(), WORDS);
  ASSERT_EQ(b.size(), 2052u);
  EXPECT_EQ(b[2050] | b[2051], 0);
  Trace t;
  ASSERT_EQ(file_decode(b.data(), b.size(), t), Load::ok);
  EXPECT_EQ(t.n, WORDS);
}

// What a file says of its period and how it ends.
TEST(OndFile, PeriodAndEndOfAFile) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Load load;
    int cycik, n;
  } cases[] = {
      {"period 0 is the default", {0, 0, 0x05, 0x20, 0, 0}, Load::ok, 312, 1},
      {"a period of its own", {0xF4, 0x01, 0x05, 0x20, 0, 0}, Load::ok, 500, 1},
      {"no empty word: the file's end ends it", {0x38, 0x01, 0x05, 0x20}, Load::ok, 312, 1},
      {"words after the empty word are not read", {0x38, 0x01, 0, 0, 0x05, 0x20}, Load::ok, 312, 0},
      {"empty file", {}, Load::no_period, 312, 0},
      {"half a period", {0x38}, Load::no_period, 312, 0},
      {"negative period", {0xFF, 0xFF, 0x05, 0x20, 0, 0}, Load::bad_period, 312, 0},
      {"period longer than a millisecond", {0xE9, 0x03, 0x05, 0x20, 0, 0}, Load::bad_period, 312, 0},
      {"ends inside a word", {0x38, 0x01, 0x05, 0x20, 0x07}, Load::torn, 312, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Trace t;
    t.n = 7;
    EXPECT_EQ(file_decode(c.bytes.data(), c.bytes.size(), t), c.load);
    EXPECT_EQ(t.cycik, c.cycik);
    EXPECT_EQ(t.n, c.n);
  }
}

TEST(OndWalk, StretchesOfTheWords) {
  struct Case {
    const char* what;
    std::vector<uint16_t> words;
    std::vector<int64_t> lens;
  } cases[] = {
      {"an empty first word shows nothing", {0x0000, 0x2005}, {}},
      {"ordinary words up to the empty one", {0x2005, 0x0003, 0x4000 | 7, 0, 0x2009}, {5, 3, 7}},
      {"an extension and its low part", {0x8002, 0x2003, 0x0001}, {2 * 8192 + 3, 1}},
      {"an extension followed by an extension ends the walk", {0x2004, 0x8001, 0x8002, 0x2003}, {4}},
      {"an extension at the end ends it", {0x2004, 0x8001}, {4}},
      {"an extension before the empty word ends it", {0x2004, 0x8001, 0, 0x2001}, {4}},
      {"a level alone is not empty", {0x2000, 0x0002}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Stretch> s = walk(c.words.data(), int(c.words.size()));
    std::vector<int64_t> lens;
    for (const Stretch& x : s) lens.push_back(x.len);
    EXPECT_EQ(lens, c.lens);
  }
  const uint16_t w[] = {0x8002, 0x4003, 0x2001};
  const std::vector<Stretch> s = walk(w, 3);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].snd, 1);
  EXPECT_EQ(s[0].rcv, 0);
  EXPECT_EQ(s[1].start, 2 * 8192 + 3);
  EXPECT_EQ(s[1].word, 2);
  EXPECT_EQ(level_at(s, 2 * 8192 + 3, false), 1);
  EXPECT_EQ(level_at(s, 2 * 8192 + 4, false), -1);
}

TEST(OndDecoder, BitTimes) {
  EXPECT_EQ(kw_bit(50, 312), 64);
  EXPECT_EQ(kw_bit(50, 312) * 62, 3968);
  EXPECT_EQ(kw_bit(100, 312), 32);
  EXPECT_EQ(kw_bit(800, 312), 4);
  EXPECT_EQ(kw_bit(75, 312), 64);  // any other speed counts as 50 baud
}

// A text sent on each wire is read back from its signal, with the register
// shifts it carries, as the screen shows them (the Latin and the figures
// marks 0x19 and 0x18, a blank 0x1A).
TEST(OndDecoder, TheLettersSentAreReadBack) {
  const int kw = kw_bit(50, 312);
  const std::vector<uint16_t> w = zuvtest::ond_trace(kw, "\xF9HELLO WORLD", "\xF8" "12345");
  const std::vector<Stretch> s = walk(w.data(), int(w.size()));
  const int64_t all = s.back().start + s.back().len;
  EXPECT_EQ(shown(letters(s, false, 0, all, kw, REG_RUS)), "\x19HELLO\x1AWORLD");
  EXPECT_EQ(shown(letters(s, true, 0, all, kw, REG_LAT)), "\x18" "12345");
  // The first screen: only the characters whose stop points it shows.
  EXPECT_EQ(shown(letters(s, false, 0, kw * 62, kw, REG_LAT)), "\x19HELLO\x1AW");
  // Past the first character's start a search begins at the next one.
  EXPECT_EQ(shown(letters(s, false, 3 * kw, all, kw, REG_LAT)), "HELLO\x1AWORLD");
  // An interval shorter than 6.5 bits decodes nothing.
  EXPECT_TRUE(letters(s, false, 0, kw * 6, kw, REG_LAT).empty());
}
