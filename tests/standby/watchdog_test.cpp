// The board watchdog on the simulated clock with emulated boards: a board
// that answers, one that falls silent (its cell's timeline, one alarm, its
// switched lines cleared, on a reserve marked not loaded) and comes back;
// the switch-over's question to boards that do not confirm; the
// free-memory text.
#include <vector>

#include "boards/board_centre.h"
#include "config/linestate.h"
#include "console/menu.h"
#include "operator/zuv_inf.h"
#include "platform/hostmem.h"
#include "platform/keyboard.h"
#include "standby/replay.h"
#include "standby/standby.h"
#include "titlebar/cells.h"

namespace {

class Watchdog : public BoardCentre {
 protected:
  void SetUp() override {
    BoardCentre::SetUp();
    start();
    load(0);
    ASSERT_EQ(start_work(0), 1);
    load(1);
    ASSERT_EQ(start_work(1), 1);
    Q_CHANEL = 2;
    inf_vob_start();
    rs_read_null();
    enableWriteToBufRead = TRUE;
  }
  // One second of the clock process: the poll, then what comes back.
  void second() {
    diag_vob_time();
    plat::sim_advance_ms(1000);
    for (int i = 0; i < 4; ++i) plat::pump_poll();
    SIORS ev;
    while (get_rs(&ev)) {
      if (ev.sourc == EV_CMD) commands.push_back({int(ev.line), int(ev.s), int(ev.p.inf[0])});
    }
  }
  struct Cmd {
    int line, code, a;
  };
  std::vector<Cmd> commands;
};

TEST_F(Watchdog, ABoardThatFallsSilentAndComesBack) {
  for (int s = 0; s < 20; ++s) second();
  EXPECT_EQ(DIAG_VOB[0].attr, 0x1F);
  EXPECT_EQ(DIAG_VOB[0].sost, 0);
  EXPECT_LE(DIAG_VOB[0].count, 1);
  ASSERT_EQ(set_commut(1, 2), 1);
  isRESERV = 1;
  plat::emu::faults(bm).no_reply = -1;
  std::vector<int> attrs;
  for (int s = 0; s < 21; ++s) {
    second();
    attrs.push_back(DIAG_VOB[0].attr);
  }
  const std::vector<int> want = {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F,
                                 0x1F, 0x1F, 0x1F, 0x1E, 0x14, 0x1E, 0x14, 0x1E, 0x14, 0x1E};
  EXPECT_EQ(attrs, want);
  // The alarm once: the switched lines told to clear, the commutation gone,
  // the board not loaded on the reserve.
  int clears = 0;
  for (const Cmd& c : commands)
    if (c.code == 31 && c.a == 246) ++clears;
  EXPECT_EQ(clears, 2);
  EXPECT_EQ(T_SWITCH[1], -1);
  EXPECT_EQ(get_inf_zagr(0), '0');
  EXPECT_EQ(VOB[0].regim, '0');
  EXPECT_EQ(DIAG_VOB[1].attr, 0x1F);  // the other board works on
  // It answers again: working at the next reply.
  plat::emu::faults(bm).no_reply = 0;
  put_inf_zagr(0, '2');
  second();
  EXPECT_EQ(DIAG_VOB[0].attr, 0x1F);
  EXPECT_EQ(DIAG_VOB[0].sost, 0);
  EXPECT_EQ(DIAG_VOB[0].count, 0);
  // A board number past the eighth is not a board.
  SIORS ev = make_siors(EV_VOB, 0, '2', 0, 8, 127);
  EXPECT_EQ(ddiag_vob(&ev), 0);
}

// Two boards, one of which does not confirm: the operator is asked; No
// keeps the reserve, Yes makes it the main and restarts the lines.
TEST_F(Watchdog, TheSwitchOverAsksWhenABoardDoesNotConfirm) {
  StartMainModeFromReserv();  // on a main: nothing
  EXPECT_EQ(isRESERV, 0);
  isRESERV = 1;
  plat::emu::faults(br).no_reply = -1;
  P_LINE = NLINES_FON;  // the console asks
  plat::emu::clear_wire_log(bm);
  plat::key_inject(0, 'N');
  StartMainModeFromReserv();
  EXPECT_EQ(isRESERV, 1);
  EXPECT_EQ(wire(bm), "FF 2B 0E 00");  // the take-over, on the service channel
  rs_read_null();
  plat::key_inject(0, 'Y');
  StartMainModeFromReserv();
  EXPECT_EQ(isRESERV, 0);
  StartMainModeFromReserv();  // there is no way back, and nothing more to do
  EXPECT_EQ(isRESERV, 0);
}

// Every board confirms: no question; every line but a free reserve line
// gets the reset and the restart of its protocol, the reserve line the
// state command S_BD.
TEST_F(Watchdog, TheSwitchOverRestartsTheLines) {
  for (int l = 0; l < 13; ++l) TABLIN[l].type_line = tln_ODP;
  TABLIN[4].type_line = tln_RS;
  TABLIN[5].type_line = tln_RSV;
  isRESERV = 1;
  P_LINE = NLINES_FON;
  StartMainModeFromReserv();
  EXPECT_EQ(isRESERV, 0);
  std::vector<std::pair<int, int>> got;
  SIORS ev;
  while (rs_read(&ev))
    if (ev.sourc == EV_CMD && ev.line >= 3 && ev.line <= 5) got.push_back({int(ev.line), int(ev.s)});
  const std::vector<std::pair<int, int>> want = {{3, 35}, {3, 34}, {5, 4}};
  EXPECT_EQ(got, want);
}

// The command menu's last item: on a main it is refused without a
// question; on a reserve it asks first (the console password, when one is
// set, comes next: start_test.cpp tests its check).
TEST_F(Watchdog, TheMenuItemRunsOnAReserveOnly) {
  SDEFMENU m{};
  m.tek_line = 15;
  P_LINE = NLINES_FON;
  exeCmd(&m);  // no key is waiting: a question would never end
  EXPECT_EQ(isRESERV, 0);
  isRESERV = 1;
  for (char key : {'N', 'Y'}) {
    SCOPED_TRACE(key);
    plat::key_inject(0, uint8_t(key));
    exeCmd(&m);
    EXPECT_FALSE(plat::key_waiting());
    EXPECT_EQ(isRESERV, key == 'Y' ? 0 : 1);
  }
}

TEST(FreeMemory, DigitsInGroupsOfThree) {
  struct Row {
    int64_t bytes;
    const char* text;
  };
  const Row rows[] = {{123456, "123.456"}, {1234567, "1.234.567"}, {999, "999"},       {0, "0"},
                      {1000, "1.000"},     {4294967295LL, "4.294.967.295"},
                      {int64_t(1) << 40, "9.999.999.999"}};  // what 13 characters hold
  for (const Row& r : rows) {
    char out[14];
    mem_text(r.bytes, out);
    EXPECT_STREQ(out, r.text) << r.bytes;
  }
  plat::host_free_memory_fix(123456);
  char out[14];
  inf_mem_t(out);
  EXPECT_STREQ(out, "123.456");
  plat::host_free_memory_fix(int64_t(16) << 30);  // a host's gigabytes: the start-up row's nine columns
  inf_mem_t(out);
  EXPECT_STREQ(out, "9.999.999");
  plat::host_free_memory_real();
  inf_mem_t(out);
  EXPECT_GE(std::strlen(out), 1u);
}

}  // namespace
