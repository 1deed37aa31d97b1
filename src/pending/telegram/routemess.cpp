// Stand-in of the bypass notice (telegram/forming.h) until it is built: a
// telegram sent on a bypass carries no notice of it.
#include "telegram/forming.h"

void form_mess_route(const t_pascom*, char*) {}
