// The board commands against the in-process board emulator: framing on the
// wire, replies, refusals and injected faults, and the reply deadline on the
// platform clock.
#include <gtest/gtest.h>

#include "board_centre.h"
#include "lines/rsl.h"

namespace emu = plat::emu;

TEST_F(BoardCentre, LoaderFramingAndReplies) {
  start();
  EXPECT_EQ(get_who_vob(0), '0');
  EXPECT_EQ(get_inf_zagr(0), '0');
  EXPECT_EQ(wire(bm), "FF 2F");  // who are you: no check byte

  emu::clear_wire_log(bm);
  EXPECT_EQ(set_segment(0, 0x1234), 1);
  EXPECT_EQ(wire(bm), "FF 41 12 34 86");

  emu::clear_wire_log(bm);
  EXPECT_EQ(set_adress(0, 0x0200), 1);
  EXPECT_EQ(wire(bm), "FF 61 02 00 62");

  // Memory written and read back at the same address.
  const uint8_t data[5] = {1, 2, 3, 0xFF, 0x80};
  EXPECT_EQ(put_mem(0, 5, data), 1);
  ASSERT_EQ(set_adress(0, 0x0200), 1);
  uint8_t back[5] = {};
  EXPECT_EQ(get_mem(0, 5, back), 1);
  EXPECT_EQ(std::memcmp(back, data, 5), 0);
  // A '{' in a loader's answer is a byte like any other, not a ready mark.
  const uint8_t brace[3] = {'{', 0x7B, 7};
  ASSERT_EQ(set_adress(0, 0x0300), 1);
  EXPECT_EQ(put_mem(0, 3, brace), 1);
  ASSERT_EQ(set_adress(0, 0x0300), 1);
  EXPECT_EQ(get_mem(0, 3, back), 1);
  EXPECT_EQ(std::memcmp(back, brace, 3), 0);

  uint16_t v = 0;
  EXPECT_EQ(get_port(0, 0x3FD, &v), 1);
  EXPECT_EQ(v, 0x3FD);
  EXPECT_EQ(put_port(0, 0x3FD, 0x11), 1);

  char label[26];
  EXPECT_EQ(get_label(0, label), 1);
  EXPECT_STREQ(label, "0 99 0000 0000           ");  // '.' shown as a blank, cut to 25

  // A count of 128 does not fit the command: nothing goes out.
  emu::clear_wire_log(bm);
  uint8_t big[128] = {};
  EXPECT_EQ(put_mem(0, 128, big), 0);
  EXPECT_EQ(get_mem(0, 128, big), 0);
  EXPECT_EQ(wire(bm), "");
}

TEST_F(BoardCentre, CommandsRefusedInTheWrongMode) {
  start();
  // The resident loader knows no channels and has nothing to start.
  uint8_t par[16] = {};
  int speed = -1;
  EXPECT_EQ(SetVel(0, 1, 1), 0);
  EXPECT_EQ(GetVel(0, 1, &speed), 0);
  EXPECT_EQ(LoadParProt(0, 1, par), 0);
  EXPECT_EQ(LoadSwitch(0, 1, 2), 0);
  EXPECT_EQ(test_go(0, 0x1060, 0x100), 0);  // no image loaded
  EXPECT_EQ(get_inf_zagr(0), '0');
  EXPECT_EQ(emu::view(bm).mode, '0');
}

TEST_F(BoardCentre, ChannelCommandsOfALoadedBoard) {
  start();
  load(0);
  EXPECT_EQ(emu::view(bm).mode, '1');
  char label[26];
  EXPECT_EQ(get_label(0, label), 1);
  EXPECT_STREQ(label, "2 05 1060 0100           ");

  EXPECT_EQ(SetVel(0, 3, 3 + 64), 1);
  EXPECT_EQ(emu::view(bm).speed_code[3], 67);
  int speed = 0;
  EXPECT_EQ(GetVel(0, 3, &speed), 1);
  EXPECT_EQ(speed, 200);
  emu::set_speed_reply(bm, 3, 6);  // a code outside the table
  EXPECT_EQ(GetVel(0, 3, &speed), 0);
  EXPECT_EQ(speed, 0);

  uint8_t par[16], got[16] = {};
  for (int i = 0; i < 16; ++i) par[i] = uint8_t(10 + i);
  EXPECT_EQ(LoadParProt(0, 2, par), 1);
  EXPECT_EQ(GetParProt(0, 2, got), 1);
  EXPECT_EQ(std::memcmp(par, got, 16), 0);

  EXPECT_EQ(LoadSwitch(0, 1, 5), 1);
  EXPECT_EQ(emu::view(bm).connected[5], 1);
}

TEST_F(BoardCentre, InjectedFaultsFailTheCommand) {
  start();
  load(0);
  uint8_t got[16];
  uint16_t v;

  emu::faults(bm).no_reply = 1;
  EXPECT_EQ(set_segment(0, 0x1060), 0);
  emu::faults(bm).bad_status = 1;
  EXPECT_EQ(SetVel(0, 1, 1), 0);
  emu::faults(bm).bad_check = 1;
  EXPECT_EQ(GetParProt(0, 1, got), 0);
  emu::faults(bm).bad_check = 1;
  EXPECT_EQ(get_port(0, 0x100, &v), 0);
  // Each fault was used once: the board answers again.
  EXPECT_EQ(SetVel(0, 1, 1), 1);
  EXPECT_EQ(GetParProt(0, 1, got), 1);
  EXPECT_EQ(get_inf_zagr(0), '1');  // a failure leaves the mode as it was
}

// Set address and write memory tell the operator how the answer failed.
TEST_F(BoardCentre, AddressAndMemoryFailuresAreReported) {
  start();
  struct Case {
    int emu::Faults::*fault;
    bool memory;
    const char* text;
  } cases[] = {
      {&emu::Faults::no_reply, false, "Установка адреса: плата ФЕЖ не отвечает"},
      {&emu::Faults::no_lead, false, "Установка адреса: нет начала ответа платы ФЕЖ"},
      {&emu::Faults::cut, false, "Установка адреса: в ответе платы ФЕЖ нет состояния"},
      {&emu::Faults::bad_status, false, "Установка адреса: плата ФЕЖ отказала"},
      {&emu::Faults::no_reply, true, "Запись в память: плата ФЕЖ не отвечает"},
      {&emu::Faults::no_lead, true, "Запись в память: нет начала ответа платы ФЕЖ"},
      {&emu::Faults::cut, true, "Запись в память: в ответе платы ФЕЖ нет состояния"},
      {&emu::Faults::bad_status, true, "Запись в память: плата ФЕЖ отказала"},
  };
  const uint8_t data[4] = {1, 2, 3, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    emu::faults(bm).*c.fault = 1;
    EXPECT_EQ(c.memory ? put_mem(0, 4, data) : set_adress(0, 0x100), 0);
    EXPECT_TRUE(on_screen(c.text)) << screen();
    proc_pause(3000);  // let late bytes of the answer pass
    READ_KYR = READ_KYW = 0;
    Q_READ_S = 0;
  }
  // Set segment fails silently.
  WN_clear(wn[3]);
  emu::faults(bm).no_reply = 1;
  EXPECT_EQ(set_segment(0, 0x1060), 0);
  EXPECT_FALSE(on_screen("плата ФЕЖ"));
}

TEST_F(BoardCentre, ReplyDeadlineIsTwoSecondsOrSevenOnAnMPort) {
  start();
  // While the start-up runs: a tenth of a second once the port has sent
  // the command (5 bytes of 10 bits at 9600 baud).
  emu::faults(br).no_reply = 1;
  uint64_t t0 = plat::mono_ms();
  EXPECT_EQ(set_segment(1, 0x1060), 0);
  uint64_t waited = plat::mono_ms() - t0;
  EXPECT_GE(waited, 106u);
  EXPECT_LT(waited, 200u);

  // Afterwards: no reply ends the wait at the deadline of the platform clock.
  START_ZUV = 0;
  emu::faults(br).no_reply = 1;
  t0 = plat::mono_ms();
  EXPECT_EQ(set_segment(1, 0x1060), 0);
  waited = plat::mono_ms() - t0;
  EXPECT_GE(waited, 2000u);
  EXPECT_LT(waited, 2200u);

  emu::faults(bm).no_reply = 1;
  t0 = plat::mono_ms();
  EXPECT_EQ(set_segment(0, 0x1060), 0);
  waited = plat::mono_ms() - t0;
  EXPECT_GE(waited, 7000u);
  EXPECT_LT(waited, 7200u);

  // A reply three seconds late is in time on the 'M' port only.
  emu::faults(bm).late_ms = 3000;
  emu::faults(br).late_ms = 3000;
  EXPECT_EQ(set_segment(0, 0x1060), 1);
  EXPECT_EQ(set_segment(1, 0x1060), 0);
}

TEST_F(BoardCentre, WorkingModeServiceChannel) {
  start();
  load(0);
  ASSERT_EQ(start_work(0), 1);
  EXPECT_EQ(get_inf_zagr(0), '2');
  EXPECT_EQ(emu::view(bm).mode, '2');

  emu::clear_wire_log(bm);
  EXPECT_EQ(get_who_vob(0), '2');
  EXPECT_EQ(wire(bm), "FF 2F");  // '/' on channel 127
  char label[26];
  EXPECT_EQ(get_label(0, label), 1);
  EXPECT_STREQ(label, "2 05 1060 0100           ");

  // A stop brings the firmware back to loaded and stopped; a second one to
  // the resident loader.
  // The port's mode follows the stop once it has gone: a line's code
  // queued meanwhile still goes with its channel's address.
  emu::clear_wire_log(bm);
  EXPECT_EQ(get_stop(0), 1);
  EXPECT_EQ(get_inf_zagr(0), '2');
  EXPECT_EQ(disprs_zap_buf(0, 3, 7), 1);
  plat::pump_poll();
  EXPECT_EQ(get_inf_zagr(0), '1');
  EXPECT_EQ(wire(bm), "FF 2E 83 07");
  EXPECT_EQ(get_who_vob(0), '1');
  EXPECT_EQ(get_stop(0), 1);
  EXPECT_EQ(get_who_vob(0), '0');
}

TEST_F(BoardCentre, StopOutsideTheStartUpTellsTheLines) {
  start(tln_RS);
  TABLIN[2].type_line = tln_RKG;
  TABLIN[5].type_line = tln_RKG;
  load(0);
  ASSERT_EQ(start_work(0), 1);
  START_ZUV = 0;
  enableWriteToBufRead = TRUE;
  READ_KYR = READ_KYW = 0;
  Q_READ_S = 0;

  isRESERV = 1;  // a reserve machine leaves the boards alone
  EXPECT_EQ(get_stop(0), 0);
  SIORS ev;
  EXPECT_EQ(rs_read(&ev), 0);
  EXPECT_EQ(emu::view(bm).mode, '2');

  isRESERV = 0;
  EXPECT_EQ(get_stop(0), 1);
  std::vector<int> told;
  while (rs_read(&ev))
    if (ev.sourc == EV_CMD && ev.s == 35) told.push_back(ev.line);
  EXPECT_EQ(told, (std::vector<int>{2, 5}));  // tln_RS lines get nothing

  // The printer port has no board to stop.
  EXPECT_EQ(get_stop(2), 0);
  EXPECT_FALSE(std::filesystem::exists(root + "/LPT1.PRN") &&
               std::filesystem::file_size(root + "/LPT1.PRN") > 0);
  START_ZUV = 1;
}
