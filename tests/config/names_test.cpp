// The name tables, their lookups and the table of process bodies, held
// against the tables they come from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exchange/exchange.h"
#include "office/office.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "service/service.h"
#include "standby/standby.h"
#include "archive/archive.h"
#include "store/store.h"
#include "super/parproc.h"
#include "tables/names.h"
#include "telegram/telegram.h"
#include "trunk/trunk.h"

namespace {

// The tables hold CP866 bytes and the literals here are UTF-8, so text with Cyrillic letters is
// converted before it is compared; all-Latin entries are compared directly.
std::string u(const char* cp866_text) { return cp866::to_utf8(cp866_text); }

TEST(Names, EveryEntryHasTheWidthOfItsTable) {
  // CP866 takes one byte per character, so strlen gives the width in screen columns. Shorter names
  // carry trailing blanks up to that width, as "PМ " does to reach 3.
  struct Table { const char* const* t; int n; size_t width; } tables[] = {
      {T_STAT, Q_STLN, 4},  {T_L_TYP, Q_TPLN, 3}, {TYP_ABR, Q_TPLN, 3}, {T_HD_TYP, Q_HARD, 8},
      {TYP_HD, Q_HARD, 6},  {text_abr_net, Q_NET, 3}, {txt_net, Q_NET, 5},
      {text_prt_tlg, 5, 7}, {text_ctg_tlg, 9, 9}};
  // The conversion serves only the failure message; the width is measured on the raw bytes.
  for (const Table& t : tables)
    for (int i = 0; i < t.n; ++i) EXPECT_EQ(strlen(t.t[i]), t.width) << u(t.t[i]);
}

TEST(Names, TextsAsTheSystemWritesThem) {
  // Mixed Latin and Cyrillic letters stay exactly as they are.
  EXPECT_STREQ(T_L_TYP[tln_AKC], "AKC");  // all Latin
  EXPECT_EQ(u(T_L_TYP[tln_RM]), "PМ ");
  // A Latin P and a Cyrillic Р look alike in the expected text above, so the raw byte is checked
  // too: it equals 'P' only if the letter is Latin.
  EXPECT_EQ(T_L_TYP[tln_RM][0], 'P');
  EXPECT_EQ(u(T_L_TYP[tln_IND]), "ИHД");
  EXPECT_EQ(T_L_TYP[tln_IND][1], 'H');
  EXPECT_EQ(u(T_L_TYP[tln_ARX]), "APX");
  EXPECT_EQ(u(T_STAT[S_BAr]), "БАpк");
  EXPECT_EQ(T_STAT[S_BAr][2], 'p');
  EXPECT_STREQ(TYP_ABR[tln_BIT], "RIT");
  EXPECT_STREQ(TYP_ABR[tln_PT], "ORT");
  EXPECT_EQ(u(T_HD_TYP[h_zuv_ckk]), "ЗУВ-CКК ");
  EXPECT_EQ(u(txt_net[net_CA]), "ПС/АТ");
  EXPECT_EQ(u(text_prt_tlg[2]), "Срочная");
  EXPECT_EQ(u(text_ctg_tlg[8]), "Служ.изв.");
  // Status-cell characters and attributes.
  EXPECT_EQ(DISPL_SOST_LINE[S_PB], 0x16);
  EXPECT_EQ(DISPL_SOST_LINE[S_CB], 0xFB);
  // This table stores one CP866 byte per state, without a terminator, so the byte is wrapped in a
  // one-character string before conversion.
  EXPECT_EQ(u(std::string(1, char(DISPL_SOST_LINE[S_BAsn])).c_str()), "н");
  EXPECT_EQ(u(std::string(1, char(DISPL_TYPE_LINE[tln_PT])).c_str()), "Ф");
  EXPECT_EQ(DISPL_COLOR_REQ[kk_AB], 0x12);
  EXPECT_EQ(DISPL_COLOR_BREACK[kk_AB], 0x1E);
  EXPECT_EQ(DISPL_COLOR_REQ[tln_MAG], 0x1B);
}

TEST(Names, Lookups) {
  // An index outside a table gives a filler as wide as its entries, so columns stay aligned. For
  // types, 35 is the first index past the end.
  EXPECT_EQ(u(yk_stat(17)), "Нет ");
  EXPECT_EQ(u(yk_stat(-1)), "Нет ");
  EXPECT_EQ(u(yk_stat(S_CB)), "БВС ");
  EXPECT_STREQ(yk_typ(35), "   ");
  EXPECT_STREQ(yk_t_typ_hd(17), "......");
  EXPECT_STREQ(yk_t_typ_tlg_prt(5), ".......");
  EXPECT_STREQ(yk_t_typ_tlg_ctg(-1), ".........");
  EXPECT_EQ(find_type("QQQ"), tln_NULL);
  EXPECT_EQ(find_type(nullptr), tln_NULL);
  // Only the first three characters decide the type, so trailing text is ignored.
  EXPECT_EQ(find_type("MAG and more"), tln_MAG);
  EXPECT_EQ(find_hard("ZUV_T "), h_zuv_t);
  EXPECT_EQ(find_hard("ZUV_T"), h_null);  // all six characters count
  EXPECT_EQ(find_net("NAT"), net_AT);
  // A code cut short does not match as a prefix of "NAT"; it gives the no-network value.
  EXPECT_EQ(find_net("NA"), net_NO);
  // Every file code finds its own entry.
  for (int i = 0; i < Q_TPLN - 1; ++i) EXPECT_EQ(find_type(TYP_ABR[i]), i) << TYP_ABR[i];
  // Such a round trip also catches duplicates: of two equal codes, the lookup could return only
  // one index.
  for (int i = 0; i < Q_HARD; ++i) EXPECT_EQ(find_hard(TYP_HD[i]), i) << TYP_HD[i];
  char out[8] = "junk";
  get_name_net(net_TX, out);
  EXPECT_STREQ(out, "TX   ");
  get_abr_name_net(net_LAN, out);
  EXPECT_STREQ(out, "LAN");
  // The buffer still holds "LAN" here, so the empty result shows that an unknown network number
  // overwrites the old text.
  get_name_net(7, out);
  EXPECT_STREQ(out, "");
}

TEST(ParProc, RowsOfTheTable) {
  struct Row { t_tpln type; proc_body fun; int stk; } rows[] = {
      {tln_RKG, proc1, 3000},   {tln_RKR, proc1, 3000},     {tln_RT, proc1, 3000},
      {tln_AKC, prockcc, 3000}, {tln_RM, proc1, 3000},      {tln_MT, proc1, 3000},
      {tln_OBT, proc1, 3000},   {tln_IND, proc3, 3000},     {tln_KCC, proc1, 3000},
      {tln_DSP, proc1, 3000},   {tln_MAG, proc4, 3000},     {tln_SBR, proc1, 3000},
      {tln_ODP, odp, 3000},     {tln_PRT, prot, 3000},      {tln_RS, f_null, 512},
      {tln_TST, f_test, 2000},  {kk_MAG, at_zuv, 3000},     {kk_KMG, dial_ckk, 3000},
      {kk_AB, dial_ckk, 3000},  {kk_MTX, f_null, 3000},     {tln_PMO, proc1, 3000},
      {tln_IBM, f_null, 3000},  {tln_IBM2, f_null, 3000},   {kk_PGA, proc_ckk, 3000},
      {tln_ASY, proc_asy, 3000}, {tln_FIL, proc_fl, 3000},  {tln_BIT, wrmit, 3000},
      {tln_ARX, AutoDarx, 3000}, {tln_LNI, BrumLANInp, 3000}, {tln_LNO, BrumLANOut, 3000},
      {tln_RSV, BrumReserv, 3000}, {tln_ALR, Alarm, 3000},  {kk_SWT, SwitchPnl, 3000},
      {tln_PT, odp_pt, 3000},   {tln_NULL, nullptr, 0},
  };
  // Adding a type without a row here stops compilation. The check counts rows only, so each type
  // must be listed once.
  static_assert(sizeof rows / sizeof rows[0] == Q_TPLN);
  for (const Row& r : rows) {
    // The row's type is the index into PAR_PROC, so the order of the rows above is free.
    EXPECT_EQ(PAR_PROC[r.type].fun, r.fun) << u(T_L_TYP[r.type]);
    EXPECT_EQ(PAR_PROC[r.type].stksize, r.stk) << u(T_L_TYP[r.type]);
  }
}

}  // namespace
