// Stand-in of the crypt input (telegram/crypt.h) until it is built: a crypt
// input is refused as a format error (1), never accepted unread.
#include "telegram/crypt.h"

int analiz_kr_format() { return 1; }
