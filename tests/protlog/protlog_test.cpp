// The protocol files: laid out at start with the previous run's kept as
// .bak; lines of at most 77 characters and CR LF; the write position back
// at 0 near the end of the file; nothing written while the start-up runs
// or while the protocol direction has no line.
#include <gtest/gtest.h>

#include <string>

#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "platform/fileio.h"
#include "platform/settings.h"
#include "protlog/protlog.h"
#include "support/protocol.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace {

char name1[] = "C:\\PROT1.TXT", name2[] = "C:\\PROT2.TXT", name3[] = "C:\\PROT3.TXT";

class ProtocolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    zuv_reset();
    plat::settings_set("drives", "C", ".");
    plat::set_fileio(&mem);
    QLINES = 4;
    QLINES_TOTAL = 6;
    for (auto& d : table) d = DESLN{};
    TABLIN = table;
    NAME_PROT[1] = name1;
    NAME_PROT[2] = name2;
    NAME_PROT[3] = name3;
    prot_dir = STB_ROUTE{};
    prot_dir.line1 = 3;
    STB_PROT = &prot_dir;
    START_ZUV = 0;
  }
  void TearDown() override { zuv_reset(); }
  std::string bytes(int h, int32_t from, int32_t n) {
    std::string b(size_t(n), '\0');
    ZUV_lseek(F_PROT[h], from, 0);
    ZUV_read(F_PROT[h], b.data(), uint16_t(n));
    return b;
  }
  plat::MemFileIo mem;
  DESLN table[6];
  STB_ROUTE prot_dir;
};

}  // namespace

TEST_F(ProtocolFiles, LinesAreCutAt77CharactersAndWrittenOnlyWithAProtocolLine) {
  ASSERT_EQ(prot_st(), 0);
  const std::string hundred(100, 'X');
  ASSERT_EQ(write_prot(hundred.c_str(), -1), 1);
  EXPECT_EQ(PROT_END[1], 79);
  EXPECT_EQ(bytes(1, 0, 80), std::string(77, 'X') + "\r\n" + std::string(1, '\0'));
  // The line of a line with protocol file 2 goes there.
  table[0].t_prot = 2;
  P_LINE = 0;
  ASSERT_EQ(write_prot("SECOND", -1), 1);
  EXPECT_EQ(PROT_END[2], 8);
  // No line in the protocol direction, or the start-up running: nothing.
  prot_dir.line1 = -1;
  EXPECT_EQ(write_prot("LOST", -1), 0);
  prot_dir.line1 = 3;
  START_ZUV = 1;
  EXPECT_EQ(write_prot("LOST", -1), 1);
  START_ZUV = 0;
  EXPECT_EQ(PROT_END[1], 79);
  EXPECT_EQ(PROT_END[2], 8);
  // The next start keeps this run's file as .bak and begins a new one.
  ASSERT_EQ(prot_st(), 0);
  EXPECT_EQ(PROT_END[1], 0);
  EXPECT_EQ(bytes(1, 0, 4), std::string(4, '\0'));
  const int bak = ZUV_open("C:\\PROT1.bak", F_RDONLY);
  ASSERT_GE(bak, 0);
  char b[4] = {};
  ZUV_read(bak, b, 3);
  ZUV_close(bak);
  EXPECT_EQ(std::string(b), "XXX");
  EXPECT_EQ(ZUV_lseek(F_PROT[1], 0, 2), PROT_SIZE);
}

TEST_F(ProtocolFiles, TheWritePositionGoesBackToTheStartNearTheEnd) {
  ASSERT_EQ(prot_st(), 0);
  const std::string line(77, 'L');
  int32_t last = 0;
  int n = 0;
  while (PROT_END[1] != 0 || n == 0) {
    last = PROT_END[1];
    ASSERT_EQ(write_prot(line.c_str(), -1), 1);
    ++n;
  }
  // The last line ended where the next 80 bytes would pass the end.
  EXPECT_EQ(n, (PROT_SIZE - 81) / 79 + 1);
  EXPECT_GT(last + 79 + 80, PROT_SIZE - 1);
  EXPECT_EQ(bytes(1, last, 79), line + "\r\n");
  ASSERT_EQ(write_prot("FIRST AGAIN", -1), 1);
  EXPECT_EQ(bytes(1, 0, 13), "FIRST AGAIN\r\n");
  EXPECT_EQ(PROT_END[1], 13);
}
