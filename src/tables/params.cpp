// The names of the centre's files and directories, the centre's parameters
// and the inventory file's handle (see params.h); the readers of the main
// configuration list and of the parameter file (config/conflist.cpp,
// config/params.cpp) set them.
#include "tables/params.h"

char *NAME_FRM, *NAME_MSG, *NAME_SYS, *NAME_PROT[4], *NAME_HARD, *NAME_NAPR,
    *NAME_PASP, *NAME_COMM, *NAME_QUE, *NAME_PAR, *NAME_CD, *NAME_SXEM,
    *NAME_CAT_DARX, *NAME_DIR_DARX, *NAME_ZAP_FLOP, *NAME_CONF_AT,
    *NAME_C_NUMBER, *NAME_KK_STAT, *NAME_HELP, *NAME_OPI, *NAME_BUF,
    *NAME_FIND, *NAME_COUNT, *NAME_ABON, *NAME_MACRO, *NAME_A_ANSWER,
    *NAME_CONFRS, *NAME_LOADER, *NAME_TEL, *NAME_NOTES, *NAME_EVNT;
int F_OPI = -1;

int16_t ZUV_R = 1;
int32_t EMK_TARX = 0;
int16_t MAX_QNAPR = 1000;
int16_t Q_DISCET = 0;
int16_t FLUSH_SYS = 0, FLUSH_QUE = 0, FLUSH_PASP = 0, FLUSH_COMM = 0, FLUSH_KK_STAT = 0;
int16_t STAT_RAZM = 0, EP_RAZM = 0;
int32_t QD_FIND = 0;
int16_t QTEK_FIND = 0;
int16_t TARX_MIN = 0, DMEM_MIN = 0;
int16_t TIME_SXEM[5] = {360, 420, 480, 600, 600};
int16_t MaxSerFromAba = 5;
int16_t SizeKriptZZ = 6;
int16_t disableSaveCnt = 0, disableSaveSts = 0, disableSaveTrx = 0, disableSaveCfg = 0;
