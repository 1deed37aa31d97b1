// The main configuration list, the parameter file and the inventory file,
// read from a centre laid out in a temporary directory.
#include <cstring>

#include "conf_fixture.h"
#include "config/params.h"
#include "tables/params.h"

namespace {

TEST_F(ConfDir, ListGivesNamesDirectoriesAndProtocolNames) {
  auto list = default_list();
  list[2] = "ZUV.SYS ;the counters";       // comment cut, the blank before ';' stays
  list[13] = "ARX  ; archive files";         // dir: blanks trimmed, '\' appended
  list[17] = "STAT\\;";                       // dir already ending in '\'
  list[3] = "LOGS\\PROTOCOL.LOG";             // long file name for the derived names
  std::vector<std::string> withComments = {"; the list of the centre", "", "   ; indented comment"};
  withComments.insert(withComments.end(), list.begin(), list.end());
  put_conf(withComments);
  std::filesystem::create_directory(root + "/STAT");
  ASSERT_EQ(start_file_s(), 0);

  EXPECT_STREQ(NAME_FRM, "ZUV_FRM");
  EXPECT_STREQ(NAME_SYS, "ZUV.SYS ");
  EXPECT_STREQ(NAME_DIR_DARX, "ARX\\");
  EXPECT_STREQ(NAME_KK_STAT, "STAT\\");
  EXPECT_STREQ(NAME_HELP, "HELP\\");
  EXPECT_STREQ(NAME_EVNT, "EVNT.DAT");
  EXPECT_STREQ(NAME_LOADER, "FIRM\\VOBTEST.BIN");
  EXPECT_STREQ(NAME_PROT[0], "LOGS\\PROTOCOL.LOG");
  EXPECT_STREQ(NAME_PROT[1], "LOGS\\PROTOCOL.LOG");
  EXPECT_STREQ(NAME_PROT[2], "LOGS\\PROTOCO2.LOG");
  EXPECT_STREQ(NAME_PROT[3], "LOGS\\PROTOCO3.LOG");
  // Entry 14 and the statistics subdirectories of entry 18 are created.
  EXPECT_TRUE(is_dir("ARX"));
  for (const char* d : {"ZUV", "CKK", "ZRN", "RI", "SVD"}) EXPECT_TRUE(is_dir(std::string("STAT/") + d)) << d;
}

TEST_F(ConfDir, ListNamedOnTheCommandLine) {
  put_conf();
  put("OTHER.LST", get("CONF_ZUV"));
  std::filesystem::remove(root + "/CONF_ZUV");
  EXPECT_EQ(start_file_s(), 1);  // the default name is gone
  NAME_CONF = "OTHER.LST";
  EXPECT_EQ(start_file_s(), 0);
}

TEST_F(ConfDir, ListRefusals) {
  struct Case {
    const char* what;
    int entry;          // 1-based entry to change, 0: drop the last one
    const char* text;   // the new entry
  } cases[] = {
      {"directory entry without ';'", 14, "ARX"},
      {"list one entry short", 0, nullptr},
      {"message file missing", 2, "NOMSG"},
      {"format file missing", 1, "NOFRM"},
  };
  for (const Case& c : cases) {
    auto list = default_list();
    if (c.entry) list[c.entry - 1] = c.text;
    else list.pop_back();
    put_conf(list);
    EXPECT_EQ(read_conf(), 0) << c.what;
    ZUV_closeall();
  }
  std::filesystem::remove(root + "/CONF_ZUV");
  EXPECT_EQ(read_conf(), 0) << "no list";
}

TEST_F(ConfDir, CopySysStopsAtSemicolon) {
  char buf[32];
  copy_sys(buf, "NAME.EXT ; comment");
  EXPECT_STREQ(buf, "NAME.EXT ");
  copy_sys(buf, "NONE");
  EXPECT_STREQ(buf, "NONE");
}

// --- The parameter file ---

TEST_F(ConfDir, ParameterFileValues) {
  auto p = default_params();
  p[19] = "05 11 31 05 09";  // scheme times out of range take their defaults
  p.insert(p.begin() + 5, "; a comment between the values");
  put_conf(default_list(), p);
  ASSERT_EQ(start_file_s(), 0);
  EXPECT_EQ(ZUV_R, 1);
  EXPECT_EQ(EMK_TARX, 1000);
  EXPECT_EQ(MAX_QNAPR, 100);
  EXPECT_EQ(Q_YPR_LINE, 50);
  EXPECT_EQ(Q_DISCET, 10);
  EXPECT_EQ(FLUSH_SYS, 60);
  EXPECT_EQ(FLUSH_KK_STAT, 300);
  EXPECT_EQ(STAT_RAZM, 30);
  EXPECT_EQ(EP_RAZM, 10);
  EXPECT_EQ(QD_FIND, 1000);
  EXPECT_EQ(QTEK_FIND, 20);
  EXPECT_EQ(TARX_MIN, 10);
  EXPECT_EQ(DMEM_MIN, 20);
  const int16_t sx[5] = {6 * 60, 8 * 60, 10 * 60, 10 * 60, 30 * 60};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TIME_SXEM[i], sx[i]) << i;
  EXPECT_EQ(MaxSerFromAba, 5);
  EXPECT_EQ(SizeKriptZZ, 6);
  // Drives C and D: C a fixed disk, D a fixed disk on the network.
  EXPECT_EQ(Devices[0].NAME_DRIVE, 'C');
  EXPECT_EQ(Devices[0].D_NUMBER, 3);
  EXPECT_TRUE(Devices[0].PR_WINT);
  EXPECT_FALSE(Devices[0].isLanDrv);
  EXPECT_EQ(Devices[1].NAME_DRIVE, 'D');
  EXPECT_TRUE(Devices[1].isLanDrv);
  EXPECT_EQ(Devices[2].NAME_DRIVE, ' ');
  EXPECT_EQ(disableSaveCnt + disableSaveSts + disableSaveTrx + disableSaveCfg, 0);
}

TEST_F(ConfDir, ParameterFileDefaultsAndSwitches) {
  struct Case {
    int line;  // 1-based
    const char* text;
    void (*check)();
  } cases[] = {
      {20, "10 10 30 30 30", [] {
         const int16_t sx[5] = {600, 600, 1800, 1800, 1800};
         for (int i = 0; i < 5; ++i) EXPECT_EQ(TIME_SXEM[i], sx[i]);
       }},
      {21, "51", [] { EXPECT_EQ(MaxSerFromAba, 5); }},
      {21, "50", [] { EXPECT_EQ(MaxSerFromAba, 50); }},
      {22, "61", [] { EXPECT_EQ(SizeKriptZZ, 6); }},
      {22, "60", [] { EXPECT_EQ(SizeKriptZZ, 60); }},
      {1, "0", [] { EXPECT_EQ(ZUV_R, 0); }},
      // Two values: counters and statistics journaled, archive and configuration not.
      {23, "1 1", [] {
         EXPECT_EQ(disableSaveCnt, 0);
         EXPECT_EQ(disableSaveSts, 0);
         EXPECT_EQ(disableSaveTrx, 1);
         EXPECT_EQ(disableSaveCfg, 1);
       }},
      {23, "0 1 0 1", [] {
         EXPECT_EQ(disableSaveCnt, 1);
         EXPECT_EQ(disableSaveSts, 0);
         EXPECT_EQ(disableSaveTrx, 1);
         EXPECT_EQ(disableSaveCfg, 0);
       }},
      {14, "C;D", [] {
         EXPECT_EQ(Devices[0].NAME_DRIVE, 'C');
         EXPECT_EQ(Devices[1].NAME_DRIVE, ' ');
       }},
      // A letter in lower case is the same drive: its letter and its
      // number in one case.
      {14, "cd", [] {
         EXPECT_EQ(Devices[0].NAME_DRIVE, 'C');
         EXPECT_EQ(Devices[0].D_NUMBER, 3);
         EXPECT_EQ(Devices[1].NAME_DRIVE, 'D');
         EXPECT_EQ(Devices[1].D_NUMBER, 4);
       }},
  };
  put_conf();
  ASSERT_EQ(read_conf(), 1);
  for (const Case& c : cases) {
    auto p = default_params();
    p[c.line - 1] = c.text;
    put("PARAM.CFG", lines(p));
    ASSERT_EQ(read_par(), 1) << "line " << c.line << " '" << c.text << "'";
    c.check();
  }
}

TEST_F(ConfDir, ParameterFileRefusals) {
  struct Case {
    int line;  // 1-based; 0: the file ends before line 23
    const char* text;
  } cases[] = {
      {1, "2"},      {3, "X"},       {6, "1001"},   {6, "-001"},  {12, "033"},
      {13, "033"},   {15, "1"},      {15, "13"},    {0, nullptr},
      // Values the centre cannot work with: an archive without slots, more
      // directions than three-digit numbers, empty rings and queues.
      {2, "000000"}, {2, "000001"},  {4, "1001"},   {4, "0000"},  {5, "0000"},
      {12, "000"},   {13, "000"},    {16, "-00001"}, {17, "-00001"},
  };
  put_conf();
  ASSERT_EQ(read_conf(), 1);
  for (const Case& c : cases) {
    auto p = default_params();
    if (c.line) p[c.line - 1] = c.text;
    else p.pop_back();
    put("PARAM.CFG", lines(p));
    EXPECT_EQ(read_par(), 0) << "line " << c.line << " '" << (c.text ? c.text : "") << "'";
  }
  std::filesystem::remove(root + "/PARAM.CFG");
  EXPECT_EQ(read_par(), 0) << "no file";
}

TEST_F(ConfDir, RefusedCapacityIsReported) {
  auto p = default_params();
  p[1] = "000000";
  put_conf(default_list(), p);
  ASSERT_EQ(read_conf(), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_par(), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Недопустимое значение в файле параметров, строка 2"), std::string::npos) << out;
}

// --- The inventory file ---

TEST_F(ConfDir, InventoryFileLaidOutToTheLineCount) {
  put_conf();
  ASSERT_EQ(start_file_s(), 0);
  uint16_t keep = QLINES;
  QLINES = 3;
  put("OPI.DAT", "wrong size");
  ASSERT_EQ(start_opi(), 1);
  EXPECT_GE(F_OPI, 0);
  ZUV_closeall();
  std::string opi = get("OPI.DAT");
  ASSERT_EQ(opi.size(), 3u * 2940u);
  EXPECT_EQ(opi.find_first_not_of('\0'), std::string::npos);
  // A file of the right size is kept as it is.
  std::string kept(3 * 2940, 'x');
  put("OPI.DAT", kept);
  ASSERT_EQ(start_opi(), 1);
  ZUV_closeall();
  EXPECT_EQ(get("OPI.DAT"), kept);
  QLINES = keep;
}

}  // namespace
