// The directions window's filter test on a small table of its own: the
// numbers outside the table, the kinds by type, the service flag and the
// queue filter's queue 0.
#include <gtest/gtest.h>

#include <vector>

#include "operator/dirwin.h"
#include "store/queues.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace {

struct Table {
  std::vector<STB_ROUTE> rec = std::vector<STB_ROUTE>(6);
  std::vector<STB_ROUTE*> ptr = std::vector<STB_ROUTE*>(6, nullptr);
  std::vector<SCAT> cat = std::vector<SCAT>(6);
  STB_ROUTE** was_napr = TB_NAPR;
  SCAT* was_cat = CAT;
  int16_t was_max = MAX_QNAPR;
  Table() {
    const t_tpln types[6] = {tln_RKG, tln_RKG, tln_TST, tln_MAG, tln_PRT, kk_AB};
    for (int n = 0; n < 6; ++n) {
      rec[size_t(n)] = STB_ROUTE{};
      rec[size_t(n)].num = int16_t(n);
      rec[size_t(n)].type = types[n];
      ptr[size_t(n)] = &rec[size_t(n)];
      cat[size_t(n)] = SCAT{};
    }
    TB_NAPR = ptr.data();
    CAT = cat.data();
    MAX_QNAPR = 6;
  }
  ~Table() {
    TB_NAPR = was_napr;
    CAT = was_cat;
    MAX_QNAPR = was_max;
  }
};

}  // namespace

TEST(DirectionFilters, EachKindAndTheEdges) {
  Table t;
  t.rec[3].t_servis = 1;      // a KC trunk with the service flag
  t.cat[4].KCOMM[4] = 1;      // 004: one telegram of priority 4 in queue 0
  t.cat[5].KCOMM[5 + 2] = 3;  // 005: only queue 1 holds telegrams
  struct Case {
    int napr;
    int passes[Q_TMPL_NAPR];  // all, ГОС, ОДП, work places, KC trunks, KK, service, queues
  } const cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},  // direction 0 never passes
      {1, {1, 1, 0, 0, 0, 0, 0, 0}},
      {2, {1, 0, 0, 0, 0, 0, 0, 0}},  // a test direction: only "all"
      {3, {1, 0, 0, 0, 1, 0, 1, 0}},
      {4, {1, 0, 0, 1, 0, 0, 0, 1}},
      {5, {1, 0, 0, 0, 0, 1, 0, 0}},
      {6, {0, 0, 0, 0, 0, 0, 0, 0}},  // at MAX_QNAPR
  };
  for (const Case& c : cases)
    for (int f = 0; f < Q_TMPL_NAPR; ++f)
      EXPECT_EQ(IsOKCheckTmpl(c.napr, f), c.passes[f]) << "direction " << c.napr << " filter " << f;
  EXPECT_EQ(IsOKCheckTmpl(1, Q_TMPL_NAPR), 0);
  EXPECT_EQ(IsOKCheckTmpl(1, -1), 0);
  EXPECT_EQ(CheckTmplQUE(nullptr), 0);
  EXPECT_EQ(CheckTmplSRV(nullptr), 0);
}
