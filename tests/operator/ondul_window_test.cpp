// The ondulator in the whole program (headless, simulated clock, the demo
// centre, line 0 at 50 baud): Alt-F1, Alt-F9, then the keys. A capture's
// stream is handed to the ondulator armed as F7 arms it, but without
// asking the emulated board for its own recording (the last test's), as
// the line test terminal hands it the line's received characters. The
// screens are checked by golden rows (screen row 3 is the window's row 0),
// the trace files in the centre's directory byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "operator/ondul.h"
#include "operator/perexw.h"
#include "operator/window_cases.h"
#include "support/centre.h"
#include "support/ondtrace.h"
#include "support/ports.h"
#include "tables/linetrace.h"

using namespace zuvtest;

namespace {

const Key HOME{71, 0, 0}, END{79, 0, 0}, PGUP{73, 0, 0}, PGDN{81, 0, 0}, LEFT{75, 0, 0}, RIGHT{77, 0, 0},
    UP{72, 0, 0}, DOWN{80, 0, 0}, GRAY_MINUS{74, '-', 0}, GRAY_PLUS{78, '+', 0}, CTRL_PGUP{132, 0, 4},
    CTRL_PGDN{118, 0, 4};

struct OndRun {
  std::vector<Key> keys;   // after Alt-F1, Alt-F9
  std::string stream = {};  // handed to the capture once it is armed
  std::vector<Key> after = {};
  std::vector<std::pair<std::string, std::string>> files = {};
};

struct OndResult {
  CentreResult r;
  std::string screen;  // the screen once the keys are done
  // A file of the centre's directory, "" when there is none.
  std::string file(const std::string& name) const {
    std::ifstream in(r.dir + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  bool exists(const std::string& path) const { return std::filesystem::exists(r.dir + "/" + path); }
  std::string row(int n) const { return screen_row(screen, n); }
  ~OndResult() {
    std::error_code ec;
    if (!r.dir.empty()) std::filesystem::remove_all(std::filesystem::path(r.dir).parent_path(), ec);
  }
};

void run_ond(const OndRun& c, OndResult& out) {
  CentreOptions o = demo_centre();
  o.files = c.files;
  o.keep_dir = true;
  std::vector<Key> keys = {alt_f(1), alt_f(9)};
  keys.insert(keys.end(), c.keys.begin(), c.keys.end());
  o.later = {{[] { return START_ZUV == 0; }, keys}};
  if (!c.stream.empty()) {
    const std::string s = c.stream;
    o.later.push_back({[s] {
                         if (screen_text().find("ондулято") == std::string::npos) return false;
                         IsStartOnd = 1;  // armed as F7 arms it, without asking the board
                         for (char ch : s) Ond_char(uint8_t(ch));
                         return true;
                       },
                       c.after});
  }
  o.later.push_back({settled(1500), {}});
  o.stop_when = settled(2000);
  out.r = run_centre(o);
  EXPECT_EQ(out.r.status, 0) << out.r.output;
  ASSERT_EQ(out.r.screens_then.size(), o.later.size()) << out.r.screen;
  out.screen = out.r.screens_then.back();
}

// The letters of a screen row: columns 1-62 without the traces' strokes,
// the blanks and the glyphs of control bytes (register marks, a blank).
std::string letters_of(const std::string& row) {
  std::string t;
  size_t at = 0;
  for (int col = 0; at < row.size() && col <= 62; ++col) {
    const size_t from = at;
    const char32_t c = cp866::next_utf8(row, at);
    if (col == 0 || c <= U' ' || c == U'─' || c == U'│') continue;
    t += row.substr(from, at - from);
  }
  return t;
}

// The keys, then `key` n times.
std::vector<Key> times(std::vector<Key> keys, Key key, int n) {
  keys.insert(keys.end(), size_t(n), key);
  return keys;
}

bool has(const std::string& row, const std::string& text) { return row.find(text) != std::string::npos; }

std::string le_words(int cycik, const std::vector<uint16_t>& w) {
  const std::vector<uint8_t> b = ond::file_encode(cycik, w.data(), int(w.size()));
  return std::string(b.begin(), b.end());
}

const int KW = 64;  // 50 baud, 312 us
const std::vector<uint16_t> HELLO = ond_trace(KW, "\xF9HELLO WORLD", "\xF8" "12345");

int64_t all_time(const std::vector<uint16_t>& w) {
  const std::vector<ond::Stretch> s = ond::walk(w.data(), int(w.size()));
  return s.back().start + s.back().len;
}
std::string ms(int64_t samples) { return std::to_string(samples * 312 / 1000) + " мс"; }

}  // namespace

// What comes before the stream's "O" is dropped, and F4 reads the letters
// sent back out of both wires, with the figures of the first screen.
TEST(Ondulator, ACapturedTraceIsDecodedBackIntoTheLettersSent) {
  OndResult a;
  run_ond({{}, "Z1" + ond_stream(HELLO), {fkey(4)}}, a);
  EXPECT_EQ(letters_of(a.row(6)), "HELLOW") << a.screen;  // the first screen: up to the W
  EXPECT_EQ(letters_of(a.row(11)), "12345") << a.screen;
  EXPECT_TRUE(has(a.row(4), "Начало 0 мс")) << a.row(4);
  EXPECT_TRUE(has(a.row(4), "Окно 1238 мс")) << a.row(4);  // 62 bits of 64 samples
  EXPECT_TRUE(has(a.row(4), "Всего " + ms(all_time(HELLO)))) << a.row(4);
  EXPECT_TRUE(has(a.row(17), "19.97 мс/кол")) << a.row(17);
  EXPECT_TRUE(has(a.row(18), "Отрезок у края 39 мс")) << a.row(18);  // the idle mark of 2 bits
}

// Saved into a file of its own and read back: the same words, the same
// letters.
TEST(Ondulator, ATraceIsSavedAndLoadedBack) {
  OndResult a;
  run_ond({{}, ond_stream(HELLO), typing({fkey(6)}, "HELLO\r")}, a);
  EXPECT_TRUE(has(a.row(11), "Трасса записана")) << a.screen;
  const std::string f = a.file("HELLO.OND");
  EXPECT_EQ(f, le_words(312, HELLO));
  OndResult b;
  run_ond({{fkey(5), enter()}, {}, {}, {{"HELLO.OND", f}}}, b);
  EXPECT_EQ(letters_of(b.row(6)), "HELLOW") << b.screen;
  EXPECT_TRUE(has(b.row(5), "Такт 0.312 мс")) << b.row(5);
  EXPECT_TRUE(has(b.row(4), std::to_string(HELLO.size()) + " сл")) << b.row(4);
  EXPECT_TRUE(has(b.row(3), "0000" + std::to_string(all_time(HELLO) * 312 / 1000) + " мс")) << b.row(3);
}

// Before the stream's "O" characters are dropped; within it an "O" is data
// (the first character of 0x3C05); three words make a file of 10 bytes.
TEST(Ondulator, TheCaptureTakesTheStreamAfterItsO) {
  const std::vector<uint16_t> w = {0x2040, 0x3C05, 0x4001};
  ASSERT_EQ(ond_stream(w)[4], 'O');
  OndResult a;
  run_ond({{}, "AB\x05" + ond_stream(w), typing({fkey(6)}, "T3\r")}, a);
  EXPECT_TRUE(has(a.row(4), "0003 сл 000%")) << a.row(4);
  EXPECT_EQ(a.file("T3.OND"), le_words(312, w));
  EXPECT_EQ(a.file("T3.OND").size(), 10u);
}

// F3 starts afresh: nothing is left to view; Esc goes back to the terminal.
TEST(Ondulator, F3ClearsTheCaptureAndEscLeaves) {
  OndResult a;
  run_ond({{}, ond_stream(HELLO), {fkey(3), fkey(4)}}, a);
  EXPECT_TRUE(has(a.row(4), "0000 сл 000%")) << a.screen;
  EXPECT_FALSE(has(a.row(4), "Начало")) << a.screen;
  OndResult b;
  run_ond({{}, ond_stream(HELLO), {esc()}}, b);
  EXPECT_FALSE(has(b.row(3), "ондулято")) << b.screen;
  EXPECT_TRUE(has(b.row(3), "Линия 000/050")) << b.screen;
}

TEST(Ondulator, The1024thWordEndsTheCapture) {
  OndResult a;
  run_ond({{}, ond_stream(std::vector<uint16_t>(1030, 0x2001)), typing({fkey(6)}, "FULL\r")}, a);
  EXPECT_TRUE(has(a.row(4), "1024 сл 100%")) << a.row(4);
  EXPECT_EQ(a.file("FULL.OND"), le_words(312, std::vector<uint16_t>(1024, 0x2001)));
}

// The file choice: a file is read into a cleared buffer, a refused one
// changes nothing, a period 0 is shown as 312, an empty trace shows
// nothing.
TEST(Ondulator, TraceFilesRead) {
  const std::vector<uint16_t> hi = ond_trace(KW, "\xF9HI");
  std::string no_end = le_words(312, hi);
  no_end.resize(no_end.size() - 2);  // the file ends without its empty word
  std::string torn = le_words(312, hi);
  torn.resize(torn.size() - 1);
  const std::string capture = ond_stream(HELLO);
  // Files T00 .. T13, file k of k + 1 words of 1000 samples.
  std::vector<std::pair<std::string, std::string>> many;
  for (int k = 0; k < 14; ++k)
    many.push_back({"T" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".OND",
                    le_words(312, std::vector<uint16_t>(size_t(k + 1), 0x2000 | 1000))});
  std::vector<Key> down13 = times({fkey(5)}, DOWN, 13);
  down13.push_back(enter());
  struct Case {
    const char* what;
    OndRun run;
    std::vector<std::pair<int, std::string>> rows;
    std::vector<std::pair<int, std::string>> letters;
  } cases[] = {
      {"period 0 is shown as 312",
       {{fkey(5), enter()}, {}, {}, {{"ZERO.OND", le_words(0, HELLO)}}},
       {{5, "Такт 0.312 мс"}},
       {{6, "HELLOW"}}},
      {"a longer trace before leaves nothing behind",
       {{fkey(5), enter(), esc(), fkey(5), DOWN, enter()}, {}, {}, {{"A.OND", le_words(312, HELLO)}, {"B.OND", no_end}}},
       {{4, "Всего " + ms(all_time(hi))}},
       {{6, "HI"}}},
      {"a negative period is refused, the capture stays",
       {{}, capture, {fkey(5), enter()}, {{"BAD.OND", le_words(-1, hi)}}},
       {{20, "Трасса BAD.OND не прочитана"}},
       {}},
      {"after the refusal the capture is shown",
       {{}, capture, {fkey(5), enter(), esc(), fkey(4)}, {{"BAD.OND", le_words(-1, hi)}}},
       {},
       {{6, "HELLOW"}}},
      {"a period over a millisecond is refused",
       {{fkey(5), enter()}, {}, {}, {{"SLOW.OND", le_words(1001, hi)}}},
       {{20, "Трасса SLOW.OND не прочитана"}},
       {}},
      {"the longest period, its viewer at its narrowest",
       {times({fkey(5), enter()}, GRAY_MINUS, 10), {}, {}, {{"MS.OND", le_words(1000, hi)}}},
       {{5, "Такт 1.000 мс"}, {4, "Окно 5 мс"}},
       {}},
      {"a torn file is refused",
       {{fkey(5), enter()}, {}, {}, {{"TORN.OND", torn}}},
       {{20, "Трасса TORN.OND не прочитана"}},
       {}},
      {"an empty first word shows nothing",
       {{fkey(5), enter()}, {}, {}, {{"E.OND", le_words(312, {})}}},
       {{5, "Такт 0.312 мс"}, {11, "F4 - просмотр"}},
       {{4, ""}, {6, ""}}},
      {"F4 on an empty buffer shows nothing", {{fkey(4)}}, {{11, "F4 - просмотр"}}, {{4, ""}}},
      {"Down past the page to the 14th file", {down13, {}, {}, many}, {{4, "Всего 4368 мс"}}, {}},
      {"PgDn turns the page by 11", {{fkey(5), PGDN, enter()}, {}, {}, many}, {{4, "Всего 3744 мс"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OndResult r;
    run_ond(c.run, r);
    for (const auto& [n, text] : c.rows) EXPECT_TRUE(has(r.row(n), text)) << r.screen;
    for (const auto& [n, text] : c.letters) EXPECT_EQ(letters_of(r.row(n)), text) << r.screen;
  }
}

// The viewer's keys on the first screen of HELLO WORLD and their limits.
TEST(Ondulator, ViewerKeysAndTheirLimits) {
  const int64_t all = all_time(HELLO), window = 62 * KW, dx = std::max<int64_t>(1, window * 62 / all);
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string text;
  } cases[] = {
      {"PgUp stops at 0", {PGUP}, "Начало 0 мс"},
      {"Left stops at 0", {LEFT}, "Начало 0 мс"},
      {"End", {END}, "Начало " + ms(all - window)},
      {"PgDn past the end goes back to the last screen", {END, PGDN, PGDN, PGDN}, "Начало " + ms(all - window)},
      {"Right", {RIGHT}, "Начало " + ms(dx)},
      {"Home", {END, HOME}, "Начало 0 мс"},
      {"Ctrl-PgDn: the next word's boundary", {CTRL_PGDN}, "Начало 39 мс"},
      {"Ctrl-PgUp: none after 0", {CTRL_PGDN, CTRL_PGUP}, "Начало 39 мс"},
      {"Gray - down to 5 ms worth of samples", times({}, GRAY_MINUS, 12), "Окно 4 мс"},
      {"Gray + up to the whole trace", {GRAY_PLUS, GRAY_PLUS}, "Окно " + ms(all)},
      {"Down widens by the step", {DOWN}, "Окно " + ms(window + dx)},
      {"Up narrows by the step", {UP}, "Окно " + ms(window - dx)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Key> keys = {fkey(4)};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    OndResult r;
    run_ond({{}, ond_stream(HELLO), keys}, r);
    EXPECT_TRUE(has(r.row(4), c.text)) << r.row(4);
  }
  // Ins takes the next speed: the letters of 50 baud are gone at 800.
  OndResult r;
  run_ond({{}, ond_stream(HELLO), {fkey(4), Key{82, 0, 0}}}, r);
  EXPECT_TRUE(has(r.row(6), "Bod: 800")) << r.screen;
  EXPECT_EQ(letters_of(r.row(6)), "") << r.screen;
}

// The name typed is one name of the current directory, a trace file's.
TEST(Ondulator, TheNameOfASavedTrace) {
  struct Case {
    const char* typed;
    const char* file;  // null: refused
  } cases[] = {
      {"A B", "A.OND"},
      {"trace.ond", "TRACE.OND"},
      {"..\\X", nullptr},
      {"D:X", nullptr},
      {"sub/X.OND", nullptr},
      {"NAPR.CFG", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    OndResult r;
    run_ond({{}, ond_stream(HELLO), typing({fkey(6)}, (std::string(c.typed) + "\r").c_str())}, r);
    if (c.file) {
      EXPECT_EQ(r.file(c.file), le_words(312, HELLO));
    } else {
      EXPECT_TRUE(has(r.row(11), "Недопустимое имя файла трассы")) << r.screen;
      EXPECT_FALSE(r.exists("../X.OND") || r.exists("../X") || r.exists("NAPR.CFG.OND"));
    }
  }
}

// A capture of the emulated board's recording: the stages, then F7 (and
// `before_f7`) once they have settled, F4 once the recording has come in;
// the screens before F4 and of the viewer.
struct BoardRun {
  std::string captured, view;
};
BoardRun board_capture(CentreOptions o, std::vector<Later> stages, std::vector<Key> before_f7 = {}) {
  before_f7.push_back(fkey(7));
  o.later = std::move(stages);
  o.later.push_back({settled(3000), before_f7});
  o.later.push_back({settled(3000), {fkey(4)}});
  o.later.push_back({settled(1500), {}});
  o.stop_when = settled(2000);
  const CentreResult r = run_centre(o);
  EXPECT_EQ(r.screens_then.size(), o.later.size()) << r.screen;
  if (r.screens_then.size() != o.later.size()) return {};
  return {r.screens_then[o.later.size() - 2], r.screens_then.back()};
}

// What is typed into line 0 (F4 of the terminal: the keyboard into the
// line) goes out on the emulated board's sent wire; the board records it,
// F7 brings the recording in through the line's own input, F4 reads the
// letters back out of it.
const std::vector<Key> TYPED_INTO_LINE_0 = typing({alt_f(1), fkey(4), alt_f(9), fkey(3)}, "HELLO");

TEST(Ondulator, ABoardsRecordingOfTheLine) {
  const BoardRun b = board_capture(demo_centre(), {{[] { return START_ZUV == 0; }, TYPED_INTO_LINE_0}});
  EXPECT_EQ(letters_of(screen_row(b.view, 11)), "HELLO") << b.view;
  EXPECT_EQ(letters_of(screen_row(b.view, 6)), "") << b.view;  // nothing came in
  EXPECT_TRUE(has(screen_row(b.captured, 4), "1024 сл 100%")) << b.captured;
}

// The received wire: office 1's far end (line 2, a teleprinter on TCP)
// types; the board records what reached it.
TEST(Ondulator, ABoardsRecordingOfWhatTheFarEndSends) {
  CentreOptions o = demo_centre();
  const int base = free_tcp_ports(24);
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
  const BoardRun b = board_capture(o, {{[] { return START_ZUV == 0; }, typing({alt_f(1)}, "2")},
                                       {settled(1500), {alt_f(9), fkey(3)}},
                                       {[base] {
                                          const int far = dial(base + 2);
                                          return far >= 0 && ::send(far, "HELLO", 5, 0) == 5;
                                        },
                                        {}}});
  EXPECT_EQ(letters_of(screen_row(b.view, 6)), "HELLO") << b.view;
}

// A capture takes the place of a file read before it.
TEST(Ondulator, ACaptureAfterAFileRead) {
  CentreOptions o = demo_centre();
  o.files = {{"HI.OND", le_words(312, ond_trace(KW, "\xF9HI"))}};
  const BoardRun b =
      board_capture(o, {{[] { return START_ZUV == 0; }, TYPED_INTO_LINE_0}}, {fkey(5), enter(), esc()});
  EXPECT_EQ(letters_of(screen_row(b.view, 6)), "") << b.view;
  EXPECT_EQ(letters_of(screen_row(b.view, 11)), "HELLO") << b.view;
}
