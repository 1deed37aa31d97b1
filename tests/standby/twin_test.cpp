// A main and its reserve on one machine, each in its own data directory and
// its own terminal (tmux), sharing one board through the board emulator
// program: the main (tests/standby/centre, -N) takes telegrams on line 0 and
// sends them on line 1, changes a line's state, a direction and its clock,
// and its operator adds an index to a direction in the directions window;
// the reserve (-N -RZZ, drive Z the main's directory) follows its journal
// and ends with the same archive, queue, counters and directions files.
// Then the main is killed (SIGKILL), the reserve's operator switches it to
// main through the command menu of the information window, and the lines
// go on: every telegram the main had accepted reaches the far end, none
// twice but the one a line was sending when the main died.
// Skipped where tmux or the programs are missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <tuple>

#include "platform/cp866.h"
#include "store/queues.h"
#include "store/records.h"
#include "support/ports.h"
#include "support/tmux.h"

namespace fs = std::filesystem;

namespace {

const char* const kList[] = {
    "D:\\ZUV_FRM", "D:\\ZUV_MSG", "C:\\ZUV.SYS", "C:\\PROT.LOG", "C:\\HARD.CFG", "C:\\NAPR.CFG",
    "C:\\PASP.DAT", "C:\\COMM.DAT", "C:\\QUE.DAT", "C:\\PARAM.CFG", "C:\\CODES.CFG", "C:\\SXEM.CFG",
    "C:\\DARX.CAT", "ARX;", "FLOP;", "C:\\AT.CFG", "C:\\CNUM.CFG", "STAT;", "D:\\HELP;",
    "C:\\OPI.DAT", "C:\\BUF.DAT", "C:\\FIND.DAT", "C:\\COUNTRY.CFG", "C:\\ABON.CFG", "MACRO;",
    "C:\\ANSWER.DAT", "C:\\CONFRS.CFG", "D:\\FIRMWARE\\VOBTEST.BIN", "C:\\TEL.CFG",
    "C:\\NOTES.DAT", "C:\\EVNT.DAT"};

// Lines 0 and 1 on the board; line 7 the reserve line; ten lines in all
// with the centre's own two.
constexpr size_t kLines = 10;
const char kNapr[] =
    "100 001 ЦЕНТР ОСНОВНОЙ\n100901 100902; Индексы\n100903\n100904\n100950\n"
    "N001 NOP ZUV_T  PRT 100001 M 000 000 (11100) 0 ПРОТОКОЛ\nE;\n"
    "N002 NOP ZUV_T  ASY 100002 M 000 000 (11100) 0 АСУ\nE;\n"
    "N003 NOP ZUV_T  AKC 100003 M 000 000 (11100) 0 АКС\nE;\n"
    "N010 NOP ZUV_T  RKR 100010 M 000 000 (11111) 0 ПРИЕМ\nL000/800 001 0 B 00000000000000000 0 0 00 00 0\nE;\n"
    "N020 NOP ZUV_T  MAG 200020 M 000 000 (11111) 0 ЦЕНТР 200\nL001/800 001 0 B 00000000000000000 0 0 00 00 0\n"
    "I200\nE;\n"
    "N030 NOP ZUV_T  RSV 100030 M 000 000 (11111) 0 РЕЗЕРВ\nL007/800 001 0 B 00000000000000000 0 0 00 00 0\nE;\n"
    "N040 NOP ZUV_T  RKR 100040 M 000 000 (11111) 0 ЗАПАСНОЕ\nE;\n";

std::string crlf(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '\n') o += '\r';
    o += c;
  }
  return o;
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data directory of the centre; `reserve` marks drive Z as the main's
// network drive.
void lay_out(const fs::path& dir, bool reserve, const std::string& sock, const std::string& main_dir) {
  fs::create_directories(dir);
  for (const char* d : {"ARX", "FLOP", "STAT", "MACRO"}) fs::create_directories(dir / d);
  std::string list;
  for (const char* n : kList) list += std::string(n) + "\r\n";
  put(dir / "CONF_ZUV", list);
  // Deferred queues of 500 places: the receiving line takes a burst of
  // commands while it yields in the store.
  const char* params[] = {"0", "001000", "E", "0100", "0500", "0010", "0060", "0030", "0030", "0030", "0300",
                          "030", "010", reserve ? "CDZ" : "CD", reserve ? "112" : "11", "001000", "000020",
                          "10", "20", "06 08 10 10 30", "05", "06", "1 1 1 1"};
  std::string par;
  for (const char* p : params) par += std::string(p) + "\r\n";
  put(dir / "PARAM.CFG", par);
  put(dir / "HARD.CFG", "00 T ZUV\r\n");
  put(dir / "CONFRS.CFG", "M board0 009600   8    1    N    1 3F8    04  008  000 0000\r\n");
  put(dir / "TEL.CFG", "");
  if (!reserve) put(dir / "NAPR.CFG", crlf(cp866::from_utf8(kNapr)));
  for (const char* f : {"CODES.CFG", "COUNTRY.CFG", "ABON.CFG", "AT.CFG"})  // the demo centre's tariffs, countries, subscribers, exchange
    fs::copy_file(fs::path(ZUV_SOURCE_DIR) / "data" / "demo" / f, dir / f, fs::copy_options::overwrite_existing);
  std::string ini = "[drives]\nC = .\nD = " + std::string(ZUV_SOURCE_DIR) + "/data\n";
  if (reserve) ini += "Z = " + main_dir + "\n";
  ini += "[port.3F8]\nlink = unix:" + sock + "\n[clock]\nmode = real\n";
  put(dir / "zuv.ini", ini);
}

// A far end of a line: what it has received so far.
struct FarEnd {
  int fd = -1;
  std::string got;
  void pump() {
    char b[512];
    for (;;) {
      const ssize_t n = ::recv(fd, b, sizeof b, MSG_DONTWAIT);
      if (n <= 0) return;
      got.append(b, size_t(n));
    }
  }
  void say(const std::string& s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }
};

// The slots of a queue file that hold a telegram: slot -> {direction,
// queue, priority, unique number}.
std::map<uint32_t, std::tuple<int, int, int, uint32_t>> held(const fs::path& que_file) {
  const std::string raw = slurp(que_file);
  std::map<uint32_t, std::tuple<int, int, int, uint32_t>> m;
  for (size_t s = 1; (s + 1) * SQUE_D_SIZE <= raw.size(); ++s) {
    SQUE_D r{};
    que_d_decode(reinterpret_cast<const uint8_t*>(raw.data()) + s * SQUE_D_SIZE, r);
    if (r.nom_napr != -1 && r.nom_napr != 0) m[uint32_t(s)] = {r.nom_napr, r.nom_que, r.nom_prt, r.unic};
  }
  return m;
}

class Twin : public ::testing::Test {
 protected:
  // Both data directories and the board emulator; skipped where tmux or
  // the programs are missing.
  void SetUp() override {
    if (!zuvtest::tmux_available() || !fs::exists(prog) || !fs::exists(emu))
      GTEST_SKIP() << "tmux or the programs are missing";
    char tmpl[] = "/tmp/zuv_twin_XXXXXX";
    top = mkdtemp(tmpl);
    M = fs::path(top) / "main", R = fs::path(top) / "reserve";
    const std::string sock = top + "/board.sock";
    base = zuvtest::free_tcp_ports(8);
    lay_out(M, false, sock, M.string());
    lay_out(R, true, sock, M.string());
    put(fs::path(top) / "emu.ini", "[emulator]\nport_base = " + std::to_string(base) + "\nfar = tty\n");
    vobemu = fork();
    if (vobemu == 0) {
      execl(emu.c_str(), "vobemu", ("unix:" + sock).c_str(), "-c", "8", "-i", "3F8", "-s",
            (top + "/emu.ini").c_str(), nullptr);
      _exit(127);
    }
    ASSERT_TRUE(until([&] { return fs::exists(sock); }, 5));
  }
  void TearDown() override {
    for (FarEnd* f : {&rx, &tx})
      if (f->fd >= 0) ::close(f->fd);
    if (vobemu > 0) {
      kill(vobemu, SIGTERM);
      waitpid(vobemu, nullptr, 0);
    }
    if (!top.empty() && !HasFailure()) fs::remove_all(top);
  }
  bool run(zuvtest::TmuxPane& pane, const fs::path& dir, const std::string& args) {
    return pane.start("cd " + dir.string() + " && env LANG=C.UTF-8 sh -c 'echo $$ > zuv.pid; exec " + prog + " " +
                          args + "'; echo EXIT=$?; sleep 60",
                      80, 25);
  }
  // The main up to its question "Ждем старта Резерва ?". A fresh main has
  // no statistics file for today: it lays one out and asks whether a day
  // passed since it stopped; the operator says no.
  void start_main() {
    ASSERT_TRUE(run(main_pane, M, "-N"));
    std::string text = main_pane.wait_for("Файл статистики за текущие сутки не найден.", 60);
    ASSERT_NE(text.find("Файл статистики за текущие сутки не найден."), std::string::npos) << text;
    main_pane.keys("n");
    ASSERT_TRUE(until([&] { return fs::exists(M / "EVNT.RUN"); }, 20)) << main_pane.text();
  }
  // The main's operator lets it go on; its far ends dial in.
  void main_goes_on() {
    std::string text = main_pane.wait_for("Ждем старта Резерва", 60);
    ASSERT_NE(text.find("Ждем старта Резерва"), std::string::npos) << text;
    main_pane.keys("y");
    text = main_pane.wait_for("ЦЕНТР ОСНОВНО v9.8", 30);
    ASSERT_NE(text.find("ЦЕНТР ОСНОВНО v9.8"), std::string::npos) << text;
    rx.fd = zuvtest::dial(base + 0);
    tx.fd = zuvtest::dial(base + 1);
    ASSERT_GE(rx.fd, 0);
    ASSERT_GE(tx.fd, 0);
  }
  // Row 24 of the reserve: its backlog, 000000 once it follows the main and
  // has caught up.
  bool caught_up() {
    std::string t = rsv_pane.text();
    for (int r = 0; r < 24; ++r) t = t.substr(std::min(t.size(), t.find('\n') + 1));
    const std::string row = cp866::from_utf8(t.substr(0, t.find('\n'))) + std::string(80, ' ');
    return row.compare(55, 6, "000000") == 0;
  }
  // The main dies; the reserve's operator takes over through the command
  // menu of the information window, its last item, yes.
  void kill_main_and_switch_over() {
    ASSERT_EQ(kill(pid_of(M), SIGKILL), 0);
    main_pane.wait_for("EXIT=", 10);
    rsv_pane.keys("Enter");
    std::string text = rsv_pane.wait_for("Пеpейти из РЕЗЕРВА в ОСНОВНОЙ режим", 10);
    ASSERT_NE(text.find("Пеpейти из РЕЗЕРВА"), std::string::npos) << text;
    for (int k = 0; k < 15; ++k) rsv_pane.keys("Down");
    rsv_pane.keys("Enter");
    text = rsv_pane.wait_for("Перейти из режима РЕЗЕРВ в ОСНОВНОЙ ?", 10);
    ASSERT_NE(text.find("Перейти из режима РЕЗЕРВ в ОСНОВНОЙ ?"), std::string::npos) << text;
    rsv_pane.keys("y");
    rsv_pane.keys("Escape");
  }
  int pid_of(const fs::path& dir) {
    std::ifstream in(dir / "zuv.pid");
    int p = 0;
    in >> p;
    return p;
  }
  // Runs the far ends and the clock until pred holds or `seconds` pass.
  template <class P>
  bool until(P pred, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      rx.pump();
      tx.pump();
      if (pred()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // How often each telegram arrived whole at the sending line's far end.
  std::map<std::string, int> delivered() {
    std::map<std::string, int> m;
    static const std::regex frame("ZCZC (\\S+)\nTEXT OF (\\S+)\nNNNN");
    for (auto it = std::sregex_iterator(tx.got.begin(), tx.got.end(), frame); it != std::sregex_iterator(); ++it)
      if ((*it)[1] == (*it)[2]) ++m[(*it)[1]];
    return m;
  }
  static int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
  const std::string prog = std::string(ZUV_BINARY_DIR) + "/tests/zuv_test_centre";
  const std::string emu = std::string(ZUV_BINARY_DIR) + "/tools/vobemu";
  std::string top;
  fs::path M, R;
  int base = 0;
  pid_t vobemu = 0;
  FarEnd rx, tx;
  zuvtest::TmuxPane main_pane{"zuvmain"}, rsv_pane{"zuvrsv"};
};

TEST_F(Twin, TheReserveFollowsTheMainAndTakesOverWithNothingLost) {
  ASSERT_NO_FATAL_FAILURE(start_main());
  // The reserve starts once the main has its journal files.
  ASSERT_TRUE(run(rsv_pane, R, "-N -RZZ"));
  // The main's archive is still empty: the reserve lays out its own and
  // follows the journal from its start instead of copying it.
  std::string text = rsv_pane.wait_for("Восст текущий архив Резерва", 60);
  ASSERT_NE(text.find("Восст текущий архив Резерва"), std::string::npos) << text;
  rsv_pane.keys("n");
  text = rsv_pane.wait_for("РЕЗЕРВ-100", 60);
  ASSERT_NE(text.find("РЕЗЕРВ-100"), std::string::npos) << text;
  // Only once the reserve has caught up does the main's operator let the
  // main go on.
  ASSERT_TRUE(until([&] { return caught_up(); }, 20)) << rsv_pane.text();
  ASSERT_NO_FATAL_FAILURE(main_goes_on());

  // The changes of a line's state, a direction's state and the clock, and
  // five telegrams stored, sent and confirmed.
  rx.say("LINE 5 3\nDIR 40 3\nCLOCK 90\n");
  ASSERT_TRUE(until([&] { return rx.got.find("CLOCK") != std::string::npos; }, 10)) << rx.got;
  // The main's operator adds the trunk index 777 to direction 040 in the
  // directions window (its 3-digit page), and leaves the window.
  main_pane.keys("C-F4");
  text = main_pane.wait_for("HАПРАВЛЕHИЯ ЗУВ", 10);
  ASSERT_NE(text.find("HАПРАВЛЕHИЯ ЗУВ"), std::string::npos) << text;
  for (const char* k : {"4", "0", "Enter", "Tab", "Tab", "Insert", "7", "7", "7", "Enter"}) main_pane.keys(k);
  text = main_pane.wait_for("777 ...", 10);
  ASSERT_NE(text.find("777 ..."), std::string::npos) << text;
  main_pane.keys("Escape");
  main_pane.keys("C-F1");
  for (int k = 1; k <= 5; ++k) rx.say("TLG A" + std::to_string(k) + "\n");
  ASSERT_TRUE(until([&] { return count(rx.got, "OK A") == 5 && delivered().size() == 5; }, 20))
      << rx.got << "\n" << tx.got;
  rx.say("SAVE\nDUMP\n");
  ASSERT_TRUE(until([&] { return rx.got.find("DUMPED") != std::string::npos; }, 10)) << rx.got;
  // The reserve has caught up: no backlog on row 24.
  ASSERT_TRUE(until([&] { return caught_up(); }, 20)) << rsv_pane.text();
  // The reserve writes its files as it replays (the directions file last).
  const char* const files[] = {"QUE.DAT", "PASP.DAT", "COMM.DAT", "ZUV.SYS", "NAPR.CFG"};
  until([&] {
    for (const char* f : files)
      if (slurp(M / f) != slurp(R / f)) return false;
    return true;
  }, 20);
  for (const char* f : files) EXPECT_TRUE(slurp(M / f) == slurp(R / f)) << f << " differs";
  EXPECT_NE(slurp(R / "NAPR.CFG").find("I777\r\n"), std::string::npos) << "the index reached the reserve";
  // Today's statistics file: the reserve took the main's at its start and
  // replayed every record written since. Only the start times of the lines'
  // periods differ: each machine sets its own at the end of its start-up,
  // which journals nothing.
  for (const auto& e : fs::directory_iterator(M / "STAT")) {
    if (!e.is_regular_file()) continue;
    std::string a = slurp(e.path()), b = slurp(R / "STAT" / e.path().filename());
    for (std::string* f : {&a, &b})
      for (size_t line = 0; line < kLines; ++line)
        for (size_t at : {94, 104, 114})  // time_p_BD, time_p_BA, time_p_CB of the day counters
          if (const size_t p = 292 + 206 * line + 36 + at; p + 4 <= f->size()) f->replace(p, 4, 4, '\0');
    EXPECT_TRUE(a == b) << e.path().filename() << " differs";
  }
  const long ofs_main = std::atol(slurp(M / "CLOCK.OFS").c_str()), ofs_rsv = std::atol(slurp(R / "CLOCK.OFS").c_str());
  EXPECT_NEAR(double(ofs_rsv), double(ofs_main), 2.0);
  EXPECT_NEAR(double(ofs_main), 5400.0, 5.0);

  // Eight more accepted, then the main dies while its line is sending them.
  for (int k = 1; k <= 8; ++k) rx.say("TLG B" + std::to_string(k) + "\n");
  ASSERT_TRUE(until([&] { return count(rx.got, "OK B") == 8; }, 20)) << rx.got;
  ASSERT_TRUE(until([&] { return delivered().count("B1") == 1; }, 10)) << tx.got;
  const std::string state_main = slurp(M / "STATE.TXT");
  ASSERT_NO_FATAL_FAILURE(kill_main_and_switch_over());
  ASSERT_LT(delivered().size(), 13u) << "the main sent everything before it died";
  ASSERT_TRUE(until([&] { return delivered().size() == 13; }, 30)) << tx.got;
  const std::map<std::string, int> d = delivered();
  int twice = 0;
  for (const auto& [tag, n] : d) {
    EXPECT_LE(n, tag[0] == 'A' ? 1 : 2) << tag;
    twice += n > 1;
  }
  EXPECT_LE(twice, 1) << "only the telegram being sent is sent again";
  text = rsv_pane.wait_for("ЦЕНТР ОСНОВНОЙ", 5);
  EXPECT_EQ(text.find("РЕЗЕРВ-100"), std::string::npos) << text;

  // The new main: the directions' states are the old main's.
  rx.got.clear();
  rx.say("DUMP\n");
  ASSERT_TRUE(until([&] { return rx.got.find("DUMPED") != std::string::npos; }, 10)) << rx.got;
  const std::string state_rsv = slurp(R / "STATE.TXT");
  EXPECT_EQ(state_rsv.substr(0, state_rsv.find("unic")), state_main.substr(0, state_main.find("unic")));
  EXPECT_NE(state_main.find("napr 40 3"), std::string::npos) << state_main;
  EXPECT_EQ(kill(pid_of(R), SIGTERM), 0);
  text = rsv_pane.wait_for("EXIT=", 20);
  EXPECT_NE(text.find("EXIT=0"), std::string::npos) << text;
}

// The reserve starts while the main runs with telegrams in its store (sent
// ones, waiting ones), and its operator has it copy the main's archive over
// the network drive while the main goes on storing and sending. It ends
// with the main's store, and after the switch-over it sends what waited:
// every telegram the main accepted reaches the far end once.
TEST_F(Twin, AReserveCopiesTheArchiveOfARunningMainAndMissesNothing) {
  ASSERT_NO_FATAL_FAILURE(start_main());
  ASSERT_NO_FATAL_FAILURE(main_goes_on());
  int accepted = 0;
  auto store = [&](const std::string& tag, int n) {
    for (int k = 1; k <= n; ++k) rx.say("TLG " + tag + std::to_string(k) + "\n");
    accepted += n;
  };
  auto all_ok = [&] { return count(rx.got, "OK ") == accepted; };
  store("A", 10);
  ASSERT_TRUE(until([&] { return all_ok() && delivered().size() == 10; }, 30)) << rx.got << "\n" << tx.got;
  // Direction 020 blocked: what is stored now waits.
  rx.say("DIR 20 3\n");
  store("W", 30);
  ASSERT_TRUE(until(all_ok, 30)) << rx.got;

  ASSERT_TRUE(run(rsv_pane, R, "-N -RZZ"));
  std::string text = rsv_pane.wait_for("Восст текущий архив Резерва", 60);
  ASSERT_NE(text.find("Восст текущий архив Резерва"), std::string::npos) << text;
  // The main sends what waited and stores more while the reserve copies.
  rx.say("DIR 20 1\n");
  store("C", 20);
  rsv_pane.keys("y");
  store("D", 20);
  text = rsv_pane.wait_for("РЕЗЕРВ-100", 60);
  ASSERT_NE(text.find("РЕЗЕРВ-100"), std::string::npos) << text;
  ASSERT_TRUE(until(all_ok, 30)) << rx.got;
  // The reserve copied the main's archive (the stamps of the main's changes
  // before and after the copy).
  const std::string window = slurp(R / "SYNC.TXT");
  EXPECT_FALSE(window.empty());
  RecordProperty("copy_window", window);
  // Then the direction is blocked again and more telegrams wait.
  rx.say("DIR 20 3\n");
  store("E", 5);
  ASSERT_TRUE(until(all_ok, 30)) << rx.got;
  const size_t sent_by_main = delivered().size();
  ASSERT_LT(sent_by_main, size_t(accepted)) << "something waits";

  // The reserve holds the main's store: the same slots in the same lists.
  ASSERT_TRUE(until([&] { return caught_up(); }, 30)) << rsv_pane.text();
  until([&] { return held(M / "QUE.DAT") == held(R / "QUE.DAT"); }, 10);
  const auto on_main = held(M / "QUE.DAT"), on_rsv = held(R / "QUE.DAT");
  EXPECT_TRUE(on_main == on_rsv);
  for (const auto& [slot, q] : on_main) {
    const auto it = on_rsv.find(slot);
    if (it == on_rsv.end()) {
      ADD_FAILURE() << "slot " << slot << " (unic " << std::get<3>(q) << ", queue " << std::get<1>(q)
                    << ") is missing on the reserve";
    } else if (it->second != q) {
      ADD_FAILURE() << "slot " << slot << ": queue " << std::get<1>(q) << " on the main, " << std::get<1>(it->second)
                    << " on the reserve";
    }
  }
  for (const auto& [slot, q] : on_rsv)
    if (!on_main.count(slot)) ADD_FAILURE() << "slot " << slot << " only on the reserve";
  size_t waiting = 0;
  for (const auto& [slot, q] : on_rsv) waiting += std::get<1>(q) == 0;
  EXPECT_EQ(waiting, size_t(accepted) - sent_by_main);

  // The switch-over; the new main's direction unblocked sends what waited.
  ASSERT_NO_FATAL_FAILURE(kill_main_and_switch_over());
  text = rsv_pane.wait_for("ЦЕНТР ОСНОВНОЙ", 10);
  rx.say("DIR 20 1\n");
  ASSERT_TRUE(until([&] { return delivered().size() == size_t(accepted); }, 120)) << tx.got;
  for (const auto& [tag, n] : delivered()) EXPECT_EQ(n, 1) << tag;
  EXPECT_EQ(kill(pid_of(R), SIGTERM), 0);
  text = rsv_pane.wait_for("EXIT=", 20);
  EXPECT_NE(text.find("EXIT=0"), std::string::npos) << text;
}

}  // namespace
