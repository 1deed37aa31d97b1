// The export of a day's call records (copy, dBASE III table, text report),
// and the exchange's call windows in the whole program: the days of kept
// records (Shift-Alt-F7) with the view of a day, and the calls in progress
// (Shift-Alt-F2).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/kkwin.h"
#include "exchange/line.h"
#include "exchange/records_fixture.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "console/kb.h"
#include "support/centre.h"

using namespace std::string_literals;

namespace {

// Record k of a day: a call from line 3 starting at 09:1k on 20.12.2026.
S_KK_STAT rec(int k) {
  S_KK_STAT s{};
  s.net = 2;
  s.tcomm = int16_t(k % 4);
  const ZDATE d{2026, 20, 12};
  const ZTIME t{0, 9, 0, 0};
  s.datim = int32_t(ZUVdostounix(&d, &t)) + k * 60;
  s.stime = 3725 + k;             // 1 h 2 min 5 s
  s.line1 = 3;
  s.line2 = int16_t(4 + k);
  s.napr1 = 5;
  std::snprintf(s.maynumber, sizeof s.maynumber, "2000003");
  std::snprintf(s.nabor, sizeof s.nabor, "120000%d", k % 10);
  s.signal = 11;
  std::snprintf(s.t_signal, sizeof s.t_signal, "%s", "Отб. вх."_866);
  std::memcpy(s.auto_out, "200004 ABCD", 11);
  return s;
}

std::string day_bytes(int n) {
  std::string f;
  for (int k = 0; k < n; ++k) {
    uint8_t b[KK_STAT_SIZE];
    kk_stat_encode(rec(k), b);
    f.append(reinterpret_cast<const char*>(b), sizeof b);
  }
  return f;
}

class Export : public CallRecords {
 protected:
  void SetUp() override {
    CallRecords::SetUp();
    std::filesystem::create_directories(root + "/STAT/CKK");
  }
  int run(int n, int format, const char* day = "20122026") {
    put("STAT/" + std::string(day) + ".KKS", day_bytes(n));
    return ckk_sbros(day, (std::string("C:\\STAT\\") + day + ".kks").c_str(), 'C', format);
  }
};

TEST_F(Export, ACopyIsTheDayFile) {
  EXPECT_EQ(run(4, 0), 4);
  EXPECT_EQ(get("STAT/CKK/20122026.KKS"), day_bytes(4));
}

TEST_F(Export, TheTextReportHasTheTitleTheColumnsAndALinePerRecord) {
  EXPECT_EQ(run(10, 2), 10);
  const std::string t = cp866::to_utf8(get("STAT/CKK/20122026.TXT"));
  const std::string want_head =
      "\r\n\r\n            ИНФОРМАЦИЯ ПО АБОНЕНТАМ СКК за 20.12.2026\r\n"
      "\r\n    Абонент        Номер набора Соедин Линии    Время Длительн Результ\r\n\r\n";
  ASSERT_EQ(t.substr(0, want_head.size()), want_head);
  const std::string first = "\r\n    2000003             1200000  Местн  003 004 09:00 01.02.05 Отб. вх.";
  EXPECT_EQ(t.substr(want_head.size(), first.size()), first);
  size_t lines = 0;
  for (size_t at = want_head.size(); (at = t.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 10u);
  EXPECT_NE(t.find("\r\n    2000003             1200009  Входящ 003 013 09:09 01.02.14 Отб. вх."), std::string::npos)
      << t;
}

TEST_F(Export, TheDbaseTableHoldsItsHeaderFieldsAndRecords) {
  EXPECT_EQ(run(3, 1), 3);
  const std::string f = get("STAT/CKK/20122026.DBF");
  ASSERT_EQ(f.size(), 417u + 3 * 199 + 1);
  const auto* b = reinterpret_cast<const uint8_t*>(f.data());
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(le::get32(b + 4), 3u);
  EXPECT_EQ(le::get16(b + 8), 417);
  EXPECT_EQ(le::get16(b + 10), 199);
  // The first and the last field descriptors, then the end of the header.
  EXPECT_EQ(std::string(f.data() + 32, 11), std::string("DATIM\0\0\0\0\0\0", 11));
  EXPECT_EQ(f[32 + 11], 'D');
  EXPECT_EQ(le::get16(b + 32 + 12), 1);
  EXPECT_EQ(b[32 + 16], 8);
  EXPECT_EQ(std::string(f.data() + 32 + 11 * 32, 8), "AUTOOUT\0"s);
  EXPECT_EQ(le::get16(b + 32 + 11 * 32 + 12), 177);
  EXPECT_EQ(b[416], 0x0D);
  // The first record, field by field.
  const std::string r = f.substr(417, 199);
  EXPECT_EQ(r.substr(0, 15), std::string(" 2026122009:00\0", 15));
  EXPECT_EQ(r.substr(15, 16), std::string("0000000002\0\0\0\0\0\0", 16));   // NET
  EXPECT_EQ(r.substr(47, 10), "0000003725");                               // STIME
  EXPECT_EQ(r.substr(79, 10), "0000000004");                               // LINE2
  EXPECT_EQ(r.substr(111, 22), "2000003               ");                  // MYNUMBER
  EXPECT_EQ(r.substr(177, 22), std::string("200004 ABCD") + std::string(11, ' '));  // AUTOOUT
  EXPECT_EQ(f.back(), '\x1A');
}

// The header counts the records written: an empty day is a table of none
// (not of one), and a record cut short at the end is not counted.
TEST_F(Export, TheDbaseHeaderCountsTheRecordsWritten) {
  EXPECT_EQ(run(0, 1), 0);
  std::string f = get("STAT/CKK/20122026.DBF");
  ASSERT_EQ(f.size(), 417u + 1);
  EXPECT_EQ(le::get32(reinterpret_cast<const uint8_t*>(f.data()) + 4), 0u);
  put("STAT/20122026.KKS", day_bytes(2) + std::string(40, 'x'));
  EXPECT_EQ(ckk_sbros("20122026", "C:\\STAT\\20122026.kks", 'C', 1), 2);
  f = get("STAT/CKK/20122026.DBF");
  ASSERT_EQ(f.size(), 417u + 2 * 199 + 1);
  EXPECT_EQ(le::get32(reinterpret_cast<const uint8_t*>(f.data()) + 4), 2u);
}

// Today's file is exported through a handle of the export's own: the lines'
// handle stays open and keeps its place for the next call record.
TEST_F(Export, ExportingTodayLeavesTheLinesFileOpen) {
  ASSERT_EQ(ts_kks_st(), 2);
  S_KK_STAT a = rec(0), b = rec(1);
  a.ptr_F_KK_KKS = b.ptr_F_KK_KKS = -1;
  kks_write(&a);
  const int live = F_KK_STS;
  EXPECT_EQ(ckk_sbros("21122026", "C:\\STAT\\21122026.kks", 'C', 2), 1);
  EXPECT_EQ(F_KK_STS, live);
  kks_write(&b);
  EXPECT_EQ(b.ptr_F_KK_KKS, 92);
  EXPECT_EQ(get("STAT/21122026.KKS"), day_bytes(2));
}

// ---- the windows in the whole program ------------------------------------------------

using namespace zuvtest;

std::string screen_row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

CentreOptions demo_with_a_day() {
  CentreOptions o = demo_centre();
  o.stop_when = settled();
  o.start = "2026-12-21 10:00:05";
  o.files = {{"STAT/20122026.KKS", day_bytes(3)}};
  o.dirs = {"STAT/CKK"};
  return o;
}

TEST(CallWindows, TheDaysWindowAndTheViewOfADay) {
  CentreOptions o = demo_with_a_day();
  o.keys = {alt_f(7, true)};
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string& s = r.screen;
  EXPECT_EQ(screen_row(s, 3), "║       Записи о соединениях СКК по суткам                                     ║") << s;
  EXPECT_EQ(screen_row(s, 6), "║20.12.2026 21.12.2026 .......... ..........      │                            ║") << s;
  // The demo keeps 31 days: seven rows of four cells and three on the last.
  EXPECT_EQ(screen_row(s, 7), "║.......... .......... .......... ..........      │                            ║") << s;
  EXPECT_EQ(screen_row(s, 8), "║.......... .......... .......... ..........      │ Enter-день  F7-сброс       ║") << s;
  EXPECT_EQ(screen_row(s, 13), "║.......... .......... ..........                 │                            ║") << s;
  EXPECT_EQ(screen_row(s, 14), "║                                                 │                            ║") << s;

  o.keys = {alt_f(7, true), enter(), fkey(4)};
  o.keys.insert(o.keys.begin() + 2, Key{SC_DOWN, 0, 0});
  r = run_centre(o);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(screen_row(r.screen, 4).find("Соединения СКК за 20.12.26"), std::string::npos) << r.screen;
  EXPECT_EQ(screen_row(r.screen, 7), "║  Пункт     Лин  Вид                                 Автоответ                ║");
  EXPECT_EQ(screen_row(r.screen, 9), "║  2000003   003  Местное                             200004 ABCD              ║");
  EXPECT_EQ(screen_row(r.screen, 10), "║  2000003   003  Входящее                            200004 ABCD              ║");
  EXPECT_EQ(screen_row(r.screen, 11), "║  2000003   003  Исходящее                           200004 ABCD              ║");
}

TEST(CallWindows, TheDayViewShowsTheStartTheDurationAndTheSignal) {
  CentreOptions o = demo_with_a_day();
  o.keys = {alt_f(7, true), enter()};
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(screen_row(r.screen, 9).find("2000003   003  Местное        1200000      09:00 01:02:05  Отб. вх."),
            std::string::npos)
      << r.screen;
}

TEST(CallWindows, TheCurrentCallsWindowOpensFromItsKey) {
  CentreOptions o = demo_with_a_day();
  o.keys = {alt_f(2, true)};
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(screen_row(r.screen, 3).find("Текущие переговоры СКК: 000/000"), std::string::npos) << r.screen;
  EXPECT_NE(screen_row(r.screen, 5).find("Абон. "), std::string::npos) << r.screen;
}

// The selection wraps over the 31 cells of the demo's ring: Left from
// cell 0 goes to 30 and Right back to 0, Up from cell 1 goes to 30 and Down
// past the end to 0; there Enter opens the day, and F7 with Esc in the
// format choice exports it as a copy.
TEST(CallWindows, TheSelectionWrapsAndEscInTheFormatChoiceExportsACopy) {
  CentreOptions o = demo_with_a_day();
  o.keep_dir = true;
  const Key left{SC_LEFT, 0, 0}, right{SC_RIGHT, 0, 0}, up{SC_UP, 0, 0}, down{SC_DOWN, 0, 0};
  o.keys = {alt_f(7, true), left, right, right, up, down, enter()};
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(screen_row(r.screen, 4).find("Соединения СКК за 20.12.26"), std::string::npos) << r.screen;
  std::filesystem::remove_all(r.dir);
  o.keys = {alt_f(7, true), left, right, right, up, down, fkey(7), esc()};
  r = run_centre(o);
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(r.dir + "/STAT/CKK/20122026.KKS", std::ios::binary);
  const std::string copy((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(copy, day_bytes(3));
  std::filesystem::remove_all(r.dir);
}

// Two calls in progress, put on the list once the centre has started: the
// newest first, with what was typed on each side; the heading names the
// exchange's own route (100 in the demo).
TEST(CallWindows, TheCurrentCallsShowTheirPartiesNumbersAndLastCharacters) {
  CentreOptions o = demo_with_a_day();
  o.later = {{[] {
                if (START_ZUV) return false;
                for (int k = 0; k < 2; ++k) {
                  S_KK_STAT* s = new S_KK_STAT(rec(k));
                  s->datim = int32_t(zuv_now()) - 65;
                  s->stime = 0;
                  S_ATT_CKK* a = att_ckk_ins(s);
                  for (char c : std::string(k ? "HELLO" : "AB")) CKK_read_bt(a, uint8_t(c));
                  CKK_write_bt(a, 'Z');
                }
                return true;
              },
              {alt_f(2, true), Key{SC_DOWN, 0, 0}, Key{SC_TAB, 9, 0}}},
             // The counter fields of a call are painted on its row; a row
             // past the list's fourteen is not painted.
             {[] {
                if (!AT_CKK || NUMBER_WINDOW != 25) return false;
                std::snprintf(AT_CKK->rc, sizeof AT_CKK->rc, "QQQQ");
                std::snprintf(AT_CKK->tr, sizeof AT_CKK->tr, "WWWW");
                displ_rc(AT_CKK, 14);
                displ_tr(AT_CKK, 14);
                displ_tr(AT_CKK, 1);
                return true;
              },
              {}}};
  CentreResult r = run_centre(o);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string& s = r.screen;
  EXPECT_EQ(screen_row(s, 8), "║ 003-004  1200000        00:01:05                          AB        WWWW     ║") << s;
  EXPECT_EQ(screen_row(s, 21), "║                                                                              ║") << s;
  EXPECT_EQ(screen_row(s, 3), "║                   Текущие переговоры СКК: 002/002                            ║") << s;
  EXPECT_EQ(screen_row(s, 5), "║ Лин.100  Номер          Длительность                      Прием     Перед.   ║") << s;
  EXPECT_EQ(screen_row(s, 7), "║ 003-005  1200001        00:01:05                          ELLO      Z        ║") << s;
}

}  // namespace
