// Stand-ins of the operator messages (telegram/opmess.h) until they are
// built: the acceptance-point text is the line's acceptance-point number.
#include "telegram/opmess.h"

#include <cstring>

#include "config/desln.h"
#include "config/services.h"
#include "kernel/kernel.h"

void form_kass_num(int, char* buf, int) {
  if (!buf || !TABLIN || P_LINE >= QLINES_TOTAL) return;
  char k[16] = {};
  form_kass_number(&TABLIN[P_LINE], k);
  std::strcat(buf, k);
}
