// Drives and DOS paths: the centre names its files with DOS paths
// ("C:\ZUV\ARX\FILE.DAT", or relative to the current DOS directory); this
// room maps each drive letter to a host directory and turns such a path into
// a host path.
//
// Drive map: settings [drives] C = DIR, D = DIR, ... (ZUV_DRIVES_D=DIR in the
// environment); [drives] removable = A B marks drives as diskettes, and
// removable_size = BYTES bounds what each of them holds. Drive C defaults to the current directory, the centre's data
// directory; every other drive is absent unless the settings name it.
//
// Translation: '\' and '/' separate names; each name is matched without
// regard to case against the entries that exist on the host (an exact match
// wins); a name that does not exist yet comes out in upper case, so new files
// and directories are created in upper case. Trailing dots of a name are
// dropped as DOS drops them ("NAME." is NAME). "." stays, ".." goes up one
// level but never above its drive's directory: such a path is refused, as is
// a path on an absent drive, an empty path and a path with a NUL or a
// character the host cannot take in a name. A refused path translates to an
// empty string; callers treat it like a file that cannot be opened.
//
// Every host access goes through the file seam (platform/fileio.h), so tests
// that swap the seam see the same translation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Host directory of a drive letter (either case); empty when the drive is absent.
std::string drive_dir(char letter);

// Current DOS directory in full form, "C:\" at start.
std::string dos_getcwd();
// Changes the current DOS drive and directory; false when the path is
// refused or is not a directory on the host.
bool dos_chdir(std::string_view dos_path);
// Back to the root of drive C as the current directory (the reset).
void dos_chdir_reset();

// The full DOS form of a path: upper-case drive letter, '\' separators, "."
// and ".." applied, names upper-cased ("C:\ZUV\ARX\FILE.DAT"). Empty when
// the path is refused (see above).
std::string dos_full_path(std::string_view dos_path);
// The drive letter (upper case) that a path resolves to, 0 when refused.
char dos_drive_of(std::string_view dos_path);
// The host path of a DOS path, empty when refused.
std::string dos_to_host(std::string_view dos_path);

// DOS names upper-cased (Latin and CP866 Cyrillic letters).
std::string dos_upper(std::string_view s);
// DOS wildcard match without regard to case: '*' any run of characters, '?'
// one character; "NAME.*" also matches "NAME", "*.*" matches every name.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

// Free bytes on the host file system of a drive, -1 when the drive is
// absent or the host cannot tell. A removable drive holds at most
// [drives] removable_size bytes when the settings give it (a diskette's
// 1457664): its free space is then that less what its directory's files
// hold, so that a host directory fills up as a diskette does.
int64_t drive_free_space(char letter);
// Total bytes of the host file system of a drive (of a removable drive,
// its removable_size when given), -1 as above.
int64_t drive_total_space(char letter);
// The settings mark the drive as removable ([drives] removable = A B: the
// letters of the drives that stand for diskettes, which the long-term
// archive may clear before it writes to them).
bool drive_removable(char letter);

// The lock on the data directory (flock of ZUV.LCK in drive C's directory),
// so that two centres never write one archive. False, with the reason in
// *reason, when another centre holds it or the file cannot be made. Taking
// it again while held is true; unlock_data_dir lets it go.
bool lock_data_dir(std::string* reason = nullptr);
void unlock_data_dir();

}  // namespace plat
