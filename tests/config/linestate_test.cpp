// The line-state setter on a small line table: statistics of the timed
// states, the busy alarm of exchange directions, delayed reports of trunk
// and office lines, the protocol line, the context record, the status cells.
//
// The protocol lines are read from protocol file 1 (in memory, with the
// protocol direction on line 18); the context file of the store and the
// daily statistics file are read back (in memory too).
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "config/hardware.h"
#include "config/linestate.h"
#include "config/services.h"
#include "console/syswin.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "office/office.h"
#include "platform/cp866.h"
#include "platform/fileio.h"
#include "platform/settings.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "stat/stat.h"
#include "store/store.h"
#include "support/protocol.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/hardware.h"
#include "tables/names.h"
#include "tables/params.h"
#include "titlebar/cells.h"

namespace {
char prot_names[3][16] = {"C:\\PROT.LOG", "C:\\PROT2.LOG", "C:\\PROT3.LOG"};

constexpr int N = 20;  // board lines

class SetState : public ::testing::Test {
 protected:
  void SetUp() override {
    zuv_reset();
    QLINES = N;
    QLINES_TOTAL = N + 2;
    NLINES_TIME = N;
    NLINES_FON = N + 1;
    TABLIN = table;
    for (int n = 0; n < N + 2; ++n) {
      table[n] = DESLN{};
      clear_desc_line(n);
      table[n].diag = line_cell(n);
      table[n].stat_ln = &stat[n];
      stat[n] = t_stat_bd{};
    }
    START_ZUV = 0;
    P_VIZ = 1;
    enableWriteToBufRead = 1;
    RS_QLINES = N + 2;  // commands reach every process slot
    // The context file, in memory: every write to it is a line's record.
    plat::settings_set("drives", "C", ".");
    plat::set_fileio(&io);
    F_SYS = int16_t(ZUV_creat("C:\\ZUV.SYS", 0));
    F_KK_STAT = int16_t(ZUV_creat("C:\\26122026.STS", 0));
    // The protocol: its three files and its direction with a line.
    for (int h = 1; h <= 3; ++h) NAME_PROT[h] = prot_names[h - 1];
    ASSERT_EQ(prot_st(), 0);
    prot_dir = STB_ROUTE{};
    prot_dir.line1 = 18;
    prot_dir.kline = 1;
    STB_PROT = &prot_dir;
    read_from = 0;
    at(0);
  }
  void TearDown() override {
    zuv_reset();
  }
  // Records written to the context and statistics files since the set-up,
  // the state the context file holds for a line, and the day counters the
  // statistics file holds for it.
  long context_writes() const { return io.sys_writes; }
  long stat_writes() const { return io.stat_writes; }
  t_stat_bd stat_in_file(int line) {
    uint8_t b[STAT_BD_SIZE] = {};
    ZUV_lseek(F_KK_STAT, int32_t(STAT_ZUV_SIZE + STAT_LINE_SIZE * size_t(line) + STAT_HD_SIZE), 0);
    ZUV_read(F_KK_STAT, b, sizeof b);
    t_stat_bd r{};
    stat_bd_decode(b, r);
    return r;
  }
  int context_state(int line) {
    uint8_t b[2] = {0xFF, 0xFF};
    ZUV_lseek(F_SYS, 100 + 12 * line, 0);
    ZUV_read(F_SYS, b, 2);
    return int16_t(b[0] | b[1] << 8);
  }
  plat::MemFileIo mem;
  // Counts the writes to the context and statistics files (the protocol
  // files share the seam).
  struct SysWrites : plat::FileIoFilter {
    explicit SysWrites(plat::FileIo& to) : FileIoFilter(to) {}
    long sys_writes = 0, stat_writes = 0;
    long write_at(int fd, const void* b, size_t n, uint64_t o) override {
      if (fd == F_SYS) ++sys_writes;
      if (fd == F_KK_STAT) ++stat_writes;
      return FileIoFilter::write_at(fd, b, n, o);
    }
  } io{mem};
  STB_ROUTE prot_dir{};
  int32_t read_from = 0;
  // Sets the program's clock to base + s seconds.
  void at(int s) {
    int h = 10 + s / 3600, m = (s / 60) % 60, sec = s % 60;
    TEK_DAT = ZDATE{2024, 5, 3};
    TEK_TIME = ZTIME{uint8_t(m), uint8_t(h), 0, uint8_t(sec)};
  }
  uint32_t now() { return ZUVdostounix(&TEK_DAT, &TEK_TIME); }
  void line(int n, t_tpln type, t_stln state, STB_ROUTE* np = nullptr) {
    table[n].type_line = type;
    table[n].state_line = state;
    table[n].snp = np;
    table[n].t_prot = 1;
  }
  // The protocol lines written since the last prot_clear, UTF-8; a line's
  // state line "hh:mm Лн <desk> nnn (rc/tr) - <state><text>" as "Ln <state><text>".
  std::vector<std::string> prot() {
    int32_t from = read_from;
    std::vector<std::string> out = zuvtest::protocol_lines(1, &from);
    static const std::regex state_line("^\\d\\d:\\d\\d Лн \\S* (\\d{3}) \\(\\d{3}/\\d{3}\\) - (.*)$");
    for (std::string& l : out) {
      std::smatch m;
      if (std::regex_match(l, m, state_line)) l = "L" + std::to_string(std::stoi(m[1])) + " " + m[2].str();
    }
    return out;
  }
  void prot_clear() { read_from = PROT_END[1]; }
  bool tone() {
    bool t = PR_SOUND != 0;
    PR_SOUND = 0;
    return t;
  }
  // Command events posted to the lines since the last call.
  std::vector<SIORS> commands() {
    std::vector<SIORS> out;
    for (uint16_t k = READ_KYR; k != READ_KYW; k = uint16_t((k + 1) % RSBUF_SIZE))
      if (RSBUF_READ[k].sourc == EV_CMD) out.push_back(RSBUF_READ[k]);
    rs_read_null();
    return out;
  }
  DESLN table[N + 2];
  t_stat_bd stat[N + 2];
};

TEST_F(SetState, TimedStatesCountPeriodsAndSeconds) {
  line(3, tln_RKG, S_PB);
  set_state_line(3, S_BD, "", FALSE);
  EXPECT_EQ(uint32_t(stat[3].time_p_BD), now());
  at(100);
  set_state_line(3, S_BA, "", FALSE);
  EXPECT_EQ(stat[3].num_s_BD, 1);
  EXPECT_EQ(stat[3].time_s_BD, 100);
  EXPECT_EQ(uint32_t(stat[3].time_p_BA), now());
  at(130);
  set_state_line(3, S_CB, "", FALSE);
  EXPECT_EQ(stat[3].num_s_BA, 1);
  EXPECT_EQ(stat[3].time_s_BA, 30);
  at(190);
  set_state_line(3, S_PB, "", FALSE);
  EXPECT_EQ(stat[3].num_s_CB, 1);
  EXPECT_EQ(stat[3].time_s_CB, 60);
  const t_stat_bd written = stat_in_file(3);  // each timed change is written
  EXPECT_EQ(written.num_s_BD, 1);
  EXPECT_EQ(written.time_s_BA, 30);
  EXPECT_EQ(written.time_s_CB, 60);
  EXPECT_EQ(stat_writes(), 4);
  set_state_line(3, S_BT, "", FALSE);  // neither state is timed
  set_state_line(3, S_BT, "", FALSE);
  EXPECT_EQ(stat_writes(), 4);
  EXPECT_EQ(context_writes(), 6);
  EXPECT_EQ(context_state(3), S_BT);
  EXPECT_EQ(table[3].state_line, S_BT);
  EXPECT_EQ(table[3].state_line_priv, S_RS) << "the previous state is not the setter's";
}

TEST_F(SetState, SameStateAgainRepaintsLogsAndSoundsButCountsNothing) {
  line(4, tln_RKG, S_PB);
  set_state_line(4, S_BA, "причина"_866, TRUE);
  at(50);
  set_state_line(4, S_BA, "снова"_866, TRUE);
  EXPECT_EQ(stat[4].num_s_BA, 0);
  EXPECT_EQ(stat_writes(), 1);
  EXPECT_EQ(uint32_t(stat_in_file(4).time_p_BA), now() - 50);
  EXPECT_EQ(context_writes(), 2);
  EXPECT_EQ(prot(), (std::vector<std::string>{"L4 БА  причина", "L4 БА  снова"}));
  EXPECT_EQ(table[4].diag[0], 'a');
}

TEST_F(SetState, WhichStatesGiveToneAndProtocol) {
  struct Case { t_stln state; bool logged; } cases[] = {
      {S_RS, false}, {S_PB, true},  {S_BT, true},   {S_BD, true},   {S_BA, true},
      {S_BP1, true}, {S_BP2, true}, {S_BP12, true}, {S_CB, true},   {S_CB0, false},
      {S_PBR, false}, {S_BAsn, true}, {S_BAr, true}, {S_RPT, true}, {S_BIT, true},
      {S_BPLT, true}, {S_NULL, false},
  };
  line(2, tln_RT, S_PB);
  for (const Case& c : cases) {
    prot_clear();
    set_state_line(2, c.state, nullptr, TRUE);
    EXPECT_EQ(prot().size(), c.logged ? 1u : 0u) << int(c.state);
    if (SOUND_REQUEST[0].friqw) {
      EXPECT_EQ(tone(), c.logged) << int(c.state);
    }
  }
  // Without toProt the tone still sounds but no line is written.
  prot_clear();
  set_state_line(2, S_BA, "x", FALSE);
  EXPECT_TRUE(prot().empty());
  // S_BD clears the line's pending attention bit.
  AttOnLine[0] = 0xFFFF;
  set_state_line(2, S_BD, "", FALSE);
  EXPECT_EQ(AttOnLine[0], 0xFFFB);
}

TEST_F(SetState, LinesOutsideTheBoardLinesAreLeftAlone) {
  for (int n : {-1, N, N + 1, N + 2}) set_state_line(n, S_BA, "", TRUE);
  EXPECT_EQ(table[N].state_line, S_RS);
  EXPECT_EQ(table[N + 1].state_line, S_RS);
  EXPECT_TRUE(prot().empty());
  EXPECT_EQ(context_writes(), 0);
}

TEST_F(SetState, TrunkRepeatsAreSilent) {
  line(5, tln_MAG, S_PB);
  set_state_line(5, S_PB, "", TRUE);
  set_state_line(5, S_CB, "", TRUE);
  set_state_line(5, S_CB, "", TRUE);
  set_state_line(5, S_BD, "", TRUE);
  set_state_line(5, S_PB, "", TRUE);
  EXPECT_EQ(prot(), (std::vector<std::string>{"L5 БВС ", "L5 БД  ", "L5 РБ  "}));
  EXPECT_EQ(context_writes(), 5) << "the context record is written every time";
  EXPECT_EQ(context_state(5), S_PB);
}

TEST_F(SetState, OfficeEnteringBaReportsThroughItsProcess) {
  // The office process's record, as it takes it from the pool.
  auto& op = *static_cast<t_loc_op*>(give_mem(sizeof(t_loc_op), 0));
  op.kind = LOC_OP_KIND;
  op.op.tmt_state = 77;
  line(6, tln_ODP, S_PB);
  table[6].loc_ln = &op;
  set_state_line(6, S_BA, "НЕТ ОТВЕТА ОТ ОТДЕЛЕНИЯ СВЯЗИ"_866, TRUE);
  EXPECT_TRUE(prot().empty());
  EXPECT_EQ(op.op.tmt_state, 0);
  EXPECT_EQ(cp866::to_utf8(op.buf_txt), "НЕТ ОТВЕТА ОТ О");
  EXPECT_EQ(strlen(op.buf_txt), 15u);
  // From S_BAsn the report follows at once.
  table[6].state_line = S_BAsn;
  set_state_line(6, S_BA, "сразу"_866, TRUE);
  EXPECT_EQ(prot(), (std::vector<std::string>{"L6 БА  сразу"}));
  // A null reason leaves the block alone; the report still waits.
  prot_clear();
  op.op.tmt_state = 5;
  table[6].state_line = S_PB;
  set_state_line(6, S_BA, nullptr, TRUE);
  EXPECT_TRUE(prot().empty());
  EXPECT_EQ(op.op.tmt_state, 5);
  table[6].loc_ln = nullptr;
  free_mem(&op, 0);
}

TEST_F(SetState, OfficeWithoutItsBlockIsReportedAtOnce) {
  // A process that has no block yet, or a block of another body, must not be
  // written into, and nobody would report the state later: report it now.
  uint8_t other[64];
  std::memset(other, 0x55, sizeof other);
  line(7, tln_ODP, S_PB);
  set_state_line(7, S_BA, "без блока"_866, TRUE);
  table[7].loc_ln = other;
  table[7].state_line = S_PB;
  set_state_line(7, S_BA, "чужой блок"_866, TRUE);
  // The idle body's block of the pool: shorter than an office record.
  auto* idle = static_cast<uint8_t*>(give_mem(540, 0));
  std::memset(idle, 0x55, 540);
  table[7].loc_ln = idle;
  table[7].state_line = S_PB;
  set_state_line(7, S_BA, "блок пустой линии"_866, TRUE);
  EXPECT_EQ(prot(), (std::vector<std::string>{"L7 БА  без блока", "L7 БА  чужой блок",
                                              "L7 БА  блок пустой линии"}));
  for (uint8_t b : other) ASSERT_EQ(b, 0x55);
  for (int k = 0; k < 540; ++k) ASSERT_EQ(idle[k], 0x55);
  table[7].loc_ln = nullptr;
  free_mem(idle, 0);
}

class BusyAlarm : public SetState {
 protected:
  void direction(int kline, int pc) {
    np = STB_ROUTE{};
    np.num = 7;
    np.kline = int16_t(kline);
    np.pc_BVS = uint8_t(pc);
    for (int n = 0; n < kline; ++n) line(n, kk_AB, S_PB, &np);
    line(N - 1, tln_ALR, S_PB);
  }
  std::vector<std::string> alarm_lines() {
    std::vector<std::string> out;
    for (auto& p : prot())
      if (p.find("НАПР") != std::string::npos) out.push_back(p);
    prot_clear();
    return out;
  }
  STB_ROUTE np{};
};

TEST_F(BusyAlarm, RaisedAtThresholdLoggedTwiceClearedOnTheWayBack) {
  direction(10, 50);
  for (int n = 0; n < 4; ++n) set_state_line(n, S_CB, "", FALSE);
  EXPECT_EQ(N_STB_BVS, 0);
  EXPECT_TRUE(alarm_lines().empty());
  EXPECT_TRUE(commands().empty());

  set_state_line(4, S_CB, "", FALSE);  // the fifth: the alarm rises
  EXPECT_EQ(N_STB_BVS, 1);
  EXPECT_TRUE(np.pr_AVR);
  EXPECT_EQ(alarm_lines(), (std::vector<std::string>{" АВАРИЯ НАПР 007/05"}));
  auto cmd = commands();
  ASSERT_EQ(cmd.size(), 1u);
  EXPECT_EQ(cmd[0].line, N - 1);
  EXPECT_EQ(cmd[0].s, 36);

  set_state_line(5, S_CB, "", FALSE);  // logged again, not counted again
  EXPECT_EQ(N_STB_BVS, 1);
  EXPECT_EQ(alarm_lines(), (std::vector<std::string>{" АВАРИЯ НАПР 007/06"}));
  EXPECT_EQ(commands().size(), 1u);
  set_state_line(6, S_CB, "", FALSE);  // not logged
  EXPECT_TRUE(alarm_lines().empty());
  EXPECT_EQ(np.kl_BVS, 7);

  set_state_line(6, S_BA, "", FALSE);  // leaving S_CB for S_BA stays counted
  EXPECT_EQ(np.kl_BVS, 7);
  set_state_line(6, S_CB, "", FALSE);  // back from S_BA: counted once more, bounded by kline
  EXPECT_EQ(np.kl_BVS, 8);
  np.kl_BVS = 7;
  alarm_lines();

  set_state_line(6, S_PB, "", FALSE);  // 6: still above the threshold
  EXPECT_EQ(N_STB_BVS, 1);
  set_state_line(5, S_BD, "", FALSE);  // 5: cleared
  EXPECT_EQ(N_STB_BVS, 0);
  EXPECT_FALSE(np.pr_AVR);
  set_state_line(4, S_BT, "", FALSE);  // 4: logged again, not counted
  set_state_line(3, S_PB, "", FALSE);  // 3: quiet
  EXPECT_EQ(N_STB_BVS, 0);
  EXPECT_EQ(alarm_lines(), (std::vector<std::string>{" НОРМА НАПР 007/05", " НОРМА НАПР 007/04"}));
}

TEST_F(BusyAlarm, FullThresholdAndTheStartUp) {
  direction(3, 100);
  set_state_line(0, S_CB, "", FALSE);
  set_state_line(1, S_CB, "", FALSE);
  EXPECT_EQ(N_STB_BVS, 0);
  START_ZUV = 1;  // during the start-up the alarm is counted but not logged
  set_state_line(2, S_CB, "", FALSE);
  EXPECT_EQ(N_STB_BVS, 1);
  EXPECT_TRUE(alarm_lines().empty());
  EXPECT_TRUE(commands().empty());
  // Lines of other types never touch the counters.
  START_ZUV = 0;
  line(10, tln_RKG, S_PB, &np);
  set_state_line(10, S_CB, "", FALSE);
  EXPECT_EQ(np.kl_BVS, 3);
}

TEST_F(SetState, StatusCells) {
  line(0, tln_RKG, S_BD);
  set_state_line(0, S_PB, "", FALSE);
  EXPECT_EQ(table[0].diag[0], 0x16);
  EXPECT_EQ(table[0].diag[1], 0x12);
  SIORS ev = make_siors(EV_LINE, 0, 246);
  inf_line_diag(&ev, 'R');  // a clear: the break colour
  EXPECT_EQ(table[0].p_break, 1);
  EXPECT_EQ(table[0].diag[1], 0x1F);
  ev.s = 245;
  inf_line_diag(&ev, 'R');
  ev.s = 219;
  inf_line_diag(&ev, 'R');  // line condition 2
  EXPECT_EQ(table[0].diag[1], 0x17);
  ev.s = '\r';
  inf_line_diag(&ev, 'W');  // a sent CR changes nothing
  EXPECT_EQ(table[0].s_power, 2);
  inf_line_diag(&ev, 'R');
  EXPECT_EQ(table[0].s_power, 0);
  EXPECT_EQ(table[0].diag[1], 0x12);
  // A reserve line shows its type character in both forms.
  viz_diag(1);
  EXPECT_EQ(table[1].diag[0], '.');
  TYPE_INF_SCREEN = 1;
  viz_diag(0);
  EXPECT_EQ(table[0].diag[0], 'G');
  viz_diag(N);
  viz_diag(N + 1);
  EXPECT_EQ(table[N].diag[0], 'T');
  EXPECT_EQ(table[N + 1].diag[0], 'F');
  // Nothing is painted while a window is open.
  NUMBER_WINDOW = 2;
  table[0].diag[0] = 0;
  viz_diag(0);
  EXPECT_EQ(table[0].diag[0], 0);
}

// The cell of the running process stands out in attribute 0x14, the
// clock's and the console's slots included; the cell marked before gets its
// own attribute back.
TEST_F(SetState, RunningProcessMarksItsCell) {
  const uint16_t savedLine = P_LINE;
  line(0, tln_RKG, S_PB);
  for (int n : {0, 1, N, N + 1}) viz_diag(n);
  LINE_PRED = 1;
  struct Case { int slot; int before; uint8_t beforeAttr; } cases[] = {
      {0, 1, 0x1F}, {N, 0, 0x12}, {N + 1, N, 0x1F}, {0, N + 1, 0x1F}};
  for (const Case& c : cases) {
    P_LINE = uint16_t(c.slot);
    inf_proc();
    EXPECT_EQ(table[c.slot].diag[1], 0x14) << "slot " << c.slot;
    EXPECT_EQ(table[c.before].diag[1], c.beforeAttr) << "slot " << c.before;
    EXPECT_EQ(LINE_PRED, c.slot);
  }
  EXPECT_EQ(table[N].diag[0], 'T');
  EXPECT_EQ(table[N + 1].diag[0], 'F');
  // The running line changes its own state (its cell is repainted in its
  // own attribute) and runs again: the mark comes back.
  P_LINE = 0;
  inf_proc();
  set_state_line(0, S_BA, "", FALSE);
  EXPECT_EQ(table[0].diag[1], 0x12);
  inf_proc();
  EXPECT_EQ(table[0].diag[1], 0x14);
  P_LINE = savedLine;
  LINE_PRED = 0;
}

TEST_F(SetState, LineSignalsCommandTheProcess) {
  struct Case { t_tpln type; t_stln state; int target; } cases[] = {
      {tln_RKG, S_PB, S_BA}, {tln_RKG, S_BA, -1}, {tln_ODP, S_BT, -1}, {tln_PT, S_CB, S_BA},
      {tln_RT, S_PB, S_BD},  {tln_SBR, S_BD, -1}, {tln_MAG, S_PB, S_CB}, {kk_AB, S_BD, -1},
      {kk_MTX, S_CB, -1},    {tln_ARX, S_PB, -1},
  };
  for (const Case& c : cases) {
    line(8, c.type, c.state);
    SIORS ev = make_siors(EV_LINE, 8, 96);
    inf_line_diag(&ev, 'R');
    EXPECT_EQ(table[8].s_power, 3);
    auto cmd = commands();
    if (c.target < 0) {
      EXPECT_TRUE(cmd.empty()) << int(c.type) << "/" << int(c.state);
    } else {
      ASSERT_EQ(cmd.size(), 1u) << int(c.type);
      EXPECT_EQ(cmd[0].s, 4);
      EXPECT_EQ(cmd[0].p.inf[0], c.target);
    }
  }
}

}  // namespace
