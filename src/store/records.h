// The little-endian forms of the store's records on disk and in the reserve
// journal, one encoder and one decoder each: the passport t_pascom (278
// bytes, the passport file and the journal), the text block S_INF_BUF (512,
// the text-block file), the queue record SQUE_D (28, the queue file), the
// queue element SQUE (128, the journal), the counters S_SUNIC (20) and the
// line record S_SYSCONT (12) of the context file, the move block t_qcnp (10,
// the journal), the scheme S_SXEM and its member S_SXIND (8 each, the
// journal).
//
// Owned by the store. Layout: int and enums 2 bytes, long 4, far pointers 4
// (written as zeros), bit words packed lowest bit first by shift and mask,
// padding zero. Decoding never fails; pointer fields are left as they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/attention.h"
#include "store/context.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/schemes.h"

inline constexpr std::size_t T_PASCOM_SIZE = 278;
inline constexpr std::size_t S_INF_BUF_SIZE = 512;
inline constexpr std::size_t SQUE_D_SIZE = 28;
inline constexpr std::size_t SQUE_SIZE = 128;
inline constexpr std::size_t S_SUNIC_SIZE = 20;
inline constexpr std::size_t S_SYSCONT_SIZE = 12;
inline constexpr std::size_t T_QCNP_SIZE = 10;
inline constexpr std::size_t S_SXEM_SIZE = 8;
inline constexpr std::size_t S_SXIND_SIZE = 8;

// Offsets of the passport's fields. 223 is padding.
namespace pascom_off {
inline constexpr std::size_t dcom = 0, lastEvent = 4, lnapr = 8, nnapr = 10, nnapr_rc = 12,
    ln_rec = 14, ln_tr = 16, ncom_rec = 18, ncoms_rec = 20, ncom_tr = 22, ncoms_tr = 24,
    nline = 26, rc_time = 28, tr_time = 32, index = 36, route = 38, route_pod = 40, type = 42,
    status = 44, trass_obx = 46, bits54 = 54, auto_ans_rec = 56, auto_ans_tr = 77,
    data_give = 98, schem = 168, schem_head = 170, MG = 174, size = 176, kas_num = 178,
    kas_num1 = 193, kas_num_pod = 208, type_net = 224, unic = 226, bits230 = 230,
    bits232 = 232, bits234 = 234, cost = 236, c_count_d = 240, c_count_t = 242, rkn = 244,
    rkn_cost = 246, tcost = 248, dann_pod = 252, type_tlg = 256, throwIND = 258,
    index_for = 270, net_for = 274, napr_for = 276, end = 278;
}
// The bit words: {field's first bit, width}.
namespace pascom_bits {
struct F {
  int at, width;
};
// Word at 54.
inline constexpr F YB{0, 1}, KCC{1, 1}, doxod{2, 1}, country{3, 13};
// Word at 230.
inline constexpr F transit{0, 1}, t_ind{1, 1}, pr_arx{2, 1}, prt{3, 3}, ctg{6, 4},
    numroute{10, 2}, pp{12, 4};
// Word at 232.
inline constexpr F count_rep{0, 4}, t_asy_cost{4, 1}, pr_cng{5, 1}, pr_ser{6, 1}, pr_sx{7, 1},
    pr_zas{8, 1}, pr_region{9, 5}, pr_serv_tlg{14, 1}, pr_YB{15, 1};
// Word at 234.
inline constexpr F pr_not_rsv{0, 1};
}  // namespace pascom_bits

// tThrIND inside the passport: lineInd 0, pad 1, ncomInd 2, index 4, net 8,
// naprTrn 10.
void pascom_encode(const t_pascom& p, uint8_t* out);
void pascom_decode(const uint8_t* in, t_pascom& p);

// S_INF_BUF: buf 0 (504), nom 504, sled 508.
void inf_buf_encode(const S_INF_BUF& b, uint8_t* out);
void inf_buf_decode(const uint8_t* in, S_INF_BUF& b);

// SQUE_D: lastEvent 0, nom_napr 4, time_que 6, l_time 10, text_bl 14,
// unic 18, count 22, bit word 26 = nom_que:2 nom_prt:3 kpow:4 (zero)
// pr_slow:1 pr_arx:1 pr_zav_rr:1, bits 12-15 zero.
void que_d_encode(const SQUE_D& r, uint8_t* out);
void que_d_decode(const uint8_t* in, SQUE_D& r);

// SQUE in the journal's 128 bytes.
namespace que_off {
inline constexpr std::size_t next = 0, priv = 4, nom_napr = 8, text_mem = 10, text_bl = 14,
    time_que = 18, l_time = 22, count_tr = 26, line_tr = 28, count_rc = 30, line_rc = 32,
    line = 34, time_tr = 36, time_rc = 40, unic = 44, sxem = 48, bits = 52, pr_opl = 54,
    dann_pod = 56, type = 60, kas_num = 62, kas_num1 = 77, m_time = 92, lastEvent = 96,
    REZ = 100, end = 128;
}
// Bit word at 52: nom_que:2 nom_prt:3 kpow:4 pr_slow:1 pr_arx:1 pr_zav_rr:1
// disable_obx:1, bits 13-15 zero.
void que_encode(const SQUE& q, uint8_t* out);
void que_decode(const uint8_t* in, SQUE& q);

// S_SUNIC: norm_ret 0, id_comm 2, t_disc 6, un_comm 8, un_serv 12, t_time 16.
void sunic_encode(const S_SUNIC& r, uint8_t* out);
void sunic_decode(const uint8_t* in, S_SUNIC& r);

// S_SYSCONT: state_line 0, state_line_priv 2, count_rc 4, count_tr 6,
// num_rc 8, num_tr 10.
void syscont_encode(const S_SYSCONT& r, uint8_t* out);
void syscont_decode(const uint8_t* in, S_SYSCONT& r);

// t_qcnp: slot 0 (4 bytes), direction 4, queue 6, priority 8.
struct t_qcnp {
  uint32_t np;
  int16_t nom_napr, nom_que, nom_prt;
};
void qcnp_encode(const t_qcnp& r, uint8_t* out);
void qcnp_decode(const uint8_t* in, t_qcnp& r);

// S_SXEM: n_por 0, k_member 2, ind 4 (a far pointer: zeros).
void sxem_encode(const S_SXEM& r, uint8_t* out);
void sxem_decode(const uint8_t* in, S_SXEM& r);
// A scheme's member: index 32 bits, copies in bits 0-6 and the header type
// in bit 7 of a 16-bit word, network 16 bits (any but net_AT reads net_KC).
void sxind_encode(const S_SXIND& r, uint8_t* out);
void sxind_decode(const uint8_t* in, S_SXIND& r);

static_assert(pascom_off::end == T_PASCOM_SIZE);
static_assert(pascom_off::napr_for + 2 == T_PASCOM_SIZE);
static_assert(que_off::end == SQUE_SIZE && que_off::REZ + 28 == SQUE_SIZE);
static_assert(INF_TEXT + 8 == S_INF_BUF_SIZE);
