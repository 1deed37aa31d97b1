// The macro player on the whole program: a macro file named in the settings
// plays keys into the console and characters into the lines' processes as
// if they came from the keyboard and the lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/lines.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "platform/pump.h"
#include "store/store.h"
#include "support/centre.h"
#include "support/report.h"
#include "super/macro.h"
#include "tables/desln.h"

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

// A played key carries the Shift recorded with it, and that Shift is for it
// alone: once the file has played, a window key from the keyboard opens the
// window of the keyboard's own Shift.
TEST(Macro, AKeyFromTheKeyboardAfterThePlayedKeysHasItsOwnShift) {
  CentreOptions o = macro_centre("_CB_ <DW>\r\n");
  o.later = {{[] { return F_MACRO == 0 && START_ZUV == 0; }, {ctrl_f(2, true)}}, {settled(1500), {}}};
  o.stop_when = settled(2000);
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
  EXPECT_TRUE(has(r.screens_then[1], "LINES")) << "Shift-Ctrl-F2 lists the macro files:\n" << r.screens_then[1];
  EXPECT_FALSE(has(r.screens_then[1], "О Б З О Р")) << r.screens_then[1];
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

// A macro file is the far end of the demo's office line 2, which its
// console section puts into emulation from the line test terminal (Alt-F1,
// Down twice, F5): it calls, opens the office's link and types a telegram
// for centre 200, which waits for the trunk (direction 012) with its
// passport and text, while the console section leaves for the lines window
// (the terminal's warning of a line left in emulation is answered).
TEST(Macro, DrivesAnOfficeLineThroughAWholeTelegram) {
  constexpr int OFFICE = 2, TRUNK = 12;
  static std::string report;
  char tmpl[] = "/tmp/zuv_mac_XXXXXX";
  report = std::string(mkdtemp(tmpl)) + "/report.txt";
  CentreOptions o = macro_centre(
      "_LN002_ _PS9_ [ВЫЗОВ] _PS2_ ЗЦЗЦ[ ]КС[ ]ВАШ[ ]000=000[ ]НННН[ ][ ] _PS3_\r\n"
      "ЗЦЗЦ[ ]001[ ]П[ ]200123[ВК][ПС]МОСКВА[ ]ИВАНОВУ[ ]ИЗ[ ]МАКРОФАЙЛА[ВК][ПС]НННН[ ][ ]\r\n"
      "_CB_ <ALF1> <DW><DW> <F5> _PS9_ <CTF3>\r\n"_866);
  o.timeout_s = 60;
  o.later = {{[] { return has(screen_text(), "Линия осталась в нерабочем состоянии !"); }, {esc()}}};
  o.in_centre = [] {
    static std::map<std::string, std::string> seen;
    static bool done = false;
    plat::on_tick([] {
      if (done || !TABLIN) return;
      const DESLN& d = TABLIN[OFFICE];
      seen["emulated"] = std::to_string(d.p_emulat);
      seen["state"] = std::to_string(d.state_line);
      const SCAT* c = cat_yk(TRUNK);
      if (F_MACRO || !c || c->KCOMM[3] == 0) return;
      done = true;
      t_pascom p{};
      if (pasp_read(&p, c->COMM[3], F_PASP) == 1) {
        std::string text(p.size, 0);
        inf_read(c->COMM[3], QUE[c->COMM[3]].text_bl, text.data(), p.size, F_COMM);
        seen["ncom_rec"] = std::to_string(p.ncom_rec);
        seen["ln_rec"] = std::to_string(p.ln_rec);
        seen["route index"] = std::to_string(p.route) + " " + std::to_string(p.index);
        seen["text has"] = text.find("МОСКВА ИВАНОВУ ИЗ МАКРОФАЙЛА"_866) != std::string::npos ? "yes" : "no";
      }
      seen["waiting"] = std::to_string(c->KCOMM[3]);
      seen["screen"] = screen_text();
      write_report(report, seen);
      inject_exit();
    });
  };
  CentreResult r = run_centre(o);
  EXPECT_FALSE(r.timed_out) << r.screen;
  auto seen = read_report(report);
  std::remove(report.c_str());
  EXPECT_EQ(seen["emulated"], "1");
  EXPECT_EQ(seen["state"], std::to_string(S_PB)) << "the link is open";
  EXPECT_EQ(seen["waiting"], "1");
  EXPECT_EQ(seen["ncom_rec"], "1");
  EXPECT_EQ(seen["ln_rec"], std::to_string(OFFICE));
  EXPECT_EQ(seen["route index"], "200 123");
  EXPECT_EQ(seen["text has"], "yes");
  EXPECT_TRUE(has(seen["screen"], "Л И Н И И")) << seen["screen"];
}

}  // namespace
