// The demo centre run through midnight on the simulated clock: the clock
// process closes the day and its report reaches the day's text file (the
// demo's printer line prints protocol file 1) or, with the printer line on
// no protocol file, the protocol.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/timers.h"
#include "platform/cp866.h"
#include "support/centre.h"

namespace {

// Starts the whole demo centre shortly before midnight, lets it run into the next day and looks
// for the closed day's report in the files it leaves. read() returns a file as UTF-8 to match the
// literals here, and an empty string when the file cannot be opened.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return cp866::to_utf8(std::string((std::istreambuf_iterator<char>(in)), {}));
}

zuvtest::CentreResult through_midnight(bool printer_on_a_file) {
  zuvtest::CentreOptions o = zuvtest::demo_centre();
  o.start = "2026-12-21 23:59:30";
  // The test reads the files after the run, so it removes the directory itself.
  o.keep_dir = true;
  if (!printer_on_a_file) {
    std::string napr = read(ZUV_SOURCE_DIR "/data/demo/NAPR.CFG");
    const std::string printer = "L007/050 001 0 B 00000000000000000 1";
    // Only the last digit changes, 1 to 0. The text must match the demo file exactly: if find()
    // fails, replace() throws.
    napr.replace(napr.find(printer), printer.size(), "L007/050 001 0 B 00000000000000000 0");
    o.files.push_back({"NAPR.CFG", cp866::from_utf8(napr)});
  }
  // Ten seconds past midnight leaves time for the report to be written.
  o.stop_when = [] { return TEK_DAT.da_day == 22 && TEK_TIME.ti_sec >= 10; };
  return zuvtest::run_centre(o);
}

TEST(Midnight, TheClosedDaysReportGoesToItsTextFileOrToTheProtocol) {
  zuvtest::CentreResult r = through_midnight(true);
  EXPECT_TRUE(r.stopped) << r.output;
  const std::string file = read(r.dir + "/STAT/21122026.TXT");
  const std::string prot = read(r.dir + "/PROT.LOG");
  std::filesystem::remove_all(r.dir);
  EXPECT_NE(file.find("ТРАФИК ЗА 21.12.2026г."), std::string::npos) << file;
  EXPECT_NE(file.find("\r\nРОССИЯ                 000000"), std::string::npos) << file;
  EXPECT_NE(file.find("012 200012/00     МАГ МАГИСТРАЛЬ 200"), std::string::npos) << file;
  EXPECT_NE(file.find("СТАТИСТИКА ПО КОМПЛЕКСУ ЗА 21.12.2026г."), std::string::npos) << file;
  EXPECT_NE(file.find("\r\nЧИСЛО ОСТАНОВОВ ЦЕНТРА: 001"), std::string::npos) << file;
  EXPECT_EQ(prot.find("ТРАФИК ЗА"), std::string::npos);

  r = through_midnight(false);
  EXPECT_TRUE(r.stopped) << r.output;
  const std::string prot2 = read(r.dir + "/PROT.LOG");
  // Checked before the directory is removed; afterwards the file would be absent in any case.
  const bool no_file = !std::filesystem::exists(r.dir + "/STAT/21122026.TXT");
  std::filesystem::remove_all(r.dir);
  EXPECT_TRUE(no_file);
  EXPECT_NE(prot2.find("ТРАФИК ЗА 21.12.2026г."), std::string::npos);
  EXPECT_NE(prot2.find("СТАТИСТИКА ПО КОМПЛЕКСУ ЗА 21.12.2026г."), std::string::npos);
}

}  // namespace
