// The day reports over a small daily statistics file laid out by the
// statistics room's own writers: the durations, the golden report of an
// exchange direction, an operator direction and a service direction, where
// the report goes (the protocol or the day's text file, also at the change
// of day), a long country name and a looping chain of lines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/syswin.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "protlog/protlog.h"
#include "stat/report.h"
#include "stat/stat.h"
#include "stat/day_fixture.h"
#include "stat/stat_fixture.h"
#include "super/fon.h"
#include "support/protocol.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/types.h"
#include "telegram/country.h"
#include "telegram/tariff.h"

namespace {

TEST(StatPutTime, AtItsBoundaries) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},          {3725, "01:02:05"},         {359999, "99:59:59"},
      {360000, "00100:00"},     {359999940, "99999:59"},    {360000000, "99999:00"},
      {400000000, "99999:06"},  {-5, "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(stat_put_time(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(cp866::to_utf8(stat_put_date("05032026")), "ЗА 05.03.2026г.");
}


// The report as the text file holds it: each write's text and CR LF.
std::string joined(const std::vector<std::string>& writes) {
  std::string t;
  for (const std::string& w : writes) t += w + "\r\n";
  return t;
}

// Worked by hand from the rules of the report: the subscriber direction's
// pairs crossed, its first line blocked twice for 3725 s; the operator
// direction's 1,000 blocking periods shown only in its totals, as 999; the
// service direction in group 9 alone, its queue the largest in group 11;
// cash, advance and advertising takings of the operator line.
TEST_F(DayReport, GoldenReportIntoTheDaysTextFile) {
  count_the_day();
  table[PRINTER].t_prot = 1;  // the printer line prints a protocol file: the report is a file
  ASSERT_EQ(stat_prot_ZUV(F_KK_STAT, "26122026"), 1);
  const std::vector<std::string> golden = {
      "\n\r\n\r",
      "°\n26-12-2026 23:50:00",
      "ТРАФИК ЗА 26.12.2026г.",
      "                       Входящий трафик      Исходящий трафик",
      "                       Простые  Срочные     Простые  Срочные",
      "\n\r-----------------------------------------------------------------",
      "\r\nРОССИЯ                 000003   000000      000000   000000",
      "\r\nСОЕДИНЕННЫЕ ШТАТЫ АМЕРИ000000   000000      000000   000001",
      "\n\r-----------------------------------------------------------------",
      "\r\nНеопределено      :000002",
      "\n\r\n\r",
      "°\n26-12-2026 23:50:00",
      "СТАТИСТИЧЕСКИЕ ДАННЫЕ ПО ОБМЕНУ ТЕЛЕГРАММ ЗА 26.12.2026г.",
      "\n\r",
      " N   КАНАЛ/    N  ТИП  НАИМЕНОВАНИЕ                БЛОКИРОВ. ОЧ.НАП",
      "НАП   НАП     КАН      НАПРАВЛЕНИЯ    ВХОД  ИСХОД К-ВО ВРЕМЯ  МАКС",
      "\n\r-----------------------------------------------------------------",
      "    100005/01 003 КМГ   00010 00012 (00003 00004) 002 01:02:05",
      "    100005/02 004 КМГ   00001 00000 (00000 00000) 000 00:00:00",
      "005 100005/00     КМГ АБОНЕНТЫ",
      "                        00011 00012 (00003 00004) 002 01:02:05 00004",
      "           А-00001(00001)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "    100006/01 006 ГОС   00020 00001 (00020 00001)",
      "006 100006/00     ГОС ОПЕРАТОРЫ",
      "                        00020 00001               999 00100:00 00000",
      "           А-00000(00000)C-00000(00000)П-00005(00001)Б-00002(00000)",
      "\n\r",
      "    100007/01 007 ОВТ   00002 00002 (00002 00002)",
      "007 100007/00     ОВТ ОБРАБОТКА",
      "                        00002 00002               000 00:00:00 00009",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "\n\r",
      "ВСЕГО ПО МАГ            00000 00000               000 00:00:00",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "         МГА            00000 00000 (00000 00000) 000 00:00:00",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "         КМГ            00011 00012 (00003 00004) 002 01:02:05",
      "           А-00001(00001)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "         АБА            00000 00000 (00000 00000) 000 00:00:00",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "         ВАТ            00000 00000               000 00:00:00",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "         ГОС            00020 00001               999 00100:00",
      "           А-00000(00000)C-00000(00000)П-00005(00001)Б-00002(00000)",
      "\n\r",
      "         РУС            00000 00000               000 00:00:00",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "         ПТ             00000 00000               000 00:00:00",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "         ОДП            00000 00000               000 00:00:00",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "         СЛУЖ           00002 00002               000 00:00:00",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "         КС             00020 00001               999 00100:00",
      "           А-00000(00000)C-00000(00000)П-00005(00001)Б-00002(00000)",
      "\n\r",
      "         БРУМ           00031 00013               999 00101:02 00009",
      "           А-00001(00001)C-00000(00000)П-00005(00001)Б-00002(00000)",
      "\n\r",
      "         OCT            00000 00000               000 00:00:00",
      "           А-00000(00000)C-00000(00000)П-00000(00000)Б-00000(00000)",
      "\n\r",
      "ВСЕГО НАПРАВЛЕНИЙ 003  КАНАЛОВ 004",
      "\n\r-----------------------------------------------------------------",
      "\n\r\n\r",
      "°\n26-12-2026 23:50:00",
      "СТАТИСТИКА ПО КОМПЛЕКСУ ЗА 26.12.2026г.",
      "\n\r-----------------------------------------------------------------",
      "\r\nВходящий   обмен  :000011",
      "\r\nИсходящий  обмен  :000007",
      "\r\nТранзитный обмен  :000000",
      "\r\nМестный    обмен  :000000",
      "\r\nОстаток в очередях:000000",
      "\r\nУНИЧТОЖЕНО:000001",
      "\n\r\n\r",
      "\r\nНаличные :00000001750",
      "Авансовые:00000000700",
      "Кредит   :00000000000",
      "\r\nРЕКЛАМНЫХ ТЛГ     :00002",
      "\r\nНЕПЕРЕДАНО ПО АТ  :00000",
      "\r\nПЕРЕДАНО ПО ОБХОДУ:00000",
      "\r\nЗАПРОСОВ К АВТОКСС:00000",
      "\r\nОБРАБОТАНО НА ИНД :00000",
      "\r\nПЕРЕДАНО В СТРАНЫ СНГ ИЗ ОП:00000",
      "\r\nПЕРЕДАНО ИЗ ОП В РЕГИОН СНГ:00004",
      "\r\nПЕРЕДАНО ИЗ ОП В РЕГИОН БАЛТИЯ:00000",
      "\r\nЗАМЕДЛЕНО ПО КАТЕГОРИЯМ СРОЧНОСТИ:",
      "\r\nРАКЕТЫ  АВИА    СРОЧН.  ПРОСТ.  ПРАЗД.",
      "\r\n000000  000000  000000  000001  000000",
      "\r\nОБРАБОТАНО ПО КАТЕГОРИЯМ СРОЧНОСТИ:",
      "\r\nРАКЕТЫ  АВИА    СРОЧН.  ПРОСТ.  ПРАЗД.",
      "\r\n000000  000000  000000  000006  000000",
      "\r\nОБРАБОТАНО ПО КАТЕГОРИЯМ ОБРАБОТКИ:",
      "\r\nВП     КРИПТ  МТ     ПП     ПРСТ   СЛ     ПС     ВНС    СИ   ",
      "\r\n00000  00000  00000  00000  00006  00000  00000  00000  00000",
      "\r\nПРИНЯТО ПО СЕТИ ОП И ПЕРЕДАНО ПО АТ: 00000",
      "\r\nОБРАБОТАНО ЗАСЫЛОВ :00000",
      "\r\nЧИСЛО ОСТАНОВОВ ЦЕНТРА: 002",
      "\r\nВРЕМЯ ОСТАНОВОВ ЦЕНТРА :01:02:05",
      "\n\r-----------------------------------------------------------------",
  };
  EXPECT_EQ(text_file("26122026"), joined(golden));
}

// At midnight the closed day's report goes to the protocol while the
// printer line has no protocol file, and into the day's text file once it
// has one; the new day's file is untouched by it.
TEST_F(DayReport, TheChangeOfDayPrintsTheClosedDay) {
  count_the_day();
  int32_t from = PROT_END[1];
  plat::sim_advance_ms(600 * 1000);
  time_read_dos();
  stat_signal();
  const std::vector<std::string> seen = zuvtest::protocol_lines(1, &from);
  auto has = [&](const std::string& what) {
    for (const std::string& l : seen)
      if (l.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("ТРАФИК ЗА 26.12.2026г."));
  EXPECT_TRUE(has("005 100005/00     КМГ АБОНЕНТЫ"));
  EXPECT_TRUE(has("ВСЕГО НАПРАВЛЕНИЙ 003  КАНАЛОВ 004"));
  EXPECT_TRUE(has("ВРЕМЯ ОСТАНОВОВ ЦЕНТРА :01:02:05"));
  EXPECT_FALSE(std::filesystem::exists(root + "/STAT/26122026.TXT"));
  EXPECT_STREQ(STAT_DAY_FILE, "27122026");

  table[PRINTER].t_prot = 1;
  plat::sim_advance_ms(24 * 3600 * 1000);
  time_read_dos();
  stat_signal();
  const std::string file = text_file("27122026");
  EXPECT_NE(file.find("ТРАФИК ЗА 27.12.2026г."), std::string::npos) << file;
  EXPECT_NE(file.find("ВСЕГО НАПРАВЛЕНИЙ 003  КАНАЛОВ 004"), std::string::npos) << file;
  EXPECT_NE(file.find("\r\nУНИЧТОЖЕНО:000000\r\n"), std::string::npos) << "the new day's zeros";
}

// No usable printer line: nothing; a text file that cannot be made: -1; a
// file that ends early: the report stops after what it could read.
TEST_F(DayReport, WhereTheReportCannotGo) {
  prot_dir.line1 = LINES - 1;  // the console's slot, not a line
  int32_t from = PROT_END[1];
  EXPECT_EQ(stat_prot_ZUV(F_KK_STAT, "26122026"), 0);
  EXPECT_TRUE(zuvtest::protocol_lines(1, &from).empty());
  prot_dir.line1 = PRINTER;
  table[PRINTER].t_prot = 1;
  std::filesystem::create_directories(root + "/STAT/26122026.TX$");
  EXPECT_EQ(stat_prot_ZUV(F_KK_STAT, "26122026"), -1);
  std::filesystem::remove(root + "/STAT/26122026.TX$");
  // Only the centre's record and a part of the first line.
  put("STAT/SHORT.STS", get("STAT/26122026.STS").substr(0, 400));
  const int f = ZUV_open("C:\\STAT\\SHORT.STS", F_RDONLY);
  ASSERT_GE(f, 0);
  EXPECT_EQ(stat_prot_ZUV(f, "26122026"), 0);
  ZUV_close(f);
  const std::string file = text_file("26122026");
  EXPECT_NE(file.find("Неопределено      :000000"), std::string::npos) << "the traffic report is whole";
  EXPECT_NE(file.find("НАП   НАП     КАН"), std::string::npos) << file;
  EXPECT_EQ(file.find("ВСЕГО НАПРАВЛЕНИЙ"), std::string::npos) << file;
}

// A country name longer than a line stays within the line: the figures
// stand at column 25 and the line ends after them. A chain of lines that
// leads back into itself (a damaged or stale file) is walked once.
TEST_F(DayReport, ALongCountryNameAndALoopingChainStayBounded) {
  std::string longest(200, 'W');
  COUNTRY_S[1] = longest.data();
  table[4].next_ln_pr = 3;  // line 4 leads back to line 3
  ASSERT_EQ(ins_stat_line(4, 0), 1);
  table[PRINTER].t_prot = 1;
  ASSERT_EQ(stat_prot_ZUV(F_KK_STAT, "26122026"), 1);
  const std::string file = text_file("26122026");
  EXPECT_NE(file.find("\r\n\r\n" + std::string(23, 'W') + "000000   000000      000000   000000\r\n"),
            std::string::npos)
      << file;
  size_t rows = 0;
  for (size_t at = file.find("    100005/0"); at != std::string::npos; at = file.find("    100005/0", at + 1)) ++rows;
  EXPECT_EQ(rows, 2u);
  EXPECT_NE(file.find("ВСЕГО НАПРАВЛЕНИЙ 003  КАНАЛОВ 004"), std::string::npos) << file;
}

}  // namespace
