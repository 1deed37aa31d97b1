// Weak stand-ins for the kernel state and pool that the file layer uses,
// until the kernel room defines them: no process is running (the start-up
// owns every file) and the pool hands out zero-filled heap blocks.
#include <cstdlib>

#include "kernel/kernel.h"

__attribute__((weak)) uint16_t P_LINE = 0;
__attribute__((weak)) int16_t START_ZUV = 1;
__attribute__((weak)) uint16_t PROC_FON = 0;
__attribute__((weak)) void* give_mem(uint32_t size, int16_t) { return std::calloc(1, size ? size : 1); }
__attribute__((weak)) void free_mem(void* ptr, int16_t) { std::free(ptr); }
