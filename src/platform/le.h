// Little-endian byte order of the records the centre writes to disk, to the
// reserve journal and on wires: 16- and 32-bit values put into and taken out
// of byte buffers, and bit fields of packed words. Used by every record
// codec; nothing here can fail.
#pragma once

#include <cstdint>

namespace le {

inline void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int16_t gets16(const uint8_t* p) { return int16_t(get16(p)); }
inline int32_t gets32(const uint8_t* p) { return int32_t(get32(p)); }

// One bit field of a packed word: the value placed at its first bit, and
// taken back.
inline uint16_t bits(unsigned v, int at, int width) {
  return uint16_t((v & ((1u << width) - 1)) << at);
}
inline uint16_t field(uint16_t w, int at, int width) {
  return uint16_t((w >> at) & ((1u << width) - 1));
}

}  // namespace le
