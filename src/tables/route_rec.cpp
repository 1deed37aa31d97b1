// Encoders and decoders of the 16-bit little-endian layouts of STB_ROUTE and
// its sub-records (tables/route_rec.h): the reserve journal's form of a
// direction. Owned by the configuration room (directions). Never fails.
#include "tables/route_rec.h"

#include <cstring>

#include "platform/le.h"

namespace {

using le::get16;
using le::get32;
using le::gets16;
using le::gets32;
using le::put16;
using le::put32;
// The 16-bit value is read as signed before the cast, so a negative enumerator survives the round
// trip.
t_net getnet(const uint8_t* p) { return t_net(gets16(p)); }
// Places a value of the given width at bit position at; the results are joined with OR, so the
// ranges within one word must not overlap. field() is the reverse.
uint16_t bits(unsigned v, int at, int width) { return le::bits(v, at, width); }
uint8_t field(uint16_t w, int at, int width) { return uint8_t(le::field(w, at, width)); }

}  // namespace

// The layout groups values by field, not by index: both ind_obx come first, then both net_obx,
// then both npr_obx. Index 1 therefore sits at bytes 4, 10 and 14. Clearing first gives the
// padding byte 17 a fixed value.
void savr_obx_encode(const SAVR_OBX& r, uint8_t* out) {
  std::memset(out, 0, SAVR_OBX_SIZE);
  for (int i = 0; i < 2; ++i) {
    put32(out + 4 * i, uint32_t(r.ind_obx[i]));
    put16(out + 8 + 2 * i, uint16_t(r.net_obx[i]));
    put16(out + 12 + 2 * i, uint16_t(r.npr_obx[i]));
  }
  out[16] = r.msk_obx;
}

void savr_obx_decode(const uint8_t* in, SAVR_OBX& r) {
  for (int i = 0; i < 2; ++i) {
    r.ind_obx[i] = gets32(in + 4 * i);
    r.net_obx[i] = getnet(in + 8 + 2 * i);
    r.npr_obx[i] = gets16(in + 12 + 2 * i);
  }
  r.msk_obx = in[16];
}

// Byte 5 is padding and stays zero from the memset, which keeps net on an even offset.
void sbl_tim_encode(const SBL_TIM& r, uint8_t* out) {
  std::memset(out, 0, SBL_TIM_SIZE);
  put32(out, uint32_t(r.obx));
  out[4] = r.msk_obx;
  put16(out + 6, uint16_t(r.net));
  // The three fields fill the word exactly, 5 + 6 + 5 bits, so en_min needs a word of its own. A
  // start of 8:30 and an end hour of 17 give 8 + 30 * 32 + 17 * 2048 = 35784.
  put16(out + 8, bits(r.st_hour, 0, 5) | bits(r.st_min, 5, 6) | bits(r.en_hour, 11, 5));
  put16(out + 10, bits(r.en_min, 0, 6));
}

void sbl_tim_decode(const uint8_t* in, SBL_TIM& r) {
  r.obx = gets32(in);
  r.msk_obx = in[4];
  r.net = getnet(in + 6);
  // The widths and positions must mirror the encoder: 35784 gives back hour 8 from the low five
  // bits, minute 30 from the next six and hour 17 from the top five.
  uint16_t w = get16(in + 8);
  r.st_hour = field(w, 0, 5);
  r.st_min = field(w, 5, 6);
  r.en_hour = field(w, 11, 5);
  r.en_min = field(get16(in + 10), 0, 6);
}

// Days lie back to back, 12 bytes apart, so the last one starts at byte 72 and ends at 84. Each
// call clears only its own 12 bytes and leaves its neighbours intact.
void sblock_time_encode(const SBLOCK_TIME& r, uint8_t* out) {
  for (int d = 0; d < 7; ++d) sbl_tim_encode(r.bl_tim[d], out + d * SBL_TIM_SIZE);
}

void sblock_time_decode(const uint8_t* in, SBLOCK_TIME& r) {
  for (int d = 0; d < 7; ++d) sbl_tim_decode(in + d * SBL_TIM_SIZE, r.bl_tim[d]);
}

// Three arrays follow one another, so one entry is spread over the record: entry 2 has obx_np at
// 4, obx at 26 and net at 58. The fields cover all 72 bytes, which is why nothing is cleared
// first.
void sred_by_ctg_encode(const SRED_BY_CTG& r, uint8_t* out) {
  for (int i = 0; i < 9; ++i) {
    put16(out + 2 * i, uint16_t(r.obx_np[i]));
    put32(out + 18 + 4 * i, uint32_t(r.obx[i]));
    put16(out + 54 + 2 * i, uint16_t(r.net[i]));
  }
}

void sred_by_ctg_decode(const uint8_t* in, SRED_BY_CTG& r) {
  for (int i = 0; i < 9; ++i) {
    r.obx_np[i] = gets16(in + 2 * i);
    r.obx[i] = gets32(in + 18 + 4 * i);
    r.net[i] = getnet(in + 54 + 2 * i);
  }
}

// Same arrangement as the category record with five entries, so the arrays start at 0, 10 and 30.
// Entry 4 uses bytes 8, 26 and 38, ending the record at 40.
void sred_by_prt_encode(const SRED_BY_PRT& r, uint8_t* out) {
  for (int i = 0; i < 5; ++i) {
    put16(out + 2 * i, uint16_t(r.obx_np[i]));
    put32(out + 10 + 4 * i, uint32_t(r.obx[i]));
    put16(out + 30 + 2 * i, uint16_t(r.net[i]));
  }
}

void sred_by_prt_decode(const uint8_t* in, SRED_BY_PRT& r) {
  for (int i = 0; i < 5; ++i) {
    r.obx_np[i] = gets16(in + 2 * i);
    r.obx[i] = gets32(in + 10 + 4 * i);
    r.net[i] = getnet(in + 30 + 2 * i);
  }
}

// The RI and KW groups take 8 bytes, the YW and CPY groups only 6, as they have no frm value. The
// offsets are therefore not evenly spaced, but they leave no gap in the 28 bytes.
void loc_ptodp_encode(const loc_ptODP& r, uint8_t* out) {
  put32(out + 0, uint32_t(r.indRI));
  put16(out + 4, uint16_t(r.netRI));
  put16(out + 6, uint16_t(r.frmRI));
  put32(out + 8, uint32_t(r.indKW));
  put16(out + 12, uint16_t(r.netKW));
  put16(out + 14, uint16_t(r.frmKW));
  put32(out + 16, uint32_t(r.indYW));
  put16(out + 20, uint16_t(r.netYW));
  put32(out + 22, uint32_t(r.indCPY));
  put16(out + 26, uint16_t(r.netCPY));
}

void loc_ptodp_decode(const uint8_t* in, loc_ptODP& r) {
  r.indRI = gets32(in + 0);
  r.netRI = getnet(in + 4);
  r.frmRI = gets16(in + 6);
  r.indKW = gets32(in + 8);
  r.netKW = getnet(in + 12);
  r.frmKW = gets16(in + 14);
  r.indYW = gets32(in + 16);
  r.netYW = getnet(in + 20);
  r.indCPY = gets32(in + 22);
  r.netCPY = getnet(in + 26);
}

void loc_ptmag_encode(const loc_ptMAG& r, uint8_t* out) {
  // This form uses only 14 bytes, yet the full 28 are cleared, so that the tail holds zeros and
  // not old buffer contents when the function is called on its own.
  std::memset(out, 0, LOC_PTODP_SIZE);
  put32(out + 0, uint32_t(r.ind));
  put16(out + 4, uint16_t(r.net));
  put32(out + 6, uint32_t(r.nmb1));
  put32(out + 10, uint32_t(r.nmb2));
}

void loc_ptmag_decode(const uint8_t* in, loc_ptMAG& r) {
  r.ind = gets32(in + 0);
  r.net = getnet(in + 4);
  r.nmb1 = gets32(in + 6);
  r.nmb2 = gets32(in + 10);
}

namespace {
// Encoder and decoder both choose the form of the last 28 bytes here; if they disagreed, the same
// bytes would be read with the wrong offsets.
bool is_mag_form(t_tpln type) { return type == kk_MAG || type == kk_KMG; }
}  // namespace

// The buffer must hold all 206 bytes. Fields go to named offsets, so the order of the statements
// is free except that the clearing comes first.
void stb_route_encode(const STB_ROUTE& r, uint8_t* out) {
  namespace o = stb_route_off;
  std::memset(out, 0, STB_ROUTE_SIZE);  // pointers and padding stay zero
  put16(out + o::num, uint16_t(r.num));
  put16(out + o::net, uint16_t(r.net));
  put16(out + o::net_ctg, uint16_t(r.net_ctg));
  put16(out + o::net_ctg_o, uint16_t(r.net_ctg_o));
  put16(out + o::hard, uint16_t(r.hard));
  put16(out + o::status, uint16_t(r.status));
  put16(out + o::type, uint16_t(r.type));
  put16(out + o::owner, uint16_t(r.owner));
  put16(out + o::line1, uint16_t(r.line1));
  put16(out + o::kline, uint16_t(r.kline));
  put16(out + o::cur_line, uint16_t(r.cur_line));
  // Whole arrays are copied, including what follows the terminator. The offsets leave 15, 30 and 7
  // bytes for the three texts, so an array that grows without new offsets would run into the next
  // field.
  std::memcpy(out + o::adr, r.adr, sizeof r.adr);
  std::memcpy(out + o::dop_adr, r.dop_adr, sizeof r.dop_adr);
  std::memcpy(out + o::ikspl_num, r.ikspl_num, sizeof r.ikspl_num);
  // The nested encoder clears its own 18 bytes, 90 to 107, and so stops just before the zeroed
  // pointer at 108.
  savr_obx_encode(r.obxod, out + o::obxod);
  out[o::Q_N_OUT] = r.Q_N_OUT;
  put32(out + o::C_SUB, uint32_t(r.C_SUB));
  out[o::Q_N_INP] = r.Q_N_INP;
  put32(out + o::C_ADD, uint32_t(r.C_ADD));
  for (int i = 0; i < 2; ++i) {
    put16(out + o::COUNT_QUE + 2 * i, uint16_t(r.COUNT_QUE[i]));
    put16(out + o::COUNT_OBR + 2 * i, uint16_t(r.COUNT_OBR[i]));
  }
  out[o::wt_number] = r.wt_number;
  out[o::wt_call_cnf] = r.wt_call_cnf;
  out[o::wt_break_cnf] = r.wt_break_cnf;
  out[o::wt_cnct] = r.wt_cnct;
  out[o::wt_get_ao] = r.wt_get_ao;
  put16(out + o::wPlusCC, r.wPlusCC);
  put16(out + o::wMinTmDF, r.wMinTmDF);
  put16(out + o::wMinTmGA, r.wMinTmGA);
  put16(out + o::wMaxTmNmb, r.wMaxTmNmb);
  out[o::pc_BVS] = r.pc_BVS;
  put16(out + o::kl_BVS, uint16_t(r.kl_BVS));
  // The position in this list is the bit number: O_GA is entry 6 and sets 0x40. The decoder's
  // pointer list must keep the same order.
  const uint8_t w1[16] = {r.slow_rk, r.slow_av, r.slow_qw, r.slow_sm,
                          r.I_GA, r.pr_Imp_IGA, r.O_GA, r.pr_Imp_OGA,
                          r.obxBD, r.srch_cnl, r.how_srch, r.t_servis,
                          r.pr_IGAR, r.pr_OGAR, r.pr_ICtgInEnd, r.pr_OCtgInEnd};
  uint16_t b1 = 0;
  for (int i = 0; i < 16; ++i) b1 |= bits(w1[i], i, 1);
  put16(out + o::bits1, b1);
  // The word is full: four flags, four bits of media, five of tmt_mag and three flags. Media 3,
  // tmt_mag 10 and pr_BSY 1 alone give 48 + 2560 + 8192 = 10800.
  put16(out + o::bits2, bits(r.pr_Imp_ICtg, 0, 1) | bits(r.pr_Imp_OCtg, 1, 1) |
                            bits(r.pr_Imp_INmb, 2, 1) | bits(r.pr_Imp_ONmb, 3, 1) |
                            bits(r.media, 4, 4) | bits(r.tmt_mag, 8, 5) |
                            bits(r.pr_BSY, 13, 1) | bits(r.pr_AVR, 14, 1) |
                            bits(r.pr_NCH, 15, 1));
  put16(out + o::bits3, bits(r.stop_proba, 0, 8) | bits(r.strt_proba, 8, 8));
  put16(out + o::Calls, r.Calls);
  put16(out + o::Errs, r.Errs);
  put16(out + o::que, r.que);
  if (is_mag_form(r.type))
    loc_ptmag_encode(r.ptMAG, out + o::ptODP);
  else
    loc_ptodp_encode(r.ptODP, out + o::ptODP);
}

// Pointer slots in the input are not read, so the caller's pointers survive; a fresh target must
// have them initialised by the caller.
void stb_route_decode(const uint8_t* in, STB_ROUTE& r) {
  namespace o = stb_route_off;
  r.num = gets16(in + o::num);
  r.net = getnet(in + o::net);
  r.net_ctg = gets16(in + o::net_ctg);
  r.net_ctg_o = gets16(in + o::net_ctg_o);
  // The enum casts accept whatever number is stored; nothing checks that it is a listed value.
  r.hard = t_hard(gets16(in + o::hard));
  r.status = t_stln(gets16(in + o::status));
  // The type has to be decoded before the end of the function, where it selects the form of the
  // last block.
  r.type = t_tpln(gets16(in + o::type));
  r.owner = e_owner(gets16(in + o::owner));
  r.line1 = gets16(in + o::line1);
  r.kline = gets16(in + o::kline);
  r.cur_line = gets16(in + o::cur_line);
  std::memcpy(r.adr, in + o::adr, sizeof r.adr);
  std::memcpy(r.dop_adr, in + o::dop_adr, sizeof r.dop_adr);
  std::memcpy(r.ikspl_num, in + o::ikspl_num, sizeof r.ikspl_num);
  // A text that fills its array loses its last byte to the terminator, so later string calls stop
  // inside the array.
  r.adr[sizeof r.adr - 1] = 0;
  r.dop_adr[sizeof r.dop_adr - 1] = 0;
  r.ikspl_num[sizeof r.ikspl_num - 1] = 0;
  savr_obx_decode(in + o::obxod, r.obxod);
  r.Q_N_OUT = in[o::Q_N_OUT];
  r.C_SUB = gets32(in + o::C_SUB);
  r.Q_N_INP = in[o::Q_N_INP];
  r.C_ADD = gets32(in + o::C_ADD);
  for (int i = 0; i < 2; ++i) {
    r.COUNT_QUE[i] = gets16(in + o::COUNT_QUE + 2 * i);
    r.COUNT_OBR[i] = gets16(in + o::COUNT_OBR + 2 * i);
  }
  r.wt_number = in[o::wt_number];
  r.wt_call_cnf = in[o::wt_call_cnf];
  r.wt_break_cnf = in[o::wt_break_cnf];
  r.wt_cnct = in[o::wt_cnct];
  r.wt_get_ao = in[o::wt_get_ao];
  r.wPlusCC = get16(in + o::wPlusCC);
  r.wMinTmDF = get16(in + o::wMinTmDF);
  r.wMinTmGA = get16(in + o::wMinTmGA);
  r.wMaxTmNmb = get16(in + o::wMaxTmNmb);
  r.pc_BVS = in[o::pc_BVS];
  r.kl_BVS = gets16(in + o::kl_BVS);
  uint16_t b1 = get16(in + o::bits1);
  // Pointers let one loop fill sixteen separate members; entry i receives bit i of the word.
  uint8_t* w1[16] = {&r.slow_rk, &r.slow_av, &r.slow_qw, &r.slow_sm,
                     &r.I_GA, &r.pr_Imp_IGA, &r.O_GA, &r.pr_Imp_OGA,
                     &r.obxBD, &r.srch_cnl, &r.how_srch, &r.t_servis,
                     &r.pr_IGAR, &r.pr_OGAR, &r.pr_ICtgInEnd, &r.pr_OCtgInEnd};
  for (int i = 0; i < 16; ++i) *w1[i] = field(b1, i, 1);
  uint16_t b2 = get16(in + o::bits2);
  r.pr_Imp_ICtg = field(b2, 0, 1);
  r.pr_Imp_OCtg = field(b2, 1, 1);
  r.pr_Imp_INmb = field(b2, 2, 1);
  r.pr_Imp_ONmb = field(b2, 3, 1);
  r.media = field(b2, 4, 4);
  r.tmt_mag = field(b2, 8, 5);
  r.pr_BSY = field(b2, 13, 1);
  r.pr_AVR = field(b2, 14, 1);
  r.pr_NCH = field(b2, 15, 1);
  uint16_t b3 = get16(in + o::bits3);
  r.stop_proba = field(b3, 0, 8);
  r.strt_proba = field(b3, 8, 8);
  r.Calls = get16(in + o::Calls);
  r.Errs = get16(in + o::Errs);
  r.que = get16(in + o::que);
  if (is_mag_form(r.type)) {
    // The reset removes values left from an earlier non-MAG form. It must stay ahead of the
    // decoding, so that it cannot wipe ptMAG if the two share storage.
    r.ptODP = loc_ptODP{};
    loc_ptmag_decode(in + o::ptODP, r.ptMAG);
  } else {
    loc_ptodp_decode(in + o::ptODP, r.ptODP);
  }
}
