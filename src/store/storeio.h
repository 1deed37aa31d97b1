// Record reads and writes of the store's files at a byte offset, through the
// file layer; internal to the store room. Both report whether the whole
// record went through.
#pragma once

#include <cstdint>

#include "files/files.h"

namespace store_io {

// 1 when all n bytes were written at off.
inline int put(int fd, uint32_t off, const void* buf, uint16_t n) {
  if (fd < 0 || ZUV_lseek(fd, int32_t(off), 0) != int32_t(off)) return 0;
  return ZUV_write(fd, buf, n) == n ? 1 : 0;
}
// Bytes read at off (short at the end of the file), -1 on failure.
inline int get(int fd, uint32_t off, void* buf, uint16_t n) {
  if (fd < 0 || ZUV_lseek(fd, int32_t(off), 0) != int32_t(off)) return -1;
  return ZUV_read(fd, buf, n);
}

// Lays a file out: n records of the same size bytes from its start; the
// count written so far goes to shown (null: nowhere) after each write. 1, or
// 0 on a failed write.
int fill(int file, const uint8_t* rec, uint32_t size, uint32_t n, void (*shown)(uint32_t));

}  // namespace store_io
