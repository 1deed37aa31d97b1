// Drives and DOS paths (see drives.h): the drive map from the settings, the
// current DOS directory, the translation of DOS paths into host paths, DOS
// wildcards, free space and the lock on the data directory. All host access
// goes through the file seam.
#include "platform/drives.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fileio.h"
#include "platform/settings.h"

namespace plat {
namespace {

// Maps DOS paths onto host directories and answers questions about drives. Nearly every path goes
// through resolve, which applies the current directory and refuses what cannot be mapped;
// dos_full_path spells the result in DOS form and dos_to_host looks for the matching host names.
// The current directory is shared state: it is kept as a full upper-case path that ends in a
// backslash, and resolve relies on that form. The space functions work on the drive's host
// directory, and the lock is a descriptor held open from lock_data_dir to unlock_data_dir.
std::string g_cwd = "C:\\";
int g_lock_fd = -1;

// Upper case of a CP866 byte. The Russian small letters lie in two blocks with different
// distances: A0 becomes 80, but E0 becomes 90. Bytes above F1 are left as they are.
unsigned char up(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xA0 && c <= 0xAF) return c - 0x20;  // а..п
  if (c >= 0xE0 && c <= 0xEF) return c - 0x50;  // р..я
  if (c == 0xF1) return 0xF0;                    // ё
  return c;
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

struct Resolved {
  char drive = 0;
  std::vector<std::string> names;
};

// Runs of separators and a trailing one give no empty names: "A\\B\" yields A and B.
void split_into(std::string_view s, std::vector<std::string>& out) {
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    while (j < s.size() && !is_sep(s[j])) ++j;
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j + 1;
  }
}

// Applies the current directory, "." and ".."; false when the path is
// refused.
bool resolve(std::string_view p, Resolved& r) {
  if (p.empty()) return false;
  // Control characters are refused; bytes from 0x80 up pass, since the loop reads them as
  // unsigned.
  for (unsigned char c : p)
    if (c < 0x20) return false;
  char cur = g_cwd[0];
  size_t i = 0;
  if (p.size() >= 2 && p[1] == ':') {
    char d = char(up(static_cast<unsigned char>(p[0])));
    if (d < 'A' || d > 'Z') return false;
    r.drive = d;
    i = 2;
  } else {
    r.drive = cur;
  }
  std::string_view rest = p.substr(i);
  std::vector<std::string> parts;
  // There is one current directory, not one per drive: with C: current, "D:X" starts from the top
  // of D:. substr(3) skips the drive, colon and backslash.
  if ((rest.empty() || !is_sep(rest[0])) && r.drive == cur) split_into(std::string_view(g_cwd).substr(3), parts);
  split_into(rest, parts);
  for (auto& n : parts) {
    if (n == ".") continue;
    // Names are taken back as they come: "A\..\B" leaves B, while "A\..\..\B" is refused.
    if (n == "..") {
      if (r.names.empty()) return false;  // never above the drive's directory
      r.names.pop_back();
      continue;
    }
    // Names made of dots alone are refused here, so stripping the trailing dots below cannot empty
    // a name.
    if (n.find(':') != std::string::npos || n.find_first_not_of('.') == std::string::npos) return false;
    while (n.back() == '.') n.pop_back();  // DOS ignores trailing dots: "NAME." is NAME
    r.names.push_back(n);
  }
  // A drive without a directory in the settings does not exist.
  return !drive_dir(r.drive).empty();
}

std::string join_host(const std::string& base, const std::string& name) {
  if (base.empty() || base == ".") return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

// Any failure of stat counts as absent, not only a missing file.
bool exists(const std::string& host) {
  DirEntry e;
  return fileio().stat(host, e) == 0;
}

}  // namespace

// Only C: has a default, the program's current directory; other letters give an empty string until
// they are set.
std::string drive_dir(char letter) {
  char d = char(up(static_cast<unsigned char>(letter)));
  if (d < 'A' || d > 'Z') return {};
  return setting("drives", std::string(1, d), d == 'C' ? "." : "");
}

std::string dos_upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = char(up(static_cast<unsigned char>(c)));
  return r;
}

// Purely textual apart from the drive check: the path need not exist. Empty means refused.
std::string dos_full_path(std::string_view dos_path) {
  Resolved r;
  if (!resolve(dos_path, r)) return {};
  std::string out{r.drive, ':', '\\'};
  for (size_t k = 0; k < r.names.size(); ++k) {
    if (k) out += '\\';
    out += dos_upper(r.names[k]);
  }
  return out;
}

char dos_drive_of(std::string_view dos_path) {
  Resolved r;
  return resolve(dos_path, r) ? r.drive : 0;
}

// Host names may differ in case from the DOS name. Each level tries the name as given, then in
// upper case, then the first directory entry equal to it without regard to case. With C: at its
// default and a host directory Data, "c:\data\new.txt" gives "Data/NEW.TXT" when the file is
// absent.
std::string dos_to_host(std::string_view dos_path) {
  Resolved r;
  if (!resolve(dos_path, r)) return {};
  std::string host = drive_dir(r.drive);
  bool found = true;  // the directory so far exists on the host
  std::vector<DirEntry> entries;
  for (const auto& n : r.names) {
    std::string name = dos_upper(n);
    if (found) {
      if (exists(join_host(host, n))) {
        name = n;
      } else if (!exists(join_host(host, name))) {
        name.clear();
        // A directory that cannot be listed is treated like one without a match.
        if (fileio().list(host.empty() ? "." : host, entries) == 0)
          for (const auto& e : entries)
            if (dos_upper(e.name) == dos_upper(n)) {
              name = e.name;
              break;
            }
        if (name.empty()) {
          name = dos_upper(n);
          // Nothing below a missing name can exist, so the remaining names are just put in upper
          // case without asking the host.
          found = false;
        }
      }
    }
    host = join_host(host, name);
  }
  return host.empty() ? std::string(".") : host;
}

std::string dos_getcwd() { return g_cwd; }

bool dos_chdir(std::string_view dos_path) {
  std::string full = dos_full_path(dos_path);
  if (full.empty()) return false;
  DirEntry e;
  // The directory must exist before g_cwd changes; on failure the old one stays.
  if (fileio().stat(dos_to_host(full), e) != 0 || !e.dir) return false;
  // The top of a drive, "C:\", already ends in the backslash.
  if (full.back() != '\\') full += '\\';
  g_cwd = full;
  return true;
}

void dos_chdir_reset() { g_cwd = "C:\\"; }

namespace {
// Matches with one step of memory: star is the last '*' seen and mark is where the text it covers
// ends. On a mismatch that '*' takes one more character and matching resumes after it. "A*C"
// against "ABCC" first lets '*' cover B, then BC, and so succeeds.
bool glob(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || up(static_cast<unsigned char>(p[pi])) == up(static_cast<unsigned char>(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}
}  // namespace

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
  // In DOS "*.*" means every file, also those without a dot.
  if (pattern == "*.*" || glob(pattern, name)) return true;
  // A name without an extension also fits a pattern ending in ".*": "AB.*" matches "AB", but not
  // "ABC".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

namespace {

// Bytes the files below a host directory hold (links not followed; a
// bound of levels, so that a loop of directories ends).
int64_t held_bytes(const std::string& dir, int level) {
  std::vector<DirEntry> entries;
  if (level > 16 || fileio().list(dir, entries) != 0) return 0;
  int64_t sum = 0;
  for (const DirEntry& e : entries) {
    const std::string path = join_host(dir, e.name);
    DirEntry st;
    // The entry is asked for again by its full path; one that cannot be read, or is a link, adds
    // nothing.
    if (fileio().stat(path, st) != 0 || st.link) continue;
    sum += st.dir ? held_bytes(path, level + 1) : int64_t(st.size);
  }
  return sum;
}

// The size a removable drive holds, 0 when the settings give none.
int64_t removable_size(char letter) { return drive_removable(letter) ? setting_int("drives", "removable_size", 0) : 0; }

}  // namespace

// A removable drive with a set size has what its files leave of it, but no more than the host has:
// size 1000 with 400 held gives 600, with 1200 held gives 0. The result is -1 for a drive without
// a directory.
int64_t drive_free_space(char letter) {
  std::string d = drive_dir(letter);
  if (d.empty()) return -1;
  const int64_t host = fileio().free_space(d);
  const int64_t size = removable_size(letter);
  if (size <= 0 || host < 0) return host;
  return std::max<int64_t>(0, std::min(host, size - held_bytes(d, 0)));
}

int64_t drive_total_space(char letter) {
  std::string d = drive_dir(letter);
  if (d.empty()) return -1;
  const int64_t size = removable_size(letter);
  return size > 0 ? size : fileio().total_space(d);
}

bool drive_removable(char letter) {
  const char d = char(up(static_cast<unsigned char>(letter)));
  if (d < 'A' || d > 'Z') return false;
  // The setting is read letter by letter, so "AB" and "a, b" name the same drives.
  for (char c : setting("drives", "removable"))
    if (char(up(static_cast<unsigned char>(c))) == d) return true;
  return false;
}

bool lock_data_dir(std::string* reason) {
  // A repeated call succeeds without opening the file again, so one unlock_data_dir is enough.
  if (g_lock_fd >= 0) return true;
  std::string path = dos_to_host("C:\\ZUV.LCK");
  int fd = fileio().open(path, IO_READ | IO_WRITE | IO_CREATE);
  if (fd < 0) {
    if (reason) *reason = "cannot make the lock file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (fileio().lock(fd) != 0) {
    // Saved first, because the close may change errno before the message is built.
    int e = errno;
    fileio().close(fd);
    if (reason)
      *reason = e == EWOULDBLOCK ? "another centre works in the data directory " + drive_dir('C') + " (it holds " + path + ")"
                                 : "cannot lock " + path + ": " + std::strerror(e);
    return false;
  }
  // The descriptor stays open for as long as the lock is needed.
  g_lock_fd = fd;
  return true;
}

// Closes the descriptor but leaves the lock file in place; calling it without a lock does nothing.
void unlock_data_dir() {
  if (g_lock_fd >= 0) fileio().close(g_lock_fd);
  g_lock_fd = -1;
}

}  // namespace plat
