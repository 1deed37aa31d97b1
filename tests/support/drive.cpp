// The temporary drive C of tests/support/drive.h.
#include "support/drive.h"

#include <cstdlib>
#include <vector>

#include "kernel/reset.h"
#include "platform/settings.h"

namespace zuvtest {

// An empty return means mkdtemp failed; C is then mapped to an empty path.
std::string fresh_drive_c(const std::string& tag) {
  std::string pattern = "/tmp/zuv_" + tag + "_XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* dir = mkdtemp(buf.data());
  std::string path = dir ? dir : "";
  zuv_reset();
  // Has to follow zuv_reset, which would clear the mapping again.
  plat::settings_set("drives", "C", path);
  return path;
}

}  // namespace zuvtest
