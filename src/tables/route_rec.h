// The 16-bit little-endian layouts of the direction record STB_ROUTE and its
// sub-records, as the reserve journal carries them (events 44 SBL_TIM, 45
// SRED_BY_CTG, 46 SAVR_OBX, 51 STB_ROUTE, 65 SRED_BY_PRT), with one encoder
// and one decoder per record.
//
// Owned by the configuration room (directions); called by the direction
// editors and the reserve journal and its replay. Layout: int and enums 2
// bytes, long 4, far pointers 4 (written as zeros), fields aligned to even
// offsets, bit fields packed lowest bit first by shift and mask. Decoding
// never fails; pointer fields of the target are left as they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tables/directions.h"

inline constexpr std::size_t STB_ROUTE_SIZE = 206;
inline constexpr std::size_t SAVR_OBX_SIZE = 18;
inline constexpr std::size_t SBL_TIM_SIZE = 12;
inline constexpr std::size_t SBLOCK_TIME_SIZE = 84;
inline constexpr std::size_t SRED_BY_CTG_SIZE = 72;
inline constexpr std::size_t SRED_BY_PRT_SIZE = 40;
inline constexpr std::size_t LOC_PTODP_SIZE = 28;

// Byte offsets of the fields of STB_ROUTE in the 16-bit layout. The bytes
// 125, 131, 153 and 163 are padding.
namespace stb_route_off {
inline constexpr std::size_t num = 0, net = 2, net_ctg = 4, net_ctg_o = 6,
    hard = 8, status = 10, type = 12, owner = 14, line1 = 16, kline = 18,
    cur_line = 20, adr = 22, dop_adr = 37, ikspl_num = 67, sp_ind = 74,
    inet = 78, sp_ind6 = 82, inet6 = 86, obxod = 90, blt = 108, blr = 112,
    pbl_red_by_prt = 116, pbl_red_by_ctg = 120, Q_N_OUT = 124, C_SUB = 126,
    Q_N_INP = 130, C_ADD = 132, COUNT_QUE = 136, COUNT_OBR = 140,
    pk_trf = 144, wt_number = 148, wt_call_cnf = 149, wt_break_cnf = 150,
    wt_cnct = 151, wt_get_ao = 152, wPlusCC = 154, wMinTmDF = 156,
    wMinTmGA = 158, wMaxTmNmb = 160, pc_BVS = 162, kl_BVS = 164, bits1 = 166,
    bits2 = 168, bits3 = 170, Calls = 172, Errs = 174, que = 176,
    ptODP = 178, end = 206;
}

// SAVR_OBX: ind_obx 0, 4; net_obx 8, 10; npr_obx 12, 14; msk_obx 16; pad 17.
void savr_obx_encode(const SAVR_OBX& r, uint8_t* out);
void savr_obx_decode(const uint8_t* in, SAVR_OBX& r);

// SBL_TIM: obx 0; msk_obx 4; pad 5; net 6; word 8 = st_hour:5 st_min:6
// en_hour:5; word 10 = en_min:6.
void sbl_tim_encode(const SBL_TIM& r, uint8_t* out);
void sbl_tim_decode(const uint8_t* in, SBL_TIM& r);

// SBLOCK_TIME: seven SBL_TIM, Monday first.
void sblock_time_encode(const SBLOCK_TIME& r, uint8_t* out);
void sblock_time_decode(const uint8_t* in, SBLOCK_TIME& r);

// SRED_BY_CTG: obx_np 0 (9 × 2), obx 18 (9 × 4), net 54 (9 × 2).
void sred_by_ctg_encode(const SRED_BY_CTG& r, uint8_t* out);
void sred_by_ctg_decode(const uint8_t* in, SRED_BY_CTG& r);

// SRED_BY_PRT: obx_np 0 (5 × 2), obx 10 (5 × 4), net 30 (5 × 2).
void sred_by_prt_encode(const SRED_BY_PRT& r, uint8_t* out);
void sred_by_prt_decode(const uint8_t* in, SRED_BY_PRT& r);

// loc_ptODP: indRI 0, netRI 4, frmRI 6, indKW 8, netKW 12, frmKW 14,
// indYW 16, netYW 20, indCPY 22, netCPY 26. The kk_MAG / kk_KMG form of the
// same 28 bytes: ind 0, net 4, nmb1 6, nmb2 10, zeros to the end.
void loc_ptodp_encode(const loc_ptODP& r, uint8_t* out);
void loc_ptodp_decode(const uint8_t* in, loc_ptODP& r);
void loc_ptmag_encode(const loc_ptMAG& r, uint8_t* out);
void loc_ptmag_decode(const uint8_t* in, loc_ptMAG& r);

// STB_ROUTE: the whole 206 bytes; ptODP is written in the form of the
// direction's type.
void stb_route_encode(const STB_ROUTE& r, uint8_t* out);
void stb_route_decode(const uint8_t* in, STB_ROUTE& r);
