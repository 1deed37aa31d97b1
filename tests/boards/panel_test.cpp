// The commutation panel files: the load of a panel file and its refusals,
// the save beside the old file with its backup, and the insertion and
// deletion of pairs with the bytes they send the board.
#include "board_centre.h"

#include "boards/panel.h"
#include "platform/cp866.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "platform/keyboard.h"

namespace {

class Panel : public BoardCentre {
 protected:
  // Board 1 (lines 8-11) of kind 'K'.
  void SetUp() override {
    BoardCentre::SetUp();
    start();
    VOB[1].type = 'K';
  }
  void write(const std::string& text) {
    int fd = ZUV_creat("C:\\kmt01.pnl", 0);
    ASSERT_GE(fd, 0);
    ZUV_write(fd, text.data(), uint16_t(text.size()));
    ZUV_close(fd);
  }
  const char* panel(const std::string& text) {
    write(text);
    int fd = ZUV_open("C:\\kmt01.pnl", 0);
    const char* err = kmt_load(1, fd);
    ZUV_close(fd);
    return err;
  }
  static std::string read(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static std::string pairs() {
    std::string s;
    for (int i = 0; i < Q_KMT[1]; ++i)
      s += std::to_string(S_KMT[1][i].line1) + "-" + std::to_string(S_KMT[1][i].line2) + " ";
    return s;
  }
};

TEST_F(Panel, NameInTheFirmwareDirectory) {
  char name[81];
  ASSERT_EQ(getNameFilKmt("D:\\FIRM\\VOB.BIN", 1, name), 1);
  EXPECT_STREQ(name, "D:\\FIRM\\kmt01.pnl");
  ASSERT_EQ(getNameFilKmt("X:VOB.BIN", 0, name), 1);
  EXPECT_STREQ(name, "X:kmt00.pnl");
  EXPECT_EQ(getNameFilKmt("D:\\VOB.BIN", -1, name), 0);
  EXPECT_EQ(getNameFilKmt("D:\\VOB.BIN", 8, name), 0);
  EXPECT_EQ(isKmtx86(1), 1);
  EXPECT_EQ(isKmtx86(0), 0);
  EXPECT_EQ(isKmtx86(9), 0);
}

TEST_F(Panel, LoadKeepsFileOrderAndSkipsComments) {
  EXPECT_EQ(panel("; the panel\r\n\r\n011-008\r\n  ; note\r\n009-010\r\n"), nullptr);
  EXPECT_EQ(pairs(), "11-8 9-10 ");
  EXPECT_EQ(is_such_fld(1, 8), 1);
  EXPECT_EQ(is_such_fld(1, 10), 1);
  EXPECT_EQ(is_such_fld(1, 8 + 256), 0);  // compared in full, not as a byte
  EXPECT_EQ(panel(""), nullptr);           // an empty file: no pairs
}

TEST_F(Panel, RefusedFilesLeaveThePanel) {
  ASSERT_EQ(panel("008-009\r\n"), nullptr);
  const char* bad[] = {
      "007-009\r\n",           // line1 off the board
      "008-012\r\n",           // line2 off the board
      "008-010\r\n010-011\r\n",  // a line in two pairs
      "009-009\r\n",           // a line with itself
      "xyz\r\n",
  };
  for (const char* text : bad) {
    const char* err = panel(text);
    ASSERT_NE(err, nullptr) << text;
    EXPECT_STREQ(err, "Ош в номере линии"_866) << text;
    EXPECT_EQ(pairs(), "8-9 ") << text;
  }
}

TEST_F(Panel, SaveWritesBesideWithBackupAndReadsBack) {
  ASSERT_EQ(panel("011-008\r\n009-010\r\n"), nullptr);
  EXPECT_EQ(save_f_kmt(1), 1);
  EXPECT_EQ(read((root + "/KMT01.BAK").c_str()), "011-008\r\n009-010\r\n");
  ASSERT_EQ(kmt_delete(1, 0), 0);
  EXPECT_EQ(save_f_kmt(1), 1);
  EXPECT_EQ(read((root + "/KMT01.PNL").c_str()), "009-010\r\n");
  EXPECT_EQ(read((root + "/KMT01.BAK").c_str()), "011-008\r\n009-010\r\n");
  // A failed write says so and leaves the file as it was.
  std::filesystem::create_directory(root + "/KMT01.PN$");
  EXPECT_EQ(save_f_kmt(1), 0);
  std::filesystem::remove(root + "/KMT01.PN$");
  EXPECT_EQ(read((root + "/KMT01.PNL").c_str()), "009-010\r\n");
  EXPECT_EQ(save_f_kmt(0), 0);
}

TEST_F(Panel, InsertAndDeleteSendTheirBoardBytes) {
  load(1);
  ASSERT_EQ(start_work(1), 1);
  plat::emu::clear_wire_log(br);
  EXPECT_EQ(kmt_insert(1, 10, 8), 0);
  EXPECT_EQ(kmt_insert(1, 9, 11), 0);  // sorted by line1
  EXPECT_EQ(pairs(), "9-11 10-8 ");
  // The board connects its channels through as it is told.
  for (int i = 0; i < 20; ++i) plat::pump_poll();
  const auto& v = plat::emu::view(br);
  EXPECT_EQ(v.connected[1], 3);
  EXPECT_EQ(v.connected[3], 1);
  EXPECT_EQ(v.connected[2], 0);
  EXPECT_EQ(v.connected[0], 2);
  EXPECT_EQ(kmt_insert(1, 11, 8), -1);  // both connected already
  EXPECT_EQ(kmt_insert(1, 7, 8), -1);   // off the board
  EXPECT_EQ(kmt_delete(1, 1), 0);
  EXPECT_EQ(kmt_delete(1, 0), 0);  // the last pair: no pairs left
  EXPECT_EQ(Q_KMT[1], 0);
  EXPECT_EQ(S_KMT[1], nullptr);
  EXPECT_EQ(kmt_delete(1, 0), -1);
  for (int i = 0; i < 20; ++i) plat::pump_poll();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(v.connected[c], -1) << c;
  // On the line of line1: the address, then "," ")" or "," "*" and both
  // lines counted from the board's first.
  EXPECT_EQ(wire(br), "82 2C 29 02 00 81 2C 29 01 03 82 2C 2A 02 00 81 2C 2A 01 03");
}

std::vector<std::string> g_sent;
int take_text(char* text, int direction) {
  g_sent.push_back(std::to_string(direction) + ":" + cp866::to_utf8(text));
  free_mem(text, 208);
  return 1;
}

TEST_F(Panel, PrintedAsServiceTelegrams) {
  // Six pairs: the sixth entry would pass 68 characters and starts a row.
  KMT_PAIR six[6] = {{8, 9}, {10, 11}, {12, 13}, {14, 15}, {16, 17}, {18, 19}};
  S_KMT[1] = six;
  Q_KMT[1] = 6;
  g_sent.clear();
  EXPECT_EQ(kmt_print(1, take_text, 7), 1);
  S_KMT[1] = nullptr;
  Q_KMT[1] = 0;
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0],
            "7:КОММУТАЦИОННАЯ ПАНЕЛЬ: ФЕЖ01 ЛИНИИ0008-0012 ЭЛ.06\r\nNN: Линия1/Линия2\r\n"
            "01:008/009  02:010/011  03:012/013  04:014/015  05:016/017  \r\n06:018/019  ");
  g_sent.clear();
  EXPECT_EQ(kmt_print(1, take_text, 7), 1);  // no pairs: no telegram
  EXPECT_TRUE(g_sent.empty());
}

// The window: keys as a table, each case from the same panel of two pairs,
// with golden rows of the screen it leaves (system window 2 starts on screen
// row 3, its cells at column 3 + 19 k).
TEST_F(Panel, WindowKeys) {
  WN_start(1);
  wn_create_all();
  WN_displ(wn[2]);
  plat::key_esc_when_empty(true);
  load(1);
  ASSERT_EQ(start_work(1), 1);
  EXPECT_EQ(wnKmtx86(0), 0);  // not a 'K' board
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> keys;  // scan, character
    std::string pairs;
    std::vector<std::pair<int, const char*>> rows;
  };
  auto digits = [](const char* t) {
    std::vector<std::pair<int, int>> k;
    for (; *t; ++t) k.push_back(*t == '\r' ? std::pair{28, 13} : std::pair{0, int(*t)});
    return k;
  };
  auto with = [](std::vector<std::pair<int, int>> a, const std::vector<std::pair<int, int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::pair<int, int> INS{SC_INS, 0}, DEL{SC_DEL, 0}, RIGHT{SC_RIGHT, 0}, END{SC_END, 0};
  const Case cases[] = {
      {"the page", {}, "8-10 9-11 ",
       {{3, "К О М М У Т А Ц И О Н Н А Я   П А Н Е Л Ь: 01/0008-0012л 02эл"},
        {5, "[008л \x11-\x10 010л]    [009л \x11-\x10 011л]"},
        {21, " F1 - help F2 - сохранить INS - добавить DEL - удалить"}}},
      {"Del removes the pair under the cursor", {RIGHT, DEL}, "8-10 ", {{3, " 01эл"}}},
      {"End and Del: the last pair", {END, DEL}, "8-10 ", {}},
      {"Ins refuses a connected line and a line off the board",
       with({DEL, INS}, digits("009\r\r007\r013\r012\r011\r")), "9-11 ", {}},
      {"Ins of a free pair, typed", with({DEL, DEL, INS}, digits("011\r009\r")), "11-9 ",
       {{5, "[011л \x11-\x10 009л]"}}},
      {"Esc in line 2 leaves no change", with({INS}, digits("008\r")), "8-10 9-11 ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    S_KMT[1] = nullptr;
    Q_KMT[1] = 0;
    ASSERT_EQ(kmt_insert(1, 8, 10), 0);
    ASSERT_EQ(kmt_insert(1, 9, 11), 1);
    plat::key_reset();
    for (auto [sc, ch] : c.keys) plat::key_inject(uint8_t(sc), uint8_t(ch));
    EXPECT_EQ(wnKmtx86(1), 1);  // the queue run dry gives Esc
    EXPECT_EQ(pairs(), c.pairs);
    for (const auto& [n, text] : c.rows)
      EXPECT_NE(plat::screen_row_utf8(n).find(text), std::string::npos) << n << ":\n" << screen();
  }
}

}  // namespace
