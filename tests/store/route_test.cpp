// Routing by destination index on the fixture directions file
// (tests/fixtures/store/napr.txt, centre 123): a table of telegrams with the
// direction each gets, its route changes and the destination it ends with;
// the lookups, the rocket line, the events posted to the lines, and the
// ZUV_R mode.
#include <gtest/gtest.h>

#include <functional>

#include "exchange/exchange.h"
#include "tables/directions.h"
#include "store/store_fixture.h"

namespace {

// Fixture that hands out direction records by reference, so a case can change a state, an owner or
// a bypass table in place. The pointer is dereferenced unchecked, so the number must be that of an
// existing direction, and a change stays in the table for the calls that follow.
class Routing : public StoreTest {
 public:
  STB_ROUTE& napr(int n) { return *TB_NAPR[n]; }
};

// One row of the table: the telegram before routing, the preparation, then the values expected
// afterwards.
struct Case {
  const char* what;
  t_pascom p;
  // May be empty; the loop tests it first, because calling an empty std::function throws.
  std::function<void(Routing&)> setup;  // direction states and tables
  int result;                           // of route()
  int nnapr;
  t_tpln lnapr;
  int numroute;
  int trass0, trass1;                   // trass_obx napr entries
  int32_t dest;                         // route x 1000 + index afterwards
};

// Works on its own copy, so a row can set fields that tln() has no parameter for (type, type_net,
// MG, schem) inside the initializer.
t_pascom with(t_pascom p, std::function<void(t_pascom&)> f) {
  f(p);
  return p;
}

TEST_F(Routing, TableOfCases) {
  // Rows that name no priority or category get priority 3 and category 4; tl(123100, 2, 6) is
  // index 123100 with priority 2 and category 6.
  auto tl = [](int32_t ind, int prt = 3, int ctg = 4) { return tln(ind, prt, ctg); };
  // The inner lambda captures n and s by value, since it runs in the loop below, long after this
  // call has returned.
  auto status = [](int n, t_stln s) { return [n, s](Routing& r) { r.napr(n).status = s; }; };
  // A bypass row shows how the numbers fit together: 300001 belongs to direction 21; with 21
  // blocked, nnapr becomes 22, numroute 1 and trass_obx[0].napr 22, while the destination stays
  // 300001. When the bypass is given as an index, the destination changes too: 600001 becomes
  // 400001, and that index leads to direction 22.
  const Case cases[] = {
      {"3-digit centre code", tl(200001), {}, 1, 20, tln_MAG, 0, 0, 0, 200001},
      {"6-digit index of an office", tl(123110), {}, 1, 31, tln_RKR, 0, 0, 0, 123110},
      {"own centre's index that no direction lists: to indexing", tl(123999), {}, 1, 12, tln_IND, 0, 0, 0, 123999},
      {"a service telegram nobody serves: no direction",
       with(tl(123999), [](t_pascom& p) { p.type = 1; }), {}, 0, 0, tln_RKG, 0, 0, 0, 123999},
      {"no centre given: to indexing", tl(0), {}, 1, 12, tln_IND, 0, 0, 0, 0},
      {"a telegram for the exchange direction is passed over in the telegraph network", tl(700001), {},
       1, 42, tln_MAG, 0, 0, 0, 700001},
      {"subscriber network, centre code not local: through the telegraph direction",
       with(tl(200500), [](t_pascom& p) { p.type_net = net_AT; }), {}, 1, 20, tln_MAG, 0, 0, 0, 200500},
      {"subscriber network, local centre code: the subscribers' direction",
       with(tl(123500), [](t_pascom& p) { p.type_net = net_AT; }), [](Routing&) { AT_ROUTE_LOC[0] = 123; },
       1, 40, kk_AB, 0, 0, 0, 123500},
      {"redirected by priority to a direction number", tl(123100, 2), {}, 1, 31, tln_RKR, 1, 31, 0, 123100},
      {"redirected by priority: an index wins over a number", tl(123100, 3),
       [](Routing& r) { r.napr(30).pbl_red_by_prt->obx_np[3] = 20; }, 1, 31, tln_RKR, 1, 31, 0, 123100},
      {"redirected by category", tl(123100, 1, 6), {}, 1, 31, tln_RKR, 1, 31, 0, 123100},
      {"by priority only, not by category as well", tl(123100, 2, 6), {}, 1, 31, tln_RKR, 1, 31, 0, 123100},
      {"outside its working period: the day's alternative index", tl(123100, 4), status(30, S_BT), 1, 31,
       tln_RKR, 1, 31, 0, 123100},
      {"the day's alternative is itself outside its period: no change", tl(123100, 4),
       [](Routing& r) { r.napr(30).status = S_BT; r.napr(31).status = S_BT; }, 1, 30, tln_RKR, 0, 0, 0, 123100},
      {"blocked: the first bypass", tl(300001), status(21, S_BD), 1, 22, tln_MAG, 1, 22, 0, 300001},
      {"blocked, first bypass blocked too: the second, the first trace entry unwritten", tl(300001),
       [](Routing& r) { r.napr(21).status = S_BD; r.napr(22).status = S_BD; }, 1, 23, tln_MAG, 2, 0, 23, 300001},
      {"blocked, the bypass mask refuses the priority", tl(300001, 4), status(21, S_BD), 1, 21, tln_MAG, 0, 0,
       0, 300001},
      {"blocked, bypass by index: the destination becomes the bypass index", tl(600001), status(24, S_BD), 1,
       22, tln_MAG, 1, 22, 0, 400001},
      {"rocket to the centre's 911: the processing place", tl(123911, 0), {}, 1, 10, tln_OBT, 0, 0, 0, 123911},
      {"rocket to a direction without lines: the processing place", tl(123300, 0), {}, 1, 10, tln_OBT, 0, 0, 0,
       123300},
      {"international from another line: the international direction", tl(200001, 3, 2), {}, 1, 13, tln_MT, 0,
       0, 0, 200001},
      {"international marked 10 to 950 of the centre: international",
       with(tl(123950, 3, 2), [](t_pascom& p) { p.MG = 10; }), {}, 1, 13, tln_MT, 0, 0, 0, 123950},
      {"international marked 10 to 911 of the centre: by its index",
       with(tl(123911, 3, 2), [](t_pascom& p) { p.MG = 10; }), {}, 1, 12, tln_IND, 0, 0, 0, 123911},
      {"category 0 nobody serves: the processing place", tl(999001, 3, 0), {}, 1, 10, tln_OBT, 0, 0, 0, 999001},
      {"a scheme telegram nobody serves: refused",
       with(tl(999001), [](t_pascom& p) { p.schem = 5; }), {}, 0, 0, tln_RKG, 0, 0, 0, 999001},
  };
  for (const Case& c : cases) {
    // Each row needs fresh directions: one row blocks 21 and 22, and a later one expects 22 to be
    // usable as the bypass of 24.
    reload_directions();
    // The list of local centre codes is a separate global, cleared by hand because one row puts
    // centre 123 into it.
    AT_ROUTE_LOC[0] = 0;
    if (c.setup) c.setup(*this);
    // route() writes its results into the telegram, so it gets a copy and the row stays constant.
    t_pascom p = c.p;
    EXPECT_EQ(route(&p), c.result) << c.what;
    EXPECT_EQ(p.nnapr, c.nnapr) << c.what;
    // A refused telegram has no direction whose kind could be checked; the lnapr in rows with
    // result 0 is only a filler.
    if (c.result) {
      EXPECT_EQ(p.lnapr, c.lnapr) << c.what;
    }
    EXPECT_EQ(p.numroute, c.numroute) << c.what;
    EXPECT_EQ(p.trass_obx[0].napr, c.trass0) << c.what;
    EXPECT_EQ(p.trass_obx[1].napr, c.trass1) << c.what;
    // Joins both halves again: route 400 and index 1 give 400001, so a destination replaced by a
    // bypass index shows up here.
    EXPECT_EQ(int32_t(p.route) * 1000 + p.index, c.dest) << c.what;
  }
  AT_ROUTE_LOC[0] = 0;
}

// Two route changes are the limit. At the limit route_prim still succeeds and leaves the telegram
// in its blocked direction, while route_obx refuses and marks the queue element.
TEST_F(Routing, AfterTwoRouteChangesABlockedDirectionKeepsTheTelegram) {
  napr(21).status = S_BD;
  t_pascom p = tln(300001);
  p.nnapr = 21;
  p.numroute = 2;
  EXPECT_EQ(route_prim(&p), 1);
  EXPECT_EQ(p.nnapr, 21);
  // Zeroed, so nom_que is 0 and the first refusal below comes from the two changes already made,
  // not from a telegram being given.
  SQUE q{};
  q.nom_prt = 3;
  EXPECT_EQ(route_obx(&p, &q), 0);
  EXPECT_EQ(q.disable_obx, 1);
  // With a change left, a waiting telegram is moved on; one being given is not.
  p.numroute = 0;
  // The mark left by the first refusal is removed, so that the next 0 is due to nom_que alone.
  q.disable_obx = 0;
  q.nom_que = 1;
  EXPECT_EQ(route_obx(&p, &q), 0);
  q.nom_que = 0;
  EXPECT_EQ(route_obx(&p, &q), 1);
  EXPECT_EQ(p.nnapr, 22);
  EXPECT_EQ(p.trass_obx[0].napr, 22);
  // The move also drops the line number, so no line of direction 21 is carried over to direction
  // 22.
  EXPECT_EQ(p.nline, -1);
}

// The index lookups answer with a direction number, 0 meaning none; the lookups that return a
// direction record answer nullptr instead.
TEST_F(Routing, Lookups) {
  EXPECT_EQ(test_6index(123110, net_KC), 31);
  EXPECT_EQ(test_6index(200999, net_KC), 20) << "by the centre code in pass 2";
  EXPECT_EQ(test_6index(123500, net_KC), 0) << "the same index in another network";
  EXPECT_EQ(test_6index(0, net_KC), 0);
  EXPECT_EQ(test_mindex(700, net_KC), 42);
  EXPECT_EQ(test_mindex(700, net_AT), 0);
  EXPECT_EQ(test_index(123002, net_KC), 0) << "the own centre's code routes nowhere by itself";
  EXPECT_EQ(test_index(123001, net_CA), 0);
  EXPECT_EQ(test_nindex(1), 0);
  // Entry 3 rather than the first, so the search has to go past the entries before it. Since 0 is
  // what a cleared entry holds, code 0 must not count as local.
  AT_ROUTE_LOC[3] = 123;
  EXPECT_EQ(isAT_ROUTE_LOC(123), 1);
  EXPECT_EQ(isAT_ROUTE_LOC(0), 0);
  EXPECT_EQ(test_pc_at(123501, net_AT), 0) << "no direction lists it: nothing outside ZUV_R";
  ZUV_R = 1;
  EXPECT_EQ(test_pc_at(123501, net_AT), 12) << "in ZUV_R the first direction of the subscriber kinds";
  // Both globals are put back at once, because the lookups that follow expect the ordinary mode.
  ZUV_R = 0;
  AT_ROUTE_LOC[3] = 0;
  EXPECT_EQ(route_kk_at("1123500"), nullptr) << "the telegraph network is never dialled";
  // The first digit selects the network and the six after it are the index: 2 and 123500 lead to
  // direction 40.
  EXPECT_EQ(route_kk_at("2123500"), TB_NAPR[40]);
  EXPECT_EQ(route_l_des(40), TB_NAPR[40]);
  EXPECT_EQ(route_l_des(0), nullptr);
  EXPECT_EQ(route_l_des(1000), nullptr);
  // The mask has one bit for each priority: 0x0F covers 0 to 3, so 3 passes and 4 does not.
  // Priority 5 is refused even though its bit is set in 0xFF, as it lies outside the range 0 to 4.
  EXPECT_EQ(is_enable_obx(4, 0x0F), 0);
  EXPECT_EQ(is_enable_obx(3, 0x0F), 1);
  EXPECT_EQ(is_enable_obx(5, 0xFF), 0);
  // Exactly enough: "123031/00" is nine characters plus the terminating zero.
  char t[10];
  ASSERT_EQ(get_exp_number(TB_NAPR[31], t), 1);
  EXPECT_STREQ(t, "123031/00");
  // The owner selects the form of the number: this direction is now written by its own number,
  // 020-20, instead of by a centre code.
  napr(20).owner = OTHER;
  ASSERT_EQ(get_exp_number(TB_NAPR[20], t), 1);
  EXPECT_STREQ(t, "020-20/00");
}

// The rocket line: a working trunk line first, then a working rocket line,
// then a blocked rocket line, else the direction's first line.
TEST_F(Routing, RocketLineByItsPasses) {
  // A line number is no proof that the line works, since the fallback also returns one; a
  // direction without lines gives -1.
  EXPECT_EQ(find_ln_rocket(20), 20) << "no line works: the first line";
  TABLIN[21].state_line = S_BA;
  EXPECT_EQ(find_ln_rocket(20), 21) << "a blocked line that takes rockets";
  TABLIN[21].state_line = S_BP2;
  TABLIN[20].state_line = S_PB;
  EXPECT_EQ(find_ln_rocket(20), 20) << "a working trunk line";
  EXPECT_EQ(find_ln_rocket(50), -1) << "no lines";
  EXPECT_EQ(find_ln_rocket(0), -1);
}

// Commands go only to lines of the line layer; attention only to the lines
// of a working direction.
TEST_F(Routing, EventsToTheLines) {
  // Empties the queue first, so that the list compared below holds this test's commands only. The
  // two refused calls must leave nothing in it.
  rs_read_null();
  EXPECT_EQ(send_yk(QLINES_TOTAL - 1, 3, 1, 2), 1);
  EXPECT_EQ(send_yk(QLINES_TOTAL, 3, 0, 0), 0) << "the line layer's count itself is outside";
  EXPECT_EQ(send_yk(-1, 3, 0, 0), 0);
  EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{QLINES_TOTAL - 1, 3}}));
  rs_read_null();
  send_att(30);
  std::vector<int> woken;  // the lines' input, as lines without boards take it
  // Walks the ring from the read to the write position without moving either. The mask wraps the
  // position to 0, which holds only while RSBUF_SIZE is a power of two.
  for (uint16_t k = READ_KYR; k != READ_KYW; k = uint16_t((k + 1) & (RSBUF_SIZE - 1)))
    woken.push_back(RSBUF_READ[k].line);
  EXPECT_EQ(woken, (std::vector<int>{30, 31}));
  napr(30).status = S_BT;
  // The write side of the wake-up is compared before and after: a direction in state S_BT must not
  // get an event.
  const int16_t before = Q_READ_S;
  send_att(30);
  EXPECT_EQ(Q_READ_S, before);
  send_att_sxem(7, 0);
  // The pairs are line and command, so 30 is the command here, not the direction used above.
  EXPECT_EQ(commands().back(), (std::pair<int, int>{QLINES + 1, 30}));
}

// ZUV_R: telegrams from trunks go to direction 895 (service ones to the
// protocol), every scheme number means the built-in scheme.
class RoutingZuvR : public StoreTest {
 protected:
  // Does not call the base SetUp: the store is set up once, with the mode already on, instead of
  // being switched afterwards.
  void SetUp() override { SetUpStore(1000, true); }
};

TEST_F(RoutingZuvR, TrunkTelegramsAndTheBuiltInScheme) {
  // The same index is routed three times and only the receiving line and the type differ, so they
  // alone explain the directions 895, 1 and 20. The telegram is rebuilt each time because route()
  // has written into it.
  t_pascom p = tln(200001);
  p.ln_rec = 20;  // a trunk line
  EXPECT_EQ(route(&p), 1);
  EXPECT_EQ(p.nnapr, 895);
  EXPECT_EQ(p.lnapr, tln_RKG);
  p = tln(200001);
  p.ln_rec = 20;
  p.type = 1;
  EXPECT_EQ(route(&p), 1);
  EXPECT_EQ(p.nnapr, 1);
  EXPECT_EQ(p.lnapr, tln_PRT);
  p = tln(200001);
  p.ln_rec = 30;  // an office line
  EXPECT_EQ(route(&p), 1);
  EXPECT_EQ(p.nnapr, 20);
  // No scheme 77 was entered in a table; the number is ignored and the built-in scheme returned.
  EXPECT_EQ(find_sxem(77), &test_sxem);
  EXPECT_EQ(test_sxem.ind[0].ind, 128900u);
  EXPECT_EQ(creat_sxem(&test_sxem), nullptr) << "no delivery control of schemes in ZUV_R";
}

}  // namespace
