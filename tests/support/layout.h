// Checks of a record's little-endian layout against its offset table: each
// field alone set to a pattern must land at its offset with every other
// byte zero, and nothing is written past the record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zuvtest {

// One field of a layout: where it lies and how to give it a value.
template <typename R>
struct Field {
  const char* name;
  size_t off, size;
  void (*set)(R&, uint32_t);
};

template <typename R, size_t N>
void check_layout(const Field<R> (&fields)[N], size_t size, void (*enc)(const R&, uint8_t*)) {
  for (const Field<R>& f : fields) {
    R r{};
    const uint32_t v = f.size == 1 ? 0xA5u : f.size == 2 ? 0xA5B6u : 0xA1B2C3D4u;
    f.set(r, v);
    std::vector<uint8_t> out(size + 8, 0xEE);
    enc(r, out.data());
    for (size_t i = 0; i < size; ++i) {
      uint8_t want = 0;
      if (i >= f.off && i < f.off + f.size) want = uint8_t(v >> (8 * (i - f.off)));
      EXPECT_EQ(out[i], want) << f.name << " byte " << i;
    }
    EXPECT_EQ(out[size], 0xEE) << f.name << ": written past the record";
  }
}

inline uint16_t le16(const uint8_t* b, size_t off) { return uint16_t(b[off] | b[off + 1] << 8); }

}  // namespace zuvtest

// A field of record type R at byte off, size bytes wide.
#define LAYOUT_FIELD(R, field, off, size) \
  zuvtest::Field<R> { #field, off, size, [](R& r, uint32_t v) { std::memcpy(&r.field, &v, size); } }
