// The external-PC link: a pair of computer lines over which a PC asks, in
// the block protocol of lines/blocks.h, how many telegrams wait for its
// direction and for the collection direction. The second line of the pair
// runs ibm_op1 and reports the state of both; the first keeps the idle body.
//
// The only request understood is "Q " ("Y qqqqqq ssssss" and a zero); any
// other, an empty one included, is answered "NERROR_DIR". A PC that does not
// ask within 30 s of the start or 20 s of its last request puts both lines
// in alarm; its next request brings them back. Protocol errors and 30-s
// time-outs drop the exchange and the link waits for the next block.
#include <cstring>

#include "config/linestate.h"
#include "exchange/exchange.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/blocks.h"
#include "lines/buffer.h"
#include "service/service.h"
#include "store/queues.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"

namespace {

enum typ_st : int16_t { st_WRITE = 1, st_WAIT_READ = 2, st_WAIT_WRITE = 3, st_FREE = 4 };

struct LOC_DESC {
  loc_dsc dsc;
  typ_st st;
  int16_t dst;  // kind of the pending answer: always none on this link
  t_io cod;
  int dl;
  int dlw;
  t_io_pack pac_io;
  uint8_t bufr[128];
  uint8_t bufw[128];
};

constexpr char ERROR_DIR[] = "NERROR_DIR";

// The state of the running line and of its partner before it (a computer
// line of the same direction; any other line is left alone).
void set_pair(t_stln s) {
  set_state_line(P_LINE, s, "", TRUE);
  const int partner = P_LINE - 1;
  if (partner >= 0 && TABLIN[partner].type_line == tln_IBM && TABLIN[partner].ndr == TABLIN[P_LINE].ndr)
    set_state_line(partner, s, "", TRUE);
}

int32_t waiting(const STB_ROUTE* np) {
  if (!np) return 0;
  int32_t n = 0;
  for (int prt = 0; prt < 5; ++prt) n += c_give_comm(np->num, 0, prt);
  return n;
}

void reset_io(LOC_DESC* l) {
  init_io(&l->pac_io, l->bufr, sizeof l->bufr, l->bufw);
  l->st = st_FREE;
}

// Reads the request in bufr and prepares its answer in bufw; 0 for an
// empty request, which is answered as a wrong one (never with the answer
// to the request before it).
int check_dir(LOC_DESC* l) {
  const bool queue = l->dl >= 2 && l->bufr[0] == 'Q' && l->bufr[1] == ' ';
  if (!queue) {
    std::memcpy(l->bufw, ERROR_DIR, sizeof ERROR_DIR);
    l->dlw = int(sizeof ERROR_DIR);
    return l->dl > 0;
  }
  timer_start_n(P_LINE, 20);
  if (TABLIN[P_LINE].state_line != S_PB) set_pair(S_PB);
  char q[8], s[8];
  i_to_a(int(waiting(TABLIN[P_LINE].snp)), q, 6);
  i_to_a(int(waiting(STB_SBR)), s, 6);
  char* w = reinterpret_cast<char*>(l->bufw);
  w[0] = 'Y';
  w[1] = ' ';
  std::memcpy(w + 2, q, 6);
  w[8] = ' ';
  std::memcpy(w + 9, s, 6);
  w[15] = 0;
  l->dlw = 16;
  l->dst = 0;
  return 1;
}

void try_write(LOC_DESC* l) {
  timer_start_l(P_LINE, 3);
  if (init_io_write(&l->pac_io, uint16_t(l->dlw))) l->st = st_WAIT_WRITE;
}

}  // namespace

void ibm_op1() {
  auto* l = static_cast<LOC_DESC*>(give_mem(sizeof(LOC_DESC), 35));
  if (!l) return;
  std::memset(l, 0, sizeof *l);
  InitLocBuffers(P_LINE, l->dsc.buffers);
  TABLIN[P_LINE].loc_ln = l;
  proc_wait_start_zuv();
  reset_io(l);
  pause(P_LINE, 3);
  set_pair(S_PB);
  timer_start_n(P_LINE, 30);
  for (;;) {
    get_rs_p();
    l->cod = io_test(&l->pac_io, ACT_PROC);
    const bool long_out = test_timer_l();
    if (test_timer()) {
      if (TABLIN[P_LINE].state_line != S_BA) set_pair(S_BA);
      timer_start_n(P_LINE, 20);
    }
    switch (l->st) {
      case st_FREE:
        if (l->cod == io_START_P) {
          l->st = st_WAIT_READ;
          timer_start_l(P_LINE, 3);
        }
        break;
      case st_WAIT_READ:
        if (long_out || l->cod == io_READ_ERR) {
          reset_io(l);
        } else if (l->cod == io_READ) {
          timer_end_l(P_LINE);
          l->dl = get_io_size(&l->pac_io);
          check_dir(l);
          l->st = st_WRITE;
          io_close_read(&l->pac_io);
          timer_start_l(P_LINE, 1);
          try_write(l);
        }
        break;
      case st_WRITE:
        try_write(l);
        break;
      case st_WAIT_WRITE:
        if (long_out || l->cod == io_WRITE_ERR) {
          reset_io(l);
        } else if (l->cod == io_WRITE) {
          timer_end_l(P_LINE);
          l->st = st_FREE;
        }
        break;
    }
  }
}
