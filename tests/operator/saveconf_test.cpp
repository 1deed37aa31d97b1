// Saving the configuration from the information window (F2, Y) in the whole
// program on the demo centre: changes made in the directions and lines
// windows reach their files, the previous files are kept as backups, the
// changed mark goes, and a centre started again on the data has them; a
// step that fails leaves every file whole (old or new) and ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/saveconf.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "support/centre.h"

using namespace zuvtest;

namespace {

const Key INS{82, 0, 0}, TAB{15, 9, 0};

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}
std::string demo_file(const char* name) { return read(std::string(ZUV_SOURCE_DIR "/data/demo/") + name); }
bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::string row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

std::vector<Key> typed(const char* s) {
  std::vector<Key> k;
  for (const char* c = s; *c; ++c) k.push_back(ch(*c));
  return k;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 6-digit index added to 014 and line 002's speed set to 100, then the
// save from the information window; the screen is taken once it is done.
CentreOptions changed_and_saved() {
  CentreOptions o = demo_centre();
  o.start = "2026-12-21 00:00:05";
  const std::vector<Key> keys = std::vector<Key>{ctrl_f(4), ch('1'), ch('4'), enter(), TAB, INS} + typed("100777") +
                                std::vector<Key>{enter(), esc(), esc(), ctrl_f(3), ch('2'), fkey(7)} + typed("100") +
                                std::vector<Key>{enter(), esc(), ctrl_f(1)};
  o.later = {{[] { return START_ZUV == 0; }, keys},
             {settled(1500), {fkey(2), ch('Y')}},
             {settled(15000), {}}};
  o.stop_when = settled(1000);
  return o;
}

}  // namespace

TEST(SaveConfiguration, ChangesSurviveARestartAndTheOldFilesAreKept) {
  CentreOptions o = changed_and_saved();
  o.keep_dir = true;
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 3u) << r.screen;
  EXPECT_TRUE(has(row(r.screens_then[1], 1), "S")) << r.screens_then[1];  // changed before the save
  EXPECT_FALSE(has(row(r.screens_then[2], 1), "S  ")) << r.screens_then[2];
  const std::string napr = read(r.dir + "/NAPR.CFG");
  EXPECT_TRUE(has(napr, "Z100777\r\n")) << napr;
  EXPECT_TRUE(has(napr, "L002/100")) << napr;
  // The backups hold the files as they were before the save.
  EXPECT_EQ(read(r.dir + "/NAPR.~~"), demo_file("NAPR.CFG"));
  EXPECT_EQ(read(r.dir + "/CODES.~~"), demo_file("CODES.CFG"));
  EXPECT_EQ(read(r.dir + "/COUNTRY.~~"), demo_file("COUNTRY.CFG"));
  EXPECT_FALSE(std::filesystem::exists(r.dir + "/NAPR.CF$"));

  // A second save replaces the first one's backups.
  CentreOptions again = demo_centre();
  again.start = "2026-12-21 00:00:05";
  again.dir = r.dir;
  again.keep_dir = true;
  again.later = {{[] { return START_ZUV == 0; }, {fkey(2), ch('Y')}}, {settled(15000), {}}};
  again.stop_when = settled(1000);
  CentreResult s = run_centre(again);
  ASSERT_EQ(s.screens_then.size(), 2u) << s.screen;
  EXPECT_EQ(read(r.dir + "/NAPR.~~"), napr);

  // Started again on its data, the centre has both changes.
  CentreOptions third = demo_centre();
  third.start = "2026-12-21 00:00:05";
  third.dir = r.dir;
  third.later = {{[] { return START_ZUV == 0; }, {ctrl_f(4), ch('1'), ch('4'), enter(), TAB}},
                 {settled(1500), {esc(), esc(), ctrl_f(3), ch('2')}},
                 {settled(1500), {esc()}}};
  third.stop_when = settled(1000);
  CentreResult t = run_centre(third);
  ASSERT_EQ(t.screens_then.size(), 3u) << t.screen;
  EXPECT_TRUE(has(row(t.screens_then[1], 7), "100777")) << t.screens_then[1];
  EXPECT_TRUE(has(t.screens_then[2], "100011/01  100")) << t.screens_then[2];
  std::filesystem::remove_all(r.dir);
}

// A step that fails: its row says so, a key and the exit question follow
// (Y: the orderly end, N: the run ends with status 1). The files saved
// before it are new, the failed one and those after it are as they were,
// and no file is left cut or beside its place.
TEST(SaveConfiguration, AFailedStepLeavesEveryFileWhole) {
  struct Case {
    const char* what;
    const char* in_the_way;  // a directory where the step writes
    const char* row;         // the directions row
    char answer;
    int status;
  } const cases[] = {
      {"the backup cannot be made", "NAPR.~~", "Ошибка", 'N', 1},
      {"the file cannot be written", "NAPR.CF$", "Ошибка записи", 'Y', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = changed_and_saved();
    o.dirs = {c.in_the_way};
    o.keep_dir = true;
    o.later[2] = {[] { return has(screen_text(), "Ошибка"); }, {enter()}};
    o.later.push_back({[] { return has(screen_text(), "Выйти из программы"); }, {ch(c.answer)}});
    o.stop_when = nullptr;
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, c.status) << r.output;
    ASSERT_EQ(r.screens_then.size(), 4u) << r.screen;
    EXPECT_TRUE(has(row(r.screens_then[2], 6), "│         Запись конфигурации")) << r.screens_then[2];
    EXPECT_TRUE(has(row(r.screens_then[2], 8), "│Коды тарификации CODES.CFG             Нормально"))
        << r.screens_then[2];  // saved
    EXPECT_TRUE(has(row(r.screens_then[2], 9), c.row)) << r.screens_then[2];
    EXPECT_FALSE(has(row(r.screens_then[2], 10), "Нормально")) << r.screens_then[2];
    EXPECT_EQ(read(r.dir + "/NAPR.CFG"), demo_file("NAPR.CFG"));
    EXPECT_EQ(read(r.dir + "/COUNTRY.CFG"), demo_file("COUNTRY.CFG"));
    EXPECT_EQ(read(r.dir + "/CODES.~~"), demo_file("CODES.CFG"));
    for (const char* left : {"NAPR.~$", "COUNTRY.~~"}) EXPECT_FALSE(std::filesystem::exists(r.dir + "/" + left)) << left;
    std::filesystem::remove_all(r.dir);
  }
}
