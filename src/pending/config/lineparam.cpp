// Stand-in of the line parameter editor (config/lineparam.h) until it is
// built: its protocol line, as the room will write it.
#include <cstdio>

#include "config/lineparam.h"
#include "kernel/timers.h"
#include "protlog/protlog.h"

// The protocol line with the time in front, as the room will.
void toProtocol(const char* text) {
  char t[16];
  std::snprintf(t, sizeof t, "%02d:%02d ", TEK_TIME.ti_hour, TEK_TIME.ti_min);
  write_prot(t, -1);
  write_prot(text, -1);
}
