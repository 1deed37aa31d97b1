// Crash drivers: what the store promises through a stop that nobody
// planned.
//
// power_cut_sweep: a store workload (storing and answering the sender,
// giving, sending and confirming, returning, deleting, the archive taking
// sent telegrams, the clock's flushes) runs on the in-memory file seam; at
// every write and every sync a power loss is cut (what was not synced is
// dropped), the store is started again on what is left, and the promises
// are checked: the start accepts the files; every telegram whose
// acceptance left the centre is there with its whole text; every
// telegram there is one that was stored, whole, once; a telegram whose
// confirmation left the centre is not waiting to be sent again; the store's
// own account matches its files.
//
// kill_rounds: the real program, forked with a storing line and a sending
// line of a test body on emulated boards, killed with SIGKILL at random
// moments, or in every other round right before a chosen write to a store
// file (through the file seam), and started again on the same data
// directory, round after round; the far ends keep what left the centre.
// Each start reports the store's files as it found them (the storing line,
// before anything else), and the promises are checked on them: every
// telegram accepted before the kill is there with its own passport and
// text, none confirmed before it waits to be sent again, the store's
// account matches its files; at the end a clean run delivers every
// accepted telegram.
//
// Both return what they did and what broke (empty when nothing did); the
// tests run them small, bench/store_crash runs them long.
#pragma once

#include <cstdint>
#include <string>

namespace zuvtest {

struct CrashReport {
  long positions = 0;  // cut positions (writes and syncs) or rounds
  long restarts = 0;   // starts checked (distinct states after a cut); kills at a chosen write
  long telegrams = 0;  // telegrams checked over all the starts
  long starts_checked = 0;  // kill rounds: starts whose files were checked
  std::string failures;
};

// `steps` operations of the workload from `seed`; every `stride`-th
// distinct state after a cut is started and checked (1: all). With
// `writeback` the host has written back some of the pages written since
// the last sync before each cut (any of them, in any order): a cut at every
// write and sync with something unsynced, each 4 KiB page of a file and its
// size the new or the old at random.
CrashReport power_cut_sweep(int steps, unsigned seed, int stride = 1, bool writeback = false);

// `rounds` kills of the real program from `seed`, each after a random time
// of up to max_ms milliseconds.
CrashReport kill_rounds(int rounds, unsigned seed, int max_ms = 400);

// office_kill_rounds: the real program with the demo's two duplex office
// lines, their far ends played as offices play them (each telegram sent
// again under its number until the centre answers it as taken or as
// already taken; the link opened again after each stop), killed round
// after round at random moments or, in every other round, right before a
// chosen write to a store file once the start-up is over: with
// `kill_mode` "any" one of the first writes of the round, with "counts" the
// write of a line's counts after a telegram was stored, with "mixed" the
// one and the other in turn. A last run counts the store: every telegram whose
// acknowledgement reached its office must be there, once, with its own
// text. The store holds `capacity` (six digits) telegrams: enough for all
// the rounds' (nothing takes them).
struct OfficeCrashReport {
  long kill_rounds = 0, chosen_writes = 0;  // rounds; of them killed at their chosen write
  long acknowledged = 0;                    // telegrams whose acknowledgement reached the office
  long lost = 0, duplicated = 0, corrupt = 0;
  long stored = 0, repeats = 0;  // telegrams of the offices in the store; telegrams sent again
  std::string failures;
};
OfficeCrashReport office_kill_rounds(int rounds, unsigned seed, int max_ms = 700, const std::string& kill_mode = "any",
                                     const char* capacity = "000200");

}  // namespace zuvtest
