// The exchange settings window on the demo centre's headless screen: its
// rows as the configuration gave them, and the edits that take and those
// that leave the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/centre.h"

using namespace zuvtest;

namespace {

// Each check runs a demo centre from scripted keys and searches the screen it ends with.
// window_with opens the settings window and then plays the caller's keys, with down supplying the
// cursor moves. With no keys the screen gives the configured values; after an edit it tells
// whether the row took the typed value or kept the old one.
bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::string window_with(std::vector<Key> keys) {
  CentreOptions o = demo_centre();
  o.stop_when = settled();
  o.start = "2026-12-21 00:00:05";
  // The key that opens the window must come first, or the caller's keys would not reach its rows.
  o.keys = {alt_f(1, true)};
  o.keys.insert(o.keys.end(), keys.begin(), keys.end());
  return run_centre(o).screen;
}

std::vector<Key> down(int n) { return std::vector<Key>(size_t(n), Key{80, 0, 0}); }

TEST(ExchangeSettingsWindow, ShowsTheConfiguration) {
  const std::string s = window_with({});
  EXPECT_TRUE(has(s, "Паpаметpы pаботы ЗУВ-А (Для CKK)")) << s;
  EXPECT_TRUE(has(s, std::string("Магистральный индекс СКК       : 100 000 000"))) << s;
  EXPECT_TRUE(has(s, "Код доступа к международн сети : 411111")) << s;
  EXPECT_TRUE(has(s, "Срок хранения стат по СКК (дн) : 31")) << s;
  EXPECT_TRUE(has(s, "Индекс РМ приема тлг от аб-ов  : 100998")) << s;
  EXPECT_TRUE(has(s, "Датчик испытательн текста 20%  : 100993")) << s;
}

// Each edit and what the row shows after it.
TEST(ExchangeSettingsWindow, EditsTakeOnlyValuesInRange) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string shown;
  } cases[] = {
      {"OCC time 45", {}, "Время между попытками для OCC  : 45"},
      {"OCC time 60 refused", {}, "Время между попытками для OCC  : 30"},
      {"OCC time 0 refused", {}, "Время между попытками для OCC  : 30"},
      {"first route 250 re-bases the service numbers", {}, "Датчик испытательного текста 0%: 250991"},
  };
  // The table leaves keys empty and they are filled here by index, so the order of the cases
  // matters. Twelve downs reach the OCC row: 45 is taken, 60 and 00 leave its 30.
  cases[0].keys = down(12);
  for (Key k : {enter(), ch('4'), ch('5'), enter()}) cases[0].keys.push_back(k);
  cases[1].keys = down(12);
  for (Key k : {enter(), ch('6'), ch('0'), enter()}) cases[1].keys.push_back(k);
  cases[2].keys = down(12);
  for (Key k : {enter(), ch('0'), ch('0'), enter()}) cases[2].keys.push_back(k);
  // No downs: the edit falls on the row selected at opening, and 250 gives 250 * 1000 + 991 =
  // 250991.
  cases[3].keys = {enter(), ch('2'), ch('5'), ch('0'), enter(), esc()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string s = window_with(c.keys);
    EXPECT_TRUE(has(s, c.shown)) << s;
  }
}

}  // namespace
