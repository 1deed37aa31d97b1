// Stand-in of the subscriber and trunk tariffing (telegram/subtariff.h)
// until it is built: no count is found (0); the tests see it asked
// (kernel/trace.h).
#include "kernel/trace.h"
#include "telegram/subtariff.h"

int find_count_word_MAG(const char* t) { return pending_seen({"find_count_word_MAG", 0, 0, t}), 0; }
// No count of a trunk telegram in memory: 0.
int get_count_word_MAG(const char*, int, const t_pascom*) { return 0; }
