// The file manager on the whole demo centre, worked as its operator works
// it: the day's protocol file copied from the centre's drive C to a
// diskette A (a directory that zuv.ini marks removable), viewed there, and
// sent as service telegrams to the printer's direction 001, whose line 7
// prints them on its teleprinter: the emulator's far end of line 7, read
// by the test from inside the centre on every tick of its pump.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "files/files.h"
#include "platform/keyboard.h"
#include "support/centre.h"
#include "support/ports.h"

using namespace zuvtest;
namespace fs = std::filesystem;

namespace {

const Key DOWN{80, 0, 0}, INS{82, 0, 0}, TAB{15, 0, 0}, F4{62, 0, 0}, F5{63, 0, 0}, F6{64, 0, 0};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Row `row` (1-based) of a screen's text.
std::string row_of(const std::string& screen, int row) {
  size_t at = 0;
  for (int k = 1; k < row && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return at == std::string::npos ? "" : screen.substr(at, screen.find('\n', at) - at);
}
std::string row_now(int row) { return row_of(screen_text(), row); }

// What the printer's far end prints, as it comes (UTF-8), and in a file
// for the test: the centre runs in a child process.
struct Printer {
  int port = 0;
  fs::path log;
  int fd = -1;
  std::string heard;
  void drain() {
    if (fd < 0) fd = dial(port);
    char buf[512];
    ssize_t n;
    while (fd >= 0 && (n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
      heard.append(buf, size_t(n));
      std::ofstream(log, std::ios::binary | std::ios::app).write(buf, n);
    }
  }
};

// The entries that the panel of drive C lists before PROT.LOG.
int entries_before_protocol() {
  ffblk b{};
  int k = 0;
  for (int r = ZUV_findfirst("C:\\*.*", &b, FA_DIREC | FA_ARCH); r == 0; r = ZUV_findnext(&b), ++k)
    if (std::string(b.ff_name) == "PROT.LOG") return k;
  return -1;
}

const char* const kPartHead = "ЗЦЗЦ 000 С100 001 1\n(100 100940/01 0000 ";
const char* const kPartFile = " ФАЙЛ   A:PROT.LOG\n 4АСТЬ  1\n";

}  // namespace

// Copied through the centre's own handle after the question, the diskette's
// copy is the protocol file whole; the viewer shows its first lines; F6 to
// direction 1 makes one telegram of its text (the file's unwritten rest, its
// NULs, adds nothing), and the printer prints it with the service header,
// the centre's title, the file's name and part number and the protocol's
// lines; the cursor of a panel stays on its entry across Tab.
TEST(FileManagerOnTheDemo, TheProtocolFileGoesToADisketteAndToThePrinter) {
  char t[] = "/tmp/zuv_fmdemo_XXXXXX";
  const fs::path top = mkdtemp(t), flop = top / "a";
  fs::create_directories(flop);
  Printer printer;
  printer.port = free_tcp_ports(24) + 7;
  printer.log = top / "heard.txt";

  CentreOptions o = demo_centre();
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(printer.port - 7)});
  // The disk table with the diskette A (kind 0) before C and D, and drive A
  // on the test's directory.
  std::string param = slurp(ZUV_SOURCE_DIR "/data/demo/PARAM.CFG");
  const size_t table = param.find("\nCD\r\n11\r\n");
  ASSERT_NE(table, std::string::npos);
  param.replace(table, 9, "\nACD\r\n011\r\n");
  o.files.push_back({"PARAM.CFG", param});
  std::string ini = slurp(ZUV_SOURCE_DIR "/data/demo/zuv.ini");
  const size_t drives = ini.find("D = ..\n");
  ASSERT_NE(drives, std::string::npos);
  ini.insert(drives + 7, "A = " + flop.string() + "\nremovable = A\n");
  o.files.push_back({"zuv.ini", ini});
  o.keys = {ctrl_f(1, true)};
  o.timeout_s = 60;

  auto on = [&printer](std::function<bool()> cond) {
    return [&printer, cond] { return printer.drain(), cond(); };
  };
  auto row_has = [](int row, const char* what) { return [row, what] { return has(row_now(row), what); }; };
  const char* protocol_file = "        PROT.LOG   524288 ";
  o.later = {
      // Once the printer has printed the start of work (the protocol has
      // its first lines): drive C in the right panel, the cursor on
      // PROT.LOG (the stage types as many Downs as the directory holds
      // entries before it).
      {on([&printer] { return has(screen_text(), "File Manager") && has(printer.heard, "СТАРТ"); }), {DOWN, enter()}},
      {on([] {
         if (!has(row_now(19), "C:\\") || !has(row_now(20), "ABON.CFG")) return false;
         for (int k = entries_before_protocol(); k > 0; --k) plat::key_inject(DOWN.scan, 0);
         return true;
       }),
       {}},
      // The diskette in the left panel; back on the right, the cursor is
      // where it was left.
      {on(row_has(20, protocol_file)), {TAB, enter()}},
      {on(row_has(10, "Поставьте дискету и нажмите ENTER")), {enter()}},
      {on([] { return has(row_now(19), "A:\\") && !has(row_now(10), "Поставьте"); }), {TAB}},
      {on(row_has(20, protocol_file)), {INS, F5}},
      // The centre holds the file open: it asks, then copies.
      {on(row_has(10, "Копировать активный файл ЗУВ?")), {enter()}},
      {on(row_has(10, "Запрос выполнен")), {enter()}},
      // On the diskette: viewed, then sent to direction 1.
      {on([] { return has(row_now(8), "║ prot.log") && !has(row_now(10), "Запрос"); }), {TAB, F4}},
      {on(row_has(24, "F8-Change Format")), {esc()}},
      {on(row_has(20, protocol_file)), {F6}},
      {on(row_has(11, "Номер направления")), {ch('1'), enter()}},
      {on(row_has(10, "Запрос выполнен")), {enter()}},
  };
  const size_t viewer = 9;  // the stage that came with the viewer's first screen
  // Until the printer has printed the part to its end signal.
  o.stop_when = on([&printer] {
    const size_t at = printer.heard.find(kPartFile);
    return at != std::string::npos && printer.heard.find("НННН", at) != std::string::npos;
  });
  const CentreResult r = run_centre(o);
  const std::string heard = slurp(printer.log), copy = slurp(flop / "PROT.LOG");
  std::error_code ec;
  fs::remove_all(top, ec);
  EXPECT_TRUE(r.stopped && !r.timed_out) << r.screen << heard;
  ASSERT_EQ(r.screens_then.size(), o.later.size()) << (r.screens_then.empty() ? r.screen : r.screens_then.back());

  EXPECT_EQ(copy.size(), 524288u);
  EXPECT_TRUE(has(copy.substr(0, 256), "\n21-12-2026 10:00:15\r\n")) << copy.substr(0, 256);
  const std::string& shown = r.screens_then[viewer];
  EXPECT_TRUE(has(row_of(shown, 8), "║   10:00 Лн 100015/01 022 (000/000) - БД ")) << shown;
  EXPECT_TRUE(has(row_of(shown, 18), "║   ============================= ")) << shown;
  EXPECT_TRUE(has(row_of(shown, 20), " A:\\PROT.LOG  Записано 524288  Считано ")) << shown;

  // One telegram: its header and the centre's title, the file and the part,
  // then the protocol as it stood at the copy, to its end signal.
  const size_t head = heard.find(kPartHead);
  ASSERT_NE(head, std::string::npos) << heard;
  const size_t file = heard.find(kPartFile, head);
  ASSERT_NE(file, std::string::npos) << heard;
  const size_t end = heard.find("НННН", file);
  ASSERT_NE(end, std::string::npos) << heard;
  const std::string text = heard.substr(file, end - file);
  EXPECT_TRUE(has(text, "10:00 ЛН 100015/01 022 (000/000) - БД")) << text;
  EXPECT_TRUE(has(text, "--СТАРТ (К.СБЩ=000000)")) << text;
  EXPECT_FALSE(has(heard, " 4АСТЬ  2")) << heard;
}
