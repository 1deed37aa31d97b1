// The per-line buffer file: preparing the file, round trips through the
// windows, windows near the end of an area that must not touch the next
// area or line, and file failures reported as failures.
#include <vector>

#include "files/files_fixture.h"
#include "lines/buffer.h"
#include "tables/desln.h"

namespace {

// The byte the fixture file holds at a file offset.
uint8_t pat(long off) { return uint8_t(off % 251 + 1); }

class BufferFile : public DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    QLINES = 3;
    table.assign(5, DESLN{});
    TABLIN = table.data();
    for (int l = 0; l < 3; ++l) TABLIN[l].loc_ln = &loc[l];
  }
  // The whole buffer file filled with pat().
  void fill() {
    std::string s(3 * BUF_LINE, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = char(pat(long(i)));
    put("BUF.DAT", s);
  }
  void start(int line) {
    ASSERT_EQ(bufer_start("C:\\BUF.DAT"), 0);
    ASSERT_EQ(InitLocBuffers(line, loc[line].buffers), 1);
  }
  void write_at(int line, int area, int pos, const std::string& s) {
    ASSERT_EQ(buf_kyw(line, area, pos), 1);
    for (char c : s) ASSERT_EQ(buf_write(line, area, uint8_t(c)), 1) << line << "/" << area << " @" << buf_get_kyw(line, area);
  }
  // Moves a window elsewhere so that what it holds goes to the file.
  void write_back(int line, int area) {
    uint8_t c;
    ASSERT_EQ(buf_kyr(line, area, 2000), 1);
    ASSERT_EQ(buf_read(line, area, &c), 1);
  }

  std::vector<DESLN> table;
  loc_dsc loc[3] = {};
  plat::MemFileIo mem;  // used by the tests that swap the seam
};

}  // namespace

TEST_F(BufferFile, StartMakesAFileOfExactLengthAndKeepsAGoodOne) {
  EXPECT_EQ(bufer_start(nullptr), 1);
  EXPECT_EQ(bufer_start("Q:\\BUF.DAT"), 1);  // no such drive
  ASSERT_EQ(bufer_start("C:\\BUF.DAT"), 0);
  EXPECT_EQ(get("BUF.DAT"), std::string(3 * BUF_LINE, '\0'));
  EXPECT_EQ(ZUV_tell(FBUF), 0);

  fill();
  std::string good = get("BUF.DAT");
  ASSERT_EQ(bufer_start("C:\\BUF.DAT"), 0);
  EXPECT_EQ(get("BUF.DAT"), good);

  put("BUF.DAT", "short");
  ASSERT_EQ(bufer_start("C:\\BUF.DAT"), 0);
  EXPECT_EQ(get("BUF.DAT"), std::string(3 * BUF_LINE, '\0'));
  EXPECT_EQ(getCntOpenFile(), 1);

  // A file of the wrong length that cannot be laid out again.
  ZUV_closeall();
  plat::settings_set("drives", "C", ".");
  plat::set_fileio(&mem);
  int fd = ZUV_creat("C:\\BUF.DAT", 0);
  ASSERT_EQ(ZUV_write(fd, "short", 5), 5);
  ZUV_close(fd);
  mem.free_bytes = 100;  // the disk is full
  EXPECT_EQ(bufer_start("C:\\BUF.DAT"), 2);
  EXPECT_EQ(getCntOpenFile(), 0);
}

TEST_F(BufferFile, RoundTripThroughWindowMovesAndPositionLimits) {
  start(1);
  std::string text;
  for (int i = 0; i < 300; ++i) text += char('A' + i % 26);
  write_at(1, 0, 0, text);
  EXPECT_EQ(get("BUF.DAT").substr(BUF_LINE, 256), text.substr(0, 256));  // written back at 256
  ASSERT_EQ(buf_kyr(1, 0, 0), 1);
  std::string back;
  uint8_t c;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(buf_read(1, 0, &c), 1);
    back += char(c);
  }
  EXPECT_EQ(back, text);
  EXPECT_EQ(buf_get_kyr(1, 0), 300);
  EXPECT_EQ(buf_back(1, 0), 1);
  EXPECT_EQ(buf_get_kyr(1, 0), 299);

  // The last byte of an area: one write, then the area is full.
  ASSERT_EQ(buf_kyw(1, 0, 5119), 1);
  EXPECT_EQ(buf_write(1, 0, 'z'), 1);
  EXPECT_EQ(buf_write(1, 0, 'y'), 0);
  EXPECT_EQ(buf_get_kyw(1, 0), 5120);
  ASSERT_EQ(buf_kyr(1, 0, 5119), 1);
  EXPECT_EQ(buf_read(1, 0, &c), 1);
  EXPECT_EQ(c, 'z');
  EXPECT_EQ(buf_read(1, 0, &c), 0);

  struct Bad {
    int line, area, pos;
  } bad[] = {{-1, 0, 0}, {3, 0, 0}, {0, 2, 0}, {1, 0, 5120}, {1, 1, -1}};
  for (const auto& b : bad) {
    EXPECT_EQ(buf_kyr(b.line, b.area, b.pos), 0);
    EXPECT_EQ(buf_kyw(b.line, b.area, b.pos), 0);
  }
  EXPECT_EQ(buf_write(3, 0, 'x'), 0);
  EXPECT_EQ(buf_read(1, 0, nullptr), 0);
  TABLIN[2].loc_ln = nullptr;  // a line without local data has no buffers
  EXPECT_EQ(buf_write(2, 0, 'x'), 0);
  EXPECT_EQ(buf_get_kyw(2, 0), 0);
  EXPECT_EQ(InitLocBuffers(3, loc[0].buffers), 0);
  EXPECT_EQ(InitLocBuffers(0, nullptr), 0);
}

TEST_F(BufferFile, WindowsNearAreaEndsNeverSpillIntoTheNextAreaOrLine) {
  fill();
  ASSERT_EQ(bufer_start("C:\\BUF.DAT"), 0);
  for (int l = 0; l < 3; ++l) ASSERT_EQ(InitLocBuffers(l, loc[l].buffers), 1);

  // A fresh window reads what the file holds, at its start and near its end.
  uint8_t c;
  ASSERT_EQ(buf_read(0, 0, &c), 1);
  EXPECT_EQ(c, pat(0));
  ASSERT_EQ(buf_kyr(1, 1, 5119), 1);
  ASSERT_EQ(buf_read(1, 1, &c), 1);
  EXPECT_EQ(c, pat(BUF_LINE + BUF_AREA + 5119));

  // Windows open near the ends of line 1's areas while the neighbours write
  // their first bytes and go to the file first.
  write_at(1, 0, 5100, std::string(20, 'a'));
  write_at(1, 1, 5110, std::string(10, 'b'));
  write_at(2, 0, 0, "NEXT");
  write_back(2, 0);
  write_at(1, 1, 0, "XYZ");  // area 1's window leaves the end of line 1
  write_back(1, 1);
  write_back(1, 0);

  std::string f = get("BUF.DAT");
  ASSERT_EQ(f.size(), size_t(3 * BUF_LINE));
  long a0 = BUF_LINE, a1 = BUF_LINE + BUF_AREA, next = 2 * BUF_LINE;
  EXPECT_EQ(f.substr(a0 + 5100, 20), std::string(20, 'a'));
  EXPECT_EQ(f.substr(a1, 3), "XYZ");
  EXPECT_EQ(f.substr(a1 + 5110, 10), std::string(10, 'b'));
  EXPECT_EQ(f.substr(next, 4), "NEXT");
  for (long off = 0; off < long(f.size()); ++off) {
    bool written = (off >= a0 + 5100 && off < a1) || (off >= a1 && off < a1 + 3) ||
                   (off >= a1 + 5110 && off < next) || (off >= next && off < next + 4);
    if (!written) {
      ASSERT_EQ(uint8_t(f[off]), pat(off)) << "offset " << off;
    }
  }
}

TEST_F(BufferFile, FileFailuresFailTheCallAndLoseNothing) {
  plat::settings_set("drives", "C", ".");
  plat::set_fileio(&mem);
  start(0);
  write_at(0, 0, 0, std::string(256, 'w'));  // fills the first window

  mem.fail_write(1);  // the write-back of the next move
  EXPECT_EQ(buf_write(0, 0, 'v'), 0);
  EXPECT_EQ(buf_get_kyw(0, 0), 256);
  EXPECT_EQ(mem.contents("BUF.DAT").substr(0, 256), std::string(256, '\0'));
  EXPECT_EQ(buf_write(0, 0, 'v'), 1);  // the file works again: nothing was lost
  EXPECT_EQ(mem.contents("BUF.DAT").substr(0, 256), std::string(256, 'w'));

  mem.fail_read(1);  // the load of the next move
  ASSERT_EQ(buf_kyr(0, 0, 0), 1);
  uint8_t c = 0;
  EXPECT_EQ(buf_read(0, 0, &c), 0);
  EXPECT_EQ(buf_get_kyr(0, 0), 0);
  EXPECT_EQ(buf_read(0, 0, &c), 1);
  EXPECT_EQ(c, 'w');
  ASSERT_EQ(buf_kyr(0, 0, 256), 1);
  EXPECT_EQ(buf_read(0, 0, &c), 1);
  EXPECT_EQ(c, 'v');
}
