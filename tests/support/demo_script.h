// The far ends of an end-to-end run on the whole demo centre: a script of
// phases that takes one step on every tick of the centre's pump (in the
// centre's own process, in step with its simulated clock), writes what it
// found to a report, and ends the centre in order; run_demo and
// run_script lay out the demo with raw far ends on free ports, run it and
// give the report back.
//
//   struct Mine : zuvtest::Script { int base = 0; std::string report_path; void step(); };
//   auto seen = zuvtest::run_script(g_mine, [](Mine& s, int base) { s.base = base; }, 120);
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/kernel.h"
#include "platform/pump.h"
#include "support/telegraph.h"
#include "tables/desln.h"

namespace zuvtest {

// The phases of a far end's script, one step per tick of the centre's
// pump, and what it found.
struct Script {
  int phase = 0, ticks = 0;
  std::map<std::string, std::string> seen;

  void after(int n, int next) {
    if (++ticks >= n) {
      ticks = 0;
      phase = next;
    }
  }
  // Goes on once `ready` holds, or after `patience` ticks when it never
  // does: what the next phase writes down then shows what is missing. The
  // loopback sockets may hold a byte for a while on a busy host, and the
  // centre's clock does not wait for them.
  static constexpr int kPatience = 2000;
  void once(bool ready, int next, int patience = kPatience) {
    if (ready || ++ticks > patience) {
      ticks = 0;
      phase = next;
    }
  }
  // Phases 0 and 1: the start-up is over and the line's process runs, then
  // the far end dials. True while in them.
  bool dialling(int line, zuvtest::FarEnd& far, int port) {
    if (phase == 0) {
      if (!START_ZUV && TABLIN && TABLIN[line].loc_ln) after(40, 1);
      return true;
    }
    if (phase != 1) return false;
    seen["dialled"] = far.dial(port) ? "yes" : "no";
    phase = 2;
    return true;
  }

  // Phases 0 to 3 of two offices: both lines run, both far ends dial and
  // open their links, and a second passes. True when this tick was one of
  // them; phase is then 4 on the tick the caller goes on.
  bool opening(int first, int second, zuvtest::FarEnd& one, zuvtest::FarEnd& two, int base) {
    switch (phase) {
      case 0:
        if (!START_ZUV && TABLIN && TABLIN[first].loc_ln && TABLIN[second].loc_ln) after(40, 1);
        return true;
      case 1:
        seen["dialled"] = one.dial(base + first) && two.dial(base + second) ? "yes" : "no";
        phase = 2;
        return true;
      case 2:
        after(20, 3);
        if (phase == 3) {
          one.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
          two.send(zuvtest::codes_of("ЗЦЗЦ КС ВАШ 000=000 НННН  "));
        }
        return true;
      case 3:
        after(60, 4);
        return true;
      default:
        return false;
    }
  }
};

// Runs the demo centre with raw far ends on free ports; `start` (in the
// centre's process) is given the port base and the report's path; the
// report the far ends wrote, once the centre has ended in order.
std::map<std::string, std::string> run_demo(const std::function<void(int base, const std::string& report)>& start,
                                            int timeout_s,
                                            std::vector<std::pair<std::string, std::string>> files = {});

// run_demo for a far end's script: `place` sets its ports from the base;
// the script writes its report where run_demo reads it and takes a step on
// every tick of the centre's pump.
template <class S>
std::map<std::string, std::string> run_script(S& script, void (*place)(std::type_identity_t<S>& script, int base), int timeout_s,
                                              std::vector<std::pair<std::string, std::string>> files = {}) {
  return run_demo(
      [&script, place](int base, const std::string& report) {
        place(script, base);
        script.report_path = report;
        plat::on_tick([&script] { script.step(); });
      },
      timeout_s, std::move(files));
}

}  // namespace zuvtest
