// The export of a statistics day over the small day of the day reports:
// the reduced binary copy, the pair of dBASE tables read back field by
// field, the text report, and a day file of the wrong size refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/files.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "stat/day_fixture.h"
#include "stat/export.h"
#include "stat/stat.h"

namespace {

// Runs stat_sbros() over the counted day once for each export form, chosen by its last argument: 0
// for the binary copy, 1 for the dBASE pair, 2 for the text. Each test then reads the result back
// from STAT/ZUV, which SetUp creates, and compares it with the figures set by count_the_day().
// Table decodes the dBASE bytes on its own, from the offsets and widths in the file itself. The
// last two tests cover how day files are opened and refused.
class StatExport : public DayReport {
 protected:
  void SetUp() override {
    DayReport::SetUp();
    std::filesystem::create_directories(root + "/STAT/ZUV");
    count_the_day();
  }
  static constexpr const char* DAY = "26122026";
  const char* full = "C:\\STAT\\26122026.STS";
  // A dBASE table: its header, a descriptor's name, a record's field.
  struct Table {
    std::string bytes;
    uint32_t records() const { return le::get32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4); }
    uint16_t header() const { return le::get16(reinterpret_cast<const uint8_t*>(bytes.data()) + 8); }
    uint16_t record() const { return le::get16(reinterpret_cast<const uint8_t*>(bytes.data()) + 10); }
    // The copy ends at the first NUL; substr bounds a name that fills all 11 bytes without one.
    std::string name(int field) const { return std::string(bytes.data() + 32 + 32 * field).substr(0, 11).c_str(); }
    // Field `field` of record r: its offset and width from the descriptor.
    std::string value(int r, int field) const {
      const auto* d = reinterpret_cast<const uint8_t*>(bytes.data()) + 32 + 32 * field;
      return bytes.substr(header() + size_t(r) * record() + le::get16(d + 12), d[16]);
    }
    int field(const char* n) const {
      // The header ends with one terminator byte after the 32-byte descriptors: 3617 - 1 = 32 + 32
      // * 112, so the totals table has fields 0 to 111.
      for (int k = 0; 32 + 32 * k < header() - 1; ++k)
        if (name(k) == n) return k;
      // Not a valid argument for value(), which would then take the file header for a descriptor.
      return -1;
    }
  };
};

TEST_F(StatExport, TheReducedCopyHoldsTheCentreAndEachLinesHeaderAndDay) {
  ASSERT_EQ(stat_sbros(DAY, full, 'C', 0), 1);
  const std::string copy = get("STAT/ZUV/26122026.STS"), day = get("STAT/26122026.STS");
  ASSERT_EQ(copy.size(), 292u + 164u * LINES);
  EXPECT_EQ(copy.substr(0, 292), day.substr(0, 292));
  EXPECT_EQ(copy.substr(292 + 164 * 6, 164), day.substr(292 + 206 * 6, 164)) << "line 6 without its shift counters";
}

TEST_F(StatExport, TheDbasePairCarriesTheTotalsAndOneRecordPerLine) {
  ASSERT_EQ(stat_sbros(DAY, full, 'C', 1), 1);
  const Table totals{get("STAT/ZUV/261226H.DBF")}, lines{get("STAT/ZUV/26122026.DBF")};
  EXPECT_EQ(totals.records(), 1u);
  EXPECT_EQ(totals.header(), 3617);
  EXPECT_EQ(totals.record(), 1785);
  // Header, one record and the closing 0x1A byte.
  ASSERT_EQ(totals.bytes.size(), 3617u + 1785u + 1u);
  EXPECT_EQ(totals.bytes.back(), '\x1A');
  EXPECT_EQ(totals.value(0, 0), "20261226");
  // The field is 16 wide, ten digits and six NULs; the explicit length keeps the NULs in the
  // expected string.
  EXPECT_EQ(totals.value(0, totals.field("STINP")), std::string("0000000011\0\0\0\0\0\0", 16));
  EXPECT_EQ(totals.value(0, totals.field("STREGION01")).substr(0, 10), "0000000004");
  EXPECT_EQ(totals.name(111), "STSENDUP");
  EXPECT_EQ(lines.records(), uint32_t(LINES));
  EXPECT_EQ(lines.header(), 1601);
  EXPECT_EQ(lines.record(), 795);
  ASSERT_EQ(lines.bytes.size(), 1601u + 795u * LINES + 1u);
  EXPECT_EQ(lines.name(lines.field("NCASBUD")), "NCASBUD") << "names stored upper-cased";
  EXPECT_EQ(lines.value(6, lines.field("NUMRC")).substr(0, 10), "0000000020");
  EXPECT_EQ(lines.value(6, lines.field("SCASPPL")).substr(0, 10), "0000001500");
  EXPECT_EQ(cp866::to_utf8(lines.value(6, lines.field("NAMEDR"))), "ОПЕРАТОРЫ             ");
  // The line's ndr is -1 in the table, yet the field must read as zeros.
  EXPECT_EQ(lines.value(0, lines.field("NDR")).substr(0, 10), "0000000000") << "a line without a direction is kept";
}

TEST_F(StatExport, TheTextReportListsTheLinesOfDirectionsAndTheCentre) {
  ASSERT_EQ(stat_sbros(DAY, full, 'C', 2), 1);
  const std::string t = cp866::to_utf8(get("STAT/ZUV/26122026.TXT"));
  EXPECT_EQ(t.find("\r\n            СТАТИСТИКА ПО ЛИНИЯМ за 26.12.2026\r\n"), 0u) << t;
  EXPECT_NE(t.find("006"), std::string::npos);
  // Line 6: 1,000 blocking periods shown as 999, 100 hours in its state.
  EXPECT_NE(t.find("999 00100:00\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Всего линий 004                       00025 00007\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Наличные :00000001750\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Авансовые:00000000700\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Передано в регион СНГ:00004\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Время остановов центра :01:02:05\r\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("\r\n000"), std::string::npos) << "line 0 has no direction";
}

TEST_F(StatExport, ADayFileOfTheWrongSizeIsRefused) {
  put("STAT/01122026.STS", std::string(100, '\0'));
  plat::key_inject(28, 13);  // answers the notice
  EXPECT_EQ(stat_sbros("01122026", "C:\\STAT\\01122026.STS", 'C', 0), 0);
  // The refusal must leave no output file behind.
  EXPECT_FALSE(std::filesystem::exists(root + "/STAT/ZUV/01122026.STS"));
  EXPECT_EQ(open_f("C:\\STAT\\NOSUCH.STS", "01011990"), -1);
}

// A past day is only read; today's is the open file the lines write.
TEST_F(StatExport, APastDayIsOpenedReadOnly) {
  // The full length keeps the size check out of this test.
  put("STAT/01122026.STS", std::string(size_t(stat_file_size()), '\0'));
  const int fd = open_f("C:\\STAT\\01122026.STS", "01122026");
  ASSERT_GT(fd, 0);
  const FileZuv* e = FilesZuv;
  while (e && e->fd != fd) e = e->pntNext;
  // The walk ends on null when no entry holds the descriptor, and e is read next.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->access, F_RDONLY);
  EXPECT_EQ(close_f(fd), 1);
  // Today's file is not opened again: the descriptor already in use comes back, and closing it
  // reports success but leaves F_KK_STAT set.
  EXPECT_EQ(open_f(full, DAY), F_KK_STAT);
  EXPECT_EQ(close_f(F_KK_STAT), 1);
  EXPECT_GE(F_KK_STAT, 0);
}

}  // namespace
