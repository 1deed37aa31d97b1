// The message file and the format file: validation, fetching (trailing
// blanks, missing and misnumbered records, two-record formats, the format
// cache near the end of the file), the shipped files; error reports and
// questions in the console and in a line process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "run/run.h"
#include "super/fon.h"
#include "support/protocol.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace fs = std::filesystem;

namespace {

// One 80-byte record: number, blank, blanks, quote, text (right-aligned
// before byte 77), byte 77 `end`, CR LF.
std::string rec(int n, const std::string& utf8, char end = '"') {
  std::string t = cp866::from_utf8(utf8);
  std::string r(80, ' ');
  char num[8];
  std::snprintf(num, sizeof num, "%03d", n);
  r.replace(0, 3, num);
  int start = 77 - int(t.size());
  r[start - 1] = '"';
  r.replace(start, t.size(), t);
  r[77] = end;
  r[78] = '\r';
  r[79] = '\n';
  return r;
}

std::string u8(const char* cp866_text) { return cp866::to_utf8(cp866_text); }

class MessageFiles : public ::testing::Test {
 protected:
  // The protocol's three files and its direction with line 0; it takes
  // lines once the start-up is over.
  void open_protocol() {
    static char n1[] = "PROT1.LOG", n2[] = "PROT2.LOG", n3[] = "PROT3.LOG";
    NAME_PROT[1] = n1;
    NAME_PROT[2] = n2;
    NAME_PROT[3] = n3;
    ASSERT_EQ(prot_st(), 0);
    prot_dir_ = STB_ROUTE{};
    prot_dir_.line1 = 0;
    STB_PROT = &prot_dir_;
    START_ZUV = 0;
  }
  STB_ROUTE prot_dir_{};
  void SetUp() override {
    char tmpl[] = "/tmp/zuv-msg-XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = fs::current_path();
    fs::current_path(dir_);
    zuv_reset();
    F_fstart(50);
  }
  void TearDown() override {
    zuv_reset();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void write(const char* name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // checkMsg's result and what it printed.
  std::pair<int, std::string> check(const char* name, bool frm) {
    testing::internal::CaptureStderr();
    int r = checkMsg(name, frm ? 1 : 0);
    return {r, testing::internal::GetCapturedStderr()};
  }
  fs::path dir_, old_;
};

TEST_F(MessageFiles, MessagesKeepTrailingBlanksAndNameMissingRecords) {
  std::string five = rec(5, "Текст        ");  // blanks after the text up to byte 76
  write("MSG", rec(1, "Первое") + rec(0, "") + rec(3, "Третье") + rec(44, "Чужое") +
                   five);
  ASSERT_EQ(check("MSG", false).first, 1);
  EXPECT_EQ(u8(make_msg(1)), "Первое");
  EXPECT_EQ(u8(make_msg(5)), "Текст        ");
  EXPECT_EQ(std::string(make_msg(2)), "msg 2");     // a record without a number
  EXPECT_EQ(std::string(make_msg(4)), "msg 4");     // misnumbered
  EXPECT_EQ(std::string(make_msg(9999)), "msg 9999");  // beyond the file
}

TEST_F(MessageFiles, FormatsJoinTwoRecordsAndNameMissingOnes) {
  std::string a(72, 'a'), b(72, 'b');
  std::string file = rec(1, "%03d");
  file += rec(2, a, ';') + rec(3, b);
  for (int n = 4; n <= 15; ++n) file += rec(n, "Формат " + std::to_string(n));
  file += rec(99, "Чужой");  // record 16 carries another number
  write("FRM", file);
  ASSERT_EQ(check("FRM", true).first, 1);
  EXPECT_EQ(std::string(make_frm(2)), a + b);  // 144 characters, whole
  EXPECT_EQ(std::string(make_frm(1)), "%03d");
  EXPECT_EQ(u8(make_frm(16)), "Сообщ 16");
  // Near the end of the file the cache holds only a few records: what lies
  // beyond them is missing, never bytes of an earlier fill.
  EXPECT_EQ(u8(make_frm(14)), "Формат 14");
  EXPECT_EQ(u8(make_frm(17)), "Сообщ 17");
  EXPECT_EQ(u8(make_frm(20)), "Сообщ 20");
  EXPECT_EQ(u8(make_frm(4)), "Формат 4");
  EXPECT_EQ(u8(make_frm(15)), "Формат 15");
}

TEST_F(MessageFiles, DamagedFilesAreRefusedWithTheRecordAndTheReason) {
  struct Case {
    const char* what;
    std::string bytes;
    bool frm;
    int bad;
  };
  std::string semi_msg = rec(2, "продолжение", ';');
  std::string no_quote = rec(2, "текст");
  no_quote.replace(4, 73, std::string(73, ' '));
  no_quote.replace(10, 3, "abc");
  no_quote[77] = ';';
  std::string bad_end = rec(2, "текст");
  bad_end[77] = ' ';
  const Case cases[] = {
      {"short last record", rec(1, "a") + rec(2, "b").substr(0, 50), false, 2},
      {"byte 77 neither quote nor semicolon", rec(1, "a") + bad_end, false, 2},
      {"continued message", rec(1, "a") + semi_msg, false, 2},
      {"three-record format", rec(1, "a", ';') + rec(2, "b", ';') + rec(3, "c"), true, 2},
      {"format without any quote", rec(1, "a") + no_quote + rec(3, "c"), true, 2},
      {"wrong record number", rec(1, "a") + rec(107, "b"), true, 2},
      {"continuation missing at the end", rec(1, "a") + rec(2, "b", ';'), true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("BAD", c.bytes);
    auto [ok, printed] = check("BAD", c.frm);
    EXPECT_EQ(ok, 0);
    std::string want = std::string("Испорченo сообщение ") + std::to_string(c.bad) + " в файле zuv_" +
                       (c.frm ? "frm" : "msg");
    EXPECT_NE(printed.find(want), std::string::npos) << printed;
    EXPECT_NE(printed.find("BAD: "), std::string::npos) << printed;  // the file and the reason
  }
  auto [ok, printed] = check("NONE", false);
  EXPECT_EQ(ok, 0);
  EXPECT_NE(printed.find("NONE"), std::string::npos);
  EXPECT_NE(printed.find("Испорчен файл сообщений"), std::string::npos);
}

TEST_F(MessageFiles, ShippedFilesAreWhatTheSourcesBuildAndPassTheCheck) {
  for (const char* f : {"ZUV_MSG", "ZUV_FRM"}) {
    SCOPED_TRACE(f);
    std::ifstream shipped(fs::path(ZUV_SOURCE_DIR) / "data" / f, std::ios::binary);
    std::ifstream built(fs::path(ZUV_BINARY_DIR) / "data" / f, std::ios::binary);
    ASSERT_TRUE(shipped && built);
    std::string a((std::istreambuf_iterator<char>(shipped)), {});
    std::string b((std::istreambuf_iterator<char>(built)), {});
    EXPECT_TRUE(a == b) << "run: ninja -C <build> messages";
    fs::copy_file(fs::path(ZUV_SOURCE_DIR) / "data" / f, dir_ / f);
    EXPECT_EQ(check(f, std::string(f) == "ZUV_FRM").first, 1);
  }
  EXPECT_EQ(u8(make_msg(406)).empty(), false);
  EXPECT_NE(std::string(make_msg(406)), "msg 406");
  // The kernel's fatal failures end with a text of their own.
  for (int n : {64, 116, 117}) EXPECT_NE(std::string(make_msg(int16_t(n))), "msg " + std::to_string(n));
  EXPECT_NE(u8(make_frm(348)), "Сообщ 348");
}

// The kernel's reports (a full deferred queue, a bad free of the pool) go
// to the protocol as debug entries with the process and the text.
TEST_F(MessageFiles, TheKernelsReportsGoToTheProtocol) {
  open_protocol();
  ASSERT_TRUE(KHOOK.debug);
  KHOOK.debug(0, 7, "Очередь полна"_866);
  int32_t from = 0;
  bool found = false;
  for (const std::string& w : zuvtest::protocol_lines(1, &from))
    found = found || w.find("process=007 -- Очередь полна") != std::string::npos;
  EXPECT_TRUE(found);
  STB_PROT = nullptr;
}

// The file layer's registry faults (here the close of a handle it never
// gave) go to the protocol as debug entries with their text.
TEST_F(MessageFiles, TheFileLayersFaultsGoToTheProtocol) {
  open_protocol();
  ZUV_close(77);
  int32_t from = 0;
  bool debug = false, found = false;
  for (const std::string& w : zuvtest::protocol_lines(1, &from)) {
    debug = debug || w.find(" .... DEBUG .........") != std::string::npos;
    found = found || w.find("Некорректная попытка закрытия файла 77:") != std::string::npos;
  }
  EXPECT_TRUE(debug);
  EXPECT_TRUE(found);
  STB_PROT = nullptr;
}

// Error reports and questions in system window 3, before the kernel runs
// (the console then reads the keyboard directly).
class Questions : public MessageFiles {
 protected:
  void SetUp() override {
    MessageFiles::SetUp();
    displ_start();
    NLINES_FON = 5;
    P_LINE = 5;  // the console
  }
  static std::string row(int r) { return plat::screen_row_utf8(r); }
  static void keys(std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes) plat::key_inject(c < 128 ? 30 : 40, c);
  }
};

TEST_F(Questions, ErrorWaitsInTheConsoleAndNotInALine) {
  keys({'q'});
  EXPECT_EQ(t_error(0, "Тест ошибки"_866), 'Q');  // the key, upper-cased
  EXPECT_EQ(row(11).find("Тест ошибки"), std::string::npos);  // hidden again
  P_LINE = 0;  // a line process: the text stays, Esc at once, no key taken
  keys({'z'});
  EXPECT_EQ(t_error(0, "Ошибка линии"_866), 27);
  EXPECT_NE(row(11).find("Ошибка линии"), std::string::npos);
  EXPECT_TRUE(plat::key_waiting());
}

// A key pressed with Ctrl first reports the change of the shift state (as
// the keyboard's own release of Ctrl does after a while without keys): an
// error waits on for the key itself.
TEST_F(Questions, AnErrorIsAnsweredByAKeyNotByAChangeOfCtrl) {
  plat::key_inject(16, 'q', plat::kShiftCtrl);
  EXPECT_EQ(t_error(0, "Функция пока недоступна"_866), 'Q');
  EXPECT_FALSE(plat::key_waiting());
}

TEST_F(Questions, AnswersOnBothLayouts) {
  struct Case {
    std::vector<uint8_t> keys;
    int answer;
  };
  const uint8_t N_ru = 0x8D, n_ru = 0xAD, T_ru = 0x92, t_ru = 0xE2;  // Н н Т т
  const Case cases[] = {{{'x', 'y'}, 1}, {{13}, 1}, {{N_ru}, 1}, {{n_ru}, 1}, {{'N'}, 0},
                        {{27}, 0},       {{T_ru}, 0}, {{'1', t_ru}, 0}};
  for (const Case& c : cases) {
    for (uint8_t k : c.keys) plat::key_inject(30, k);
    EXPECT_EQ(t_ask(0, "Вопрос ?"_866), c.answer) << int(c.keys.back());
    EXPECT_FALSE(plat::key_waiting());
  }
  keys({'a', 'n'});  // t_ask_f repeats until yes or no
  EXPECT_EQ(t_ask_f(0, "Ещё ?"_866), 0);
  keys({0x84});  // Д
  EXPECT_EQ(prow_y(wn[3], 1, 2), 1);
  keys({'n'});
  EXPECT_EQ(prow_y(wn[3], 1, 2), 0);
  P_LINE = 0;  // a line process never waits for an answer
  EXPECT_EQ(t_ask(0, "Вопрос ?"_866), 0);
  EXPECT_EQ(t_ask_f(0, "Вопрос ?"_866), 0);
}

TEST_F(Questions, AQuestionInAGivenWindowIsCentredInThatWindow) {
  WN_ts* own = WN_create(20, 39, 4, 6, 15, 3);  // 20 columns wide
  ASSERT_NE(own, nullptr);
  keys({'y'});
  EXPECT_EQ(t_ask_w(own, "Да?"_866), 1);
  EXPECT_EQ(uint8_t(WN_reads(own, 7, 1)), 0x84);  // (20 - 2 - 3) / 2: "Д"
  EXPECT_EQ(uint8_t(WN_reads(own, 9, 1)), '?');
  WN_delete(own);
}

TEST_F(Questions, F10InAnErrorRestartsThroughTheOrderlyEnd) {
  plat::key_inject(68, 0);  // F10
  // On main (the start-up) the end unwinds to the caller, as to zuv_main.
  EXPECT_THROW(t_error(0, "Сбой"_866), ProcExit);
  EXPECT_EQ(ZUV_EXIT_STATUS, 3);
}

}  // namespace
