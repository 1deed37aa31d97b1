// Stand-ins of the tariffing of office lines (office/odptarif.h) until it
// is built. Without tariffs no telegram can be priced: a priced telegram is
// refused as one whose cost the office did not accept, nothing is counted
// and no receipt or report is made. The tariff part itself is not judged.
#include "office/odptarif.h"

#include "kernel/trace.h"

int check_tarif_cod_ODP(t_getop*, int off, int dl) {
  pending_seen({"check_tarif_cod_ODP", off, dl});
  return 0;
}
int tarif_opODP(t_getop*, int) {
  pending_seen({"tarif_opODP"});
  return 0;
}
int beg_tarif_opODP(t_getop*, int) {
  pending_seen({"beg_tarif_opODP"});
  return 0;
}
int beg_tarif_at_ODP(t_pascom*, t_tarif*, uint16_t, int) { return 0; }
int form_kwit_ODP(t_getop*) { return 0; }
void trf_stat_ln_ODP(t_getop*) {}
void formRIschem(t_tarif*, const t_pascom*) {}
