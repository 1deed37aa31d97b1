// The line and text services that every room uses (strings.cpp): the
// operating number of a line, reading one entry of a configuration text,
// cutting trailing blanks, two predicates on line types, and printf into a
// string. They own nothing and work on what their caller hands them; a
// missing line or buffer gives the "none" value (an empty number, null, 0).
#pragma once

#include <cstdint>
#include <string>

struct DESLN;

// The operating number "ABCDEF/03" of a line: its direction's operating
// number, "/" and its section; buf of at least 10 bytes.
void form_kass_number(const DESLN* dln, char* buf);
// The next entry of a configuration text (blank lines, lines of blanks and
// comments beginning with ';' skipped), its leading blanks cut; null at the
// end of the file.
char* get_string_k(char* buf, int16_t len, int fd);
void string_trunc(char* s);
// 1 for the line types of the RK kind (the store's return rule sends a
// failed telegram of theirs back to its queue); 1 for a line whose telegram
// counters start anew every day (every type but trunks and offices).
int prow_type_rk(const DESLN* dln);
int prow_count_null(const DESLN* dln);
// printf into a string of any length (the reports build their lines and
// texts in growing strings).
std::string str_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
