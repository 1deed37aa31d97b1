// Tariffs: the tariff card of one telegram, the tables the tariff codes
// file defines (telegram marks, country groups, fees, VAT, international
// rates, the minimum of a telegram-letter, sales tax), the marks the program
// knows by name, the word count and the cost of a telegram.
//
// tariff.cpp loads the tables at start-up (proc1_st_cod, every format error
// fatal with its numbered message) and writes them back (proc1_wr_cod);
// wordcount.cpp counts words, cost.cpp prices. Line processes, the office
// tariffing and the console's tariff windows read the tables; only the
// loader and those windows write them.
#pragma once

#include <cstdint>
#include <string>

// The tariff card of one telegram.
struct t_tarif {
  uint16_t mas_cod[16];  // the marks present: bit n % 16 of word n / 16 is mark n
  int16_t kassa;         // cash-desk kind
  int16_t OT_word;       // words of the paid reply
  int32_t OT, OP;        // paid reply and prepaid amount, whole currency units
  int16_t qcopy;         // copies
  char WR[6];            // the value given with ВР
  char NUM[15];          // the number given with the cash-desk mark
  char G[4];
  int16_t text, dl_text; // the counted text in the line's buffer area
  int16_t t_word, d_word;  // tariff words, words as written
  int16_t type_cost;     // payer class 0..2
  int32_t full_cost, nds_cost;  // kopecks
  int16_t schem;         // scheme number given with a scheme mark
  int16_t doxod, bank;
  int32_t nal_cost;
  int16_t blok, money;
  int32_t dpod;          // the value given with ДП
  int16_t ncopy;         // members of the scheme
  uint8_t send_up;       // one of the send-up marks is given
};

inline constexpr int Q_TARIF_MAX = 15;   // country groups
inline constexpr int KOL_COD_MAX = 255;  // rows of the mark table
inline constexpr int Q_TYPE = 45;        // tariff types: 3 x group + payer class

// One telegram mark of the tariff codes table.
struct tab_cod {
  int16_t number;        // equals its row
  uint8_t tel, cost, doxod, del, money;  // flag bits
  int16_t kassa, word;
  int32_t tarif[Q_TYPE];
  char cod[3];
  char inf[5];
  char categ;            // category letter
  char prior;            // priority letter
  char text[40];
};

// One country group: the mark that selects it and its countries.
struct tab_cnt_tarif {
  char cod[3];           // "" in row 0 (the file's "##")
  char cnt[13];          // the group's name
  int16_t num;           // mark number of cod (0 in row 0)
  int16_t country[15];   // country numbers 1..15, c_num of them
  int16_t c_num;
};

struct tab_cost {
  int32_t PDP[Q_TYPE];   // per-telegram fee
  int32_t TEL[Q_TYPE];   // fee for acceptance by telephone
  int32_t NDS[Q_TYPE];   // VAT, percent x 100
  int32_t NAL[Q_TYPE];   // sales tax, percent x 100 (loaded, never charged)
};
// Per-word rates of one international mark (row 0 ПМ, row 1 СМ) by zone
// 0 МЕ, 1 МЗ, 2 МФ, 3 МВ, 4 ММ, 5 any other, and payer class.
struct tab_inter {
  int32_t tarif[6][3];
};
struct tab_i_cost {
  int32_t cost[3];       // receipt fee of an international telegram
};
struct tab_cat_new {
  int32_t cost[Q_TYPE];  // minimum word charge of a telegram-letter
};

extern int16_t Q_TARIF;
extern tab_cnt_tarif* S_TARIF;  // always Q_TARIF_MAX rows
extern int16_t KOL_COD;
extern tab_cod* TABCOD;         // always KOL_COD_MAX rows
extern tab_cost TABCOST;
extern int16_t KOL_INTER;
extern tab_inter* TABINTER;
extern tab_i_cost TAB_ICOST;
extern tab_cat_new TAB_CATNEW;

// Mark numbers of the marks the program knows; -1 before the file is loaded.
extern int16_t NUM_PR_TLG, NUM_KASSA, NUM_SR, NUM_YW, NUM_YS, NUM_PZ, NUM_WR, NUM_OT, NUM_KX,
    NUM_KB, NUM_ZA, NUM_KO, NUM_OP, NUM_AP, NUM_AS, NUM_PM, NUM_CM, NUM_ZP, NUM_ZR, NUM_ZV,
    NUM_RR, NUM_WP, NUM_PR, NUM_SX, NUM_PX, NUM_PK, NUM_SK, NUM_IP, NUM_IS, NUM_ZZ, NUM_ZE,
    NUM_ME, NUM_MZ, NUM_MF, NUM_MW, NUM_MM, NUM_MO, NUM_CZ, NUM_BP, NUM_BS, NUM_PF, NUM_SF,
    NUM_ZK, NUM_RF, NUM_PI, NUM_ZT, NUM_AB, NUM_RS, NUM_BL, NUM_ABA;

// 1 when mark n is in the set (sixteen words).
inline int mark_in(const uint16_t* cod, int n) {
  return cod && n >= 0 && n < 256 && ((cod[n / 16] >> (n % 16)) & 1);
}
inline int mark_in(const t_tarif& trf, int n) { return mark_in(trf.mas_cod, n); }
inline void mark_set(uint16_t* cod, int n) {
  if (n >= 0 && n < 256) cod[n / 16] = uint16_t(cod[n / 16] | (1u << (n % 16)));
}

// The file (tariff.cpp).
int proc1_st_cod();    // returns only after a good load
int proc1_wr_cod();    // 1, or 0 when the file could not be written
void tune_par();
// Writes a whole text file beside the old one and puts it in the old one's
// place once complete (ZUV_creat_new); 1, or 0 with the old file untouched.
int write_file_whole(const char* path, const std::string& text);
// A load of the tariff or the country file that stops the program says
// why on the screen; in headless mode, where nobody sees the screen, also
// on standard error and in the protocol: the file's name and message nmb,
// or text.
void say_load_stop(const char* file, int16_t nmb, const char* text);
// The number of the first mark whose code (par 1) or text (par 0) is s; -1
// when none. par 1 stops the program for a missing mark and marks it del.
int f_number(const char* s, int par);

// Word count (wordcount.cpp). The buffer area is the running line's.
void count_tlg(t_tarif* trf, int area);
void count_word(t_tarif* trf, int area);
void count_MT_word(t_tarif* trf, int area);
void count_mag_word(const char* text, int dl, int* t_word, int* d_word);

// Cost (cost.cpp).
void cost_tlg(t_tarif* trf, int tp_cost);
void cost_tlg_proc1(t_tarif* trf);
// The full cost of a card (cost, VAT and sales tax), kopecks; 0 for null.
int32_t lwGetFullCost(const t_tarif* trf);
int type_cost(const uint16_t* cod);
int type_tlg_cost(const uint16_t* cod);
// The country group of a set of marks, 0 for the base group.
int cnt_type_cost(const uint16_t* cod);
inline int cnt_type_cost(const t_tarif* trf) { return trf ? cnt_type_cost(trf->mas_cod) : 0; }
int cnt_cod_tarif(const uint16_t* cod);
int cnt_cod_tarif(const char* text);
int cod_tarif(int num);
int country_cod_tarif(int country);
int inter_type_cost(const uint16_t* cod);
int32_t tarif_tlg(const uint16_t* cod, int type);
int32_t count_ins_cost(const uint16_t* cod, int type);
int32_t count_KO_cost(const t_tarif* trf, int type);
int32_t cost_pdp(const uint16_t* cod, int type);
int count_BL(t_tarif* trf);
int32_t cost_tlg_PK(t_tarif* trf, int type, int32_t rate, int32_t ins, int tp_cost, int32_t pdp);
