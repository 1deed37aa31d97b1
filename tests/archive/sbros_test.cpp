// The operator's dump, deletion and preparation, run as the console runs
// them: the readiness of the current file on a hard disk and a removable
// drive, the preparation (only a drive the settings mark as removable is
// cleared), the dump onto a hard disk, a diskette that fills up in the
// middle of a dump, and the deletion of archived telegrams.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive/archive_fixture.h"
#include "platform/fileio.h"
#include "platform/keyboard.h"
#include "platform/settings.h"
#include "support/slots.h"

namespace {

// A drive's file system reports a size of its own (a diskette's).
class SmallDisk : public plat::FileIoFilter {
 public:
  SmallDisk(const std::string& dir, int64_t total) : FileIoFilter(plat::unix_fileio()), dir_(dir), total_(total) {}
  int64_t total_space(const std::string& p) override {
    return p.rfind(dir_, 0) == 0 ? total_ : plat::unix_fileio().total_space(p);
  }
  int64_t free_space(const std::string& p) override {
    return p.rfind(dir_, 0) == 0 ? total_ : plat::unix_fileio().free_space(p);
  }

 private:
  std::string dir_;
  int64_t total_;
};

class Sbros : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    // E: a removable drive; F: a drive that is no hard disk and not marked.
    for (const char* d : {"E", "F"}) {
      std::filesystem::create_directories(root + "/" + d);
      plat::settings_set("drives", d, root + "/" + d);
    }
    plat::settings_set("drives", "removable", "E");
    Devices[2] = HardDrv{'E', 0, 5, 0, 0};
    Devices[3] = HardDrv{'F', 0, 6, 0, 0};
  }
  void TearDown() override {
    plat::set_fileio(nullptr);
    plat::settings_set("drives", "removable", "");
    ArchiveTest::TearDown();
  }
  // Runs fn as the console process.
  void as_console(std::function<void()> fn) { zuvtest::run_in_slots(QLINES_TOTAL, {{QLINES_TOTAL - 1, std::move(fn)}}); }
  static void enter() { plat::key_inject(28, 13); }
};

TEST_F(Sbros, PreparationClearsOnlyARemovableDriveAndTheFileIsReadyByItsDrive) {
  put("E/OLD.TXT", "old diskette");
  put("F/KEEP.TXT", "a directory that is no hard disk");
  put("KEEP.TXT", "drive C");
  int ok[3] = {0, 0, 0};
  as_console([&] {
    ok[0] = prepare_flop(5, 0);  // E
    ok[1] = prepare_flop(6, 1);  // F
    ok[2] = prepare_flop(3, 2);  // C
  });
  EXPECT_EQ(ok[0] + ok[1] + ok[2], 3);
  EXPECT_FALSE(std::filesystem::exists(root + "/E/OLD.TXT"));
  EXPECT_TRUE(std::filesystem::exists(root + "/F/KEEP.TXT"));
  EXPECT_TRUE(std::filesystem::exists(root + "/KEEP.TXT"));
  EXPECT_TRUE(std::filesystem::exists(root + "/E/ARX/000"));
  const S_CATARX e = cat(0);
  EXPECT_EQ(e.ny, 'E');
  EXPECT_EQ(e.kcomm, 0);
  EXPECT_GT(e.size, 0u);
  // test_sbros: the current file, by its drive.
  struct Case {
    int k;
    uint16_t kcomm;
    int ready;
  };
  const Case cases[] = {{0, 0, 1}, {0, 5, 1}, {2, 0, 1}, {2, 5, 0}, {3, 0, 0}};
  for (const Case& c : cases) {
    T_DISCET = uint16_t(c.k);
    S_CATARX r{};
    if (read_cat_flop(c.k, &r) && catarx_prepared(r)) {
      r.kcomm = c.kcomm;
      write_cat_flop(c.k, &r);
    }
    EXPECT_EQ(test_sbros(), c.ready) << c.k << " " << c.kcomm;
  }
}

TEST_F(Sbros, TheDumpOntoAHardDiskMarksEveryTelegramAndMakesTheNextFileCurrent) {
  const auto slots = sent({"ONE", "TWO", "THREE"});
  prepared(0);
  as_console([&] {
    const uint32_t now = zuv_now();
    t_fnarx f{ZUVbegUnixDate(now), ZUVendUnixDate(now), 0, 0, 10, NO_SLOT};
    sbroc_arx(&f);
  });
  EXPECT_EQ(records(0).size(), 3u);
  for (uint32_t s : slots) EXPECT_TRUE(QUE[s].pr_arx);
  EXPECT_EQ(T_DISCET, 1);
  EXPECT_EQ(K_DARX_TLG_TEK, 3u);
  // The deletion takes the archived telegrams out of the current archive.
  as_console([&] {
    t_fnarx f{0, 0, 1, 0, 0, NO_SLOT};
    del_darx(&f);
  });
  for (uint32_t s : slots) EXPECT_NE(QUE[s].nom_que, 2);
  EXPECT_EQ(TR_SOOB_TRAN, 0u);
}

TEST_F(Sbros, ADisketteThatFillsUpInTheMiddleOfTheDumpGoesOnOnTheNext) {
  SmallDisk small(root + "/E", 1000);
  plat::set_fileio(&small);
  const auto slots = sent({std::string(39, 'a'), std::string(39, 'b'), std::string(39, 'c'), std::string(39, 'd')});
  as_console([&] {
    ASSERT_EQ(prepare_flop(5, 0), 1);
    ASSERT_EQ(prepare_flop(5, 1), 1);
  });
  T_DISCET = 0;
  enter();  // the first diskette is in
  enter();  // "no room" seen
  enter();  // the next diskette is in
  as_console([&] {
    t_fnarx f{0, 0, 0, 0, 10, NO_SLOT};
    sbroc_arx(&f);
  });
  const auto a = records(0), b = records(1);
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].text, std::string(39, 'd')) << "the telegram that did not fit goes first onto the next";
  for (uint32_t s : slots) EXPECT_TRUE(QUE[s].pr_arx);
  EXPECT_EQ(T_DISCET, 1) << "a diskette stays current until it is full";
}

TEST_F(Sbros, EscStopsTheDumpAndWhatIsNotWrittenKeepsNoMark) {
  const auto slots = sent({"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX"});
  prepared(0);
  K_DARX_TLG_TEK = 0;
  zuvtest::run_in_slots(QLINES_TOTAL, {{QLINES_TOTAL - 1, [] {
                                          t_fnarx f{0, 0, 0, 0, 10, NO_SLOT};
                                          sbroc_arx(&f);
                                        }},
                                       {30, [] {
                                          // The operator presses Esc once the first telegram is written.
                                          while (K_DARX_TLG_TEK < 1) zuvtest::pass_turn();
                                          plat::key_inject(1, 27);
                                        }}});
  const size_t written = records(0).size();
  EXPECT_GE(written, 1u);
  EXPECT_LT(written, slots.size());
  size_t marked = 0;
  for (uint32_t s : slots) marked += QUE[s].pr_arx;
  EXPECT_EQ(marked, written) << "a telegram is marked exactly when its record is written";
  EXPECT_EQ(T_DISCET, 0) << "an interrupted dump leaves the current file";
}

}  // namespace
