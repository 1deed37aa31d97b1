// A stop at any write of the dump (the program killed: every write made
// before stays, none after): the next start cuts off what was half-written,
// marks (or in the delete mode deletes) what the file already holds, and
// dumps the rest; every sent telegram is then in the long-term archive
// exactly once, every record reads back whole, and none is left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "archive/archive_fixture.h"
#include "platform/fileio.h"

namespace {

// Ends the process right before the n-th write through the file seam.
class KillAtWrite : public plat::FileIoFilter {
 public:
  explicit KillAtWrite(long n) : FileIoFilter(plat::unix_fileio()), n_(n) {}
  long write_at(int fd, const void* b, size_t n, uint64_t o) override {
    if (++seen_ == n_) _exit(9);
    return FileIoFilter::write_at(fd, b, n, o);
  }
  int truncate(int fd, uint64_t s) override {
    if (++seen_ == n_) _exit(9);
    return FileIoFilter::truncate(fd, s);
  }

 private:
  long n_, seen_ = 0;
};

class DarxCrash : public ArchiveTest {
 protected:
  void restart() {
    store_reset();
    ZUV_closeall();
    F_A_ANSWER = F_NOTES = -1;
    TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(cont_start_0(), 0);
    ASSERT_EQ(cont_start(), 0);
    ASSERT_EQ(tarx_start(), 0);
    ASSERT_EQ(start_arx(), 0);
  }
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
  for (bool delete_mode : {false, true}) {
    for (long k = 1; k < 400; ++k) {
      std::filesystem::copy(base, root,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      restart();
      const pid_t pid = fork();
      if (pid == 0) {
        KillAtWrite killer(k);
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
      ASSERT_EQ(times.size(), texts.size()) << "kill at write " << k;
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
