// The memory this machine has free for the centre: what the host could give
// the program now (the available memory of the host, as its kernel counts
// it). The centre shows it and judges a shortage by it.
//
// Tests may fix the figure. Fails softly: -1 when the host does not say.
#pragma once

#include <cstdint>

namespace plat {

// Bytes free now, or -1 when the host cannot tell.
int64_t host_free_memory();
// Tests: from now on host_free_memory() gives `bytes` (-1 a failure);
// host_free_memory_real() goes back to the host's figure.
void host_free_memory_fix(int64_t bytes);
void host_free_memory_real();

}  // namespace plat
