// Transmission to duplex offices (see put.h).
//
// Send buffer 0 of the line (area 0 of its buffer) holds the prepared
// telegram and its receipt; ed_size counts what is still to go. A chunk of
// at most 99 bytes goes out through the 100-byte block `buf`, the next one
// only on the end of output of the one before. A chunk the line refuses
// goes back into send buffer 0 and is sent again after the pause, so that
// the office never gets a telegram with a hole.
#include "office/put.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "config/services.h"
#include "exchange/exchange.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "office/odp.h"
#include "office/si.h"
#include "platform/cp866.h"
#include "position/opout.h"
#include "stat/stat.h"
#include "store/passport.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/edit.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "telegram/passport.h"
#include "telegram/textscan.h"

namespace {

constexpr int CHUNK = 99;
constexpr int AREA = 5120;
constexpr int16_t ID_BUF = 69, ID_NOTE = 75, ID_MESS = 221, ID_RPT = 226;

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_op& Lop() { return *static_cast<t_loc_op*>(TABLIN[P_LINE].loc_ln); }

// A repeat is known by its passport, never by the line's state: a new
// telegram (a rocket in the rocket mode) may be in output while the line
// repeats, and it is numbered, confirmed and kept like any other.
bool is_repeat(const t_pascom* p) { return p && p->type == 1 && p->type_tlg == 99; }

// The output was refused: abort it and try again after 2 ticks.
void refused(t_loc_op& lop) {
  stop_rs_t(P_LINE);
  lop.stop_rs = 1;
  lop.tl = 2;
}
bool queue(t_loc_op& lop, const char* text) {
  if (put_rs_t(P_LINE, text)) return true;
  refused(lop);
  return false;
}

// Frees a passport copy that the store does not take back: a repeat's.
void free_copy(t_pascom* p) { free_mem(p, ID_RPT); }

// Writes text into send buffer 0 from position 0; the bytes it took.
int write_area(const std::string& text) {
  buf_kyw(P_LINE, 0, 0);
  int n = 0;
  for (char c : text) {
    if (!buf_write(P_LINE, 0, uint8_t(c))) break;
    ++n;
  }
  return n;
}

// The preamble: shifts that wake the office's teleprinter, then BUFBEG.
std::string preamble() {
  std::string s;
  if (!D().sign_nabor) s = std::string("\xFA\xFA") + std::string(8, '\xF9') + "  \r\n\n";
  return s + BUFBEG;
}

// Queues the preamble and starts the telegram's watchdog.
bool start_output(t_loc_op& lop) {
  const std::string p = preamble();
  std::memcpy(lop.buf, p.c_str(), p.size() + 1);
  if (!queue(lop, reinterpret_cast<char*>(lop.buf))) return false;
  lop.TRANS = 1;
  lop.tl = lop.t_put;
  lop.ISPUT = 1;
  return true;
}

// The tidied beginning of a text for the receipt: line ends made single,
// lines folded at 68 columns; it ends after the second "=".
std::string tidied(const char* t, int n) {
  std::string out;
  int col = 0, lf = 0, eq = 0;
  bool cr = false;
  for (int k = 0; t[k] && k < 253; ++k) {
    const uint8_t c = uint8_t(t[k]);
    if (c == '\r') {
      if (cr) continue;
      out += char(c);
      cr = true;
      col = 0;
      continue;
    }
    if (c == '\n') {
      if (lf >= n) continue;
      out += char(c);
      ++lf;
      continue;
    }
    out += char(c);
    if (c != ' ') {
      cr = false;
      lf = 0;
    }
    // A line folded: CR and LF together, so that the teleprinter goes on
    // at the start of a new line and never prints over the one before.
    if (c != MARK_DIG && c != MARK_LAT && c != MARK_RUS && ++col > 68) {
      out += "\r\n";
      cr = true;
      ++lf;
      col = 0;
    }
    if (c == '=' && ++eq == 2) break;
  }
  return out;
}

// The delivery receipt of a telegram whose prepared text is `text`; empty
// when the telegram gets none.
std::string receipt(const char* text, const t_pascom* pass) {
  const DESLN& d = D();
  if (!pass || pass->size + 512 >= AREA || !d.sign_note || pass->ctg == 5 || pass->ctg == 7 ||
      pass->ctg == 8 || pass->type == 1)
    return {};
  const int n = d.t_note_razd ? d.t_note_razd : 1;
  std::string lines;
  for (int k = 0; k < n; ++k) lines += "\r\n";
  char t[160];
  std::string r;
  std::snprintf(t, sizeof t, " %08ld %02d.%02d.%04d %02d.%02d", long(pass->unic), TEK_DAT.da_day,
                TEK_DAT.da_mon, TEK_DAT.da_year, int(TEK_TIME.ti_hour), int(TEK_TIME.ti_min));
  r += t;
  for (int k = 0; k < 6; ++k) r += "\r\n";
  r += "\xFA";
  r += "            РАСПИСКА"_866;
  r += lines;
  const char* ikspl = d.snp ? d.snp->ikspl_num : "";
  std::snprintf(t, sizeof t, "ПРИНЯТА %08ld %02d.%02d %02d ЧАС %02d МИН ПОР %03d %.7s/%02d"_866, long(pass->unic),
                TEK_DAT.da_day, TEK_DAT.da_mon, int(TEK_TIME.ti_hour), int(TEK_TIME.ti_min),
                ower_count_op(d.count_tr) + 1, ikspl, int(d.num_sect));
  r += t;
  r += lines;
  const std::string c = tidied(text ? text : "", n);
  const size_t br = c.find(')');
  const size_t e1 = br == std::string::npos ? br : c.find('=', br + 1);
  if (e1 != std::string::npos) {
    std::string first = c.substr(br + 1, e1 - br);
    size_t s = 0;
    while (s < first.size() && (first[s] == '\r' || first[s] == '\n')) ++s;
    r += first.substr(s, 138);
    const size_t e2 = c.find('=', e1 + 2);
    if (e2 != std::string::npos && e1 + 2 <= e2) {
      r += lines;
      std::string second = c.substr(e1 + 2, e2 - e1 - 1);
      if (r.size() + second.size() > 412) second.resize(r.size() < 412 ? 412 - r.size() : 0);
      r += second;
    }
  }
  r += lines;
  r += "ПОЛУЧИЛ............   .....ЧАС  .....МИН"_866;
  for (int k = 0; k < 4; ++k) r += "\r\n";
  return r;
}

// Appends the receipt behind the prepared text; 1 when it was appended
// whole. A receipt the buffer cannot hold whole is left out, never cut.
logical form_note_op(const char* text, t_pascom* pass) {
  t_loc_op& lop = Lop();
  lop.note_put = 0;
  const std::string r = receipt(text, pass);
  if (r.empty()) return 0;
  auto* block = static_cast<char*>(give_mem(uint32_t(r.size() + 1), ID_NOTE));
  if (!block) return 0;
  std::memcpy(block, r.c_str(), r.size() + 1);
  buf_kyw(P_LINE, 0, lop.ed_size);
  size_t k = 0;
  while (k < r.size() && lop.ed_size + int(k) < AREA && buf_write(P_LINE, 0, uint8_t(block[k]))) ++k;
  free_mem(block, ID_NOTE);
  if (k < r.size()) return 0;
  lop.ed_size = int16_t(lop.ed_size + int(k));
  lop.note_put = 1;
  return 1;
}

// The header line of the telegram in output.
bool put_comm_ZZ_op(t_loc_op& lop, const t_pascom* pass) {
  char s[128] = {};
  if (pass->type != 1) form_serv_ZZ(ower_count_op(D().count_tr) + 1, pass, s, D().type_line, 0);
  else if (pass->type_tlg != 99) form_serv_CCC(pass, s);
  if (!*s) return true;  // a repeat: its stored header goes out with the text
  std::memcpy(lop.buf, s, std::strlen(s) + 1);
  return queue(lop, reinterpret_cast<char*>(lop.buf));
}

// The next chunk of text; 1 when the text is exhausted. A refused chunk
// goes back into send buffer 0.
int put_comm_op(t_loc_op& lop) {
  const int from = buf_get_kyr(P_LINE, 0);
  int n = 0;
  uint8_t c = 0;
  while (n < CHUNK && lop.ed_size > 0 && buf_read(P_LINE, 0, &c)) {
    lop.buf[n++] = c;
    --lop.ed_size;
  }
  lop.buf[n] = 0;
  if (lop.tr_pas && lop.tr_pas->ctg != 1) find_bad_char(reinterpret_cast<char*>(lop.buf), n, 247);
  if (n == 0) return 1;
  if (!queue(lop, reinterpret_cast<char*>(lop.buf))) {
    lop.ed_size = int16_t(lop.ed_size + n);
    buf_kyr(P_LINE, 0, from);
    return 0;
  }
  return lop.ed_size == 0;
}

// The closing line: the unique number and the time.
void put_time_unic(t_loc_op& lop) {
  char s[100] = {};
  if (lop.tr_pas) {
    if (lop.tr_pas->unic) put_item_bl(0, 8, int32_t(lop.tr_pas->unic), s);
    else std::strcat(s, "\r\n");
  }
  std::snprintf(s + std::strlen(s), sizeof s - std::strlen(s), "%02d.%02d %02d.%02d.%04d\r\n\n\n\n\xFA",
                int(TEK_TIME.ti_hour), int(TEK_TIME.ti_min), TEK_DAT.da_day, TEK_DAT.da_mon, TEK_DAT.da_year);
  std::memcpy(lop.buf, s, std::strlen(s) + 1);
  queue(lop, reinterpret_cast<char*>(lop.buf));
}

// Starts the head message of the list (refresh: its counters made current).
int start_mess(t_loc_op& lop, SMESS* h, bool refresh) {
  if (h->mess[0] == STR_SIGNAL[0]) {
    put_SIGNAL();
  } else {
    if (refresh) ModifyCount(&lop);
    if (!queue(lop, h->mess)) return 0;
  }
  lop.ISPUT = 1;
  h->tran = 1;
  lop.tl = int16_t(get_time_out(int(std::strlen(h->mess))));
  return 1;
}

void free_list(t_loc_op& lop) {
  for (SMESS* m = lop.beg_m; m;) {
    SMESS* next = m->next;
    free_mem(m, ID_MESS);
    m = next;
  }
  lop.beg_m = lop.end_m = nullptr;
  lop.count_mess = 0;
  lop.MESS = 0;
}

}  // namespace

// ---------------------------------------------------------------- the watchdog

int get_time_out(int dl) {
  int16_t B = int16_t(D().bod);
  // Below 8 baud the eighth would be 0: such a speed counts as none.
  if (B < 8) B = 200;
  return int16_t(int16_t(2 * dl) / int16_t(B / 8) / 10 + 3);
}

// ---------------------------------------------------------------- preparing

void enter_lf(char* text) {
  if (!text) return;
  char* eq = std::strchr(text, '=');
  if (!eq) return;
  char* lf = nullptr;
  for (char* p = text; p <= eq; ++p)
    if (*p == '\n') lf = p;
  char* at = lf ? lf + 1 : text;
  if (!std::strchr(eq, '\n') || *at == '\n') return;
  std::memmove(at + 1, at, std::strlen(at) + 1);
  *at = '\n';
}

void make_count(char* text, const t_pascom* pass) {
  if (!text || !is_repeat(pass)) return;
  char* z = nullptr;
  for (const char* sig : {"ЗЦЗЦ"_866, "ZCZC", "+:+:"})
    if (!z) z = std::strstr(text, sig);
  if (!z) return;
  char* p = z + 4;
  int k = 0;
  while (k < 4 && *p && !(*p >= '0' && *p <= '9')) ++p, ++k;
  if (k == 4 || std::strlen(p) < 4) return;
  int32_t v = 0;
  uint16_t dl = 0;
  get_dig_ll(reinterpret_cast<const uint8_t*>(p), 3, &v, &dl);
  if (dl != 3) return;
  char num[8];
  std::snprintf(num, sizeof num, "%03d", int(pass->ncom_tr % 1000));
  std::memcpy(p, num, 3);
}

std::string edit_odp(const char* text, const t_pascom* pass, int size) {
  std::string block;
  edit_comm(block, text, pass, size);
  block.resize(block.size() + 1, '\0');
  enter_lf(block.data());
  block.resize(std::strlen(block.c_str()));
  return block;
}

logical c_give_ed_odp(t_pascom* pass) {
  t_loc_op& lop = Lop();
  lop.note_put = 0;
  auto done = [&](const std::string& text, bool note) {
    lop.ed_size = int16_t(write_area(text));
    if (note) form_note_op(text.c_str(), pass);
    clear_comm(pass->dcom);
    return logical(1);
  };
  // The repeat of a telegram is sent under the number it first had.
  auto renumbered = [&](std::string text) {
    if (!is_repeat(pass)) return text;
    text.resize(text.size() + 4, '\0');
    make_count(text.data(), pass);
    text.resize(std::strlen(text.c_str()));
    return text;
  };
  char* t = c_give_t(pass);
  if (!t || !*t) return done(ed_null, false);
  int t_edit = 0, t_zczc = 0;
  test_tp_edit(pass, &t_edit, &t_zczc);
  auto body = [&](char* text) -> char* {
    char* lf = t_zczc ? std::strchr(text, '\n') : nullptr;
    return lf ? lf + 1 : text;
  };
  char* from = body(t);
  if (t_edit) {
    const int size = size_edit_comm(from) + int(pass->size) + size_serv_mark(pass) - int(from - t) + 1 +
                     2 * int(std::strlen(ed_rus)) + int(std::strlen(ED_TLG_END));
    if (size >= 1 && size <= AREA) {
      return done(renumbered(edit_odp(from, pass, size)), true);
    }
    // The count has turned line starts into "$": the slot's loaded text
    // goes first, so that the text is read again from the file.
    clear_comm(pass->dcom);
    t = c_give_t(pass);
    if (!t || !*t) return done(ed_null, false);
    return done(renumbered(body(t)), true);
  }
  return done(mark_unedited(from, pass), true);
}

// ---------------------------------------------------------------- the transmission

void init_put() {
  t_loc_op& lop = Lop();
  DESLN& d = D();
  if (lop.state_put == 0) {
    t_pascom* p = d.state_line == S_BP1 ? c_give_r() : c_give();
    if (!p) return;
    lop.tr_pas = p;
    bool announced = false;
    if (p->ctg == 1) {
      if (!d.t_sound) form_SI(50, 0, 0);
      put_mess_odp(997, d.t_odp ? "ПЕРЕДАЕТСЯ КРИПТ ВКЛЮЧИТЕ ПЕРФОРАТОР"_866
                                : "ПЕРЕДАЕТСЯ КРИПТ ВКЛЮЧИТЕ ПЕРФОРАТОР ОТКЛЮЧИТЕ АО"_866);
      if (d.t_sound) put_mess_odp(998, STR_SIGNAL);
      form_SI(14, 0, 0);
      announced = true;
    } else if (p->prt == 0 || p->ctg == 0) {
      if (d.t_sound) put_mess_odp(999, STR_SIGNAL);
      form_SI(14, 0, 0);
      announced = true;
    }
    const bool ready = c_give_ed_odp(p) && (lop.buf = static_cast<uint8_t*>(give_mem(100, ID_BUF)));
    if (!ready) {
      // Given out and not prepared: back to the store, never left in
      // queue 1 until a restart.
      lop.tr_pas = nullptr;
      c_back(p, 0);
      return;
    }
    lop.state_put = 1;
    buf_kyr(P_LINE, 0, 0);
    lop.t_put = int16_t(get_time_out(lop.ed_size));
    if (announced) return;
  }
  start_output(lop);
}

void cont_put() {
  t_loc_op& lop = Lop();
  const t_stln L = D().state_line;
  if (L != S_PB && L != S_BP1 && L != S_PBR && L != S_RPT) {
    end_put_odp(0);
    return;
  }
  switch (lop.state_put) {
    case 1:
      if (!put_comm_ZZ_op(lop, lop.tr_pas)) {
        end_put_odp(0);
        return;
      }
      lop.state_put = 2;
      break;
    case 2:
      if (put_comm_op(lop)) lop.state_put = lop.note_put ? 4 : 3;
      break;
    case 3:
      put_time_unic(lop);
      lop.state_put = 4;
      break;
    case 4:
      end_put_odp(1);
      break;
    default:
      lop.state_put = 0;
      lop.ISPUT = 0;
      break;
  }
}

void end_put_odp(int PT) {
  t_loc_op& lop = Lop();
  DESLN& d = D();
  lop.tl = 0;
  if (t_pascom* p = lop.tr_pas) {
    if (PT) {
      if (p->type != 1) {
        inc_cnt_transmit(P_LINE);
        control_stat_ln();
      }
      form_tr_pas(p);
      out_jour_owt(p);
      char k[16] = {};
      form_kass_number(&d, k);
      std::memcpy(p->kas_num1, k, sizeof p->kas_num1 - 1);
      if (is_repeat(p)) {
        free_copy(p);
      } else {
        if (d.state_line == S_BP1) {
          ins_cnf_R(&lop);
          form_SI(50, 0, 0);
          form_SI(38, d.count_tr, 0);
        }
        if (d.snp && d.snp->net == net_AT) {
          char ao[21] = "\r\n\xF8" "02 XXXXXX/XX   \xF9\xF9";
          char name[10] = {};
          form_exp_number(P_LINE, d.snp, name);
          for (int j = 0; j < 9; ++j) ao[6 + j] = name[j] ? name[j] : ' ';
          std::memcpy(p->auto_ans_tr, ao, sizeof ao);
          if (p->YB || p->pr_YB)
            if (char* t = c_give_t(p); t && *t) at_message_YB(t, p);
        }
        c_destroy(p);
      }
    } else {
      if (is_repeat(p)) {
        free_copy(p);
      } else {
        c_back(p, 0);
        form_SI(45, ower_count_op(d.count_tr) + 1, 0);
      }
      refused(lop);
    }
  }
  if (lop.buf) {
    if (lop.TRANS && lop.ISPUT && !lop.stop_rs) refused(lop);
    free_mem(lop.buf, ID_BUF);
    lop.buf = nullptr;
  }
  lop.tr_pas = nullptr;
  lop.TRANS = 0;
  lop.state_put = 0;
  lop.ISPUT = 0;
  lop.note_put = 0;
}

logical init_snd_rpt(t_pascom* psp, logical isWrite) {
  if (!psp) return 0;
  t_loc_op& lop = Lop();
  DESLN& d = D();
  lop.tr_pas = psp;
  bool announced = false;
  if (psp->prt == 0 || psp->ctg == 0) {
    if (d.t_sound) put_mess_odp(999, STR_SIGNAL);
    form_SI(14, 0, 0);
    announced = true;
  }
  psp->type = 1;
  psp->type_tlg = 99;
  psp->status = 3;
  psp->nline = int16_t(P_LINE);
  if (isWrite && !c_give_ed_odp(psp)) {
    lop.tr_pas = nullptr;
    return 0;
  }
  psp->ctg = 5;
  lop.buf = static_cast<uint8_t*>(give_mem(100, ID_BUF));
  if (!lop.buf) {
    lop.tr_pas = nullptr;
    return 0;
  }
  lop.state_put = 2;
  buf_kyr(P_LINE, 0, 0);
  lop.t_put = int16_t(get_time_out(lop.ed_size));
  if (announced) return 1;
  start_output(lop);
  return 1;
}

void clr_put_odp(t_loc_op* lop) {
  if (!lop) return;
  if (lop->tr_pas) {
    if (is_repeat(lop->tr_pas)) free_copy(lop->tr_pas);
    else c_back(lop->tr_pas, 0);
    lop->tr_pas = nullptr;
  }
  if (lop->buf) free_mem(lop->buf, ID_BUF);
  lop->buf = nullptr;
  free_list(*lop);
}

// ---------------------------------------------------------------- SI messages

int put_mess_odp(int num, const char* s) {
  if (!s || !odp_loc(P_LINE)) return 0;
  t_loc_op& lop = Lop();
  if (lop.end_m && lop.end_m->num == num && std::strcmp(lop.end_m->mess, s) == 0) return 1;
  if (lop.count_mess > 16 && lop.beg_m) return 1;
  const size_t n = std::strlen(s);
  auto* m = static_cast<SMESS*>(give_mem(uint32_t(sizeof(SMESS) + n + 1), ID_MESS));
  if (!m) return 0;
  m->num = int16_t(num);
  m->next = nullptr;
  m->mess = reinterpret_cast<char*>(m + 1);
  std::memcpy(m->mess, s, n + 1);
  m->tran = 0;
  if (lop.end_m) lop.end_m->next = m;
  else lop.beg_m = m;
  lop.end_m = m;
  lop.MESS = 1;
  ++lop.count_mess;
  if (!lop.ISPUT) {
    SMESS* h = lop.beg_m;
    if (h->mess[0] == STR_SIGNAL[0]) {
      put_SIGNAL();
    } else if (!queue(lop, h->mess)) {
      return 0;
    }
    h->tran = 1;
    lop.tl = int16_t(get_time_out(int(std::strlen(h->mess))));
    lop.ISPUT = 1;
  } else if (lop.tl == 0) {
    lop.tl = 1;
    lop.stop_rs = 1;
    return 0;
  }
  return 1;
}

int put_next_mess(t_loc_op* lop) {
  if (!lop) return 0;
  SMESS* h = lop->beg_m;
  if (!h) {
    lop->MESS = 0;
    return 0;
  }
  if (!h->tran) {
    if (!start_mess(*lop, h, true)) return 0;
    --lop->count_mess;
    return 1;
  }
  if (!h->next) {
    if (lop->MESS && lop->ISPUT && lop->tl == 0) stop_rs_y(P_LINE);
    lop->MESS = 0;
    lop->tl = 0;
    lop->beg_m = lop->end_m = nullptr;
    lop->count_mess = 0;
    if (lop->state_put == 0) lop->ISPUT = 0;
    free_mem(h, ID_MESS);
    return 0;
  }
  lop->beg_m = h->next;
  free_mem(h, ID_MESS);
  // Its counters too are made current: it may have waited behind others.
  if (!start_mess(*lop, lop->beg_m, true)) return 0;
  --lop->count_mess;
  return 1;
}

int put_SIGNAL() {
  t_loc_op& lop = Lop();
  lop.tl = 2;
  switch (lop.state_sign) {
    case 0:
      timer_start_n(P_LINE, 1);
      lop.ISPUT = 1;
      lop.state_sign = 1;
      return 1;
    case 1:
      put_rs_s(P_LINE, 125);
      timer_start_n(P_LINE, 1);
      lop.state_sign = 2;
      return 1;
    case 2:
      put_rs_s(P_LINE, MARK_RUS);
      put_rs_s(P_LINE, MARK_RUS);
      if (lop.beg_m && lop.beg_m->num == 998) {
        timer_start_n(P_LINE, 30);  // time to switch the perforator on
        lop.tl = 4;
      } else {
        timer_start_n(P_LINE, 1);
      }
      lop.state_sign = 3;
      return 1;
    default:
      lop.state_sign = 0;
      lop.ISPUT = 0;
      put_rs_inp(make_siors(EV_LINE, uint16_t(P_LINE), CODE_READY));
      return 0;
  }
}
