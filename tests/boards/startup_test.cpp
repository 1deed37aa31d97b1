// Firmware loading and the start of work against the emulated boards, and
// the emulator as its own program behind a Unix socket.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "board_centre.h"
#include "boards/panel.h"
#include "boards/startwork.h"
#include "lines/rsl.h"
#include "platform/fileio.h"
#include "support/child.h"
#include "tables/parprot.h"

namespace emu = plat::emu;

TEST_F(BoardCentre, FirmwareLoadPadsTheShortLastBlockWithZeros) {
  start();
  // 1,000 bytes: seven whole blocks and one of 118 bytes, sent whole.
  ASSERT_EQ(w_file(0), 0);
  EXPECT_EQ(emu::view(bm).loaded, 8u * 126);
  EXPECT_EQ(LockVob, -1);
  EXPECT_EQ(enableWriteToBufRead, TRUE);

  std::ifstream f(root + "/VOBTEST.BIN", std::ios::binary);
  std::string img((std::istreambuf_iterator<char>(f)), {});
  ASSERT_EQ(img.size(), 1000u);
  uint8_t tail[16];
  ASSERT_EQ(set_segment(0, 0x1060), 1);
  ASSERT_EQ(set_adress(0, 0x100 + 992), 1);
  ASSERT_EQ(get_mem(0, 16, tail), 1);
  EXPECT_EQ(std::memcmp(tail, img.data() + 992, 8), 0);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(tail[i], 0) << "byte " << 992 + i;

  EXPECT_EQ(test_go(0, 0x1060, 0x100), 1);
  EXPECT_EQ(emu::view(bm).mode, '1');
}

TEST_F(BoardCentre, FirmwareLoadFailures) {
  start();
  EXPECT_EQ(w_file_z("C:\\NOFILE.BIN", 0, 0x1060, 0x100), 1);
  EXPECT_EQ(LockVob, -1);

  // The board refuses the segment: the load stops with 3.
  emu::faults(bm).bad_status = 1;
  EXPECT_EQ(w_file(0), 3);
  EXPECT_EQ(LockVob, -1);
  EXPECT_EQ(enableWriteToBufRead, TRUE);

  // An image cut short is not started by the loader.
  std::filesystem::resize_file(root + "/VOBTEST.BIN", 500);
  EXPECT_EQ(w_file(0), 0);
  EXPECT_EQ(test_go(0, 0x1060, 0x100), 0);
  EXPECT_EQ(emu::view(bm).mode, '0');
}

// A read error is not the end of the file, and an image too long for its
// segment is refused before its address would wrap.
TEST_F(BoardCentre, FirmwareLoadStopsOnReadErrorsAndOversizedImages) {
  start();
  plat::MemFileIo mem;
  std::string dir;
  for (const auto& part : std::filesystem::path(root))
    if (part != "/") mem.mkdir(dir += "/" + part.string());
  auto put = [&](const std::string& name, size_t n) {
    int fd = mem.open(root + "/" + name, plat::IO_WRITE | plat::IO_CREATE);
    std::string body(n, '\x5A');
    mem.write_at(fd, body.data(), body.size(), 0);
    mem.close(fd);
  };
  put("VOBTEST.BIN", 1000);
  put("BIG.BIN", 70000);
  plat::set_fileio(&mem);
  mem.fail_read(3);
  int16_t on_error = w_file_z("C:\\VOBTEST.BIN", 0, 0x1060, 0x100);
  uint32_t sent = emu::view(bm).loaded;
  int16_t too_big = w_file_z("C:\\BIG.BIN", 0, 0x1060, 0x100);
  uint32_t big_sent = emu::view(bm).loaded - sent;
  plat::set_fileio(nullptr);
  EXPECT_EQ(on_error, 1);
  EXPECT_EQ(sent, 2u * 126);
  EXPECT_EQ(too_big, 3);
  EXPECT_EQ(big_sent, (0x10000u - 0x100) / 126 * 126);  // the blocks that fit
  EXPECT_EQ(LockVob, -1);
}

TEST_F(BoardCentre, VobAutoLoadsAFreshBoardAndOneLeftWorking) {
  start();
  // Board 1 still works from an earlier run; the driver starts in '0'.
  load(1);
  ASSERT_EQ(start_work(1), 1);
  put_inf_zagr(1, '0');

  WN_displ(wn[4]);  // the file window, as the start-up shows it
  int16_t row = 3;
  EXPECT_EQ(vob_auto(&row, 2), 1);
  EXPECT_EQ(row, 5);  // the row after the start-up's, and one more for the second device
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(VOB[b].regim, '1') << b;
    EXPECT_EQ(get_inf_zagr(b), '1') << b;
  }
  EXPECT_EQ(emu::view(bm).mode, '1');
  EXPECT_EQ(emu::view(br).mode, '1');
  EXPECT_TRUE(on_screen("00:08 линий")) << screen();
  EXPECT_TRUE(on_screen("01:04 линий"));
}

TEST_F(BoardCentre, VobAutoMarksBoardsThatCannotBeLoaded) {
  start();
  std::strcpy(VOB[0].name, "NOFILE");  // "Оф"
  emu::faults(br).no_reply = -1;        // never answers: six tries, "Оз"
  WN_displ(wn[4]);
  uint64_t t0 = plat::mono_ms();
  int16_t row = 0;
  vob_auto(&row, 2);
  EXPECT_EQ(VOB[0].regim, -1);
  EXPECT_EQ(VOB[1].regim, -1);
  // Six tries, each with the start-up's short reply wait, 500 ms apart.
  EXPECT_GE(plat::mono_ms() - t0, 5u * 500 + 6 * 100);
  EXPECT_LT(plat::mono_ms() - t0, 5u * 500 + 6 * 200);
  EXPECT_TRUE(on_screen("00:Оф")) << screen();
  EXPECT_TRUE(on_screen("01:Оз"));

  // Printer and computer-line boards are not loaded.
  std::memset(VOB, 0, 2 * sizeof VOB[0]);
  VOB[0].type = 'P';
  VOB[1].type = 'I';
  put_inf_zagr(0, '1');
  emu::clear_wire_log(bm);
  vob_auto(&row, 2);
  EXPECT_EQ(get_inf_zagr(0), '0');
  EXPECT_EQ(get_inf_zagr(1), '2');
  EXPECT_EQ(VOB[0].regim, 0);
  EXPECT_EQ(wire(bm), "");
}

TEST_F(BoardCentre, StartWorkSurvivesRefusalsAndProgramsEveryLine) {
  start(tln_RS);
  TABLIN[2].type_line = tln_RKG;  // can be broken into: no 64
  TABLIN[9].bod = 800;
  TABLIN[10].bod = 75;            // not a board speed: code 0
  load(0);
  load(1);
  VOB[0].regim = VOB[1].regim = '1';
  emu::faults(bm).refuse_start = 3;
  emu::faults(br).refuse_start = 3;
  emu::faults(bm).refuse_speed = 3;
  PARPROT timings;  // the defaults
  TABLIN[1].pParProt = &timings;
  // Board 1 connects its lines 9-11 and 8-10 through.
  VOB[1].type = 'K';
  KMT_PAIR pairs[2] = {{9, 11}, {8, 10}};
  S_KMT[1] = pairs;
  Q_KMT[1] = 2;

  EXPECT_EQ(StartWork(), 1);
  S_KMT[1] = nullptr;
  Q_KMT[1] = 0;
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(VOB[b].regim, '2') << b;
    EXPECT_EQ(get_inf_zagr(b), '2') << b;
  }
  EXPECT_EQ(emu::view(bm).starts, 1);
  EXPECT_EQ(emu::view(br).starts, 1);
  const auto& m = emu::view(bm);
  const auto& r = emu::view(br);
  EXPECT_EQ(m.speed_code[0], 1 + 64);
  EXPECT_EQ(m.speed_code[2], 1);
  EXPECT_EQ(m.speed_code[7], 1 + 64);
  EXPECT_EQ(r.speed_code[1], 5 + 64);
  EXPECT_EQ(r.speed_code[2], 0 + 64);
  EXPECT_EQ(r.speed_code[3], 1 + 64);
  EXPECT_EQ(m.parprot[1][0], 5);  // the default of bInt_Prpls
  EXPECT_EQ(m.parprot[1][15], 3);  // and of bStop_Bits
  EXPECT_EQ(m.parprot[2][0], 0);  // a line without timings gets none
  EXPECT_EQ(r.connected[1], 3);
  EXPECT_EQ(r.connected[0], 2);
}

TEST_F(BoardCentre, StartWorkGoesOnPastABoardThatNeverStarts) {
  start();
  load(0);
  load(1);
  VOB[0].regim = VOB[1].regim = '1';
  emu::faults(bm).refuse_start = 4;
  EXPECT_EQ(StartWork(), 1);
  EXPECT_EQ(VOB[0].regim, '1');
  EXPECT_EQ(get_inf_zagr(0), '1');
  EXPECT_EQ(VOB[1].regim, '2');
  EXPECT_TRUE(on_screen("Плата ФЕЖ не запускается в работу")) << screen();
  // The printer port got no start command.
  EXPECT_FALSE(std::filesystem::exists(root + "/LPT1.PRN") &&
               std::filesystem::file_size(root + "/LPT1.PRN") > 0);

  // A single board that does not start is reported and not taken as started.
  WN_clear(wn[3]);
  ASSERT_EQ(get_who_vob(0), '1');
  emu::faults(bm).refuse_start = 4;
  EXPECT_EQ(StartWorkVOB(0), 0);
  EXPECT_TRUE(on_screen("Плата ФЕЖ не переходит в рабочий режим")) << screen();
  EXPECT_EQ(VOB[0].regim, '1');
  EXPECT_EQ(StartWorkVOB(0), 1);
  EXPECT_EQ(VOB[0].regim, '2');
  EXPECT_EQ(StartWorkVOB(0), 0);  // working already: not in mode "1"
  EXPECT_EQ(StartWorkVOB(7), 0);

  EXPECT_EQ(BAUDL(50), 1);
  EXPECT_EQ(BAUDL(400), 4);
  EXPECT_EQ(BAUDL(9600), 0);
}

TEST_F(BoardCentre, WorkingChannelAnswersThePortionAtItsSpeed) {
  start();
  load(0);
  ASSERT_EQ(SetVel(0, 3, 1), 1);  // 50 baud: 150 ms a character
  ASSERT_EQ(start_work(0), 1);
  READ_KYR = READ_KYW = 0;
  Q_READ_S = 0;
  uint64_t t0 = plat::mono_ms();
  for (uint8_t c : {uint8_t(7), uint8_t(12), uint8_t(15), uint8_t(0x20)}) disprs_zap_buf(0, 3, c);
  SIORS ev{};
  bool ready = false;
  while (!ready && plat::mono_ms() - t0 < 2000) {
    plat::pump_wait();
    while (!ready && rs_read(&ev)) ready = ev.sourc == 0 && ev.line == 3 && ev.s == '{';
  }
  ASSERT_TRUE(ready);
  uint64_t took = plat::mono_ms() - t0;
  EXPECT_GE(took, 450u);
  EXPECT_LT(took, 600u);
}

// The emulator as its own program: the centre's port 3F8 is a Unix socket.
// The board answers at the host's pace, so the commands wait with the
// deadlines of a working centre, not the start-up's tenth of a second.
TEST_F(BoardCentre, VobemuProgramServesABoardOverAUnixSocket) {
  std::string exe = std::string(ZUV_BINARY_DIR) + "/tools/vobemu";
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
  std::string sock = root + "/board.sock";
  zuvtest::Child vobemu({exe, "unix:" + sock, "-c", "8"});
  ASSERT_EQ(vobemu.wait_until([&] { return std::filesystem::exists(sock); }, 30), "");

  plat::use_real_clock();
  plat::settings_set("port.3F8", "link", "unix:" + sock);
  external = true;
  start();
  START_ZUV = 0;
  EXPECT_EQ(get_who_vob(0), '0');
  EXPECT_EQ(set_segment(0, 0x1060), 1);
  ASSERT_EQ(w_file(0), 0);
  EXPECT_EQ(test_go(0, 0x1060, 0x100), 1);
  EXPECT_EQ(get_who_vob(0), '1');
  char label[26];
  EXPECT_EQ(get_label(0, label), 1);
  EXPECT_STREQ(label, "2 05 1060 0100           ");

  CloseAllRs();
  int status = 0;
  ASSERT_EQ(vobemu.stop(SIGTERM, 30, &status), "");
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
