// Weak stand-ins for the kernel names the console library uses; the
// kernel's real definitions override them. Until then the program is in its
// start-up (START_ZUV = 1), where the console reads the keyboard by polling,
// and the wait returns no event.
#include "kernel/kernel.h"
#include "kernel/timers.h"

#include <cstdlib>

__attribute__((weak)) int16_t START_ZUV = 1;
__attribute__((weak)) SIORS ACT_PROC = {};
__attribute__((weak)) uint16_t P_LINE = 0;
__attribute__((weak)) int get_rs_p() { return 1; }
__attribute__((weak)) void* give_mem(uint32_t size, int16_t) { return size ? std::calloc(1, size) : nullptr; }
__attribute__((weak)) void free_mem(void* ptr, int16_t) { std::free(ptr); }
__attribute__((weak)) void sound_start(const SSOUND*, int16_t) {}
