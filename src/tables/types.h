// The shared enums of the centre's configuration: line states, line types,
// networks, peer equipment kinds, the working direction of an exchange line
// and the board networks. Their values are stored in files, journals and
// records, so the numbering is fixed and must never change.
//
// Owned by the configuration room; included by every room that reads a line
// descriptor or a direction record. Nothing here can fail.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"  // logical, FALSE, TRUE

// Line and direction state.
enum t_stln : int16_t {
  S_RS = 0,     // reserve line outside any direction
  S_PB = 1,
  S_BT = 2,
  S_BD = 3,
  S_BA = 4,
  S_BP1 = 5,
  S_BP2 = 6,
  S_BP12 = 7,
  S_CB = 8,
  S_CB0 = 9,
  S_PBR = 10,
  S_BAsn = 11,
  S_BAr = 12,
  S_RPT = 13,
  S_BIT = 14,
  S_BPLT = 15,
  S_NULL = 16,
};
inline constexpr int Q_STLN = 17;

// Line and direction type: selects the process body (PAR_PROC) and the
// line's parameters.
enum t_tpln : int16_t {
  tln_RKG = 0,
  tln_RKR = 1,
  tln_RT = 2,
  tln_AKC = 3,
  tln_RM = 4,
  tln_MT = 5,
  tln_OBT = 6,
  tln_IND = 7,
  tln_KCC = 8,
  tln_DSP = 9,
  tln_MAG = 10,
  tln_SBR = 11,
  tln_ODP = 12,
  tln_PRT = 13,
  tln_RS = 14,
  tln_TST = 15,
  kk_MAG = 16,
  kk_KMG = 17,
  kk_AB = 18,
  kk_MTX = 19,
  tln_PMO = 20,
  tln_IBM = 21,
  tln_IBM2 = 22,
  kk_PGA = 23,
  tln_ASY = 24,
  tln_FIL = 25,
  tln_BIT = 26,
  tln_ARX = 27,
  tln_LNI = 28,
  tln_LNO = 29,
  tln_RSV = 30,
  tln_ALR = 31,
  kk_SWT = 32,
  tln_PT = 33,
  tln_NULL = 34,
};
inline constexpr int Q_TPLN = 35;

// Network of a direction or an index.
enum t_net : int16_t {
  net_KC = 0,
  net_AT = 1,
  net_CA = 2,
  net_TX = 3,
  net_LAN = 4,
  net_X25 = 5,
  net_NO = 6,
};
inline constexpr int Q_NET = 7;

// Kind of equipment at the far end of a direction.
enum t_hard : int16_t {
  h_zuv_t = 0,
  h_gev_lt = 1,
  h_apk = 2,
  h_rov31 = 3,
  h_lu_me_vi = 4,
  h_vuda = 5,
  h_golm = 6,
  h_liban = 7,
  h_zem = 8,
  h_zuv_a = 9,
  h_zuv_m = 10,
  h_n_v = 11,
  h_dora = 12,
  h_dorb = 13,
  h_zuv_ckk = 14,
  h_ckk_zuv = 15,
  h_null = 16,
};
inline constexpr int Q_HARD = 17;

// Working direction of an exchange subscriber line (DESLN::type_trans).
enum t_type_trans : int16_t {
  t_inp_out = 0,  // both ways
  t_out = 1,      // outgoing only
  t_inp = 2,      // incoming only
};

// Network served by a multiport board (S_VOB::net).
enum tr_net : int16_t {
  ZUV_NET = 0,
  AT_NET = 1,
  TX_NET = 2,
  RS_NET = 3,
};
