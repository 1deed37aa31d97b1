// The whole program on a small centre (one board of eight telegraph lines on
// the emulator), headless, on the simulated clock: start-up, the console's
// first window and its dispatcher, the operator's exit, SIGTERM, and the
// failures of the start-up and of the command line.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "stat/stat.h"
#include "support/centre.h"
#include "support/ports.h"
#include "support/protocol.h"
#include "support/silent_board.h"
#include "tables/desln.h"

using namespace zuvtest;

namespace {

CentreOptions centre() {
  CentreOptions o;
  o.config_dir = ZUV_SOURCE_DIR "/tests/fixtures/super/centre";
  o.dirs = {"ARX", "FLOP", "STAT", "HELP", "MACRO"};  // the directories of the list
  return o;
}

bool has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// Row `n` of a screen text.
std::string row_of(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return at == std::string::npos ? std::string() : screen.substr(at, screen.find('\n', at) - at);
}

// Whether the main area (window 2, screen rows 3-21) holds nothing but its
// borders: the dispatcher cleared it and no window drew into it.
bool main_area_blank(const std::string& screen) {
  size_t at = 0;
  for (int row = 0; row < 22; ++row) {
    size_t end = screen.find('\n', at);
    if (end == std::string::npos) return false;
    if (row >= 3) {
      std::string line = screen.substr(at, end - at);
      for (const char* b : {"║", " "})
        for (size_t p; (p = line.find(b)) != std::string::npos;) line.erase(p, std::strlen(b));
      if (!line.empty()) return false;
    }
    at = end + 1;
  }
  return true;
}

TEST(Centre, StartsAndStopsOnTheOperatorsExit) {
  // A main machine, and a reserve (no firmware loading, boards only marked
  // working, no question about the reserve).
  for (const char* role : {"", "-RCD"}) {
    SCOPED_TRACE(role);
    CentreOptions o = centre();
    if (*role) o.args = {role};
    o.keys = {ctrl_f(10), ch('Y')};
    CentreResult r = run_centre(o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.output << r.screen;
    EXPECT_TRUE(main_area_blank(r.screen)) << r.screen;  // cleared for the exit question
  }
}

// The centre runs in a child forked from the test: a thread of the test
// caught at the fork holding a lock (the allocator's) would leave the child
// hung on it, the more often the busier the host. The silent board runs
// none; what the centre sent it waits in the kernel until it is read.
TEST(Centre, ASilentBoardRunsNoThreadBesideTheFork) {
  auto threads = [] {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
  };
  const int before = threads();
  SilentBoard board;
  EXPECT_EQ(threads(), before);
  EXPECT_EQ(board.received(0), "") << "no centre connected";
}

// When the start-up has ended the input ring takes every event, also when
// no board answered at start (nothing else opens it then): the clock
// process does its work every second, so the work time on row 1 counts.
TEST(Centre, TheInputRingOpensWhenTheStartUpEnds) {
  SilentBoard board;
  CentreOptions o = centre();
  o.env = {{"ZUV_PORT_3F8_LINK", board.link()}};
  o.later = {{[] { return WORK_HOUR == 1 && WORK_SEC >= 30; }, {ctrl_f(10), ch('Y')}}};
  o.timeout_s = 60;
  CentreResult r = run_centre(o);
  EXPECT_FALSE(r.timed_out);
  ASSERT_EQ(r.screens_then.size(), 1u);
  EXPECT_TRUE(has(row_of(r.screens_then[0], 1), "0001.00")) << r.screens_then[0];
}

// A board that never answers costs the start-up what its loading asks for:
// six tries of half a second at most, each with a short wait for the reply
// while the start-up runs (not the 7 s that an M port's command waits
// afterwards).
TEST(Centre, ASilentBoardCostsTheStartUpSixShortTries) {
  CentreOptions o = centre();
  o.keys = {ctrl_f(10), ch('Y')};  // the first window ends the run
  CentreResult answering = run_centre(o);
  SilentBoard board;
  o.env = {{"ZUV_PORT_3F8_LINK", board.link()}};
  CentreResult silent = run_centre(o);
  EXPECT_EQ(answering.status, 0);
  EXPECT_EQ(silent.status, 0);
  const double extra_s = (double(silent.ran_ms) - double(answering.ran_ms)) / 1000;
  EXPECT_GT(extra_s, 2.0) << "five pauses of 500 ms between the six tries";
  EXPECT_LT(extra_s, 5.0) << silent.ran_ms << " ms against " << answering.ran_ms << " ms";
}

// The orderly end stops the boards, and the stop reaches the board before
// its link closes: a board that never answered is still in its resident
// loader, so the stop goes bare (0xFF, '.', the check byte).
TEST(Centre, TheEndStopsTheBoardsBeforeTheLinksClose) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int timeout_s;  // 0: ended by SIGTERM once it has settled
  } const cases[] = {
      {"the exit window", {ctrl_f(10), ch('Y')}, 20},
      {"SIGTERM", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SilentBoard board;
    CentreOptions o = centre();
    o.env = {{"ZUV_PORT_3F8_LINK", board.link()}};
    o.keys = c.keys;
    if (c.timeout_s) o.timeout_s = c.timeout_s;
    else o.stop_when = settled();
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string got = board.received();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.substr(got.size() - 3), "\xFF\x2E\x2D") << "the last bytes the board got";
  }
}

// The operator's date offset (CLOCK.OFS) is the program's clock from the
// start: the start-up's times, the start of each line's statistics among
// them, are three days on when the offset says so.
TEST(Centre, TheOperatorsDateOffsetHoldsFromTheStart) {
  int64_t started[2] = {0, 0};
  for (int with_offset = 0; with_offset < 2; ++with_offset) {
    CentreOptions o = centre();
    if (with_offset) o.files = {{"CLOCK.OFS", "259200\r\n"}};
    o.keys = {ctrl_f(10), ch('Y')};
    CentreResult r = run_centre_here(o);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_NE(TABLIN, nullptr);
    started[with_offset] = uint32_t(TABLIN[0].stat_ln->time_p_BD);
    zuv_reset();
  }
  EXPECT_NEAR(double(started[1] - started[0]), 259200.0, 2.0);
}

// The driver's report of the ports goes to the start-up window, under the
// row of its step (which keeps its label and information), and stays there
// while the next steps show their files.
TEST(Centre, ThePortReportStaysInTheStartUpWindow) {
  CentreOptions o = centre();
  o.later = {{[] { return screen_text().find("HARD.CFG") != std::string::npos; }, {}}};  // step 2
  o.stop_when = [] { return true; };
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 1u);
  const std::string& s = r.screens_then[0];
  EXPECT_TRUE(has(row_of(s, 3), "Дpайвеp VOB")) << s;
  EXPECT_TRUE(has(row_of(s, 3), "Уст 01 Кан 01")) << s;
  EXPECT_TRUE(has(row_of(s, 4), "Q_RS=08  RAZM_BUF_READ=8192  RAZM_BUF_WRITE=8192")) << s;
}

// A far end that cannot listen (something else holds its port) leaves its
// line without it, and the centre runs on: the driver's row of the start-up
// window names the line (the rows under its report say the port and the
// reason), and the protocol says it all again after its start lines.
TEST(Centre, AFarEndThatCannotListenIsNamedInTheStartUpWindowAndTheProtocol) {
  const int base = free_tcp_ports(24);
  const int held = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(base + 2));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(held, 1), 0);
  CentreOptions o = demo_centre();
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
  o.keep_dir = true;
  o.later = {{[] { return screen_text().find("HARD.CFG") != std::string::npos; }, {}},  // step 2
             {[] {
                static int32_t from = 0;
                for (const std::string& l : protocol_lines(1, &from))
                  if (l.find("--Старт") != std::string::npos) return true;
                return false;
              },
              {}}};  // the protocol's start lines are written
  o.stop_when = [] { return true; };
  CentreResult r = run_centre(o);
  close(held);
  const std::string said = "без дальнего конца: 127.0.0.1:" + std::to_string(base + 2) + ": Address already in use";
  ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
  EXPECT_TRUE(has(row_of(r.screens_then[0], 3), "Уст 02 Кан 02 Лн 002 без дальнего конца")) << r.screens_then[0];
  std::ifstream in(r.dir + "/PROT.LOG", std::ios::binary);
  const std::string prot = cp866::to_utf8(std::string((std::istreambuf_iterator<char>(in)), {}));
  std::filesystem::remove_all(r.dir);
  const size_t start = prot.find("--Старт");
  ASSERT_NE(start, std::string::npos);
  EXPECT_NE(prot.find("Лн 002 " + said, start), std::string::npos) << prot.substr(0, prot.find('\0'));
  EXPECT_EQ(r.status, 0) << "the centre ran on\n" << r.output;
}

// The first start of a day asks whether a day passed since the stop, on
// rows 1 to 6 of the start-up window, over the driver's report of the
// ports. Once the rows have scrolled up (the window repainted from its own
// contents) each row of the question still holds its line whole, the
// answer echoed on the last, nothing of the report beside it.
TEST(Centre, TheNewDayQuestionStandsWholeOnItsRows) {
  CentreOptions o = centre();  // no statistics file: the question comes, answered "n"
  o.later = {{[] { return screen_text().find("дpугую клавишу.") != std::string::npos; }, {}}};
  o.stop_when = [] { return true; };
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 1u);
  const std::string& s = r.screens_then[0];
  const char* const question[] = {
      "Файл статистики за текущие сутки не найден.",
      "Если пpоизошел  пеpеход на  новые  сутки  с",
      "момента останова  ЗУВ  то нажмите клавишу Y",
      "(Пpедупpеждение !!! В этом случае обнулятся",
      "все счетчики по линиям), Иначе нажмите любую",
      "дpугую клавишу.    n",
  };
  // The window's inside of a row: between its two borders, without the
  // blanks after the text.
  auto inside = [](std::string row) {
    const std::string border = "║";
    if (row.rfind(border, 0) == 0) row.erase(0, border.size());
    if (row.size() >= border.size() && row.compare(row.size() - border.size(), border.size(), border) == 0)
      row.erase(row.size() - border.size());
    return row.substr(0, row.find_last_not_of(' ') + 1);
  };
  int shown = 0;
  for (int n = 3; n < 22; ++n) {
    const std::string row = inside(row_of(s, n));
    for (const char* line : question) {
      const std::string head = std::string(line).substr(0, 20);
      if (row.rfind(head, 0) != 0) continue;
      EXPECT_EQ(row, line) << s;
      ++shown;
    }
  }
  EXPECT_GE(shown, 2) << s;  // the last rows at least, above the file window
}

TEST(Centre, RefusedExitGoesBackToTheFirstWindowAndSigtermEndsInOrder) {
  CentreOptions o = centre();
  o.keys = {ctrl_f(10), ch("т")};  // "no" on the Russian layout
  o.stop_when = settled();
  CentreResult r = run_centre(o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 0) << r.output;  // SIGTERM went through F_END
  EXPECT_FALSE(main_area_blank(r.screen)) << r.screen;  // the first window again
}

TEST(Centre, SighupEndsInOrderLikeSigterm) {
  CentreOptions o = centre();
  o.stop_when = settled();
  o.stop_signal = SIGHUP;  // the terminal went away
  CentreResult r = run_centre(o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 0) << r.output;  // through F_END, not killed by the signal
  EXPECT_FALSE(main_area_blank(r.screen)) << r.screen;  // it was running its first window
}

// Keys of windows that do not exist (yet) leave the first window on the
// screen: a key that is no window key says nothing, a window key without
// its window says that the function is not available yet, and so does F8
// of the first window; after the notice the first window takes keys again.
TEST(Centre, KeysWithoutAWindowOpenNothing) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    bool said;  // "not available yet" on the screen
  };
  const Case cases[] = {
      {"a character key", {ch('a')}, false},
      {"Ctrl+F8 is no window key", {ctrl_f(8)}, false},
      {"Shift+Ctrl+F5 has no window", {ctrl_f(5, true)}, true},
      {"Shift+Alt+F3 has no window", {alt_f(3, true)}, true},
      {"Shift+Alt+F8 has no window", {alt_f(8, true)}, true},
      {"F8 of the first window", {fkey(8)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = centre();
    o.keys = c.keys;
    std::string seen;
    if (c.said) {
      // While the notice is shown: a key ends it, then the exit key.
      o.later = {{[] { return has(screen_text(), "Функция пока недоступна"); },
                  {esc(), ctrl_f(10), ch('Y')}}};
    } else {
      o.stop_when = settled();
    }
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, 0) << r.output;
    if (c.said) {
      EXPECT_FALSE(r.timed_out) << r.screen;
      ASSERT_EQ(r.screens_then.size(), 1u) << r.screen;
      seen = r.screens_then[0];
      EXPECT_TRUE(main_area_blank(r.screen)) << "the first window served the exit key";
    } else {
      seen = r.screen;
      EXPECT_FALSE(has(seen, "Функция пока недоступна")) << seen;
    }
    EXPECT_TRUE(has(seen, "Количество линий")) << seen;  // the first window stays
    EXPECT_TRUE(has(row_of(seen, 8), "000 ........")) << seen;  // with its line map
  }
}

TEST(Centre, AFailedStepShowsItsMessageAndEndsAfterAKey) {
  CentreOptions o = centre();
  o.files = {{"HARD.CFG", ""}};  // no board in the hardware file
  o.keys = {ch('x')};
  CentreResult r = run_centre(o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1);  // a failed start
  EXPECT_TRUE(has(r.screen, "Файл:         HARD.CFG")) << r.screen;  // the step of the hardware file
  EXPECT_TRUE(has(r.screen, "конфигурации ФЕЖ")) << r.screen;  // message 367 or 368
  EXPECT_FALSE(has(r.screen, "Конфигуpация л/н"));
}

TEST(Centre, LanStepOnlyWithTheLanOption) {
  CentreOptions o = centre();
  o.args = {"-ND"};
  o.keys = {ch('x')};
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 1);
  // Without the standby room the LAN cannot start: the reserve journal's
  // file window shows the failure, and the directions are never read.
  EXPECT_TRUE(has(r.screen, "EVNT.DAT")) << r.screen;
  EXPECT_TRUE(has(r.screen, "Ошибка инициализации LAN")) << r.screen;
  EXPECT_FALSE(has(r.screen, "Конфигуpация л/н"));
}

TEST(Centre, RefusalsBeforeTheConsoleEndWithStatusOne) {
  CentreOptions o = centre();
  o.args = {"-D", "-Q"};
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.output, "Hевеpный паpаметp -Q")) << r.output;
  EXPECT_TRUE(has(r.output, "Допустимы: [-V, -D, -N, -Rxy , -Fname]"));
  EXPECT_EQ(r.output.back(), '\n');

  o = centre();
  o.args = {"-FNOSUCH"};
  r = run_centre(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.output, "Ошибка в конфигуpационном файле!!")) << r.output;
  EXPECT_TRUE(has(r.output, "Pабота невозможна"));
  EXPECT_EQ(r.output.back(), '\n') << "the shell's prompt on a line of its own";
}

// A start that fails ends with status 1, so that a service manager sees
// it; the operator's exit ends with 0.
TEST(Centre, AFailedStartEndsWithStatusOne) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> dirs;
    std::vector<std::pair<std::string, std::string>> env;
  };
  const Case cases[] = {
      {"a board the hardware file cannot have", {{"HARD.CFG", "05 T ZUV\r\n"}}, {}, {}},
      {"a bad directions file", {{"NAPR.CFG", "001 002 ЦЕНТР\r\n"}}, {}, {}},
      {"a board link that cannot open", {}, {}, {{"ZUV_PORT_3F8_LINK", "tcp:127.0.0.1:1"}}},
      {"a data file that cannot be opened", {}, {"BUF.DAT"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = centre();
    o.files = c.files;
    o.dirs.insert(o.dirs.end(), c.dirs.begin(), c.dirs.end());
    o.env = c.env;
    o.keys = {ch('x')};  // the key the failure waits for
    CentreResult r = run_centre(o);
    EXPECT_FALSE(r.timed_out) << r.screen;
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_FALSE(has(r.screen, "Количество линий")) << "the first window never came";
  }
}

// The fixture's configuration list with one name replaced.
std::string list_with(const std::string& from, const std::string& to) {
  std::ifstream in(ZUV_SOURCE_DIR "/tests/fixtures/super/centre/CONF_ZUV", std::ios::binary);
  std::string list((std::istreambuf_iterator<char>(in)), {});
  size_t at = list.find(from + "\r\n");
  if (at != std::string::npos) list.replace(at, from.size(), to);
  return list;
}

// A failed start-up keeps its own text and adds the platform's line under
// it: what failed on the host, where, and the system's reason.
TEST(Centre, StartUpFailuresSayWhatFailedOnTheHost) {
  struct Case {
    const char* what;
    std::string list_from, list_to;  // a name of the configuration list replaced
    std::vector<std::string> dirs;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<const char*> said;  // in the output, or on the screen
  };
  const Case cases[] = {
      {"a missing message file is missing", "ZUV_MSG", "NOMSG", {}, {},
       {"Испорчен файл сообщений", "C:\\NOMSG = NOMSG: No such file or directory"}},
      {"an unreadable hardware file is unreadable", "HARD.CFG", "HARDX.CFG", {"HARDX.CFG"}, {},
       {"Нет файла конфигурации ФЕЖ", "C:\\HARDX.CFG = HARDX.CFG: Is a directory"}},
      {"a board link that cannot open says which and why", "", "", {}, {{"ZUV_PORT_3F8_LINK", "tcp:127.0.0.1:1"}},
       {"Ошибка запуска драйвера портов", "port 3F8 = tcp:127.0.0.1:1: Connection refused"}},
      {"a far end of a channel the board has not refuses the board", "", "", {}, {{"ZUV_EMULATOR_3F8_FAR_99", "raw"}},
       {"Ошибка запуска драйвера портов", "port 3F8 = emulator: [emulator.3F8] far.99: the board has channels 0-7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = centre();
    if (!c.list_from.empty()) o.files = {{"CONF_ZUV", list_with(c.list_from, c.list_to)}};
    o.dirs.insert(o.dirs.end(), c.dirs.begin(), c.dirs.end());
    o.env = c.env;
    o.keys = {ch('x')};
    CentreResult r = run_centre(o);
    EXPECT_FALSE(r.timed_out);
    for (const char* t : c.said) EXPECT_TRUE(has(r.output + r.screen, t)) << t << "\n" << r.output << r.screen;
  }
}

// Bytes a file supplies never reach the terminal as controls: a damaged
// configuration list is echoed with its control characters as the glyphs
// the screen shows for them; a name longer than its field is cut at the
// window's frame.
TEST(Centre, ControlBytesFromFilesNeverReachTheTerminal) {
  CentreOptions o = centre();
  o.files = {{"CONF_ZUV", list_with("ARX;", "ARX\a\x02\x18\x1b[31m")}};  // no ';' after a directory
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.output, "ARX•☻↑←[31m:")) << r.output;
  for (char c : r.output) EXPECT_TRUE(uint8_t(c) >= 0x20 || c == '\n' || c == '\r') << int(c);

  o = centre();
  const std::string name = std::string(66, 'H') + ".CFG";
  o.files = {{"CONF_ZUV", list_with("HARD.CFG", name)}};
  o.keys = {ch('x')};
  r = run_centre(o);
  EXPECT_TRUE(has(r.screen, "Нет файла конфигурации ФЕЖ")) << r.screen;
  std::string row = r.screen.substr(0, r.screen.find("\n", r.screen.find("Файл:")));
  row = row.substr(row.rfind('\n') + 1);
  EXPECT_NE(row.find("HHHHHHH│ ║"), std::string::npos) << "the name stops at the frame: " << row;
  EXPECT_EQ(row.find(".CFG"), std::string::npos) << row;
}

// Settings are checked when they are loaded: what the centre cannot take
// refuses the start at once, naming the file and line (or the variable),
// the key and what it allows, with exit status 1.
TEST(Centre, SettingsItCannotTakeRefuseTheStart) {
  struct Case {
    const char* ini;    // zuv.ini, or null
    const char* start;  // the simulated clock's start (ZUV_CLOCK_START)
    const char* said;
  };
  const Case cases[] = {
      {"[screen]\nmode = tty\n", nullptr, "zuv.ini:2: [screen] mode = tty: allowed: one of terminal, headless"},
      {"; drives\n[drive]\nC = .\n", nullptr, "zuv.ini:2: unknown section [drive]; known: [drives], [clock]"},
      {"[screen]\nmod = terminal\n", nullptr, "zuv.ini:2: [screen] mod: unknown key; known: mode"},
      {"[keyboard]\nesc_ms = fast\n", nullptr, "[keyboard] esc_ms = fast: allowed: a number from 1 to 5000"},
      {"[clock]\nmode sim\n", nullptr, "zuv.ini:2: 'mode sim' is not a [section], a key = value or a comment"},
      {"[emulator]\nport_base = 7000x\n", nullptr, "zuv.ini:2: [emulator] port_base = 7000x: allowed: a number"},
      {"[emulator.3F8]\ndistortion.2 = 50\n", nullptr,
       "zuv.ini:2: [emulator.3F8] distortion.2 = 50: allowed: a number from 0 to 45"},
      {"[port.3F8]\nlink = com1\n", nullptr, "[port.3F8] link = com1: allowed: emulator, tcp:HOST:PORT"},
      {"[console]\npassword_hash = sha256:00ff\n", nullptr, "[console] password_hash = sha256:00ff: allowed: empty"},
      {"[clock]\nstart = 2026-02-30 10:00:00\n", nullptr, "zuv.ini:2: [clock] start = 2026-02-30 10:00:00: allowed: a date"},
      {"[centre]\nname_lat = Moskva\n", nullptr,
       "zuv.ini:2: [centre] name_lat = Moskva: allowed: 1 to 24 Latin capital letters, digits, blanks and dashes"},
      {"[centre]\nname_lat = DEMONSTRACIONNYJ CENTR SVJAZI\n", nullptr,
       "[centre] name_lat = DEMONSTRACIONNYJ CENTR SVJAZI: allowed: 1 to 24"},
      {nullptr, "2026-12-21 25:00:00", "ZUV_CLOCK_START=2026-12-21 25:00:00: [clock] start"},
      {nullptr, "tomorrow", "ZUV_CLOCK_START=tomorrow: [clock] start = tomorrow: allowed: a date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    CentreOptions o = centre();
    if (c.ini) o.files = {{"zuv.ini", c.ini}};
    if (c.start) o.start = c.start;
    o.keys = {ctrl_f(10), ch('Y')};  // would end a centre that started
    CentreResult r = run_centre(o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(has(r.output, c.said)) << r.output;
    EXPECT_FALSE(has(r.screen, "Дpайвеp VOB")) << "the start-up never began";
  }
  // Choice words, like keys, are taken in any case.
  CentreOptions o = centre();
  o.files = {{"zuv.ini", "[SCREEN]\nMode = Headless\n[clock]\nstart = 2027-01-01\n"}};
  o.keys = {ctrl_f(10), ch('Y')};
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
