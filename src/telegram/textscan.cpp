// Text scanning of telegrams (see textscan.h).
#include "telegram/textscan.h"

int find_bad_char(char* buf, int dl, unsigned char c) {
  for (int k = 0; buf && k < dl; ++k)
    if (static_cast<unsigned char>(buf[k]) == c) buf[k] = '?';
  return dl;
}
