// Text scanning of telegrams: the replacement of a byte that must not be
// stored (textscan.cpp) and the transliteration of Russian text into Latin
// letters (translit.cpp).
#pragma once

// Replaces every c among the dl bytes of buf with "?"; dl.
int find_bad_char(char* buf, int dl, unsigned char c);

// The Latin form of one character: count bytes (0..4) in s.
struct t_alpha {
  int count;
  char s[5];
};
// The transliteration of c, in title mode when title is set.
void lat_char(unsigned char c, t_alpha* alpha, int title);
// The plain mode's letters that become two letters or none.
void fun_lat_char(unsigned char c, t_alpha* alpha);
// Appends to s the plain transliteration of dl_buf bytes of buffer area
// BUF_L of the running line from index buf (at most two bytes for each),
// and terminates it.
void lat_bufdisk(char* s, int buf, int dl_buf, int BUF_L);
// Appends to s the title transliteration of dl_buf bytes of the text buf
// (at most four bytes for each), and terminates it.
void lat_bufmem(char* s, const char* buf, int dl_buf);
