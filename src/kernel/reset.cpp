// The one reset (see reset.h): the registry of the rooms' resets, the
// kernel's own, and the platform's state after it.
//
// Owns the registry (a function-local list, so that registrations made
// while the program is loaded find it whatever the order of the files).
// Nothing fails.
#include "kernel/reset.h"

#include <algorithm>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/durable.h"
#include "platform/failure.h"
#include "platform/fileio.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "platform/sound.h"

namespace {

struct Entry {
  ResetFloor floor;
  void (*fn)();
};

std::vector<Entry>& registry() {
  static std::vector<Entry> r;
  return r;
}

// The kernel: processes, queues, timers and the ring, the pool, the clock.
void kernel_state() {
  kernel_reset();
  mem_release_all();
  Q_YPR_LINE = 100;
  Q_YPR_MAX = 16384;
  TEK_DAT = ZDATE{1990, 1, 1};
  TEK_TIME = ZTIME{};
}

// What the platform keeps between calls.
void platform_state() {
  plat::pump_reset();
  plat::settings_clear();
  plat::key_reset();
  plat::key_esc_when_empty(true);
  plat::set_fileio(nullptr);
  plat::durable_reset();
  plat::unlock_data_dir();
  plat::dos_chdir_reset();
  plat::use_real_clock();
  plat::sound_tone(0);
  plat::clear_failure_note();
}

}  // namespace

bool reset_register(ResetFloor floor, void (*fn)()) {
  registry().push_back({floor, fn});
  return true;
}

void zuv_reset() {
  std::vector<Entry> order = registry();
  std::stable_sort(order.begin(), order.end(),
                   [](const Entry& a, const Entry& b) { return a.floor > b.floor; });
  for (const Entry& e : order) e.fn();
  kernel_state();
  platform_state();
}
