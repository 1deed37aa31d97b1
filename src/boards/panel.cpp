// The commutation panel tables (panel.h). Empty until a panel is loaded.
#include "boards/panel.h"

KMT_PAIR* S_KMT[8] = {};
int16_t Q_KMT[8] = {};
