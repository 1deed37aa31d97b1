// The host's files without their syncs: every call goes to the Unix file
// seam except sync and sync_dir, which are only counted. For tests whose
// subject is what the files hold, not when it reaches the disk.
#pragma once

#include "platform/fileio.h"

namespace zuvtest {

class NoSyncFileIo : public plat::FileIo {
 public:
  long syncs = 0;
  int open(const std::string& p, int f) override { return host().open(p, f); }
  int close(int fd) override { return host().close(fd); }
  int reopen(int fd, const std::string& p, int f) override { return host().reopen(fd, p, f); }
  long read_at(int fd, void* b, size_t n, uint64_t o) override { return host().read_at(fd, b, n, o); }
  long write_at(int fd, const void* b, size_t n, uint64_t o) override { return host().write_at(fd, b, n, o); }
  int sync(int) override { return ++syncs, 0; }
  int sync_dir(const std::string&) override { return ++syncs, 0; }
  int64_t size(int fd) override { return host().size(fd); }
  int truncate(int fd, uint64_t s) override { return host().truncate(fd, s); }
  int lock(int fd) override { return host().lock(fd); }
  int stat(const std::string& p, plat::DirEntry& e) override { return host().stat(p, e); }
  int list(const std::string& d, std::vector<plat::DirEntry>& o) override { return host().list(d, o); }
  int64_t free_space(const std::string& p) override { return host().free_space(p); }
  int remove(const std::string& p) override { return host().remove(p); }
  int rename(const std::string& a, const std::string& b) override { return host().rename(a, b); }
  int mkdir(const std::string& p) override { return host().mkdir(p); }

 private:
  static plat::FileIo& host() { return plat::unix_fileio(); }
};

}  // namespace zuvtest
