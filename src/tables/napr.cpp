// The directions' tables (see directions.h): the direction records reached
// through TB_NAPR, the centre's identity and service indexes, the shared
// default records, the special directions and the answer-back cache. The
// directions file reader route_start (config/directions.cpp) fills them.
#include "tables/directions.h"

STB_ROUTE** TB_NAPR = nullptr;
int16_t K_NAPR = 0;
int16_t ROUTE_LOC = 0;
int16_t INDEX_LOC = 0;
char ZUV_NAME[36] = "";
int32_t ROUTE_OPIS = 0, ROUTE_RI_SXM_ABA = 0, ROUTE_YB = 0, ROUTE_TLG_AT = 0, ROUTE_PGR = 0;
SBLOCK_TIME* BLT = nullptr;
t_stat_st* SIT = nullptr;
STB_ROUTE *STB_PROT = nullptr, *STB_IND = nullptr, *STB_OBT = nullptr, *STB_KCC = nullptr,
          *STB_MT = nullptr, *STB_STAT = nullptr, *STB_DISP = nullptr, *STB_SBR = nullptr,
          *STB_AKC = nullptr, *STB_RMOTY = nullptr, *STB_ASY = nullptr, *STB_PGR = nullptr,
          *STB_SD = nullptr, *STB_AT = nullptr;
CASH_AO CashAO[Q_CASH_AO];
int F_A_ANSWER = -1;
int F_NOTES = -1;
