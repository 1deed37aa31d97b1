// The file layer over the test seam: a close that fails, short reads, a
// failing write, and a power loss that shows what the layer keeps: what was
// flushed, and every copy made by CopyFileS.
#include "files_fixture.h"

#include <vector>

#include "platform/boardlink.h"
#include "platform/durable.h"

class SeamFiles : public DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    plat::settings_set("drives", "C", ".");
    plat::set_fileio(&mem);
  }
  plat::MemFileIo mem;
};

TEST_F(SeamFiles, FailedCloseLocksTheHandleForGood) {
  int fd = ZUV_creat("C:\\JOURNAL.DAT", 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ZUV_write(fd, "abc", 3), 3);
  EXPECT_EQ(wasFileErr(), 0);
  mem.fail_next_close();
  EXPECT_EQ(ZUV_close(fd), -1);
  EXPECT_EQ(wasFileErr(), 1);
  ASSERT_NE(FilesZuv, nullptr);
  EXPECT_EQ(FilesZuv->f_lock, TRUE);
  EXPECT_EQ(FilesZuv->errNo, EIO);
  EXPECT_EQ(FilesZuv->nlErr, 0);

  char c;
  EXPECT_EQ(ZUV_read(fd, &c, 1), -1);
  EXPECT_EQ(ZUV_write(fd, "d", 1), -1);
  EXPECT_EQ(ZUV_lseek(fd, 0, 0), -1);
  EXPECT_EQ(ZUV_tell(fd), -1);
  EXPECT_EQ(ZUV_flush(fd), -1);
  EXPECT_EQ(ZUV_chsize(fd, 0), -1);
  EXPECT_EQ(ZUV_close(fd), -1);
  EXPECT_EQ(ZUV_open("C:\\JOURNAL.DAT", F_RDWR), -1);  // this process's name stays locked
  EXPECT_EQ(mem.contents("JOURNAL.DAT"), "abc");
  EXPECT_EQ(getCntOpenFile(), 1);  // and it keeps its place among the 50

  int other = ZUV_creat("C:\\OTHER.DAT", 0);
  EXPECT_GE(other, 0);
  EXPECT_NE(other, fd);
  ZUV_closeall();
  EXPECT_EQ(wasFileErr(), 0);
  EXPECT_EQ(getCntOpenFile(), 0);
}

TEST_F(SeamFiles, ShortReadsStillFillTheBuffer) {
  int fd = ZUV_creat("C:\\DATA.DAT", 0);
  std::string text(1000, '\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
  ASSERT_EQ(ZUV_write(fd, text.data(), 1000), 1000);
  mem.short_reads(7);
  ZUV_rewind(fd);
  std::string back(1000, '\0');
  EXPECT_EQ(ZUV_read(fd, back.data(), 1000), 1000);
  EXPECT_EQ(back, text);
  EXPECT_EQ(ZUV_read(fd, back.data(), 10), 0);  // end of file
}

TEST_F(SeamFiles, FailingWriteIsReportedAndCopiesFail) {
  int fd = ZUV_creat("C:\\SRC.DAT", 0);
  std::string text(1000, 's');
  ASSERT_EQ(ZUV_write(fd, text.data(), 1000), 1000);
  ZUV_close(fd);
  fd = ZUV_creat("C:\\DST.DAT", 0);
  ASSERT_EQ(ZUV_write(fd, "old", 3), 3);
  ZUV_close(fd);
  mem.fail_write(3);  // the third block of the copy
  EXPECT_EQ(CopyFileS("C:\\DST.DAT", "C:\\SRC.DAT"), 0);
  EXPECT_EQ(getCntOpenFile(), 0);
  // The copy went beside the target: the target is as it was, and the
  // unfinished copy is gone.
  EXPECT_EQ(mem.contents("DST.DAT"), "old");
  EXPECT_EQ(isFileExist("C:\\DST.DA$"), 0);
  EXPECT_EQ(CopyFileS("C:\\DST.DAT", "C:\\SRC.DAT"), 1);
  EXPECT_EQ(mem.contents("DST.DAT"), text);

  fd = ZUV_open("C:\\DST.DAT", F_RDWR);
  mem.fail_write(1);
  EXPECT_EQ(ZUV_write(fd, "x", 1), -1);
  EXPECT_EQ(ZUV_tell(fd), 0);  // the position did not move
  mem.fail_write(1);
  EXPECT_EQ(ZUV_fprintf(fd, "%d", 42), 0);  // a text that was not written is no success
  EXPECT_EQ(ZUV_fprintf(fd, "%d", 42), 2);
}

// A file rewritten whole: written beside the old one, in its place only
// when ended as complete; a name without extension gets ".$$$" beside it.
TEST_F(SeamFiles, AFileRewrittenWholeReplacesTheOldOneOnlyWhenComplete) {
  for (int ok : {0, 1}) {
    SCOPED_TRACE(ok);
    int fd = ZUV_creat("C:\\PLAIN", 0);
    ASSERT_EQ(ZUV_write(fd, "old", 3), 3);
    ZUV_close(fd);
    fd = ZUV_creat_new("C:\\PLAIN");
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ZUV_write(fd, "new", 3), 3);
    EXPECT_EQ(isFileExist("C:\\PLAIN.$$$"), 1);
    EXPECT_EQ(ZUV_close_new(fd, "C:\\PLAIN", ok), ok);
    EXPECT_EQ(mem.contents("PLAIN"), ok ? "new" : "old");
    EXPECT_EQ(isFileExist("C:\\PLAIN.$$$"), 0);
    EXPECT_EQ(getCntOpenFile(), 0);
  }
  mem.lose_power();  // what took the old one's place was on the disk first
  EXPECT_EQ(mem.contents("PLAIN"), "new");
}

TEST_F(SeamFiles, PowerLossKeepsFlushedBytesAndFinishedCopies) {
  int fd = ZUV_creat("C:\\STATE.DAT", 0);
  ASSERT_EQ(ZUV_write(fd, "kept", 4), 4);
  ASSERT_EQ(ZUV_flush(fd), 0);
  EXPECT_EQ(mem.dir_syncs, 1);  // the new name went to the disk too
  ASSERT_EQ(ZUV_write(fd, "+lost", 5), 5);
  int log = ZUV_creat("C:\\LOG.DAT", 0);
  ASSERT_EQ(ZUV_write(log, "never flushed", 13), 13);
  ASSERT_EQ(CopyFileS("C:\\BACKUP.DAT", "C:\\STATE.DAT"), 1);

  mem.lose_power();
  ZUV_closeall();  // the registry of the dead run goes with it

  EXPECT_EQ(mem.contents("STATE.DAT"), "kept");
  EXPECT_EQ(mem.contents("BACKUP.DAT"), "kept+lost");
  EXPECT_EQ(get_file_size("C:\\LOG.DAT"), 0);
  fd = ZUV_open("C:\\STATE.DAT", F_RDONLY);
  char buf[16] = {};
  EXPECT_EQ(ZUV_read(fd, buf, sizeof buf), 4);
}

// The test seam's reopen as the layer uses it: a read-only handle made into
// an empty read-write file under its own number.
TEST_F(SeamFiles, CreatOfAHeldNameReopensUnderTheSameNumber) {
  int fd = ZUV_creat("C:\\HELD.DAT", 0);
  ASSERT_EQ(ZUV_write(fd, "old", 3), 3);
  ASSERT_EQ(ZUV_close(fd), 0);
  int held = ZUV_open("C:\\HELD.DAT", F_RDONLY);
  EXPECT_EQ(ZUV_write(held, "x", 1), -1);  // read-only
  EXPECT_EQ(ZUV_creat("C:\\HELD.DAT", 0), held);
  EXPECT_EQ(ZUV_write(held, "new", 3), 3);
  EXPECT_EQ(mem.contents("HELD.DAT"), "new");
  EXPECT_EQ(ZUV_close(held), 0);
  EXPECT_EQ(ZUV_close(held), 0);
}

// Durable files: written, they reach the disk before anything leaves on a
// line, each once, lower ranks first; a flush of one syncs the written
// files below it first; a failed sync keeps the order and is tried again.
namespace {

// Records the order of the syncs that reach the seam.
class SyncOrder : public plat::FileIoFilter {
 public:
  explicit SyncOrder(plat::FileIo& to) : FileIoFilter(to) {}
  std::vector<int> order;
  int sync(int fd) override {
    int r = FileIoFilter::sync(fd);
    if (r == 0) order.push_back(fd);
    return r;
  }
};

struct Wire : plat::BoardLink {
  std::string out;
  size_t transmit(const uint8_t* d, size_t n) override {
    out.append(reinterpret_cast<const char*>(d), n);
    return n;
  }
};

}  // namespace

TEST_F(SeamFiles, DurableFilesReachTheDiskBeforeOutputLowerRanksFirst) {
  SyncOrder io(mem);
  plat::set_fileio(&io);
  plat::durable_reset();
  const int q = ZUV_creat("C:\\QUE.DAT", 0), p = ZUV_creat("C:\\PASP.DAT", 0), t = ZUV_creat("C:\\COMM.DAT", 0);
  const int plain = ZUV_creat("C:\\PROT.DAT", 0);
  ASSERT_EQ(ZUV_durable(q, 3), 0);
  ASSERT_EQ(ZUV_durable(t, 1), 0);
  ASSERT_EQ(ZUV_durable(p, 2), 0);
  EXPECT_EQ(ZUV_durable(99, 0), -1) << "a handle the layer does not hold";
  for (int fd : {q, p, t, plain}) ASSERT_EQ(ZUV_write(fd, "x", 1), 1);
  EXPECT_TRUE(io.order.empty()) << "writes alone sync nothing";

  Wire wire;
  const uint8_t ok[] = {'O', 'K'};
  EXPECT_EQ(wire.send(ok, 2), 2u);
  EXPECT_EQ(io.order, (std::vector<int>{t, p, q})) << "each once, in rank order, before the bytes left";
  EXPECT_EQ(wire.out, "OK");
  io.order.clear();
  wire.send(ok, 2);
  EXPECT_TRUE(io.order.empty()) << "nothing written since: no sync";

  // A flush of the queue file syncs what was written below it first, not
  // what was not written.
  ZUV_write(t, "y", 1);
  ASSERT_EQ(ZUV_flush(q), 0);
  EXPECT_EQ(io.order, (std::vector<int>{t, q}));
  io.order.clear();

  // A sync that fails: nothing above it goes to the disk, and the next
  // output tries again.
  ZUV_write(t, "z", 1);
  ZUV_write(q, "z", 1);
  mem.fail_next_sync();
  const long failed = plat::durable_sync_failures();
  EXPECT_EQ(plat::sync_before_output(), -1);
  EXPECT_EQ(plat::durable_sync_failures(), failed + 1);
  EXPECT_TRUE(io.order.empty());
  mem.fail_next_sync();
  EXPECT_EQ(ZUV_flush(q), -1) << "the file below failed: the flush is no success";
  EXPECT_TRUE(io.order.empty());
  EXPECT_EQ(plat::sync_before_output(), 0);
  EXPECT_EQ(io.order, (std::vector<int>{t, q}));

  // What the power loss keeps: every durable write that preceded output.
  ZUV_write(plain, "lost", 4);
  mem.lose_power();
  EXPECT_EQ(mem.contents("COMM.DAT"), "xyz");
  EXPECT_EQ(mem.contents("QUE.DAT"), "xz");
  EXPECT_EQ(mem.contents("PROT.DAT"), "") << "a file not kept durable is only synced when flushed";
  ZUV_closeall();
  plat::durable_reset();
  plat::set_fileio(&mem);
}

// Two names of one file have the same device and inode, on the host (a
// hard link, a symbolic link) and in the memory seam; two files differ.
TEST(SeamIdentity, OneFileUnderTwoNamesIsOneFile) {
  char t[] = "/tmp/zuv_ident_XXXXXX";
  const std::string d = mkdtemp(t);
  plat::FileIo& io = plat::unix_fileio();
  for (const char* n : {"/a", "/b"}) io.close(io.open(d + n, plat::IO_WRITE | plat::IO_CREATE));
  ASSERT_EQ(::link((d + "/a").c_str(), (d + "/hard").c_str()), 0);
  ASSERT_EQ(::symlink((d + "/a").c_str(), (d + "/soft").c_str()), 0);
  plat::DirEntry a, b, hard, soft;
  ASSERT_EQ(io.stat(d + "/a", a), 0);
  ASSERT_EQ(io.stat(d + "/b", b), 0);
  ASSERT_EQ(io.stat(d + "/hard", hard), 0);
  ASSERT_EQ(io.stat(d + "/./soft", soft), 0);
  EXPECT_TRUE(a.dev == hard.dev && a.ino == hard.ino);
  EXPECT_TRUE(a.dev == soft.dev && a.ino == soft.ino);
  EXPECT_TRUE(soft.link);
  EXPECT_FALSE(a.link || hard.link);
  EXPECT_FALSE(a.dev == b.dev && a.ino == b.ino);
  for (const char* n : {"/a", "/b", "/hard", "/soft"}) io.remove(d + n);
  ::rmdir(d.c_str());

  plat::MemFileIo mem;
  mem.close(mem.open("x", plat::IO_WRITE | plat::IO_CREATE));
  mem.close(mem.open("y", plat::IO_WRITE | plat::IO_CREATE));
  plat::DirEntry x1, x2, y;
  ASSERT_EQ(mem.stat("x", x1), 0);
  ASSERT_EQ(mem.stat("./x", x2), 0);
  ASSERT_EQ(mem.stat("y", y), 0);
  EXPECT_TRUE(x1.dev == x2.dev && x1.ino == x2.ino);
  EXPECT_NE(x1.ino, y.ino);

  // An empty directory goes, a full one stays.
  ASSERT_EQ(mem.mkdir("d"), 0);
  mem.close(mem.open("d/f", plat::IO_WRITE | plat::IO_CREATE));
  EXPECT_EQ(mem.rmdir("d"), -1);
  EXPECT_EQ(mem.remove("d/f"), 0);
  EXPECT_EQ(mem.rmdir("d"), 0);
  plat::DirEntry gone;
  EXPECT_EQ(mem.stat("d", gone), -1);
}
