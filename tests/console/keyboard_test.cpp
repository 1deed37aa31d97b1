// The key decoder on the escape sequences that xterm and tmux really send,
// and KB_read's report of the Ctrl/Alt state.
#include <string>

#include "console_fixture.h"

namespace {

// The shift field is a sum of bits: 2 for Shift, 4 for Ctrl, 8 for Alt, so Ctrl+Shift is 6 and
// Alt+Shift is 10.
struct Case {
  const char* name;
  // Held by value because most rows build it from the temporary string that esc returns.
  std::string bytes;
  int scan, code, shift;
};

// Adding the prefix at run time also keeps it apart from the text after it: in one literal, "\x1b"
// followed by the 1 of Alt+1 would be read as a single longer hex escape.
std::string esc(const char* s) { return std::string("\x1b") + s; }

// Works on the key decoder alone, so it takes just the program reset and not the screen fill and
// window start of ConsoleTest.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override { zuv_reset(); }
  void TearDown() override { zuv_reset(); }
};

TEST_F(Keys, XtermAndTmuxSequencesGiveBiosKeyPairs) {
  // In xterm's sequences the number after the semicolon is 1 plus Shift 1, Alt 2, Ctrl 4. For
  // "[15;6~" that is 6 - 1 = 5, Shift and Ctrl, hence the expected 2 + 4 = 6.
  const Case cases[] = {
      {"F1 (SS3)", esc("OP"), 59, 0, 0},
      {"F4 (SS3)", esc("OS"), 62, 0, 0},
      {"F1 (tmux/rxvt)", esc("[11~"), 59, 0, 0},
      {"F1 (linux)", esc("[[A"), 59, 0, 0},
      {"F5", esc("[15~"), 63, 0, 0},
      {"F10", esc("[21~"), 68, 0, 0},
      {"F12", esc("[24~"), 134, 0, 0},
      {"Shift+F1", esc("[1;2P"), 84, 0, 2},
      {"Ctrl+F1", esc("[1;5P"), 94, 0, 4},
      {"Ctrl+Shift+F5", esc("[15;6~"), 98, 0, 6},
      {"Ctrl+F10", esc("[21;5~"), 103, 0, 4},
      {"Alt+F1", esc("[1;3P"), 104, 0, 8},
      {"Alt+F8", esc("[19;3~"), 111, 0, 8},
      {"Alt+F10", esc("[21;3~"), 113, 0, 8},
      {"Alt+Shift+F2", esc("[1;4Q"), 105, 0, 10},
      {"Ctrl+F12", esc("[24;5~"), 138, 0, 4},
      {"Up", esc("[A"), 72, 0, 0},
      {"Down (application)", esc("OB"), 80, 0, 0},
      {"Ctrl+Left", esc("[1;5D"), 115, 0, 4},
      {"Home", esc("[H"), 71, 0, 0},
      {"Home (tmux)", esc("[1~"), 71, 0, 0},
      {"End (tmux)", esc("[4~"), 79, 0, 0},
      {"End", esc("OF"), 79, 0, 0},
      {"PgUp", esc("[5~"), 73, 0, 0},
      {"PgDn", esc("[6~"), 81, 0, 0},
      {"Ins", esc("[2~"), 82, 0, 0},
      {"Del", esc("[3~"), 83, 0, 0},
      {"Shift+Tab", esc("[Z"), 15, 0, 2},
      {"grey +", esc("Ok"), 78, '+', 0},
      {"grey -", esc("Om"), 74, '-', 0},
      {"Backspace", "\x7f", 14, 8, 0},
      {"Ctrl+H", "\x08", 14, 8, 0},
      {"Enter", "\r", 28, 13, 0},
      {"Tab", "\t", 15, 9, 0},
      {"Ctrl+A", "\x01", 30, 1, 4},
      {"Ctrl+Z", "\x1a", 44, 26, 4},
      {"Alt+x", esc("x"), 45, 0, 8},
      {"Alt+1", esc("1"), 120, 0, 8},
      {"a", "a", 30, 'a', 0},
      {"A", "A", 30, 'A', 2},
      {"digit", "7", 8, '7', 0},
      {"Я on Z", "Я", 44, 0x9F, 2},
      {"я on Z", "я", 44, 0xEF, 0},
      {"й on Q", "й", 16, 0xA9, 0},
      {"ю on .", "ю", 52, 0xEE, 0},
      {"ё on `", "ё", 41, 0xF1, 0},
      {"Alt+ф", esc("ф"), 30, 0, 8},
      {"modifyOtherKeys Ctrl+a", esc("[27;5;97~"), 30, 1, 4},
      {"CSI u Alt+b", esc("[98;3u"), 48, 0, 8},
      {"box char", "║", 0, 0xBA, 0},
  };
  for (const Case& c : cases) {
    // Drops held bytes and modifier state, so that a failing row cannot spoil the next one.
    plat::key_reset();
    plat::key_feed(c.bytes);
    plat::KeyPair k;
    // Without a key the fields below would mean nothing, so the test ends here; the other checks
    // let the remaining rows run.
    ASSERT_TRUE(plat::key_take(k)) << c.name;
    EXPECT_EQ(int(k.scan), c.scan) << c.name;
    EXPECT_EQ(int(k.code), c.code) << c.name;
    EXPECT_EQ(int(k.shift), c.shift) << c.name;
    // The whole sequence must be used up by one key, with no tail left to arrive as typed
    // characters.
    EXPECT_FALSE(plat::key_waiting()) << c.name;
  }
}

TEST_F(Keys, LoneEscWaitsForItsTimeoutAndSplitSequencesJoin) {
  plat::KeyPair k;
  plat::key_feed("\x1b");
  EXPECT_FALSE(plat::key_waiting());  // may still be the start of a sequence
  // Ends the wait for more bytes, which turns the held byte into the Esc key.
  plat::key_timeout();
  ASSERT_TRUE(plat::key_take(k));
  EXPECT_EQ(k.scan, 1);
  EXPECT_EQ(k.code, 27);

  plat::key_feed("\x1b[1");
  plat::key_feed(";5");
  EXPECT_FALSE(plat::key_waiting());
  plat::key_feed("P\xd0");  // Ctrl+F1, then half of a Cyrillic letter
  ASSERT_TRUE(plat::key_take(k));
  EXPECT_EQ(k.scan, 94);
  // The lead byte D0 alone is no key yet, and it must survive the taking of Ctrl+F1 to join the BF
  // fed next.
  EXPECT_FALSE(plat::key_waiting());
  plat::key_feed("\xbf");  // "п"
  ASSERT_TRUE(plat::key_take(k));
  EXPECT_EQ(k.code, 0xAF);
  EXPECT_EQ(k.scan, 34);  // the G key

  // Esc Esc, and unknown or private sequences, never give half a key.
  plat::key_feed("\x1b\x1b[A\x1b[?1;2c\x1b[<0;3;4M" "b");
  std::string got;
  while (plat::key_take(k)) got += std::to_string(k.scan) + ",";
  // The first Esc stands alone (1), the second opens the Up sequence (72), the two private
  // sequences vanish whole, and b gives 48.
  EXPECT_EQ(got, "1,72,48,");
  plat::key_feed("\x0c");  // Ctrl-L redraws the screen and is not a key
  EXPECT_FALSE(plat::key_waiting());
}

TEST_F(Keys, KbReadReportsCtrlAndAltBeforeTheKeyAndAfterIt) {
  plat::key_feed(esc("[1;5P") + "z" + esc("[1;3Q"));
  uint16_t scan, cod;
  std::string got;
  while (KB_read(scan, cod)) got += std::to_string(scan) + "/" + std::to_string(cod) + " ";
  // A change of state comes as a pair of its own, scan 255 with the new bits as code: 4 before
  // Ctrl+F1, 0 before the plain z, 8 before Alt+F2.
  EXPECT_EQ(got, "255/4 94/0 255/0 44/122 255/8 105/0 ");
  EXPECT_EQ(plat::key_shift_state(), 8);
  plat::key_inject(1, 27);
  KB_read(scan, cod);  // the Alt state goes first
  KB_read(scan, cod);
  EXPECT_EQ(TestEsc(), 1);
  // One Esc is reported once: the call before has used it up.
  EXPECT_EQ(TestEsc(), 0);
}

}  // namespace
