// Stand-ins of the search of the long-term archive (store/search.h) until
// the archive's files can be read: that archive holds nothing to find.
#include "store/search.h"

// No archive file to scan: the portion keeps what the current archive gave.
void find_d(int, t_find*, int16_t*, int32_t*) {}
// No archive record to read: the catalogue is unreadable (1).
char* find_get_td(int16_t, int32_t, t_pascom*, int* code, int) {
  if (code) *code = 1;
  return nullptr;
}
