// The line test terminal (Alt-F1) in the whole program: the demo centre on
// the simulated clock, headless. Its line keys; and the traffic of office 1
// (line 2), whose raw far end dials in and types while the window watches:
// the two panes and the one pane, the system tags, the take-over of the
// line's input with the console password, typing into the line, the
// emulation of the far end, the line current, and the two warnings. Each
// case is the keys typed and golden rows of the screen (window row r is
// screen row r + 3: the header on 3, the sent pane on 5-9, the received
// pane on 11-16, the mode lines on 18-21).
#include <cstdio>
#include <map>

#include "operator/window_cases.h"
#include "kernel/timers.h"
#include "platform/password.h"
#include "platform/screen.h"
#include "support/ports.h"
#include "support/report.h"
#include "support/telegraph.h"
#include "tables/desln.h"

using namespace zuvtest;

namespace {

constexpr int OFFICE = 2;
const Key HOME{71, 0, 0}, UP{72, 0, 0}, PGUP{73, 0, 0}, RIGHT{77, 0, 0}, END{79, 0, 0}, DOWN{80, 0, 0},
    PGDN{81, 0, 0}, INS{82, 0, 0};

bool has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(LineTestTerminal, ChoosesItsLine) {
  run_window_cases(alt_f(1), {
      {"it opens on line 0, a line of a direction", {}, {{3, "Линия 000/050 100010/01 ГОС ОПЕРАТОРЫ"}}},
      {"Up on line 0 is the last line, a reserve line", {UP}, {{3, "Линия 023/000 РЗ"}}},
      {"Down on the last line is line 0", {END, DOWN}, {{3, "Линия 000/050"}}},
      {"digits 1 and 2 make line 12", typing({}, "12"), {{3, "Линия 012/050"}}},
      {"a third digit past the last line starts again", typing({}, "123"), {{3, "Линия 003/050"}}},
      {"PgDn goes 16 lines on, past the end to line 0", {PGDN, PGDN}, {{3, "Линия 000/050"}}},
      {"PgUp below 0 is the last line", {PGDN, PGUP, PGUP}, {{3, "Линия 023/000"}}},
      {"Right goes to the next line of the direction", typing({}, "2") + std::vector<Key>{RIGHT},
       {{3, "Линия 003/050 100011/02 ОДП ОТДЕЛЕНИЕ 1"}}},
      {"and from its last line to its first", typing({}, "3") + std::vector<Key>{RIGHT}, {{3, "Линия 002/050"}}},
      {"Right on a line whose state is 0 stays", typing({}, "14") + std::vector<Key>{RIGHT}, {{3, "Линия 014/000"}}},
      {"Ins makes it the second line too", typing({}, "8") + std::vector<Key>{INS},
       {{17, " Линия 008 "}}},
      {"the mode lines", {},
       {{18, "Информация с линии идет процессу линии"}, {19, "Цифры с клавиатуры - номер линии"},
        {20, "Только текст"}, {21, "Эмуляции нет"}}},
      {"F6 and F7 switch what is shown", {fkey(6), fkey(7)},
       {{20, "Все символы в регистрах кода"}, {20, "Системные коды"}}},
      {"Home is line 0", typing({}, "7") + std::vector<Key>{HOME}, {{3, "Линия 000/050"}}},
  });
}

namespace {

// The far end of office 1 and what the last stage found, in the centre's
// process.
FarEnd g_far;
std::map<std::string, std::string> g_seen;
std::string g_report;

// The attribute of the first cell of a text shown in rows first..last
// (-1 when it is not there).
int attr_of(const char* utf8, int first, int last) {
  for (int r = first; r <= last; ++r) {
    const std::string row = plat::screen_row_utf8(r);
    const size_t at = row.find(utf8);
    if (at == std::string::npos) continue;
    int col = 0;
    for (size_t k = 0; k < at; ++k) col += (uint8_t(row[k]) & 0xC0) != 0x80;
    return plat::screen_cell(r, col).attr;
  }
  return -1;
}

// A row of the screen, or the rows of a pane: SENT the sent pane (and the
// single pane), RECEIVED the received pane, one row after the other.
constexpr int SENT = 100, RECEIVED = 101;
std::string rows_of(const std::string& screen, int n) {
  const int first = n == SENT ? 5 : n == RECEIVED ? 11 : n, last = n == SENT ? 9 : n == RECEIVED ? 16 : n;
  std::string t;
  for (int r = first; r <= last; ++r) t += screen_row(screen, r) + "\n";
  return t;
}

struct Watch {
  const char* what;
  std::vector<Key> keys;  // after the hot key and the line's number
  std::string far;        // raw bytes the far end sends then
  std::vector<std::pair<int, const char*>> rows;   // golden rows once all has settled
  std::vector<std::pair<int, const char*>> not_rows = {};  // rows that do not hold a text
  std::vector<Later> more = {};  // stages after the far end's bytes
  bool dial = true;              // the far end calls
};

// Office 1 watched from its window: the window opens on line 2; once that
// has settled the far end calls (unless `dial` is false), a moment later
// the keys are typed, and once they have settled the far end sends its
// bytes; then the further stages. What the
// far end heard and the attributes of the cells asked for are reported.
std::map<std::string, std::string> watch(const Watch& c, std::string& screen,
                                         std::vector<std::pair<std::string, std::string>> env = {},
                                         std::vector<const char*> attrs = {}) {
  CentreOptions o = demo_centre();
  o.start = "2026-12-21 10:00:00";
  const int base = free_tcp_ports(24);
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
  o.env.push_back({"ZUV_EMULATOR_FAR", "raw"});
  for (auto& e : env) o.env.push_back(e);
  char tmpl[] = "/tmp/zuv_perexw_XXXXXX";
  g_report = std::string(mkdtemp(tmpl)) + "/report.txt";
  static int ticks = 0;
  ticks = 0;
  o.later.push_back({[] { return START_ZUV == 0; }, typing({alt_f(1)}, "2")});
  std::function<bool()> calm = settled(1500);
  const bool dial = c.dial;
  o.later.push_back({[calm, base, dial] {
                       if (!calm() || !TABLIN || !TABLIN[OFFICE].loc_ln) return false;
                       g_seen["dialled"] = !dial || g_far.dial(base + OFFICE) ? "yes" : "no";
                       return true;
                     },
                     {}});
  o.later.push_back({[] { return ++ticks >= 60; }, c.keys});
  const std::string far = c.far;
  std::function<bool()> typed = settled(1500);
  o.later.push_back({[typed, far] {
                       if (!typed()) return false;
                       g_far.send(far);
                       return true;
                     },
                     {}});
  for (const Later& l : c.more) o.later.push_back(l);
  std::function<bool()> done = settled(2500);
  o.later.push_back({[done, attrs] {
                       if (!done()) return false;
                       g_seen["heard"] = g_far.heard();
                       for (const char* a : attrs) g_seen[std::string("attr ") + a] = std::to_string(attr_of(a, 5, 16));
                       g_seen["state"] = std::to_string(TABLIN[OFFICE].state_line);
                       write_report(g_report, g_seen);
                       return true;
                     },
                     {}});
  o.stop_when = [] { return true; };
  o.timeout_s = 40;
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(r.timed_out) << r.screen;
  screen = r.screens_then.empty() ? r.screen : r.screens_then.back();
  auto seen = read_report(g_report);
  std::remove(g_report.c_str());
  EXPECT_EQ(seen["dialled"], "yes");
  for (const auto& [n, text] : c.rows)
    EXPECT_TRUE(has(rows_of(screen, n), text)) << "row " << n << " " << text << ":\n" << screen;
  for (const auto& [n, text] : c.not_rows)
    EXPECT_FALSE(has(rows_of(screen, n), text)) << "row " << n << " " << text << ":\n" << screen;
  return seen;
}

// The office's far end opens its link.
const std::string OPENING = codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  ");

}  // namespace

// The call and the link's opening group in the received pane, the
// centre's answer and its confirmation in the sent pane; in one pane the
// sent characters in inverse video.
TEST(LineTestTerminal, ShowsTheTrafficOfALiveLine) {
  std::string screen;
  auto seen = watch({"two panes", {}, OPENING,
                     {{12, "║ <ВЫЗОВ>ЗЦЗЦ КС ВАШ 000=000 НННН"}, {SENT, "DF"}, {SENT, "ЗЦЗЦ НУМЕРАЦИЯ"},
                      {3, "Линия 002/050 100011/01 ОДП ОТДЕЛЕНИЕ 1"}, {3, "РБ"}}},
                    screen, {}, {"НУМЕРАЦИЯ", "ВАШ"});
  EXPECT_EQ(seen["attr НУМЕРАЦИЯ"], std::to_string(0x1F));
  EXPECT_EQ(seen["state"], std::to_string(S_PB));
  seen = watch({"one pane", {fkey(8)}, OPENING, {{SENT, "ЗЦЗЦ КС ВАШ"}, {SENT, "НУМЕРАЦИЯ"}}, {{10, "Принято"}}},
               screen, {}, {"НУМЕРАЦИЯ", "ВАШ"});
  EXPECT_EQ(seen["attr НУМЕРАЦИЯ"], std::to_string(0x70)) << "sent, in inverse video";
  EXPECT_EQ(seen["attr ВАШ"], std::to_string(0x1F)) << "received, in the pane's colour";
}

// The system codes of the line as tags only with F7, the call always (the
// board's byte '\\' is 184); with F6 every character in the code's
// registers: the Russian shift (0x12) before the text, a blank as 0x1A.
TEST(LineTestTerminal, ShowsSystemCodesAndRegistersOnRequest) {
  std::string screen;
  watch({"without F7 a received 184 shows nothing", {}, "\\", {{12, "<ВЫЗОВ>"}}, {{RECEIVED, "<BMSR>"}}}, screen);
  watch({"with F7 it is a tag", {fkey(7)}, "\\", {{RECEIVED, "<BMSR>"}, {20, "Системные коды"}}}, screen);
  watch({"with F6 the registers", {fkey(6)}, codes_of("ЗЦЗЦ КС"), {{RECEIVED, "\x12ЗЦЗЦ\x1aКС"}, {20, "Все символы"}}},
        screen);
}

// F3 takes the line's input over after the console password: the link's
// opening group is shown and does not reach the office's process; a wrong
// password leaves the mode as it was.
TEST(LineTestTerminal, TakesTheLinesInputOverWithThePassword) {
  const std::vector<std::pair<std::string, std::string>> env = {
      {"ZUV_CONSOLE_PASSWORD_HASH", plat::password_setting("1234")}};
  std::string screen;
  auto seen = watch({"taken over", typing({fkey(3)}, "1234"), OPENING,
                     {{RECEIVED, "ЗЦЗЦ КС ВАШ 000=000 НННН"}, {18, "Инфоpмация с линии не обpабатывается"}},
                     {{SENT, "НУМЕРАЦИЯ"}}},
                    screen, env);
  EXPECT_EQ(seen["state"], std::to_string(S_BA)) << "the link stays shut";
  seen = watch({"a wrong password", typing({fkey(3)}, "9999"), OPENING,
                {{18, "Информация с линии идет процессу линии"}, {SENT, "НУМЕРАЦИЯ"}}},
               screen, env);
  EXPECT_EQ(seen["state"], std::to_string(S_PB));
}

// F4 sends what is typed to the line: the far end hears it and the sent
// pane shows it.
TEST(LineTestTerminal, TypesIntoTheLine) {
  std::string screen;
  auto seen = watch({"typed", typing({fkey(4)}, "ABC 12"), "",
                     {{SENT, "ABC 12"}, {19, "Инфоpмация с клавиатуpы выд. в линию"}}},
                    screen);
  Reg reg = Reg::none;
  EXPECT_TRUE(has(text_of(seen["heard"], reg), "ABC 12")) << seen["heard"];
}

// F5: the line plays its far end. Two clears typed 6 s apart make the
// office's process call the line again; the call is answered at once with
// 253, shown as DF in the received pane. The board hears of each switch.
TEST(LineTestTerminal, EmulatesTheFarEnd) {
  static uint32_t first = 0;
  Watch c{"emulated", {fkey(5), fkey(2)}, "",
          {{21, "Эмуляция телетайпа"}, {12, "║ <ОТБОЙ>"}, {13, "║ <ОТБОЙ>"}, {14, "║ DF"}, {SENT, "<ВЫЗОВ>"}}};
  c.more.push_back({[] {
                      first = zuv_now();
                      return true;
                    },
                    {}});
  c.more.push_back({[] { return zuv_now() >= first + 6; }, {fkey(2)}});
  c.dial = false;
  std::string screen;
  watch(c, screen);
  // On and off again: the board is told each time ('J', then 0x27).
  auto seen = watch({"switched on and off", {fkey(5), fkey(5)}, "", {{21, "Эмуляции нет"}}}, screen);
  const std::string& heard = seen["heard"];
  const size_t on = heard.find('J');
  ASSERT_NE(on, std::string::npos) << heard;
  EXPECT_NE(heard.find('\'', on), std::string::npos) << heard;
}

// F10 switches the line current on (216, the board's '$') and off (177,
// 'U'), and the header says so meanwhile.
TEST(LineTestTerminal, SwitchesTheLineCurrent) {
  std::string screen;
  auto seen = watch({"on", {fkey(10)}, "", {{3, "/Ток"}}}, screen);
  EXPECT_TRUE(has(seen["heard"], "$")) << seen["heard"];
  EXPECT_FALSE(has(seen["heard"], "U")) << seen["heard"];
  seen = watch({"on and off", {fkey(10), fkey(10)}, "", {}, {{3, "/Ток"}}}, screen);
  const std::string& heard = seen["heard"];
  ASSERT_NE(heard.find('$'), std::string::npos) << heard;
  EXPECT_NE(heard.find('U', heard.find('$')), std::string::npos) << heard;
}

// The warnings: leaving the window with the input taken over, and changing
// the line while it is emulated; the key then does what it does.
TEST(LineTestTerminal, WarnsOfALineLeftOutOfWork) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    const char* said;
    std::pair<int, const char*> after;
  };
  const Case cases[] = {
      {"leaving with the input taken over", {alt_f(1), fkey(3), ctrl_f(3)}, "Линия осталась в нерабочем состоянии !",
       {2, "Л И Н И И"}},
      {"changing the emulated line", {alt_f(1), fkey(5), DOWN}, "Линия осталась в НЕрабочем состоянии !",
       {3, "Линия 001/050"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreOptions o = demo_centre();
    const std::string said = c.said;
    o.later = {{[] { return START_ZUV == 0; }, c.keys},
               {[said] { return has(screen_text(), said.c_str()); }, {esc()}},
               {settled(1500), {}}};
    o.stop_when = [] { return true; };
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.screens_then.size(), 3u) << r.screen;
    EXPECT_TRUE(has(screen_row(r.screens_then[2], c.after.first), c.after.second)) << r.screens_then[2];
  }
}

// A centre of eight lines: a digit that is no line leaves the line as it
// was, and the next digit is a number of its own.
TEST(LineTestTerminal, ADigitPastTheLastLineOfASmallCentreIsRefused) {
  struct Case {
    const char* typed;
    const char* header;
  };
  const Case cases[] = {{"9", "Линия 000/"}, {"95", "Линия 005/"}, {"57", "Линия 007/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CentreOptions o;
    o.config_dir = ZUV_SOURCE_DIR "/tests/fixtures/super/centre";
    o.dirs = {"ARX", "FLOP", "STAT", "HELP", "MACRO"};
    o.later = {{[] { return START_ZUV == 0; }, typing({alt_f(1)}, c.typed)}, {settled(1500), {}}};
    o.stop_when = [] { return true; };
    CentreResult r = run_centre(o);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
    EXPECT_TRUE(has(screen_row(r.screens_then[1], 3), c.header)) << r.screens_then[1];
  }
}

// Ctrl-F8 blocks an office line from the console (its test state), with
// the keyboard into the line in one pane; again, it is back in alarm and
// the digits choose the line. Each Ctrl-F8 once the line's process has
// served the one before.
TEST(LineTestTerminal, BlocksAnOfficeLineFromTheConsole) {
  CentreOptions o = demo_centre();
  o.later = {{[] { return START_ZUV == 0; }, typing({alt_f(1)}, "2")},
             {settled(1500), {ctrl_f(8)}},
             {settled(1500), {ctrl_f(8)}},
             {settled(1500), {}}};
  o.stop_when = [] { return true; };
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(r.screens_then.size(), 4u) << r.screen;
  const std::string& blocked = r.screens_then[2];
  EXPECT_TRUE(has(screen_row(blocked, 3), "Линия 002/050")) << blocked;
  EXPECT_TRUE(has(screen_row(blocked, 3), "БПТ")) << blocked;
  EXPECT_TRUE(has(screen_row(blocked, 19), "Инфоpмация с клавиатуpы выд. в линию")) << blocked;
  EXPECT_FALSE(has(screen_row(blocked, 10), "Принято")) << "one pane: " << blocked;
  const std::string& back = r.screens_then[3];
  EXPECT_TRUE(has(screen_row(back, 3), "БА")) << back;
  EXPECT_TRUE(has(screen_row(back, 19), "Цифры с клавиатуры - номер линии")) << back;
}
