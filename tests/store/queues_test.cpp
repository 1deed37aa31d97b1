// Direction queues and the moves between directions; the store's other
// ways in and out: a copy of an already routed telegram, a telegram
// delivered late, the text into the line's buffer, the exchange lines'
// give, and the bounds of the delivery statistics.
#include <gtest/gtest.h>

#include <cstring>

#include "exchange/exchange.h"
#include "tables/directions.h"
#include "lines/buffer.h"
#include "store/store_check.h"
#include "store/store_fixture.h"

namespace {

class Queues : public StoreTest {
 public:
  static uint32_t put_in(t_pascom p, const std::string& text) {
    p.size = uint16_t(text.size());
    return c_creat(&p, text.c_str()) ? p.dcom : 0;
  }
  STB_ROUTE& napr(int n) { return *TB_NAPR[n]; }
  t_pascom passport(uint32_t slot) {
    t_pascom p{};
    pasp_read(&p, slot, F_PASP);
    return p;
  }
};

using Slots = std::vector<uint32_t>;

TEST_F(Queues, ListsAndOrdinals) {
  // Queue 2 has one list: an insertion at priority 3 lands in priority 0
  // and forgets its waiting time.
  QUE[5].time_que = 99;
  ASSERT_EQ(que_ins(5, 20, 2, 3), 1);
  EXPECT_EQ(QUE[5].nom_prt, 0);
  EXPECT_EQ(QUE[5].time_que, 0);
  EXPECT_EQ(list(20, 2, 0), Slots{5});
  ASSERT_EQ(que_del(5), 1);
  EXPECT_EQ(list(20, 2, 0), Slots{});
  EXPECT_EQ(CAT[20].COMM[10], NO_SLOT);
  EXPECT_EQ(CAT[20].COMME[10], NO_SLOT);
  EXPECT_EQ(CAT[20].KCOMM[10], 0u);
  EXPECT_EQ(QUE[5].l_time, ZUV_TIME_FLOOR);
  // Tail, head, and unlinking from the middle.
  ASSERT_EQ(que_ins(6, 20, 0, 2), 1);
  ASSERT_EQ(que_ins(7, 20, 0, 2), 1);
  ASSERT_EQ(que_ins_s(8, 20, 0, 2), 1);
  EXPECT_EQ(list(20, 0, 2), (Slots{8, 6, 7}));
  ASSERT_EQ(que_del(6), 1);
  EXPECT_EQ(list(20, 0, 2), (Slots{8, 7}));
  EXPECT_EQ(QUE[7].priv, 8u);
  // Refusals change nothing.
  EXPECT_EQ(que_ins(0, 20, 0, 2), 0);
  EXPECT_EQ(que_ins(9, 20, 3, 2), 0);
  EXPECT_EQ(que_ins(9, 20, 0, 5), 0);
  EXPECT_EQ(que_ins(9, 1000, 0, 1), 0);
  QUE[9].nom_que = 3;
  EXPECT_EQ(que_del(9), 0) << "a free slot";
  // Ordinals: tail from element 1 up, head from element 0 down; none for
  // queue 1 and for a direction that does not exist.
  EXPECT_EQ(get_ord_count(20, 0, 'E'), 16000u);
  EXPECT_EQ(get_ord_count(20, 0, 'E'), 16001u);
  EXPECT_EQ(get_ord_count(20, 0, 'S'), 15999u);
  EXPECT_EQ(get_ord_count(20, 0, 'S'), 15998u);
  EXPECT_EQ(get_ord_count(20, 2, 'E'), 16000u);
  EXPECT_EQ(get_ord_count(20, 1, 'E'), 0u);
  EXPECT_EQ(get_ord_count(4, 0, 'E'), 0u);
  EXPECT_EQ(TB_NAPR[20]->COUNT_QUE[1], 16002);
  EXPECT_EQ(TB_NAPR[20]->COUNT_OBR[0], 15999) << "queue 1 changed no counter";
  TB_NAPR[20]->COUNT_QUE[0] = -1;
  EXPECT_EQ(get_ord_count(20, 0, 'S'), 0xFFFFFFFFu) << "sign-extended";
  EXPECT_EQ(c_give_comm_all(20, 0), 2);
  EXPECT_EQ(c_give_comm(20, 0, 7), 0);
}

TEST_F(Queues, MovesToAnotherDirection) {
  in_line(0, [&] {
    Slots to300, to200;
    for (int k = 0; k < 5; ++k) {
      to300.push_back(put_in(tln(300001), "TO 300"));
      to200.push_back(put_in(tln(200001, 3), "TO 200 BEHIND"));
    }
    napr(21).status = S_BD;
    // Three telegrams of route 300 from direction 21 to 22, the others skipped.
    for (uint32_t s : to200) {
      ASSERT_EQ(que_copy_np(21, 0, 3, s, 0), 1);  // all ten in direction 21 first
    }
    EXPECT_EQ(c_give_comm(21, 0, 3), 10);
    ASSERT_EQ(que_copy_prt(22, 21, 3, 3, 300), 1);
    EXPECT_EQ(c_give_comm(22, 0, 3), 3);
    EXPECT_EQ(list(22, 0, 3), (Slots{to300[0], to300[1], to300[2]}));
    const t_pascom p = passport(to300[0]);
    EXPECT_EQ(p.nnapr, 22);
    EXPECT_EQ(p.lnapr, tln_MAG);
    EXPECT_EQ(p.nline, -1);
    EXPECT_EQ(QUE[to300[0]].nom_napr, 22);
    EXPECT_EQ(TR_SOOB_QUE, 10u);
    // A telegram moved twice already keeps numroute 2 and its second entry
    // is overwritten.
    uint32_t s = to300[3];
    ASSERT_EQ(que_copy_np(22, 0, 3, s, 0), 1);
    ASSERT_EQ(que_copy_np(23, 0, 3, s, 0), 1);
    ASSERT_EQ(que_copy_np(20, 0, 3, s, 0), 1);
    const t_pascom q = passport(s);
    EXPECT_EQ(q.numroute, 2);
    EXPECT_EQ(q.trass_obx[0].napr, 22);
    EXPECT_EQ(q.trass_obx[1].napr, 20);
    EXPECT_EQ(que_copy_np(1000, 0, 3, s, 0), 0) << "no such direction";
  });
  EXPECT_EQ(check_store(), "");
}

// A telegram already sent is not moved: a new copy goes out as a service
// telegram, marked in its first and third byte.
TEST_F(Queues, ASentTelegramIsCopied) {
  TABLIN[20].state_line = S_PB;
  in_line(20, [&] {
    const uint32_t s = put_in(tln(200001), "ZCZC SENT TELEGRAM");
    t_pascom* g = c_give();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(c_destroy(g), 1);
    ASSERT_EQ(que_copy_np(31, 0, 3, s, 0), 1);
    EXPECT_EQ(QUE[s].nom_que, 2) << "the original stays sent";
    const Slots copies = list(31, 0, 3);
    ASSERT_EQ(copies.size(), 1u);
    const t_pascom c = passport(copies[0]);
    EXPECT_EQ(c.type, 1);
    EXPECT_EQ(c.status, 3);
    EXPECT_EQ(c.ctg, 5);
    std::string t(c.size, '\0');
    ASSERT_EQ(pasp_read_inf(copies[0], t.data(), c.size, F_COMM), 1);
    EXPECT_EQ(uint8_t(t[0]), 0x95);
    EXPECT_EQ(uint8_t(t[2]), 0x95);
    EXPECT_EQ(t.substr(3), "C SENT TELEGRAM");
  });
}

TEST_F(Queues, CopyOfARoutedTelegramGoesWhereItsPassportSays) {
  in_line(0, [&] {
    t_pascom p = tln(999999);  // no direction would take it by its index
    p.nnapr = 31;
    p.size = 4;
    ASSERT_EQ(c_creat_cpy(&p, "COPY"), 1);
    EXPECT_EQ(list(31, 0, 3), Slots{p.dcom});
    EXPECT_EQ(p.unic, 1u);
    p.nnapr = 0;
    EXPECT_EQ(c_creat_cpy(&p, "COPY"), 0);
    EXPECT_EQ(c_creat_cpy(nullptr, "COPY"), 0);
  });
}

TEST_F(Queues, DeliveredLate) {
  TABLIN[20].state_line = S_PB;
  in_line(20, [&] {
    const uint32_t s = put_in(tln(200001, 2), "SLOW");
    t_pascom* g = c_give();
    ASSERT_NE(g, nullptr);
    QUE[s].time_que = 2000;  // TIME_WAIT[2] is 1,800 s
    ASSERT_EQ(c_destroy(g), 1);
    EXPECT_EQ(passport(s).status, 2);
    EXPECT_EQ(STAT_ZUV.ST_SLOW[2], 1);
    EXPECT_EQ(stats[20].slow[2], 1);
    const uint32_t f = put_in(tln(200001, 2), "FAST");
    g = c_give();
    QUE[f].time_que = 1800;
    ASSERT_EQ(c_destroy(g), 1);
    EXPECT_EQ(passport(f).status, 0);
    EXPECT_EQ(STAT_ZUV.ST_SLOW[2], 1);
  });
}

// Regions and countries outside the tables are counted nowhere.
TEST_F(Queues, DeliveryStatisticsStayInTheirTables) {
  t_pascom p = tln(200001, 3, 4);
  P_LINE = 20;
  p.pr_region = 14;
  recall_trafic(&p);
  EXPECT_EQ(STAT_ZUV.ST_REGION[14], 1);
  const t_stat_zuv before = STAT_ZUV;
  p.pr_region = 20;
  p.ctg = 12;
  recall_trafic(&p);
  EXPECT_EQ(std::memcmp(STAT_ZUV.ST_REGION, before.ST_REGION, sizeof before.ST_REGION), 0);
  EXPECT_EQ(STAT_ZUV.ST_SEND_UP, before.ST_SEND_UP);
  EXPECT_EQ(std::memcmp(STAT_ZUV.ST_DESTR_CTG, before.ST_DESTR_CTG, sizeof before.ST_DESTR_CTG), 0);
  EXPECT_EQ(STAT_ZUV.ST_DESTR_PRT[3], before.ST_DESTR_PRT[3] + 1);
  const t_stat_zuv b2 = STAT_ZUV;
  count_countries(3, 16, 0);
  count_countries(1, 0, 16);
  EXPECT_EQ(std::memcmp(&STAT_ZUV, &b2, sizeof b2), 0) << "country 16 and country 0 have no entry";
  count_countries(1, 1, 15);
  EXPECT_EQ(STAT_ZUV.ST_COUNT_QUIC_INP[0], b2.ST_COUNT_QUIC_INP[0] + 1);
  EXPECT_EQ(STAT_ZUV.ST_COUNT_QUIC_OUT[14], b2.ST_COUNT_QUIC_OUT[14] + 1);
}

TEST_F(Queues, TextIntoTheLinesBuffer) {
  ASSERT_EQ(bufer_start("C:\\BUF.DAT"), 0);
  loc_dsc loc{};
  TABLIN[20].loc_ln = &loc;
  ASSERT_EQ(InitLocBuffers(20, loc.buffers), 1);
  TABLIN[20].state_line = S_PB;
  const std::string text = std::string(700, 'w') + "END";
  in_line(20, [&] {
    put_in(tln(200001), text);
    t_pascom* g = c_give();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(c_give_d(g), 1);
    std::string back;
    ASSERT_EQ(buf_kyr(20, 0, 0), 1);
    for (size_t i = 0; i < text.size(); ++i) {
      uint8_t c = 0;
      ASSERT_EQ(buf_read(20, 0, &c), 1);
      back += char(c);
    }
    EXPECT_EQ(back, text);
    EXPECT_EQ(buf_get_kyw(20, 0), int(text.size()));
    c_destroy(g);
  });
  TABLIN[20].loc_ln = nullptr;
  ZUV_close(FBUF);
  FBUF = -1;
}

// Circuit-exchange lines take the first telegram that has waited its kpow
// minutes, whatever line it is bound to.
TEST_F(Queues, ExchangeLinesTakeWhatHasWaited) {
  TABLIN[34].state_line = S_PB;
  AT_ROUTE_LOC[0] = 123;
  in_line(34, [&] {
    t_pascom p = tln(123500);
    p.type_net = net_AT;
    p.nline = 99;
    const uint32_t s = put_in(p, "BOUND ELSEWHERE");
    QUE[s].kpow = 2;
    EXPECT_EQ(c_give_at(), nullptr) << "it has not waited two minutes";
    QUE[s].time_que = 120;
    t_pascom* g = c_give_at();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->dcom, s);
    c_destroy(g);
    TABLIN[34].state_line = S_BA;
    EXPECT_EQ(c_give_at(), nullptr) << "only a working line";
  });
  AT_ROUTE_LOC[0] = 0;
}

}  // namespace
