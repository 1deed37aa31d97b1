// Scrolling lists, edit screens, the conversions of the service screens and
// the help viewer over a help file on a drive of the file layer.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/helpfile.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console_fixture.h"
#include "platform/settings.h"
#include "tables/params.h"

namespace {

using Menu = ConsoleTest;

std::vector<int> g_drawn;
void draw_item(SDEFMENU* m, int16_t item) {
  g_drawn.push_back(item);
  char t[16];
  std::snprintf(t, sizeof t, "item %02d", item);
  WN_outtext(m->window, t, 1, m->TLINE);
}

TEST_F(Menu, ListCursorMovesScrollsAndStopsAtTheEnds) {
  WN_ts* w = WN_create(0, 19, 0, 5, 15, 1);
  WN_displ(w);
  SDEFMENU m{};
  m.window = w;
  m.NLINE = 1, m.KLINE = 4, m.NX = 1, m.KX = 10;
  m.COLOR_F = 1, m.COLOR_S = 15, m.COLOR_F_I = 7, m.COLOR_S_I = 0;
  m.fun_line_screen = draw_item;
  m.total_line = 6;
  menu_start(&m);
  EXPECT_EQ(m.QWLINE, 4);
  EXPECT_EQ(m.TLINE, 1);
  for (int16_t i = 0; i < 4; ++i) {
    m.TLINE = int16_t(1 + i);
    draw_item(&m, i);
  }
  m.TLINE = 1;
  plat::screen_cell(1, 1).attr |= 0x80;  // a blinking cell keeps its blink under the bar
  menu_kyrs_y(&m);
  EXPECT_EQ(plat::screen_attr(1, 1), 0xF0);
  EXPECT_EQ(plat::screen_attr(1, 2), 0x70);
  g_drawn.clear();
  for (int k = 0; k < 3; ++k) menu_kyrs_down(&m);
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(m.TLINE, 4);
  EXPECT_EQ(plat::screen_attr(1, 2), 0x1F);
  EXPECT_EQ(plat::screen_attr(4, 2), 0x70);
  menu_kyrs_down(&m);  // on the bottom row: scrolls and draws exactly the new item
  EXPECT_EQ(g_drawn, std::vector<int>{4});
  EXPECT_EQ(m.tek_line, 1);
  EXPECT_EQ(cells(1, 1, 7), "item 01");
  EXPECT_EQ(cells(4, 1, 7), "item 04");
  menu_kyrs_down(&m);
  EXPECT_EQ(menu_item(&m), 5);
  g_drawn.clear();
  menu_kyrs_down(&m);  // the last item: nothing changes
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(menu_item(&m), 5);
  for (int k = 0; k < 3; ++k) menu_kyrs_up(&m);
  EXPECT_EQ(m.TLINE, 1);
  menu_kyrs_up(&m);  // on the top row: scrolls back
  EXPECT_EQ(g_drawn, std::vector<int>{1});
  EXPECT_EQ(cells(1, 1, 7), "item 01");
  EXPECT_EQ(cells(2, 1, 7), "item 02");
  menu_kyrs_up(&m);
  menu_kyrs_up(&m);
  EXPECT_EQ(menu_item(&m), 0);
  EXPECT_EQ(m.tek_line, 0);
}

TEST_F(Menu, EditScreenWritesWrapsScrollsAndRestores) {
  const std::string before = plat::screen_row(24);
  SEDIT_SCREEN* e = edit_start(24, 0, 24, 79, 0x07);
  ASSERT_TRUE(e);
  edit_displ(e);
  std::string text;
  for (int k = 0; k < 81; ++k) text += char('A' + k % 26);
  edit_write_str(e, text.c_str());
  EXPECT_EQ(e->kyrs_x, 1);  // after one scroll the 81st character stands at column 0
  EXPECT_EQ(row(24), "C");
  edit_undispl(e);
  EXPECT_EQ(plat::screen_row(24), before);
  edit_end(e);

  SEDIT_SCREEN* t = edit_start(10, 10, 12, 14, 0x1F);
  edit_clear(t);
  edit_write_str(t, "ab\r\ncd\n");
  edit_write_char_i(t, 'x');
  EXPECT_EQ(cells(10, 10, 5), "ab   ");
  EXPECT_EQ(cells(11, 10, 5), "cd   ");
  EXPECT_EQ(cells(12, 12, 1), "x");
  EXPECT_EQ(plat::screen_attr(12, 12), 0x70);
  EXPECT_EQ(edit_lf(t), 0);  // on the last row: scrolls
  EXPECT_EQ(cells(10, 10, 2), "cd");
  EXPECT_EQ(cells(12, 10, 5), "     ");
  EXPECT_EQ(edit_start(5, 5, 4, 5, 7), nullptr);
  edit_end(t);
}

TEST(Conversions, HexBinaryAndDecimalTexts) {
  char t[20];
  SW_int_text_n(7, t, 3);
  EXPECT_STREQ(t, "007");
  SW_int_text_n(12345, t, 3);
  EXPECT_STREQ(t, "345");
  SW_word_bit(0x8001, t);
  EXPECT_STREQ(t, "1000000000000001");
  SW_hex_char(0xA7, t);
  EXPECT_STREQ(t, "A7");
  struct { const char* in; int v; } hex[] = {{"fF", 255}, {"0a", 10}, {"G1", 1}, {"", 0}};
  for (auto h : hex) EXPECT_EQ(SW_char_hex(h.in), h.v) << h.in;
  EXPECT_EQ(SW_hex_char1(16), 0);
  EXPECT_EQ(SW_hex_char1(11), 'B');
}

TEST(HelpFile, EncodesTheIndexedLayout) {
  std::string bytes = help_encode({"ab", "", "c"});
  const char golden[] = "\x03\x00"
                        "\x00\x00\x00\x00" "\x04\x00\x00\x00" "\x06\x00\x00\x00"
                        "ab\r\n\r\nc\r\n";
  EXPECT_EQ(bytes, std::string(golden, sizeof golden - 1));
  EXPECT_EQ(help_decode(bytes), (std::vector<std::string>{"ab", "", "c"}));
  EXPECT_EQ(help_encode({std::string(81, 'x')}), "");
  EXPECT_EQ(help_encode(std::vector<std::string>(256, "x")), "");
}

// Every shipped help file is its source run through the encoder, its lines
// no wider than the help window.
TEST(HelpFile, ShippedFilesMatchTheirSources) {
  namespace fs = std::filesystem;
  int n = 0;
  for (const auto& ent : fs::directory_iterator(fs::path(ZUV_SOURCE_DIR) / "data/help")) {
    if (ent.path().extension() != ".txt") continue;
    std::ifstream src(ent.path());
    std::vector<std::string> lines;
    for (std::string l; std::getline(src, l);) lines.push_back(cp866::from_utf8(l));
    // The help window (system window 4) shows 74 characters of a line.
    for (const std::string& l : lines) EXPECT_LE(l.size(), 74u) << ent.path() << ": " << cp866::to_utf8(l);
    fs::path hlp = ent.path();
    hlp.replace_extension(".hlp");
    std::ifstream h(hlp, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(h)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, help_encode(lines)) << hlp << ": run tools/mkhelp again";
    ++n;
  }
  EXPECT_GE(n, 4);
}

class Help : public ConsoleTest {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    ConsoleTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("zuv_console_help_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::settings_set("drives", "H", dir.string());
    // Drive H is a network drive: the file layer lets it be read, never written.
    Devices[0] = HardDrv{'H', FALSE, 8, TRUE, 0};
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  void write(const char* name, int lines) {
    std::vector<std::string> t;
    for (int k = 1; k <= lines; ++k) t.push_back(cp866::from_utf8("Строка " + std::to_string(k)));
    std::ofstream(dir / name, std::ios::binary) << help_encode(t);
  }
};

TEST_F(Help, ShortFileShowsWholeAndDownDoesNothing) {
  write("SHORT.HLP", 3);
  const std::string before = plat::screen_row(5);
  WN_ts* w = WN_create(10, 50, 2, 15, 15, 3);  // 12 interior rows: 10 for text
  keys({{SC_DOWN, 0}, {SC_DOWN, 0}});
  P_VIZ = 1;
  // The stored Esc arrives after the keys above; check the window on the way.
  EXPECT_EQ(help(w, "H:\\", "short.hlp"), 0);
  EXPECT_EQ(P_VIZ, 1);
  EXPECT_EQ(plat::screen_row(5), before);  // hidden again: the screen is back
  EXPECT_EQ(WN_reads(w, 1, 1) & 0xFF, 0x91);  // 'С' of "Строка 1" stayed in the contents
  std::string shown;
  for (int y = 1; y <= 4; ++y) {
    std::string r;
    for (int x = 1; x <= 8; ++x) r += char(WN_reads(w, x, y) & 0xFF);
    shown += cp866::to_utf8(r) + "|";
  }
  EXPECT_EQ(shown, "Строка 1|Строка 2|Строка 3|        |");
  EXPECT_EQ(char(WN_reads(w, 0, 0) & 0xFF), char(0xDA));  // ┌ of the single frame
  EXPECT_EQ(char(WN_reads(w, 0, 11) & 0xFF), char(0xC3));  // ├ of the separator
}

TEST_F(Help, LongFilePagesLineByLineBetweenItsEnds) {
  write("LONG.HLP", 20);
  WN_ts* w = WN_create(0, 30, 0, 9, 15, 3);  // 8 interior rows: 6 for text
  auto first_line = [&] {
    std::string r;
    for (int x = 1; x <= 9; ++x) r += char(WN_reads(w, x, 1) & 0xFF);
    return cp866::to_utf8(r);
  };
  keys({{SC_UP, 0}});
  ASSERT_EQ(help(w, "H:\\", "LONG.HLP"), 0);
  EXPECT_EQ(first_line(), "Строка 1 ");
  for (int k = 0; k < 30; ++k) plat::key_inject(SC_DOWN, 0);
  ASSERT_EQ(help(w, "H:\\", "LONG.HLP"), 0);
  EXPECT_EQ(first_line(), "Строка 15");  // the last line (20) on the last text row
  EXPECT_EQ(help(w, "H:\\", "MISSING.HLP"), -1);
}

}  // namespace
