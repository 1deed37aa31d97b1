// The macro player on the whole program: a macro file named in the settings
// plays keys into the console and characters into the lines' processes as
// if they came from the keyboard and the lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "support/centre.h"
#include "super/macro.h"

using namespace zuvtest;

namespace {

const char* const kError = "Ошибка в файле макроопределений: ";

bool has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

CentreOptions macro_centre(const std::string& script, const std::string& name = "T.MAC") {
  CentreOptions o = demo_centre();
  o.files = {{"MACRO/T.MAC", script}};
  o.env.push_back({"ZUV_MACRO_FILE", name});
  o.timeout_s = 30;
  return o;
}

// The console section opens the lines window from its hot key, moves in it,
// writes the macro window and pauses; when the file has played, the macro
// window is closed and the lines window stays. A line section plays its
// characters in turn meanwhile, and the file ends when both have.
TEST(Macro, PlaysKeysIntoTheConsoleAndWritesItsWindow) {
  CentreOptions o = macro_centre(
      "; a comment\r\n_CB_ <CTF3> _PS2_ <DW><DW>\r\n_WO_ _WP2 Hello_ _PS3_ _WR_ _WP3 Again_ _PS2_\r\n"
      "_LN003_ AB[ВК][ПС] _PS1_ CD[ ]#[#]\r\n"_866);
  o.later = {{[] { return has(screen_text(), "Hello"); }, {}},
             {[] { return has(screen_text(), "Again"); }, {}}};
  o.stop_when = [] { return F_MACRO == 0; };
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
  EXPECT_TRUE(has(r.screens_then[0], "Л И Н И И")) << r.screens_then[0];
  EXPECT_FALSE(has(r.screens_then[1], "Hello")) << r.screens_then[1];  // cleared by WR
  EXPECT_TRUE(has(r.screen, "Л И Н И И")) << r.screen;
  EXPECT_FALSE(has(r.screen, "Again")) << r.screen;
}

// Every error closes the file and says the item with what follows it (56
// characters in all): nothing after it plays.
TEST(Macro, EachErrorClosesTheFile) {
  struct Case {
    const char* name;
    std::string script;
    const char* shown;  // after the fixed words
  };
  const std::vector<Case> cases = {
      {"bad line number", "_LN999_ A", "_LN999_ A <CTF3>"},
      {"eleventh section", "_CB_ _CB_ _CB_ _CB_ _CB_ _CB_ _CB_ _CB_ _CB_ _CB_ _CB_", "_CB_ <CTF3>"},
      {"no section", "<F1>", "__"},
      {"bad key", "_CB_ <ALF9>", "<ALF9> <CTF3>"},
      {"key in a line section", "_LN002_ <F1>", "<F1> <CTF3>"},
      {"character in the console section", "_CB_ Z", "Z <CTF3>"},
      {"unknown line character", "_LN002_ [XX]", "[XX] <CTF3>"},
      {"closing a window not open", "_CB_ _WC_", "_WC_ <CTF3>"},
      {"jump to an unset label", "_CB_ _GM4_", "_GM4_ <CTF3>"},
      {"label set twice", "_CB_ _MT1_ _MT1_", "_MT1_ <CTF3>"},
      {"wrong command length", "_CB_ _PS12_", "_PS12_ <CTF3>"},
      {"unknown command", "_CB_ _XY_", "_XY_ <CTF3>"},
      {"unterminated item", "_CB_ <F1", "<F1 <CTF3>"},
      {"item of 60 characters", "_CB_ _WO_ _WP1" + std::string(57, 'x') + "_", "_WP1xxxxxxxxxxxxxxxxxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CentreOptions o = macro_centre(c.script + " <CTF3>");
    const std::string said = std::string(kError) + c.shown;
    o.later = {{[said] { return has(screen_text(), said.c_str()); }, {ch(' ')}}};
    o.stop_when = settled(3000);
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.screens_then.size(), 1u) << r.screen;
    EXPECT_FALSE(has(r.screen, "Л И Н И И")) << r.screen;  // the rest did not play
  }
}

// The name comes from the settings: one that would leave the directory of
// macro files is refused, and nothing plays.
TEST(Macro, ANameThatLeavesItsDirectoryIsRefused) {
  for (const char* name : {"../T.MAC", "MACRO/T.MAC", "..", "C:T.MAC", "\\T.MAC"}) {
    SCOPED_TRACE(name);
    CentreOptions o = macro_centre("_CB_ <CTF3>", name);
    o.later = {{[] { return has(screen_text(), kError); }, {ch(' ')}}};
    o.stop_when = settled(3000);
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.screens_then.size(), 1u) << r.screen;
    EXPECT_FALSE(has(r.screen, "Л И Н И И")) << r.screen;
  }
}

}  // namespace
