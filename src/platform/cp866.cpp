// Run-time CP866 <-> UTF-8 conversion (the compile-time half is in cp866.h).
#include "platform/cp866.h"

namespace cp866 {

// Converts texts between UTF-8 and CP866 at run time, one character at a time, through the tables
// of the header. Both conversions to UTF-8 end in append_utf8, which picks one to four bytes by
// the size of the code point: U+0410 becomes D0 90.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string from_utf8(std::string_view utf8, char unknown) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // A malformed sequence comes back as U+FFFD, which CP866 lacks, so it turns into `unknown` as
    // well.
    int c = from_unicode(next_utf8(utf8, i));
    out += c < 0 ? unknown : char(c);
  }
  return out;
}

std::string to_utf8(std::string_view text) {
  std::string out;
  // Only a first guess: box-drawing characters take three bytes each.
  out.reserve(text.size() * 2);
  for (unsigned char b : text) {
    // Control characters stay controls in converted text.
    append_utf8(out, b < 0x20 ? char32_t(b) : kUnicode[b]);
  }
  return out;
}

std::string to_utf8_shown(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char b : text) append_utf8(out, kUnicode[b]);
  return out;
}

}  // namespace cp866
