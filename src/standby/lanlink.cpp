// The LAN telegram link between two centres: a sending line (LNO) takes
// the telegrams of its direction and sends each as a header packet and
// text packets of 58 bytes, the last one an EOF, every packet answered by
// an ACK before the next goes; a receiving line (LNI) checks the header,
// gathers the text in its receive buffer and stores the telegram at the
// EOF, with its notice of reception when the header asks for one. Packets
// travel as data frames through the network driver (net.h); the driver's
// receiver hands each to the line bound to the NCB, sector and node it came
// by (net_receive), so a node can only reach the lines of the direction
// that names it.
//
// Packet numbers count modulo 256 on both sides. A lost ACK of an EOF makes
// the sender give the telegram back and send it again under the same
// packet number as that EOF; the receiver keeps the number, header and text
// sum of the telegram it stored last and acknowledges such a repeat without
// storing it a second time.
//
// No answer within TIMER seconds, a NAK or a packet that cannot be sent
// gives the telegram back to the store (reason 1), which retries or
// re-routes it. One TIMER for all LAN lines: 3 s, 30 s after a command that
// stops a line.
#include <cstring>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "kernel/reset.h"
#include "lines/buffer.h"
#include "lines/prgrs.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "stat/stat.h"
#include "standby/net.h"
#include "standby/standby.h"
#include "store/passport.h"
#include "store/route.h"
#include "store/schemes.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/edit.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "telegram/passport.h"
#include "telegram/servtlg.h"

namespace {

// The answer and gap time-out of every LAN line, in seconds.
int16_t LAN_TIMER = 3;
constexpr int MAX_SLOTS = RS_MAXLINES + 2;

enum : uint8_t { err_MEM = 1, err_NMB = 2, err_PRT = 4, err_CTG = 5, err_NET = 6, err_IND = 7, err_SXM = 8,
                 err_SIZ = 9, err_ARX = 10 };
enum : int16_t { WT_CMD = 15, WT_NXT = 31 };
constexpr int HDR_SIZE = 22, HEAD = 4, CHUNK = 58, MAX_TEXT_LAN = 5120;
const char* const DISP_TEXT = "Команда диспетчера"_866;

// The header on the wire (little-endian, 22 bytes).
void put_hdr(uint8_t* o, const tHDR& h) {
  le::put16(o + 0, uint16_t(h.prt));
  le::put16(o + 2, uint16_t(h.ctg));
  le::put16(o + 4, uint16_t(h.nsx));
  le::put16(o + 6, uint16_t(h.net));
  le::put32(o + 8, uint32_t(h.index_to));
  le::put32(o + 12, uint32_t(h.index_from));
  le::put16(o + 16, uint16_t(h.yw));
  le::put16(o + 18, uint16_t(h.size));
  le::put16(o + 20, uint16_t(h.cur_size));
}
tHDR get_hdr(const uint8_t* i) {
  tHDR h{};
  h.prt = int16_t(le::get16(i + 0));
  h.ctg = int16_t(le::get16(i + 2));
  h.nsx = int16_t(le::get16(i + 4));
  h.net = int16_t(le::get16(i + 6));
  h.index_to = int32_t(le::get32(i + 8));
  h.index_from = int32_t(le::get32(i + 12));
  h.yw = int16_t(le::get16(i + 16));
  h.size = int16_t(le::get16(i + 18));
  h.cur_size = int16_t(le::get16(i + 20));
  return h;
}

// What a receiving line remembers of the telegram it stored last, to know
// a repeat of it (its EOF's ACK lost on the way).
struct LastStored {
  bool valid = false;
  uint8_t ndtg = 0;  // the packet number of its EOF
  uint8_t hdr[HDR_SIZE] = {};
  uint32_t sum = 0;
  uint16_t size = 0;
};
LastStored g_last[MAX_SLOTS];
// Of the transfer in progress on a receiving line.
struct Incoming {
  uint8_t hdr[HDR_SIZE] = {};
  uint32_t sum = 2166136261u;
  bool repeat = false;  // its header came under the number of the last EOF
};
Incoming g_in[MAX_SLOTS];

uint32_t fnv(uint32_t h, const uint8_t* d, size_t n) {
  for (size_t i = 0; i < n; ++i) h = (h ^ d[i]) * 16777619u;
  return h;
}

t_loc_lan* loc() { return static_cast<t_loc_lan*>(TABLIN[P_LINE].loc_ln); }
void restart_timer() { timer_start_n(P_LINE, LAN_TIMER); }

int send_packet(const uint8_t* p, int n) {
  t_loc_lan* l = loc();
  std::memcpy(l->BufLAN, p, size_t(n));
  l->sizeBufLAN = uint16_t(n);
  return DatagramWriteNoWait(l->dsc.NCBNum, l->dsc.RNode, p, n, 1);
}

void answer(uint8_t cmd, uint8_t ndtg, int err = -1) {
  const uint8_t p[5] = {3, cmd, ndtg, loc()->dsc.NSect, uint8_t(err < 0 ? 0 : err)};
  DatagramWriteNoWait(loc()->dsc.NCBNum, loc()->dsc.RNode, p, err < 0 ? 4 : 5, 1);
}

// The start of both bodies: the block, the end of the start-up, the
// binding; an unbound line goes to S_BD and does nothing more.
t_loc_lan* lan_start() {
  auto* l = static_cast<t_loc_lan*>(init_loc(sizeof(t_loc_lan)));
  proc_wait_start_zuv();
  DESLN& d = TABLIN[P_LINE];
  initLANdesc(&d, d.snp);
  if (l->dsc.NCBNum == 0) {
    set_state(S_BD, TRUE);
    for (;;) get_rs_p();
  }
  d.p_emulat = 0;
  set_state(S_PB, TRUE);
  restart_timer();
  return l;
}

void lan_status(int want) {
  DESLN& d = TABLIN[P_LINE];
  switch (want) {
    case S_PB:
      if (d.state_line != S_PB) set_state_inf(S_PB, DISP_TEXT, TRUE);
      LAN_TIMER = 3;
      break;
    case S_BT:
      if (d.state_line != S_BT) {
        const t_stln was = d.state_line;
        d.p_emulat = 0;
        set_state_inf(S_BT, ERR_LINE_BT, TRUE);
        d.state_line_priv = was == S_BD ? S_BD : was;
      }
      LAN_TIMER = 30;
      break;
    case S_BD:
      if (d.state_line != S_BD) {
        d.p_emulat = 0;
        set_state_inf(S_BD, DISP_TEXT, TRUE);
      }
      LAN_TIMER = 30;
      break;
    case S_BA:
      d.p_emulat = 0;
      set_state_inf(S_BA, "", TRUE);
      LAN_TIMER = 30;
      break;
    default:
      break;
  }
  restart_timer();
}

bool is_command() { return ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 4; }
bool is_lan() { return ACT_PROC.sourc == EV_LANATT; }

// ---------------------------------------------------------------- sending

struct Sending {
  t_pascom* pass = nullptr;
};
Sending g_out[MAX_SLOTS];

void give_back(t_loc_lan* l, int reason) {
  t_pascom*& p = g_out[P_LINE].pass;
  if (p) c_back(p, reason);
  p = nullptr;
  l->State = 0;
}

// The next text packet: DATA while more than 58 bytes remain, else EOF.
bool send_text(t_loc_lan* l) {
  uint8_t pk[HEAD + CHUNK];
  const int left = l->PSP.cur_size;
  const int n = left > CHUNK ? CHUNK : left;
  pk[0] = 1;
  pk[1] = left > CHUNK ? c_DATA : c_EOF;
  pk[2] = uint8_t(l->NPACK);
  pk[3] = l->dsc.NSect;
  for (int k = 0; k < n; ++k) {
    uint8_t c = 0;
    buf_read(P_LINE, 0, &c);
    pk[HEAD + k] = c;
  }
  l->PSP.cur_size = int16_t(left - n);
  return send_packet(pk, HEAD + n) == NET_OK;
}

void start_telegram(t_loc_lan* l) {
  t_pascom* p = c_give();
  if (!p) return;
  const char* loaded = c_give_t(p);
  // A text that could not be read this time is tried again later; only a
  // telegram without one goes as the notice of a text of no length.
  if (!loaded && p->size > 0 && p->size <= MAX_TEXT) {
    c_back(p, 0);
    return;
  }
  const char* text = loaded && *loaded ? loaded : ed_null;
  int len = int(std::strlen(text));
  if (len > MAX_TEXT_LAN) len = MAX_TEXT_LAN;
  buf_kyw(P_LINE, 0, 0);
  for (int k = 0; k < len; ++k) buf_write(P_LINE, 0, uint8_t(text[k]));
  buf_kyr(P_LINE, 0, 0);
  clear_comm(p->dcom);
  tHDR& h = l->PSP;
  h = tHDR{};
  h.prt = p->prt;
  h.ctg = p->ctg;
  h.nsx = int16_t(p->schem);
  h.net = int16_t(p->type_net);
  h.index_to = int32_t(p->route) * 1000 + p->index;
  h.index_from = 0;
  h.yw = p->YB;
  h.size = h.cur_size = int16_t(len);
  uint8_t pk[HEAD + HDR_SIZE] = {1, c_HDR, uint8_t(l->NPACK), l->dsc.NSect};
  put_hdr(pk + HEAD, h);
  if (send_packet(pk, int(sizeof pk)) != NET_OK) {
    c_back(p, 0);
    return;
  }
  g_out[P_LINE].pass = p;
  l->State = 1;
}

void delivered(t_loc_lan* l) {
  t_pascom* p = g_out[P_LINE].pass;
  g_out[P_LINE].pass = nullptr;
  l->State = 0;
  if (!p) return;
  inc_cnt_transmit(P_LINE);
  control_stat_ln();
  form_tr_pas(p);
  c_destroy(p);
}

void on_answer(t_loc_lan* l) {
  const uint8_t* b = l->BufLAN;
  if (l->sizeBufLAN < HEAD || (b[0] != 3 && b[0] != 4)) return;
  const bool ours = b[2] == uint8_t(l->NPACK);
  if (b[1] == c_ACK) {
    if (!ours) return;  // a stale answer: the time-out goes on
    l->NPACK = int16_t((l->NPACK + 1) & 0xFF);
    if (l->PSP.cur_size > 0) {
      if (!send_text(l)) give_back(l, 1);
    } else {
      delivered(l);
      // The next telegram at once: its attention may have come while
      // this one was on its way.
      if (TABLIN[P_LINE].state_line == S_PB) start_telegram(l);
    }
  } else if (b[1] == c_NAK) {
    if (ours) l->NPACK = int16_t((l->NPACK + 1) & 0xFF);
    give_back(l, 1);
  } else {
    return;
  }
  restart_timer();
}

// ---------------------------------------------------------------- receiving

// The header's check; 0 or the error code. Keeps the header in PSP with
// its network mapped and nothing received yet.
int check_header(t_loc_lan* l, const uint8_t* prm) {
  tHDR h = get_hdr(prm);
  if (uint16_t(h.prt) > 4) return err_PRT;
  if (uint16_t(h.ctg) > 5) return err_CTG;
  if (h.nsx > 0 && !sx_valid(h.nsx)) return err_SXM;
  switch (h.net) {
    case net_KC: case net_AT: case net_TX: break;
    case net_LAN: case net_X25: h.net = net_CA; break;
    default: return err_NET;
  }
  if (!test_index(h.index_to, h.net)) return err_IND;
  if (uint16_t(h.size) > MAX_TEXT_LAN) return err_SIZ;
  h.cur_size = 0;
  l->PSP = h;
  return 0;
}

// The telegram gathered in receive buffer 1 into the store; 0 or the error.
int create_telegram(t_loc_lan* l) {
  const tHDR& h = l->PSP;
  const int end = buf_get_kyw(P_LINE, 1);
  buf_kyr(P_LINE, 1, 0);
  auto* text = static_cast<char*>(give_mem(uint32_t(end) + 1, 44));
  if (!text) return err_MEM;
  int n = 0;
  for (uint8_t c = 0; n < end && buf_read(P_LINE, 1, &c) && c; ++n) text[n] = char(c);
  text[n] = 0;
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 44));
  if (!p) {
    free_mem(text, 44);
    return err_MEM;
  }
  std::memset(p, 0, sizeof *p);
  DESLN& d = TABLIN[P_LINE];
  p->ln_rec = uint16_t(P_LINE);
  p->nnapr_rc = d.ndr;
  p->rc_time = zuv_now();
  p->nline = -1;
  p->pp = 1;
  p->type_net = t_net(h.net);
  if (h.nsx > 0) {
    p->schem = uint16_t(h.nsx);
  } else {
    p->index = uint16_t(h.index_to % 1000);
    p->route = uint16_t(h.index_to / 1000);
  }
  p->YB = uint8_t(h.yw ? 1 : 0);
  p->type_tlg = 0;
  p->ncom_rec = uint16_t(ower_count_op(get_cnt_reciver(P_LINE)) + 1);
  p->ncoms_rec = uint16_t(get_num_reciver(P_LINE) + 1);
  p->unic = UNIC_COMM;
  p->ctg = uint8_t(h.ctg);
  p->prt = uint8_t(h.prt);
  p->dann_pod = h.index_from;
  p->size = uint16_t(n);
  dpod_prepare(p);
  p->c_count_d = p->c_count_t = 0;
  form_kass_number(&d, p->kas_num);
  int err = 0;
  if (!c_creat(p, text)) {
    err = err_ARX;
  } else {
    if (h.yw && EXCHHOOK.notice_rc) EXCHHOOK.notice_rc(p, text);
    if (h.ctg == 1 && STB_OBT) {
      char* j = form_in_jour(p, 0);
      if (j) c_creat_BHC_qu(j, STB_OBT->num, P_LINE, 1);
    }
    inc_cnt_reciver(P_LINE);
    control_stat_ln();
  }
  free_mem(p, 44);
  free_mem(text, 44);
  return err;
}

void on_packet(t_loc_lan* l) {
  const uint8_t* b = l->BufLAN;
  const int n = l->sizeBufLAN;
  if (n < HEAD || (b[0] != 1 && b[0] != 2)) return;
  const uint8_t cmd = b[1], ndtg = b[2];
  Incoming& in = g_in[P_LINE];
  LastStored& last = g_last[P_LINE];
  if (l->State == WT_CMD && cmd == c_TMT) {
    const uint8_t p[4] = {3, c_TMT, ndtg, l->dsc.NSect};
    DatagramWriteNoWait(l->dsc.NCBNum, l->dsc.RNode, p, 4, 1);
    l->NPACK = int16_t((ndtg + 1) & 0xFF);
    restart_timer();
  } else if (l->State == WT_CMD && cmd == c_HDR) {
    l->NPACK = int16_t((ndtg + 1) & 0xFF);
    const int err = n < HEAD + HDR_SIZE ? err_SIZ : check_header(l, b + HEAD);
    if (err) {
      answer(c_NAK, ndtg, err);
      return;
    }
    in = Incoming{};
    std::memcpy(in.hdr, b + HEAD, HDR_SIZE);
    in.repeat = last.valid && last.ndtg == ndtg && std::memcmp(last.hdr, in.hdr, HDR_SIZE) == 0;
    answer(c_ACK, ndtg);
    buf_kyw(P_LINE, 1, 0);
    restart_timer();
    l->State = WT_NXT;
  } else if (l->State == WT_NXT && (cmd == c_DATA || cmd == c_EOF)) {
    int err = 0;
    const int k = n - HEAD;
    if (ndtg != uint8_t(l->NPACK)) {
      err = err_NMB;
    } else {
      for (int i = 0; i < k && !err; ++i)
        if (!buf_write(P_LINE, 1, b[HEAD + i])) err = err_ARX;
      l->PSP.cur_size = int16_t(l->PSP.cur_size + k);
      in.sum = fnv(in.sum, b + HEAD, size_t(k));
      if (!err && cmd == c_DATA && l->PSP.cur_size > l->PSP.size) err = err_SIZ;
      if (!err && cmd == c_EOF) {
        const bool same = in.repeat && last.sum == in.sum && last.size == uint16_t(l->PSP.cur_size);
        if (!same) err = create_telegram(l);
        if (!err) {
          last.valid = true;
          last.ndtg = ndtg;
          std::memcpy(last.hdr, in.hdr, HDR_SIZE);
          last.sum = in.sum;
          last.size = uint16_t(l->PSP.cur_size);
        }
      }
    }
    if (err) {
      answer(c_NAK, ndtg, err);
      l->State = WT_CMD;
      return;
    }
    answer(c_ACK, ndtg);
    l->NPACK = int16_t((l->NPACK + 1) & 0xFF);
    restart_timer();
    if (cmd == c_EOF || l->PSP.cur_size >= l->PSP.size) l->State = WT_CMD;
  }
}

void lanlink_reset() {
  LAN_TIMER = 3;
  for (auto& o : g_out) o = Sending{};
  for (auto& i : g_in) i = Incoming{};
  for (auto& t : g_last) t = LastStored{};
}

}  // namespace
RESET_ON(RESET_ROOMS, lanlink_reset);

void BrumLANOut() {
  t_loc_lan* l = lan_start();
  l->State = 0;
  l->NPACK = 0;
  g_out[P_LINE] = Sending{};
  for (;;) {
    get_rs_p();
    if (is_command()) {
      lan_status(int16_t(ACT_PROC.p.inf[0]));
      continue;
    }
    if (l->State == 0) {
      if (test_timer()) {
        LAN_TIMER = 3;
        // A telegram whose attention came while the line was busy, or one
        // given back, waits no longer than a time-out.
        if (TABLIN[P_LINE].state_line == S_PB) start_telegram(l);
        restart_timer();
      } else if (is_lan()) {
        restart_timer();
        if (ACT_PROC.s == CODE_ATTENTION && TABLIN[P_LINE].state_line == S_PB) start_telegram(l);
        restart_timer();
      }
    } else if (test_timer()) {
      LAN_TIMER = 3;
      give_back(l, 1);
      restart_timer();
    } else if (is_lan() && ACT_PROC.s != CODE_ATTENTION) {
      on_answer(l);
    }
  }
}

void BrumLANInp() {
  t_loc_lan* l = lan_start();
  l->State = WT_CMD;
  g_in[P_LINE] = Incoming{};
  g_last[P_LINE] = LastStored{};
  for (;;) {
    get_rs_p();
    if (is_command()) {
      lan_status(int16_t(ACT_PROC.p.inf[0]));
    } else if (test_timer()) {
      if (l->State == WT_NXT) l->State = WT_CMD;
      restart_timer();
    } else if (is_lan() && ACT_PROC.s != CODE_ATTENTION && TABLIN[P_LINE].state_line == S_PB) {
      on_packet(l);
    }
  }
}
