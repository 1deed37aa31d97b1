// The lines of a protocol file written since a position, as UTF-8 text:
// split at CR LF, empty pieces left out. *from moves to the write position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/files.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace zuvtest {

// The protocol's three files (C:\PROT.LOG, C:\PROT2.LOG, C:\PROT3.LOG)
// and its direction `dir` with the one line `line`; true when opened.
inline bool open_protocol(STB_ROUTE& dir, int line) {
  static char names[3][24] = {"C:\\PROT.LOG", "C:\\PROT2.LOG", "C:\\PROT3.LOG"};
  for (int h = 1; h <= 3; ++h) NAME_PROT[h] = names[h - 1];
  if (prot_st() != 0) return false;
  dir = STB_ROUTE{};
  dir.line1 = int16_t(line);
  dir.kline = 1;
  STB_PROT = &dir;
  return true;
}

inline std::vector<std::string> protocol_lines(int file, int32_t* from) {
  std::vector<std::string> out;
  const int32_t end = PROT_END[file];
  if (end < *from) *from = 0;  // the writer went round
  std::string raw(size_t(end - *from), '\0');
  ZUV_lseek(F_PROT[file], *from, 0);
  ZUV_read(F_PROT[file], raw.data(), uint16_t(raw.size()));
  *from = end;
  for (size_t at = 0; at < raw.size();) {
    size_t e = raw.find("\r\n", at);
    if (e == std::string::npos) e = raw.size();
    std::string l = cp866::to_utf8(raw.substr(at, e - at));
    at = e + 2;
    if (!l.empty()) out.push_back(l);
  }
  return out;
}

}  // namespace zuvtest
