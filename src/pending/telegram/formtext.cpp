// Stand-ins of the marks and title lines and of the international end
// signal (telegram/forming.h) until the forming of typed and priced
// telegrams is built: they append nothing and find nothing.
#include "telegram/forming.h"

void form_mark(const t_tarif*, char*) {}
uint16_t size_mark_cod(const t_tarif*) { return 0; }
void form_title(const t_tarif*, char*) {}
void form_title_mt(const t_tarif*, char*) {}
int test_title_tlg(const t_tarif*) { return 0; }
int find_MP_end(int, int, int, int) { return 0; }
