// The readers of the main configuration list, of the parameter file and of
// the inventory file of the lines, which fill the names and parameters of
// tables/params.h, and the configuration files' line reader.
#pragma once

#include <cstdint>

#include "tables/params.h"

int16_t start_file_s();
int16_t read_conf();
int16_t read_f(char** dst, int isDir);
void copy_sys(char* dst, const char* src);
int16_t read_par();
void PrepareNamesFProt();
int16_t CheckExistSubDirDarx(const char* path);
int16_t CheckExistSubDirStat(const char* path);
int16_t start_opi();

// Reads one text line of a configuration file through the file layer: CR
// skipped, LF ends it, at most max characters kept (the rest of a longer line
// is skipped), NUL-terminated. Returns the characters kept, -1 at end of file
// before any byte.
int conf_read_line(int fd, char* buf, int max);
// True for a line that the configuration readers skip: empty, or beginning
// (after blanks) with ';'.
bool conf_is_comment(const char* line);
// Writes a CP866 text on the plain screen (before the console exists); a
// text a file supplied (from_file) has its control characters shown as
// glyphs, never sent to the terminal as controls.
void conf_print(const char* cp866_text, bool from_file = false);
