// Forming the lines of a telegram's text: the preambles of a typed
// telegram, of a passport's telegram, of a scheme telegram and of a service
// telegram, the intitle lines of the running line (with its answer-back)
// and of a service telegram, the channel-number wrap (forming.cpp); the
// marks and title lines of a priced telegram, the international end
// signal, the disarming of start signals in a typed text and the whole
// text of a telegram typed on the running line, in the centre's own layout
// and in the international one (formtext.cpp).
//
// Every append function adds to a zero-terminated CP866 text of the
// caller, which must have room: a preamble or an intitle line is under 80
// characters, a title line under 120, a marks line size_mark_cod bytes.
// form_rc_comm and form_rc_comm_mt size their own texts; nothing else here
// fails.
#pragma once

#include <cstdint>

struct t_pascom;
struct t_tarif;

// `count` below 999, else 0: the next channel number is this + 1 (1..999).
uint16_t ower_count_op(uint16_t count);
// The preamble of a passport's telegram with channel number num, for a line
// of type type_ln; mag selects the trunk rule for category 6.
void form_serv_ZZ(uint16_t num, const t_pascom* pass, char* text, int type_ln, int mag);
// The preamble of a service telegram of the centre.
void form_serv_CCC(const t_pascom* pass, char* text);
// The intitle line of the running line.
void form_intitle(char* text);
// At most 17 characters of the running line's answer-back from its fourth
// on, without CR, LF and register shifts.
void put_ao_op(char* s);
// CR LF.
void put_lf(char* buf);
// The preamble of a telegram typed on the running line: its marks cod,
// scheme schem, the destination typed at index of area 0 (dl 0 when none);
// at_net 1 when the typed destination is of the subscriber network.
void form_ZZ(char* text, const uint16_t* cod, int schem, int index, int dl, int at_net = 0);
// The preamble of a distribution-scheme telegram.
void form_serv_ZZCX(uint16_t num, const t_pascom* pass, char* text);
// The intitle line of a service telegram of the centre.
void form_intitle_serv(char* text, int ind, int num);
// The priority and category letters of a mark set and the notification
// letter.
void put_prt_cat(char* text, const uint16_t* cod);

// The marks line and its length.
void form_mark(const t_tarif* trf, char* text);
uint16_t size_mark_cod(const t_tarif* trf);
// The title line (Russian, international).
void form_title(const t_tarif* trf, char* text);
void form_title_mt(const t_tarif* trf, char* text);
// Whether a telegram with these marks gets a title line.
int test_title_tlg(const t_tarif* trf);
// The international end: whether the dl bytes of area BUF_L from off end
// with the text `end` (shorter than the region and than 30 characters).
int find_MP_end(int off, int dl, const char* end, int BUF_L);
// The international end signal: CR, ten LF, "NNNN", ten Latin shifts.
extern const char MP_END[];
// Whether a typed text ends with an international end signal; *lf tells
// which (0 without, 1 with its closing CR LF).
int MP_end_comm(int off, int dl, int* lf, int BUF_L);
// Appends the international end to a formed text: `matched` is the result
// of MP_end_comm, lf its *lf.
void put_MP_end(char* text, int matched, int lf);
// Overwrites with blanks the first two letters of every start signal among
// the dl bytes of area 0 from off; 0.
uint16_t find_ZZ(int off, int dl);
// Significant lengths of the running line's direction title and
// additional address; 0 without a direction.
uint16_t dl_title_npr();
uint16_t dl_dop_adr_npr();
class STB_ROUTE;
// Whether a 6-digit index is in the direction's list of 6-digit indexes.
int test_ndr_index(const STB_ROUTE* stb, int32_t index);
// The text of a telegram typed on the running line (marks, title and text
// from trf, the destination typed at nab of area 0, dl 0 when none), from
// the pool; null without memory. The caller frees it.
char* form_rc_comm(const t_tarif* trf, int nab, int dl);
// The same telegram in the international layout, with the cashier number
// of the passport psp and the centre's Latin station name ([centre]
// name_lat); from the pool, null without memory. The caller frees it.
char* form_rc_comm_mt(const t_tarif* trf, int nab, int dl, const t_pascom* psp);
uint16_t size_rc_comm(const t_tarif* trf);
// The bypass notice of a telegram sent on a bypass direction (built with
// the editing for output, telegram/edit.cpp).
void form_mess_route(const t_pascom* pass, char* text);
