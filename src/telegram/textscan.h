// Text scanning of telegrams: the replacement of a byte that must not be
// stored, and (not built yet, stand-in in src/pending/telegram/translit.cpp)
// the transliteration of a received text or a title into Latin letters.
#pragma once

// Replaces every c among the dl bytes of buf with "?"; dl.
int find_bad_char(char* buf, int dl, unsigned char c);
// Appends to s the Latin transliteration of dl_buf bytes of buffer area
// BUF_L of the running line from index buf, at most two bytes for each.
void lat_bufdisk(char* s, int buf, int dl_buf, int BUF_L);
// Appends to s the title-mode transliteration of dl_buf bytes of buf.
void lat_bufmem(char* s, const char* buf, int dl_buf);
