// The host's free memory behind platform/hostmem.h: sysinfo(2).
#include "platform/hostmem.h"

#include <sys/sysinfo.h>

namespace plat {
namespace {
bool g_fixed = false;
int64_t g_bytes = 0;
}  // namespace

int64_t host_free_memory() {
  if (g_fixed) return g_bytes;
  struct sysinfo si {};
  if (sysinfo(&si) != 0) return -1;
  // Free memory and what the host would give back from its buffers at once.
  return (int64_t(si.freeram) + int64_t(si.bufferram)) * int64_t(si.mem_unit ? si.mem_unit : 1);
}

void host_free_memory_fix(int64_t bytes) {
  g_fixed = true;
  g_bytes = bytes;
}

void host_free_memory_real() { g_fixed = false; }

}  // namespace plat
