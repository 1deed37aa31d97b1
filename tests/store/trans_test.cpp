// Transactions of the store, run by line processes on the real kernel: a
// telegram's way through queues 0, 1 and 2 with the files and counters
// after each step; who owns a passport copy (the pool counts every block);
// the refusals; the choice of c_give; c_back's decision table; the repeats
// of find_comm; storing when the store or its text blocks are full.
#include <gtest/gtest.h>

#include <cstring>

#include "exchange/exchange.h"
#include "tables/directions.h"
#include "store/store_fixture.h"
#include "support/slots.h"

namespace {

class Trans : public StoreTest {
 public:
  STB_ROUTE& napr(int n) { return *TB_NAPR[n]; }
  // Stores a telegram from the running process; its slot, 0 when refused.
  static uint32_t put_in(t_pascom p, const std::string& text) {
    p.size = uint16_t(text.size());
    return c_creat(&p, text.c_str()) ? p.dcom : 0;
  }
  // An empty store on a new data directory.
  void fresh(int32_t emk = 1000) {
    TearDown();
    SetUpStore(emk);
  }
  // The records on disk of a slot.
  SQUE_D record(uint32_t slot) {
    std::string f = get("QUE.DAT");
    SQUE_D r{};
    que_d_decode(reinterpret_cast<const uint8_t*>(f.data()) + slot * 28, r);
    return r;
  }
  t_pascom passport(uint32_t slot) {
    std::string f = get("PASP.DAT");
    t_pascom p{};
    pascom_decode(reinterpret_cast<const uint8_t*>(f.data()) + slot * 278, p);
    return p;
  }
  S_SUNIC counters() {
    std::string f = get("ZUV.SYS");
    S_SUNIC r{};
    sunic_decode(reinterpret_cast<const uint8_t*>(f.data()), r);
    return r;
  }
};

using Slots = std::vector<uint32_t>;

TEST_F(Trans, ATelegramThroughItsQueuesWithFilesAndCounters) {
  TABLIN[20].state_line = S_PB;
  in_line(20, [&] {
    const uint32_t pool = mem_blocks();
    const std::string text = "ZCZC 200001 TEXT OF THE TELEGRAM";
    t_pascom p = tln(200001);
    p.size = uint16_t(text.size());
    ASSERT_EQ(c_creat(&p, text.c_str()), 1);
    const uint32_t slot = p.dcom;
    EXPECT_EQ(slot, 1u) << "slots are taken round-robin from the last one";
    EXPECT_EQ(p.unic, 1u);
    EXPECT_EQ(p.nnapr, 20);
    EXPECT_EQ(list(20, 0, 3), Slots{slot});
    EXPECT_EQ(TR_SOOB_QUE, 1u);
    EXPECT_EQ(SRED, 1);
    S_SUNIC u = counters();
    EXPECT_EQ(u.un_comm, 2u) << "the next unique number is in the context file";
    EXPECT_EQ(u.id_comm, slot);
    EXPECT_EQ(u.norm_ret, 0) << "the centre is running";
    SQUE_D r = record(slot);
    EXPECT_EQ(r.nom_napr, 20);
    EXPECT_EQ(r.nom_que, 0);
    EXPECT_EQ(r.nom_prt, 3);
    EXPECT_EQ(r.count, 16000u) << "the first tail ordinal of the direction";
    EXPECT_EQ(r.unic, 1u);
    EXPECT_EQ(passport(slot).dcom, slot);

    t_pascom* c = c_give();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dcom, slot);
    EXPECT_EQ(list(20, 0, 3), Slots{});
    EXPECT_EQ(list(20, 1, 3), Slots{slot});
    EXPECT_EQ(TR_SOOB_QUE, 0u);
    EXPECT_EQ(TR_SOOB_MOD, 1u);
    EXPECT_EQ(record(slot).nom_que, 1);
    EXPECT_EQ(record(slot).count, 0u);
    char* t = c_give_t(c);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, text.c_str());
    EXPECT_EQ(mem_blocks(), pool + 2) << "the copy and the loaded text";
    t = c_give_t(c);  // read again: the slot keeps one text
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, text.c_str());
    EXPECT_EQ(mem_blocks(), pool + 2) << "the text read first is not left behind";

    c->tr_time = zuv_now();
    c->ncom_tr = 77;
    ASSERT_EQ(c_destroy(c), 1);
    EXPECT_EQ(list(20, 1, 3), Slots{});
    EXPECT_EQ(list(20, 2, 0), Slots{slot});
    EXPECT_EQ(TR_SOOB_MOD, 0u);
    EXPECT_EQ(TR_SOOB_TRAN, 1u);
    EXPECT_EQ(QUE[slot].count_tr, 77);
    EXPECT_EQ(QUE[slot].line_tr, 20);
    EXPECT_EQ(QUE[slot].time_que, 0);
    r = record(slot);
    EXPECT_EQ(r.nom_que, 2);
    EXPECT_EQ(r.nom_prt, 0);
    EXPECT_EQ(r.count, 16000u) << "the first tail ordinal of queue 2";
    EXPECT_EQ(passport(slot).ncom_tr, 77);
    EXPECT_EQ(STAT_ZUV.ST_DESTR_PRT[3], 1);
    EXPECT_EQ(STAT_ZUV.ST_DESTR_CTG[4], 1);
    EXPECT_EQ(STAT_ZUV.ST_TRANS, 1) << "from another centre to another centre";
    EXPECT_EQ(stats[20].tran[3], 1);
    EXPECT_EQ(mem_blocks(), pool) << "the copy and the text are freed";

    // The archive's way out: the slot is free again, its blocks too.
    t_pascom* a = c_give_arx(slot);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(c_delete(a), 1);
    EXPECT_EQ(list(20, 2, 0), Slots{});
    EXPECT_EQ(TR_SOOB_TRAN, 0u);
    EXPECT_EQ(QUE[slot].nom_napr, -1);
    EXPECT_EQ(record(slot).nom_napr, -1);
    EXPECT_EQ(record(slot).nom_prt, 7);
    EXPECT_EQ(inf_zan(), 0u);
    EXPECT_EQ(mem_blocks(), pool);
  });
}

TEST_F(Trans, RefusalsLeaveThePassportWithTheCaller) {
  TABLIN[20].state_line = S_PB;
  in_line(20, [&] {
    EXPECT_EQ(c_creat(nullptr, "x"), 0);
    t_pascom z = tln(200001);
    z.size = 0;
    EXPECT_EQ(c_creat(&z, ""), 0) << "size 0";
    z.size = 5120;
    std::string big(5120, 'B');
    EXPECT_EQ(c_creat(&z, big.c_str()), 0) << "size 5,120";
    EXPECT_EQ(TR_SOOB_QUE, 0u);
    EXPECT_EQ(UNIC_COMM, 1u) << "a refused telegram takes no number";
    const uint32_t slot = put_in(tln(200001), "TEXT");
    ASSERT_NE(slot, 0u);
    const uint32_t pool = mem_blocks();

    // c_back refuses a telegram that was not given: the copy stays, the
    // failure is counted in it.
    t_pascom* c = c_give_arx(slot);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c_back(c, 1), 0);
    EXPECT_EQ(c->count_rep, 1);
    EXPECT_EQ(mem_blocks(), pool + 1);
    // c_destroy refuses an invalid slot and keeps the copy too.
    c->dcom = 0;
    EXPECT_EQ(c_destroy(c), 0);
    EXPECT_EQ(c_back(c, 0), 0);
    EXPECT_EQ(c_delete_no_fr(c, 1), 0);
    EXPECT_EQ(mem_blocks(), pool + 1);
    // c_delete_no_fr never frees it, c_delete does.
    c->dcom = slot;
    EXPECT_EQ(c_delete_no_fr(c, 1), 1);
    EXPECT_EQ(mem_blocks(), pool + 1);
    EXPECT_EQ(TR_SOOB_QUE, 0u);
    EXPECT_EQ(c_delete(c), 1) << "a free slot can still be deleted";
    EXPECT_EQ(mem_blocks(), pool);

    // The text loaders refuse what they cannot load.
    const uint32_t s2 = put_in(tln(200001), "SECOND");
    t_pascom* g = c_give();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->dcom, s2);
    g->size = 0;
    EXPECT_EQ(c_give_t(g), nullptr);
    EXPECT_EQ(c_give_d(g), 0) << "size 0 is a failure";
    g->size = 5120;
    EXPECT_EQ(c_give_d(g), 0);
    g->size = 6;
    const uint32_t first = QUE[s2].text_bl;
    QUE[s2].text_bl = 999;  // a chain that cannot be read
    EXPECT_EQ(c_give_t(g), nullptr);
    EXPECT_EQ(c_give_d(g), 0) << "a text that cannot be read is a failure";
    QUE[s2].text_bl = first;
    EXPECT_EQ(c_destroy(g), 1);
    EXPECT_EQ(mem_blocks(), pool);
  });
}

TEST_F(Trans, GivenToLinesByTheirBindings) {
  TABLIN[20].state_line = S_PB;
  TABLIN[21].state_line = S_PB;
  uint32_t bound_other = 0, unbound = 0, bound_gone = 0;
  in_line(20, [&] {
    t_pascom p = tln(200001, 1);
    p.nline = 21;
    bound_other = put_in(p, "FOR LINE 21");
    unbound = put_in(tln(200001, 1), "ANY LINE");
    EXPECT_EQ(c_give_n(), nullptr) << "nothing is bound to line 20";
    t_pascom* c = c_give();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dcom, unbound) << "the telegram bound to another line of the direction is passed over";
    c_back(c, 0);
    p.nline = 7;  // a line that is not in the direction
    bound_gone = put_in(p, "FOR A LINE GONE");
  });
  EXPECT_EQ(QUE[bound_gone].line, 7);
  in_line(21, [&] {
    t_pascom* c = c_give_n();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dcom, bound_other);
    c_destroy(c);
  });
  TABLIN[20].state_line = S_BT;
  in_line(20, [&] { EXPECT_EQ(c_give(), nullptr) << "a line outside its working period takes nothing"; });
  TABLIN[20].state_line = S_PB;
  in_line(20, [&] {
    t_pascom* c = c_give();  // the returned one stands at the head
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dcom, unbound);
    c_destroy(c);
    c = c_give();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dcom, bound_gone) << "bound to a line that left the direction: any line takes it";
    EXPECT_EQ(QUE[bound_gone].line, -1);
    c_destroy(c);
  });
  // Rockets come by c_give_r only, even to a line that takes nothing else.
  TABLIN[20].state_line = S_BT;
  in_line(20, [&] {
    const uint32_t r = put_in(tln(200001, 0), "ROCKET");
    EXPECT_EQ(c_give(), nullptr);
    t_pascom* c = c_give_r();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dcom, r);
    c_destroy(c);
  });
}

// A telegram for an office of the centre (index below 300) gets a copy for
// the PGR direction. The copy is stored after the original is complete: a
// line that takes the original while the copy's storing yields finds it
// queued and in the attention list, and its confirmation removes the entry.
TEST_F(Trans, ThePgrCopyFollowsTheCompleteOriginal) {
  ASSERT_EQ(STB_PGR, TB_NAPR[15]);
  TABLIN[33].state_line = S_PB;
  uint32_t slot = 0;
  bool taken = false, listed = false;
  zuvtest::run_in_slots(QLINES_TOTAL,
                        {{0, [&] { slot = put_in(tln(123250, 2, 1), "ZCZC 123250\r(TEXT) NNNN"); }},
                         {33, [&] {
                            for (int k = 0; k < 20 && !taken; ++k) {
                              t_pascom* c = c_give();
                              if (!c) continue;
                              taken = true;
                              for (const S_ATTENTION* a = AT_QUE; a; a = a->next) listed |= a->dcom == c->dcom;
                              c_destroy(c);
                            }
                          }}});
  ASSERT_NE(slot, 0u);
  ASSERT_TRUE(taken) << "the office's line took the telegram";
  EXPECT_TRUE(listed) << "in the attention list when it was taken";
  for (const S_ATTENTION* a = AT_QUE; a; a = a->next) EXPECT_NE(a->dcom, slot) << "no entry left for it";
  EXPECT_EQ(c_give_comm(15, 0, 2), 1) << "the PGR copy";
  EXPECT_EQ(QUE[slot].nom_que, 2);
}

// The decision of c_back, case by case: where the telegram waits afterwards
// (always at the head of queue 0) and what its passport says.
TEST_F(Trans, ReturnDecisionTable) {
  struct Case {
    const char* what;
    int line;            // the line returning it (and giving it)
    int32_t ind;         // destination
    int prt;
    int count_rep;       // failures before this one
    int32_t waited;      // seconds in its queues
    std::function<void(t_pascom&)> mark;
    int reason;
    int napr;            // where it waits afterwards
    int status;          // passport status afterwards
  };
  const auto none = [](t_pascom&) {};
  const Case cases[] = {
      {"first failure: back to its own direction", 20, 200001, 3, 0, 0, none, 1, 20, 3},
      {"without the repeat mark the status stays", 20, 200001, 3, 0, 0, none, 0, 20, 0},
      {"the fourth failure: to the reference service", 20, 200001, 2, 3, 0, none, 0, 11, 0},
      {"the fourth failure of a telegram marked KCC: back", 20, 200001, 2, 3, 0,
       [](t_pascom& p) { p.KCC = 1; }, 0, 20, 0},
      {"the fourth failure of a service telegram: back", 20, 200001, 2, 3, 0,
       [](t_pascom& p) { p.type = 1; }, 0, 20, 0},
      {"the fourth failure on an office line: back", 32, 123110, 2, 3, 0, none, 0, 31, 0},
      {"priority 1 waited its delay, no bypass: to the reference service", 20, 200001, 1, 0, 240, none, 0, 11, 0},
      {"priority 0 waited its delay, no bypass: to the processing place", 20, 200001, 0, 0, 120, none, 0, 10, 0},
      {"priority 1 waited its delay, with a bypass: the bypass", 22, 300001, 1, 0, 240, none, 0, 22, 0},
      {"priority 1 the sixth failure: to the reference service", 20, 200001, 1, 5, 0, none, 0, 11, 0},
      {"priority 0 the fifth failure: to the processing place", 20, 200001, 0, 4, 0, none, 0, 10, 0},
      {"priority 0 the second failure: back", 20, 200001, 0, 1, 0, none, 0, 20, 0},
  };
  for (const Case& c : cases) {
    fresh();
    TABLIN[c.line].state_line = S_PB;
    Q_AUTO_RETRY = 0;
    in_line(c.line, [&] {
      t_pascom p = tln(c.ind, c.prt);
      c.mark(p);
      const uint32_t slot = put_in(p, "RETURNED");
      ASSERT_NE(slot, 0u) << c.what;
      t_pascom* g = c.prt == 0 ? c_give_r() : c_give();
      ASSERT_NE(g, nullptr) << c.what;
      ASSERT_EQ(g->dcom, slot) << c.what;
      const uint32_t later = put_in(tln(c.ind, c.prt), "STORED WHILE IT WAS OUT");
      g->count_rep = uint8_t(c.count_rep);
      QUE[slot].time_que = c.waited;
      ASSERT_EQ(c_back(g, c.reason), 1) << c.what;
      EXPECT_EQ(QUE[slot].nom_napr, c.napr) << c.what;
      EXPECT_EQ(QUE[slot].nom_que, 0) << c.what;
      const Slots waiting = list(c.napr, 0, c.prt);
      ASSERT_FALSE(waiting.empty()) << c.what;
      EXPECT_EQ(waiting.front(), slot) << c.what << ": at the head";
      if (QUE[later].nom_napr == c.napr) {
        EXPECT_EQ(waiting.back(), later) << c.what;
      }
      const t_pascom after = passport(slot);
      EXPECT_EQ(after.status, c.status) << c.what;
      EXPECT_EQ(after.count_rep, c.count_rep + 1) << c.what;
      EXPECT_EQ(after.nnapr, c.napr) << c.what;
      EXPECT_LT(record(slot).count, 16000u) << c.what << ": an ordinal of the head, below every tail one";
      EXPECT_EQ(TR_SOOB_MOD, 0u) << c.what;
    });
  }
}

// Circuit-exchange directions: tried Q_AUTO_RETRY times, then the
// substitute index or the operator position.
TEST_F(Trans, ExchangeDirectionsTryAsOftenAsConfigured) {
  for (bool substitute : {false, true}) {
    fresh();
    TABLIN[34].state_line = S_PB;
    Q_AUTO_RETRY = 2;
    AT_ROUTE_LOC[0] = 123;
    if (substitute) {
      napr(40).ptMAG.ind = 200001;
      napr(40).ptMAG.net = net_KC;
    }
    in_line(34, [&] {
      t_pascom p = tln(123500);
      p.type_net = net_AT;
      const uint32_t slot = put_in(p, "FOR A SUBSCRIBER");
      ASSERT_NE(slot, 0u);
      for (int k = 1; k <= 3; ++k) {
        t_pascom* g = c_give();
        ASSERT_NE(g, nullptr) << k;
        ASSERT_EQ(c_back(g, 0), 1);
        const int want = k <= 2 ? 40 : substitute ? 20 : STB_RMOTY->num;
        EXPECT_EQ(QUE[slot].nom_napr, want) << "failure " << k << (substitute ? " with a substitute" : "");
        EXPECT_EQ(passport(slot).nnapr, want);
      }
    });
    Q_AUTO_RETRY = 0;
    AT_ROUTE_LOC[0] = 0;
  }
}

// A repeat request for 998..3 on an office line: 3, 2, 1, 999, 998 go back
// to the head of queue 0 at priority 1, so they go out in the order asked.
TEST_F(Trans, RepeatOnRequestKeepsTheOrderAndTheDirectionsState) {
  TABLIN[32].state_line = S_PB;
  std::vector<uint32_t> sent;
  in_line(32, [&] {
    for (int n : {998, 999, 1, 2, 3}) {
      put_in(tln(123110), "SENT " + std::to_string(n));
      t_pascom* g = c_give();
      ASSERT_NE(g, nullptr);
      g->ncom_tr = uint16_t(n);
      sent.push_back(g->dcom);
      ASSERT_EQ(c_destroy(g), 1);
    }
    EXPECT_EQ(TR_SOOB_TRAN, 5u);
    napr(31).status = S_BD;  // the operator blocked the direction meanwhile
    // The telegrams asked for, without the notices of the numbers that
    // cannot be repeated (the trunk room queues them at the head).
    auto repeated = [&] {
      std::vector<uint32_t> v;
      for (uint32_t s : list(31, 0, 1))
        if (passport(s).ctg != 8) v.push_back(s);
      return v;
    };
    find_comm(998, 5, 1);
    EXPECT_EQ(repeated(), sent);
    for (uint32_t s : sent) {
      EXPECT_EQ(QUE[s].line, 32);
      const t_pascom p = passport(s);
      EXPECT_EQ(p.status, 3);
      EXPECT_EQ(p.pr_not_rsv, 1);
      EXPECT_EQ(p.count_rep, 1);
      EXPECT_EQ(p.nline, 32);
    }
    EXPECT_EQ(TR_SOOB_TRAN, 0u);
    EXPECT_EQ(TR_SOOB_QUE, 5u);
    EXPECT_EQ(napr(31).status, S_BD) << "the direction's own state comes back, not S_PB";
    // Numbers asked that were never sent, a negative count, a number out of
    // range, and a run across the wrap beyond the numbers sent: each
    // telegram at most once. (Each number never sent queues its notice, so
    // a run over the whole range would store a thousand of them.)
    find_comm(5, 3, 0);
    find_comm(0, 3, 0);
    find_comm(1, -1, 0);
    find_comm(1000, 1, 0);
    find_comm(995, 15, 0);
    EXPECT_EQ(repeated(), sent);
    EXPECT_EQ(napr(31).status, S_BD);
  });
}

// Every slot in use: storing is refused and nothing changes. Text blocks
// used up: the slot chosen is given back at once.
TEST_F(Trans, FullStoreAndFullTextFile) {
  fresh(16);  // slots 1..15, 16 text blocks
  in_line(20, [&] {
    Slots got;
    for (int k = 0; k < 15; ++k) got.push_back(put_in(tln(200001), "ONE BLOCK"));
    EXPECT_EQ(got.back(), 15u);
    const uint32_t unic = UNIC_COMM, ident = IDENT_COMM;
    EXPECT_EQ(put_in(tln(200001), "NO ROOM"), 0u) << "every slot is in use";
    EXPECT_EQ(UNIC_COMM, unic) << "nothing changes";
    EXPECT_EQ(IDENT_COMM, ident);
    EXPECT_EQ(TR_SOOB_QUE, 15u);
    // Three slots free again, four blocks free: one text of three blocks
    // fits, the next finds one block.
    for (uint32_t s : {3u, 7u, 11u}) ASSERT_EQ(c_delete(c_give_arx(s)), 1);
    EXPECT_EQ(inf_free(), 4u);
    const std::string three(1008, 'L');
    EXPECT_NE(put_in(tln(200001), three), 0u);
    EXPECT_EQ(inf_free(), 1u);
    const uint32_t slot = put_in(tln(200001), three);
    EXPECT_EQ(slot, 0u) << "no blocks for its text";
    EXPECT_EQ(inf_free(), 1u) << "the block it took is given back";
    for (uint32_t s = 1; s < 16; ++s) {
      if (QUE[s].nom_napr == -1) {
        EXPECT_EQ(QUE[s].nom_que, 3) << s;
        EXPECT_EQ(record(s).nom_napr, -1) << s << ": the slot chosen is free again";
      }
    }
    EXPECT_EQ(TR_SOOB_QUE, 13u);
  });
}

TEST_F(Trans, EveryTelegramsFateInTheStoreAndTheFiles) {
  // Service telegrams have no number, an unroutable one leaves no trace.
  in_line(0, [&] {
    t_pascom s = tln(123999);
    s.type = 1;
    EXPECT_EQ(put_in(s, "SERVICE"), 0u) << "nobody serves it";
    EXPECT_EQ(QUE[1].nom_napr, -1);
    s = tln(200001);
    s.type = 1;
    const uint32_t slot = put_in(s, "SERVICE");
    ASSERT_NE(slot, 0u);
    EXPECT_EQ(passport(slot).unic, 0u);
    EXPECT_EQ(UNIC_COMM, 1u);
    // Re-routed: it leaves direction 20 for 31.
    t_pascom* c = c_give_arx(slot);
    c->route = 123;
    c->index = 110;
    ASSERT_EQ(c_send(c), 1);
    EXPECT_EQ(QUE[slot].nom_napr, 31);
    EXPECT_EQ(list(31, 0, 3), Slots{slot});
    EXPECT_EQ(passport(slot).nnapr, 31);
    // Re-routing to nowhere: error 1 for the line, the telegram stays.
    c = c_give_arx(slot);
    c->route = 999;
    c->type = 1;
    EXPECT_EQ(c_send(c), 0);
    EXPECT_EQ(arx_error(0), 0x1701);
    EXPECT_EQ(QUE[slot].nom_napr, 31);
    // A new text replaces the old chain.
    c = c_give_arx(slot);
    std::string longer(700, 'N');
    c->size = 700;
    ASSERT_EQ(c_send_t(c, longer.c_str()), 1);
    EXPECT_EQ(inf_zan(), 2u);
    char* t = c_give_t(c);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t), longer);
    clear_comm(slot);
    ASSERT_EQ(c_delete(c), 1);
    EXPECT_EQ(inf_zan(), 0u);
    EXPECT_EQ(TR_SOOB_QUE, 0u);
  });
}

}  // namespace
