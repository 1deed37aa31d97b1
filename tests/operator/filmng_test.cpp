// The file manager (Shift-Ctrl-F1) in the whole program on a drive map of
// its own: a diskette A, an absent B, the centre's C and D, and a fixed
// drive E. Each test is a table of steps: the keys of a step are typed once
// the screen shows what the step before expects, so a step that never comes
// true ends the run short and names itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/window.h"
#include "files/files.h"
#include "platform/cp866.h"
#include "platform/fileio.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "support/centre.h"

using namespace zuvtest;
namespace fs = std::filesystem;

namespace {

const Key UP{72, 0, 0}, DOWN{80, 0, 0}, PGUP{73, 0, 0}, PGDN{81, 0, 0}, INS{82, 0, 0}, TAB{15, 0, 0};

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

// The code points of row `row` (1-based), columns col.. col+len-1 (1-based),
// as UTF-8: the screen text keeps the frame's characters, so columns are
// counted in characters, not bytes.
std::string cells(const std::string& screen, int row, int col, int len) {
  size_t at = 0;
  for (int k = 1; k < row && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  const std::string line = screen.substr(at, screen.find('\n', at) - at);
  std::string out;
  int c = 1;
  for (size_t i = 0; i < line.size(); ++c) {
    size_t n = 1;
    const auto b = static_cast<unsigned char>(line[i]);
    if (b >= 0xF0) n = 4;
    else if (b >= 0xE0) n = 3;
    else if (b >= 0xC0) n = 2;
    if (c >= col && c < col + len) out += line.substr(i, n);
    i += n;
  }
  while (int(out.size()) < len && c < col + len) out += ' ', ++c;
  return out;
}

// The attribute of a screen cell now (1-based), asked in the centre.
uint8_t attr_now(int row, int col) { return uint8_t(SW_read_char(row - 1, col - 1) >> 8); }

struct Drives {
  fs::path top, a, e;
  Drives() {
    char t[] = "/tmp/zuv_fm_XXXXXX";
    top = mkdtemp(t);
    a = top / "a";
    e = top / "e";
    fs::create_directories(a);
    fs::create_directories(e);
  }
  ~Drives() { fs::remove_all(top); }
};

// The demo centre with the disk table A B C D E (A, B diskettes), drive A
// and E mapped on the test's directories, B absent; the file manager open.
CentreOptions fm_centre(const Drives& d) {
  CentreOptions o = demo_centre();
  std::string param = slurp(ZUV_SOURCE_DIR "/data/demo/PARAM.CFG");
  const std::string table = "\nCD\r\n11\r\n";
  const size_t at = param.find(table);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) param.replace(at, table.size(), "\nABCDE\r\n00111\r\n");
  o.files.push_back({"PARAM.CFG", param});
  o.env.push_back({"ZUV_DRIVES_A", d.a.string()});
  o.env.push_back({"ZUV_DRIVES_E", d.e.string()});
  o.env.push_back({"ZUV_DRIVES_REMOVABLE", "A"});
  o.keys = {ctrl_f(1, true)};
  o.timeout_s = 40;
  return o;
}

// One step: its keys, then what the screen shows once they are done.
struct Step {
  const char* what;
  std::vector<Key> keys;
  std::vector<std::pair<int, std::string>> rows;  // (row, text the row holds)
  int marked_row = 0;                             // a right-panel row drawn in the mark colour
  int unmarked_row = 0;                           // one that is not
  std::pair<int, std::string> absent{0, ""};      // (row, text the row does not hold)
  std::function<void()> before = nullptr;         // done in the centre just before the keys
};

bool shows(const Step& s) {
  const std::string now = screen_text();
  for (const auto& [row, text] : s.rows)
    if (!has(cells(now, row, 1, 80), text)) return false;
  if (s.marked_row && attr_now(s.marked_row, 41) != 0x3E) return false;
  if (s.unmarked_row && attr_now(s.unmarked_row, 41) == 0x3E) return false;
  if (s.absent.first && has(cells(now, s.absent.first, 1, 80), s.absent.second)) return false;
  return true;
}

// Runs the steps; the run ends once the last step shows. Returns the
// result; every step must have come. `tick`, when given, is called in the
// centre at every tick of its pump.
CentreResult run_steps(CentreOptions o, const std::vector<Step>& steps, std::function<void()> tick = nullptr) {
  const std::vector<Step>* all = &steps;
  auto on_tick = [tick] {
    if (tick) tick();
  };
  o.later.push_back({[on_tick] { return on_tick(), has(screen_text(), "File Manager"); }, steps[0].keys});
  for (size_t k = 1; k < steps.size(); ++k)
    o.later.push_back({[all, k, on_tick] {
                         on_tick();
                         if (!shows((*all)[k - 1])) return false;
                         if ((*all)[k].before) (*all)[k].before();
                         return true;
                       },
                       steps[k].keys});
  o.stop_when = [all, on_tick] { return on_tick(), shows(all->back()); };
  CentreResult r = run_centre(o);
  EXPECT_TRUE(r.stopped && !r.timed_out) << "the last step never showed\n" << r.screen;
  for (size_t k = r.screens_then.size(); k < steps.size(); ++k)
    ADD_FAILURE() << "step " << k << " (" << steps[k].what << ") never came; the screen:\n"
                  << (r.screens_then.empty() ? r.screen : r.screens_then.back());
  if (std::getenv("FM_SCREENS"))
    for (const std::string& t : r.screens_then) std::printf("%s\n", t.c_str());
  return r;
}

// Row texts: both drive lists' letter on one row, row 20 for a file under
// the cursor, row 18 with the marked size.
std::string letters(char l, char r) { return "║" + std::string(1, l) + std::string(18, ' ') + std::string(1, r); }
std::string file_info(const char* name, long len) {
  char t[48];
  std::snprintf(t, sizeof t, " %15s   %6ld ", name, len);
  return t;
}
std::string marked(long n) {
  char t[48];
  std::snprintf(t, sizeof t, "Отмечено %10ld", n);
  return t;
}

}  // namespace

// The drive list names only the drives that exist; a directory of 25
// files pages by ten with PgDn and PgUp and by one entry at the page ends;
// Down on the last entry stays; a mark survives paging away and back.
TEST(FileManager, DriveListPagesAndMarksSurvivePaging) {
  Drives d;
  for (int k = 0; k < 25; ++k) {
    char n[16];
    std::snprintf(n, sizeof n, "F%02d.TXT", k);
    write(d.e / n, std::string(size_t(k + 1), 'x'));
  }
  const std::vector<Step> steps = {
      {"the drive lists", {}, {{8, letters('A', 'A')}, {9, letters('C', 'C')}, {10, letters('D', 'D')}, {11, letters('E', 'E')}, {12, letters(' ', ' ')}}},
      {"drive E entered", {DOWN, DOWN, DOWN, enter()}, {{8, "f00.txt"}, {17, "f09.txt"}, {19, "E:\\"}, {20, file_info("F00.TXT", 1)}}},
      {"the second page", {PGDN}, {{8, "f10.txt"}, {17, "f19.txt"}, {20, file_info("F10.TXT", 11)}}},
      {"the last page", {PGDN}, {{8, "f20.txt"}, {12, "f24.txt"}, {13, "            "}, {20, file_info("F20.TXT", 21)}}},
      {"PgDn on the last page goes to its last entry", {PGDN}, {{8, "f20.txt"}, {20, file_info("F24.TXT", 25)}}},
      {"Up", {UP}, {{20, file_info("F23.TXT", 24)}}},
      {"Down stays on the last entry", {DOWN, DOWN}, {{8, "f20.txt"}, {20, file_info("F24.TXT", 25)}}},
      {"PgUp goes back ten", {PGUP}, {{8, "f10.txt"}, {20, file_info("F10.TXT", 11)}}},
      {"Up on the first row goes back one", {UP}, {{8, "f09.txt"}, {17, "f18.txt"}, {20, file_info("F09.TXT", 10)}}},
      {"Down past the last row goes on one", {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN}, {{8, "f10.txt"}, {17, "f19.txt"}, {20, file_info("F19.TXT", 20)}}},
      {"Ins marks", {INS}, {{18, marked(20)}}, 17},
      {"away", {PGUP}, {{8, "f00.txt"}, {18, marked(20)}}, 0, 17},
      {"and back", {PGDN}, {{8, "f10.txt"}, {18, marked(20)}}, 17},
      {"Esc gives the drive list back", {esc()}, {{8, letters('A', 'A')}, {19, "A:\\"}}},
      {"Esc closes the window", {esc()}, {{24, "Ctrl/Alt-вход в меню"}}},
  };
  run_steps(fm_centre(d), steps);
}

// Unmarking FILE leaves FILE.TXT marked (the whole name decides, not its
// first characters); entering the diskette asks for it and leaves a file
// of the operator's named like the medium probe as it was.
TEST(FileManager, UnmarkingTakesTheWholeNameAndTheProbeTouchesNoFile) {
  Drives d;
  write(d.a / "AABBCCDD", "KEEP");
  write(d.a / "FILE", "abc");
  write(d.a / "FILE.TXT", "abcde");
  const std::vector<Step> steps = {
      {"the drive lists", {}, {{8, "A"}}},
      {"Enter on the diskette asks for it", {enter()}, {{10, "Поставьте дискету и нажмите ENTER"}}},
      {"and reads it", {enter()}, {{8, "aabbccdd"}, {9, "file"}, {10, "file.txt"}}},
      {"FILE.TXT marked, then FILE", {DOWN, DOWN, INS, UP, INS}, {{18, marked(8)}}, 10},
      {"FILE unmarked", {INS}, {{18, marked(5)}}, 10, 9},
      {"the page read again", {PGUP}, {{8, "aabbccdd"}, {20, file_info("AABBCCDD", 4)}}, 10, 9},
  };
  run_steps(fm_centre(d), steps);
  EXPECT_EQ(slurp((d.a / "AABBCCDD").string()), "KEEP");
  for (const auto& e : fs::directory_iterator(d.a))
    EXPECT_TRUE(e.path().filename() == "AABBCCDD" || e.path().filename() == "FILE" || e.path().filename() == "FILE.TXT")
        << e.path();
}

// F4: text lines end at any run of CR, LF and TAB and break after 71
// characters; pages go on with PgDn, wrap at the end and come back in
// reverse order with PgUp; the dump shows 224 bytes a screen, every byte a
// cell of its own (a NUL too), and the second screen of a 300-byte file
// holds the last 76 bytes and blanks.
TEST(FileManager, TheViewerShowsTextLinesAndHexPages) {
  Drives d;
  write(d.e / "TEXT.TXT", "one\r\n\r\n\ttwo\tthree\r\r\n" + std::string(100, 'w') + "\r\nlast");
  std::string pages;
  for (int k = 0; k < 30; ++k) {
    char t[32];
    std::snprintf(t, sizeof t, "line %02d\r\n\r\n", k);
    pages += t;
  }
  write(d.e / "PAGES.TXT", pages);
  std::string bin = std::string("ABCDEFG") + '\0' + "IJKLMNOP";
  for (int k = 16; k < 300; ++k) bin += char('a' + k % 26);
  write(d.e / "HEX.BIN", bin);
  // The last 12 bytes, at offset 288 (line 0x12).
  std::string tail = "00012  ";
  for (int k = 288; k < 300; ++k) {
    char t[8];
    std::snprintf(t, sizeof t, "%02x", static_cast<unsigned char>(bin[size_t(k)]));
    tail += t;
    tail += k % 4 == 3 ? "│" : " ";
  }
  tail += std::string(11, ' ') + "  " + bin.substr(288) + std::string(4, ' ');
  const Key F4{62, 0, 0}, F8{66, 0, 0}, CTRL_PGUP{132, 0, 4};
  const std::vector<Step> steps = {
      {"drive E", {DOWN, DOWN, DOWN, enter()}, {{8, "hex.bin"}, {9, "pages.txt"}, {10, "text.txt"}}},
      {"the text file", {DOWN, DOWN, F4},
       {{6, "   one "}, {7, "   two "}, {8, "   three "}, {9, " " + std::string(71, 'w') + " "}, {10, " " + std::string(29, 'w') + " "},
        {11, "   last "}, {24, "F8-Change Format"}}},
      {"the paged file", {esc(), UP, F4}, {{6, "line 00"}, {18, "line 12"}}},
      {"PgDn", {PGDN}, {{6, "line 13"}, {18, "line 25"}}},
      {"PgDn to the last screen", {PGDN}, {{6, "line 26"}, {9, "line 29"}}},
      {"PgDn at the end wraps", {PGDN}, {{6, "line 00"}}},
      {"PgUp goes back", {PGUP}, {{6, "line 26"}}},
      {"PgUp again", {PGUP}, {{6, "line 13"}}},
      {"and to the start", {PGUP}, {{6, "line 00"}}},
      // Keys are typed one screen at a time: a key typed ahead would
      // interrupt the reading of the next screen.
      {"the binary file as text", {esc(), UP, F4}, {{6, "   ABCDEFG IJKLMNOPqrst"}}},
      {"F8 goes on in hex from where the text ended", {F8}, {{24, "F8-Change Format"}}, 0, 0, {6, "ABCDEFG"}},
      {"the dump from the start", {CTRL_PGUP},
       {{6, "00000  41 42 43 44│45 46 47 00│49 4a 4b 4c│4d 4e 4f 50  ABCDEFG IJKLMNOP"}, {19, "0000d  "}}},
      {"its second screen", {ch(' ')}, {{6, "0000e  "}, {10, tail}, {11, "      "}}},
      {"back to the panel", {esc()}, {{8, "hex.bin"}, {20, file_info("HEX.BIN", 300)}}},
  };
  run_steps(fm_centre(d), steps);
}

// F6: a file of 10,000 bytes becomes three service telegrams to an
// office's direction, each at most 4,095 characters with the service
// header and title, the file's name and its part number, its TABs made
// blanks; Esc in the input box, an empty file and the directions 0, 100
// (the table's size), 12 (a trunk), 23 (the exchange trunk) and 50 (none)
// store nothing.
TEST(FileManager, AFileGoesToADirectionAsServiceTelegrams) {
  Drives d;
  std::string data;
  for (int k = 0; int(data.size()) < 10000; ++k) data += "row\t" + std::to_string(k) + "\r\n";
  data.resize(10000);
  write(d.e / "EMPTY.TXT", "");
  write(d.e / "SEND.TXT", data);
  // Every telegram queued for direction 11 (the office, whose far end is
// not connected, so they wait), as the store keeps it, one file each.
  const fs::path sent = d.top / "sent";
  fs::create_directories(sent);
  auto capture = [sent, seen = std::set<uint32_t>()]() mutable {
    const SCAT* c = QUE ? cat_yk(11) : nullptr;
    for (int q = 0; c && q < 15; ++q)
      for (uint32_t slot = c->COMM[q]; slot != NO_SLOT && seen.size() < 1000; slot = QUE[slot].next) {
        if (!seen.insert(slot).second) continue;
        t_pascom p{};
        if (pasp_read(&p, slot, F_PASP) != 1) continue;
        std::string t(p.size, 0);
        if (inf_read(slot, QUE[slot].text_bl, t.data(), p.size, F_COMM) != 1) continue;
        std::ofstream(sent / std::to_string(seen.size() - 1), std::ios::binary) << t;
      }
  };
  const Key F6{64, 0, 0};
  const std::string ask = "Номер направления", wrong = "Неверный номер", done = "Запрос выполнен",
                    not_done = "Запрос не выполнен";
  std::vector<Step> steps = {
      {"drive E", {DOWN, DOWN, DOWN, enter()}, {{8, "empty.txt"}, {9, "send.txt"}}},
      {"F6 asks for the direction", {F6}, {{11, ask}}},
      {"Esc sends nothing", {esc()}, {{10, not_done}}},
      {"the empty file", {enter(), F6}, {{11, ask}}},
      {"sends nothing", {ch('1'), enter()}, {{10, not_done}}},
      {"the file", {enter(), DOWN, F6}, {{11, ask}, {20, file_info("SEND.TXT", 10000)}}},
  };
  for (const char* number : {"0", "100", "12", "23", "50"}) {
    std::vector<Key> keys;
    for (const char* c = number; *c; ++c) keys.push_back(ch(*c));
    keys.push_back(enter());
    steps.push_back({number, keys, {{10, wrong}}});
    steps.push_back({"refused", {enter()}, {{10, not_done}}});
    steps.push_back({"asked again", {enter(), F6}, {{11, ask}}});
  }
  steps.push_back({"direction 11", {ch('1'), ch('1'), enter()}, {{10, done}}});
  steps.push_back({"back to the panel", {enter()}, {{20, file_info("SEND.TXT", 10000)}}});
  run_steps(fm_centre(d), steps, capture);

  std::vector<std::string> parts;
  for (int k = 0; fs::exists(sent / std::to_string(k)); ++k) {
    const std::string t = cp866::to_utf8(slurp((sent / std::to_string(k)).string()));
    if (has(t, " Файл   ")) parts.push_back(t);
  }
  ASSERT_EQ(parts.size(), 3u);
  std::string body;
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string& t = parts[k];
    EXPECT_LE(cp866::from_utf8(t).size(), 4095u);
    const std::string head = " \r\n Файл   E:\\SEND.TXT\n Часть  " + std::to_string(k + 1) + "\n\n\n\n";
    const size_t at = t.find(head);
    ASSERT_NE(at, std::string::npos) << t;
    // The service header (number 0, urgent, to the office's index) and the
    // centre's title with index 940, number 0, time and date.
    EXPECT_EQ(t.substr(0, at), "ЗЦЗЦ °000 С100 101 1\r\n(100 100940/01 0000 1000 21.12)\r\n\n") << t.substr(0, at);
    const size_t end = t.rfind("НННН  ");
    ASSERT_NE(end, std::string::npos);
    body += t.substr(at + head.size(), end - at - head.size());
  }
  std::string want = data;
  for (char& c : want)
    if (c == '\t') c = ' ';
  EXPECT_EQ(body, want);
}

namespace {

// The right panel on drive E, the left on the diskette A, the right one
// active again.
std::vector<Step> both_panels(const char* right_first, const char* left_first) {
  return {
      {"drive E on the right", {DOWN, DOWN, DOWN, enter()}, {{8, right_first}}},
      {"the diskette on the left", {TAB, enter()}, {{10, "Поставьте дискету и нажмите ENTER"}}},
      {"read", {enter()}, {{8, "║ " + std::string(left_first)}}},
      {"the right side again", {TAB}, {{19, "E:\\"}}},
  };
}

}  // namespace

// F5 copies the marked files to the other panel's directory (replacing a
// namesake), F9 appends to it, F2 moves (the source goes), F8 asks for each
// file: N ends the group with nothing removed, Y removes it.
TEST(FileManager, CopyAppendMoveAndDeleteOfFiles) {
  Drives d;
  write(d.e / "KEEP.TXT", "keep");
  write(d.e / "ONE.TXT", "first");
  write(d.e / "TWO.TXT", "second");
  write(d.a / "TWO.TXT", "old");
  const Key F2{60, 0, 0}, F5{63, 0, 0}, F8{66, 0, 0}, F9{67, 0, 0};
  const std::string done = "Запрос выполнен";
  std::vector<Step> steps = both_panels("keep.txt", "two.txt");
  const std::vector<Step> more = {
      {"ONE and TWO marked", {DOWN, INS, DOWN, INS}, {{18, marked(11)}}},
      {"F5", {F5}, {{10, done}}},
      {"both on the diskette", {enter()}, {{8, "║ one.txt"}, {9, "║ two.txt"}, {18, marked(0)}}},
      {"F9 of TWO", {DOWN, DOWN, INS, F9}, {{10, done}}},
      {"appended", {enter()}, {{8, "║ one.txt"}}},
      {"F2 of KEEP", {INS, F2}, {{10, done}}},
      {"moved", {enter()}, {{8, "║ keep.txt"}, {8, "one.txt"}}},
      {"F8 on the diskette asks", {TAB, INS, F8}, {{10, "Уничтожить файл A:\\KEEP.TXT ?"}}},
      {"N keeps it", {ch('N')}, {{8, "║ keep.txt"}, {18, marked(0)}}, 0, 0, {10, "Уничтожить"}},
      {"asked again", {INS, F8}, {{10, "Уничтожить файл A:\\KEEP.TXT ?"}}},
      {"Y removes it", {ch('Y')}, {{10, done}}},
      {"gone from the panel", {enter()}, {{8, "║ one.txt"}}},
  };
  steps.insert(steps.end(), more.begin(), more.end());
  run_steps(fm_centre(d), steps);
  EXPECT_EQ(slurp((d.a / "ONE.TXT").string()), "first");
  EXPECT_EQ(slurp((d.a / "TWO.TXT").string()), "secondsecond");
  EXPECT_EQ(slurp((d.e / "TWO.TXT").string()), "second");
  EXPECT_FALSE(fs::exists(d.e / "KEEP.TXT"));
  EXPECT_FALSE(fs::exists(d.a / "KEEP.TXT"));
  EXPECT_EQ(slurp((d.e / "ONE.TXT").string()), "first");
}

// A file the centre holds open (under another spelling of its name) is
// not removed, moved or written; it is copied, after the question, through
// the centre's handle (Esc to the question refuses it, and the centre goes
// on). A copy onto the file itself, with both panels on one directory or
// through a link to it, is refused and the file kept.
TEST(FileManager, TheCentresOpenFilesAndCopiesOntoThemselvesAreRefused) {
  Drives d;
  write(d.e / "HELD.DAT", "held by the centre");
  write(d.e / "ONE.TXT", "first");
  fs::create_directory_symlink(".", d.e / "LINK");
  const Key F2{60, 0, 0}, F5{63, 0, 0}, F8{66, 0, 0};
  std::vector<Step> steps = both_panels("held.dat", " ");
  const std::vector<Step> more = {
      {"F8 of the open file", {INS, F8}, {{10, "Нельзя уничтожить активный файл ЗУВ"}}},
      {"kept", {enter()}, {{8, "held.dat"}, {18, marked(0)}}, 0, 0, {10, "Нельзя"}},
      {"F2 of it", {INS, F2}, {{10, "Нельзя перемещать активный файл ЗУВ"}}},
      {"kept again", {enter()}, {{8, "held.dat"}, {18, marked(0)}}, 0, 0, {10, "Нельзя"}},
      {"F5 of it asks", {INS, F5}, {{10, "Копировать активный файл ЗУВ?"}}},
      {"Esc refuses", {esc()}, {{8, "held.dat"}, {18, marked(0)}}, 0, 0, {10, "Копировать"}},
      {"asked again", {INS, F5}, {{10, "Копировать активный файл ЗУВ?"}}},
      {"and copies", {enter()}, {{10, "Запрос выполнен"}}},
      {"onto the open file", {enter(), TAB, INS, F5}, {{10, "Нельзя копировать в активный файл ЗУВ"}}},
      {"the left side to E", {enter(), esc(), DOWN, DOWN, DOWN, enter()}, {{8, "║ held.dat"}, {19, "E:\\"}}},
      {"both panels on E", {DOWN, DOWN, INS, F5}, {{10, "Работа невозможна"}}},
      {"through the link", {enter(), DOWN, enter()}, {{19, "E:\\LINK"}, {8, "║ .   "}, {9, "║ ..   "}}},
      {"refused too", {DOWN, DOWN, DOWN, DOWN, INS, F5}, {{10, "Работа невозможна"}}},
      {"closed", {enter()}, {{19, "E:\\LINK"}}, 0, 0, {10, "Работа"}},
  };
  steps.insert(steps.end(), more.begin(), more.end());
  // The centre opens HELD.DAT by a name of its own spelling once the
  // window is open.
  auto hold = [d = d.e, done = false]() mutable {
    if (done || !has(screen_text(), "File Manager")) return;
    done = ZUV_open("e:\\held.dat", F_RDWR) >= 0;
  };
  run_steps(fm_centre(d), steps, hold);
  EXPECT_EQ(slurp((d.e / "HELD.DAT").string()), "held by the centre");
  EXPECT_EQ(slurp((d.a / "HELD.DAT").string()), "held by the centre");
  EXPECT_EQ(slurp((d.e / "ONE.TXT").string()), "first");
}

// A marked directory is copied as a tree; a link back up the tree, and a
// directory copied into itself, end at the walk's bound with "Ошибка
// программы", the files copied so far kept and the sources untouched.
TEST(FileManager, TreesAreCopiedAndLoopsEndAtTheBound) {
  Drives d;
  write(d.e / "T" / "A.TXT", "a");
  write(d.e / "T" / "SUB" / "B.TXT", "b");
  write(d.e / "T" / "SUB" / "DEEP" / "C.TXT", "c");
  write(d.e / "L" / "X.TXT", "x");
  fs::create_directory_symlink(".", d.e / "L" / "LOOP");
  const Key F5{63, 0, 0};
  const std::string bound = "Ошибка программы";
  std::vector<Step> steps = both_panels("L", " ");
  const std::vector<Step> more = {
      {"the tree T", {DOWN, INS, F5}, {{10, "Запрос выполнен"}}},
      {"on the diskette", {enter()}, {{8, "║ T "}}},
      {"the looping L", {UP, INS, F5}, {{10, bound}}},
      {"closed", {enter()}, {{8, "║ L "}}, 0, 0, {10, bound}},
      {"the right side in T", {DOWN, enter()}, {{19, "E:\\T"}}},
      {"the left side on E", {TAB, esc(), DOWN, DOWN, DOWN, enter()}, {{8, "║ L "}, {19, "E:\\"}}},
      {"T into itself", {DOWN, INS, F5}, {{10, bound}}},
      {"ended", {enter()}, {{19, "E:\\"}}, 0, 0, {10, bound}},
  };
  steps.insert(steps.end(), more.begin(), more.end());
  run_steps(fm_centre(d), steps);
  EXPECT_EQ(slurp((d.a / "T" / "A.TXT").string()), "a");
  EXPECT_EQ(slurp((d.a / "T" / "SUB" / "B.TXT").string()), "b");
  EXPECT_EQ(slurp((d.a / "T" / "SUB" / "DEEP" / "C.TXT").string()), "c");
  EXPECT_EQ(slurp((d.a / "L" / "X.TXT").string()), "x");
  EXPECT_EQ(slurp((d.a / "L" / "LOOP" / "X.TXT").string()), "x");
  EXPECT_EQ(slurp((d.e / "T" / "A.TXT").string()), "a");
  EXPECT_EQ(slurp((d.e / "T" / "T" / "A.TXT").string()), "a");
  int depth = 0;
  for (fs::path p = d.e / "T"; fs::is_directory(p / "T"); p /= "T") ++depth;
  EXPECT_GT(depth, 1);
  EXPECT_LT(depth, 40);
}

// F8 on a marked directory removes its tree without a question; a link in
// it goes as a name, what it leads to stays; a tree holding a file the
// centre has open is refused at that file and the file kept.
TEST(FileManager, DirectoryTreesAreRemovedNeverThroughALink) {
  Drives d;
  write(d.e / "KEEP" / "K.TXT", "outside");
  write(d.e / "R" / "F.TXT", "f");
  write(d.e / "R" / "SUB" / "G.TXT", "g");
  fs::create_directory_symlink(d.e / "KEEP", d.e / "R" / "OUT");
  write(d.e / "S" / "HELD.DAT", "held");
  const Key F8{66, 0, 0};
  const std::vector<Step> steps = {
      {"drive E", {DOWN, DOWN, DOWN, enter()}, {{8, "KEEP"}, {9, "R"}, {10, "S"}}},
      {"F8 of R", {DOWN, INS, F8}, {{10, "Запрос выполнен"}}},
      {"gone", {enter()}, {{9, "S "}}, 0, 0, {10, "Запрос"}},
      {"F8 of S", {DOWN, INS, F8}, {{10, "Нельзя уничтожить активный файл ЗУВ"}}},
      {"not done", {enter()}, {{10, "Запрос не выполнен"}}},
      {"closed", {enter()}, {{9, "S "}}, 0, 0, {10, "Запрос"}},
  };
  auto hold = [done = false]() mutable {
    if (!done && has(screen_text(), "File Manager")) done = ZUV_open("E:\\S\\HELD.DAT", F_RDONLY) >= 0;
  };
  run_steps(fm_centre(d), steps, hold);
  EXPECT_FALSE(fs::exists(d.e / "R"));
  EXPECT_EQ(slurp((d.e / "KEEP" / "K.TXT").string()), "outside");
  EXPECT_EQ(slurp((d.e / "S" / "HELD.DAT").string()), "held");
}

// A key pressed during a copy stops it: "Сброс по требованию", then
// "Ошибка файловой системы"; the target keeps what it received.
TEST(FileManager, AKeyStopsACopy) {
  Drives d;
  write(d.e / "BIG.DAT", std::string(1 << 16, 'b'));
  const Key F5{63, 0, 0};
  std::vector<Step> steps = both_panels("big.dat", " ");
  const std::vector<Step> more = {
      // The key typed with F5 is waiting when the first block is read.
      {"F5 and a key", {INS, F5, ch(' ')}, {{10, "Сброс по требованию"}}},
      {"then", {enter()}, {{10, "Ошибка файловой системы"}}},
      {"closed", {enter()}, {{8, "big.dat"}}, 0, 0, {10, "Ошибка"}},
  };
  steps.insert(steps.end(), more.begin(), more.end());
  run_steps(fm_centre(d), steps);
  EXPECT_LT(fs::file_size(d.a / "BIG.DAT"), size_t(1 << 16));
  EXPECT_EQ(fs::file_size(d.e / "BIG.DAT"), size_t(1 << 16));
}

namespace {

// A diskette A of 2,000 bytes and a file of 5,000 on drive E, the panels
// as both_panels leaves them; `held`: the centre holds the file open.
struct FullDiskette {
  Drives d;
  std::string data;
  int swaps = 0;
  explicit FullDiskette() {
    for (int k = 0; k < 5000; ++k) data += char(k * 7 % 251);
    write(d.e / "BIG.DAT", data);
  }
  // The diskette's size from the settings, or (`enospc`) a disk that
  // says it has room and refuses the write that would go past its 2,000
  // bytes.
  CentreOptions centre(bool enospc = false) const;
  // The operator takes the diskette out and puts an empty one in: what
  // drive A's directory holds goes to disk<n>.
  std::function<void()> swap(int n) const {
    const fs::path a = d.a, to = d.top / ("disk" + std::to_string(n));
    return [a, to] {
      fs::rename(a, to);
      fs::create_directory(a);
    };
  }
  fs::path disk(int n) const { return d.top / ("disk" + std::to_string(n)); }
};

// A disk of `size` bytes under `dir`: writes past it write what fits,
// then fail with ENOSPC; its free space is the host's.
class FullDisk : public plat::FileIoFilter {
 public:
  FullDisk(std::string dir, uint64_t size) : FileIoFilter(plat::unix_fileio()), dir_(std::move(dir)), size_(size) {}
  int open(const std::string& p, int f) override {
    const int fd = FileIoFilter::open(p, f);
    if (fd >= 0 && p.rfind(dir_, 0) == 0) mine_.insert(fd);
    return fd;
  }
  int close(int fd) override {
    mine_.erase(fd);
    return FileIoFilter::close(fd);
  }
  long write_at(int fd, const void* b, size_t n, uint64_t o) override {
    if (!mine_.count(fd)) return FileIoFilter::write_at(fd, b, n, o);
    uint64_t used = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      if (e.is_regular_file()) used += e.file_size();
    const size_t fits = size_t(std::min<uint64_t>(n, used < size_ ? size_ - used : 0));
    if (fits == 0) {
      errno = ENOSPC;
      return -1;
    }
    return FileIoFilter::write_at(fd, b, fits, o);
  }

 private:
  std::string dir_;
  uint64_t size_;
  std::set<int> mine_;
};

CentreOptions FullDiskette::centre(bool enospc) const {
  CentreOptions o = fm_centre(d);
  if (!enospc) {
    o.env.push_back({"ZUV_DRIVES_REMOVABLE_SIZE", "2000"});
  } else {
    const std::string a = d.a.string();
    o.in_centre = [a] { plat::set_fileio(new FullDisk(a, 2000)); };
  }
  return o;
}

const std::string kFull = "Нет места. Смените дискету и нажмите ENTER", kGoOn = "Продолжить копирование?",
                  kActive = "Копировать активный файл ЗУВ?";
const Key F5{63, 0, 0};

// The centre opens E:\BIG.DAT once the window is open.
std::function<void()> hold_big() {
  return [done = false]() mutable {
    if (!done && has(screen_text(), "File Manager")) done = ZUV_open("E:\\BIG.DAT", F_RDONLY) >= 0;
  };
}

// The left panel on an empty diskette, the file on the right.
std::vector<std::pair<int, std::string>> empty_diskette() {
  return {{19, "A:\\"}, {8, "║" + std::string(20, ' ') + "big.dat"}};
}

}  // namespace

// A copy that fills the diskette asks for the next one (the window takes
// itself to the target's drive list); F5 on the same file then writes the
// rest, diskette after diskette, and the three parts are the file. A file
// the centre holds open is read through its handle from where the last
// diskette ended, after "Продолжить копирование?" in place of the first
// question. A disk that is full before its free space said so is a full
// diskette too.
TEST(FileManager, ACopyThatFillsADisketteGoesOnOnTheNext) {
  const struct {
    bool held, enospc;
    const char* what;
  } cases[] = {{false, false, "a file"}, {true, false, "a file the centre holds"}, {false, true, "a write refused"}};
  for (const auto& [held, enospc, what] : cases) {
    SCOPED_TRACE(what);
    FullDiskette f;
    std::vector<Step> steps = both_panels("big.dat", " ");
    auto copy = [&](const std::string& question, const std::string& then) {
      if (held) {
        steps.push_back({"F5 asks", {INS, F5}, {{10, question}}});
        steps.push_back({"copies", {enter()}, {{10, then}}});
      } else {
        steps.push_back({"F5 copies", {INS, F5}, {{10, then}}});
      }
    };
    copy(kActive, kFull);
    steps.push_back({"the same diskette is asked for again", {enter()}, {{10, kFull}}});
    steps.push_back({"the second diskette", {enter()}, empty_diskette(), 0, 0, {10, "Нет места"}, f.swap(1)});
    steps.push_back({"the source side", {TAB}, {{19, "E:\\"}}});
    copy(kGoOn, kFull);
    steps.push_back({"the third diskette", {enter()}, empty_diskette(), 0, 0, {10, "Нет места"}, f.swap(2)});
    steps.push_back({"the source side", {TAB}, {{19, "E:\\"}}});
    copy(kGoOn, "Запрос выполнен");
    steps.push_back({"done", {enter()}, {{8, "║ big.dat"}}, 0, 0, {10, "Запрос"}});
    run_steps(f.centre(enospc), steps, held ? hold_big() : nullptr);
    EXPECT_EQ(fs::file_size(f.disk(1) / "BIG.DAT"), 2000u);
    EXPECT_EQ(fs::file_size(f.disk(2) / "BIG.DAT"), 2000u);
    EXPECT_EQ(slurp((f.disk(1) / "BIG.DAT").string()) + slurp((f.disk(2) / "BIG.DAT").string()) +
                  slurp((f.d.a / "BIG.DAT").string()),
              f.data);
    EXPECT_EQ(slurp((f.d.e / "BIG.DAT").string()), f.data);
  }
}

// Esc at the diskette change stops it with "Сброс по требованию", the
// full diskette keeping its part; the copy is then no longer continued
// (the drive asks for a diskette, the open file's question is the first
// one). Esc at "Продолжить копирование?" refuses the copy and gives the
// continuation up, and Esc at the first question refuses it too.
TEST(FileManager, EscAtTheChangeOrTheQuestionGivesTheContinuationUp) {
  FullDiskette f;
  std::vector<Step> steps = both_panels("big.dat", " ");
  const std::vector<Step> more = {
      {"F5 asks", {INS, F5}, {{10, kActive}}},
      {"the diskette fills", {enter()}, {{10, kFull}}},
      {"the same diskette", {enter()}, {{10, kFull}}},
      {"Esc stops", {esc()}, {{10, "Сброс по требованию"}}},
      {"the drive list", {enter()}, {{8, "║A"}}, 0, 0, {10, "Сброс"}},
      {"the drive asks for a diskette", {enter()}, {{10, "Поставьте дискету и нажмите ENTER"}}},
      {"the full diskette", {enter()}, {{8, "║ big.dat"}}},
      {"F5 asks the first question", {TAB, INS, F5}, {{10, kActive}}},
      {"fills it again", {enter()}, {{10, kFull}}},
      {"the second diskette", {enter()}, empty_diskette(), 0, 0, {10, "Нет места"}, f.swap(1)},
      {"F5 asks to go on", {TAB, INS, F5}, {{10, kGoOn}}},
      {"Esc refuses", {esc()}, {{19, "E:\\"}}, 0, 0, {10, kGoOn}},
      {"F5 asks the first question again", {INS, F5}, {{10, kActive}}},
      {"Esc refuses it", {esc()}, {{19, "E:\\"}}, 0, 0, {10, kActive}},
  };
  steps.insert(steps.end(), more.begin(), more.end());
  run_steps(f.centre(), steps, hold_big());
  EXPECT_EQ(slurp((f.disk(1) / "BIG.DAT").string()), f.data.substr(0, 2000));
  EXPECT_TRUE(fs::is_empty(f.d.a));
  EXPECT_EQ(slurp((f.d.e / "BIG.DAT").string()), f.data);
}

// A tree that fills the diskette goes on, once the tree is marked and
// copied again, at the file that filled it: the files before it are not
// written twice, and the diskettes together hold the tree.
TEST(FileManager, ATreeThatFillsADisketteGoesOnAtTheFileThatFilledIt) {
  FullDiskette f;
  const std::string a(700, 'a'), b(700, 'b'), c(900, 'c');
  write(f.d.e / "T" / "A.TXT", a);
  write(f.d.e / "T" / "SUB" / "B.TXT", b);
  write(f.d.e / "T" / "SUB" / "C.TXT", c);
  std::vector<Step> steps = both_panels("big.dat", " ");
  const std::vector<Step> more = {
      {"F5 of the tree fills the diskette", {DOWN, INS, F5}, {{10, kFull}}},
      {"the second diskette", {enter()}, empty_diskette(), 0, 0, {10, "Нет места"}, f.swap(1)},
      {"the tree again", {TAB, DOWN, INS, F5}, {{10, "Запрос выполнен"}}},
      {"done", {enter()}, {{8, "║ T "}}, 0, 0, {10, "Запрос"}},
  };
  steps.insert(steps.end(), more.begin(), more.end());
  run_steps(f.centre(), steps);
  EXPECT_EQ(slurp((f.disk(1) / "T" / "A.TXT").string()), a);
  EXPECT_EQ(slurp((f.disk(1) / "T" / "SUB" / "B.TXT").string()), b);
  EXPECT_EQ(slurp((f.disk(1) / "T" / "SUB" / "C.TXT").string()), c.substr(0, 600));
  EXPECT_EQ(slurp((f.d.a / "T" / "SUB" / "C.TXT").string()), c.substr(600));
  EXPECT_FALSE(fs::exists(f.d.a / "T" / "A.TXT"));
  EXPECT_FALSE(fs::exists(f.d.a / "T" / "SUB" / "B.TXT"));
}
