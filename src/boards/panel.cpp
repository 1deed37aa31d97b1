// The commutation panel tables (panel.h). Empty until a panel is loaded.
#include "boards/panel.h"

#include "kernel/reset.h"

KMT_PAIR* S_KMT[8] = {};
int16_t Q_KMT[8] = {};

// The reset: no panel loaded (the pairs were pool blocks, which the kernel
// releases).
namespace {
void panels_reset() {
  for (auto& p : S_KMT) p = nullptr;
  for (auto& q : Q_KMT) q = 0;
}
}  // namespace
RESET_ON(RESET_BOARDS, panels_reset);
