// A line's signal as a board's ondulator samples it, for the tests of the
// ondulator: two texts in CP866, one on the received and one on the sent
// wire, each character a start bit (space), its five code bits (a code bit
// 1 is space, first bit highest) and a stop of 1.5 bits (mark), after two
// bits of idle mark; `kw` samples to the bit. The trace words run-length
// code the samples of both wires; a stretch past 8191 samples takes an
// extension word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuvtest {

std::vector<uint16_t> ond_trace(int kw, const std::string& received, const std::string& sent = {});
// The board's stream of trace words: "O", then three characters to a word
// (6, 6 and 4 bits, highest first).
std::string ond_stream(const std::vector<uint16_t>& words);

}  // namespace zuvtest
