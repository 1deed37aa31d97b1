// A fresh temporary directory as the centre's drive C, for tests that lay
// out files: the whole program is reset first (zuv_reset, every setting
// cleared with it), so nothing of an earlier test leaks in.
#pragma once

#include <string>

namespace zuvtest {

// Resets the program, makes /tmp/zuv_<tag>_XXXXXX, maps drive C to it and
// returns its path.
std::string fresh_drive_c(const std::string& tag);

}  // namespace zuvtest
