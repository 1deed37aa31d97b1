// The file layer (see files.h): the registry of open files, the shared and
// reference-counted handles, the 50-file limit, the network-drive guard,
// locked handles after a failed close, and the small helpers built on them
// (strings, copies, sizes, free space, directory searches).
//
// Owns the registry (FileZuv entries from the pool, id 13) and the position
// of every handle. Called by every room that touches a file; the start-up
// calls F_fstart first and the shutdown ZUV_closeall last. Host errors are
// passed back as -1 (errno tells the host's reason) and a failed open, read
// or write is noted with its paths for the start-up to show
// (platform/failure.h); the registry's own faults also write a debug entry.
#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kernel/reset.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "platform/durable.h"
#include "platform/failure.h"
#include "platform/fileio.h"

FileZuv* FilesZuv = nullptr;
int16_t cntOpenFile = 0;

HardDrv Devices[Q_DEVICES];
FilesHooks FILESHOOK = {};

namespace {

constexpr int16_t kPoolId = 13;

// A registry fault for the protocol log; nothing while no log is lent.
void registry_debug(int16_t code, const char* text) {
  if (FILESHOOK.debug) FILESHOOK.debug(code, text);
}

// Position of every handle the layer has served (registered or not).
std::map<int, int64_t> POS;

// The process an open belongs to: the running one, or the console's slot
// while the start-up still runs on main with no process switched in yet (a
// line process already running during the start-up keeps its own handles).
int16_t cur_proc() { return START_ZUV && !SP ? int16_t(PROC_FON) : int16_t(P_LINE); }

// The registry name of a path: upper-cased; false when it does not fit.
bool make_name(const char* path, char (&out)[80]) {
  size_t n = std::strlen(path);
  if (n >= sizeof out) return false;
  std::string u = plat::dos_upper(path);
  std::memcpy(out, u.c_str(), n + 1);
  return true;
}

void debug_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void debug_text(const char* fmt, ...) {
  char buf[160];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  registry_debug(0, buf);
}

// The lookup of ZUV_open and ZUV_creat: the same name opened by this
// process, or the name followed by a single '.' opened by any process.
FileZuv* find_match(const char* nm) {
  size_t n = std::strlen(nm);
  int16_t me = cur_proc();
  for (FileZuv* e = FilesZuv; e; e = e->pntNext) {
    if (e->numProc == me && std::strcmp(e->name, nm) == 0) return e;
    if (std::strncmp(e->name, nm, n) == 0 && e->name[n] == '.' && e->name[n + 1] == '\0') return e;
  }
  return nullptr;
}

FileZuv* find_fd(int fd) {
  for (FileZuv* e = FilesZuv; e; e = e->pntNext)
    if (e->fd == fd) return e;
  return nullptr;
}

FileZuv* find_name(const char* nm) {
  for (FileZuv* e = FilesZuv; e; e = e->pntNext)
    if (std::strcmp(e->name, nm) == 0) return e;
  return nullptr;
}


// A handle that may take I/O: not -1 and not locked.
bool usable(int fd) {
  if (fd == -1) return false;
  FileZuv* e = find_fd(fd);
  return !(e && e->f_lock);
}

std::string abs_norm(const std::string& host) {
  std::error_code ec;
  auto p = std::filesystem::absolute(host, ec);
  if (ec) return {};
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool inside(const std::string& host, const std::string& dir) {
  std::string h = abs_norm(host), d = abs_norm(dir);
  if (h.empty() || d.empty()) return false;
  if (d == "/") return true;
  return h == d || (h.size() > d.size() && h.compare(0, d.size(), d) == 0 && h[d.size()] == '/');
}

// The network-drive guard, applied to where the path really leads: the
// drive it resolves to (relative paths, lower-case letters) and the host
// directory it lands in (two letters mapped to one directory).
bool on_lan(const char* path) {
  char drive = plat::dos_drive_of(path);
  std::string host = plat::dos_to_host(path);
  for (int i = 0; i < Q_DEVICES; ++i) {
    const HardDrv& d = Devices[i];
    if (d.NAME_DRIVE == ' ' || d.NAME_DRIVE == '\0') break;
    if (!d.isLanDrv) continue;
    char letter = plat::dos_upper(std::string(1, d.NAME_DRIVE))[0];
    if (drive == letter) return true;
    std::string dir = plat::drive_dir(letter);
    if (!dir.empty() && !host.empty() && inside(host, dir)) return true;
  }
  return false;
}

// Notes why a host call on a DOS path failed, for the start-up to show.
void note_host_failure(const char* path, const std::string& host, int err) {
  std::string dos = plat::dos_full_path(path);
  if (dos.empty()) dos = path;
  if (host.empty()) {
    char letter = plat::dos_drive_of(path);
    plat::note_failure(dos, {}, letter && plat::drive_dir(letter).empty()
                                    ? "no directory for this drive in [drives]"
                                    : "not a path inside its drive");
  } else {
    plat::note_failure(dos, host, std::strerror(err));
  }
  errno = err;
}

int host_open(const char* path, int flags) {
  std::string host = plat::dos_to_host(path);
  if (host.empty()) {
    note_host_failure(path, host, ENOENT);
    return -1;
  }
  int fd = plat::fileio().open(host, flags);
  if (fd < 0) note_host_failure(path, host, errno);
  return fd;
}

// Notes a failed read or write of a registered handle.
void note_io_failure(int fd) {
  int err = errno;
  if (FileZuv* e = find_fd(fd)) note_host_failure(e->name, plat::dos_to_host(e->name), err);
}

// Registering (addFile): one entry per host handle, at the end of the list.
int addFile(const char* nm, int fd, uint16_t access) {
  if (cntOpenFile >= ZUV_MAX_FILES) {
    registry_debug(690, nullptr);
    return 0;
  }
  auto* e = static_cast<FileZuv*>(give_mem(sizeof(FileZuv), kPoolId));
  if (!e) return 0;
  ++cntOpenFile;
  std::memcpy(e->name, nm, std::strlen(nm) + 1);
  e->fd = fd;
  e->t = uint32_t(plat::wall_to_secs(plat::wall_now()));
  e->numProc = cur_proc();
  e->Count = 1;
  e->access = access;
  e->f_lock = FALSE;
  e->errNo = 0;
  e->nlErr = -1;
  e->pntNext = e->pntPred = nullptr;
  if (!FilesZuv) {
    FilesZuv = e;
  } else {
    FileZuv* last = FilesZuv;
    while (last->pntNext) last = last->pntNext;
    last->pntNext = e;
    e->pntPred = last;
  }
  POS[fd] = 0;
  return 1;
}

void unlink_entry(FileZuv* e) {
  if (e->pntPred) e->pntPred->pntNext = e->pntNext;
  else FilesZuv = e->pntNext;
  if (e->pntNext) e->pntNext->pntPred = e->pntPred;
  POS.erase(e->fd);
  if (cntOpenFile > 0) --cntOpenFile;
  free_mem(e, kPoolId);
}

// One more user of a registered handle; the second and every tenth open of
// one name by one process is noted in the protocol.
int share(FileZuv* e) {
  if (e->f_lock) return -1;
  ++e->Count;
  if (e->Count == 2 || e->Count % 10 == 0) debug_text("File: повторное открытие файла: %.30s"_866, e->name);
  return e->fd;
}

// Closes the host handle of an entry whatever its count; a failure locks it.
int close_entry(FileZuv* e, bool report_remove) {
  int fd = e->fd;
  plat::forget_durable(fd);
  if (plat::fileio().close(fd) != 0) {
    int err = errno;
    if (report_remove) debug_text("Ошибка закрытия файла: %.30s"_866, e->name);
    else debug_text("Ош закрытия файла %02d:0x%X %.30s"_866, fd, unsigned(err), e->name);
    e->f_lock = TRUE;
    e->errNo = int16_t(err);
    e->nlErr = int16_t(P_LINE);
    return -1;
  }
  unlink_entry(e);
  return 0;
}

}  // namespace

int ZUV_open(const char* path, uint16_t mode) {
  if (!path || (mode & ~(0x07 | F_SHARE_MASK))) return -1;
  bool wr = mode & (F_WRONLY | F_RDWR);
  if (wr && on_lan(path)) return -1;
  char nm[80];
  if (!make_name(path, nm)) return -1;
  if (FileZuv* e = find_match(nm)) return share(e);
  int flags = (mode & F_RDWR) || ((mode & F_RDONLY) && (mode & F_WRONLY)) ? plat::IO_READ | plat::IO_WRITE
              : (mode & F_WRONLY)                                          ? plat::IO_WRITE
                                                                           : plat::IO_READ;
  int fd = host_open(path, flags);
  if (fd < 0) return -1;
  if (!addFile(nm, fd, mode)) {
    plat::fileio().close(fd);
    return -1;
  }
  if (FILESHOOK.opened) FILESHOOK.opened(fd);
  return fd;
}

int ZUV_creat(const char* path, int attrib) {
  if (!path || attrib < 0 || attrib >= 8 || on_lan(path)) return -1;
  char nm[80];
  if (!make_name(path, nm)) return -1;
  if (FileZuv* e = find_match(nm)) {
    // A name already held: the create still gives an empty file open for
    // reading and writing at its start, under the handle every user of the
    // name in the process shares (whatever mode it was opened with).
    if (e->f_lock) return -1;
    std::string host = plat::dos_to_host(path);
    if (host.empty() || plat::fileio().reopen(e->fd, host, plat::IO_READ | plat::IO_WRITE |
                                                            plat::IO_CREATE | plat::IO_TRUNC) != 0) {
      note_host_failure(path, host, host.empty() ? ENOENT : errno);
      return -1;
    }
    e->access = F_RDWR;
    POS[e->fd] = 0;
    return share(e);
  }
  int fd = host_open(path, plat::IO_READ | plat::IO_WRITE | plat::IO_CREATE | plat::IO_TRUNC);
  if (fd < 0) return -1;
  if (!addFile(nm, fd, F_RDWR)) {
    plat::fileio().close(fd);
    return -1;
  }
  if (FILESHOOK.opened) FILESHOOK.opened(fd);
  return fd;
}

int ZUV_close(int fd) {
  if (fd == -1) return 0;
  FileZuv* e = find_fd(fd);
  if (!e) {
    debug_text("Некорректная попытка закрытия файла %02d:%03d"_866, fd, int(P_LINE));
    return -1;
  }
  if (e->f_lock) return -1;  // stays locked until the end of the run
  if (e->Count > 1) {
    --e->Count;
    return 0;
  }
  return close_entry(e, false);
}

int ZUV_read(int fd, void* buf, uint16_t count) {
  if (!usable(fd) || !buf) return -1;
  int64_t& pos = POS[fd];
  size_t got = 0;
  while (got < count) {
    long r = plat::fileio().read_at(fd, static_cast<char*>(buf) + got, count - got, uint64_t(pos) + got);
    if (r < 0) {
      note_io_failure(fd);
      if (got == 0) return -1;
      break;
    }
    if (r == 0) break;
    got += size_t(r);
  }
  pos += int64_t(got);
  return int(got);
}

int ZUV_write(int fd, const void* buf, uint16_t count) {
  if (!usable(fd) || !buf) return -1;
  int64_t& pos = POS[fd];
  size_t put = 0;
  while (put < count) {
    long r = plat::fileio().write_at(fd, static_cast<const char*>(buf) + put, count - put, uint64_t(pos) + put);
    if (r != 0) plat::note_write(fd);
    if (r <= 0) {
      if (r < 0) note_io_failure(fd);
      if (put == 0) return -1;
      break;
    }
    put += size_t(r);
  }
  pos += int64_t(put);
  return int(put);
}

int32_t ZUV_lseek(int fd, int32_t offset, int origin) {
  if (!usable(fd)) return -1;
  int64_t base;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = POS[fd]; break;
    case 2: base = plat::fileio().size(fd); break;
    default: errno = EINVAL; return -1;
  }
  if (base < 0) return -1;
  int64_t np = base + offset;
  if (np < 0 || np > INT32_MAX) {
    errno = EINVAL;
    return -1;
  }
  POS[fd] = np;
  return int32_t(np);
}

int32_t ZUV_tell(int fd) {
  if (!usable(fd)) return -1;
  return int32_t(POS[fd]);
}

int ZUV_rewind(int fd) { return ZUV_lseek(fd, 0, 0) == 0 ? 0 : -1; }

// The contents go to the disk, and for a registered file also its entry in
// its directory, so that a file made since the last flush survives a power
// loss with its name. The directory is found again from the registered name;
// when the current DOS directory has changed since a relative open it may not
// be, so only the file's own sync decides the result.
int ZUV_flush(int fd) {
  if (!usable(fd)) return -1;
  if (plat::sync_durable(fd) != 0) return -1;
  if (FileZuv* e = find_fd(fd)) {
    std::string host = plat::dos_to_host(e->name);
    size_t slash = host.find_last_of('/');
    if (!host.empty()) plat::fileio().sync_dir(slash == std::string::npos ? "." : host.substr(0, slash));
  }
  return 0;
}

int ZUV_chsize(int fd, int32_t size) {
  if (!usable(fd) || size < 0) return -1;
  plat::note_write(fd);
  return plat::fileio().truncate(fd, uint64_t(size));
}

int ZUV_durable(int fd, int rank) {
  if (!usable(fd) || !find_fd(fd)) return -1;
  plat::keep_durable(fd, rank);
  return 0;
}

int ZUV_mkdir(const char* path) {
  if (!path || on_lan(path)) return -1;
  const std::string host = plat::dos_to_host(path);
  return host.empty() ? -1 : plat::fileio().mkdir(host);
}

int ZUV_rmdir(const char* path) {
  if (!path || on_lan(path)) return -1;
  const std::string host = plat::dos_to_host(path);
  return host.empty() ? -1 : plat::fileio().rmdir(host);
}

int ZUV_remove(const char* path) {
  if (!path || on_lan(path)) return -1;
  char nm[80];
  if (!make_name(path, nm)) return -1;
  // The remover's own entries of the name are closed (a locked one stays as
  // it is). Another process keeps its handle: the host keeps an unlinked
  // file valid until its last close, so that process's reads and writes go
  // on in the file it opened, and its number is never given to another.
  const int16_t me = cur_proc();
  for (;;) {
    FileZuv* e = nullptr;
    for (FileZuv* x = FilesZuv; x && !e; x = x->pntNext)
      if (!x->f_lock && x->numProc == me && std::strcmp(x->name, nm) == 0) e = x;
    if (!e) break;
    if (close_entry(e, true) != 0) return -1;
  }
  std::string host = plat::dos_to_host(path);
  if (host.empty()) {
    errno = ENOENT;
    return -1;
  }
  return plat::fileio().remove(host);
}

int ZUV_rename(const char* from, const char* to) {
  if (!from || !to || on_lan(from) || on_lan(to)) return -1;
  std::string f = plat::dos_to_host(from), t = plat::dos_to_host(to);
  if (f.empty() || t.empty()) {
    errno = ENOENT;
    return -1;
  }
  plat::DirEntry e;
  if (plat::fileio().stat(t, e) == 0) {  // DOS never replaces an existing name
    errno = EEXIST;
    return -1;
  }
  return plat::fileio().rename(f, t);
}

namespace {

// Where the extension of the name in path[0, n) begins (its dot), n when
// the last part of the path has none.
size_t ext_dot(const char* path, size_t n) {
  for (size_t i = n; i-- > 0;) {
    if (path[i] == '.') return i;
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') break;
  }
  return n;
}

// The name a file rewritten whole is written under, beside it.
bool beside_name(const char* path, char (&out)[80]) {
  size_t n = path ? std::strlen(path) : 0;
  if (n == 0 || n + 4 >= sizeof out) return false;
  std::memcpy(out, path, n + 1);
  const size_t dot = ext_dot(path, n);
  if (dot + 1 < n)
    out[n - 1] = out[n - 1] == '$' ? '#' : '$';
  else
    std::memcpy(out + dot, ".$$$", 5);
  return true;
}

}  // namespace

int ZUV_creat_new(const char* path) {
  char nm[80];
  if (!path || on_lan(path) || !beside_name(path, nm)) return -1;
  return ZUV_creat(nm, 0);
}

int ZUV_close_new(int fd, const char* path, int ok) {
  char nm[80];
  if (fd == -1 || !path || !beside_name(path, nm)) return 0;
  bool good = ok && ZUV_flush(fd) == 0;
  if (ZUV_close(fd) != 0) good = false;
  if (good) {
    std::string from = plat::dos_to_host(nm), to = plat::dos_to_host(path);
    good = !from.empty() && !to.empty() && !on_lan(path) && plat::fileio().rename(from, to) == 0;
    if (good) {
      size_t slash = to.find_last_of('/');
      plat::fileio().sync_dir(slash == std::string::npos ? "." : to.substr(0, slash));
    } else {
      note_host_failure(path, to, errno);
    }
  }
  if (!good) ZUV_remove(nm);
  return good ? 1 : 0;
}

// ---- directory searches -------------------------------------------------

namespace {

void split_pattern(const char* full, std::string& dir, std::string& pat) {
  std::string s(full);
  size_t cut = s.find_last_of("\\/");
  if (cut == std::string::npos) cut = s.size() >= 2 && s[1] == ':' ? 1 : std::string::npos;
  if (cut == std::string::npos) {
    dir = ".";
    pat = s;
  } else {
    dir = s.substr(0, cut + 1);
    pat = s.substr(cut + 1);
  }
  if (pat.empty()) pat.append("*.*");
}

void dos_stamp(int64_t mtime, uint16_t& time, uint16_t& date) {
  time_t tt = time_t(mtime);
  struct tm tm {};
  localtime_r(&tt, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    time = 0;
    date = (1 << 5) | 1;
    return;
  }
  time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

}  // namespace

namespace {

// The entries of the directory walks under way, each read once when its walk
// began. A walk is forgotten when it has given its last entry; of more
// walks left unfinished than kWalks the oldest is forgotten (its next
// ZUV_findnext finds nothing).
struct Walk {
  uint32_t id;
  std::vector<plat::DirEntry> entries;
};
constexpr size_t kWalks = 16;
std::deque<Walk> WALKS;
uint32_t walk_ids = 0;

Walk* find_walk(uint32_t id) {
  for (Walk& w : WALKS)
    if (w.id == id) return &w;
  return nullptr;
}

void end_walk(uint32_t id) {
  for (auto it = WALKS.begin(); it != WALKS.end(); ++it)
    if (it->id == id) {
      WALKS.erase(it);
      return;
    }
}

}  // namespace

int ZUV_findfirst(const char* path, ffblk* block, int attrib) {
  if (!path || !block) return -1;
  if (std::strlen(path) >= sizeof block->ff_pattern) {
    errno = ENOENT;
    return -1;
  }
  std::memset(block, 0, sizeof *block);
  std::strcpy(block->ff_pattern, path);
  block->ff_want = uint8_t(attrib);
  std::string dir, pat;
  split_pattern(block->ff_pattern, dir, pat);
  std::string host = plat::dos_to_host(dir);
  Walk w{++walk_ids, {}};
  if (w.id == 0) w.id = ++walk_ids;  // 0 names no walk
  if (host.empty() || plat::fileio().list(host, w.entries) != 0) {
    errno = ENOENT;
    return -1;
  }
  if (WALKS.size() >= kWalks) WALKS.pop_front();
  WALKS.push_back(std::move(w));
  block->ff_walk = WALKS.back().id;
  return ZUV_findnext(block);
}

int ZUV_findnext(ffblk* block) {
  if (!block || !block->ff_pattern[0]) return -1;
  Walk* w = find_walk(block->ff_walk);
  if (!w) {
    errno = ENOENT;
    return -1;
  }
  std::string dir, pat;
  split_pattern(block->ff_pattern, dir, pat);
  for (size_t i = block->ff_next; i < w->entries.size(); ++i) {
    const plat::DirEntry& e = w->entries[i];
    if (e.dir && !(block->ff_want & FA_DIREC)) continue;
    if (e.name.size() > 12 || !plat::dos_wildcard_match(pat, e.name)) continue;
    std::string up = plat::dos_upper(e.name);
    std::memcpy(block->ff_name, up.c_str(), up.size() + 1);
    block->ff_attrib = e.dir ? FA_DIREC : FA_ARCH;
    block->ff_fsize = e.size > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(e.size);
    dos_stamp(e.mtime, block->ff_ftime, block->ff_fdate);
    block->ff_next = uint32_t(i + 1);
    return 0;
  }
  end_walk(block->ff_walk);
  block->ff_walk = 0;
  errno = ENOENT;
  return -1;
}

// ---- texts, copies, sizes ----------------------------------------------

int ZUV_fprintf(int fd, const char* format, ...) {
  if (fd == -1 || !format) return 0;
  char buf[200];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  // The length when the text was written, 0 when it was not.
  return ZUV_write_string(fd, buf) ? int(std::strlen(buf)) : 0;
}

int ZUV_write_string(int fd, const char* text) {
  if (!text) return 0;
  size_t n = std::strlen(text), done = 0;
  do {
    uint16_t part = uint16_t(std::min<size_t>(n - done, 0xFFFF));
    int w = ZUV_write(fd, text + done, part);
    if (w != part) return 0;
    done += part;
  } while (done < n);
  return int(n) + 2;
}

int ZUV_read_string(int fd, char* buf, int size) {
  if (!buf || size <= 0) return -1;
  int stored = 0;
  bool any = false;
  char c;
  while (stored < size - 1) {
    int r = ZUV_read(fd, &c, 1);
    if (r != 1) break;
    any = true;
    if (c == '\r') continue;
    if (c == '\n') break;
    buf[stored++] = c;
  }
  buf[stored] = '\0';
  return any ? stored : -1;
}

int CopyFile(int target, int source) {
  if (ZUV_rewind(target) != 0 || ZUV_rewind(source) != 0) return 0;
  char buf[128];
  for (;;) {
    int r = ZUV_read(source, buf, sizeof buf);
    if (r < 0) return 0;
    if (r == 0) return 1;
    if (ZUV_write(target, buf, uint16_t(r)) != r) return 0;
  }
}

int CopyFileS(const char* target, const char* source) {
  if (!target || !source) return 0;
  int src = ZUV_open(source, F_RDONLY);
  if (src < 0) return 0;
  // The copy is written beside the target: a failed copy keeps the old one.
  int dst = ZUV_creat_new(target);
  int ok = dst >= 0 && CopyFile(dst, src);
  if (dst >= 0 && !ZUV_close_new(dst, target, ok)) ok = 0;
  ZUV_close(src);
  return ok;
}

int isFileExist(const char* path) {
  if (!path) return 0;
  std::string host = plat::dos_to_host(path);
  plat::DirEntry e;
  return !host.empty() && plat::fileio().stat(host, e) == 0 ? 1 : 0;
}

int32_t get_file_size(const char* path) {
  if (!path) return 0;
  std::string host = plat::dos_to_host(path);
  plat::DirEntry e;
  if (host.empty() || plat::fileio().stat(host, e) != 0) return -1;
  return e.size > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(e.size);
}

int64_t get_disc_space(int drive) {
  char letter = drive == 0 ? plat::dos_getcwd()[0] : char('A' + drive - 1);
  if (drive < 0 || drive > 26) return 0;
  int64_t r = plat::drive_free_space(letter);
  return r < 0 ? 0 : r;
}

int64_t get_ZUV_disc_space(int drive) {
  for (int i = 0; i < Q_DEVICES; ++i) {
    if (Devices[i].NAME_DRIVE == ' ' || Devices[i].NAME_DRIVE == '\0') break;
    if (Devices[i].D_NUMBER == drive) return int64_t(Devices[i].free) * 1000;
  }
  return 0;
}

char* getNewFileNameExt(char* path, const char* ext) {
  if (!path || !ext) return path;
  size_t base = ext_dot(path, std::strlen(path));
  std::string tail;
  if (ext[0] != '.') tail += '.';
  tail += ext;
  if (tail.size() > 79) tail.resize(79);
  if (base + tail.size() > 79) base = 79 - tail.size();  // cut the name, never overrun the 80 bytes
  std::memcpy(path + base, tail.c_str(), tail.size() + 1);
  return path;
}

int searchFile(const char* path) {
  if (!path) return -1;
  char nm[80];
  if (!make_name(path, nm)) return -1;
  FileZuv* e = find_name(nm);
  return e ? e->fd : -1;
}

int getCntOpenFile() { return cntOpenFile; }

int wasFileErr() {
  for (FileZuv* e = FilesZuv; e; e = e->pntNext)
    if (e->f_lock) return 1;
  return 0;
}

void ZUV_closeall() {
  WALKS.clear();
  while (FilesZuv) {
    FileZuv* e = FilesZuv;
    plat::forget_durable(e->fd);
    plat::fileio().close(e->fd);  // for a locked entry this frees its kept number
    unlink_entry(e);
  }
  cntOpenFile = 0;
}

int F_fstart(int count) { return plat::allow_handles(count) ? 1 : 0; }

// The reset: every file closed, the registry and the positions forgotten.
namespace {
void files_reset() {
  ZUV_closeall();
  POS.clear();
}
}  // namespace
RESET_ON(RESET_FILES, files_reset);
