// What the line-event hook (tables/linetrace.h) does while the console shows
// the line view: a line outside the table is reported, the line's
// indicators follow the event, and an emulated line answers what the
// centre sends it (config/lines.h: test_emul, put_perexw).
#include <cstdio>

#include "config/lines.h"
#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/linetrace.h"

void put_perexw(int line, uint8_t c) {
  if (!test_line_emul(line)) {
    put_rs_s(line, c);
    return;
  }
  SIORS ev = make_siors(EV_CP866, uint16_t(line), c);
  write_inp_rs(ev);
  perexwat_line(&ev, 'R');
}

void put_perex_auto(int line) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return;
  // Carriage return, line feed, figures, "02 rrrlll/ss", Russian, "ЗУВ",
  // Latin: twenty characters.
  char digits[24];
  std::snprintf(digits, sizeof digits, "02 %03d%03d/%02d", ROUTE_LOC % 1000, line % 1000,
                TABLIN[line].num_sect % 100);
  put_perexw(line, 13);
  put_perexw(line, 10);
  put_perexw(line, 0xF8);
  for (const char* c = digits; *c; ++c) put_perexw(line, uint8_t(*c));
  put_perexw(line, 0xFA);
  for (const char* c = "ЗУВ"_866; *c; ++c) put_perexw(line, uint8_t(*c));
  put_perexw(line, 0xF9);
}

void test_emul(SIORS* ev, char dir) {
  if (!ev || dir != 'W' || ev->sourc != EV_LINE || !test_line_emul(ev->line)) return;
  const int line = ev->line;
  switch (ev->s) {
    case 245: put_perexw(line, 253); break;
    case 246: put_perexw(line, 246); break;
    case 247: put_perex_auto(line); break;
    default: break;
  }
}

namespace {
int shown(SIORS* ev, char dir) {
  if (!TABLIN || ev->line >= QLINES_TOTAL) {
    test_debug(P_LINE, 307);
    return 0;
  }
  inf_line_diag(ev, dir);
  test_emul(ev, dir);
  return 1;
}
}  // namespace
TRACE_HOOK(shown, shown);
