// Stand-ins of the reports of telegram processing (telegram/reports.h)
// until they are built: no report is made.
#include "telegram/reports.h"

void dr_napr(const STB_ROUTE*, int) {}
void dr_route(int) {}
