// tools/zuvpass, which prints the console password's setting: what it
// prints is a setting the console accepts for that password (Cyrillic as the
// console reads it, in CP866), a password the console cannot take is
// refused, and on a terminal the keys are not echoed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/cp866.h"
#include "platform/password.h"
#include "support/tmux.h"

namespace {

const std::string kTool = std::string(ZUV_BINARY_DIR) + "/tools/zuvpass";

// The setting printed for the typed line, and the tool's exit status.
std::string run_piped(const std::string& line, int& status) {
  std::string out = zuvtest::shell("printf '%s\\n' '" + line + "' | " + kTool + " 2>/dev/null; echo \"rc=$?\"");
  size_t rc = out.rfind("rc=");
  status = rc == std::string::npos ? -1 : std::stoi(out.substr(rc + 3));
  std::string first = out.substr(0, out.find('\n'));
  const std::string head = "password_hash = ";
  return first.rfind(head, 0) == 0 ? first.substr(head.size()) : std::string();
}

TEST(Zuvpass, PrintsTheSettingTheConsoleChecksAgainst) {
  int status = -1;
  struct Case {
    const char* typed;
    int status;
  } cases[] = {{"1234", 0}, {"ЗУВ", 0}, {"7", 0}, {"12345", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string setting = run_piped(c.typed, status);
    EXPECT_EQ(status, c.status);
    if (c.status != 0) {
      EXPECT_EQ(setting, "");
      continue;
    }
    EXPECT_TRUE(plat::password_setting_ok(setting)) << setting;
    EXPECT_TRUE(plat::password_matches(cp866::from_utf8(c.typed), setting));
    EXPECT_FALSE(plat::password_matches(c.typed + std::string("x"), setting));
  }
}

TEST(Zuvpass, KeysTypedOnATerminalAreNotEchoed) {
  if (!zuvtest::tmux_available() || !std::filesystem::exists(kTool)) GTEST_SKIP() << "tmux or the tool is missing";
  zuvtest::TmuxPane pane("zuvpass");
  ASSERT_TRUE(pane.start("env LANG=C.UTF-8 " + kTool + "; echo EXIT=$?; sleep 30", 120, 25));
  pane.wait_for("Console password", 5);
  pane.keys("'4821' Enter");
  pane.wait_for("The same again", 5);
  pane.keys("'4821' Enter");
  std::string text = pane.wait_for("EXIT=", 10);
  EXPECT_NE(text.find("EXIT=0"), std::string::npos) << text;
  EXPECT_EQ(text.find("4821"), std::string::npos) << text;
  size_t at = text.find("password_hash = ");
  ASSERT_NE(at, std::string::npos) << text;
  std::string setting = text.substr(at + 16, text.find('\n', at) - at - 16);
  EXPECT_TRUE(plat::password_matches("4821", setting)) << setting;
}

}  // namespace
