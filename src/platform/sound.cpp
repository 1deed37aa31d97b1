// The speaker's stand-in (see sound.h): one bell per sequence, no tones.
#include "platform/sound.h"

namespace plat {
namespace {
std::function<void()> g_bell;
unsigned g_hz = 0;
uint64_t g_bells = 0;
}  // namespace

void set_bell(std::function<void()> bell) { g_bell = std::move(bell); }

void sound_sequence_begin() {
  ++g_bells;
  if (g_bell) g_bell();
}

void sound_tone(unsigned hz) { g_hz = hz; }
unsigned sound_frequency() { return g_hz; }
uint64_t sound_bells() { return g_bells; }

}  // namespace plat
