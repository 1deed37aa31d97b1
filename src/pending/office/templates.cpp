// Stand-in of the scheme report of office lines (office/odptarif.h) until
// the receipt and report templates are built: no report is made.
#include "office/odptarif.h"

void formRIschem(t_tarif*, const t_pascom*) {}
