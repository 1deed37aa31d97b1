// The speaker. The kernel's tick plays tone sequences note by note; what
// the listener hears is the terminal bell, at most once per sequence, and
// nothing at all when no sink is set (headless runs and tests).
//
// The screen code sets the sink with set_bell() when a terminal is in use.
// The notes are kept (sound_frequency) so that tests can follow a sequence.
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

// The bell of the terminal; an empty function removes it.
void set_bell(std::function<void()> bell);
// A tone sequence begins: rings the bell once (if a sink is set).
void sound_sequence_begin();
// The speaker sounds hz (0: silent).
void sound_tone(unsigned hz);
// The frequency now sounding (0 when silent) and the bells rung so far.
unsigned sound_frequency();
uint64_t sound_bells();

}  // namespace plat
