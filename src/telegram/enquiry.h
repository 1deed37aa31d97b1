// Enquiry telegrams: a telegram with the mark СЗ carries a directive for
// the account service as its text, "СТ" with four parameter words (an
// account number, "АВАНС" or "КРЕДИТ", one digit 0 to 2, a date of this or
// last year) or "КТ" with one to ten numbers. The acceptance refuses a
// directive out of its form with 1 (the format error message); a "КТ"
// directive marks the line's record, which gives the passport status 11.
#pragma once

#include <cstdint>

// 0 without the mark СЗ, else format_asy on the running line's text.
uint16_t analiz_asy();
uint16_t format_asy();
// The parameter words of directive dir (0 "СТ", 1 "КТ") in the dl bytes
// at the read index of area 0.
uint16_t analiz_dir(int dir, int dl);
// Parameter word s by rule n (1 account, 2 kind, 3 digit, 4 date, 5 number).
uint16_t analiz_asy_word(int n, const char* s, int dl_s);
// DD.MM.YYYY of this year or the year before.
bool valid_asy_dt(const char* s, int dl_s);
