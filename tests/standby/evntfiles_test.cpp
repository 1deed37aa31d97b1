// The journal files at start-up: laid out, kept or laid out anew within
// their limits, the run number of every start, the reserve's view of the
// main's files through its network drive, and the test of the
// synchronisation window.
#include <map>

#include "journal_fixture.h"

namespace {

// Reports a wrong size for the files whose name holds `bad`, and counts
// removals and creations.
class Sizes : public plat::FileIoFilter {
 public:
  explicit Sizes(plat::FileIo& to) : FileIoFilter(to) {}
  int open(const std::string& p, int f) override {
    int fd = FileIoFilter::open(p, f);
    if (fd >= 0) names[fd] = p;
    if (fd >= 0 && (f & plat::IO_CREATE) && p.find(bad) != std::string::npos) ++creates;
    return fd;
  }
  int64_t size(int fd) override {
    int64_t s = FileIoFilter::size(fd);
    return !bad.empty() && names[fd].find(bad) != std::string::npos ? s - 1 : s;
  }
  int remove(const std::string& p) override {
    if (p.find(bad) != std::string::npos) ++removes;
    return FileIoFilter::remove(p);
  }
  std::map<int, std::string> names;
  std::string bad;
  int removes = 0, creates = 0;
};

TEST_F(JournalTest, NewFilesAreLaidOutAtTheirSizes) {
  EXPECT_EQ(file("EVNT.DAT"), std::string(size_t(EVNT_FILE_SIZE), '\0'));
  EXPECT_EQ(file("EVNT.TXT").size(), size_t(TXT_EVNT_SIZE));
  EXPECT_EQ(EVNT_RUN, 1u);
  EXPECT_GE(F_EVNT, 0);
  EXPECT_GE(F_TXT_EVNT, 0);
}

TEST_F(JournalTest, ARestartKeepsTheStampAndCountsTheRun) {
  IdEVENT = 777;
  S_SUNIC u{};
  ASSERT_EQ(SaveUniForRsv(&u), 1);
  ASSERT_EQ(SaveUniForRsv(&u), 1);
  EXPECT_EQ(header().Count, 2u);
  ZUV_closeall();
  IdEVENT = 0;
  ASSERT_EQ(StartF_EVNT(), 1);
  EXPECT_EQ(header().Count, 0u);
  EXPECT_EQ(header().lastEvent, 777u);
  EXPECT_EQ(IdEVENT, 777u);  // the identifiers go on
  EXPECT_EQ(EVNT_RUN, 2u);
  EXPECT_EQ(le::get32(reinterpret_cast<const uint8_t*>(file("EVNT.RUN").data())), 2u);
  EXPECT_EQ(CurPosWrtTxtEvent, 0);
  EXPECT_EQ(record(0)[0], c_UNI);  // the records themselves stay
}

TEST_F(JournalTest, AFileOfTheWrongSizeIsLaidOutAnew) {
  ZUV_closeall();
  mem.remove("EVNT.DAT");
  int fd = mem.open("EVNT.DAT", plat::IO_WRITE | plat::IO_CREATE);
  ASSERT_EQ(mem.write_at(fd, std::string(size_t(EVNT_FILE_SIZE - 1), 'x').data(), size_t(EVNT_FILE_SIZE - 1), 0),
            EVNT_FILE_SIZE - 1);
  mem.close(fd);
  fd = mem.open("EVNT.TXT", plat::IO_WRITE);
  mem.truncate(fd, 100);
  mem.close(fd);
  ASSERT_EQ(BrumStartF_EVNT(), 1);
  EXPECT_EQ(file("EVNT.DAT"), std::string(size_t(EVNT_FILE_SIZE), '\0'));
  EXPECT_EQ(file("EVNT.TXT").size(), size_t(TXT_EVNT_SIZE));
}

// A size that stays wrong: the record file is laid out three times and the
// start fails at its fourth removal; the parameter file twice, at the third.
TEST_F(JournalTest, LayingOutAnewHasItsLimits) {
  ZUV_closeall();
  Sizes s(mem);
  plat::set_fileio(&s);
  s.bad = "EVNT.DAT";
  EXPECT_EQ(BrumStartF_EVNT(), 0);
  EXPECT_EQ(s.removes, 4);
  EXPECT_EQ(s.creates, 3);
  ZUV_closeall();
  s.bad = "EVNT.TXT";
  s.removes = s.creates = 0;
  EXPECT_EQ(BrumStartF_EVNT(), 0);
  EXPECT_EQ(s.removes, 3);
  EXPECT_EQ(s.creates, 2);
  plat::set_fileio(&mem);
}

TEST_F(JournalTest, TheReserveOpensTheMainsFilesThroughItsNetworkDrive) {
  ZUV_closeall();
  // The main's directory as drive Z.
  mem.mkdir("MAIN");
  for (const char* f : {"EVNT.DAT", "EVNT.TXT", "EVNT.RUN"}) {
    int fd = mem.open(std::string("MAIN/") + f, plat::IO_WRITE | plat::IO_CREATE);
    std::string c = file(f);
    mem.write_at(fd, c.data(), c.size(), 0);
    mem.close(fd);
  }
  plat::settings_set("drives", "Z", "MAIN");
  isRESERV = 1;
  devLANevt = 'Z';
  EXPECT_EQ(StartF_EVNT(), 0);  // Z is not a network drive yet
  EXPECT_EQ(N_NAME_EVNT, nullptr);
  Devices[0] = HardDrv{'Z', 1, 'Z' - 64, 1, 0};
  ASSERT_EQ(StartF_EVNT(), 1);
  EXPECT_STREQ(N_NAME_EVNT, "Z:\\EVNT.DAT");
  EXPECT_GE(F_LAN_EVNT, 0);
  EXPECT_GE(F_LAN_TXT_EVNT, 0);
  EXPECT_EQ(lan_run(), 1u);
  hdrFEVNT h{};
  EXPECT_EQ(FixLanEvnt(&h), 1);
  EXPECT_EQ(ZUV_write(F_LAN_EVNT, "x", 1), -1);  // read-only
  ZUV_closeall();
  // A name without a drive letter lies in the root of the journal drive.
  std::strcpy(name, "EVNT.DAT");
  F_LAN_EVNT = -1;
  ASSERT_EQ(ReservStartF_EVNT(), 1);
  EXPECT_STREQ(N_NAME_EVNT, "Z:\\EVNT.DAT");
  devLANevt = 0;
}

TEST(SyncWindow, IsDoneEventTruthTable) {
  struct Row {
    uint32_t start, last, cur, psp;
    int done;
  };
  const Row rows[] = {
      {100, 200, 150, 0, 0},            // a slot never changed: never done
      {100, 200, 150, 150, 1},          // the copy holds exactly that change
      {100, 200, 150, 180, 1},          // and a later one
      {100, 200, 150, 149, 0},          // only an earlier one
      {100, 200, 100, 100, 1},          // the window's bounds belong to it
      {100, 200, 200, 250, 1},
      {100, 200, 99, 250, 0},           // before the window
      {100, 200, 201, 250, 0},          // after it
      {0xFFFFFFF0u, 20, 0xFFFFFFF8u, 5, 1},   // a window across the wrap
      {0xFFFFFFF0u, 20, 3, 0xFFFFFFFEu, 0},   // the copy is older than the change
      {0xFFFFFFF0u, 20, 3, 10, 1},
      {0xFFFFFFF0u, 20, 21, 30, 0},
      {0xFFFFFFF0u, 20, 0xFFFFFFEFu, 5, 0},
  };
  for (const Row& r : rows) {
    NStartEventSync = r.start;
    NLastEventSync = r.last;
    EXPECT_EQ(isDoneEvent(r.cur, r.psp), r.done) << r.start << ".." << r.last << " " << r.cur << " " << r.psp;
  }
  for (uint32_t cur : {0u, 1u, 150u, 0xFFFFFFFFu}) EXPECT_EQ(isDoneEvent(cur, 0), 0);
  NStartEventSync = NLastEventSync = 0;
}

}  // namespace
