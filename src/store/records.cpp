// Encoders and decoders of the store's records (store/records.h): the
// passport, the text block, the queue record, the queue element's journal
// form, the context file's records, the move block and the scheme. Owned by
// the store. Never fails.
#include "store/records.h"

#include <cstring>

#include "platform/le.h"

using le::get16;
using le::get32;
using le::gets16;
using le::gets32;
using le::put16;
using le::put32;

namespace {

// A value wider than its field would lose its high bits, since words are packed by shift and mask.
// With prt at {3, 3}, priority 4 contributes 4 << 3 = 32.
uint16_t pack(const pascom_bits::F& f, unsigned v) { return le::bits(v, f.at, f.width); }
// Fits fields of up to eight bits. The 13-bit country is therefore read with le::field directly in
// pascom_decode.
uint8_t unpack8(uint16_t w, const pascom_bits::F& f) { return uint8_t(le::field(w, f.at, f.width)); }
// Takes the stored 16-bit value as it is, with no check against the known networks; sxind_decode,
// by contrast, folds unknown values into net_KC.
t_net getnet(const uint8_t* p) { return t_net(gets16(p)); }

}  // namespace

// Writes each field at its fixed offset, so the order of the lines does not matter, but a change
// of offset or width must be matched in pascom_decode, and files and journals already written keep
// the old form. The caller supplies T_PASCOM_SIZE bytes at out.
void pascom_encode(const t_pascom& p, uint8_t* out) {
  namespace o = pascom_off;
  namespace b = pascom_bits;
  // Two bytes are not written below: the padding at 223, after kas_num_pod (208 + 15), and the one
  // after throwIND.lineInd. Clearing first keeps stale buffer contents out of the record.
  std::memset(out, 0, T_PASCOM_SIZE);
  put32(out + o::dcom, p.dcom);
  put32(out + o::lastEvent, p.lastEvent);
  put16(out + o::lnapr, uint16_t(p.lnapr));
  put16(out + o::nnapr, uint16_t(p.nnapr));
  put16(out + o::nnapr_rc, uint16_t(p.nnapr_rc));
  put16(out + o::ln_rec, p.ln_rec);
  put16(out + o::ln_tr, p.ln_tr);
  put16(out + o::ncom_rec, p.ncom_rec);
  put16(out + o::ncoms_rec, p.ncoms_rec);
  put16(out + o::ncom_tr, p.ncom_tr);
  put16(out + o::ncoms_tr, p.ncoms_tr);
  put16(out + o::nline, uint16_t(p.nline));
  put32(out + o::rc_time, p.rc_time);
  put32(out + o::tr_time, p.tr_time);
  put16(out + o::index, p.index);
  put16(out + o::route, p.route);
  put16(out + o::route_pod, p.route_pod);
  put16(out + o::type, p.type);
  put16(out + o::status, p.status);
  // Two steps of four bytes: step 0 lies at 46 and 48, step 1 at 50 and 52, which ends exactly
  // where the word at 54 begins.
  for (int i = 0; i < 2; ++i) {
    put16(out + o::trass_obx + 4 * i, uint16_t(p.trass_obx[i].napr));
    put16(out + o::trass_obx + 4 * i + 2, uint16_t(p.trass_obx[i].line));
  }
  // Three flags in bits 0-2 and the country in bits 3-15. YB = 1 with country = 7 gives 1 + (7 <<
  // 3) = 57.
  put16(out + o::bits54, pack(b::YB, p.YB) | pack(b::KCC, p.KCC) | pack(b::doxod, p.doxod) |
                             pack(b::country, p.country));
  // The three arrays lie back to back: 56 + 21 = 77, 77 + 21 = 98, 98 + 70 = 168. They are copied
  // whole as raw bytes, whatever stands after a terminator included.
  std::memcpy(out + o::auto_ans_rec, p.auto_ans_rec, 21);
  std::memcpy(out + o::auto_ans_tr, p.auto_ans_tr, 21);
  std::memcpy(out + o::data_give, p.data_give, 70);
  put16(out + o::schem, p.schem);
  put32(out + o::schem_head, p.schem_head);
  put16(out + o::MG, p.MG);
  put16(out + o::size, p.size);
  std::memcpy(out + o::kas_num, p.kas_num, 15);
  std::memcpy(out + o::kas_num1, p.kas_num1, 15);
  std::memcpy(out + o::kas_num_pod, p.kas_num_pod, 15);
  put16(out + o::type_net, uint16_t(p.type_net));
  put32(out + o::unic, p.unic);
  // Priority 2, category 3 and numroute 1 give (2 << 3) + (3 << 6) + (1 << 10) = 1232. numroute
  // has two bits, enough because the routing stops counting at 2.
  put16(out + o::bits230, pack(b::transit, p.transit) | pack(b::t_ind, p.t_ind) |
                              pack(b::pr_arx, p.pr_arx) | pack(b::prt, p.prt) |
                              pack(b::ctg, p.ctg) | pack(b::numroute, p.numroute) |
                              pack(b::pp, p.pp));
  // The widths add up to 16, so this word has no spare bit for a new flag. count_rep can hold 0-15
  // and pr_region 0-31.
  put16(out + o::bits232, pack(b::count_rep, p.count_rep) | pack(b::t_asy_cost, p.t_asy_cost) |
                              pack(b::pr_cng, p.pr_cng) | pack(b::pr_ser, p.pr_ser) |
                              pack(b::pr_sx, p.pr_sx) | pack(b::pr_zas, p.pr_zas) |
                              pack(b::pr_region, p.pr_region) |
                              pack(b::pr_serv_tlg, p.pr_serv_tlg) | pack(b::pr_YB, p.pr_YB));
  // One bit of this word is in use; the other 15 are written as zero.
  put16(out + o::bits234, pack(b::pr_not_rsv, p.pr_not_rsv));
  put32(out + o::cost, uint32_t(p.cost));
  put16(out + o::c_count_d, uint16_t(p.c_count_d));
  put16(out + o::c_count_t, uint16_t(p.c_count_t));
  put16(out + o::rkn, uint16_t(p.rkn));
  put16(out + o::rkn_cost, uint16_t(p.rkn_cost));
  put32(out + o::tcost, p.tcost);
  put32(out + o::dann_pod, uint32_t(p.dann_pod));
  put16(out + o::type_tlg, uint16_t(p.type_tlg));
  // The nested structure takes twelve bytes, 258 to 269, addressed from its own start; index_for
  // follows at 270.
  uint8_t* t = out + o::throwIND;
  t[0] = p.throwIND.lineInd;
  put16(t + 2, uint16_t(p.throwIND.ncomInd));
  put32(t + 4, uint32_t(p.throwIND.index));
  put16(t + 8, uint16_t(p.throwIND.net));
  put16(t + 10, uint16_t(p.throwIND.naprTrn));
  put32(out + o::index_for, uint32_t(p.index_for));
  put16(out + o::net_for, uint16_t(p.net_for));
  put16(out + o::napr_for, uint16_t(p.napr_for));
}

// Reads back what pascom_encode wrote, offset for offset. Signed fields must go through gets16 or
// gets32: a direction or line of -1 is stored as 0xFFFF and would read as 65535 if taken unsigned
// into a wider type. Values are not checked here, so a caller must still test a direction before
// indexing with it.
void pascom_decode(const uint8_t* in, t_pascom& p) {
  namespace o = pascom_off;
  namespace b = pascom_bits;
  p.dcom = get32(in + o::dcom);
  p.lastEvent = get32(in + o::lastEvent);
  p.lnapr = t_tpln(gets16(in + o::lnapr));
  p.nnapr = gets16(in + o::nnapr);
  p.nnapr_rc = gets16(in + o::nnapr_rc);
  p.ln_rec = get16(in + o::ln_rec);
  p.ln_tr = get16(in + o::ln_tr);
  p.ncom_rec = get16(in + o::ncom_rec);
  p.ncoms_rec = get16(in + o::ncoms_rec);
  p.ncom_tr = get16(in + o::ncom_tr);
  p.ncoms_tr = get16(in + o::ncoms_tr);
  p.nline = gets16(in + o::nline);
  p.rc_time = get32(in + o::rc_time);
  p.tr_time = get32(in + o::tr_time);
  p.index = get16(in + o::index);
  p.route = get16(in + o::route);
  p.route_pod = get16(in + o::route_pod);
  p.type = get16(in + o::type);
  p.status = get16(in + o::status);
  for (int i = 0; i < 2; ++i) {
    p.trass_obx[i].napr = gets16(in + o::trass_obx + 4 * i);
    p.trass_obx[i].line = gets16(in + o::trass_obx + 4 * i + 2);
  }
  uint16_t w = get16(in + o::bits54);
  p.YB = unpack8(w, b::YB);
  p.KCC = unpack8(w, b::KCC);
  p.doxod = unpack8(w, b::doxod);
  // Read without unpack8, which would cut any country above 255 to its low byte.
  p.country = le::field(w, b::country.at, b::country.width);
  std::memcpy(p.auto_ans_rec, in + o::auto_ans_rec, 21);
  std::memcpy(p.auto_ans_tr, in + o::auto_ans_tr, 21);
  std::memcpy(p.data_give, in + o::data_give, 70);
  p.schem = get16(in + o::schem);
  p.schem_head = get32(in + o::schem_head);
  p.MG = get16(in + o::MG);
  p.size = get16(in + o::size);
  std::memcpy(p.kas_num, in + o::kas_num, 15);
  std::memcpy(p.kas_num1, in + o::kas_num1, 15);
  std::memcpy(p.kas_num_pod, in + o::kas_num_pod, 15);
  p.type_net = getnet(in + o::type_net);
  p.unic = get32(in + o::unic);
  // w is reused for each bit word in turn, so the unpack lines have to stay below the get16 that
  // loads their word.
  w = get16(in + o::bits230);
  p.transit = unpack8(w, b::transit);
  p.t_ind = unpack8(w, b::t_ind);
  p.pr_arx = unpack8(w, b::pr_arx);
  p.prt = unpack8(w, b::prt);
  p.ctg = unpack8(w, b::ctg);
  p.numroute = unpack8(w, b::numroute);
  p.pp = unpack8(w, b::pp);
  w = get16(in + o::bits232);
  p.count_rep = unpack8(w, b::count_rep);
  p.t_asy_cost = unpack8(w, b::t_asy_cost);
  p.pr_cng = unpack8(w, b::pr_cng);
  p.pr_ser = unpack8(w, b::pr_ser);
  p.pr_sx = unpack8(w, b::pr_sx);
  p.pr_zas = unpack8(w, b::pr_zas);
  p.pr_region = unpack8(w, b::pr_region);
  p.pr_serv_tlg = unpack8(w, b::pr_serv_tlg);
  p.pr_YB = unpack8(w, b::pr_YB);
  p.pr_not_rsv = unpack8(get16(in + o::bits234), b::pr_not_rsv);
  p.cost = gets32(in + o::cost);
  p.c_count_d = gets16(in + o::c_count_d);
  p.c_count_t = gets16(in + o::c_count_t);
  p.rkn = gets16(in + o::rkn);
  p.rkn_cost = gets16(in + o::rkn_cost);
  p.tcost = get32(in + o::tcost);
  p.dann_pod = gets32(in + o::dann_pod);
  p.type_tlg = gets16(in + o::type_tlg);
  // Byte t[1] is padding and is skipped.
  const uint8_t* t = in + o::throwIND;
  p.throwIND.lineInd = t[0];
  p.throwIND.ncomInd = gets16(t + 2);
  p.throwIND.index = gets32(t + 4);
  p.throwIND.net = getnet(t + 8);
  p.throwIND.naprTrn = gets16(t + 10);
  p.index_for = gets32(in + o::index_for);
  p.net_for = getnet(in + o::net_for);
  p.napr_for = gets16(in + o::napr_for);
}

// The whole text area is stored, not just the used part; nom and sled fill the last eight bytes,
// 504 + 4 + 4 = 512.
void inf_buf_encode(const S_INF_BUF& b, uint8_t* out) {
  std::memcpy(out, b.buf, INF_TEXT);
  put32(out + INF_TEXT, b.nom);
  put32(out + INF_TEXT + 4, b.sled);
}

void inf_buf_decode(const uint8_t* in, S_INF_BUF& b) {
  std::memcpy(b.buf, in, INF_TEXT);
  b.nom = get32(in + INF_TEXT);
  b.sled = get32(in + INF_TEXT + 4);
}

// The fields are packed without alignment gaps (time_que starts at 6, right after a 16-bit
// direction) and cover all 28 bytes, so no clearing is needed first.
void que_d_encode(const SQUE_D& r, uint8_t* out) {
  put32(out + 0, r.lastEvent);
  put16(out + 4, uint16_t(r.nom_napr));
  put32(out + 6, uint32_t(r.time_que));
  put32(out + 10, r.l_time);
  put32(out + 14, r.text_bl);
  put32(out + 18, r.unic);
  put32(out + 22, r.count);
  // Uses the same bit positions as the word of the full element in que_encode, with kpow's bits
  // 5-8 left at zero because SQUE_D has no such field. A free record, queue 3 and priority 7,
  // gives 3 + (7 << 2) = 31.
  put16(out + 26, le::bits(r.nom_que, 0, 2) | le::bits(r.nom_prt, 2, 3) |
                      le::bits(r.pr_slow, 9, 1) | le::bits(r.pr_arx, 10, 1) |
                      le::bits(r.pr_zav_rr, 11, 1));
}

// The field widths alone limit the result: the queue comes out as 0-3 and the priority as 0-7, so
// the marks for a free slot survive. Direction, text block and ordinal are returned as found and
// need the caller's own checks.
void que_d_decode(const uint8_t* in, SQUE_D& r) {
  r.lastEvent = get32(in + 0);
  r.nom_napr = gets16(in + 4);
  r.time_que = gets32(in + 6);
  r.l_time = get32(in + 10);
  r.text_bl = get32(in + 14);
  r.unic = get32(in + 18);
  r.count = get32(in + 22);
  uint16_t w = get16(in + 26);
  r.nom_que = uint8_t(le::field(w, 0, 2));
  r.nom_prt = uint8_t(le::field(w, 2, 3));
  r.pr_slow = uint8_t(le::field(w, 9, 1));
  r.pr_arx = uint8_t(le::field(w, 10, 1));
  r.pr_zav_rr = uint8_t(le::field(w, 11, 1));
}

// ord is left out, as it exists in memory only. next and priv are slot numbers rather than
// pointers, which is why they can be journaled.
void que_encode(const SQUE& q, uint8_t* out) {
  namespace o = que_off;
  std::memset(out, 0, SQUE_SIZE);  // the pointers text_mem and sxem stay zero
  put32(out + o::next, q.next);
  put32(out + o::priv, q.priv);
  put16(out + o::nom_napr, uint16_t(q.nom_napr));
  put32(out + o::text_bl, q.text_bl);
  put32(out + o::time_que, uint32_t(q.time_que));
  put32(out + o::l_time, q.l_time);
  put16(out + o::count_tr, uint16_t(q.count_tr));
  put16(out + o::line_tr, uint16_t(q.line_tr));
  put16(out + o::count_rc, uint16_t(q.count_rc));
  put16(out + o::line_rc, uint16_t(q.line_rc));
  put16(out + o::line, uint16_t(q.line));
  put32(out + o::time_tr, q.time_tr);
  put32(out + o::time_rc, q.time_rc);
  put32(out + o::unic, q.unic);
  // Queue 1, priority 2 and kpow 3 give 1 + (2 << 2) + (3 << 5) = 105. kpow has four bits, so it
  // can carry at most 15.
  put16(out + o::bits, le::bits(q.nom_que, 0, 2) | le::bits(q.nom_prt, 2, 3) |
                           le::bits(q.kpow, 5, 4) | le::bits(q.pr_slow, 9, 1) |
                           le::bits(q.pr_arx, 10, 1) | le::bits(q.pr_zav_rr, 11, 1) |
                           le::bits(q.disable_obx, 12, 1));
  put16(out + o::pr_opl, q.pr_opl);
  put32(out + o::dann_pod, uint32_t(q.dann_pod));
  put16(out + o::type, uint16_t(q.type));
  std::memcpy(out + o::kas_num, q.kas_num, 15);
  std::memcpy(out + o::kas_num1, q.kas_num1, 15);
  put32(out + o::m_time, q.m_time);
  put32(out + o::lastEvent, q.lastEvent);
  std::memcpy(out + o::REZ, q.REZ, 28);
}

// Leaves text_mem, sxem and ord untouched. Decoding into an element that was never initialised
// would leave these three undefined, while decoding over a live one keeps its loaded text and
// delivery control.
void que_decode(const uint8_t* in, SQUE& q) {
  namespace o = que_off;
  q.next = get32(in + o::next);
  q.priv = get32(in + o::priv);
  q.nom_napr = gets16(in + o::nom_napr);
  q.text_bl = get32(in + o::text_bl);
  q.time_que = gets32(in + o::time_que);
  q.l_time = get32(in + o::l_time);
  q.count_tr = gets16(in + o::count_tr);
  q.line_tr = gets16(in + o::line_tr);
  q.count_rc = gets16(in + o::count_rc);
  q.line_rc = gets16(in + o::line_rc);
  q.line = gets16(in + o::line);
  q.time_tr = get32(in + o::time_tr);
  q.time_rc = get32(in + o::time_rc);
  q.unic = get32(in + o::unic);
  uint16_t w = get16(in + o::bits);
  q.nom_que = uint8_t(le::field(w, 0, 2));
  q.nom_prt = uint8_t(le::field(w, 2, 3));
  q.kpow = uint8_t(le::field(w, 5, 4));
  q.pr_slow = uint8_t(le::field(w, 9, 1));
  q.pr_arx = uint8_t(le::field(w, 10, 1));
  q.pr_zav_rr = uint8_t(le::field(w, 11, 1));
  q.disable_obx = uint8_t(le::field(w, 12, 1));
  q.pr_opl = get16(in + o::pr_opl);
  q.dann_pod = gets32(in + o::dann_pod);
  q.type = gets16(in + o::type);
  std::memcpy(q.kas_num, in + o::kas_num, 15);
  std::memcpy(q.kas_num1, in + o::kas_num1, 15);
  q.m_time = get32(in + o::m_time);
  q.lastEvent = get32(in + o::lastEvent);
  std::memcpy(q.REZ, in + o::REZ, 28);
}

// id_comm follows norm_ret directly at offset 2 and t_disc closes the gap before 8, so the 20
// bytes have no padding and need no clearing.
void sunic_encode(const S_SUNIC& r, uint8_t* out) {
  put16(out + 0, uint16_t(r.norm_ret));
  put32(out + 2, r.id_comm);
  put16(out + 6, r.t_disc);
  put32(out + 8, r.un_comm);
  put32(out + 12, r.un_serv);
  put32(out + 16, r.t_time);
}

void sunic_decode(const uint8_t* in, S_SUNIC& r) {
  r.norm_ret = gets16(in + 0);
  r.id_comm = get32(in + 2);
  r.t_disc = get16(in + 6);
  r.un_comm = get32(in + 8);
  r.un_serv = get32(in + 12);
  r.t_time = get32(in + 16);
}

// Six 16-bit values in a row, 12 bytes without gaps. The two states are signed, the counters and
// numbers unsigned.
void syscont_encode(const S_SYSCONT& r, uint8_t* out) {
  put16(out + 0, uint16_t(r.state_line));
  put16(out + 2, uint16_t(r.state_line_priv));
  put16(out + 4, r.count_rc);
  put16(out + 6, r.count_tr);
  put16(out + 8, r.num_rc);
  put16(out + 10, r.num_tr);
}

void syscont_decode(const uint8_t* in, S_SYSCONT& r) {
  r.state_line = gets16(in + 0);
  r.state_line_priv = gets16(in + 2);
  r.count_rc = get16(in + 4);
  r.count_tr = get16(in + 6);
  r.num_rc = get16(in + 8);
  r.num_tr = get16(in + 10);
}

// Queue and priority take a full 16-bit word each here, unlike the packed bits of the queue
// records.
void qcnp_encode(const t_qcnp& r, uint8_t* out) {
  put32(out + 0, r.np);
  put16(out + 4, uint16_t(r.nom_napr));
  put16(out + 6, uint16_t(r.nom_que));
  put16(out + 8, uint16_t(r.nom_prt));
}

void qcnp_decode(const uint8_t* in, t_qcnp& r) {
  r.np = get32(in + 0);
  r.nom_napr = gets16(in + 4);
  r.nom_que = gets16(in + 6);
  r.nom_prt = gets16(in + 8);
}

void sxem_encode(const S_SXEM& r, uint8_t* out) {
  // Bytes 4-7, the place of the member pointer, are not written below and must still be zero.
  std::memset(out, 0, S_SXEM_SIZE);
  put16(out + 0, uint16_t(r.n_por));
  put16(out + 2, uint16_t(r.k_member));
}

// Sets the two counts alone; the pointer to the members stays as the caller had it, so k_member
// must not be used to walk members until they are in place.
void sxem_decode(const uint8_t* in, S_SXEM& r) {
  r.n_por = gets16(in + 0);
  r.k_member = gets16(in + 2);
}

void sxind_encode(const S_SXIND& r, uint8_t* out) {
  put32(out + 0, r.ind);
  // Three copies with a header type give 0x83. The copy count wraps at 128, since it has seven
  // bits, and any non-zero typ_hdr is stored as 1.
  put16(out + 4, uint16_t((r.q_copy & 0x7F) | (r.typ_hdr ? 0x80 : 0)));
  put16(out + 6, uint16_t(r.net));
}

void sxind_decode(const uint8_t* in, S_SXIND& r) {
  r.ind = get32(in + 0);
  const uint16_t w = get16(in + 4);
  r.q_copy = uint8_t(w & 0x7F);
  r.typ_hdr = uint8_t((w >> 7) & 1);
  // Two values can come out, so code using the member never meets an unknown network.
  r.net = gets16(in + 6) == net_AT ? net_AT : net_KC;
}
