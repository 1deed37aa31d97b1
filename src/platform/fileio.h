// The file seam: the one narrow interface through which the file layer
// (src/files/) and the drive map reach the host's files. The Unix
// implementation lives in fileio.cpp and nowhere else; tests swap in MemFileIo,
// an in-memory file system that can fail the n-th write or read, return short reads,
// fail a close, or "lose power" (forget every write that was not synced).
//
// Results follow the host's calls: -1 on failure with errno set, otherwise
// the descriptor, byte count or 0. Positions are the caller's: reads and
// writes take their offset.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace plat {

// Open flags of the seam (not the host's O_ values).
inline constexpr int IO_READ = 1;    // open for reading
inline constexpr int IO_WRITE = 2;   // open for writing
inline constexpr int IO_CREATE = 4;  // create when missing
inline constexpr int IO_TRUNC = 8;   // cut to length 0
inline constexpr int IO_EXCL = 16;   // with IO_CREATE: fail when it exists

struct DirEntry {
  std::string name;   // the host's name, as it is
  bool dir = false;
  uint64_t size = 0;
  int64_t mtime = 0;  // seconds since 1970
  // What the file is, whatever its name (stat only): two names with the
  // same device and inode are one file.
  uint64_t dev = 0, ino = 0;
  bool link = false;  // the name itself is a symbolic link (stat only)
};

class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual int open(const std::string& path, int flags) = 0;
  // A failed close still ends the caller's use of fd, but the number stays
  // taken until close is called on it again, so that the host never hands
  // the same number to another file while the caller remembers it as broken.
  virtual int close(int fd) = 0;
  // Opens path with flags under the number fd already has, in place of what
  // fd referred to (its users keep their number); 0, or -1 with fd as it was.
  virtual int reopen(int fd, const std::string& path, int flags) = 0;
  virtual long read_at(int fd, void* buf, size_t n, uint64_t off) = 0;
  virtual long write_at(int fd, const void* buf, size_t n, uint64_t off) = 0;
  virtual int sync(int fd) = 0;
  // Forces a directory's entries (new, removed, renamed names) to the disk.
  virtual int sync_dir(const std::string& dir) = 0;
  virtual int64_t size(int fd) = 0;
  virtual int truncate(int fd, uint64_t size) = 0;
  // Exclusive advisory lock without waiting: 0, or -1 (EWOULDBLOCK when held).
  virtual int lock(int fd) = 0;
  virtual int stat(const std::string& path, DirEntry& out) = 0;
  // Entries of a directory without "." and "..", sorted by name.
  virtual int list(const std::string& dir, std::vector<DirEntry>& out) = 0;
  virtual int64_t free_space(const std::string& path) = 0;
  // Size of the file system that holds path; -1 when it cannot be told.
  virtual int64_t total_space(const std::string&) { return -1; }
  virtual int remove(const std::string& path) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int mkdir(const std::string& path) = 0;
  // Removes an empty directory.
  virtual int rmdir(const std::string&) {
    errno = ENOSYS;
    return -1;
  }
};

// The implementation in use: the Unix one unless a test set another.
FileIo& fileio();
// Sets the implementation (nullptr: back to the Unix one). The caller keeps
// ownership.
void set_fileio(FileIo* io);
// The Unix implementation itself.
FileIo& unix_fileio();
// Makes sure the process may hold at least n descriptors (raises the soft
// limit when it can); false when the host will not allow that many.
bool allow_handles(int n);

// Passes every call on to another implementation: the base of a seam that
// watches or changes a few calls (a test's, a benchmark's) and leaves the
// rest to the real one.
class FileIoFilter : public FileIo {
 public:
  explicit FileIoFilter(FileIo& to) : to_(to) {}
  int open(const std::string& p, int f) override { return to_.open(p, f); }
  int close(int fd) override { return to_.close(fd); }
  int reopen(int fd, const std::string& p, int f) override { return to_.reopen(fd, p, f); }
  long read_at(int fd, void* b, size_t n, uint64_t o) override { return to_.read_at(fd, b, n, o); }
  long write_at(int fd, const void* b, size_t n, uint64_t o) override { return to_.write_at(fd, b, n, o); }
  int sync(int fd) override { return to_.sync(fd); }
  int sync_dir(const std::string& d) override { return to_.sync_dir(d); }
  int64_t size(int fd) override { return to_.size(fd); }
  int truncate(int fd, uint64_t s) override { return to_.truncate(fd, s); }
  int lock(int fd) override { return to_.lock(fd); }
  int stat(const std::string& p, DirEntry& e) override { return to_.stat(p, e); }
  int list(const std::string& d, std::vector<DirEntry>& o) override { return to_.list(d, o); }
  int64_t free_space(const std::string& p) override { return to_.free_space(p); }
  int64_t total_space(const std::string& p) override { return to_.total_space(p); }
  int remove(const std::string& p) override { return to_.remove(p); }
  int rename(const std::string& a, const std::string& b) override { return to_.rename(a, b); }
  int mkdir(const std::string& p) override { return to_.mkdir(p); }
  int rmdir(const std::string& p) override { return to_.rmdir(p); }

 private:
  FileIo& to_;
};

// An in-memory file system for tests. Paths are plain strings; "." and
// relative names are just names. Directories must exist before files are
// made in them (the root "" and "." always exist).
class MemFileIo : public FileIo {
 public:
  MemFileIo();
  int open(const std::string& path, int flags) override;
  int close(int fd) override;
  int reopen(int fd, const std::string& path, int flags) override;
  long read_at(int fd, void* buf, size_t n, uint64_t off) override;
  long write_at(int fd, const void* buf, size_t n, uint64_t off) override;
  int sync(int fd) override;
  int sync_dir(const std::string& dir) override;
  int64_t size(int fd) override;
  int truncate(int fd, uint64_t size) override;
  int lock(int fd) override;
  int stat(const std::string& path, DirEntry& out) override;
  int list(const std::string& dir, std::vector<DirEntry>& out) override;
  int64_t free_space(const std::string& path) override;
  int64_t total_space(const std::string& path) override;
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int mkdir(const std::string& path) override;
  int rmdir(const std::string& path) override;

  // Faults. The n-th write_at from now (1 = the next) fails with EIO.
  void fail_write(int n) { fail_write_in_ = n; }
  // The n-th read_at from now (1 = the next) fails with EIO.
  void fail_read(int n) { fail_read_in_ = n; }
  // The next close fails with EIO (the descriptor stays taken).
  void fail_next_close() { fail_close_ = true; }
  // The next sync fails with EIO (nothing becomes durable).
  void fail_next_sync() { fail_sync_ = true; }
  // Every read returns at most n bytes (0: no limit).
  void short_reads(size_t n) { short_read_ = n; }
  // Power loss: every file goes back to its last synced contents (a file
  // never synced comes back empty), every descriptor is gone. Names made,
  // removed and renamed stay as they are (sync_dir only counts).
  void lose_power();
  // What a power loss now would leave, as a file system of its own: the
  // same directories and names, each file with its last synced contents, no
  // descriptor open. This one goes on unchanged.
  std::unique_ptr<MemFileIo> after_power_loss() const;

  // Free space; writes and truncates that grow a file take from it and
  // fail with ENOSPC when it is short.
  int64_t free_bytes = int64_t(1) << 30;
  int64_t total_bytes = int64_t(1) << 31;  // what total_space tells
  long writes = 0;  // write_at calls so far
  long syncs = 0;   // sync calls so far
  long dir_syncs = 0;  // sync_dir calls so far

  // The current contents of a file (tests), empty when missing; and what
  // a power loss now would leave of it.
  std::string contents(const std::string& path) const;
  std::string durable_contents(const std::string& path) const;

 private:
  struct Node {
    std::string data;     // what reads see
    std::string durable;  // what survives a power loss
    int64_t mtime = 0;
    bool locked = false;
  };
  struct Open {
    std::shared_ptr<Node> node;
    bool can_read = false, can_write = false, locks = false, broken = false;
  };
  std::string norm(const std::string& path) const;
  bool dir_exists(const std::string& d) const;
  Open* get(int fd);
  bool take_space(uint64_t n);

  std::map<std::string, std::shared_ptr<Node>> files_;
  std::set<std::string> dirs_;
  std::map<int, Open> fds_;
  int next_fd_ = 3;
  int fail_write_in_ = 0;
  int fail_read_in_ = 0;
  bool fail_close_ = false;
  bool fail_sync_ = false;
  size_t short_read_ = 0;
};

}  // namespace plat
