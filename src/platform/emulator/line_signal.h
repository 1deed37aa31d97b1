// The signal on the wires of one emulated board channel, and what the
// board's measuring tools read from it: the received wire (far end to
// board) and the sent wire (board to far end), each carrying start-stop
// characters of the 5-bit code on the platform clock, with the distortion
// each character was given.
//
// A character is 7.5 bit times at the channel's speed: the start element
// (space) for one bit, five data elements, the stop element (mark) for one
// and a half. The wire's level on a data element is the complement of the
// code's bit, the code's most significant bit first (a code 0 is all mark,
// code 31 all space); the wire rests at mark between characters. A
// character drawn with a distortion of p % has each of its space-to-mark
// transitions p % of a bit time late (its spaces lengthened, the marks
// after them shortened); its start transition stays where it is.
//
// The meter reads the characters of the received wire: the distortion of a
// character is the greatest deviation of its transitions from their ideal
// instants (a whole number of bit times after its start transition), in
// percent of a bit time, rounded; its result is the greatest of the
// characters received since it was started (those that began on the wire
// between the start and the moment asked; the wire keeps its last
// EDGES_KEPT characters' figures).
//
// The recorder samples both wires every SAMPLE_US microseconds from its
// last reset and gives the recording up to a moment as trace words (16
// bits: bits 0-12 the length of a stretch of constant levels in samples,
// bit 13 the received wire's level, bit 14 the sent wire's, 1 mark; bit 15
// marks a word holding the high 13 bits of a long stretch, whose next word
// holds the low 13 bits and the levels). A capture is TRACE_WORDS words:
// the newest stretches that fit in TRACE_WORDS - 1 words, then empty words
// (0) to the end, so that it always ends with an empty word. Its first
// stretch is cut to two bit times, so that the recording begins just before
// its first change. The wires keep their last EDGES_KEPT transitions;
// older ones are dropped and the recording starts after them.
//
// Owns nothing outside itself; nothing fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace plat::emu {

inline constexpr int SAMPLE_US = 312;
inline constexpr int TRACE_WORDS = 1024;
inline constexpr size_t EDGES_KEPT = 2048;
inline constexpr int MAX_DISTORTION = 45;  // a greater one would break the characters

class LineSignal {
 public:
  // Draws one character of `code` (0-31) on a wire at `baud`, beginning at
  // at_us or when the wire's last character ends, whichever is later, with
  // a distortion of pct % (0..MAX_DISTORTION).
  void draw(bool sent, uint8_t code, uint64_t at_us, int baud, int pct);

  // The meter: started (or started again) at now_us it measures what is
  // received from then on.
  void meter_start(uint64_t now_us);
  void meter_stop() { meter_on_ = false; }
  bool meter_on() const { return meter_on_; }
  // The greatest distortion of the characters received since the start, in %.
  int meter_result(uint64_t now_us) const;

  // The recorder: its recording begins again at now_us.
  void recorder_reset(uint64_t now_us);
  // The capture of the recording up to now_us (TRACE_WORDS words; bit
  // times in samples from baud).
  std::vector<uint16_t> capture(uint64_t now_us, int baud) const;

 private:
  struct Edge {
    uint64_t t;     // microseconds
    uint8_t level;  // the level from then on
  };
  struct Wire {
    std::deque<Edge> edges;
    uint8_t before = 1;      // the level before the first edge kept
    uint64_t dropped = 0;    // the time of the last edge dropped (0: none)
    uint64_t free_us = 0;    // when the last character drawn ends
    uint8_t level_at(uint64_t t) const;
  };
  Wire wire_[2];  // 0 received, 1 sent
  uint64_t reset_us_ = 0;
  struct Received {
    uint64_t start;  // microseconds
    int distortion;  // %
  };
  std::deque<Received> received_;
  bool meter_on_ = false;
  uint64_t meter_from_ = 0;
};

// The distortion of one character (its transitions' times, the start
// transition first) at `baud`, as the meter reads it: percent of a bit, rounded.
int char_distortion(const uint64_t* transitions, size_t n, int baud);

// The three characters a board sends for one trace word: the low 6 bits of
// the first hold bits 15-10, of the second bits 9-4, the low 4 bits of the
// third bits 3-0. None is the driver's ready mark '{' or the watchdog's
// answer '2' (a 6-bit part 0x32 goes as 0x72).
void trace_word_chars(uint16_t word, uint8_t out[3]);

}  // namespace plat::emu
