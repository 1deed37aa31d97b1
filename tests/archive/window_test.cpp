// The archive window in the whole program (headless, simulated clock, the
// demo centre), opened from its hot key Alt-F2: the catalogue's rows, a file
// prepared on drive C with F7, the interval entered with F4 (a day 0 is
// refused), the typed file number, and the records window of a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/darx.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "support/centre.h"

using namespace zuvtest;

namespace {

// Rows count from 0, so n newlines are skipped before the row begins. The newline itself is left
// out, and a last row without one runs to the end of the text.
std::string row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

// Makes one key of each byte, so it suits the ASCII digits and dots typed here; a UTF-8 Cyrillic
// letter would break into two keys.
std::vector<Key> text(const char* s) {
  std::vector<Key> v;
  for (; *s; ++s) v.push_back(ch(*s));
  return v;
}

CentreResult run(std::vector<Key> keys, std::vector<std::pair<std::string, std::string>> files = {}) {
  CentreOptions o = demo_centre();
  o.files = std::move(files);
  o.stop_when = settled();
  // The simulated date shows up in the expected rows: a file prepared in a run carries 21.12.2026.
  o.start = "2026-12-21 00:00:05";
  o.keys = std::move(keys);
  return run_centre(o);
}

// Keys typed into the window, and the start of one screen row after them.
struct RowCase {
  const char* what;
  std::vector<Key> keys;
  int row;
  const char* want;
};
// N comes from the array itself, so a case can be added without a count to update. Each case runs
// a centre of its own and must type its whole way in from Alt-F2.
template <size_t N>
void check_rows(const RowCase (&cases)[N], const std::vector<std::pair<std::string, std::string>>& files = {}) {
  for (const RowCase& c : cases) {
    const CentreResult r = run(c.keys, files);
    // Both sides are cut and compared as UTF-8 bytes. The row is shortened to the length of the
    // wanted text, so whatever follows it on the screen is not checked.
    EXPECT_EQ(row(r.screen, c.row).substr(0, std::string(c.want).size()), c.want) << c.what << "\n" << r.screen;
  }
}

TEST(ArchiveWindow, TheCatalogueOfTheFilesOnItsHotKey) {
  const CentreResult r = run({alt_f(2)});
  const std::string& s = r.screen;
  EXPECT_EQ(row(s, 3), "║ АРХИВ   З У В - каталог файлов(010)  000000 аpх тлг (01.01.1990-01.01.1990)  ║") << s;
  EXPECT_EQ(row(s, 5), "║ Интервал дат  --.--.----:--.--.----     (000000)                             ║") << s;
  EXPECT_EQ(row(s, 7), "║  N  NY  К.сооб  Дата зп.   Интервал дат          Занято    Свободно          ║") << s;
  // File k of the first page stands on row 9 + k: file 000 on row 9 with the mark of the current
  // file, file 009 on row 18.
  EXPECT_EQ(row(s, 9), "║√000                                                                          ║") << s;
  EXPECT_EQ(row(s, 18), "║ 009                                                                          ║") << s;
}

TEST(ArchiveWindow, KeysPrepareAFileSetTheIntervalAndOpenItsRecords) {
  std::vector<Key> prepare = {alt_f(2), fkey(7), ch('C'), enter(), ch('Y')};
  std::vector<Key> interval = {alt_f(2), fkey(4)};
  for (Key k : text("21.12.2026")) interval.push_back(k);
  interval.push_back(enter());
  for (Key k : text("22.12.2026")) interval.push_back(k);
  interval.push_back(enter());
  // Only the first date is typed, since its day 0 is already refused; row 5 must then still show
  // dashes.
  std::vector<Key> day0 = {alt_f(2), fkey(4)};
  for (Key k : text("00.12.2026")) day0.push_back(k);
  day0.push_back(enter());
  // Builds on the preparation keys because the file has to be prepared first; the added Enter then
  // opens its records, none so far.
  std::vector<Key> records = prepare;
  records.push_back(enter());
  const RowCase cases[] = {
      {"F7 prepares the current file on C", prepare, 9,
       "║√000 C   00000   21.12.2026                       000.000                     ║"},
      {"F4 sets the interval", interval, 5,
       "║ Интервал дат  21.12.2026:22.12.2026      (000000)                            ║"},
      {"a day 0 leaves the interval unset", day0, 5,
       "║ Интервал дат  --.--.----:--.--.----     (000000)                             ║"},
      {"Tab shows the numbers", {alt_f(2), Key{15, 9, 0}}, 7,
       "║  N  NY  К.сооб  Дата зп.   Интервал номеров      Занято    Свободно          ║"},
      {"Enter opens the records", records, 3,
       "║ Каталог флоппи диска 000 (00000 телеграмм)"},
  };
  check_rows(cases);
}

// The help shows in the window the date form uses and draws its separator
// into that window's frame; the form, opened next, has a plain frame.
TEST(ArchiveWindow, TheDateFormAfterTheHelpHasAPlainFrame) {
  CentreOptions o = demo_centre();
  o.start = "2026-12-21 00:00:05";
  // The form is opened by F4 after the help is closed with Esc. The second stage waits until the
  // screen has settled, and its picture is taken with the form still open, before the last Esc.
  o.later = {{[] { return START_ZUV == 0; }, {alt_f(2), fkey(1), esc(), fkey(4)}}, {settled(1500), {esc()}}};
  // A longer settling than the 1500 of the second stage, so that stage comes before the end of the
  // run.
  o.stop_when = settled(2000);
  const CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 2u) << r.screen;
  const std::string& s = r.screens_then[1];
  EXPECT_NE(row(s, 6).find("Ввод интервала дат для записи в архив"), std::string::npos) << s;
  for (int n = 6; n <= 20; ++n) {
    EXPECT_EQ(row(s, n).find("├"), std::string::npos) << "row " << n << ":\n" << s;
    EXPECT_EQ(row(s, n).find("┤"), std::string::npos) << "row " << n << ":\n" << s;
  }
}

// The demo's parameter file with 100 archive files.
std::string params_100() {
  std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/data/demo/PARAM.CFG", std::ios::binary);
  std::string t((std::istreambuf_iterator<char>(in)), {});
  // The comment line is part of the pattern, so no other 0010 in the file can be changed. The new
  // value is also four digits wide, which keeps the layout.
  const std::string from = "; long-term archive files\r\n0010";
  const size_t at = t.find(from);
  // If the pattern is not found the text goes back unchanged, with ten files, and the cases that
  // expect file 15 or 99 fail.
  if (at != std::string::npos) t.replace(at, from.size(), "; long-term archive files\r\n0100");
  return t;
}

TEST(ArchiveWindow, TypedFileNumbersAndTheChoiceOfTheCurrentFile) {
  // A page holds 13 files, rows 9 to 21, so with 100 files the last page begins at 100 - 13 = 87
  // and ends with 099 on row 21. A typed digit that would make a number past 99 starts a new
  // number: 15 and then 7 gives 157, so the list goes to 7.
  const RowCase cases[] = {
      {"1 5: from file 15", {alt_f(2), ch('1'), ch('5')}, 9, "║ 015"},
      {"1 5 7: 157 is no file, from 7", {alt_f(2), ch('1'), ch('5'), ch('7')}, 9, "║ 007"},
      {"9 9: the last page", {alt_f(2), ch('9'), ch('9')}, 9, "║ 087"},
      {"End: the last page", {alt_f(2), Key{79, 0, 0}}, 21, "║ 099"},
      {"F9 makes file 3 current", {alt_f(2), fkey(9), ch('3'), enter()}, 12, "║√003"},
  };
  check_rows(cases, {{"PARAM.CFG", params_100()}});
}

// An archive whose file 0 on drive C holds one telegram.
std::vector<std::pair<std::string, std::string>> one_record() {
  const uint32_t t = 1608541200;  // 21.12.2020 09:00 UTC
  std::string cat;
  // Ten records, as many as the demo centre has files. A catalogue of another length would be laid
  // out again at the start, and the prepared record of file 0 would be lost.
  for (int k = 0; k < 10; ++k) {
    S_CATARX r = catarx_unprepared(uint16_t(k));
    if (k == 0) {
      r.ny = 'C', r.kcomm = 1, r.size = 1474560, r.dtwork = r.dtstart = r.dtend = t;
      // With a single telegram the first and the last number are the same, and they match the unic
      // of its copy below.
      r.unic_s = r.unic_e = 4242;
    }
    uint8_t b[S_CATARX_SIZE];
    catarx_encode(r, b);
    cat.append(reinterpret_cast<char*>(b), sizeof b);
  }
  const std::string text = "ZCZC 001 TEXT OF THE ARCHIVED TELEGRAM";
  // Fields not set here stay zero, among them yk, the record's offset, which is right for a record
  // at the very start of the data file.
  S_CATFLOP c{};
  c.unic = 4242, c.route = 100, c.index = 201, c.prt = 3, c.ctg = 4, c.type_net = net_KC;
  c.rc_time = c.tr_time = t, c.ln_rec = 2, c.ln_tr = 8, c.ncom_rec = 7, c.ncom_tr = 9, c.nnapr_rc = 11, c.nnapr = 14;
  c.size = uint16_t(text.size());
  uint8_t b[S_CATFLOP_SIZE];
  catflop_encode(c, b);
  const std::string copy(reinterpret_cast<char*>(b), sizeof b);
  // The length 5 is given because the literal holds zero bytes and would otherwise end after the
  // 'A'. The four zeros are the chain of a first record; the copy and the text follow, as the
  // writer lays them down.
  const std::string data = std::string("A\0\0\0\0", 5) + copy + text;
  return {{"DARX.CAT", cat}, {"ARX/000", data}, {"FLOP/000", copy}};
}

TEST(ArchiveWindow, ARecordIsViewedAndSentAgain) {
  // The first Enter opens the records of file 0, the second the text of its only telegram.
  const CentreResult view = run({alt_f(2), enter(), enter()}, one_record());
  const std::string& s = view.screen;
  EXPECT_NE(row(s, 4).find(" 00004242"), std::string::npos) << s;
  EXPECT_NE(row(s, 4).find("ПРТ="), std::string::npos) << s;
  EXPECT_NE(row(s, 4).find("Инд:100201"), std::string::npos) << s;
  EXPECT_NE(row(s, 5).find("Принята :21.12.2020"), std::string::npos) << s;
  // The values come from the copy in one_record: ln_rec 2, ncom_rec 7, nnapr_rc 11 and a text of
  // 38 characters.
  EXPECT_NE(row(s, 5).find("Л.002 (Ц0007/С0000) Напр:011 Дл=38"), std::string::npos) << s;
  EXPECT_NE(row(s, 6).find("Передана:21.12.2020"), std::string::npos) << s;
  EXPECT_NE(s.find("ZCZC 001 TEXT OF THE ARCHIVED TELEGRAM"), std::string::npos) << s;
  // Tab in the text asks for a direction; the telegram goes to the store.
  std::vector<Key> again = {alt_f(2), enter(), enter(), Key{15, 9, 0}};
  for (Key k : text("014")) again.push_back(k);
  again.push_back(enter());
  CentreOptions o = demo_centre();
  o.files = one_record();
  o.start = "2026-12-21 00:00:05";
  o.keys = again;
  const char* answer = "Телеграмма передана для отправки";
  // Enter is held back until the answer is on the screen, so it closes the message and cannot
  // reach the direction form early.
  o.later = {{[answer] { return screen_text().find(answer) != std::string::npos; }, {enter()}}};
  o.stop_when = settled();
  const CentreResult sent = run_centre(o);
  ASSERT_EQ(sent.screens_then.size(), 1u) << sent.screen;
  EXPECT_NE(sent.screens_then[0].find(answer), std::string::npos);
}

TEST(ArchiveWindow, ShiftF1CorrectsTheDriveAndShiftF7RebuildsTheCatalogues) {
  const CentreResult letter = run({alt_f(2), Key{84, 0, 2}, ch('D'), enter()}, one_record());
  // Only the drive letter changes; the count of one telegram must survive the correction.
  EXPECT_EQ(row(letter.screen, 9).substr(0, std::string("║√000 D   00001").size()), "║√000 D   00001") << letter.screen;

  CentreOptions o = demo_centre();
  o.files = one_record();
  // Added after the entry of the same name from one_record, so that the empty file is the one the
  // centre finds. The data file still holds a copy of the record to rebuild from.
  o.files.push_back({"FLOP/000", ""});  // the per-file catalogue lost
  o.start = "2026-12-21 00:00:05";
  o.keys = {alt_f(2), Key{90, 0, 2}, ch('Y'), ch('C'), enter()};
  const char* done = "Восстановлено 00001 записей";
  // Two Enters follow the message, and the run must end in the records window of file 0, now with
  // one telegram.
  o.later = {{[done] { return screen_text().find(done) != std::string::npos; }, {enter(), enter()}}};
  o.stop_when = settled();
  // The directory has to outlive the run because the rebuilt catalogue is read from it below; the
  // test then removes it itself.
  o.keep_dir = true;
  const CentreResult r = run_centre(o);
  ASSERT_EQ(r.screens_then.size(), 1u) << r.screen;
  std::ifstream in(r.dir + "/FLOP/000", std::ios::binary);
  const std::string flop((std::istreambuf_iterator<char>(in)), {});
  // One entry of 256 bytes, the copy taken back out of the data file.
  EXPECT_EQ(flop.size(), S_CATFLOP_SIZE);
  EXPECT_NE(r.screen.find("Каталог флоппи диска 000 (00001 телеграмм)"), std::string::npos) << r.screen;
  std::filesystem::remove_all(r.dir);
}

}  // namespace
