// Stand-in of the transliteration into Latin letters (telegram/textscan.h)
// until it is built: nothing is appended.
#include "telegram/textscan.h"

void lat_bufdisk(char*, int, int, int) {}
void lat_bufmem(char*, const char*, int) {}
