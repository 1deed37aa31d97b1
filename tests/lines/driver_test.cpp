// The board driver on links that record the wire: the port file and its
// checks, output framing and the full ring, the receive state machine,
// ready bits, commutation, receive flow control and the printer path.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/failure.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "run/run.h"
#include "support/drive.h"

namespace {

// A link that records what the driver puts on the wire and takes at most
// `room` bytes in all.
struct WireLink : plat::BoardLink {
  std::string out;
  size_t room = SIZE_MAX;
  bool rts = true;
  size_t transmit(const uint8_t* d, size_t n) override {
    size_t k = std::min(n, room);
    out.append(reinterpret_cast<const char*>(d), k);
    if (room != SIZE_MAX) room -= k;
    return k;
  }
  void set_rts(bool on) override { rts = on; }
};

struct FakePrinter : plat::PrinterLink {
  std::string out;
  std::vector<int> answers;  // given before answering 1
  int print(uint8_t b) override {
    if (!answers.empty()) {
      int a = answers.front();
      answers.erase(answers.begin());
      if (a != 1) return a;
    }
    out += char(b);
    return 1;
  }
};

std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += char(b);
  return s;
}

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zuvtest::fresh_drive_c("lines");  // the program reset
  }
  void TearDown() override {
    zuv_reset();
    std::string cmd = "rm -rf " + dir_;
    (void)!system(cmd.c_str());
  }
  // Writes the port file (UTF-8 is fine: it is all Latin) and reads it.
  const char* conf(const std::string& text) {
    std::ofstream(dir_ + "/RS.CFG") << text;
    return read_conf("C:\\RS.CFG");
  }
  // Two boards (8 and 16 lines) and a printer, each port behind a recorder.
  void two_boards() {
    ASSERT_EQ(conf("; ports\n"
                   "M brd1  009600   8    1    N    1 3F8    04  008  000 0000\n"
                   "M brd2  019200   8    1    N    1 2F8    03  016  000 0000\n"
                   "P lpt   009600   8    1    N    1 378    07  000\n"),
              nullptr);
    for (int p = 0; p < 2; ++p) {
      auto l = std::make_unique<WireLink>();
      wire_[p] = l.get();
      disprs_attach(p, std::move(l));
      put_inf_zagr(p, '2');
    }
  }
  std::vector<SIORS> drain() {
    std::vector<SIORS> v;
    SIORS e;
    while (rs_read(&e)) v.push_back(e);
    return v;
  }
  std::string dir_;
  WireLink* wire_[2] = {};
};

using Msg = const char*;

}  // namespace

TEST_F(Driver, PortFileLinesOfEveryType) {
  ASSERT_EQ(conf("; comment line\n"
                 "M first 009600   8    1    N    1 3F8    04  032  000 0000\n"
                 "O spare\n"
                 "R secnd 003600   7    2    E    1 2E8    11  128  2C0 00FF\n"
                 "P print 009600   8    1    N    1 278    05  099\n"),
            nullptr);
  EXPECT_EQ(Q_DEV, 4);
  EXPECT_EQ(Q_REAL, 3);
  EXPECT_EQ(Q_LINES, 32 + 128 + 1);
  const SPARRS& m = PAR_RS[0];
  EXPECT_EQ(m.TYPE, 'M');
  EXPECT_EQ(m.BAUD, 9600u);
  EXPECT_EQ(m.ADRESS, 0x3F8);
  EXPECT_EQ(m.IRQ, 4);
  EXPECT_EQ(m.INTRNO, 0x0C);
  EXPECT_EQ(m.NMI, 0xEF);
  EXPECT_EQ(m.N_NOM, 0);
  EXPECT_EQ(PAR_RS[1].TYPE, 'O');
  const SPARRS& r = PAR_RS[2];
  EXPECT_EQ(r.BAUD, 3600u);
  EXPECT_EQ(r.BITD, 7);
  EXPECT_EQ(r.BITS, 2);
  EXPECT_EQ(r.PARITY, 'E');
  EXPECT_EQ(r.INTRNO, 11 + 0x68);
  EXPECT_EQ(r.ENABLE_P, 0xA1);
  EXPECT_EQ(r.ADRESS_ID, 0x2C0);
  EXPECT_EQ(r.N_NOM, 1);
  EXPECT_EQ(r.NPORT, 1);  // second serial device
  const SPARRS& p = PAR_RS[3];
  EXPECT_EQ(p.NPORT, 1);
  EXPECT_EQ(LPT_1, 3);
  EXPECT_EQ(INF_RS[1].N_LINE, 32);
  EXPECT_EQ(INF_RS[1].K_LINE, 128);
  EXPECT_EQ(INF_RS[2].K_LINE, 1);  // a printer has one line whatever the file says
  EXPECT_EQ(INF_RS[2].type, 'P');
  EXPECT_EQ(INF_RS[0].ZAGR, '0');
  EXPECT_EQ(rs_h[0] * 256 + rs_l[0], 1047);  // 110 baud
  EXPECT_EQ(rs_h[6] * 256 + rs_l[6], 32);    // 3600 baud
}

TEST_F(Driver, PortFileChecksGiveTheirMessages) {
  const std::string ok = "M1      009600   8    1    N    1 3F8    04  008  000 0000\n";
  const std::string o = "O\n";
  struct { std::string text; Msg msg; } cases[] = {
      {"X1      009600   8    1    N    1 3F8    04  008  000 0000\n", MSG_RS_TYPE},
      {"N1      009600   8    1    N    1 3F8    04  008  000 0000\n", MSG_RS_TYPE},
      {"Q1\n", MSG_RS_TYPE},
      {"M1      009600   8    1    N    2 3F8    04  008  000 0000\n", MSG_RS_PORT},  // Q_ST 2
      {"M1      009600   8    1    N    1 3F8    04  129  000 0000\n", MSG_RS_LINES},
      {"M1      009600   8    1    N    1 3F0    04  008  000 0000\n", MSG_RS_PORT},
      {"M1      009600   8    1    N    1 2C0    04  008  000 0000\n", MSG_RS_PORT},
      {"M1      009600   8    1    N    1 3F8    16  008  000 0000\n", MSG_RS_PORT},
      {"P1      009600   8    1    N    1 3BC    07  001\n", MSG_RS_PORT},
      {"P1      009600   8    1    N    1 378    05  001\n", MSG_RS_PORT},
      {ok + o + o + o + o + o + o + o + o, MSG_RS_DEVS},
  };
  for (auto& c : cases) {
    RS_NULL();
    EXPECT_STREQ(conf(c.text), c.msg) << c.text;
  }
  RS_NULL();
  EXPECT_STREQ(read_conf("C:\\NONE.CFG"), MSG_RS_FILE);
  EXPECT_EQ(std::string(MSG_RS_TYPE), "\nHевеpный тип поpта"_866);
  // Accepted edges: the lowest serial address, IRQ 15, 128 lines, 0x278/5.
  RS_NULL();
  EXPECT_EQ(conf("M1      009600   8    1    N    1 100    15  128  000 0000\n"
                 "P1      009600   8    1    N    1 278    05  000\n"),
            nullptr);
}

namespace {
// A refused port file ends the run with status 1: on main the start-up
// unwinds to its caller (zuv_main) with the message printed.
std::string refusal_of(const char* name) {
  ZUV_EXIT_STATUS = 0;
  testing::internal::CaptureStderr();
  EXPECT_THROW(prgrs_start(name), ProcExit);
  EXPECT_EQ(ZUV_EXIT_STATUS, 1);
  return testing::internal::GetCapturedStderr();
}
}  // namespace

TEST_F(Driver, StartStopsOnABadFileOrSpeedAndFailsWithoutALink) {
  std::ofstream(dir_ + "/BAD.CFG") << "Z\n";
  EXPECT_EQ(refusal_of("C:\\BAD.CFG"), "\nHевеpный тип поpта\n");
  std::ofstream(dir_ + "/SPEED.CFG")
      << "M1      009600   8    1    N    1 3F8    04  008  000 0000\n"
         "M2      007200   8    1    N    1 2F8    03  008  000 0000\n";
  EXPECT_EQ(refusal_of("C:\\SPEED.CFG"), "\nОшибка программирования RS-232 1\n\n");
  // A link that cannot be opened: 0, with why noted for the start-up to show.
  std::ofstream(dir_ + "/GOOD.CFG") << "M1      009600   8    1    N    1 3F8    04  008  000 0000\n";
  plat::settings_set("port.3F8", "link", "unix:" + dir_ + "/nobody.sock");
  EXPECT_EQ(prgrs_start("C:\\GOOD.CFG"), 0);
  EXPECT_EQ(plat::failure_note().rfind("port 3F8 = unix:", 0), 0u) << plat::failure_note();
  plat::clear_failure_note();
}

TEST_F(Driver, OutputAddressesAChannelOnlyWhenItChanges) {
  two_boards();
  EXPECT_EQ(disprs_zap_buf(0, 5, 'A'), 1);
  disprs_zap_buf(0, 5, 'A');
  disprs_zap_buf(0, 5, 'B');
  disprs_zap_buf(0, 6, 'C');
  EXPECT_EQ(wire_[0]->out, "");  // leaves at the end of the pump's turn
  plat::pump_poll();
  EXPECT_EQ(wire_[0]->out, bytes({0x85, 'A', 'A', 'B', 0x86, 'C'}));
  // After the ring ran empty the next byte carries its address again.
  disprs_zap_buf(0, 6, 'D');
  plat::pump_poll();
  EXPECT_EQ(wire_[0]->out.substr(6), bytes({0x86, 'D'}));
  // Loader mode: bare bytes.
  put_inf_zagr(1, '0');
  disprs_zap_buf(1, 3, 0xFF);
  disprs_zap_buf(1, 3, '/');
  plat::pump_poll();
  EXPECT_EQ(wire_[1]->out, bytes({0xFF, '/'}));
  EXPECT_EQ(disprs_zap_buf(5, 0, 'x'), 0);  // no such port
}

TEST_F(Driver, FullOutputRingStoresNothingAndTheLinkCatchesUp) {
  two_boards();
  wire_[0]->room = 0;  // the far end takes nothing
  int stored = 0;
  while (disprs_zap_buf(0, 1, 'Z')) ++stored;
  SRSBUF_WRITE* w = INF_RS[0].RSBUF_WRITE;
  uint16_t yk_w = w->yk_w;
  EXPECT_EQ(disprs_zap_buf(0, 2, 'Y'), 0);
  EXPECT_EQ(w->yk_w, yk_w);  // neither the address nor the byte
  EXPECT_EQ(stored, (RS_WBUF - 1) / 2);
  EXPECT_NE(plat::screen_row_utf8(24).find("Переполнение вых буфера PRGRS"), std::string::npos);
  // The link accepts again: everything goes out in order, one address.
  plat::pump_poll();
  wire_[0]->room = SIZE_MAX;
  wire_[0]->on_writable();
  plat::pump_poll();
  ASSERT_EQ(wire_[0]->out.size(), size_t(stored) + 1);
  EXPECT_EQ(uint8_t(wire_[0]->out[0]), 0x81);
  EXPECT_EQ(wire_[0]->out.find_first_not_of('Z', 1), std::string::npos);
}

TEST_F(Driver, ReceiveStateMachine) {
  two_boards();
  struct { uint8_t st, b; } in[] = {
      {0, 0x07},          // data without an address: ignored
      {0, 0x85}, {0, 0x07},  // channel 5, code 7
      {0, 0x07},          // the address was used up: ignored
      {0x04, 0x83}, {0x08, 0x1F},  // error bits come with the data byte
      {0, 0x86}, {0, '{'},   // ready bit of channel 6, no event
      {0, 0x12},          // the address went with the '{': ignored
      {0, 0x8A}, {0, '{'},  // channel 10 ready as well
      {0, 0x82}, {0, 'K'},  // a system byte on channel 2
  };
  for (auto& x : in) inp_rs(0, x.st, x.b);
  std::vector<SIORS> ev = drain();
  // Ready bits first, lowest channel first, then the ring.
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].line, 6);
  EXPECT_EQ(ev[0].s, '{');
  EXPECT_EQ(ev[1].line, 10);
  EXPECT_EQ(ev[2].sourc, 0);
  EXPECT_EQ(ev[2].line, 5);
  EXPECT_EQ(ev[2].s, 7);
  EXPECT_EQ(ev[2].err, 0);
  EXPECT_EQ(ev[3].line, 3);
  EXPECT_EQ(ev[3].s, 0x1F);
  EXPECT_EQ(ev[3].err, 0x08);
  EXPECT_EQ(ev[4].s, 'K');
  EXPECT_EQ(INF_RS[0].K_FE, 1);

  // Loader mode: every byte bare on channel 255.
  put_inf_zagr(1, '1');
  inp_rs(1, 0, 0xFF);
  inp_rs(1, 0, 0x85);
  ev = drain();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].sourc, 1);
  EXPECT_EQ(ev[0].line, 255);
  EXPECT_EQ(ev[1].s, 0x85);

  // On a board of computer lines '{' is data.
  INF_RS[1].type = 'I';
  put_inf_zagr(1, '2');
  inp_rs(1, 0, 0x84);
  inp_rs(1, 0, '{');
  ev = drain();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].line, 4);
  EXPECT_EQ(ev[0].s, '{');
}

TEST_F(Driver, CommutedChannelsCopyCodesWithoutAProcess) {
  two_boards();
  EXPECT_EQ(disprs_set_commute(0, 2, 1, 3), 1);
  EXPECT_EQ(T_SWITCH[2], 8 + 3);
  EXPECT_EQ(T_SWITCH[11], 2);
  EXPECT_EQ(disprs_set_commute(0, 8, 1, 3), 0);  // channel 8 is not on board 1
  plat::pump_poll();
  EXPECT_EQ(wire_[0]->out, bytes({0x82, ')'}));
  EXPECT_EQ(wire_[1]->out, bytes({0x83, ')'}));
  wire_[0]->out.clear();
  wire_[1]->out.clear();

  for (int b : {0x82, 0x07, 0x82, 0x1B, 0x82, int('V'), 0x82, int('K')}) inp_rs(0, 0, uint8_t(b));
  plat::pump_poll();
  EXPECT_EQ(wire_[1]->out, bytes({0x83, 0x07, 0x1B, 'V'}));  // 'K' is no line code
  EXPECT_EQ(drain().size(), 4u);  // the process still sees everything
  for (int b : {0x83, 0x0F}) inp_rs(1, 0, uint8_t(b));
  plat::pump_poll();
  EXPECT_EQ(wire_[0]->out, bytes({0x82, 0x0F}));

  wire_[0]->out.clear();
  wire_[1]->out.clear();
  EXPECT_EQ(disprs_break_commute(1, 3), 1);
  EXPECT_EQ(T_SWITCH[2], -1);
  EXPECT_EQ(T_SWITCH[11], -1);
  plat::pump_poll();
  EXPECT_EQ(wire_[0]->out, bytes({0x82, '*'}));
  EXPECT_EQ(wire_[1]->out, bytes({0x83, '*'}));

  // Clearing one port also frees partners on the other.
  disprs_set_commute(0, 1, 1, 1);
  disprs_clear_commute(0);
  EXPECT_EQ(T_SWITCH[1], -1);
  EXPECT_EQ(T_SWITCH[9], -1);
}

TEST_F(Driver, ReceiveFlowControlOfMPorts) {
  two_boards();
  PAR_RS[1].TYPE = 'R';  // only M ports are held
  disprs_rts_control(6554);
  EXPECT_FALSE(wire_[0]->rts);
  EXPECT_TRUE(wire_[1]->rts);
  disprs_rts_control(5000);
  EXPECT_FALSE(wire_[0]->rts);
  disprs_rts_control(4095);
  EXPECT_TRUE(wire_[0]->rts);
}

TEST_F(Driver, BusyPrinterKeepsItsByteAndMarksThePortionEnd) {
  plat::use_sim_clock(plat::WallTime{});
  two_boards();
  auto prn = std::make_unique<FakePrinter>();
  FakePrinter* pr = prn.get();
  pr->answers = {0, -1, 0};  // busy, error, busy, then fine
  disprs_attach_printer(2, std::move(prn));
  for (int b : {int('H'), int('I'), 17}) disprs_zap_buf(2, 0, uint8_t(b));
  plat::pump_poll();
  EXPECT_EQ(pr->out, "");
  for (int i = 0; i < 5 && pr->out.size() < 3; ++i) plat::pump_wait();
  EXPECT_EQ(pr->out, bytes({'H', 'I', 17}));
  std::vector<SIORS> ev = drain();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].sourc, 2);
  EXPECT_EQ(ev[0].s, 252);
  EXPECT_EQ(disprs_printer_error(2), 0);
  plat::use_real_clock();
}

TEST_F(Driver, DiagnosticLineShowsTheRingAndThePorts) {
  two_boards();
  rs_inf(1);
  inp_rs(0, 0, 0x81);
  inp_rs(0, 0, 0x05);
  EXPECT_EQ(plat::screen_row(24).substr(1, 4), "0001");
  EXPECT_EQ(plat::screen_row(24)[11], '2');  // two bytes received on port 0
  rs_inf(0);
  EXPECT_EQ(plat::screen_row(24), std::string(80, ' '));
}
