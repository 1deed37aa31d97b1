// Directions: the direction records STB_ROUTE reached through TB_NAPR, their
// sub-records (alternates, weekly working periods, redirections, service
// copies of offices), the centre's identity and service indexes, the special
// directions, the shared default weekly record BLT and the answer-back cache.
//
// Owned by the configuration room (its readers: config/directions.h).
// route_start (directions.cpp) reads the directions file NAME_NAPR once during
// the start-up and builds all of it; save_napr writes the file back when the
// configuration is saved. The records live for the whole run; the direction
// windows and the reserve replay change them afterwards. route_start reports
// failure by its code (1 memory, 2 a file that cannot be opened, read or
// written, 3 a format error); save_napr writes the new file beside the old one
// and returns 0 at the first failed write, the old file kept as it was.
//
// The 16-bit layouts of the records, as the reserve journal carries them,
// are in tables/route_rec.h. The look-ups by index and by sector that every
// floor above uses, and the exchange's two routing settings, are at the end
// (tables/directions.cpp).
#pragma once

#include <cstdint>

#include "tables/types.h"

struct DESLN;
struct t_stat_st;
class K_TRF_D;

// Owner of a direction (file letters "M" and "O").
enum e_owner : int16_t {
  MAY = 0,
  OTHER = 1,
};

// Emergency alternates of a direction.
struct SAVR_OBX {
  int32_t ind_obx[2];  // 6-digit alternate indexes
  t_net net_obx[2];
  int16_t npr_obx[2];  // alternate direction numbers
  uint8_t msk_obx;     // priority mask: bit p set = priority p may use them
};

// One day of a weekly working period. st_hour 31 = no working period.
struct SBL_TIM {
  int32_t obx;      // alternate 6-digit index for the day, -1 none
  uint8_t msk_obx;  // priority mask
  t_net net;
  uint8_t st_hour;  // 5 bits
  uint8_t st_min;   // 6 bits
  uint8_t en_hour;  // 5 bits
  uint8_t en_min;   // 6 bits
};

// A week of working periods, Monday first.
struct SBLOCK_TIME {
  SBL_TIM bl_tim[7];
};

// Redirection by category (0..8).
struct SRED_BY_CTG {
  int16_t obx_np[9];  // target direction, 0 none
  int32_t obx[9];     // target 6-digit index, 0 none
  t_net net[9];
};

// Redirection by priority (0..4).
struct SRED_BY_PRT {
  int16_t obx_np[5];
  int32_t obx[5];
  t_net net[5];
};

// Indexes for service copies of office directions.
struct loc_ptODP {
  int32_t indRI;
  t_net netRI;
  int16_t frmRI;
  int32_t indKW;
  t_net netKW;
  int16_t frmKW;
  int32_t indYW;
  t_net netYW;
  int32_t indCPY;
  t_net netCPY;
};

// The same bytes in directions of the types kk_MAG and kk_KMG.
struct loc_ptMAG {
  int32_t ind;
  t_net net;
  int32_t nmb1;  // two further 6-digit numbers
  int32_t nmb2;
};

// A direction. Fields in the order of the 16-bit layout; bit fields are
// plain bytes here and packed only by the serialiser.
class STB_ROUTE {
 public:
  int16_t num;        // direction number, its slot in TB_NAPR
  t_net net;
  int16_t net_ctg;    // network category code 0, 1, 2, 5, 6, 9
  int16_t net_ctg_o;  // second network category code
  t_hard hard;        // peer equipment kind
  t_stln status;      // S_PB after loading
  t_tpln type;        // every line of the direction gets this type
  e_owner owner;
  int16_t line1;      // first line of the chain, -1 none
  int16_t kline;      // lines in the chain
  int16_t cur_line;   // current line (run time)
  char adr[15];       // title, at most 14 characters
  char dop_adr[30];   // additional title, at most 29 characters
  char ikspl_num[7];  // operating number, 6 characters
  int16_t* sp_ind;    // 3-digit indexes, ended by 0; null when none
  t_net* inet;        // network of each sp_ind entry
  int32_t* sp_ind6;   // 6-digit indexes, ended by 0; null when none
  t_net* inet6;       // network of each sp_ind6 entry
  SAVR_OBX obxod;
  SBLOCK_TIME* blt;   // own weekly record, or the shared BLT
  SBLOCK_TIME* blr;   // second weekly record (not in the file)
  SRED_BY_PRT* pbl_red_by_prt;
  SRED_BY_CTG* pbl_red_by_ctg;
  uint8_t Q_N_OUT;
  int32_t C_SUB;
  uint8_t Q_N_INP;
  int32_t C_ADD;
  int16_t COUNT_QUE[2];
  int16_t COUNT_OBR[2];
  K_TRF_D* pk_trf;    // tariff coefficients, null for the defaults
  uint8_t wt_number, wt_call_cnf, wt_break_cnf, wt_cnct, wt_get_ao;
  uint16_t wPlusCC, wMinTmDF, wMinTmGA, wMaxTmNmb;
  uint8_t pc_BVS;     // busy-alarm threshold, per cent 1..100
  int16_t kl_BVS;     // lines of the direction in S_CB

  // First flag word (bit 0 first).
  uint8_t slow_rk, slow_av, slow_qw, slow_sm;
  uint8_t I_GA, pr_Imp_IGA, O_GA, pr_Imp_OGA;
  uint8_t obxBD, srch_cnl, how_srch, t_servis;
  uint8_t pr_IGAR, pr_OGAR, pr_ICtgInEnd, pr_OCtgInEnd;
  // Second flag word: four bits, media:4, tmt_mag:5, three bits.
  uint8_t pr_Imp_ICtg, pr_Imp_OCtg, pr_Imp_INmb, pr_Imp_ONmb;
  uint8_t media;      // 0 board, 1 LAN, 2 X25, 3 RS, 4 LPT
  uint8_t tmt_mag;    // 0..31
  uint8_t pr_BSY, pr_AVR, pr_NCH;
  // Third word.
  uint8_t stop_proba, strt_proba;

  uint16_t Calls, Errs, que;  // run time, not in the file
  union {
    loc_ptODP ptODP;  // office directions
    loc_ptMAG ptMAG;  // kk_MAG, kk_KMG
  };
};

// Answer-back cache entry.
struct CASH_AO {
  int16_t nl;   // line, -1 free
  uint32_t tm;  // time of last use, seconds since 1970
  char AO[21];  // 20 characters and a terminator
};
inline constexpr int Q_CASH_AO = 16;

// The directions.
extern STB_ROUTE** TB_NAPR;  // MAX_QNAPR entries; entry 0 unused, empty slots null
extern int16_t K_NAPR;       // directions loaded

// Identity of the centre and the service indexes.
extern int16_t ROUTE_LOC;    // own route code 1..999
extern int16_t INDEX_LOC;    // own 3-digit index
extern char ZUV_NAME[36];    // name of the centre, at most 35 characters
extern int32_t ROUTE_OPIS, ROUTE_RI_SXM_ABA, ROUTE_YB, ROUTE_TLG_AT, ROUTE_PGR;

extern SBLOCK_TIME* BLT;     // shared default weekly record (no period on any day)
extern t_stat_st* SIT;       // shared cash statistics of lines that keep none

// Special directions.
extern STB_ROUTE *STB_PROT, *STB_IND, *STB_OBT, *STB_KCC, *STB_MT, *STB_STAT,
    *STB_DISP, *STB_SBR, *STB_AKC, *STB_RMOTY, *STB_ASY, *STB_PGR, *STB_SD,
    *STB_AT;

// Answer-back cache and the two per-line files kept open for the run.
extern CASH_AO CashAO[Q_CASH_AO];
extern int F_A_ANSWER;       // answer-back file, 20 bytes per line; -1 closed
extern int F_NOTES;          // notes file, 60 bytes per line; -1 closed
inline constexpr int32_t A_ANSWER_REC = 20;
inline constexpr int32_t NOTES_REC = 60;
inline constexpr int32_t A_ANSWER_SIZE = 20480;  // 1,024 lines
inline constexpr int32_t NOTES_SIZE = 61440;

// The exchange's part of the routing data: the automatic tries on
// circuit-exchange directions (from the exchange's configuration file) and
// the centre codes that count as local in the subscriber network (0 empty).
extern int16_t Q_AUTO_RETRY;
extern int16_t AT_ROUTE_LOC[30];

// Look-ups in the directions.
// The direction of a 6-digit index in network net: first a direction that
// lists the index itself, then one that lists its 3-digit centre (a
// centre-exchange direction of the centre's own network not counted for the
// telegraph network); 0 when none.
int test_6index(int32_t ind, int16_t net);
// 1 when a zero-ended list of indexes (with their networks beside them)
// holds v in network want; a missing list holds nothing.
bool in_list16(const int16_t* ind, const t_net* net, int32_t v, t_net want);
bool in_list32(const int32_t* ind, const t_net* net, int32_t v, t_net want);
// The line of direction stb whose sector is sect, -1 when none.
int SectToLine(const STB_ROUTE* stb, int sect);
