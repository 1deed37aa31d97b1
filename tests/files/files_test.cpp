// The file layer on a real data directory: the 50-file limit, shared and
// reference-counted handles, the network-drive guard on resolved paths,
// texts, copies and directory searches.
#include <vector>

#include "files_fixture.h"

using Files = DataDir;

TEST_F(Files, FiftyOpenFilesAtMostAndClosingMakesRoom) {
  std::vector<int> fds;
  for (int i = 0; i < ZUV_MAX_FILES; ++i) {
    int fd = ZUV_creat(("C:\\F" + std::to_string(i) + ".DAT").c_str(), 0);
    ASSERT_GE(fd, 0) << i;
    fds.push_back(fd);
  }
  EXPECT_EQ(getCntOpenFile(), 50);
  EXPECT_EQ(ZUV_creat("C:\\F50.DAT", 0), -1);
  EXPECT_EQ(ZUV_open("C:\\F0.DAT", F_RDONLY), fds[0]);  // already open: shared, no new entry
  EXPECT_EQ(ZUV_close(fds[0]), 0);
  EXPECT_EQ(getCntOpenFile(), 50);
  EXPECT_EQ(ZUV_close(fds[7]), 0);
  EXPECT_EQ(getCntOpenFile(), 49);
  EXPECT_GE(ZUV_creat("C:\\F50.DAT", 0), 0);
  EXPECT_EQ(ZUV_open("C:\\F51.DAT", F_RDWR), -1);  // missing, and full again anyway
}

TEST_F(Files, SecondOpenSharesTheHandleUntilTheLastClose) {
  put("SHARED.DAT", "0123456789");
  int a = ZUV_open("C:\\SHARED.DAT", F_RDWR);
  int b = ZUV_open("c:\\shared.dat", F_RDONLY);  // same name, upper-cased
  ASSERT_GE(a, 0);
  EXPECT_EQ(b, a);
  EXPECT_EQ(getCntOpenFile(), 1);
  EXPECT_EQ(searchFile("C:\\Shared.Dat"), a);

  // The first user closes: the second still reads through its handle, and a
  // file opened meanwhile does not take over the number.
  EXPECT_EQ(ZUV_close(a), 0);
  int other = ZUV_creat("C:\\OTHER.DAT", 0);
  EXPECT_NE(other, b);
  char buf[4] = {};
  EXPECT_EQ(ZUV_lseek(b, 2, 0), 2);
  EXPECT_EQ(ZUV_read(b, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "234");
  EXPECT_EQ(ZUV_close(b), 0);
  EXPECT_EQ(searchFile("C:\\SHARED.DAT"), -1);
  EXPECT_EQ(ZUV_close(b), -1);  // no longer in the registry

  // Another process gets a handle of its own.
  int mine = ZUV_open("C:\\SHARED.DAT", F_RDONLY);
  P_LINE = 5;
  int theirs = ZUV_open("C:\\SHARED.DAT", F_RDONLY);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(getCntOpenFile(), 3);
}

// During the start-up, opens made on main belong to the console's slot; a
// line process that already runs keeps handles of its own.
TEST_F(Files, StartUpOpensBelongToTheConsoleUntilAProcessRuns) {
  put("START.DAT", "s");
  START_ZUV = 1;
  PROC_FON = 9;
  P_LINE = 3;
  int main_fd = ZUV_open("C:\\START.DAT", F_RDONLY);
  ASSERT_GE(main_fd, 0);
  ASSERT_NE(FilesZuv, nullptr);
  EXPECT_EQ(FilesZuv->numProc, 9);

  SPROC line3{};
  SP = &line3;  // line 3 is running
  int line_fd = ZUV_open("C:\\START.DAT", F_RDONLY);
  SP = nullptr;
  EXPECT_GE(line_fd, 0);
  EXPECT_NE(line_fd, main_fd);
  ASSERT_NE(FilesZuv->pntNext, nullptr);
  EXPECT_EQ(FilesZuv->pntNext->numProc, 3);
  EXPECT_EQ(ZUV_open("C:\\START.DAT", F_RDONLY), main_fd);  // main again: the console's handle
  PROC_FON = 0;
}

TEST_F(Files, NetworkDrivesRefuseWritesWhereverThePathLeads) {
  std::string net = root + "/NET";
  std::filesystem::create_directories(net);
  put("NET/MAIN.DAT", "main");
  put("LOCAL.DAT", "local");
  plat::settings_set("drives", "D", net);
  plat::settings_set("drives", "E", net);  // a second letter for the same share
  lan_drive(0, 'C');
  Devices[0].isLanDrv = FALSE;
  lan_drive(1, 'D');

  struct Case {
    const char* cwd;
    const char* path;
  } written[] = {{"C:\\", "D:\\MAIN.DAT"}, {"C:\\", "d:\\main.dat"}, {"D:\\", "MAIN.DAT"},
                 {"D:\\", "\\MAIN.DAT"},   {"C:\\", "E:\\MAIN.DAT"}};
  for (const auto& c : written) {
    ASSERT_TRUE(plat::dos_chdir(c.cwd));
    EXPECT_EQ(ZUV_open(c.path, F_RDWR), -1) << c.path;
    EXPECT_EQ(ZUV_open(c.path, F_WRONLY), -1) << c.path;
    EXPECT_EQ(ZUV_creat(c.path, 0), -1) << c.path;
    EXPECT_EQ(ZUV_remove(c.path), -1) << c.path;
    EXPECT_EQ(ZUV_mkdir(c.path), -1) << c.path;
    EXPECT_EQ(ZUV_rmdir(c.path), -1) << c.path;
    EXPECT_EQ(ZUV_rename(c.path, "C:\\STOLEN.DAT"), -1) << c.path;
    EXPECT_EQ(ZUV_rename("C:\\LOCAL.DAT", c.path), -1) << c.path;
    int fd = ZUV_open(c.path, F_RDONLY);
    EXPECT_GE(fd, 0) << c.path;
    ZUV_close(fd);
  }
  EXPECT_EQ(get("NET/MAIN.DAT"), "main");
  plat::dos_chdir("C:\\");
  int fd = ZUV_open("LOCAL.DAT", F_RDWR);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(ZUV_write(fd, "L", 1), 1);
  EXPECT_EQ(ZUV_mkdir("C:\\NEWDIR"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(root + "/NEWDIR"));
  EXPECT_EQ(ZUV_mkdir("C:\\NEWDIR"), -1);  // there already
  put("NEWDIR/F.DAT", "f");
  EXPECT_EQ(ZUV_rmdir("C:\\NEWDIR"), -1);  // not empty
  EXPECT_EQ(ZUV_remove("C:\\NEWDIR\\F.DAT"), 0);
  EXPECT_EQ(ZUV_rmdir("C:\\NEWDIR"), 0);
  EXPECT_FALSE(std::filesystem::exists(root + "/NEWDIR"));
}

TEST_F(Files, RefusedArgumentsTouchNothing) {
  EXPECT_EQ(ZUV_open(nullptr, F_RDONLY), -1);
  EXPECT_EQ(ZUV_open("C:\\X", 0x100), -1);  // create bit
  EXPECT_EQ(ZUV_open("C:\\X", 0x8000), -1);  // binary bit
  EXPECT_EQ(ZUV_creat("C:\\X", 8), -1);
  EXPECT_EQ(ZUV_creat(std::string(80, 'A').c_str(), 0), -1);  // longer than a DOS path
  EXPECT_EQ(ZUV_close(-1), 0);
  char c;
  EXPECT_EQ(ZUV_read(-1, &c, 1), -1);
  EXPECT_EQ(ZUV_write(-1, &c, 1), -1);
  EXPECT_EQ(ZUV_lseek(-1, 0, 0), -1);
  EXPECT_EQ(ZUV_tell(-1), -1);
  EXPECT_EQ(ZUV_chsize(-1, 0), -1);
  EXPECT_EQ(ZUV_remove(nullptr), -1);
  EXPECT_EQ(ZUV_rename(nullptr, "C:\\X"), -1);
  EXPECT_EQ(ZUV_findfirst(nullptr, nullptr, 0), -1);
  EXPECT_EQ(ZUV_fprintf(-1, "x"), 0);
  EXPECT_EQ(get_file_size(nullptr), 0);
  EXPECT_EQ(get_file_size("C:\\NONE"), -1);
  EXPECT_EQ(isFileExist("C:\\NONE"), 0);
  EXPECT_EQ(ZUV_open("C:\\..\\ESCAPE", F_RDONLY), -1);
  EXPECT_EQ(getCntOpenFile(), 0);
}

TEST_F(Files, TextsLinesAndSeeks) {
  int fd = ZUV_creat("C:\\TEXT.TXT", 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ZUV_write_string(fd, "ONE\r\n"), 7);
  EXPECT_EQ(ZUV_fprintf(fd, "%s=%03d\n", "TWO", 2), 8);
  EXPECT_EQ(ZUV_fprintf(fd, "%s", std::string(300, 'Z').c_str()), 199);  // cut at 199
  EXPECT_EQ(ZUV_write_string(fd, "\nAB"), 5);
  EXPECT_EQ(ZUV_tell(fd), 5 + 8 + 199 + 3);
  ZUV_rewind(fd);
  char line[256];
  EXPECT_EQ(ZUV_read_string(fd, line, sizeof line), 3);
  EXPECT_STREQ(line, "ONE");
  EXPECT_EQ(ZUV_read_string(fd, line, sizeof line), 7);
  EXPECT_STREQ(line, "TWO=002");
  EXPECT_EQ(ZUV_read_string(fd, line, 100), 99);  // at most size-1, the rest stays
  EXPECT_EQ(ZUV_read_string(fd, line, sizeof line), 100);
  EXPECT_EQ(ZUV_read_string(fd, line, sizeof line), 2);  // "AB" without a line end
  EXPECT_STREQ(line, "AB");
  EXPECT_EQ(ZUV_read_string(fd, line, sizeof line), -1);
  EXPECT_EQ(ZUV_lseek(fd, -2, 2), 5 + 8 + 199 + 1);
  EXPECT_EQ(ZUV_lseek(fd, -1000, 1), -1);
  EXPECT_EQ(ZUV_chsize(fd, 3), 0);
  EXPECT_EQ(ZUV_close(fd), 0);
  EXPECT_EQ(get_file_size("c:\\text.txt"), 3);

  put("EMPTY.TXT", "");
  fd = ZUV_open("C:\\EMPTY.TXT", F_RDONLY);
  EXPECT_EQ(ZUV_read_string(fd, line, sizeof line), -1);
  EXPECT_EQ(ZUV_write(fd, "x", 1), -1);  // opened for reading only
}

TEST_F(Files, CopiesRenamesRemovesAndNewExtensions) {
  put("CONF/HARD.CFG", std::string(1000, 'h'));
  put("CONF/HARD.~~", std::string(5000, 'o'));  // an older, longer backup
  EXPECT_EQ(CopyFileS("C:\\CONF\\HARD.~~", "C:\\CONF\\HARD.CFG"), 1);
  EXPECT_EQ(get("CONF/HARD.~~"), std::string(1000, 'h'));
  EXPECT_EQ(CopyFileS("C:\\CONF\\NEW.CFG", "C:\\CONF\\HARD.CFG"), 1);
  EXPECT_EQ(get("CONF/NEW.CFG"), std::string(1000, 'h'));
  EXPECT_EQ(CopyFileS("C:\\CONF\\X.CFG", "C:\\CONF\\MISSING.CFG"), 0);
  EXPECT_EQ(getCntOpenFile(), 0);

  EXPECT_EQ(ZUV_rename("C:\\CONF\\NEW.CFG", "C:\\CONF\\HARD.CFG"), -1);  // DOS never replaces
  EXPECT_EQ(ZUV_rename("C:\\CONF\\NEW.CFG", "C:\\CONF\\NEWER.CFG"), 0);
  EXPECT_EQ(isFileExist("C:\\CONF\\NEWER.CFG"), 1);

  int fd = ZUV_open("C:\\CONF\\NEWER.CFG", F_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ZUV_remove("C:\\CONF\\NEWER.CFG"), 0);  // closes it first
  EXPECT_EQ(getCntOpenFile(), 0);
  EXPECT_EQ(isFileExist("C:\\CONF\\NEWER.CFG"), 0);

  struct Case {
    const char* path;
    const char* ext;
    const char* want;
  } cases[] = {{"C:\\CONF\\HARD.CFG", ".~~", "C:\\CONF\\HARD.~~"},
               {"C:\\CONF\\HARD", "BAK", "C:\\CONF\\HARD.BAK"},
               {"C:\\CONF.D\\HARD", ".BAK", "C:\\CONF.D\\HARD.BAK"}};
  for (const auto& c : cases) {
    char p[80];
    std::strcpy(p, c.path);
    EXPECT_STREQ(getNewFileNameExt(p, c.ext), c.want);
  }
  char longp[80];
  std::memset(longp, 'A', 79);
  longp[79] = '\0';
  getNewFileNameExt(longp, ".BAK");
  EXPECT_EQ(std::strlen(longp), 79u);
  EXPECT_STREQ(longp + 75, ".BAK");
}

TEST_F(Files, DirectorySearchWithWildcards) {
  put("ARX/a1.dat", "1");
  put("ARX/A2.DAT", "22");
  put("ARX/B1.TXT", "3");
  put("ARX/long_host_name.dat", "4");
  std::filesystem::create_directories(root + "/ARX/SUB.DAT");
  ffblk f;
  std::vector<std::string> names;
  for (int r = ZUV_findfirst("C:\\arx\\*.DAT", &f, 0); r == 0; r = ZUV_findnext(&f)) names.push_back(f.ff_name);
  EXPECT_EQ(names, (std::vector<std::string>{"A2.DAT", "A1.DAT"}));
  names.clear();
  for (int r = ZUV_findfirst("C:\\ARX\\*.*", &f, FA_DIREC); r == 0; r = ZUV_findnext(&f))
    names.push_back(std::string(f.ff_name) + (f.ff_attrib & FA_DIREC ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"A2.DAT", "B1.TXT", "SUB.DAT/", "A1.DAT"}));
  ASSERT_EQ(ZUV_findfirst("C:\\ARX\\A2.DAT", &f, 0), 0);
  EXPECT_EQ(f.ff_fsize, 2);
  EXPECT_EQ(ZUV_findfirst("C:\\ARX\\*.ZZZ", &f, 0), -1);
  EXPECT_EQ(ZUV_findfirst("C:\\NONE\\*.*", &f, 0), -1);
}

// Removing a file closes the remover's own handle of it only: another
// process keeps its handle and its file, and the number is not given to the
// next file opened.
TEST_F(Files, RemoveLeavesOtherProcessesTheirHandles) {
  put("JOURNAL.DAT", "old");
  P_LINE = 5;
  int theirs = ZUV_open("C:\\JOURNAL.DAT", F_RDWR);
  ASSERT_GE(theirs, 0);
  P_LINE = 6;
  int mine = ZUV_open("C:\\JOURNAL.DAT", F_RDONLY);
  ASSERT_GE(mine, 0);
  EXPECT_EQ(ZUV_remove("C:\\JOURNAL.DAT"), 0);
  EXPECT_EQ(isFileExist("C:\\JOURNAL.DAT"), 0);
  EXPECT_EQ(getCntOpenFile(), 1);  // only process 5's entry is left
  int fresh = ZUV_creat("C:\\FRESH.DAT", 0);
  ASSERT_GE(fresh, 0);
  EXPECT_NE(fresh, theirs);
  P_LINE = 5;
  EXPECT_EQ(ZUV_lseek(theirs, 0, 2), 3);
  EXPECT_EQ(ZUV_write(theirs, "+new", 4), 4);
  char buf[8] = {};
  EXPECT_EQ(ZUV_lseek(theirs, 0, 0), 0);
  EXPECT_EQ(ZUV_read(theirs, buf, 7), 7);
  EXPECT_EQ(std::string(buf, 7), "old+new");
  EXPECT_EQ(ZUV_close(theirs), 0);
  P_LINE = 6;
  EXPECT_EQ(ZUV_close(fresh), 0);
  EXPECT_EQ(get("FRESH.DAT"), "") << "the other process's writes stay in its own file";
}

// Creating a name the process already holds gives what a create gives: an
// empty file, open for writing at its start, under the same shared handle,
// whether the name was held read-only or read-write at its end.
TEST_F(Files, CreatOfAHeldNameGivesAnEmptyFileOpenForWriting) {
  for (uint16_t mode : {F_RDONLY, F_RDWR}) {
    SCOPED_TRACE(mode);
    put("HELD.DAT", "old contents");
    int held = ZUV_open("C:\\HELD.DAT", mode);
    ASSERT_GE(held, 0);
    EXPECT_EQ(ZUV_lseek(held, 0, 2), 12);
    int made = ZUV_creat("C:\\HELD.DAT", 0);
    EXPECT_EQ(made, held);
    EXPECT_EQ(ZUV_tell(made), 0);
    EXPECT_EQ(ZUV_write(made, "new", 3), 3);
    EXPECT_EQ(get("HELD.DAT"), "new");
    EXPECT_EQ(getCntOpenFile(), 1);
    EXPECT_EQ(ZUV_close(made), 0);
    EXPECT_EQ(ZUV_close(held), 0);
    EXPECT_EQ(searchFile("C:\\HELD.DAT"), -1);
  }
}

// A walk sees every entry that was there when it began, once, whatever is
// deleted or made while it runs; two walks of one directory do not disturb
// each other.
TEST_F(Files, DirectoryWalkReadsTheDirectoryOnce) {
  for (const char* n : {"T1", "T2", "T3", "T4", "T5"}) put(std::string("W/") + n, "");
  ffblk f, g;
  std::vector<std::string> seen, other;
  ASSERT_EQ(ZUV_findfirst("C:\\W\\*", &g, 0), 0);
  other.push_back(g.ff_name);
  for (int r = ZUV_findfirst("C:\\W\\*", &f, 0); r == 0; r = ZUV_findnext(&f)) {
    seen.push_back(f.ff_name);
    EXPECT_EQ(ZUV_remove((std::string("C:\\W\\") + f.ff_name).c_str()), 0) << f.ff_name;
    if (seen.size() == 2) put("W/T0", "");  // made behind the walk ...
    if (seen.size() == 2) put("W/T9", "");  // ... and ahead of it
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"T1", "T2", "T3", "T4", "T5"}));
  while (ZUV_findnext(&g) == 0) other.push_back(g.ff_name);
  EXPECT_EQ(other, (std::vector<std::string>{"T1", "T2", "T3", "T4", "T5"}));
  EXPECT_EQ(ZUV_findnext(&g), -1);  // an ended walk stays ended
}
