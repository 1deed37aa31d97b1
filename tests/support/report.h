// The report of an end-to-end run: what the far ends found inside the
// centre's process, written one "key=value" a line (line ends inside a
// value written as "|") before the centre ends, and read by the test once
// it has ended.
#pragma once

#include <fstream>
#include <map>
#include <string>

namespace zuvtest {

inline void write_report(const std::string& path, const std::map<std::string, std::string>& seen) {
  std::ofstream out(path);
  for (auto& [k, v] : seen) {
    std::string one_line = v;
    for (char& ch : one_line)
      if (ch == '\n' || ch == '\r') ch = '|';
    out << k << '=' << one_line << '\n';
  }
}

inline std::map<std::string, std::string> read_report(const std::string& path) {
  std::map<std::string, std::string> m;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return m;
}

}  // namespace zuvtest
