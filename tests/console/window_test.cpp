// Windows over the screen: stacking and restoring, borders, clipping,
// WN_printf with checked formats (also from a format file), the text viewer.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "console_fixture.h"
#include "messages/messages.h"
#include "platform/settings.h"

namespace {

using Window = ConsoleTest;

std::string snapshot() {
  std::string s;
  for (int r = 0; r < plat::kScreenRows; ++r) s += plat::screen_row(r);
  for (int k = 0; k < plat::kScreenRows * plat::kScreenCols; ++k) s += char(plat::screen_cells()[k].attr);
  return s;
}

TEST_F(Window, StackedWindowsHideInReverseOrderAndRestoreTheScreen) {
  SW_write_text(10, 20, "UNDER"_866, 0x1E);
  const std::string before = snapshot();
  WN_ts* a = WN_create(10, 40, 5, 15, 15, 4);
  WN_ts* b = WN_create(30, 60, 8, 20, 0, 7);
  ASSERT_TRUE(a && b);
  WN_bord(a, "═║═║"_866, "╔╗╝╚"_866, 0x4F, 0x4F);
  WN_outtext(a, "Окно А"_866, 2, 1);
  EXPECT_EQ(WN_displ(a), 0);
  const std::string with_a = snapshot();
  EXPECT_EQ(cells(6, 12, 6), "Окно А");
  EXPECT_EQ(cells(5, 10, 1), "╔");
  EXPECT_EQ(plat::screen_attr(6, 12), 0x4F);

  EXPECT_EQ(WN_displ(b), 0);
  EXPECT_EQ(WN_displ(b), -1);  // twice: refused, nothing changes
  EXPECT_EQ(WN_error, -1);
  WN_outtext(b, "Б"_866, 0, 0);
  EXPECT_EQ(cells(8, 30, 1), "Б");
  EXPECT_EQ(plat::screen_attr(8, 30), 0x70);

  EXPECT_EQ(WN_undispl(b), 0);
  EXPECT_EQ(snapshot(), with_a);
  EXPECT_EQ(WN_undispl(b), -1);
  EXPECT_EQ(WN_undispl(a), 0);
  EXPECT_EQ(snapshot(), before);

  // A hidden window keeps its contents and shows them again.
  WN_displ(a);
  EXPECT_EQ(cells(6, 12, 6), "Окно А");
}

TEST_F(Window, CreationChecksCornersAndRecords) {
  WN_ts* full = WN_create(0, 79, 0, 24, 7, 1);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->dx, 80);
  EXPECT_EQ(full->dy, 25);
  EXPECT_EQ(full->color, 0x17);
  EXPECT_EQ(WN_reads(full, 79, 24), uint16_t(' ' | 0x17 << 8));
  struct { int sx, ex, sy, ey; } bad[] = {{-1, 5, 0, 5}, {5, 4, 0, 5}, {0, 5, 6, 5}, {0, 80, 0, 5}, {0, 5, 0, 25}};
  for (auto c : bad) {
    WN_error = 0;
    EXPECT_EQ(WN_create(c.sx, c.ex, c.sy, c.ey, 7, 0), nullptr);
    EXPECT_EQ(WN_error, -5);
  }
  WN_ts fake{};
  EXPECT_EQ(WN_displ(&fake), -6);
  EXPECT_EQ(WN_outtext(&fake, "x", 0, 0), -6);
  EXPECT_EQ(WN_displ(nullptr), -6);
  EXPECT_EQ(WN_error, -6);
}

TEST_F(Window, WritesAreClippedAtTheWindowEdges) {
  WN_ts* w = WN_create(70, 79, 2, 4, 15, 1);
  WN_displ(w);
  WN_outtext(w, "0123456789ABCDEF"_866, 4, 1);
  EXPECT_EQ(cells(3, 74, 6), "012345");  // cut at the window's last column
  EXPECT_EQ(cells(4, 70, 10), "          ");
  WN_ts* n = WN_create(10, 19, 10, 12, 15, 1);
  WN_displ(n);
  WN_outtext(n, "abcdefghijklmn", 5, 0);
  EXPECT_EQ(cells(10, 15, 6), "abcde ");
  EXPECT_EQ(cells(10, 20, 1), " ");       // the screen beyond the window is untouched
  WN_writes(n, 10, 0, 'X', 0x1F);         // outside the window: not written
  WN_writes(n, 0, 3, 'X', 0x1F);
  EXPECT_EQ(cells(13, 10, 1), " ");
  EXPECT_EQ(WN_printf(n, -1, 0, 0, "x"), 1);
  // Borders and a cleared interior.
  WN_bord(n, "─│─│"_866, "┌┐┘└"_866, 0x1E, 0x1F);
  WN_outtext(n, "zzzzzzzz", 1, 1);
  WN_clear(n);
  EXPECT_EQ(cells(10, 10, 10), "┌────────┐");
  EXPECT_EQ(cells(11, 10, 10), "│        │");
  EXPECT_EQ(plat::screen_attr(10, 10), 0x1F);
  EXPECT_EQ(plat::screen_attr(10, 11), 0x1E);
}

TEST_F(Window, PrintfChecksEveryConversionAgainstItsArgument) {
  WN_ts* w = WN_create(0, 59, 0, 0, 7, 0);
  WN_displ(w);
  auto show = [&](auto... a) {
    WN_outtext(w, std::string(60, ' ').c_str(), 0, 0);
    WN_printf(w, 0, 0, a...);
    return row(0);
  };
  EXPECT_EQ(show(0, "%03d", 7), "007");
  EXPECT_EQ(show(1000), "Ошибка в параметрах WN_printf");
  EXPECT_EQ(show(-3), "Ошибка в параметрах WN_printf");
  EXPECT_EQ(show(0, "%s=%04X %c%%", "КОД"_866, 0xBEEF, 'z'), "КОД=BEEF z%");
  EXPECT_EQ(show(0, "%5.1f|%-4ld|%u", 2.25, 12L, uint16_t(65535)), "  2.2|12  |65535");
  EXPECT_EQ(show(0, "[%*d]", 4, 9), "[   9]");
  // Mismatches and missing arguments print '?' and read nothing wrong.
  EXPECT_EQ(show(0, "%s|%d", 42, "abc"), "?|?");
  EXPECT_EQ(show(0, "%d %s %d", 5), "5 ? ?");
  int target = 77;
  EXPECT_EQ(show(0, "a%nb", &target), "a?b");
  EXPECT_EQ(target, 77);
  EXPECT_EQ(show(0, "%hd/%hhu", 70000, 300), "4464/44");  // C's narrowing of h and hh
  EXPECT_EQ(show(0, "50%"), "50%");
  // A result longer than 199 characters is cut; a format of 200 or more prints nothing.
  char out[300];
  EXPECT_EQ(wn_sprintf(out, 200, "%0250d", 1), 199);
  EXPECT_EQ(wn_sprintf(out, sizeof out, "%99999999999d|%.99999999999s", 1, "ab"), 203);  // widths bounded
  std::string longfmt(200, 'x');
  EXPECT_EQ(show(0, longfmt.c_str()), "");
}

// The format file is the installation's: a format that asks for other
// arguments than its callers pass must not bring the program down.
TEST_F(Window, PrintfWithAFormatFileWhoseConversionsDoNotMatch) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("zuv_console_frm_" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto rec = [](int n, const std::string& text) {
    std::string r(80, ' ');
    char num[4];
    std::snprintf(num, sizeof num, "%03d", n);
    r.replace(0, 3, num);
    r[77 - text.size() - 1] = '"';
    r.replace(77 - text.size(), text.size(), text);
    r[77] = '"';
    r[78] = '\r';
    r[79] = '\n';
    return r;
  };
  {
    std::ofstream f(dir / "ZUV_FRM", std::ios::binary);
    f << rec(1, "N=%d") << rec(2, "%s %s %s") << rec(3, cp866::from_utf8("Линия %03d"));
  }
  plat::settings_set("drives", "C", dir.string());
  ASSERT_EQ(checkMsg("C:\\ZUV_FRM", 1), 1);
  WN_ts* w = WN_create(0, 59, 0, 0, 7, 0);
  WN_displ(w);
  auto show = [&](auto... a) {
    WN_clear(w);
    WN_printf(w, 0, 0, a...);
    return row(0);
  };
  EXPECT_EQ(show(2, 12, 34), "? ? ?");  // three strings asked, two numbers given
  EXPECT_EQ(show(3, 5), "Линия 005");
  EXPECT_EQ(show(1, "str"_866), "N=?");
  EXPECT_EQ(show(9), "Сообщ 9");  // no such record
  fs::remove_all(dir);
}

TEST_F(Window, TextViewerScrollsTogglesRawModeAndReturns) {
  WN_ts* w = WN_create(0, 21, 0, 5, 15, 1);
  WN_bord(w, "─│─│"_866, "┌┐┘└"_866, 0x1F, 0x1F);
  WN_displ(w);
  std::string text = "one\ntwo\n\xF9three\nfour\nfive\nsix\nseven and more than twenty\n";
  // rows 5: window rows 1..4 show four lines.
  keys({{SC_UP, 0}, {SC_DOWN, 0}, {SC_DOWN, 0}, {SC_TAB, 9}});
  EXPECT_EQ(dtext(w, text.c_str(), 0, 5), 1);
  EXPECT_EQ(cells(1, 1, 5), "three");  // marker hidden, two lines down
  EXPECT_EQ(cells(4, 1, 4), "six ");
  // Up at the start does nothing; Down stops at the end.
  keys({{SC_UP, 0}, {SC_DOWN, 0}, {SC_DOWN, 0}, {SC_DOWN, 0}, {SC_DOWN, 0}, {SC_DOWN, 0}, {SC_ESC, 27}});
  EXPECT_EQ(dtext(w, text.c_str(), 0, 5), 0);
  EXPECT_EQ(cells(1, 1, 4), "four");
  EXPECT_EQ(cells(4, 1, 20), "seven and more than ");  // cut at the width
  // F2 shows the raw bytes in pieces of the width; twice returns to normal.
  keys({{SC_F2, 0}});
  REG_SYS = 0;
  EXPECT_EQ(dtext(w, "ab\r\ncd", 0, 5), 0);
  EXPECT_EQ(REG_SYS, 1);
  EXPECT_NE(cells(1, 3, 1), " ");  // the CR is visible now
  keys({{SC_F2, 0}});
  EXPECT_EQ(dtext(w, "ab\r\ncd", 0, 5), 0);
  EXPECT_EQ(REG_SYS, 0);
  EXPECT_EQ(cells(1, 1, 3), "ab ");
  EXPECT_EQ(cells(2, 1, 2), "cd");
  // A window hot key leaves it in KB_SCAN for the dispatcher; a missing text is empty.
  keys({{106, 0}});
  EXPECT_EQ(dtext(w, nullptr, 0, 5), 0);
  EXPECT_EQ(KB_SCAN, 106);
}

}  // namespace
