// Encoding and decoding of the indexed help file (see helpfile.h).
#include "console/helpfile.h"

std::string help_encode(const std::vector<std::string>& lines) {
  if (lines.size() > size_t(HELP_MAX_LINES)) return {};
  std::string out;
  out += char(lines.size());
  out += char(0);
  uint32_t off = 0;
  for (const std::string& l : lines) {
    // The readers end a line at CR or LF, so one inside a line would cut it short.
    if (l.size() > size_t(HELP_MAX_WIDTH) || l.find_first_of("\r\n") != std::string::npos) return {};
    for (int k = 0; k < 4; ++k) out += char((off >> (8 * k)) & 0xFF);
    // The 2 counts CR LF: for "AB" and "C" the offsets are 0 and 4, and the text starts at byte
    // 10, after the head and two entries.
    off += uint32_t(l.size() + 2);
  }
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::vector<std::string> help_decode(const std::string& bytes) {
  std::vector<std::string> lines;
  if (bytes.size() < 2) return lines;
  // Without the cast a count above 127 would turn negative where char is signed.
  size_t n = uint8_t(bytes[0]);
  size_t base = 2 + 4 * n;
  for (size_t i = 0; i < n; ++i) {
    std::string l;
    // An entry cut off by the end of the bytes still yields an empty line, so the result keeps n
    // lines and their numbering.
    if (2 + 4 * i + 3 < bytes.size()) {
      uint32_t off = uint32_t(uint8_t(bytes[2 + 4 * i])) | uint32_t(uint8_t(bytes[3 + 4 * i])) << 8 |
                     uint32_t(uint8_t(bytes[4 + 4 * i])) << 16;
      for (size_t p = base + off; p < bytes.size() && bytes[p] != '\r' && bytes[p] != '\n' &&
                                  l.size() < size_t(HELP_MAX_WIDTH);
           ++p)
        l += bytes[p];
    }
    lines.push_back(l);
  }
  return lines;
}
