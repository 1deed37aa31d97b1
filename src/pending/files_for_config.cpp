// Weak stand-ins for the file layer calls of the configuration room: every
// call fails, so nothing is read or written until the real layer is linked.
#include "config/needs_files.h"

__attribute__((weak)) int ZUV_open(const char*, uint16_t) { return -1; }
__attribute__((weak)) int ZUV_creat(const char*, int) { return -1; }
__attribute__((weak)) int ZUV_close(int) { return -1; }
__attribute__((weak)) int ZUV_read(int, void*, uint16_t) { return -1; }
__attribute__((weak)) int ZUV_write(int, const void*, uint16_t) { return -1; }
__attribute__((weak)) int32_t ZUV_lseek(int, int32_t, int) { return -1; }
__attribute__((weak)) int ZUV_rewind(int) { return -1; }
__attribute__((weak)) int ZUV_remove(const char*) { return -1; }
__attribute__((weak)) int32_t get_file_size(const char*) { return -1; }
