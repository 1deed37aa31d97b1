// The table-window engine over a small table of records: paging, the bar,
// and editing a record in place.
#include <string>
#include <vector>

#include "config/services.h"
#include "console/table.h"
#include "console_fixture.h"

namespace {

// The editor's side: records of two fields, "ABC" (3 wide) and "12" (2 wide).
std::vector<std::string> g_rec;
std::string g_buf;
int g_full_draws = 0;

void draw_line(tab_screen* t, int16_t rec, int16_t row) {
  std::string s = rec < int16_t(g_rec.size()) ? g_rec[size_t(rec)] : "     ";
  WN_outtxt(t->wn, (s.substr(0, 3) + " " + s.substr(3)).c_str(), 1, row, t->COLOR);
}
void draw_all(tab_screen* t) {
  ++g_full_draws;
  for (int16_t r = 0; r < t->KLINE; ++r) draw_line(t, int16_t(t->SLINE + r), int16_t(t->NLINE + r));
}
void read_line(int16_t rec) { g_buf = g_rec[size_t(rec)]; }
void write_line(int16_t rec) { g_rec[size_t(rec)] = g_buf; }
// Letters go into field 0, digits into field 1.
void red_char(tab_screen* t, uint8_t ch, int16_t& ok) {
  int pos = t->XLINE - t->L_x[t->WREC];
  bool letter = ch >= 'A' && ch <= 'Z';
  bool digit = ch >= '0' && ch <= '9';
  ok = (t->WREC == 0 && letter) || (t->WREC == 1 && digit);
  if (ok) g_buf[size_t(t->WREC == 0 ? pos : 3 + pos)] = char(ch);
}

class Table : public ConsoleTest {
 protected:
  tab_screen t{};
  void make(int records) {
    g_rec.clear();
    for (int k = 0; k < records; ++k) g_rec.push_back("AAA" + std::string(k < 10 ? "0" : "") + std::to_string(k));
    WN_ts* w = WN_create(0, 20, 0, 11, 15, 1);
    WN_displ(w);
    t.wn = w;
    t.KLINE = 10, t.NLINE = 1, t.BLINE = 1, t.LLINE = 6;
    t.QREC = 2, t.L_x[0] = 1, t.L_size[0] = 3, t.L_x[1] = 5, t.L_size[1] = 2;
    t.COLOR = 0x1F, t.COLOR_I = 0x70, t.COLOR_W = 0x4E;
    t.QLINE = int16_t(records);
    t.fun_screen = draw_all, t.fun_line_screen = draw_line;
    t.fun_read_line = read_line, t.fun_write_line = write_line, t.fun_red_char = red_char;
    draw_all(&t);
    tab_bar(&t, 1);
  }
};

TEST_F(Table, PagingKeepsTheFirstRecordWithinTheTable) {
  make(25);
  std::vector<int> slines;
  for (int k = 0; k < 3; ++k) {
    screen_doun(&t);
    slines.push_back(t.SLINE);
  }
  EXPECT_EQ(slines, (std::vector<int>{10, 15, 15}));
  EXPECT_EQ(cells(1, 1, 6), "AAA 15");
  screen_up(&t);
  EXPECT_EQ(t.SLINE, 5);
  screen_up(&t);
  screen_up(&t);
  EXPECT_EQ(t.SLINE, 0);

  make(2);
  screen_doun(&t);
  screen_up(&t);
  EXPECT_EQ(t.SLINE, 0);
  for (int k = 0; k < 5; ++k) line_down(&t);
  EXPECT_EQ(t.YLINE, 1);  // stops on the last record
  EXPECT_EQ(plat::screen_attr(2, 1), 0x70);
  EXPECT_EQ(plat::screen_attr(1, 1), 0x1F);
  line_up(&t);
  line_up(&t);
  EXPECT_EQ(t.YLINE, 0);
}

TEST_F(Table, BarScrollsByOneRecordAtTheEdges) {
  make(25);
  for (int k = 0; k < 9; ++k) line_down(&t);
  int draws = g_full_draws;
  line_down(&t);
  EXPECT_EQ(t.SLINE, 1);
  EXPECT_EQ(t.YLINE, 9);
  EXPECT_EQ(g_full_draws, draws + 1);
  EXPECT_EQ(plat::screen_attr(10, 1), 0x70);
  for (int k = 0; k < 9; ++k) line_up(&t);
  line_up(&t);
  EXPECT_EQ(t.SLINE, 0);
  EXPECT_EQ(t.YLINE, 0);
  line_up(&t);
  EXPECT_EQ(t.SLINE, 0);
}

TEST_F(Table, EditingTypesAcrossFieldsAndEnterStores) {
  make(3);
  line_down(&t);  // record 1
  // Typing past the end of the last field wraps into field 0; refused
  // characters (a digit in field 0) change nothing.
  keys({{2, '1'}, {0x2D, 'X'}, {0x15, 'Y'}, {0x2C, 'Z'}, {3, '4'}, {4, '5'}, {0x1E, 'Q'}, {SC_ENTER, 13}});
  EXPECT_EQ(line_edit(&t), 1);
  EXPECT_TRUE(SAVE_CNF);  // the stored record marks the configuration changed
  EXPECT_EQ(g_rec[1], "QYZ45");
  EXPECT_EQ(cells(2, 1, 6), "QYZ 45");
  EXPECT_EQ(plat::screen_attr(2, 1), 0x70);  // the bar again
  EXPECT_EQ(g_rec[0], "AAA00");
}

TEST_F(Table, DelAfterTypingLeavesTheRecordAsItWas) {
  make(3);
  keys({{0x2D, 'X'}, {SC_TAB, 9}, {3, '9'}, {SC_LEFT, 0}, {SC_LEFT, 0}, {SC_RIGHT, 0}, {SC_DEL, 0}});
  EXPECT_EQ(line_edit(&t), 0);
  EXPECT_FALSE(SAVE_CNF);
  EXPECT_EQ(g_rec[0], "AAA00");
  EXPECT_EQ(cells(1, 1, 6), "AAA 00");
  EXPECT_EQ(plat::screen_attr(1, 5), 0x70);
}

}  // namespace
