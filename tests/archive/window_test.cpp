// The archive window in the whole program (headless, simulated clock, the
// demo centre), opened from its hot key Alt-F2: the catalogue's rows, a file
// prepared on drive C with F7, the interval entered with F4 (a day 0 is
// refused), the typed file number, and the records window of a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/centre.h"

using namespace zuvtest;

namespace {

std::string row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

std::vector<Key> text(const char* s) {
  std::vector<Key> v;
  for (; *s; ++s) v.push_back(ch(*s));
  return v;
}

CentreResult run(std::vector<Key> keys) {
  CentreOptions o = demo_centre();
  o.stop_when = settled();
  o.start = "2026-12-21 00:00:05";
  o.keys = std::move(keys);
  return run_centre(o);
}

TEST(ArchiveWindow, TheCatalogueOfTheFilesOnItsHotKey) {
  const CentreResult r = run({alt_f(2)});
  const std::string& s = r.screen;
  EXPECT_EQ(row(s, 3), "║ АРХИВ   З У В - каталог файлов(010)  000000 аpх тлг (01.01.1990-01.01.1990)  ║") << s;
  EXPECT_EQ(row(s, 5), "║ Интервал дат  --.--.----:--.--.----     (000000)                             ║") << s;
  EXPECT_EQ(row(s, 7), "║  N  NY  К.сооб  Дата зп.   Интервал дат          Занято    Свободно          ║") << s;
  EXPECT_EQ(row(s, 9), "║√000                                                                          ║") << s;
  EXPECT_EQ(row(s, 18), "║ 009                                                                          ║") << s;
}

TEST(ArchiveWindow, KeysPrepareAFileSetTheIntervalAndOpenItsRecords) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int row;
    const char* want;
  };
  std::vector<Key> prepare = {alt_f(2), fkey(7), ch('C'), enter(), ch('Y')};
  std::vector<Key> interval = {alt_f(2), fkey(4)};
  for (Key k : text("21.12.2026")) interval.push_back(k);
  interval.push_back(enter());
  for (Key k : text("22.12.2026")) interval.push_back(k);
  interval.push_back(enter());
  std::vector<Key> day0 = {alt_f(2), fkey(4)};
  for (Key k : text("00.12.2026")) day0.push_back(k);
  day0.push_back(enter());
  std::vector<Key> records = prepare;
  records.push_back(enter());
  const Case cases[] = {
      {"F7 prepares the current file on C", prepare, 9,
       "║√000 C   00000   21.12.2026                       000.000                     ║"},
      {"F4 sets the interval", interval, 5,
       "║ Интервал дат  21.12.2026:22.12.2026      (000000)                            ║"},
      {"a day 0 leaves the interval unset", day0, 5,
       "║ Интервал дат  --.--.----:--.--.----     (000000)                             ║"},
      {"Tab shows the numbers", {alt_f(2), Key{15, 9, 0}}, 7,
       "║  N  NY  К.сооб  Дата зп.   Интервал номеров      Занято    Свободно          ║"},
      {"Enter opens the records", records, 3,
       "║ Каталог флоппи диска 000 (00000 телеграмм)"},
  };
  for (const Case& c : cases) {
    const CentreResult r = run(c.keys);
    EXPECT_EQ(row(r.screen, c.row).substr(0, std::string(c.want).size()), c.want) << c.what << "\n" << r.screen;
  }
}

}  // namespace
