// Stand-ins of the tariffs (telegram/tariff.h) until they are built: no
// tariff codes file is loaded, so the table of marks is empty, no mark is
// known and nothing has a cost.
#include "telegram/tariff.h"

tab_cod* TABCOD = nullptr;
int16_t KOL_COD = 0;
int16_t NUM_KASSA = -1, NUM_RR = -1, NUM_CZ = -1, NUM_YW = -1, NUM_YS = -1,
        NUM_PM = -1, NUM_CM = -1, NUM_KX = -1, NUM_KB = -1;
int16_t NUM_ZK = -1, NUM_IP = -1, NUM_IS = -1, NUM_PK = -1, NUM_SK = -1, NUM_WR = -1, NUM_OT = -1;
// No tariffs: no cost is figured (0) and no country group applies.
int32_t lwGetFullCost(const t_tarif*) { return 0; }
int cnt_type_cost(const t_tarif*) { return 0; }
