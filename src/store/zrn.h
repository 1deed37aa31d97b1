// The search results written to files: the result record t_asy (98 bytes,
// the ".zrn" files, and the source of a dBASE table's record), filled from
// one hit of a portion and the telegram's text.
//
// Owned by the store. Little-endian, fixed widths; one encoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/search.h"

inline constexpr std::size_t T_ASY_SIZE = 98;

struct t_asy {
  int16_t rkn, rkn_cost;
  uint8_t type;
  uint32_t unic;
  uint32_t time_rc;
  uint8_t prt, ctg;
  int16_t route, index, route_pod, index_pod, count;
  int32_t cost, dann_pod;
  int16_t line_rc;
  uint32_t time_cost, time_tr;
  int16_t line_tr, napr_rc, napr_tr;
  char kass_number[15];
  char auto_ans[21];
  int32_t offset;  // the text's position in the ".txt" file
  uint8_t YB, pr_cx, pr_zas;
  int16_t num_rc, num_tr;
};

// Offsets: rkn 0, rkn_cost 2, type 4, pad 5, unic 6, time_rc 10, prt 14,
// ctg 15, route 16, index 18, route_pod 20, index_pod 22, count 24, cost 26,
// dann_pod 30, line_rc 34, time_cost 36, time_tr 40, line_tr 44, napr_rc 46,
// napr_tr 48, kass_number 50, auto_ans 65, offset 86, YB 90, pr_cx 91,
// pr_zas 92, pad 93, num_rc 94, num_tr 96.
void asy_encode(const t_asy& a, uint8_t* out);
// The record of a hit; text (may be null) gives the submitting office and,
// when the passport had none, the word count.
t_asy asy_of_hit(const t_find_hit& h, const char* text, const t_pascom* p);
