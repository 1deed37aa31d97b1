// CP866, the code page of every text of the centre.
//
// Sources are UTF-8; at run time every text is CP866. The literal suffix _866
// converts a UTF-8 literal at compile time, so Russian texts read naturally in
// the sources and come out byte-exact:
//
//     t_error(0, "Hевеpный паpаметp"_866);
//
// A character that CP866 cannot hold is a compile-time error. The run-time
// tables turn CP866 into Unicode for the terminal and the tools and back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp866 {

// Unicode code point of each CP866 byte. Bytes below 0x20 and 0x7F carry the
// display glyphs of the PC character set, so a screen cell always shows
// something; texts use them only as control characters.
inline constexpr std::array<char32_t, 256> kUnicode = [] {
  std::array<char32_t, 256> t{};
  constexpr char32_t low[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  constexpr char32_t box[48] = {
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
  constexpr char32_t tail[16] = {
      0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};
  for (int i = 0; i < 32; ++i) t[i] = low[i];
  for (int i = 0x20; i < 0x7F; ++i) t[i] = char32_t(i);
  t[0x7F] = 0x2302;
  for (int i = 0; i < 32; ++i) t[0x80 + i] = 0x0410 + i;  // А..Я
  for (int i = 0; i < 16; ++i) t[0xA0 + i] = 0x0430 + i;  // а..п
  for (int i = 0; i < 48; ++i) t[0xB0 + i] = box[i];
  for (int i = 0; i < 16; ++i) t[0xE0 + i] = 0x0440 + i;  // р..я
  for (int i = 0; i < 16; ++i) t[0xF0 + i] = tail[i];
  return t;
}();

// The CP866 byte of a code point; -1 when CP866 has none. Control characters
// (below 0x20) map to themselves.
constexpr int from_unicode(char32_t c) {
  if (c < 0x80) return int(c);
  if (c >= 0x0410 && c <= 0x042F) return 0x80 + int(c - 0x0410);
  if (c >= 0x0430 && c <= 0x043F) return 0xA0 + int(c - 0x0430);
  if (c >= 0x0440 && c <= 0x044F) return 0xE0 + int(c - 0x0440);
  for (int i = 1; i < 256; ++i)
    if (kUnicode[i] == c) return i;
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for a
// malformed sequence (and skips one byte).
constexpr char32_t next_utf8(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) { ++i; return 0xFFFD; }
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb >> 6) != 2) { ++i; return 0xFFFD; }
    c = (c << 6) | (cb & 0x3F);
  }
  i += len;
  return c;
}

// Run-time conversions for the tools, the terminal and tests.
std::string from_utf8(std::string_view utf8, char unknown = '?');
std::string to_utf8(std::string_view cp866_text);
// The same for a text a file supplied: every byte as the screen shows it,
// control characters as their glyphs, so that none reaches a terminal as a
// control (a bell, an escape sequence).
std::string to_utf8_shown(std::string_view cp866_text);
void append_utf8(std::string& out, char32_t c);

namespace detail {
template <std::size_t N>
struct Utf8Text {
  char b[N]{};
  consteval Utf8Text(const char (&a)[N]) {
    for (std::size_t i = 0; i < N; ++i) b[i] = a[i];
  }
};

template <Utf8Text S>
consteval auto encode() {
  std::array<char, sizeof(S.b)> out{};
  std::string_view in(S.b, sizeof(S.b) - 1);
  std::size_t i = 0, o = 0;
  while (i < in.size()) {
    int c = from_unicode(next_utf8(in, i));
    if (c < 0) throw "character not in CP866";  // a compile-time error
    out[o++] = static_cast<char>(c);
  }
  return out;
}

template <Utf8Text S>
inline constexpr auto kEncoded = encode<S>();
}  // namespace detail
}  // namespace cp866

// "Текст"_866: the CP866 bytes of a UTF-8 literal, NUL-terminated, in static
// storage.
template <cp866::detail::Utf8Text S>
consteval const char* operator""_866() {
  return cp866::detail::kEncoded<S>.data();
}
