// The host's files without their syncs: every call goes to the Unix file
// seam except sync and sync_dir, which are only counted. For tests whose
// subject is what the files hold, not when it reaches the disk.
#pragma once

#include "platform/fileio.h"

namespace zuvtest {

class NoSyncFileIo : public plat::FileIoFilter {
 public:
  NoSyncFileIo() : FileIoFilter(plat::unix_fileio()) {}
  long syncs = 0;
  int sync(int) override { return ++syncs, 0; }
  int sync_dir(const std::string&) override { return ++syncs, 0; }
};

}  // namespace zuvtest
