// The three one-line input fields of the console, driven by keys on the
// headless screen: the numeric field, the text field with its password
// stars, the choice field.
#include <gtest/gtest.h>

#include <string>

#include "console/field.h"
#include "console_fixture.h"
#include "kernel/timers.h"
#include "platform/sound.h"

namespace {

class Fields : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    w = WN_create(0, 79, 5, 10, 0x1F, 0x1F);
  }
  // The characters of row y of the window from column x.
  std::string text(int y, int x, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(WN_reads(w, x + i, y) & 0xFF);
    return s;
  }
  // True when a refusal tone was started since the last call.
  static bool refused() {
    bool r = PR_SOUND && plat::sound_frequency() == SOUND_ERRS[0].friqw;
    PR_SOUND = 0;
    plat::sound_tone(0);
    return r;
  }
  WN_ts* w = nullptr;
};

}  // namespace

TEST_F(Fields, NumericFieldRefusesLettersAndEndsOnBackspaceAtStart) {
  char buf[4] = {'1', '2', '3', '4'};
  // 'B' refused; 'К' (Cyrillic) and 'A' accepted; typing at the last place overwrites it.
  keys({{48, 'B'}});
  keys({{37, 138}, {30, 'A'}, {4, '3'}, {5, '4'}, {6, '5'}, {28, 13}});
  EXPECT_EQ(WN_inp_i(w, 1, 10, 4, buf, 0x70), 0);
  EXPECT_TRUE(refused());
  EXPECT_EQ(std::string(buf, 4), std::string("\x8A" "A35"));
  EXPECT_EQ(text(1, 10, 4), std::string("\x8A" "A35"));
  EXPECT_EQ(WN_reads(w, 10, 1) >> 8, 0x70);

  // Left, Right at the ends, F1 ignored, Home refused, Backspace at the start = Esc.
  keys({{75, 0}, {59, 0}, {71, 0}, {77, 0}, {14, 8}, {14, 8}});
  EXPECT_EQ(WN_inp_i(w, 1, 10, 4, buf, 0x70), 1);
  EXPECT_TRUE(refused());
  EXPECT_EQ(std::string(buf, 4), std::string("  35"));
}

TEST_F(Fields, TextFieldReturnsFullWidthAndHidesPasswords) {
  char buf[6] = {' ', ' ', ' ', ' ', ' ', 'X'};
  keys({{30, 'a'}, {14, 8}, {14, 8}, {48, 'b'}, {28, 13}});
  EXPECT_EQ(WN_inp_t(w, 2, 0, 5, buf, 0x1F, FALSE), 0);
  EXPECT_EQ(std::string(buf, 6), std::string("b    \0", 6));

  char pw[5] = {' ', ' ', ' ', ' ', 0};
  keys({{1, 27}});
  EXPECT_EQ(WN_inp_t(w, 3, 0, 4, pw, 0x1F, TRUE), 1);
  EXPECT_EQ(text(3, 0, 4), "****");

  // Without echo nothing of what is typed shows.
  char hid[5] = {' ', ' ', ' ', ' ', 0};
  keys({{30, 'a'}, {48, 'b'}, {28, 13}});
  EXPECT_EQ(WN_inp_hidden(w, 4, 0, 4, hid, 0x1F), 0);
  EXPECT_EQ(std::string(hid, 4), "ab  ");
  EXPECT_EQ(text(4, 0, 4), "    ");
}

TEST_F(Fields, ChoiceFieldWrapsAndMarksItsEnds) {
  const char* items[] = {"ONE", "TWO", "SIX"};
  keys({{72, 0}, {28, 13}});
  EXPECT_EQ(WN_inp_tmpl(w, 4, 2, 3, items, 0x1F), 2);
  EXPECT_EQ(text(4, 2, 4), "SIX\x18");
  keys({{80, 0}, {30, 'x'}, {71, 0}, {28, 13}});
  EXPECT_EQ(WN_inp_tmpl(w, 4, 2, 3, items, 0x1F), 1);
  EXPECT_TRUE(refused());
  EXPECT_EQ(text(4, 2, 4), "TWO\x12");
  keys({{72, 0}, {80, 0}, {80, 0}, {80, 0}, {80, 0}, {1, 27}});
  EXPECT_EQ(WN_inp_tmpl(w, 4, 2, 3, items, 0x1F), -1);
  EXPECT_EQ(text(4, 2, 4), "ONE\x19");
}
