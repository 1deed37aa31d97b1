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

// Signals (the running line's receive buffer 0 unless a text is given).
// 1 when the dl bytes from off hold an end signal: four equal N, Н or ","
// followed by a blank.
int find_text_end(int off, int dl);
// The length of s up to its end signal (four equal N, Н or "," ended by a
// blank, a line end or the end of the text), the whole length without one.
int find_mem_text_end(const char* s);
// 1 when the dl bytes from off hold a start signal ZCZC, ЗЦЗЦ or +:+:.
int find_text_ZCZC(int off, int dl);

// The telegram typed on the line of the current event (text and dl_text of
// its tariff card): analiz_text 1 when it lacks the "=" between address and
// text (0 for a kassa type of 5 or more); equal 1 when it holds two "=" or
// more, recording the position after the last one and the bytes after it.
int analiz_text();
int equal();

// Searches in memory: after the first c and the blanks and line ends that
// follow it (find_char_reg: also register shifts), right after it
// (find_char_st); null when s has no c.
const char* find_char(const char* s, char c);
const char* find_char_reg(const char* s, char c);
const char* find_char_st(const char* s, char c);
// The 1-based position in s of the n-th c; 0 when s has fewer.
int dl_adr_comm(const char* s, char c, int n);
// The position, from 0 at off, of the n-th c among the dl bytes of buffer
// area BUF_L of the running line; 0 when there are fewer.
int dl_adr_comm_d(int off, char c, int n, int dl, int BUF_L);

// Copies: dl bytes of receive buffer 0 from off appended to s (sized by the
// caller for them); t appended to s, at most max-1 bytes, stopping before
// the n-th c of t (its first byte always copied and never counted).
void copy_d_m(int off, char* s, int dl);
void copy_char_buf(char* s, const char* t, int max, char c, int n);
// Replaces every c among the first dl bytes of receive buffer 0 with "?"
// in place; dl.
int find_char_bl(int dl, unsigned char c);
