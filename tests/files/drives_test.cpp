// DOS paths through the drive map: case, "..", the current directory,
// absent drives; wildcards; the lock on the data directory.
#include <sys/file.h>
#include <fcntl.h>

#include "files_fixture.h"

using Drives = DataDir;

TEST_F(Drives, DosPathsFindExistingNamesAndStayInsideTheirDrive) {
  put("Zuv/Arx/file.dat", "x");
  plat::settings_set("drives", "D", root + "/Zuv");
  struct Case {
    const char* cwd;
    const char* dos;
    const char* host;  // relative to root; nullptr: refused
  } cases[] = {
      {"C:\\", "C:\\ZUV\\ARX\\FILE.DAT", "Zuv/Arx/file.dat"},
      {"C:\\", "c:/zuv/arx/file.dat", "Zuv/Arx/file.dat"},
      {"C:\\", "C:\\zuv\\ARX\\new.dat", "Zuv/Arx/NEW.DAT"},
      {"C:\\", "C:\\newdir\\sub\\f.txt", "NEWDIR/SUB/F.TXT"},
      {"C:\\", "C:\\ZUV\\..\\zuv\\.\\ARX\\\\FILE.DAT", "Zuv/Arx/file.dat"},
      {"C:\\", "zuv\\arx\\file.dat", "Zuv/Arx/file.dat"},
      {"C:\\ZUV\\", "ARX\\FILE.DAT", "Zuv/Arx/file.dat"},
      {"C:\\ZUV\\ARX\\", "..\\..\\TOP.DAT", "TOP.DAT"},
      {"C:\\ZUV\\", "\\TOP.DAT", "TOP.DAT"},
      {"C:\\", "C:\\ZUV.\\ARX\\FILE.DAT.", "Zuv/Arx/file.dat"},
      {"C:\\ZUV\\", "D:ARX\\FILE.DAT", "Zuv/Arx/file.dat"},
      {"C:\\", "C:\\..\\etc\\passwd", nullptr},
      {"C:\\ZUV\\ARX\\", "..\\..\\..\\etc", nullptr},
      {"C:\\", "D:\\..\\Zuv\\Arx\\file.dat", nullptr},
      {"C:\\", "E:\\FILE.DAT", nullptr},
      {"C:\\", "", nullptr},
      {"C:\\", "C:\\A\x01" "B", nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(plat::dos_chdir(c.cwd)) << c.cwd;
    std::string want = c.host ? root + "/" + c.host : "";
    EXPECT_EQ(plat::dos_to_host(c.dos), want) << c.cwd << " + " << c.dos;
  }
  plat::dos_chdir("C:\\zuv\\arx");
  EXPECT_EQ(plat::dos_getcwd(), "C:\\ZUV\\ARX\\");
  EXPECT_EQ(plat::dos_full_path("..\\x.dat"), "C:\\ZUV\\X.DAT");
  EXPECT_EQ(plat::dos_drive_of("d:\\x"), 'D');
  EXPECT_FALSE(plat::dos_chdir("C:\\ZUV\\ARX\\FILE.DAT"));  // not a directory
  EXPECT_FALSE(plat::dos_chdir("C:\\NOWHERE"));
}

TEST_F(Drives, WildcardsMatchTheDosWay) {
  struct Case {
    const char* pat;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "ANY", true},        {"*.*", "a.b", true},       {"*.DAT", "arx.dat", true},
      {"*.DAT", "ARX.DA", false},  {"ARX?.DAT", "ARX1.DAT", true}, {"ARX?.DAT", "ARX.DAT", false},
      {"ST*.*", "STAT", true},     {"ST*.*", "SA.TXT", false}, {"???.TXT", "ABC.TXT", true},
      {"*", "X.Y", true},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::dos_wildcard_match(c.pat, c.name), c.match) << c.pat << " " << c.name;
}

TEST_F(Drives, DataDirectoryLockRefusesASecondCentre) {
  // Another centre holds the lock file of the same directory.
  std::string path = root + "/ZUV.LCK";
  int other = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  std::string why;
  EXPECT_FALSE(plat::lock_data_dir(&why));
  EXPECT_NE(why.find("another centre"), std::string::npos) << why;
  ::close(other);
  EXPECT_TRUE(plat::lock_data_dir(&why)) << why;
  EXPECT_TRUE(plat::lock_data_dir());  // held already
  // While we hold it, the other one cannot take it.
  other = ::open(path.c_str(), O_RDWR);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

TEST_F(Drives, FreeSpaceOfPresentAndAbsentDrives) {
  EXPECT_GT(plat::drive_free_space('c'), 0);
  EXPECT_EQ(plat::drive_free_space('Q'), -1);
  EXPECT_GT(get_disc_space(3), 0);
  EXPECT_GT(get_disc_space(0), 0);  // the current drive
  EXPECT_EQ(get_disc_space(17), 0);
}

// A removable drive with a size of its own is full once its files hold
// that many bytes, wherever in its tree they are; other drives, and a
// removable drive without the size, keep the host's figures.
TEST_F(Drives, ARemovableDriveHoldsItsSize) {
  put("A/ONE.DAT", std::string(300, 'x'));
  put("A/SUB/TWO.DAT", std::string(200, 'y'));
  put("D/BIG.DAT", std::string(800, 'z'));
  plat::settings_set("drives", "A", root + "/A");
  plat::settings_set("drives", "D", root + "/D");
  plat::settings_set("drives", "removable", "A");
  EXPECT_GT(plat::drive_free_space('A'), 1000);
  plat::settings_set("drives", "removable_size", "1000");
  EXPECT_EQ(plat::drive_free_space('A'), 500);
  EXPECT_EQ(plat::drive_total_space('A'), 1000);
  EXPECT_GT(plat::drive_free_space('D'), 1000);
  put("A/SUB/THREE.DAT", std::string(700, 'w'));
  EXPECT_EQ(plat::drive_free_space('A'), 0);
  plat::settings_set("drives", "removable_size", "");
  plat::settings_set("drives", "removable", "");
}
