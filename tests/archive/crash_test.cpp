// A stop at any write of the dump (the program killed: every write made
// before stays, none after; or the power lost: only what was synced
// stays): the next start cuts off what was half-written,
// marks (or in the delete mode deletes) what the file already holds, and
// dumps the rest; every sent telegram is then in the long-term archive
// exactly once, every record reads back whole, and none is left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "platform/fileio.h"

namespace {

// Ends the process right before the n-th write or cut through the file
// seam. With `power` the machine loses its power there: every write and cut
// since a file's last sync is undone first, newest first (the disk keeps
// only what was synced).
class KillAtWrite : public plat::FileIoFilter {
 public:
  KillAtWrite(long n, bool power) : FileIoFilter(plat::unix_fileio()), n_(n), power_(power) {}
  int open(const std::string& p, int f) override {
    const int fd = FileIoFilter::open(p, f);
    if (fd >= 0) path_[fd] = p;
    return fd;
  }
  long write_at(int fd, const void* b, size_t n, uint64_t o) override {
    kill_now();
    remember(fd, o, n);
    return FileIoFilter::write_at(fd, b, n, o);
  }
  int truncate(int fd, uint64_t s) override {
    kill_now();
    remember(fd, s, uint64_t(FileIoFilter::size(fd)) > s ? uint64_t(FileIoFilter::size(fd)) - s : 0);
    return FileIoFilter::truncate(fd, s);
  }
  int sync(int fd) override {
    undo_[path_of(fd)].clear();
    return FileIoFilter::sync(fd);
  }

 private:
  struct Undo {
    uint64_t off, size;
    std::string old;
  };
  // The path of a descriptor, also of one opened before this seam was set.
  std::string& path_of(int fd) {
    std::string& p = path_[fd];
    if (p.empty()) {
      char link[64], buf[4096];
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
      const ssize_t n = readlink(link, buf, sizeof buf - 1);
      if (n > 0) p.assign(buf, size_t(n));
    }
    return p;
  }
  void remember(int fd, uint64_t off, size_t n) {
    if (!power_) return;
    Undo u{off, uint64_t(FileIoFilter::size(fd)), std::string(n, 0)};
    const long got = FileIoFilter::read_at(fd, u.old.data(), n, off);
    u.old.resize(got > 0 ? size_t(got) : 0);
    undo_[path_of(fd)].push_back(std::move(u));
  }
  void kill_now() {
    if (++seen_ != n_) return;
    for (auto& [path, list] : undo_) {
      const int fd = plat::unix_fileio().open(path, plat::IO_READ | plat::IO_WRITE);
      if (fd < 0) continue;
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        plat::unix_fileio().truncate(fd, it->size);
        if (!it->old.empty()) plat::unix_fileio().write_at(fd, it->old.data(), it->old.size(), it->off);
        plat::unix_fileio().truncate(fd, it->size);
      }
      plat::unix_fileio().close(fd);
    }
    _exit(9);
  }
  long n_, seen_ = 0;
  bool power_;
  std::map<int, std::string> path_;
  std::map<std::string, std::vector<Undo>> undo_;
};

class DarxCrash : public ArchiveTest {
 protected:
  // The archive line's work after a start: what the file holds is marked,
  // the rest is dumped.
  void dump(bool delete_mode) {
    in_line(20, [&] {
      DarxWriter w;
      int why = 0;
      ASSERT_EQ(darx_writer_open(&w, 0, &why), 1) << why;
      darx_reconcile(0, delete_mode);
      t_fnarx f{0, 0, 0, 0, 1, NO_SLOT};
      start_get_arx(&f);
      uint32_t slot = 0, chain = 0;
      int napr = 0;
      while (test_get_arx(&f, &slot, &napr)) {
        t_pascom* p = c_give_arx(slot);
        ASSERT_NE(p, nullptr);
        S_CATFLOP c{};
        ASSERT_EQ(darx_put(&w, p, &chain, &c), 0);
        ASSERT_EQ(darx_commit(&w, c, true, &why), 1);
        set_pr_arx(slot);
        if (!delete_mode || !c_delete(p)) free_mem(p, 42);
        ZUV_flush(F_QUE);  // the queue file on the disk: what it names must be too
      }
      darx_writer_close(&w);
    });
  }
};

TEST_F(DarxCrash, AKillAtAnyWriteOfTheDumpLeavesEveryTelegramArchivedOnce) {
  const std::vector<std::string> texts = {"FIRST TELEGRAM", "SECOND ONE", "THIRD TEXT)CUT", "FOURTH"};
  sent(texts);
  prepared(0);
  ZUV_flush(F_QUE);
  const std::string base = root + ".base";
  std::filesystem::copy(root, base, std::filesystem::copy_options::recursive);
  long rounds = 0;
  for (int mode = 0; mode < 4; ++mode) {
    const bool delete_mode = mode & 1, power = mode & 2;
    for (long k = 1; k < 400; ++k) {
      std::filesystem::copy(base, root,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      restart();
      const pid_t pid = fork();
      if (pid == 0) {
        KillAtWrite killer(k, power);
        plat::set_fileio(&killer);
        dump(delete_mode);
        _exit(0);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      restart();
      dump(delete_mode);
      std::map<uint32_t, int> times;
      for (const auto& r : records(0)) ++times[r.copy.unic];
      ASSERT_EQ(times.size(), texts.size()) << "kill at write " << k << (power ? " (power)" : "");
      for (auto [unic, n] : times) EXPECT_EQ(n, 1) << "unique number " << unic << ", kill at write " << k;
      EXPECT_EQ(cat(0).kcomm, texts.size()) << k;
      if (delete_mode) {
        EXPECT_EQ(TR_SOOB_TRAN, 0u) << k;
      }
      ++rounds;
      if (WEXITSTATUS(status) == 0) break;  // the whole dump ran before the k-th write
    }
  }
  std::filesystem::remove_all(base);
  EXPECT_GT(rounds, 10);
}

}  // namespace
