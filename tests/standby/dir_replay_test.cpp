// The direction editors' changes through the reserve journal: a main
// creates, edits and deletes directions as the editors do (the operation,
// then its record), each record's block is checked byte for byte as it is
// written; the reserve replays them all, and the directions file that each
// machine writes when the main saves comes out byte for byte the same.
// Then the replays' refusals.
#include <cstring>
#include <functional>

#include "config/napr_edit.h"
#include "config/subscribers.h"
#include "store/queues.h"
#include "store/schemes.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "replay_fixture.h"
#include "tables/parprot.h"
#include "tables/route_rec.h"
#include "telegram/country.h"
#include "telegram/feetab.h"
#include "telegram/indextab.h"
#include "telegram/marktab.h"
#include "telegram/tariff.h"

namespace {

// The record an operation writes: its block as it reaches the journal,
// and the record's own values.
void record_checked(const std::function<void()>& op, int code, int napr, int value,
                    const std::vector<uint8_t>& block) {
  const int32_t at = CurPosWrtTxtEvent;
  hdrFEVNT h;
  ASSERT_EQ(read_hdr_fevnt(F_EVNT, &h), 1);
  op();
  uint8_t rb[TEVNT_SIZE];
  ZUV_lseek(F_EVNT, evnt_slot_offset(h.Count), 0);
  ASSERT_EQ(ZUV_read(F_EVNT, rb, uint16_t(TEVNT_SIZE)), int(TEVNT_SIZE));
  tEVNT e{};
  tevnt_decode(rb, e);
  EXPECT_EQ(e.Cmd, code);
  EXPECT_EQ(e.p16(0), napr);
  EXPECT_EQ(e.p16(2), value);
  if (block.empty()) return;
  EXPECT_EQ(int32_t(e.p32(4)), at);
  std::vector<uint8_t> got(block.size());
  ZUV_lseek(F_TXT_EVNT, at + int32_t(HDR_PRM_SIZE), 0);
  ASSERT_EQ(ZUV_read(F_TXT_EVNT, got.data(), uint16_t(got.size())), int(got.size()));
  EXPECT_EQ(got, block) << "block of code " << code;
}
void journal_checked(int code, int napr, int value, const std::vector<uint8_t>& block) {
  record_checked([&] { jr_napr(code, napr, value, block.empty() ? nullptr : block.data()); }, code, napr, value,
                 block);
}

template <typename R>
std::vector<uint8_t> bytes(const R& r, void (*encode)(const R&, uint8_t*), std::size_t n) {
  std::vector<uint8_t> b(n);
  encode(r, b.data());
  return b;
}

STB_ROUTE new_direction(int num, t_tpln type, const char* adr) {
  STB_ROUTE b{};
  b.num = int16_t(num);
  b.net = net_KC;
  b.type = type;
  b.status = S_PB;
  b.hard = t_hard(9);
  b.line1 = -1;
  b.obxod.msk_obx = 7;
  b.pc_BVS = 100;
  std::snprintf(b.ikspl_num, sizeof b.ikspl_num, "%06d", num);
  std::snprintf(b.adr, sizeof b.adr, "%s", adr);
  return b;
}

void created(int num, t_tpln type, const char* adr) {
  STB_ROUTE* np = napr_create(new_direction(num, type, adr), is_enable_blt(type) != 0, true, nullptr);
  ASSERT_NE(np, nullptr);
  journal_checked(c_MfyParNapr, num, 0, bytes(*np, stb_route_encode, STB_ROUTE_SIZE));
}

}  // namespace

TEST_F(ReplayTest, DirectionEditsReachTheReserveAndBothWriteOneDirectionsFile) {
  const std::string original = file_of(main_root, "NAPR.CFG");

  // A new office 060 with a 3-digit base index and a 6-digit index, a day
  // of its schedule, both redirection tables, its bypasses and tariffs.
  created(60, tln_RKG, "NEW OFFICE");
  created(61, tln_RKG, "TO DELETE");
  STB_ROUTE* np = TB_NAPR[60];
  ASSERT_EQ(ind3_insert(np, 801, net_KC, true), 1);
  journal_checked(c_AddInd3Napr, 60, 0, {0x21, 0x03, 0, 0, 1, 0});
  ASSERT_EQ(ind6_insert(np, 123601, net_AT, false), 1);
  journal_checked(c_AddInd6Napr, 60, 0, {0xD1, 0xE2, 0x01, 0, 1, 0, 0, 0});
  SBLOCK_TIME* b = own_schedule(np);
  ASSERT_NE(b, nullptr);
  b->bl_tim[2] = SBL_TIM{123110, 3, net_KC, 9, 30, 18, 0};
  journal_checked(c_MfyRaspNapr, 60, 2, bytes(b->bl_tim[2], sbl_tim_encode, SBL_TIM_SIZE));
  SRED_BY_PRT* rp = red_prt_of(np);
  ASSERT_NE(rp, nullptr);
  rp->obx_np[1] = 61;
  rp->obx[3] = 123110;
  journal_checked(c_MfyRedNaprPrt, 60, 0, bytes(*rp, sred_by_prt_encode, SRED_BY_PRT_SIZE));
  SRED_BY_CTG* rc = red_ctg_of(np);
  ASSERT_NE(rc, nullptr);
  rc->obx_np[6] = 31;
  journal_checked(c_MfyRedNapr, 60, 0, bytes(*rc, sred_by_ctg_encode, SRED_BY_CTG_SIZE));
  np->obxod = SAVR_OBX{{0, 123250}, {net_KC, net_KC}, {61, 0}, 0x1B};
  journal_checked(c_MfyObxNapr, 60, 0,
                  {0, 0, 0, 0, 0x72, 0xE1, 0x01, 0, 0, 0, 0, 0, 61, 0, 0, 0, 0x1B, 0});
  const int k[3] = {120, 100, 90};
  ASSERT_EQ(napr_set_k_trf(np, k), 1);
  journal_checked(c_MfyKTrf, 60, 0, {120, 0, 100, 0, 90, 0});

  // An existing office edited: its title, its check times.
  STB_ROUTE* o = TB_NAPR[31];
  std::strcpy(o->adr, "EDITED");
  o->wt_cnct = 120;
  journal_checked(c_MfyParNapr, 31, 0, bytes(*o, stb_route_encode, STB_ROUTE_SIZE));
  // Indexes taken away: a 6-digit one of 031, the 3-digit one of 020.
  ASSERT_EQ(ind6_remove(o, 123110, net_KC), 1);
  journal_checked(c_DelInd6Napr, 31, 0, {0xE6, 0xE0, 0x01, 0, 0, 0, 0, 0});
  ASSERT_EQ(ind3_remove(TB_NAPR[20], 200, net_KC), 1);
  journal_checked(c_DelInd3Napr, 20, 0, {200, 0, 0, 0, 0, 0});
  // 061 deleted: the redirection and the bypass of 060 that named it go.
  ASSERT_EQ(napr_del_refusal(TB_NAPR[61], 0), 0);
  journal_checked(c_DelNapr, 61, 0, {});
  napr_remove(61);
  EXPECT_EQ(TB_NAPR[61], nullptr);
  EXPECT_EQ(np->obxod.npr_obx[0], 0);
  EXPECT_EQ(np->pbl_red_by_prt->obx_np[1], 0);

  ASSERT_EQ(save_napr(), 1);  // journals the directions file as written
  const std::string saved = file_of(main_root, "NAPR.CFG");
  ASSERT_NE(saved, original);
  {  // the reserve starts from the file the main had at its start
    std::ofstream out(main_root + "/NAPR.CFG", std::ios::binary | std::ios::trunc);
    out << original;
  }
  const hdrFEVNT main_header = [] {
    hdrFEVNT h;
    read_hdr_fevnt(F_EVNT, &h);
    return h;
  }();

  become_reserve();
  ASSERT_EQ(TB_NAPR[60], nullptr);
  EXPECT_EQ(replay(), int(main_header.Count));
  EXPECT_EQ(RSV_REFUSED, 0u);
  // The replay of the file's record wrote the reserve's own.
  EXPECT_TRUE(file_of(root, "NAPR.CFG") == saved) << file_of(root, "NAPR.CFG");
  ASSERT_NE(TB_NAPR[60], nullptr);
  EXPECT_EQ(TB_NAPR[60]->sp_ind[0], 801);
  EXPECT_EQ(TB_NAPR[60]->pk_trf->get_k_trf(0), 120);
  EXPECT_EQ(TB_NAPR[61], nullptr);
  EXPECT_STREQ(TB_NAPR[31]->adr, "EDITED");
}

// The replays refuse what the main could not have done and change nothing.
TEST_F(ReplayTest, DirectionReplaysRefuseBadRecords) {
  const IND_3 dup{200, net_KC, 0};   // 020 holds it
  const IND_6 dup6{123110, net_KC, 0};  // 031 holds it
  const SAVR_OBX bad{{0, 0}, {net_KC, net_KC}, {int16_t(MAX_QNAPR), 0}, 7};
  const SBL_TIM day{-1, 7, net_KC, 8, 0, 17, 0};
  const int k[3] = {100, 100, 100};
  EXPECT_EQ(rsv_ins_ind3_napr(31, &dup), 0);
  EXPECT_EQ(rsv_ins_ind6_napr(30, &dup6), 0);
  EXPECT_EQ(rsv_ins_ind3_napr(0, &dup), 0);
  EXPECT_EQ(rsv_ins_ind3_napr(31, nullptr), 0);
  EXPECT_EQ(rsv_del_ind3_napr(50, &dup), 0);  // none to remove
  EXPECT_EQ(rsv_mfy_obx_napr(30, &bad), 0);
  EXPECT_EQ(rsv_mfy_rasp_napr(30, 7, &day), 0);
  EXPECT_EQ(rsv_mfy_rasp_napr(99, 0, &day), 0);
  EXPECT_EQ(rsv_mfy_red_napr_prt(20, TB_NAPR[30]->pbl_red_by_prt), 0);  // a trunk has none
  EXPECT_EQ(rsv_mfy_k_trf(998, k), 0);
  EXPECT_EQ(rsv_del_napr(20, 0), 0);   // it has lines
  EXPECT_EQ(rsv_del_napr(50, 0), 0);   // it has an index
  EXPECT_EQ(rsv_del_napr(2, 0), 0);    // a protected type
  EXPECT_EQ(rsv_mfy_par_napr(MAX_QNAPR, TB_NAPR[30]), 0);
  EXPECT_NE(TB_NAPR[20], nullptr);
  EXPECT_NE(TB_NAPR[50], nullptr);
}

// The parameter block of a direction replayed on the reserve keeps the
// reserve's own chain of lines and run-time members (the main's may differ
// while its line records are still on their way).
TEST_F(ReplayTest, AParameterBlockKeepsTheReservesChain) {
  STB_ROUTE* live = TB_NAPR[30];
  const int16_t line1 = live->line1, kline = live->kline;
  live->Calls = 7;
  STB_ROUTE blk = *live;
  blk.line1 = 5;
  blk.kline = 9;
  blk.cur_line = 3;
  blk.Calls = 0;
  std::strcpy(blk.adr, "FROM MAIN");
  blk.wt_cnct = 77;
  EXPECT_EQ(rsv_mfy_par_napr(30, &blk), 1);
  EXPECT_EQ(live->line1, line1);
  EXPECT_EQ(live->kline, kline);
  EXPECT_EQ(live->Calls, 7);
  EXPECT_STREQ(live->adr, "FROM MAIN");
  EXPECT_EQ(live->wt_cnct, 77);
}

// A direction without lines and indexes whose network and type the main's
// editor changed takes them on the reserve too; one with lines keeps its own.
TEST_F(ReplayTest, ANewTypeOfAnUnequippedDirectionReachesTheReserve) {
  STB_ROUTE b = new_direction(70, tln_RKG, "LATER AT");
  ASSERT_EQ(rsv_mfy_par_napr(70, &b), 1);
  b.net = net_AT;
  b.type = tln_ODP;
  ASSERT_EQ(rsv_mfy_par_napr(70, &b), 1);
  EXPECT_EQ(TB_NAPR[70]->net, net_AT);
  EXPECT_EQ(TB_NAPR[70]->type, tln_ODP);
  STB_ROUTE trunk = *TB_NAPR[20];
  trunk.type = tln_RKG;
  ASSERT_EQ(rsv_mfy_par_napr(20, &trunk), 1);
  EXPECT_EQ(TB_NAPR[20]->type, tln_MAG);
}

// The subscribers window's changes on the main reach the reserve's table,
// and the main's save of the subscriber file makes the reserve write its own.
TEST_F(ReplayTest, SubscriberEditsReachTheReserve) {
  char name[] = "C:\\ABON.CFG";
  NAME_ABON = name;
  // Each change journals its event with the 8-byte record.
  record_checked([] { abon_insert({300, hozr, TRUE}); }, c_AddAb, 0, 0, {0x2C, 0x01, 0, 0, 0, 0, 1, 0});
  record_checked([] { abon_insert({100, bidg, FALSE}); }, c_AddAb, 0, 0, {100, 0, 0, 0, 1, 0, 0, 0});
  record_checked([] { abon_insert({200, bespl, FALSE}); }, c_AddAb, 0, 0, {200, 0, 0, 0, 2, 0, 0, 0});
  record_checked([] { abon_modify(2, {300, bidg, FALSE}); }, c_MfyAb, 0, 0, {0x2C, 0x01, 0, 0, 1, 0, 0, 0});
  record_checked([] { abon_delete(0); }, c_DelAb, 0, 0, {100, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_EQ(save_abon(), 1);
  const std::string saved = file_of(main_root, "ABON.CFG");
  EXPECT_EQ(saved, cp866::from_utf8("000200 0 N\r\n000300 Б N\r\n"));
  const hdrFEVNT main_header = [] {
    hdrFEVNT h;
    read_hdr_fevnt(F_EVNT, &h);
    return h;
  }();

  become_reserve();
  while (Q_ABON > 0) ASSERT_EQ(abon_delete(0), 1);  // the reserve starts with none
  EXPECT_EQ(replay(), int(main_header.Count));
  EXPECT_EQ(RSV_REFUSED, 0u);
  ASSERT_EQ(Q_ABON, 2);
  EXPECT_EQ(S_ABON[0].number, 200);
  EXPECT_EQ(S_ABON[1].number, 300);
  EXPECT_EQ(get_abon_type(300), bidg);
  EXPECT_EQ(get_abon_type(100), anull);
  EXPECT_EQ(file_of(root, "ABON.CFG"), saved);
  NAME_ABON = nullptr;
}

// The marks window's changes, journaled with the mark's place and record:
// the reserve adds, rewrites by place (here a changed code) and removes.
TEST_F(ReplayTest, MarkEditsReachTheReserve) {
  std::vector<tab_cod> table(KOL_COD_MAX);
  TABCOD = table.data();
  KOL_COD = 0;
  for (const char* cod : {"AA", "BB"}) {
    const int pos = mark_add(cod);
    ASSERT_GE(pos, 0);
    mark_journal(c_AddMrk, pos, TABCOD[pos]);
  }
  std::strcpy(TABCOD[1].cod, "BC");
  TABCOD[1].kassa = 4;
  mark_journal(c_MfyMrk, 1, TABCOD[1]);
  const tab_cod gone = TABCOD[0];
  ASSERT_EQ(mark_delete(0), 1);
  mark_journal(c_DelMrk, 0, gone);
  const hdrFEVNT main_header = [] {
    hdrFEVNT h;
    read_hdr_fevnt(F_EVNT, &h);
    return h;
  }();

  become_reserve();
  std::vector<tab_cod> reserve(KOL_COD_MAX);
  TABCOD = reserve.data();
  KOL_COD = 0;
  EXPECT_EQ(replay(), int(main_header.Count));
  EXPECT_EQ(RSV_REFUSED, 0u);
  ASSERT_EQ(KOL_COD, 1);
  EXPECT_STREQ(TABCOD[0].cod, "BC");
  EXPECT_EQ(TABCOD[0].kassa, 4);
  EXPECT_EQ(TABCOD[0].number, 0);
  TABCOD = nullptr;
  KOL_COD = 0;
}

// The schemes window's changes on the main reach the reserve's table: each
// member's change finds its member by position, so a member whose index
// the main changed, and the second of two members of one index, are the
// ones changed on the reserve; the main's save makes the reserve write its
// own schemes file, the same as the main's.
TEST_F(ReplayTest, SchemeEditsReachTheReserveByPosition) {
  char name[] = "C:\\SXEM.CFG";
  NAME_SXEM = name;
  const std::string original = "010\r\nS003\r\nIO100101 01 0\r\nIA100101 01 0\r\nIO100201 01 0\r\nE\r\n";
  {
    std::ofstream out(main_root + "/SXEM.CFG", std::ios::binary | std::ios::trunc);
    out << original;
  }
  ASSERT_EQ(start_sxem(), 0);
  S_SXEM* three = TB_SXEM[3];
  // The second member of index 100101 (its AT one) goes, then the first
  // takes another index in its place.
  record_checked([&] { sxem_remove_member(three, 1); }, c_DelIndSx, 3, 1, {0x05, 0x87, 0x01, 0, 1, 0, 1, 0});
  record_checked([&] { sxem_modify_member(three, 0, {100301, 2, 1, net_KC}); }, c_MfyIndSx, 3, 0,
                 {0xCD, 0x87, 0x01, 0, 0x82, 0, 0, 0});
  record_checked([] { sxem_create(5); }, c_CrtSx, 0, 0, {5, 0, 0, 0, 0, 0, 0, 0});
  record_checked([] { sxem_insert_member(TB_SXEM[5], {100201, 3, 0, net_AT}); }, c_AddIndSx, 5, 0,
                 {0x69, 0x87, 0x01, 0, 3, 0, 1, 0});
  record_checked([] { sxem_create(6); }, c_CrtSx, 0, 0, {6, 0, 0, 0, 0, 0, 0, 0});
  record_checked([] { sxem_delete(6); }, c_DelSx, 0, 0, {6, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(save_sxem(), 1);
  const std::string saved = file_of(main_root, "SXEM.CFG");
  EXPECT_EQ(saved, "010\r\nS003\r\nIO100301 02 1\r\nIO100201 01 0\r\nE\r\nS005\r\nIA100201 03 0\r\nE\r\n");
  const hdrFEVNT main_header = [] {
    hdrFEVNT h;
    read_hdr_fevnt(F_EVNT, &h);
    return h;
  }();

  become_reserve();
  {  // the reserve starts from the file the main had at its start
    std::ofstream out(root + "/SXEM.CFG", std::ios::binary | std::ios::trunc);
    out << original;
  }
  NAME_SXEM = name;
  ASSERT_EQ(start_sxem(), 0);
  EXPECT_EQ(replay(), int(main_header.Count));
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_EQ(file_of(root, "SXEM.CFG"), saved);
  // A member whose place holds another than the main removed is refused.
  const S_SXIND other{100201, 1, 0, net_AT};
  EXPECT_EQ(rsv_del_ind_sxm(3, 1, &other), 0);
  EXPECT_EQ(rsv_mfy_ind_sxm(3, 2, &other), 0);
  EXPECT_EQ(rsv_add_ind_sxm(7, &other), 0);
  ASSERT_NE(TB_SXEM[3], nullptr);
  EXPECT_EQ(TB_SXEM[3]->k_member, 2);
  NAME_SXEM = nullptr;
}

// The queues window's move by index: the passport takes the new address
// only with the move, and the move's record carries it, so the reserve
// sends the telegram to the same address.
TEST_F(ReplayTest, AMoveByIndexTakesItsAddressToTheReserve) {
  uint32_t slot = 0;
  main_line(0, [&] {
    t_pascom p = tln(200001, 3);
    p.size = 5;
    ASSERT_EQ(c_creat(&p, "MOVED"), 1);
    slot = p.dcom;
  });
  ASSERT_EQ(QUE[slot].nom_napr, 20);
  EXPECT_EQ(que_copy_np_ind(MAX_QNAPR, 3, slot, 500001, net_KC), 0) << "no such direction";
  EXPECT_EQ(stored_passport(slot).route, 200) << "the address stays with a refused move";
  // 500001 is 0x7A121: its low and high words in the record's values.
  record_checked([&] { ASSERT_EQ(que_copy_np_ind(23, 3, slot, 500001, net_KC), 1); }, c_QueCopyNP, int16_t(0xA121),
                 7, bytes(t_qcnp{slot, 23, 0, 3}, qcnp_encode, T_QCNP_SIZE));
  EXPECT_EQ(stored_passport(slot).route, 500);
  const hdrFEVNT main_header = [] {
    hdrFEVNT h;
    read_hdr_fevnt(F_EVNT, &h);
    return h;
  }();

  become_reserve();
  EXPECT_EQ(replay(), int(main_header.Count));
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_EQ(QUE[slot].nom_napr, 23);
  const t_pascom p = stored_passport(slot);
  EXPECT_EQ(p.route, 500);
  EXPECT_EQ(p.index, 1);
}

namespace {

// Three regions (R1 with mark AA, R2 with BB), four marks and the money
// tables, each rate telling its table, mark, region and payer class.
struct CodeTables {
  std::vector<tab_cnt_tarif> regions = std::vector<tab_cnt_tarif>(Q_TARIF_MAX);
  std::vector<tab_cod> marks = std::vector<tab_cod>(KOL_COD_MAX);
  std::vector<tab_inter> inter = std::vector<tab_inter>(2);
  CodeTables() {
    S_TARIF = regions.data();
    TABCOD = marks.data();
    TABINTER = inter.data();
    Q_TARIF = 3;
    KOL_COD = 0;
    KOL_INTER = 2;
    const char* names[3] = {"R0", "R1", "R2"};
    for (int g = 0; g < 3; ++g) {
      std::strcpy(regions[size_t(g)].cnt, names[g]);
      regions[size_t(g)].country[0] = int16_t(g + 1);
      regions[size_t(g)].c_num = 1;
    }
    for (const char* cod : {"XX", "AA", "BB", "CC"}) mark_add(cod);
    for (int g = 1; g < 3; ++g) {
      std::strcpy(regions[size_t(g)].cod, marks[size_t(g)].cod);
      regions[size_t(g)].num = int16_t(g);
      marks[size_t(g)].del = 1;
    }
    for (int i = 0; i < 9; ++i) {
      for (int k = 0; k < 4; ++k) marks[size_t(k)].tarif[i] = 1000 * (k + 1) + i;
      TABCOST.PDP[i] = 100 + i;
      TABCOST.TEL[i] = 200 + i;
      TABCOST.NDS[i] = 1800;
      TAB_CATNEW.cost[i] = 300 + i;
    }
    for (int z = 0; z < 6; ++z)
      for (int c = 0; c < 3; ++c) inter[0].tarif[z][c] = inter[1].tarif[z][c] = 10 * z + c;
    TAB_ICOST = {{15, 16, 17}};
  }
  ~CodeTables() {
    S_TARIF = nullptr;
    TABCOD = nullptr;
    TABINTER = nullptr;
    Q_TARIF = KOL_COD = KOL_INTER = 0;
    TABCOST = {};
    TAB_CATNEW = {};
    TAB_ICOST = {};
  }
};

}  // namespace

// The fee, tariff and region windows' changes on the main reach the
// reserve, and the main's save of the tariff codes file makes the reserve
// write the same file. Removing the middle region moves the last one's
// rates up in every table: no region prices with another's.
TEST_F(ReplayTest, FeeAndRegionEditsReachTheReserveAndBothWriteOneCodesFile) {
  char name[] = "C:\\CODES.CFG";
  NAME_CD = name;
  {
    CodeTables t;
    TABCOST.TEL[0] = 77;
    fee_journal(c_MfyCost);
    TABCOST.NDS[3] = 1205;
    fee_journal(c_MfyNDS);
    TAB_CATNEW.cost[4] = 9;
    fee_journal(c_MfyMinTrfLtr);
    TAB_ICOST.cost[1] = 5;
    fee_journal(c_MfyIKwit);
    TABCOD[0].tarif[2] = 42;
    fee_journal_mark(0);
    TABINTER[1].tarif[3][2] = 8;
    fee_journal_inter(1, 3);

    const tab_cnt_tarif gone = S_TARIF[1];
    ASSERT_EQ(region_remove(1), 1);
    region_journal(c_DelCntTrf, 1, gone);
    mark_journal(c_MfyMrk, gone.num, TABCOD[gone.num]);
    EXPECT_EQ(TABCOD[gone.num].del, 0);  // AA is free again
    EXPECT_STREQ(S_TARIF[1].cnt, "R2");
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(TABCOD[3].tarif[3 + c], 4006 + c);
      EXPECT_EQ(TABCOST.PDP[3 + c], 106 + c);
      EXPECT_EQ(TABCOST.TEL[3 + c], 206 + c);
      EXPECT_EQ(TAB_CATNEW.cost[3 + c], 306 + c);
      EXPECT_EQ(TABCOD[3].tarif[6 + c], 0);
    }
    const int row = region_append("R3 ", 1);
    ASSERT_EQ(row, 2);
    region_journal(c_InsCntTrf, row, S_TARIF[row]);
    mark_journal(c_MfyMrk, 1, TABCOD[1]);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(TABCOST.PDP[6 + c], 0);  // R2's old rates are not R3's
    // A new mark for R3 moves the binding at once.
    ASSERT_EQ(region_set_mark(2, 3), 1);
    EXPECT_EQ(TABCOD[1].del, 0);
    EXPECT_EQ(TABCOD[3].del, 1);
    EXPECT_EQ(S_TARIF[2].num, 3);
    EXPECT_EQ(cod_tarif(3), 1);
    mark_journal(c_MfyMrk, 1, TABCOD[1]);
    mark_journal(c_MfyMrk, 3, TABCOD[3]);
    ASSERT_EQ(region_add_country(2, 4), 1);
    EXPECT_EQ(region_add_country(1, 4), 0);  // a country is in one region only
    region_journal(c_MfyCntTrf, 2, S_TARIF[2]);
    ASSERT_EQ(proc1_wr_cod(), 1);
  }
  const std::string saved = file_of(main_root, "CODES.CFG");
  ASSERT_FALSE(saved.empty());
  const hdrFEVNT main_header = [] {
    hdrFEVNT h;
    read_hdr_fevnt(F_EVNT, &h);
    return h;
  }();

  become_reserve();
  CodeTables t;
  EXPECT_EQ(replay(), int(main_header.Count));
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_EQ(Q_TARIF, 3);
  EXPECT_STREQ(S_TARIF[2].cod, "CC");
  EXPECT_EQ(TABCOD[3].del, 1);
  EXPECT_EQ(file_of(root, "CODES.CFG"), saved);
  NAME_CD = nullptr;
}

// The index window's changes reach the reserve, the removal of the only
// index too, and both machines write one country and index file.
TEST_F(ReplayTest, IndexEditsReachTheReserveAndBothWriteOneCountryFile) {
  char name[] = "C:\\COUNTRY.CFG";
  NAME_COUNT = name;
  auto row = [](int index, int cod, const char* city) {
    t_index r{};
    r.index = int16_t(index);
    r.cod = int16_t(cod);
    std::snprintf(r.city, sizeof r.city, "%s", city);
    return r;
  };
  for (const t_index& r : {row(200, 1, "B"), row(100, 1, "A"), row(150, 2, "C")}) {
    ASSERT_GE(index_add(r), 0);
    index_journal(c_AddIndex, r);
  }
  EXPECT_EQ(index_add(row(100, 1, "A")), -1);
  ASSERT_EQ(Q_INDEX, 3);
  EXPECT_EQ(S_INDEX[1].index, 150);  // in its place by number
  S_INDEX[1] = row(150, 3, "D");
  index_journal(c_MfyIndex, S_INDEX[1]);
  for (int index : {100, 200}) {
    int pos = -1;
    ASSERT_EQ(find_num_index(index, &pos), 1);
    const t_index gone = S_INDEX[pos];
    ASSERT_EQ(index_remove(pos), 1);
    index_journal(c_DelIndex, gone);
  }
  ASSERT_EQ(save_index(), 1);
  const std::string kept = file_of(main_root, "COUNTRY.CFG");
  EXPECT_NE(kept.find("150 03 D\r\n"), std::string::npos) << kept;
  // The only index removed, journaled like any other; the table is empty.
  const t_index gone = S_INDEX[0];
  ASSERT_EQ(index_remove(0), 1);
  index_journal(c_DelIndex, gone);
  EXPECT_EQ(S_INDEX, nullptr);
  ASSERT_EQ(save_index(), 1);
  const std::string saved = file_of(main_root, "COUNTRY.CFG");
  EXPECT_EQ(saved.find("150 03"), std::string::npos);
  const hdrFEVNT main_header = [] {
    hdrFEVNT h;
    read_hdr_fevnt(F_EVNT, &h);
    return h;
  }();

  become_reserve();
  EXPECT_EQ(Q_INDEX, 0);
  EXPECT_EQ(replay(), int(main_header.Count));
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_EQ(Q_INDEX, 0);
  EXPECT_EQ(file_of(root, "COUNTRY.CFG"), saved);
  NAME_COUNT = nullptr;
}
