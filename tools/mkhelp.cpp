// mkhelp: makes a help file of the console's help viewer from a plain text.
//
//   mkhelp INPUT.txt OUTPUT.hlp
//
// The input is UTF-8 (converted to CP866) or, when it is not valid UTF-8,
// already CP866. Each input line becomes one help line; CR and LF are
// dropped, tabs become blanks. The output is the indexed help file: byte 0
// the number of lines, byte 1 zero, then a 4-byte little-endian offset of
// each line counted from the end of this table, then the lines, each ended
// by CR LF. A line longer than 80 characters, more than 255 lines, or a
// character that CP866 cannot hold is an error: nothing is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/helpfile.h"
#include "platform/cp866.h"

namespace {

bool valid_utf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    if (uint8_t(s[i]) < 0x80) {
      ++i;
      continue;
    }
    if (cp866::next_utf8(s, i) == 0xFFFD) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkhelp INPUT.txt OUTPUT.hlp\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string all = ss.str();
  const bool utf8 = valid_utf8(all);
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t e = all.find('\n', pos);
    std::string l = all.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? all.size() : e + 1;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    for (char& c : l)
      if (c == '\t') c = ' ';
    if (utf8) {
      std::string t = cp866::from_utf8(l, '\0');
      if (t.find('\0') != std::string::npos) {
        std::cerr << argv[1] << ":" << lines.size() + 1 << ": character not in CP866\n";
        return 1;
      }
      l = t;
    }
    if (l.size() > size_t(HELP_MAX_WIDTH)) {
      std::cerr << argv[1] << ":" << lines.size() + 1 << ": longer than 80 characters\n";
      return 1;
    }
    lines.push_back(l);
  }
  if (lines.size() > size_t(HELP_MAX_LINES)) {
    std::cerr << argv[1] << ": more than 255 lines\n";
    return 1;
  }
  std::string out = help_encode(lines);
  std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
  if (!o.write(out.data(), std::streamsize(out.size()))) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
