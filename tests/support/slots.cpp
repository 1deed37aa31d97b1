// Test bodies in process slots (tests/support/slots.h).
#include "support/slots.h"

#include <gtest/gtest.h>

#include <map>

#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "run/run.h"
#include "support/kernel.h"

namespace zuvtest {

namespace {

constexpr uint8_t CODE_START = 0xE1;  // a body may begin
constexpr uint8_t CODE_DONE = 0xE2;   // a body has returned
constexpr uint8_t CODE_TURN = 0xE3;   // the event of pass_turn

std::map<int, SlotBody> g_bodies;
std::map<int, SlotBody> g_services;
int g_left = 0;
int g_limit = 0;

void post(int slot, uint8_t code) { write_inp_rs(make_siors(EV_CMD, uint16_t(slot), code)); }

// Every slot but the console's: runs its body once the console says so,
// then idles.
void slot_body() {
  const int me = P_LINE;
  for (;;) {
    if (ACT_PROC.sourc == EV_CMD && ACT_PROC.s == CODE_START) {
      if (auto sv = g_services.find(me); sv != g_services.end()) sv->second();
      auto it = g_bodies.find(me);
      if (it != g_bodies.end()) {
        it->second();
        --g_left;
        post(PROC_FON, CODE_DONE);
      }
    }
    get_rs_p();
  }
}

void console_body() {
  for (auto& [slot, body] : g_services) post(slot, CODE_START);
  for (auto& [slot, body] : g_bodies)
    if (slot != int(P_LINE)) post(slot, CODE_START);
  // A body of the console's own slot runs here, as a console window does.
  if (auto it = g_bodies.find(int(P_LINE)); it != g_bodies.end()) {
    it->second();
    --g_left;
  }
  int seconds = 0;
  timer_start_n(PROC_FON, 1);
  while (g_left > 0) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_TIMER && ACT_PROC.line == PROC_FON) {
      if (++seconds > g_limit) {
        ADD_FAILURE() << g_left << " bodies still running after " << g_limit << " s";
        break;
      }
      timer_start_n(PROC_FON, 1);
    }
  }
  proc_exit_to_main();
}

}  // namespace

void run_in_slots(int slots, const std::vector<std::pair<int, SlotBody>>& bodies, int limit_s) {
  g_bodies.clear();
  for (auto& [slot, body] : bodies) g_bodies[slot] = body;
  g_left = int(g_bodies.size());
  g_limit = limit_s;
  kernel_reset();
  RSL_START(slots);  // every slot a line without a board channel
  NLINES_TIME = uint16_t(slots - 2);
  NLINES_FON = uint16_t(slots - 1);
  boot_kernel(slots, slot_body, console_body, slot_body);
  if (::testing::Test::HasFatalFailure()) return;
  START_ZUV = 0;
  proc_go();
  kernel_reset();
  g_bodies.clear();
  g_services.clear();
}

void run_with_services(int slots, const std::vector<std::pair<int, SlotBody>>& bodies,
                       const std::vector<std::pair<int, SlotBody>>& services, int limit_s) {
  for (auto& [slot, body] : services) g_services[slot] = body;
  run_in_slots(slots, bodies, limit_s);
}

void pass_turn() {
  const int me = P_LINE;
  post(me, CODE_TURN);
  do {
    get_rs_p();
  } while (!(ACT_PROC.sourc == EV_CMD && ACT_PROC.s == CODE_TURN && ACT_PROC.line == me));
}

}  // namespace zuvtest
