// Telegram output to operator lines (see opout.h).
#include "position/opout.h"

#include <cstring>
#include <string>

#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "platform/settings.h"
#include "position/cmdres.h"
#include "store/passport.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/amount.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/edit.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/locln.h"
#include "telegram/oprecords.h"
#include "telegram/passport.h"
#include "telegram/servtlg.h"
#include "telegram/textscan.h"

namespace {

constexpr int PORTION = 99;
constexpr uint8_t CODE_AO_REQUEST = 247;

// The announcements: [F9] [F8], 59 × "Ю", LF CR after each.
std::string announce(const char* head) {
  // Code page 866 holds the letter in one byte, so taking byte 0 of the literal gives a row
  // exactly 59 characters wide.
  return std::string(head) + "\r\n\xF9\xF8" + std::string(59, "Ю"_866[0]) + "\n\r";
}
const std::string BUFHIG = announce("ПЕРЕДАЕТСЯ В ОБЕСПЕЧЬТЕ ПРИЕМ"_866);
const std::string KRIPTOUT = announce("ПЕРЕДАЕТСЯ К ОБЕСПЕЧЬТЕ ПРИЕМ ОТКЛЮЧИТЕ АО "_866);
const std::string KRIPTIN = announce("КОНЕЦ КРИПТА ВКЛЮЧИТЕ АО "_866);
const char* const KRIPTGT = "\r\nПОДТВЕРДИТЕ ГОТОВHОСТЬ!\r\n"_866;

DESLN& D() { return TABLIN[P_LINE]; }
// The record is dereferenced unchecked, so this code may run only after init_loc_ln, which proc1
// calls before its event loop.
t_locln& L() { return *locln(P_LINE); }
logical ck_for_me() { return D().num_ck != 0 && is_ck_proc1(); }

// The telegram goes back to its queue; the line holds it no more.
void back(t_pascom* pass, int reason) {
  // The pointer is cleared before c_back, so the line record no longer names a telegram that the
  // store has again.
  if (L().tr_pas == pass) L().tr_pas = nullptr;
  c_back(pass, reason);
}

// The position's answer-back into aut on a t_auto line: 1 given (and on a
// t_chk_ao line the expected one), 0 missing, -1 wrong.
int answer_back(char* aut) {
  DESLN& d = D();
  // A line without t_auto counts as answered, so callers need only test for a result of 0 or less.
  if (!d.t_auto) return 1;
  if (!get_ao(P_LINE, aut)) return 0;
  return !d.t_chk_ao || check_ao(int16_t(P_LINE), aut) ? 1 : -1;
}

// A missing or wrong answer-back gives the telegram back with reason.
int answer_back_failed(t_pascom* pass, int ao, int reason) {
  back(pass, reason);
  // Only a wrong answer-back is reported here; a missing one is left to the handler of result 4. A
  // waiting command outranks both and turns the result into 11.
  if (ao < 0) f_err_ao(reason ? TRUE : FALSE);
  return ck_for_me() ? 11 : 4;
}

bool one_of(int r, std::initializer_list<int> codes) {
  for (int c : codes)
    if (r == c) return true;
  return false;
}

// The readiness code the operator types: four digits of the centre's
// settings; without one no code is right.
std::string kript_gt() { return plat::setting("centre", "kript_gt"); }

// The preamble line of the telegram in output.
int put_comm_ZZ(t_pascom* pass) {
  char buf[128] = {};
  if (pass->type == 1)
    form_serv_CCC(pass, buf);
  else
    form_serv_ZZ(uint16_t(ower_count_op(get_cnt_transmit(P_LINE)) + 1), pass, buf, D().type_line, 0);
  return put_comm(P_LINE, buf, 1, 0);
}

// The unique number, the time and the date, right after the text.
int put_unic() {
  char buf[48] = {};
  // The number comes from the line record, so tr_pas must still be set when the text ends. With no
  // telegram or a zero number, only the time and date go out.
  if (const t_pascom* p = L().tr_pas; p && p->unic) {
    put_item(0, 8, int32_t(p->unic), buf);
    std::strcat(buf, " ");
  }
  form_tek_time(buf, 1);
  std::strcat(buf, " ");
  form_tek_date(buf, 6);
  return put_text(P_LINE, buf, 0);
}

// The edited text of area 0 in portions, then the unique-number line.
int put_comm_d(int lin, int rem, int zz) {
  int r = 2;
  // With zz the preamble has already begun the output, so put_begin is needed only without it.
  if (!zz) r = put_begin(lin);
  const int size = L().ed_size;
  char portion[PORTION + 1];
  // A text of 250 characters goes out as 99, 99 and 52. The first result other than 2 stops the
  // loop and also suppresses the unique-number line.
  for (int at = 0; r == 2 && at < size; at += PORTION) {
    const int n = size - at < PORTION ? size - at : PORTION;
    // The read position is set anew from at, so a portion's start does not depend on where the
    // previous one left it.
    buf_kyr(lin, 0, at);
    int k = 0;
    for (uint8_t c = 0; k < n && buf_read(lin, 0, &c); ++k) portion[k] = char(c);
    portion[k] = 0;
    r = put_text(lin, portion, rem);
  }
  if (r == 2) r = put_unic();
  buf_kyw(lin, 0, 0);
  return r;
}

// Code 247 in the text would ask the teleprinter for its answer-back.
void disarm_answer_back() { find_char_bl(L().ed_size, CODE_AO_REQUEST); }

int put_mess_kript(const char* s, logical stay) {
  const int r = put_comm(P_LINE, s, 0, 0);
  if (one_of(r, {1, 4, 11})) return r;
  if (stay) {
    pause(P_LINE, 3);
    return 2;
  }
  // With ZUV_R set, the line is neither cleared nor made to wait for a call.
  if (ZUV_R) return 2;
  put_break();
  const int c = get_request(P_LINE, 300);
  // A call that does not come becomes 5, which keeps it apart from a time out while sending the
  // announcement (4).
  return c == 4 ? 5 : c == 11 ? 11 : 2;
}

int get_mess_kript() {
  const std::string code = kript_gt();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int r = put_comm(P_LINE, KRIPTGT, 0, 0);
    if (one_of(r, {1, 4, 11})) return r;
    timer_start_n(P_LINE, 20);
    if (ZUV_R) {
      timer_end_n(P_LINE);
      return 2;
    }
    char buf[8] = {};
    const int g = get_text(buf, "", 4, 1);
    if (g == 1 || g == 11) return g;
    // The length test keeps an empty setting from matching an empty input. After three failed
    // attempts the result is 5.
    if (g == 2 && code.size() == 4 && code == buf) {
      timer_end_n(P_LINE);
      return 2;
    }
  }
  timer_end_n(P_LINE);
  return 5;
}

// The code is asked for only if the announcement succeeded. The telegram is unknown here, so the
// caller must give it back on failure.
int kript_exchange(const std::string& text, logical stay) {
  int r = put_mess_kript(text.c_str(), stay);
  if (r == 2) r = get_mess_kript();
  return one_of(r, {1, 4, 5, 11}) ? r : 2;
}

}  // namespace

const char* text_BUFHIG() { return BUFHIG.c_str(); }
const char* text_KRIPTOUT() { return KRIPTOUT.c_str(); }

int put_begin_kript(logical stay) { return kript_exchange(KRIPTOUT, stay); }
int put_end_kript(logical stay) { return kript_exchange(KRIPTIN, stay); }

t_pascom* c_give_type() { return D().type_trans == t_inp_out ? c_give_n() : c_give(); }

// On any result but 2 the telegram has already been given back with reason 0, so callers must
// neither return it again nor destroy it.
int put_que_comm(t_pascom* pass, int rem, int zz, int end) {
  if (zz) {
    const int r = put_comm_ZZ(pass);
    if (r != 2) return back(pass, 0), r;
  }
  int r = put_comm_d(P_LINE, rem, zz);
  // A clear during a watched text becomes 3, which proc1 hands to f_rem_comm instead of
  // f_err_comm.
  if (r == 1) return back(pass, 0), rem ? 3 : 1;
  if (r != 2) return back(pass, 0), r;
  if (end && (r = put_end(P_LINE)) != 2) return back(pass, 0), r;
  return 2;
}

int put_comm_BHC(t_pascom* pass) {
  // This must come before put_que_comm, which reads the text from area 0.
  disarm_answer_back();
  const int r = put_que_comm(pass, 1, 1, 1);
  return one_of(r, {1, 3, 4, 11, 15}) ? r : 2;
}

int put_note(t_pascom* pass) {
  char* note = form_note(pass);
  if (!note) return 2;
  L().note = nullptr;  // the sending frees it
  return put_comm_free(note, 1);
}

int put_comm_comm(t_pascom* pass) {
  disarm_answer_back();
  if (pass->ctg == 0) {
    const int r = put_comm(P_LINE, BUFHIG.c_str(), 1, 0);
    if (r != 2) return back(pass, 0), r;
  }
  int r = put_que_comm(pass, 1, 1, 1);
  if (r != 2) return r;
  // Telegrams of categories 5, 7 and 8 are delivered without a note.
  if (D().sign_note && pass->ctg != 5 && pass->ctg != 7 && pass->ctg != 8) {
    r = put_note(pass);
    // Unlike put_que_comm, put_note does not return the telegram, so it is done here, with reason
    // 1 because the text is already printed.
    if (one_of(r, {1, 3, 4, 11, 15})) return back(pass, 1), r;
  }
  return 2;
}

int put_comm_kript(t_pascom* pass, logical stay) {
  const int r = put_begin_kript(stay);
  if (one_of(r, {1, 4, 5, 11})) {
    back(pass, 0);
    // A failed readiness exchange (5) becomes 20, which makes proc1 close the position.
    return r == 5 ? 20 : r;
  }
  const int q = put_que_comm(pass, 0, 1, 1);
  return one_of(q, {1, 3, 4, 11, 15}) ? q : 2;
}

void out_jour_owt(const t_pascom* pass) {
  if (!pass || pass->schem || !STB_OBT) return;
  char* text = nullptr;
  if (pass->ctg == 0) {
    text = form_out_jour(pass, 2);
  } else if (pass->ctg == 1) {
    char* in = form_in_jour(pass, 1);
    char* out = form_out_jour(pass, 1);
    if (in && out) {
      const size_t a = std::strlen(in), b = std::strlen(out);
      // The 3 extra bytes are CR, LF and the final zero: lines of 40 and 50 characters need 93.
      text = static_cast<char*>(give_mem(uint32_t(a + b + 3), 0));
      if (text) {
        std::memcpy(text, in, a);
        std::memcpy(text + a, "\r\n", 2);
        std::memcpy(text + a + 2, out, b + 1);
      }
    }
    // Both parts are freed even when only one was formed or the joining failed.
    if (in) free_mem(in, 0);
    if (out) free_mem(out, 0);
  }
  if (text) c_creat_BHC_qu(text, STB_OBT->num, -1, -1);
}

int dil_put_comm(int call) {
  DESLN& d = D();
  t_locln& l = L();
  bool connected_here = false;
  for (bool first = true;; first = false) {
    t_pascom* pass = c_give_type();
    if (!pass) break;
    if (!c_give_ed(pass)) {
      c_back(pass, 0);
      return 17;
    }
    l.tr_pas = pass;
    l.tr_comm = nullptr;
    l.state_dil = 10;
    // With t_req_break the position is called before each telegram, otherwise only before the
    // first and only when call is 1.
    if ((first && call == 1) || d.t_req_break) {
      if (!put_request()) {
        back(pass, 0);
        return 4;
      }
      connected_here = true;
      if (const int ao = answer_back(d.auto_ans); ao <= 0) return answer_back_failed(pass, ao, 0);
    }
    const bool crypt = pass->type != 1 && pass->ctg == 1;
    const int r = pass->type == 1 ? put_comm_BHC(pass) : crypt ? put_comm_kript(pass) : put_comm_comm(pass);
    if (r != 2) {
      // The sending function has already given the telegram back, so only the pointer is cleared.
      l.tr_pas = nullptr;
      if (crypt && one_of(r, {1, 4, 20})) return 20;
      return r;
    }
    // The closing answer-back is stored in the telegram itself. Crypt skips it, since its
    // announcement had the answer-back unit switched off.
    if (pass->ctg != 1)
      if (const int ao = answer_back(pass->auto_ans_tr); ao <= 0) return answer_back_failed(pass, ao, 1);
    // The records and the journal line read the telegram, so c_destroy must stay last.
    form_tr_stat(pass);
    form_tr_pas(pass);
    out_jour_owt(pass);
    l.tr_pas = nullptr;
    c_destroy(pass);
    // A crypt ends the run even if more telegrams wait: every result of the closing exchange
    // except 11 becomes 17.
    if (crypt) return put_end_kript() == 11 ? 11 : 17;
    if (ck_for_me()) return 11;
  }
  // Only a connection made here is cleared; one opened by the reception dialog stays up for its
  // next input.
  if (connected_here) put_break();
  return 2;
}
