// The result record of the search (store/zrn.h).
#include "store/zrn.h"

#include <cstring>

#include "platform/le.h"

// Builds a fixed 98-byte little-endian record in two steps: asy_of_hit gathers a search hit and
// its text into t_asy, then asy_encode places each field at a set offset, so struct padding never
// reaches the output. The caller's buffer must hold T_ASY_SIZE bytes.
void asy_encode(const t_asy& a, uint8_t* out) {
  // Bytes 5 and 93 are written by no later line, so this keeps them zero.
  std::memset(out, 0, T_ASY_SIZE);
  le::put16(out + 0, uint16_t(a.rkn));
  le::put16(out + 2, uint16_t(a.rkn_cost));
  out[4] = a.type;
  le::put32(out + 6, a.unic);
  le::put32(out + 10, a.time_rc);
  out[14] = a.prt;
  out[15] = a.ctg;
  le::put16(out + 16, uint16_t(a.route));
  le::put16(out + 18, uint16_t(a.index));
  le::put16(out + 20, uint16_t(a.route_pod));
  le::put16(out + 22, uint16_t(a.index_pod));
  le::put16(out + 24, uint16_t(a.count));
  le::put32(out + 26, uint32_t(a.cost));
  le::put32(out + 30, uint32_t(a.dann_pod));
  le::put16(out + 34, uint16_t(a.line_rc));
  le::put32(out + 36, a.time_cost);
  le::put32(out + 40, a.time_tr);
  le::put16(out + 44, uint16_t(a.line_tr));
  le::put16(out + 46, uint16_t(a.napr_rc));
  le::put16(out + 48, uint16_t(a.napr_tr));
  std::memcpy(out + 50, a.kass_number, 15);
  std::memcpy(out + 65, a.auto_ans, 21);
  le::put32(out + 86, uint32_t(a.offset));
  out[90] = a.YB;
  out[91] = a.pr_cx;
  out[92] = a.pr_zas;
  le::put16(out + 94, uint16_t(a.num_rc));
  le::put16(out + 96, uint16_t(a.num_tr));
}

t_asy asy_of_hit(const t_find_hit& h, const char* text, const t_pascom* p) {
  // Zeroing matters: auto_ans, offset, num_rc and num_tr are not filled here and stay 0.
  t_asy a{};
  a.rkn = h.f_rkn;
  a.rkn_cost = h.f_rkn_count;
  a.type = uint8_t(h.f_type);
  a.unic = h.unic;
  a.time_rc = h.time_rc;
  a.prt = h.prt;
  // A nonzero flag overrides the hit's own category: ctg 2 becomes 5.
  a.ctg = h.f_pr_serv_tlg ? 5 : h.ctg;
  a.route = h.route;
  a.index = h.index;
  int16_t words = 0;
  if (text) get_pod(text, &a.route_pod, &a.index_pod, &words, p);
  // A positive stored count wins: 12 stays 12, while 0 or less takes words, itself 0 without text.
  a.count = h.f_count > 0 ? h.f_count : words;
  a.cost = h.f_cost;
  a.dann_pod = h.f_dann_pod;
  a.line_rc = h.line_rcf;
  a.time_cost = h.f_tcost;
  a.time_tr = h.dt;
  a.line_tr = h.line_tr;
  a.napr_rc = h.f_napr_rc;
  a.napr_tr = h.f_napr_tr;
  std::memcpy(a.kass_number, h.f_kass_number, sizeof a.kass_number);
  // Forces termination, leaving at most 14 characters.
  a.kass_number[sizeof a.kass_number - 1] = 0;
  a.YB = h.YB;
  a.pr_cx = h.PR_CX;
  a.pr_zas = h.PR_ZAS;
  return a;
}
