// The indexed help file, written by tools/mkhelp and read by the help
// viewer (help.cpp): byte 0 the number of lines (at most 255), byte 1 zero,
// then one 4-byte little-endian offset per line counted from the end of
// this table, then the lines (CP866, at most 80 characters) each ended by
// CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int HELP_MAX_LINES = 255;
inline constexpr int HELP_MAX_WIDTH = 80;

// The file's bytes for the given CP866 lines; empty when there are more than
// 255 lines or a line is longer than 80 characters or holds CR or LF.
std::string help_encode(const std::vector<std::string>& lines);
// The lines of a help file's bytes (a damaged offset gives an empty line).
std::vector<std::string> help_decode(const std::string& bytes);
