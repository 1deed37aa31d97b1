// The workstation's block (see wrmit.h): the next telegram of the line's
// direction taken from the store, what its own header says of its
// destination read, its address part (or on request its whole text) put
// into a short block behind a header with the block's number and the index
// the centre knows, sent, sent again with a repeat mark when the answer
// was unusable, and the telegram given back (or after three returns sent
// on to the direction's RI index or the control position) when the
// exchange fails.
//
// A block the line refuses to take is sent again after the 2-tick pause of
// the output watchdog: it never counts as sent, so no answer is awaited
// for a block that did not go out.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "office/odp.h"
#include "office/put.h"
#include "office/wrmit.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/queues.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"

namespace {

constexpr int16_t ID_BLOCK = 221;
constexpr int BLOCK_ROOM = 112;  // what a block holds beside its text part
constexpr int BLOCK_MAX = 5120;

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_wrmit& Lop() { return *static_cast<t_loc_wrmit*>(TABLIN[P_LINE].loc_ln); }

bool starts(const uint8_t* p, const char* s) { return std::strncmp(reinterpret_cast<const char*>(p), s, std::strlen(s)) == 0; }
bool digit(uint8_t c) { return c >= '0' && c <= '9'; }

const uint8_t* find_first_of3(const uint8_t* txt, const char* a, const char* b, const char* c) {
  if (!txt) return nullptr;
  const char* t = reinterpret_cast<const char*>(txt);
  for (const char* s : {a, b, c})
    if (const char* at = std::strstr(t, s)) return reinterpret_cast<const uint8_t*>(at);
  return nullptr;
}

// Aborts the block in output.
void abort_block(t_loc_wrmit& l) {
  stop_rs_t(P_LINE);
  l.ISPUT = snd_NO;
  l.stop_rs = 1;
  l.tl = 2;
}

void free_block(t_loc_wrmit& l) {
  if (l.buf) free_mem(l.buf, ID_BLOCK);
  l.buf = nullptr;
  l.lbuf = 0;
}

// Queues the prepared block; 1 when the line took it.
int send_block(t_loc_wrmit& l) {
  l.DNS = prep_DNS;
  l.tmt_DNS = 0;
  l.t_put = int16_t(get_time_out(int(std::strlen(l.buf))));
  l.tl = l.t_put;
  l.ISPUT = snd_DNS;
  l.state_put = 1;
  if (put_rs_t(P_LINE, l.buf)) return 1;
  // Refused: the block stays prepared and goes again after the pause.
  stop_rs_t(P_LINE);
  l.stop_rs = 1;
  l.tl = 2;
  l.ISPUT = snd_NO;
  l.state_put = 0;
  return 0;
}

// The text part of the block: from, len.
void text_part(t_loc_wrmit& l, const t_pascom& p, const uint8_t* text, const uint8_t** from, int* len) {
  const DESLN& d = D();
  const uint8_t* z = findZCZCwrmit(text);
  const uint8_t* start = z ? z + 4 : text;
  auto to_end = [](const uint8_t* at) {
    const uint8_t* e = findNNNNwrmit(at);
    return int(e ? e - at : std::strlen(reinterpret_cast<const char*>(at)));
  };
  const bool whole = l.ALL_TEXT || (d.sign_note && p.type_net == net_KC) ||
                     (d.sign_list && (p.type_net == net_AT || p.type_tlg == 3));
  *from = start;
  if (whole) {
    *len = to_end(start);
    l.ALL_TEXT = 0;
    return;
  }
  if (!get_address(start, from, len)) *len = to_end(*from);
  if (*len > WRMIT_MAX_ADDR) *len = WRMIT_MAX_ADDR;
}

}  // namespace

const uint8_t* findZCZCwrmit(const uint8_t* txt) { return find_first_of3(txt, "ЗЦЗЦ"_866, "ZCZC", "+:+:"); }
const uint8_t* findNNNNwrmit(const uint8_t* txt) { return find_first_of3(txt, "НННН  "_866, "NNNN  ", ",,,,  "); }

const uint8_t* until_digit(const uint8_t* t, int interval) {
  if (!t) return nullptr;
  for (int k = 0; k < interval && t[k]; ++k)
    if (digit(t[k])) return t + k;
  return nullptr;
}

int init_put_DNS() {
  t_loc_wrmit& l = Lop();
  if (l.DNS == prep_DNS && l.ISPUT == snd_NO && l.state_put == 0 && l.tr_pas && l.buf) return send_block(l);
  if (l.ALL_TEXT && l.tr_pas) {
    // The telegram in hand again, whole.
  } else {
    l.ALL_TEXT = 0;
    if (l.tr_pas) return 0;  // a block of it is on its way or answered
    if (!test_que()) {
      if (D().state_line == S_BIT) set_state_inf(S_PB, nullptr, 1);
      return 0;
    }
    l.tr_pas = c_give();
    if (!l.tr_pas) return 0;
  }
  t_pascom& p = *l.tr_pas;
  const char* loaded = c_give_t(&p);
  if (!loaded || !loaded[0]) {
    back_DNS(&l);
    return 0;
  }
  const std::string text(loaded);
  const auto* t = reinterpret_cast<const uint8_t*>(text.c_str());
  if (!get_net_index_i(&l, t)) {
    clear_comm(p.dcom);
    ind_to_RM(&l, STB_KCC);
    return 0;
  }
  const uint8_t* from = t;
  int len = 0;
  text_part(l, p, t, &from, &len);
  if (!form_buf_DNS(&l, from, len)) {
    clear_comm(p.dcom);
    back_DNS(&l);
    return 0;
  }
  clear_comm(p.dcom);
  return send_block(l);
}

int cont_put_DNS() {
  t_loc_wrmit& l = Lop();
  const t_stln L = D().state_line;
  if (L != S_PB && L != S_BIT) {
    if (l.ISPUT == snd_DNS) abort_block(l);
    l.state_put = 0;
    l.ISPUT = snd_NO;
    return 0;
  }
  const bool out = l.state_put == 1;
  l.state_put = 0;
  l.ISPUT = snd_NO;
  if (!out) return 0;
  l.tmt_DNS = 0;
  l.tl = 0;
  l.DNS = wt_KG;
  if (L == S_PB) set_state_inf(S_BIT, nullptr, 1);
  return 1;
}

logical get_net_index_i(t_loc_wrmit* lop, const uint8_t* text) {
  if (!lop || !text) return FALSE;
  t_loc_wrmit& l = *lop;
  l.route_i = l.index_i = 0xFFFF;
  l.net_i = net_KC;
  const uint8_t* p = text;
  for (int k = 0; k < 4 && *p; ++k) ++p;  // the start signal
  bool blank = false;
  for (; *p == ' ' || *p == MARK_DIG || *p == MARK_RUS; ++p) blank = blank || *p == ' ';
  if (!blank || starts(p, "КС "_866)) return FALSE;
  if (starts(p, "ССС"_866)) {
    const uint8_t* q = until_digit(p + 3, 3);
    if (!q) return FALSE;
    get_ind(q, &l.route_i, &l.index_i);
  } else {
    int32_t v = 0;
    uint16_t dl = 0;
    if (!get_dig_ll(p, 3, &v, &dl) || dl != 3) return FALSE;
    const uint8_t* q = until_digit(p + 3, 10);
    if (!q) return FALSE;
    const uint8_t* after = get_dig_ll(q, 6, &v, &dl);
    if (dl == 2) {
      l.net_i = v == 2 ? net_AT : net_KC;
      const uint8_t* r = until_digit(after, 3);
      if (!r) return FALSE;
      get_ind(r, &l.route_i, &l.index_i);
    } else if (dl == 3 || dl == 6) {
      get_ind(q, &l.route_i, &l.index_i);
    } else {
      return FALSE;
    }
  }
  return l.route_i != 0xFFFF ? TRUE : FALSE;
}

logical form_buf_DNS(t_loc_wrmit* lop, const uint8_t* bgn_addr, int lng_addr) {
  if (!lop || lng_addr < 0 || lng_addr + BLOCK_ROOM >= BLOCK_MAX) return FALSE;
  t_loc_wrmit& l = *lop;
  const uint16_t size = uint16_t(lng_addr + BLOCK_ROOM);
  auto* b = static_cast<char*>(give_mem(size, ID_BLOCK));
  if (!b) return FALSE;
  free_block(l);
  l.buf = b;
  l.lbuf = size;
  char s[48];
  std::string m = std::string("\xFA\xFA") + std::string(8, '\xF9') + "  \r\n";
  std::snprintf(s, sizeof s, "%03d", int(ower_count_op(D().count_tr) + 1));
  m += "\n\r\xFA" + std::string("ЗЦЗЦ"_866) + " \xF9" + s + " \xFA" + "Д"_866 + "\xF8" + "99(";
  m += l.net_i == net_AT ? "02" : "01";
  if (l.route_i == 0xFFFF || l.index_i == 0xFFFF) {
    m += ")XXXXXX";
  } else {
    std::snprintf(s, sizeof s, ")%03d%03d", int(l.route_i), int(l.index_i));
    m += s;
  }
  m += "\r\n";
  int n = 0;
  while (n < lng_addr && bgn_addr && bgn_addr[n]) ++n;
  m.append(reinterpret_cast<const char*>(bgn_addr), size_t(n));
  m += "\r\n\n" + std::string("НННН"_866) + "  \xF8";
  char hhmm[8] = {};
  form_tek_time(hhmm, 0);
  m += hhmm;
  if (const t_pascom* p = l.tr_pas) {
    std::snprintf(s, sizeof s, " УН:%08ld"_866, long(p->unic));
    m += s;
    if (p->type_tlg == 3) {
      std::snprintf(s, sizeof s, " СЛОВ:%03d"_866, int(p->c_count_t));
      m += s;
    }
  }
  m += "\r\n";
  std::memcpy(b, m.c_str(), m.size() + 1);  // the room left for the text part holds the rest
  return TRUE;
}

void repeatDNS(t_loc_wrmit* lop) {
  if (!lop) return;
  t_loc_wrmit& l = *lop;
  if (l.ISPUT == snd_DNS) abort_block(l);
  l.DNS = prep_DNS;
  l.tmt_DNS = 0;
  l.state_put = 0;
  ++l.n_rpt;
  if (l.n_rpt < 3) insert_rpt(&l);
}

void insert_rpt(t_loc_wrmit* lop) {
  if (!lop || !lop->buf) return;
  t_loc_wrmit& l = *lop;
  std::string b(l.buf);
  if (b.size() + 1 >= l.lbuf) return;
  const size_t end = b.find("НННН  "_866);
  if (end == std::string::npos) return;
  const size_t old = b.find("ПОВТ "_866, end);
  size_t counted = b.size();
  if (old != std::string::npos) {
    counted = old;
    size_t cut = old + 5;
    if (cut < b.size() && uint8_t(b[cut]) == MARK_DIG) ++cut;
    b.resize(cut);
  } else {
    b += "ПОВТ "_866 + std::string("\xF8");
  }
  if (counted + 20 < l.lbuf) {
    if (l.op.net == net_AT) b += "02 ";
    if (l.op.route != 0xFFFF && l.op.index != 0xFFFF) {
      char s[16];
      std::snprintf(s, sizeof s, "%03d%03d", int(l.op.route), int(l.op.index));
      b += s;
    }
    b += "\r\n";
  }
  if (b.size() + 1 > l.lbuf) return;
  std::memcpy(l.buf, b.c_str(), b.size() + 1);
}

void back_DNS(t_loc_wrmit* lop) {
  if (!lop || !lop->tr_pas) return;
  t_loc_wrmit& l = *lop;
  // An SI message in output keeps its output and its watchdog.
  if (l.ISPUT == snd_DNS) abort_block(l);
  else if (l.ISPUT != snd_SI) l.tl = 0;
  free_block(l);
  if (l.tr_pas->count_rep < 3) {
    c_back(l.tr_pas, 0);
  } else {
    // Back three times already: the direction's RI index, else the
    // control position.
    const STB_ROUTE* s = D().snp;
    const int32_t ri = s ? s->ptODP.indRI : 0;
    if (ri > 0) {
      l.op.net = s->ptODP.netRI;
      l.op.route = uint16_t(ri / 1000);
      l.op.index = uint16_t(ri % 1000);
      l.tr_pas->nline = -1;
      indexing(&l);
    } else {
      ind_to_RM(&l, STB_KCC);
    }
  }
  l.tr_pas = nullptr;
  l.DNS = wt_DNS;
  l.state_put = 0;
  l.n_rpt = 0;
  l.tmt_DNS = 0;
  clearRCV(&l);
}

void ind_to_RM(t_loc_wrmit* lop, const STB_ROUTE* stb) {
  if (!lop || !lop->tr_pas) return;
  t_net net = net_KC;
  const int32_t ind = stb ? getFullIndexNapr(stb, &net) : 0;
  lop->op.net = net_KC;
  lop->op.route = uint16_t(ind / 1000);
  lop->op.index = uint16_t(ind % 1000);
  lop->tr_pas->nline = -1;
  indexing(lop);
}
