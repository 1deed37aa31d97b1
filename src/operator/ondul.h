// The ondulator's trace (ondul.cpp): the trace words a line's board samples
// the line into, their file (.ond), the walk that turns the words into
// stretches of constant signal, and the decoder that reads telegraph
// characters back out of a stretch list. The window itself (Ondul) and the
// capture (Ond_char) are declared with the line test terminal
// (operator/perexw.h).
//
// A trace word: bits 0-12 the length of a stretch in samples, bit 13 the
// level of the received wire, bit 14 of the sent wire (1 mark, 0 space),
// bit 15 an extension: the word's length is the high part of a long
// stretch whose low 13 bits and levels the next word gives. A word with
// length 0 and both levels 0 is empty and ends a trace.
//
// The file: little-endian 16-bit words, the sample period in microseconds
// (signed), the trace words in recording order, the empty word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ond {

inline constexpr int WORDS = 1024;         // words of a capture and of a file
inline constexpr int CYCIK_DEFAULT = 312;  // sample period, microseconds
// The longest sample period a file may name: still at least one sample to
// the millisecond, so every figure of the viewer stays defined.
inline constexpr int CYCIK_MAX = 1000;

inline constexpr uint16_t TIK_C = 0x1FFF, TIK_RCV = 0x2000, TIK_SND = 0x4000, TIK_EXT = 0x8000;
inline constexpr bool tik_empty(uint16_t w) { return (w & (TIK_C | TIK_RCV | TIK_SND)) == 0; }

// --- the file
inline constexpr std::size_t FILE_HEAD = 2;  // the sample period
inline constexpr std::size_t FILE_WORD = 2;
// Bytes of the file of a trace of n words (the empty word included).
inline constexpr std::size_t file_size(int n) { return FILE_HEAD + FILE_WORD * std::size_t(n + 1); }
static_assert(file_size(3) == 10);
static_assert(file_size(WORDS) == 2052);

// The file of a trace: the period, the words up to the first empty one (at
// most n, at most WORDS), the empty word.
std::vector<uint8_t> file_encode(int cycik, const uint16_t* words, int n);

enum class Load {
  ok,
  no_period,   // shorter than its period
  bad_period,  // a period below 0 or above CYCIK_MAX
  torn,        // ends inside a word before its empty word
};
struct Trace {
  int cycik = CYCIK_DEFAULT;  // a period 0 is read as CYCIK_DEFAULT
  int n = 0;                  // words before the empty word (at most WORDS)
  uint16_t words[WORDS] = {};
};
// Reads a file's bytes (its first file_size(WORDS) bytes suffice): t is
// cleared first and holds the words only when the result is ok.
Load file_decode(const uint8_t* b, std::size_t size, Trace& t);

// --- the walk
struct Stretch {
  int64_t start = 0;  // first sample
  int64_t len = 0;    // samples
  int word = 0;       // index of its (first) word
  uint8_t rcv = 0;    // level of the received wire
  uint8_t snd = 0;    // level of the sent wire
};
// The stretches of the words from the first up to the first empty one or
// the n-th; an extension whose next word is missing, empty or itself an
// extension ends the walk there.
std::vector<Stretch> walk(const uint16_t* words, int n);
// The level of one wire at sample t; -1 outside the trace.
int level_at(const std::vector<Stretch>& s, int64_t t, bool sent);

// Samples of one bit at a speed (50, 100, 200, 400, 800 baud; any other
// speed counts as 50) and a sample period.
int kw_bit(int bod, int cycik);

struct Letter {
  int64_t stop;  // the sample of the character's stop point
  uint8_t ch;    // the character in CP866, shown as the screen shows it
};
// The characters of one wire whose stop points lie in [from, from +
// interval), starting with the register reg: a start is a space stretch
// beginning at or after `from` that is still space half a bit in and mark
// 6.5 bits in; its five data bits, read half a bit into each bit time, are
// the complement of the code, first bit highest. Nothing when 6.5 bits
// exceed the interval.
std::vector<Letter> letters(const std::vector<Stretch>& s, bool sent, int64_t from, int64_t interval, int kw,
                            uint8_t reg);

}  // namespace ond
