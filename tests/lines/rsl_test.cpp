// The line layer on a small centre: a telegraph board of 8 lines, a
// printer and a board of 4 computer lines, each port behind a recorder.
// Covers mapping, conversion on output, portions, the answers of printer
// and computer lines, injected input, receive conversion and the free marks
// of exchange lines.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/hardware.h"
#include "config/params.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "support/drive.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/hardware.h"
#include "tables/linetrace.h"
#include "tables/params.h"

namespace {

struct WireLink : plat::BoardLink {
  std::string out;
  size_t transmit(const uint8_t* d, size_t n) override {
    out.append(reinterpret_cast<const char*>(d), n);
    return n;
  }
};

struct FakePrinter : plat::PrinterLink {
  std::string out;
  int answer = 1;
  int print(uint8_t b) override {
    if (answer == 1) out += char(b);
    return answer;
  }
};

std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += char(b);
  return s;
}

constexpr int TEL = 0, PRN = 8, COMP = 9;  // first line of each board

class Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zuvtest::fresh_drive_c("rsl");  // the program reset
    RS_NULL();
    std::ofstream(dir_ + "/RS.CFG")
        << "M tel   009600   8    1    N    1 3F8    04  008  000 0000\n"
           "P lpt   009600   8    1    N    1 378    07  001\n"
           "R comp  009600   8    1    N    1 2F8    03  004  000 0000\n";
    ASSERT_EQ(read_conf("C:\\RS.CFG"), nullptr);
    VOB[0].nl = TEL; VOB[0].kl = 8; VOB[0].type = 'T';
    VOB[1].nl = PRN; VOB[1].kl = 1; VOB[1].type = 'P';
    VOB[2].nl = COMP; VOB[2].kl = 4; VOB[2].type = 'I';
    QLINES = 13;
    QLINES_TOTAL = 15;
    lines_.assign(QLINES_TOTAL, DESLN{});
    for (int i = 0; i < QLINES_TOTAL; ++i) {
      lines_[i].num_line = uint16_t(i);
      lines_[i].bod = i < QLINES ? 50 : 0;
    }
    TABLIN = lines_.data();
    ASSERT_EQ(RSL_START(QLINES_TOTAL), 0);
    for (int p : {0, 2}) {
      auto l = std::make_unique<WireLink>();
      wire_[p] = l.get();
      disprs_attach(p, std::move(l));
      put_inf_zagr(p, '2');
    }
    auto pr = std::make_unique<FakePrinter>();
    prn_ = pr.get();
    disprs_attach_printer(1, std::move(pr));
    enableWriteToBufRead = TRUE;
  }
  void TearDown() override {
    zuv_reset();
    std::string cmd = "rm -rf " + dir_;
    (void)!system(cmd.c_str());
  }
  std::string sent(int port) {
    plat::pump_poll();
    std::string s = wire_[port]->out;
    wire_[port]->out.clear();
    return s;
  }
  // The codes of the ring's events, in order.
  std::string ring() {
    std::string s;
    SIORS e;
    while (rs_read(&e)) s += char(e.s);
    return s;
  }
  std::string dir_;
  std::vector<DESLN> lines_;
  WireLink* wire_[3] = {};
  FakePrinter* prn_ = nullptr;
};

}  // namespace

TEST_F(Lines, MapsLogicalLinesToBoardChannelsAndBack) {
  SIORS e = make_siors(EV_LINE, 3, 'x');
  ASSERT_EQ(log_fiz(&e), 1);
  EXPECT_EQ(e.sourc, 0);
  EXPECT_EQ(e.line, 3);
  e = make_siors(EV_LINE, COMP + 1, 'x');
  log_fiz(&e);
  EXPECT_EQ(e.sourc, 2);
  EXPECT_EQ(e.line, 1);
  e = make_siors(EV_LINE, 13, 'x');  // the clock slot has no channel
  log_fiz(&e);
  EXPECT_EQ(e.sourc, EV_NOBOARD);
  EXPECT_EQ(e.line, 13);
  e = make_siors(EV_LINE, 40, 'x');
  EXPECT_EQ(log_fiz(&e), 0);
  e = make_siors(EV_TIMER, 40, 251);
  EXPECT_EQ(log_fiz(&e), 1);
  EXPECT_EQ(e.sourc, EV_TIMER);

  e = make_siors(2, 3, 'x');
  ASSERT_EQ(fiz_log(&e), 1);
  EXPECT_EQ(e.sourc, EV_LINE);
  EXPECT_EQ(e.line, COMP + 3);
  e = make_siors(0, 8, 'x');  // beyond the board's lines
  EXPECT_EQ(fiz_log(&e), 0);
  e = make_siors(EV_NOBOARD, 14, 'C');
  fiz_log(&e);
  EXPECT_EQ(e.sourc, EV_LINE);
  EXPECT_EQ(e.line, 14);

  EXPECT_EQ(test_pr_op(2), 0);
  EXPECT_EQ(test_pr_op(PRN), 1);
  EXPECT_EQ(test_pr_op(COMP), 2);
  EXPECT_EQ(test_pr_op(13), 3);
  EXPECT_EQ(test_pr_op(500), 3);
  EXPECT_EQ(INF_RS[2].type, 'I');
  int p, c;
  ASSERT_EQ(get_n_vob(COMP + 2, &p, &c), 1);
  EXPECT_EQ(p * 100 + c, 202);
}

TEST_F(Lines, CharactersGoOutWithTheirShifts) {
  EXPECT_EQ(put_rs_s(5, 0x80), 1);  // А with the register unknown
  EXPECT_EQ(sent(0), bytes({0x85, 31, 7}));
  put_rs_s(5, 0x81);  // Б
  EXPECT_EQ(sent(0), bytes({0x85, 12}));
  EXPECT_EQ(put_rs_s(5, '!'), 1);  // cannot be sent: dropped without error
  EXPECT_EQ(sent(0), "");
  EXPECT_EQ(put_rs_s(5, 245), 1);  // a call goes as its raw byte
  EXPECT_EQ(sent(0), bytes({0x85, 0x4B}));
  EXPECT_EQ(put_rs_byte(6, 'y'), 1);
  EXPECT_EQ(sent(0), bytes({0x86, 'y'}));

  lines_[4].bod = 0;  // a line that is not set up gets nothing
  EXPECT_EQ(put_rs_s(4, 'A'), 0);
  EXPECT_EQ(put_rs_byte(4, 'y'), 0);
  EXPECT_EQ(put_rs_s(13, 'A'), 0);
  EXPECT_EQ(put_rs_s(900, 'A'), 0);
  EXPECT_EQ(sent(0), "");

  LockVob = 0;  // the firmware loader holds the port
  EXPECT_EQ(put_rs_s(5, 'A'), 0);
  LockVob = -1;

  put_rs_s(COMP, 0xF8);  // computer lines take bytes as they are
  EXPECT_EQ(sent(2), bytes({0x80, 0xF8}));
}

TEST_F(Lines, PortionsOfSixteenCodesEndedByTheirMark) {
  const char* text = "ABCDEFGHIJKLMNOPQRST";  // 20 Latin letters
  REGISTR[1].registr_w = REG_LAT;
  EXPECT_EQ(put_rs_t_0_0_0(1, text), text + 16);
  std::string w = sent(0);
  ASSERT_EQ(w.size(), 1u + 16 + 1);
  EXPECT_EQ(uint8_t(w[0]), 0x81);
  EXPECT_EQ(w[1], 7);  // A
  EXPECT_EQ(w.back(), 0x20);

  REGISTR[2].registr_w = REG_UNKNOWN;  // the shift counts as a code
  EXPECT_EQ(put_rs_t_0_0_0(2, text), text + 15);
  w = sent(0);
  EXPECT_EQ(w.size(), 1u + 16 + 1);
  EXPECT_EQ(w[1], 0);

  const char* tail = text + 15;
  EXPECT_EQ(put_rs_t_0_0_0(2, tail), text + 20);
  EXPECT_EQ(sent(0), bytes({0x82, 18, 2, 21, 11, 30, 0x20}));  // PQRST

  EXPECT_EQ(put_rs_t_0_0_0(COMP, "hi"), std::string_view("hi").end());
  EXPECT_EQ(sent(2), bytes({0x80, 'h', 'i', 0xF3}));

  lines_[3].bod = 0;
  EXPECT_EQ(put_rs_t_0_0_0(3, text), text);
}

TEST_F(Lines, PrinterAndComputerLinesAnswerSignalsThemselves) {
  // Who are you on a printer: the answer-back arrives as input, 20 characters.
  put_rs_s(PRN, 247);
  EXPECT_EQ(ring(), "\n\rPRINTER 8       \n\r");
  put_rs_s(PRN, 245);
  EXPECT_EQ(ring(), bytes({253}));
  put_rs_s(PRN, 246);
  EXPECT_EQ(ring(), bytes({246}));
  put_rs_s(PRN, 0xF9);  // markers are dropped
  put_rs_s(PRN, '4');   // and a 4 is printed as the letter of its code
  put_rs_t_0_0_0(PRN, "OK");
  plat::pump_poll();
  EXPECT_EQ(prn_->out, bytes({0x97, 'O', 'K', 17}));
  EXPECT_EQ(ring(), bytes({252}));  // the marked point was reached

  // A printer out of paper: the call is refused at once.
  prn_->answer = -1;
  put_rs_byte(PRN, 'x');
  plat::pump_poll();
  EXPECT_EQ(get_state_pr(PRN), 1);
  put_rs_s(PRN, 245);
  EXPECT_EQ(ring(), bytes({246}));
  put_rs_s(PRN, 247);
  EXPECT_EQ(ring(), "");

  // Computer lines send every byte as it is; their own answers (for the
  // block protocol) take calls but not who-are-you.
  put_rs_s(COMP, 245);
  EXPECT_EQ(sent(2), bytes({0x80, 245}));
  SIORS e = make_siors(EV_LINE, COMP, 245);
  EXPECT_EQ(special_cod(&e), 1);
  EXPECT_EQ(ring(), bytes({253}));
  e.s = 247;
  EXPECT_EQ(special_cod(&e), 0);
}

TEST_F(Lines, InjectedInputComesBackAsItWasGiven) {
  // Routing's attention: the raw byte the attention filter knows, with its
  // mark 555 still in the first extra word.
  EXPECT_EQ(put_rs_inp(make_siors(EV_LINE, 2, CODE_ATTENTION, 0, 555)), 1);
  SIORS got;
  ASSERT_EQ(rs_read(&got), 1);
  EXPECT_EQ(got.sourc, 0);
  EXPECT_EQ(got.line, 2);
  EXPECT_EQ(got.s, 'D');
  EXPECT_EQ(got.p.inf[0], 555);
  EXPECT_EQ(rs_read(&got), 0);
  // Through get_rs the process sees it as it was posted.
  put_rs_inp(make_siors(EV_LINE, 2, CODE_ATTENTION, 0, 555));
  ASSERT_EQ(get_rs(&got), 1);
  EXPECT_EQ(got.sourc, EV_LINE);
  EXPECT_EQ(got.s, CODE_ATTENTION);
  EXPECT_EQ(got.p.inf[0], 555);
  // A letter, a call and a command come back unchanged, and neither
  // register of the line moves.
  REGISTR[2].registr_w = REG_LAT;
  REGISTR[2].registr_r = REG_DIG;
  put_rs_inp(make_siors(EV_LINE, 2, 0x80));
  put_rs_inp(make_siors(EV_LINE, 2, CODE_CALL, 0, 7, 9));
  put_rs_inp(make_siors(EV_CMD, 2, 4, 0, 3, 0));
  put_rs_inp(make_siors(EV_TIMER, 2, CODE_TIMER));
  const struct {
    uint8_t kind, code;
    uint16_t a, b;
  } want[] = {{EV_LINE, 0x80, 0, 0}, {EV_LINE, CODE_CALL, 7, 9}, {EV_CMD, 4, 3, 0}, {EV_TIMER, CODE_TIMER, 0, 0}};
  for (const auto& w : want) {
    ASSERT_EQ(get_rs(&got), 1);
    EXPECT_EQ(got.sourc, w.kind);
    EXPECT_EQ(got.line, 2);
    EXPECT_EQ(got.s, w.code);
    EXPECT_EQ(got.p.inf[0], w.a);
    EXPECT_EQ(got.p.inf[1], w.b);
  }
  EXPECT_EQ(REGISTR[2].registr_w, REG_LAT);
  EXPECT_EQ(REGISTR[2].registr_r, REG_DIG);
  // The console slot has no board: its 252 still arrives.
  put_rs_inp(make_siors(EV_LINE, 14, CODE_READY));
  ASSERT_EQ(get_rs(&got), 1);
  EXPECT_EQ(got.sourc, EV_LINE);
  EXPECT_EQ(got.line, 14);
  EXPECT_EQ(got.s, CODE_READY);
  put_rs_inp(make_siors(EV_LINE, COMP, 'q'));
  EXPECT_EQ(ring(), "q");
  EXPECT_EQ(put_rs_inp(make_siors(EV_LINE, 600, 'q')), 0);
}

TEST_F(Lines, ARefusedCharacterLeavesTheTransmitRegister) {
  // Fill the port's output ring until the driver refuses.
  int taken = 0;
  while (put_rs_byte(TEL + 1, 'x') && taken < 100000) ++taken;
  ASSERT_LT(taken, 100000);
  REGISTR[1].registr_w = REG_LAT;
  EXPECT_EQ(put_rs_s(TEL + 1, '1'), 0);  // figures shift and the 1: refused
  EXPECT_EQ(REGISTR[1].registr_w, REG_LAT);
  sent(0);  // the ring drains
  EXPECT_EQ(put_rs_s(TEL + 1, '1'), 1);
  EXPECT_EQ(sent(0), bytes({0x81, 4, 2}));  // so the next try carries its shift
  EXPECT_EQ(REGISTR[1].registr_w, REG_DIG);
}

TEST_F(Lines, ReceiveConversionKeepsARegisterPerLine) {
  auto recv = [](int line, uint8_t code) {
    SIORS e = make_siors(EV_LINE, uint16_t(line), code);
    return rs_perk(&e);
  };
  EXPECT_EQ(recv(1, 7), '-');  // figures assumed at first
  EXPECT_EQ(recv(1, 31), 0xFA);
  EXPECT_EQ(recv(1, 21), 0x90);  // Р
  EXPECT_EQ(recv(2, 21), '4');   // the other line is still in figures
  EXPECT_EQ(recv(1, 0x7B), 252);
  EXPECT_EQ(REGISTR[1].ps[1], 252);
  EXPECT_EQ(REGISTR[1].ps[0], 0x90);
  EXPECT_EQ(recv(1, 0x4E), 0);  // no event
  // Code 13 after the figures shift is who-are-you; after the Latin one, D.
  EXPECT_EQ(recv(3, 4), 0xF8);
  EXPECT_EQ(recv(3, 13), 247);
  EXPECT_EQ(recv(3, 0), 0xF9);
  EXPECT_EQ(recv(3, 13), 'D');
}

// While the test terminal measures a line (its meter waits for the result
// byte, its ondulator captures), the line's bytes are the board's answer:
// taken as they came and kept from the line's process. The line's ready
// mark is none of them: it stays the 252 that lets the line's output go on.
TEST_F(Lines, AMeasuredLinesBytesAreTheBoardsAnswer) {
  auto take = [](uint8_t code, int& delivered) {
    SIORS e = make_siors(0, 1, code);  // port 0, channel 1: line 1
    delivered = rs_translate(&e);
    return int(e.s);
  };
  int delivered = 0;
  PR_PEREX = 1;
  for (int16_t* flag : {&IsMsr, &IsStartOnd}) {
    *flag = 1;
    EXPECT_EQ(take(0x15, delivered), 0x15);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(take('{', delivered), 252);
    EXPECT_EQ(delivered, 1);
    *flag = 0;
  }
  // Measured or not, another line's code is converted and delivered.
  for (int16_t pr : {int16_t(-1), int16_t(2)}) {
    PR_PEREX = pr;
    IsStartOnd = pr >= 0;
    EXPECT_EQ(take(12, delivered), '?');  // figures at first
    EXPECT_EQ(delivered, 1);
  }
  IsStartOnd = 0;
}

TEST_F(Lines, CommutationOfTwoLines) {
  EXPECT_EQ(set_commut(1, 6), 1);
  EXPECT_EQ(lines_[1].t_switch, 1);
  EXPECT_EQ(sent(0), bytes({0x81, ')', 0x86, ')'}));
  EXPECT_EQ(set_commut(1, 13), 0);  // the clock slot has no channel
  EXPECT_EQ(break_commut(1), 1);
  EXPECT_EQ(lines_[1].t_switch, 0);
  EXPECT_EQ(sent(0), bytes({0x81, '*', 0x86, '*'}));
  EXPECT_EQ(break_commut(700), 0);
}

TEST_F(Lines, FreeMarksGoToExchangeLinesOfFreeDirections) {
  plat::use_sim_clock(plat::WallTime{});
  STB_ROUTE free_dir{}, busy_dir{};
  busy_dir.pr_BSY = 1;
  lines_[1].type_line = kk_MAG;
  lines_[1].snp = &free_dir;
  lines_[2].type_line = kk_AB;
  lines_[2].snp = &busy_dir;
  lines_[3].type_line = kk_KMG;  // no direction
  lines_[4].type_line = tln_MAG;
  lines_[4].snp = &free_dir;
  LoadParLine();
  EXPECT_EQ(sent(0), bytes({0x81, 'y'}));
  LoadParLineVOB(0);
  EXPECT_EQ(sent(0), bytes({0x81, 'y'}));
  plat::use_real_clock();
}

TEST_F(Lines, LanLinesByTheirDirectionAndSession) {
  STB_ROUTE lan{};
  lan.media = 1;
  lines_[3].snp = &lan;
  EXPECT_EQ(isLANLine(3), 1);  // no local data yet
  loc_dsc loc{};
  lines_[3].loc_ln = &loc;
  EXPECT_EQ(isLANLine(3), 0);
  loc.NCBNum = 2;
  EXPECT_EQ(isLANLine(3), 1);
  lan.media = 0;
  EXPECT_EQ(isLANLine(3), 0);
  EXPECT_EQ(isLANLine(4), 0);
  EXPECT_EQ(is_brk_line(3), 1);  // type 0 is tln_RKG
  lines_[3].type_line = tln_MAG;
  EXPECT_EQ(is_brk_line(3), 0);
}

// Lines are numbered in the order the hardware file lists the boards; the
// line layer's two mappings agree for every line whatever that order: the
// channel a line is sent on is the channel whose input reaches that line.
TEST(LineNumbers, BoardsListedOutOfNumberOrderKeepEachLineOnItsChannel) {
  const std::string dir = zuvtest::fresh_drive_c("order");
  std::ofstream(dir + "/RS.CFG") << "M tel   009600   8    1    N    1 3F8    04  008  000 0000\n"
                                    "M tel2  009600   8    1    N    1 2F8    03  004  000 0000\n";
  std::ofstream(dir + "/HARD.CFG") << "01 T ZUV\r\n00 T ZUV\r\n";
  char hard[] = "C:\\HARD.CFG", loader[] = "C:\\VOBTEST.BIN";
  NAME_HARD = hard;
  NAME_LOADER = loader;
  ASSERT_EQ(read_conf("C:\\RS.CFG"), nullptr);
  ASSERT_EQ(vob_st(), 0);
  EXPECT_EQ(VOB[1].nl, 0);  // board 01 first: lines 0-3
  EXPECT_EQ(VOB[0].nl, 4);  // board 00: lines 4-11
  ASSERT_EQ(RSL_START(QLINES_TOTAL), 0);
  for (int line = 0; line < QLINES; ++line) {
    SCOPED_TRACE(line);
    int port = -1, channel = -1;
    ASSERT_EQ(get_n_vob(line, &port, &channel), 1);
    const int board = line < 4 ? 1 : 0;
    EXPECT_EQ(port, board);
    EXPECT_EQ(channel, line - VOB[board].nl);
    SIORS e = make_siors(uint8_t(port), uint16_t(channel), 0);
    ASSERT_EQ(fiz_log(&e), 1);
    EXPECT_EQ(e.line, line);
  }
  // A code from channel 0 of board 00 reaches line 4; what line 4 sends
  // goes to that channel.
  auto link = std::make_unique<WireLink>();
  WireLink* wire = link.get();
  disprs_attach(0, std::move(link));
  put_inf_zagr(0, '2');
  inp_rs(0, 0, 0x80);
  inp_rs(0, 0, 3);
  SIORS got{};
  ASSERT_EQ(get_rs(&got), 1);
  EXPECT_EQ(got.sourc, EV_LINE);
  EXPECT_EQ(got.line, 4);
  TABLIN[4].bod = 50;
  EXPECT_EQ(put_rs_byte(4, 'y'), 1);
  plat::pump_poll();
  EXPECT_EQ(wire->out, bytes({0x80, 'y'}));
  zuv_reset();
  std::string cmd = "rm -rf " + dir;
  (void)!system(cmd.c_str());
}
