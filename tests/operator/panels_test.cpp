// The painters of the title bar and the information screen on the headless
// screen with the console's system windows and the shipped format file: the
// drive panel and its alarm, the title marks, the work indicator, and the
// panels whose figures are missing (no memory figure, no store): no order
// to the lines and no division by a zero total.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "config/linestate.h"
#include "config/services.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "messages/messages.h"
#include "operator/infoscreen.h"
#include "operator/zuv_inf.h"
#include "platform/cp866.h"
#include "platform/fileio.h"
#include "platform/hostmem.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/store.h"
#include "super/fon.h"
#include "super/macro.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "titlebar/cells.h"

namespace {

// Screen row of a row of window 2.
constexpr int W2 = 3;

class Panels : public ::testing::Test {
 protected:
  plat::MemFileIo io;
  void SetUp() override {
    zuv_reset();
    plat::set_fileio(&io);
    plat::settings_set("drives", "C", "c");
    io.mkdir("c");
    std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/data/ZUV_FRM", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string frm = bytes.str();
    int fd = io.open("c/ZUV_FRM", plat::IO_WRITE | plat::IO_CREATE);
    io.write_at(fd, frm.data(), frm.size(), 0);
    io.close(fd);
    F_fstart(50);
    ASSERT_EQ(checkMsg("C:\\ZUV_FRM", 1), 1);
    displ_start();
    // START_ZUV stays set: no yields while the drives are painted.
    P_VIZ = 1;
  }
  void TearDown() override { zuv_reset(); }
  static std::string at(int row, int col, int n) {
    return cp866::to_utf8(plat::screen_row(row).substr(size_t(col), size_t(n)).c_str());
  }
};

TEST_F(Panels, DriveShowsMegabytesAndWarnsBelowAMegabyte) {
  struct Case {
    int64_t free;
    const char* shown;
    uint8_t attr;
  } const cases[] = {
      {900000, "000.900", 0x9E},   // below 1,024 KB: highlighted
      {5000000, "005.000", 0x1F},  // format 841 with 5 and 0
      {1024000, "001.024", 0x1F},
  };
  Devices[0] = HardDrv{'C', TRUE, 3, FALSE, 0};
  for (const Case& c : cases) {
    io.free_bytes = c.free;
    inf_disk();
    EXPECT_EQ(at(W2 + 18, 30, 9), std::string("C:") + c.shown) << c.free;
    EXPECT_EQ(plat::screen_attr(W2 + 18, 32), c.attr) << c.free;
    EXPECT_EQ(Devices[0].free, int32_t(c.free / 1000));
  }
  // A network drive is shown only on a reserve working under the LAN.
  Devices[0].isLanDrv = TRUE;
  WN_clear(wn[2]);
  inf_disk();
  EXPECT_EQ(at(W2 + 18, 30, 2), "  ");
}

TEST_F(Panels, TitleMarksFollowTheirFlags) {
  DEBUG = 1;
  SAVE_CNF = TRUE;
  inf_deb();
  EXPECT_EQ(at(1, 10, 3), "D S");
  EXPECT_EQ(plat::screen_attr(1, 10), 0x94);
  EXPECT_EQ(plat::screen_attr(1, 12), 0x9E);
  DEBUG = 0;
  SAVE_CNF = FALSE;
  inf_deb();
  EXPECT_EQ(at(1, 10, 3), "   ");

  N_STB_BVS = 3;
  inf_BVS();
  EXPECT_EQ(at(1, 44, 4), ":003");
  N_STB_BVS = 0;
  inf_BVS();
  EXPECT_EQ(at(1, 44, 4), "    ");

  EXPECT_EQ(inf_attention(), 0);  // an empty attention list
  EXPECT_EQ(at(1, 15, 7), "Р В К C");
  F_MACRO = 5;  // a macro file plays: the mark at column 77
  EXPECT_EQ(inf_attention(), 1);
  EXPECT_EQ(plat::screen_attr(1, 77), 0x9E);
}

// The title bar shows the handle of the file opened last, once the
// start-up is over.
TEST_F(Panels, TitleShowsTheLastFileOpened) {
  WN_outtext(wn[0], "  ", 45, 1);
  int fd = ZUV_creat("C:\\FIRST.TXT", 0);
  ASSERT_GT(fd, 0);
  EXPECT_EQ(at(1, 45, 2), "  ");  // still starting: nothing shown
  START_ZUV = 0;
  int fd2 = ZUV_creat("C:\\SECOND.TXT", 0);
  ASSERT_GT(fd2, 0);
  char t[4];
  std::snprintf(t, sizeof t, "%02d", fd2);
  EXPECT_EQ(at(1, 45, 2), t);
  START_ZUV = 1;
  ZUV_close(fd2);
  ZUV_close(fd);
}

// The watchdog's board cells reach the map's bottom border only while the
// information screen is up.
TEST_F(Panels, BoardCellShowsItsAttributeOnTheInformationScreen) {
  const int row = W2 + LINE_STR_L + 2 + LINE_Q, col = LINE_STR_S + 2 * 2;
  DIAG_VOB[2].attr = 0x1E;
  board_cell(2);
  EXPECT_EQ(plat::screen_cell(row, col).ch, 254);
  EXPECT_EQ(plat::screen_attr(row, col), 0x1E);
  DIAG_VOB[2].attr = 0x14;
  NUMBER_WINDOW = 3;
  board_cell(2);
  EXPECT_EQ(plat::screen_attr(row, col), 0x1E);
  DIAG_VOB[2].attr = 0;
}

TEST_F(Panels, WorkIndicatorBlinksOnlyWithoutAWindow) {
  P_WORK = 0;
  viz_work();
  for (int r = 5; r <= 17; ++r) EXPECT_EQ(plat::screen_cell(r, 77).ch, 222) << r;
  EXPECT_EQ(plat::screen_attr(5, 77), 0x1E);
  viz_work();
  EXPECT_EQ(plat::screen_cell(17, 77).ch, ' ');
  EXPECT_EQ(plat::screen_attr(17, 77), 0x11);
  NUMBER_WINDOW = 3;
  viz_work();
  EXPECT_EQ(plat::screen_cell(5, 77).ch, ' ');
  EXPECT_EQ(P_WORK, 0);
}

TEST_F(Panels, MissingFiguresOrderNothingAndNeverDivideByZero) {
  // Shares of the archive: a zero total gives no figure.
  struct Share {
    uint32_t part, total;
    int32_t pct;
  } const shares[] = {{5, 10, 50}, {1, 3, 33}, {0, 0, -1}, {10, 0, -1}, {7, 5, 100}, {4000000000u, 4000000000u, 100}};
  for (const Share& s : shares) EXPECT_EQ(tarx_share(s.part, s.total), s.pct) << s.part << "/" << s.total;

  // A centre of trunk lines with memory enough and no archive at all.
  DESLN lines[4]{};
  for (int k = 0; k < 4; ++k) {
    lines[k].num_line = uint16_t(k);
    lines[k].type_line = tln_MAG;
  }
  DESLN* saved = TABLIN;
  const uint16_t q = QLINES, qt = QLINES_TOTAL;
  TABLIN = lines;
  QLINES = 2;
  QLINES_TOTAL = 4;
  const int32_t emk = EMK_TARX;
  EMK_TARX = 0;
  DMEM_MIN = 20;
  TARX_MIN = 10;
  rs_read_null();
  enableWriteToBufRead = TRUE;
  IS_BD_MEM = IS_BD_ARX = FALSE;
  plat::host_free_memory_fix(1000000);
  inf_mem();
  inf_tarx();
  EXPECT_EQ(IS_BD_MEM, FALSE);
  EXPECT_EQ(IS_BD_ARX, FALSE);
  EXPECT_EQ(rs_q_bufer(), 0);  // no line was ordered into S_BD
  EXPECT_EQ(at(W2 + 17, 4, 21), "Св. память: 1.000.000");
  // Below the threshold of 20 KB: the alarm.
  plat::host_free_memory_fix(20 * 1024 - 1);
  inf_mem();
  EXPECT_EQ(IS_BD_MEM, TRUE);
  EXPECT_EQ(at(W2 + 17, 4, 18), "Св. память: 20.479");
  plat::host_free_memory_real();
  IS_BD_MEM = FALSE;
  rs_read_null();
  EXPECT_EQ(at(W2 + 17, 30, 30), "Свободно:пасп.----% текст----%");

  // The productivity count restarts at every reading, even behind a window.
  SRED = 7;
  NUMBER_WINDOW = 3;
  proiz_inf();
  EXPECT_EQ(SRED, 0);

  TABLIN = saved;
  QLINES = q;
  QLINES_TOTAL = qt;
  EMK_TARX = emk;
  enableWriteToBufRead = FALSE;
}

}  // namespace
