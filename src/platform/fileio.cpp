// The file seam's implementations: the Unix one (the only place where the
// centre's file layer meets the host's file calls) and MemFileIo, the
// in-memory file system with faults for tests. See fileio.h.
#include "platform/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace plat {
namespace {

// Implements the FileIo calls twice, by direct host system calls and over maps held in memory, and
// keeps the pointer that decides which one fileio() hands out. In memory, a normalised path finds
// a shared node, and a descriptor number finds an entry pointing to such a node, so several
// descriptors can work on one file. Each node holds current and durable contents: writes change
// the first, a sync copies it to the second, and a power loss copies it back.
class UnixFileIo final : public FileIo {
 public:
  int open(const std::string& path, int flags) override {
    int o = O_CLOEXEC;
    bool r = flags & IO_READ, w = flags & IO_WRITE;
    o |= r && w ? O_RDWR : w ? O_WRONLY : O_RDONLY;
    if (flags & IO_CREATE) o |= O_CREAT;
    if (flags & IO_TRUNC) o |= O_TRUNC;
    if (flags & IO_EXCL) o |= O_EXCL;
    int fd;
    do fd = ::open(path.c_str(), o, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      // The host lets a directory be opened for reading, so the kind is checked after the open.
      // errno is set after the close, which may change it.
      struct stat st;
      if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
      }
    }
    return fd;
  }

  // The new file is opened first, so a failing open leaves fd untouched. dup2 then puts it under
  // the old number, and the temporary number is closed with the errno of dup2 kept across that
  // close.
  int reopen(int fd, const std::string& path, int flags) override {
    int nfd = open(path, flags);
    if (nfd < 0) return -1;
    int r;
    do r = ::dup2(nfd, fd);
    while (r < 0 && errno == EINTR);
    int e = errno;
    ::close(nfd);
    errno = e;
    return r < 0 ? -1 : 0;
  }

  int close(int fd) override {
    // Not retried on EINTR as reads and writes are: the number may already be free, and a second
    // close could hit another file. EBADF is left out below because such a number was not held at
    // all.
    int r = ::close(fd);
    if (r != 0 && errno != EBADF) {
      // Linux frees the number even when close fails: take it again with
      // /dev/null so that no other file gets it while the caller still
      // knows it as a broken handle.
      int e = errno;
      int nul = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      // The open may have returned fd itself, being the lowest free number. Copying and closing
      // would then give the number away again.
      if (nul >= 0 && nul != fd) {
        ::dup2(nul, fd);
        ::close(nul);
      }
      errno = e;
    }
    return r;
  }

  // One pread, repeated only when a signal interrupts it. The result can be less than n, and is 0
  // at the end of the file.
  long read_at(int fd, void* buf, size_t n, uint64_t off) override {
    ssize_t r;
    do r = ::pread(fd, buf, n, off_t(off));
    while (r < 0 && errno == EINTR);
    return long(r);
  }

  long write_at(int fd, const void* buf, size_t n, uint64_t off) override {
    ssize_t r;
    do r = ::pwrite(fd, buf, n, off_t(off));
    while (r < 0 && errno == EINTR);
    return long(r);
  }

  // The contents and what is needed to read them back (the size among
  // them); times of access and change are not waited for. The names are
  // sync_dir's.
  int sync(int fd) override {
    int r;
    do r = ::fdatasync(fd);
    while (r < 0 && errno == EINTR);
    return r;
  }

  int sync_dir(const std::string& dir) override {
    // An empty name means the current directory. The errno of fsync is carried past the close
    // below.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int r = ::fsync(fd);
    int e = errno;
    ::close(fd);
    errno = e;
    return r;
  }

  int64_t size(int fd) override {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    return int64_t(st.st_size);
  }

  int truncate(int fd, uint64_t size) override { return ::ftruncate(fd, off_t(size)); }

  // LOCK_NB makes a lock held elsewhere fail at once. flock ties the lock to the open file, so it
  // ends when the last descriptor of that open file is closed.
  int lock(int fd) override { return ::flock(fd, LOCK_EX | LOCK_NB); }

  int stat(const std::string& path, DirEntry& out) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    auto slash = path.find_last_of('/');
    out.name = slash == std::string::npos ? path : path.substr(slash + 1);
    out.dir = S_ISDIR(st.st_mode);
    out.size = uint64_t(st.st_size);
    out.mtime = int64_t(st.st_mtime);
    out.dev = uint64_t(st.st_dev);
    out.ino = uint64_t(st.st_ino);
    // The stat above followed a link, so kind, size and inode are the target's. Only this second
    // look, at the name itself, can tell that it is a link.
    struct stat ln;
    out.link = ::lstat(path.c_str(), &ln) == 0 && S_ISLNK(ln.st_mode);
    return 0;
  }

  int list(const std::string& dir, std::vector<DirEntry>& out) override {
    out.clear();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return -1;
    while (dirent* e = ::readdir(d)) {
      if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
      struct stat st;
      // Flag 0 follows links, so a link to a directory is listed as a directory. An entry that has
      // just vanished, or a link that leads nowhere, is left out without failing the whole list.
      if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0) continue;
      out.push_back({e->d_name, S_ISDIR(st.st_mode), uint64_t(st.st_size), int64_t(st.st_mtime)});
    }
    ::closedir(d);
    // readdir promises no order. The comparison is by bytes, so "B" comes before "a".
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return 0;
  }

  int64_t free_space(const std::string& path) override {
    struct statvfs v;
    if (::statvfs(path.empty() ? "." : path.c_str(), &v) != 0) return -1;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000.
    return int64_t(v.f_bavail) * int64_t(v.f_frsize);
  }
  int64_t total_space(const std::string& path) override {
    struct statvfs v;
    if (::statvfs(path.empty() ? "." : path.c_str(), &v) != 0) return -1;
    return int64_t(v.f_blocks) * int64_t(v.f_frsize);
  }

  int remove(const std::string& path) override { return ::unlink(path.c_str()); }
  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int mkdir(const std::string& path) override { return ::mkdir(path.c_str(), 0777); }
  int rmdir(const std::string& path) override { return ::rmdir(path.c_str()); }
};

FileIo* g_io = nullptr;

}  // namespace

FileIo& unix_fileio() {
  static UnixFileIo io;
  return io;
}

// Only the soft limit is raised, and only as far as the hard one. With a soft limit of 1024 and a
// hard one of 4096, asking for 2000 sets the soft limit to 2000, asking for 5000 fails, and asking
// for 500 changes nothing.
bool allow_handles(int n) {
  rlimit r;
  if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return false;
  if (r.rlim_cur != RLIM_INFINITY && r.rlim_cur < rlim_t(n)) {
    if (r.rlim_max != RLIM_INFINITY && r.rlim_max < rlim_t(n)) return false;
    r.rlim_cur = rlim_t(n);
    if (::setrlimit(RLIMIT_NOFILE, &r) != 0) return false;
  }
  return true;
}

// The pointer is read at every call, so a reference obtained before set_fileio still leads to the
// former implementation.
FileIo& fileio() { return g_io ? *g_io : unix_fileio(); }

void set_fileio(FileIo* io) { g_io = io; }

// ---- MemFileIo ----------------------------------------------------------

MemFileIo::MemFileIo() {
  // Relative and absolute paths have separate roots. "." needs no entry because norm turns it into
  // "".
  dirs_.insert("");
  dirs_.insert("/");
}

// Splits at slashes and drops empty and "." parts, so that each spelling of a path gives one map
// key: "/a//./b/" becomes "/a/b", and "./a" becomes "a". ".." is kept as an ordinary name. The
// maps are searched with normalised paths only.
std::string MemFileIo::norm(const std::string& path) const {
  std::string out = !path.empty() && path[0] == '/' ? "/" : "";
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (!part.empty() && part != ".") {
      if (!out.empty() && out.back() != '/') out += '/';
      out += part;
    }
    i = j + 1;
  }
  return out;
}

bool MemFileIo::dir_exists(const std::string& d) const { return dirs_.count(d) != 0; }

// Expects a normalised path: "a" gives "", "/a" gives "/", "/a/b" gives "/a". Both roots come out
// as their own parent, which list and rmdir have to allow for.
static std::string parent_of(const std::string& p) {
  auto s = p.find_last_of('/');
  if (s == std::string::npos) return "";
  if (s == 0) return "/";
  return p.substr(0, s);
}

static std::string base_of(const std::string& p) {
  auto s = p.find_last_of('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

bool MemFileIo::take_space(uint64_t n) {
  if (int64_t(n) > free_bytes) {
    errno = ENOSPC;
    return false;
  }
  free_bytes -= int64_t(n);
  return true;
}

// Looks up a usable descriptor. A number whose close failed stays in the map but counts as bad
// here; close and reopen search the map themselves, so they can still free or reuse it.
MemFileIo::Open* MemFileIo::get(int fd) {
  auto it = fds_.find(fd);
  if (it == fds_.end() || it->second.broken) {
    errno = EBADF;
    return nullptr;
  }
  return &it->second;
}

int MemFileIo::open(const std::string& path, int flags) {
  std::string p = norm(path);
  // Directories are refused first, as in the Unix implementation, whatever the flags are.
  if (dir_exists(p)) {
    errno = EISDIR;
    return -1;
  }
  auto it = files_.find(p);
  if (it == files_.end()) {
    if (!(flags & IO_CREATE)) {
      errno = ENOENT;
      return -1;
    }
    if (!dir_exists(parent_of(p))) {
      errno = ENOENT;
      return -1;
    }
    it = files_.emplace(p, std::make_shared<Node>()).first;
  } else if ((flags & IO_CREATE) && (flags & IO_EXCL)) {
    errno = EEXIST;
    return -1;
  }
  // Only the current contents are cut. Until the next sync, a power loss still brings back the old
  // durable contents.
  if (flags & IO_TRUNC) it->second->data.clear();
  Open o;
  o.node = it->second;
  o.can_read = flags & IO_READ;
  o.can_write = flags & IO_WRITE;
  // Numbers only go up and are not reused, so a stale descriptor cannot come to mean another file.
  int fd = next_fd_++;
  fds_[fd] = o;
  return fd;
}

int MemFileIo::reopen(int fd, const std::string& path, int flags) {
  auto at = fds_.find(fd);
  if (at == fds_.end()) {
    errno = EBADF;
    return -1;
  }
  // The new file is opened before the old entry changes, so a failure leaves fd as it was.
  // Inserting into a std::map keeps iterators valid, so `at` can still be used afterwards.
  int nfd = open(path, flags);
  if (nfd < 0) return -1;
  // The lock belongs to the entry about to be overwritten; without this the old node would stay
  // locked with no holder left.
  if (at->second.locks) at->second.node->locked = false;
  at->second = fds_[nfd];
  fds_.erase(nfd);
  return 0;
}

int MemFileIo::close(int fd) {
  auto it = fds_.find(fd);
  if (it == fds_.end()) {
    errno = EBADF;
    return -1;
  }
  if (it->second.broken) {  // the second close of a broken number frees it
    fds_.erase(it);
    return 0;
  }
  // The lock goes even when the close is about to fail, since the caller's use of the file ends
  // either way.
  if (it->second.locks) it->second.node->locked = false;
  if (fail_close_) {
    fail_close_ = false;
    it->second.broken = true;
    errno = EIO;
    return -1;
  }
  fds_.erase(it);
  return 0;
}

long MemFileIo::read_at(int fd, void* buf, size_t n, uint64_t off) {
  Open* o = get(fd);
  if (!o) return -1;
  // The counter drops on each read of a usable descriptor and fires on reaching 0: with 2, the
  // next read passes and the one after fails. At 0 it is off, so a fault happens once.
  if (fail_read_in_ > 0 && --fail_read_in_ == 0) {
    errno = EIO;
    return -1;
  }
  if (!o->can_read) {
    errno = EBADF;
    return -1;
  }
  const std::string& d = o->node->data;
  if (off >= d.size()) return 0;
  size_t k = std::min<size_t>(n, d.size() - off);
  if (short_read_ && k > short_read_) k = short_read_;
  std::memcpy(buf, d.data() + off, k);
  return long(k);
}

long MemFileIo::write_at(int fd, const void* buf, size_t n, uint64_t off) {
  Open* o = get(fd);
  if (!o) return -1;
  ++writes;
  if (fail_write_in_ > 0 && --fail_write_in_ == 0) {
    errno = EIO;
    return -1;
  }
  if (!o->can_write) {
    errno = EBADF;
    return -1;
  }
  std::string& d = o->node->data;
  // A write past the end fills the gap with zeros and pays for it: with 4 bytes present, 2 bytes
  // at offset 10 take 8 bytes of space and leave a length of 12. When space is short, nothing is
  // written.
  if (d.size() < off + n) {
    if (!take_space(off + n - d.size())) return -1;
    d.resize(off + n, '\0');
  }
  std::memcpy(d.data() + off, buf, n);
  return long(n);
}

int MemFileIo::sync(int fd) {
  Open* o = get(fd);
  if (!o) return -1;
  if (fail_sync_) {
    fail_sync_ = false;
    errno = EIO;
    return -1;
  }
  // Only a sync that succeeds is counted. The whole file becomes durable, including what was
  // written through other descriptors.
  ++syncs;
  o->node->durable = o->node->data;
  return 0;
}

int MemFileIo::sync_dir(const std::string& dir) {
  if (!dir_exists(norm(dir))) {
    errno = ENOENT;
    return -1;
  }
  ++dir_syncs;
  return 0;
}

int64_t MemFileIo::size(int fd) {
  Open* o = get(fd);
  return o ? int64_t(o->node->data.size()) : -1;
}

int MemFileIo::truncate(int fd, uint64_t size) {
  Open* o = get(fd);
  if (!o) return -1;
  if (!o->can_write) {
    errno = EINVAL;
    return -1;
  }
  // Only growth takes space, and it is checked before the resize so that a failure leaves the file
  // unchanged.
  if (size > o->node->data.size() && !take_space(size - o->node->data.size())) return -1;
  o->node->data.resize(size, '\0');
  return 0;
}

int MemFileIo::lock(int fd) {
  Open* o = get(fd);
  if (!o) return -1;
  // Locking again through the same descriptor succeeds, while a second descriptor of the same file
  // is turned away by the node's flag.
  if (o->locks) return 0;
  if (o->node->locked) {
    errno = EWOULDBLOCK;
    return -1;
  }
  o->node->locked = true;
  o->locks = true;
  return 0;
}

int MemFileIo::stat(const std::string& path, DirEntry& out) {
  std::string p = norm(path);
  out.name = base_of(p);
  out.dev = 1;
  if (dir_exists(p)) {
    out.dir = true;
    out.size = 0;
    out.ino = std::hash<std::string>()(p) | 1;  // directories odd, files even
    return 0;
  }
  auto it = files_.find(p);
  if (it == files_.end()) {
    errno = ENOENT;
    return -1;
  }
  out.dir = false;
  out.size = it->second->data.size();
  out.mtime = it->second->mtime;
  // Nodes are aligned, so clearing the low bit loses nothing. A rename keeps the node and with it
  // this number.
  out.ino = uint64_t(reinterpret_cast<uintptr_t>(it->second.get())) & ~uint64_t(1);  // the node itself
  return 0;
}

int MemFileIo::list(const std::string& dir, std::vector<DirEntry>& out) {
  out.clear();
  std::string d = norm(dir);
  if (!dir_exists(d)) {
    errno = ENOENT;
    return -1;
  }
  // The two roots are skipped because each is its own parent and would be listed inside itself.
  for (const auto& dn : dirs_)
    if (!dn.empty() && dn != "/" && parent_of(dn) == d) out.push_back({base_of(dn), true, 0, 0});
  for (const auto& [fn, node] : files_)
    if (parent_of(fn) == d) out.push_back({base_of(fn), false, node->data.size(), node->mtime});
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return 0;
}

int64_t MemFileIo::free_space(const std::string& path) {
  if (!dir_exists(norm(path))) {
    errno = ENOENT;
    return -1;
  }
  return free_bytes;
}

int64_t MemFileIo::total_space(const std::string& path) {
  if (!dir_exists(norm(path))) {
    errno = ENOENT;
    return -1;
  }
  return total_bytes;
}

int MemFileIo::remove(const std::string& path) {
  // Only the name goes. Open descriptors share the node, so they can go on reading and writing it.
  if (files_.erase(norm(path)) == 0) {
    errno = ENOENT;
    return -1;
  }
  return 0;
}

int MemFileIo::rename(const std::string& from, const std::string& to) {
  std::string f = norm(from), t = norm(to);
  auto it = files_.find(f);
  if (it == files_.end() || !dir_exists(parent_of(t))) {
    errno = ENOENT;
    return -1;
  }
  // Held here so that the node outlives the erase. A file already named `to` loses its name to
  // this one; renaming a file to itself just puts it back.
  auto node = it->second;
  files_.erase(it);
  files_[t] = node;
  return 0;
}

int MemFileIo::mkdir(const std::string& path) {
  std::string p = norm(path);
  if (dir_exists(p) || files_.count(p)) {
    errno = EEXIST;
    return -1;
  }
  if (!dir_exists(parent_of(p))) {
    errno = ENOENT;
    return -1;
  }
  dirs_.insert(p);
  return 0;
}

int MemFileIo::rmdir(const std::string& path) {
  const std::string p = norm(path);
  if (p.empty() || p == "/" || !dir_exists(p)) {
    errno = ENOENT;
    return -1;
  }
  // Checking direct children is enough, because nothing can be created without an existing parent
  // directory.
  auto inside = [&](const std::string& name) { return parent_of(name) == p; };
  for (const auto& f : files_)
    if (inside(f.first)) return errno = ENOTEMPTY, -1;
  for (const std::string& d : dirs_)
    if (inside(d)) return errno = ENOTEMPTY, -1;
  dirs_.erase(p);
  return 0;
}

void MemFileIo::lose_power() {
  for (auto& [name, node] : files_) {
    node->data = node->durable;
    node->locked = false;
  }
  // Old numbers now give EBADF, and removed files that were kept alive only by a descriptor are
  // gone for good.
  fds_.clear();
}

std::unique_ptr<MemFileIo> MemFileIo::after_power_loss() const {
  auto m = std::make_unique<MemFileIo>();
  m->dirs_ = dirs_;
  m->free_bytes = free_bytes;
  m->total_bytes = total_bytes;
  for (const auto& [name, node] : files_) {
    // Fresh nodes, so that writes in one file system do not show in the other. Counters and
    // pending faults start at their defaults in the copy.
    auto n = std::make_shared<Node>();
    n->data = n->durable = node->durable;
    n->mtime = node->mtime;
    m->files_[name] = n;
  }
  return m;
}

std::string MemFileIo::durable_contents(const std::string& path) const {
  auto it = files_.find(norm(path));
  return it == files_.end() ? std::string() : it->second->durable;
}

std::string MemFileIo::contents(const std::string& path) const {
  auto it = files_.find(norm(path));
  return it == files_.end() ? std::string() : it->second->data;
}

}  // namespace plat
