// Telegrams exchanged with subscribers (athelp.cpp, and the trunk's own
// steps in subtel.cpp): the reception state
// of a telegram typed by a subscriber, the outcomes of delivery attempts,
// the subscriber-telegraph trunk's waits, the checks of answer-backs, the
// start and end signals, the pre-header check and the hand-over to the
// store, the receipts, the record of a transmission. Used by the exchange
// lines' reception (gettel.cpp) and the subscriber-telegraph trunk
// (subtel.cpp). Every function works on the running line (P_LINE).
#pragma once

#include <cstdint>
#include <string>

#include "config/subscribers.h"
#include "kernel/kernel.h"
#include "tables/types.h"
#include "telegram/subtariff.h"
#include "telegram/tariff.h"

struct t_pascom;
struct DESLN;

// The reception state of a telegram typed by a subscriber (t_getat) is
// the tariffing's: telegram/subtariff.h.

// The outcome of one delivery attempt, one byte per attempt in the
// passport's auto_ans_rec.
enum t_sys : uint8_t {
  sys_DF = 0,
  sys_GA,
  sys_OCC,
  sys_NC,
  sys_NP,
  sys_DER,
  sys_BREAK,
  sys_ERR_AO,
  sys_ERRT,
  sys_ERRF,
  sys_NO,  // transmitted
};

// The fault texts sent to a subscriber whose telegram is refused.
extern const char* const AT_ERR_TLG;
extern const char* const AT_ERR_PRZ;
extern const char* const AT_ERR_PRT;
extern const char* const AT_ERR_CTG;
extern const char* const AT_ERR_NET;
extern const char* const AT_ERR_NUM;
extern const char* const AT_ERR_DLG;
extern const char* const AT_ERR_STP;
extern const char* const AT_ERR_TRF;
extern const char* const AT_ERR_STS_TRF;
// "\n\rПPОВЕPЬТЕ СВОЙ АВТООТВЕТ\n\r" and "\n\rАБОНЕНТ НЕ ЗАPЕГИСТPИPОВАН\n\r".
extern const char* const AT_ERR_AO;
extern const char* const AT_ERR_ABON;

// ---- the trunk's waits (each through get_rs_at)
// The next event; a command 35 drops pending output. TRUE at the expiry of
// the long timer.
logical get_rs_at();
// Clears and waits for the far end's clear (or the direction's
// confirmation time).
void put_break_at();
// TRUE when sec seconds passed; a clear from the far end is confirmed and
// gives FALSE.
logical pause_at(int sec);
// TRUE when the line's output ended within sec seconds; a clear stops the
// output, is confirmed and gives FALSE; a time-out stops it, FALSE.
logical wait_print_at(int sec);
// The same for a text sent to a subscriber, counting in *cn the characters
// the subscriber types meanwhile: a fourth ends the wait with FALSE; a
// time-out gives FALSE and leaves the output running.
logical wait_print_rem(int sec, int* cn);
// Adds cn to *krem; at 4 or more records sys_BREAK in psp, TRUE.
logical at_rem(int* krem, int cn, t_pascom* psp);

// ---- answer-backs
// test_auto_USSR, test_auto_TELEX: exchange/exchange.h.
// The answer-back of a delivery point that serves a whole route.
logical is_DOC_AO(const char* ao);
// The centre's answer-back on exchange lines (20 characters; text holds 21).
void form_zuv_auto_ckk(char* text);

// ---- start and end signals
void at_set_state(t_getat* at, t_alstate st);
// The current event's character into the window; TRUE when it reads a
// start signal (prow_zz) or an end signal (prow_hh).
logical prow_zz(t_getat* at);
logical prow_hh(t_getat* at);
// Restarts the receive buffer with "ЗЦЗЦ".
void at_put_ZCZC();
// The 4-character window on the caller's storage (5 bytes): FALSE when it
// now reads a start signal.
logical at_analiz_ZCZC(int* k, char* w, uint8_t c);

// ---- one telegram being typed, after its start signal
struct t_attext {
  int distorted = 0, chars = 0;  // distortions and characters so far
  int kzz = 0;                   // the window of a start signal inside it
  char wzz[5] = {};
  bool header = false;           // its pre-header was read
};
enum t_atstep { at_ignored, at_kept, at_header, at_fault };
// One event inside the telegram: a distortion (one per 300 characters so
// far tolerated after the pre-header, marking the telegram), a typed
// character c (kept in area 0 unless a register shift before the
// pre-header; a start signal inside the telegram is a fault except in a
// crypt), the pre-header checked at its CR. The fault's text in *fault.
t_atstep at_in_tlg(t_getat* at, t_attext* t, bool distortion, bool typed, uint8_t c, const char** fault);

// ---- the pre-header and the hand-over
// Checks the pre-header at the start of the receive buffer: null with
// *kod TRUE and the header's values in at, or the fault text.
const char* at_analiz_comm(logical* kod, t_getat* at);
// Stores the received telegram; TRUE when stored (at->ko, at->un set).
logical at_anl_comm(t_getat* at);

// ---- receipts
// The receipt of a telegram on an exchange line (un its unique number).
std::string at_form_rc_mess(int32_t un, logical ko);
// The receipt on the subscriber-telegraph trunk: type TRUE for a received
// telegram (with the subscriber's answer-back), FALSE for the transmission
// line of a delivery.
std::string mga_at_form_rc_mess(logical ko, logical type);

// ---- the record of a transmission
void at_pass_tr(t_pascom* psp, DESLN* tl);
// The ZZ preamble of a telegram sent to a subscriber (text holds 80).
void at_form_serv_ZZ(char* t, const DESLN* tl, const t_pascom* psp);
// Appends the end of a delivered telegram: time, blank, date (at_end_tlg),
// or the time alone (mga_at_end_tlg).
void at_end_tlg(char* t);
void mga_at_end_tlg(char* t);

// ---- small helpers
const char* text_sys(int s);
t_sys test_sys(const char* bf);
uint8_t dec_nm(uint8_t c);
int at_get_count_rc();
void at_count_rec_inc();
void at_count_tran_inc();
// The attempt's outcome in the passport (the byte at count_rep), and every
// remaining attempt marked with it so that none follows (count_rep 10).
void at_set_sys(t_pascom* psp, t_sys s);
void at_set_sys_all(t_pascom* psp, t_sys s);

// ---- the exchange lines' reception of telegrams (gettel.cpp)
// The subscriber number in an answer-back: the first six digits of its
// first run of at least six within 20 characters.
logical auto_index(const char* text, int32_t* index);
// The answer-back exchange: 0 the subscriber's 20 characters in awt (and
// the centre's answer-back and d sent when isSendAO), 1 cut short, 2
// refused with its text.
int ckk_obm_auto(char* awt, const char* d, logical isSendAO);
// The subscriber's answer-back is of a registered subscriber (each refusal
// sends its text); ckk_auto_fault gives the refusal's text (null when
// accepted) and the subscriber number, sending nothing.
logical test_ckk_auto(const char* text);
const char* ckk_auto_fault(const char* text, int32_t* number);
// The centre's answer-back, d and LF CR: 0 sent, 1 not.
int ckk_snd_my_auto(const char* d);
// 0 when the who-are-you character stands after the first position.
int ckk_analiz_auto(const char* text);
// Waits time x 10 s for the subscriber's who-are-you (digits, blanks,
// line ends, '.', ':' and register shifts meanwhile are tolerated).
logical ckk_wait_zauto(int time);
logical test_ck_status_BD();
// The end of the tariff marks line ("=" and CR LF or LF CR) is in the window.
logical prowBegTrfOtmABA(const t_getat* at);
// The payer type of the subscriber and its payer mark into at->trf;
// FALSE for a number not in the subscriber table.
logical getExpAbonType(int32_t number, t_getat* at);

// ---- the subscriber-telegraph trunk (subtel.cpp; its body at_zuv:
// exchange/exchange.h)
// The state routines.
void at_init_pb();
void at_work_pb();
void at_test_pb();
void at_init_bd();
void at_init_ba();
// The telegrams of an answered call.
void at_work_pb_r(t_getat* at);
// One delivery attempt of the next telegram of the direction.
int at_work_pb_a();
// The exchange's answer after dialling, collected for sec seconds (5 after
// its first character): TRUE at the end of the time, FALSE at a clear.
logical test_connect(int sec);
// The answer-back exchange of a call (the subscriber's into aw, 20
// characters), the centre's answer-back on the trunk (20 characters; aut
// holds 21) and its sending with d.
logical mga_obm_auto(char* aw, const char* d);
logical wait_zapr_auto(int sec, logical t_tlg);
int wait_auto_ab(char* aw, int sec);
logical mga_send_my_auto(const char* d);
void mga_form_may_auto(char* aut);
// The crypt handshake with a subscriber on the trunk: the announcement
// that asks to switch the answer-back unit off and its confirmation; the
// confirmation (10 "АО ВЫКЛ", otherwise "АО ВКЛ").
logical at_put_kript();
logical at_get_kript(int tp_out);
// Re-routes a telegram to the operator's processing direction.
void c_send_OBT(t_pascom* p);
