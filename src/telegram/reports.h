// The printable reports of telegram processing that the protocol printer's
// directives ask for: a direction's report and a direction's route table,
// each queued as a service message.
// Stand-ins: src/pending/telegram/reports.cpp.
#pragma once

class STB_ROUTE;

// The report of direction record np, queued as a service message to
// direction napr.
void dr_napr(const STB_ROUTE* np, int napr);
// The route table of direction napr, queued as a service message to it.
void dr_route(int napr);
