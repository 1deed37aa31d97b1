// The printable reports of telegram processing that the protocol printer's
// directives ask for: the state card of a direction (its lines with their
// channel numbers and states, its waiting queue) and the route table of
// every direction (its bypasses and indexes, in pages of 48 lines), each
// handed to the store as a service telegram to the direction asked for.
#pragma once

#include <string>
#include <vector>

class STB_ROUTE;

// The card of direction np, sent to direction napr.
void dr_napr(const STB_ROUTE* np, int napr);
// The route table of all directions, sent page by page to direction napr.
void dr_route(int napr);
// Their texts: the card, and the pages of the route table.
std::string napr_card(const STB_ROUTE* np);
std::vector<std::string> route_pages();
