// Tariffs (not built yet): the tariff card of one telegram, the table of
// telegram marks and the marks the program knows by name, and the cost of a
// telegram. The line processes hold a card per telegram being received;
// until the tariff codes file is loaded the table is empty, no mark is
// known (-1) and nothing is priced.
// Stand-ins: src/pending/telegram/tariff.cpp.
#pragma once

#include <cstdint>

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

// One telegram mark of the tariff codes table.
struct tab_cod {
  int16_t number;
  uint8_t tel, cost, doxod, del, money;  // flag bits
  int16_t kassa, word;
  int32_t tarif[45];
  char cod[3];
  char inf[5];
  char categ;            // category letter
  char prior;            // priority letter
  char text[40];
};

extern tab_cod* TABCOD;  // the marks, KOL_COD of them
extern int16_t KOL_COD;
// Mark numbers of the marks the program knows; -1 when the table lacks one.
extern int16_t NUM_KASSA, NUM_RR, NUM_CZ, NUM_YW, NUM_YS, NUM_PM, NUM_CM, NUM_KX, NUM_KB;
extern int16_t NUM_ZK, NUM_IP, NUM_IS, NUM_PK, NUM_SK, NUM_WR, NUM_OT;

// 1 when mark n is in the card's set.
inline int mark_in(const t_tarif& trf, int n) {
  return n >= 0 && n < 256 && ((trf.mas_cod[n / 16] >> (n % 16)) & 1);
}

// The full cost of a card (cost, VAT and sales tax), kopecks.
int32_t lwGetFullCost(const t_tarif* trf);
// The country group of the card's tariff, 0 for the base group.
int cnt_type_cost(const t_tarif* trf);
