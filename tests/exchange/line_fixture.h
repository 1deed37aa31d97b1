// Exchange lines of the test centre on the emulated board with raw far
// ends: subscriber lines 0 and 1 (direction 20, kk_AB) and a trunk to a
// circuit exchange on line 2 (direction 21, kk_KMG). A case runs in the
// process of a line with its exchange block set up, or runs the real
// body dial_ckk; the script drives the far ends on the simulated clock.
#pragma once

#include <functional>
#include <string>

#include "exchange/line.h"
#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "support/line_centre.h"
#include "support/telegraph.h"
#include "tables/desln.h"
#include "tables/directions.h"

// The running line's exchange block as dial_ckk lays it out, for a case
// that runs in the line's process in place of the body.
inline t_locln_ab* exchange_block() {
  auto* m = static_cast<t_locln_ab*>(give_mem(sizeof(t_locln_ab), 0));
  m->line_corr = -1;
  InitLocBuffers(P_LINE, m->buffers);
  TABLIN[P_LINE].loc_ln = m;
  return m;
}

inline std::string exchange_napr() {
  return LineCentre::napr_head("ЦЕНТР КОММУТАЦИИ") +
         "N020 NOP ZUV-KK ABA 123020 M 000 000 (11111) 0 АБОНЕНТЫ\n"
         "L000/050 001 0 B 00000000000000000 0 0 00 00 0\n"
         "L001/050 002 0 B 00000000000000000 0 0 00 00 0\nE;\n"
         "N021 NOP ZUV-KK KMG 123021 M 000 000 (11111) 0 СТАНЦИЯ\n"
         "L002/050 001 0 B 00000000000000000 0 0 00 00 0\nE;\n";
}

class ExchangeLines : public LineCentre {
 protected:
  static constexpr int AB = 0, AB2 = 1, KMG = 2;
  void SetUp() override {
    SetUpCentre(exchange_napr());
    if (HasFatalFailure()) return;
    for (int l : {AB, AB2, KMG}) {
      ASSERT_NE(TABLIN[l].snp, nullptr) << l;
      TABLIN[l].p_emulat = 0;
    }
    ASSERT_EQ(TABLIN[AB].type_line, kk_AB);
    ASSERT_EQ(TABLIN[KMG].type_line, kk_KMG);
    // A clear is confirmed within 2 s, an answer-back comes within 5 s; no
    // board command at the answer.
    for (int l : {AB, KMG}) {
      TABLIN[l].snp->wt_break_cnf = 2;
      TABLIN[l].snp->wMinTmGA = 0;
      TABLIN[l].snp->wt_get_ao = 5;
    }
  }
  static t_stln state(int line) { return TABLIN[line].state_line; }
  // The line signals a raw far end heard, as the letters of telegraph.h.
  static std::string signals(const std::string& raw) {
    std::string s;
    for (char c : raw)
      if (c == zuvtest::RAW_CLEAR || c == zuvtest::RAW_CALL || c == zuvtest::RAW_ANSWERED || c == '#') s += c;
    return s;
  }
};
