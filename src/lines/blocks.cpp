// The block transfer protocol (see blocks.h).
#include "lines/blocks.h"

#include <cstring>

#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "lines/rsl.h"

// Cuts a message into blocks of at most 56 data bytes and puts received blocks back together, one
// event at a time. init_io must come first; io_test then hands each byte to io_read or io_write by
// state, and both step through the header with the same dstate. init_io_write starts a send, and
// each acceptance releases the next block. A complete received message parks the pack in st_NO
// until io_close_read acknowledges it. The output function is shared by all packs.
uint32_t IO_KS_BAD = 0;

namespace {

io_out_fn g_out = nullptr;
void* g_ctx = nullptr;

void put(uint8_t b) {
  if (g_out) g_out(b, g_ctx);
  else put_rs_s(P_LINE, b);
}

// The acknowledgement is itself a block with one data byte: wire length 2, one block, number 0,
// check byte 2 + 1 + 0 = 3, then the code and a zero byte of top bits. The sender has its result
// at the code and skips the zero while waiting for 'U'.
void ack(uint8_t code) {
  for (uint8_t b : {IO_START, uint8_t(2), uint8_t(1), uint8_t(0), uint8_t(3), code, uint8_t(0)}) put(b);
}

void to_receiving(t_io_pack* p) {
  p->state = st_WAIT_RC;
  p->dstate = dt_READ_DLB_S;
}

t_io fail(t_io_pack* p, t_io r) {
  to_receiving(p);
  p->dl = 0;
  return r;
}

// Wire bytes of n data bytes.
int wire_of(int n) { return n / 7 * 8 + (n % 7 ? n % 7 + 1 : 0); }

// Data bytes of w wire bytes; -1 when w cannot be a block (a last group
// without data).
int data_of(int w) { return w % 8 == 1 ? -1 : w / 8 * 7 + (w % 8 ? w % 8 - 1 : 0); }

// The offset and the remainder stay unchanged until the block is accepted; tekdlin_tr keeps the
// size for that step. 130 bytes go as 56, 56 and 18, the last in 8 + 8 + 5 = 21 wire bytes.
void send_block(t_io_pack* p) {
  const int n = p->dlproc_tr < IO_BLOCK_DATA ? p->dlproc_tr : IO_BLOCK_DATA;
  p->tekdlin_tr = uint16_t(n);
  const uint8_t w = uint8_t(wire_of(n)), k = uint8_t(p->kblock_tr), b = uint8_t(p->tblock_tr);
  for (uint8_t x : {w, k, b, uint8_t((w + k + b) & 0x7F)}) put(x);
  const uint8_t* d = p->bfproc_tr_p + p->tkproc_tr;
  for (int g = 0; g < n; g += 7) {
    uint8_t top = 0;
    for (int i = 0; i < 7 && g + i < n; ++i) {
      put(d[g + i] & 0x7F);
      if (d[g + i] & 0x80) top |= uint8_t(1u << i);
    }
    put(top);
  }
}

// The last block has come whole: into the message, if it fits.
t_io take_block(t_io_pack* p) {
  const int n = data_of(p->dlblock);
  if (n <= 0) {
    ack(1);
    return fail(p, io_READ_ERR);
  }
  // The message must stay below the buffer's capacity: checked before a
  // byte is written, so a peer never writes past it.
  if (!p->bfproc || p->tkproc + n >= p->dlproc) {
    ack(4);
    return fail(p, io_READ_ERR);
  }
  uint8_t* to = p->bfproc + p->tkproc;
  for (int g = 0, w = 0; g < n; g += 7) {
    const int len = n - g < 7 ? n - g : 7;
    // The top bits follow the group's low bytes, so a short last group of 3 has them at w + 3.
    const uint8_t top = p->bufr[w + len];
    for (int i = 0; i < len; ++i) to[g + i] = uint8_t((p->bufr[w + i] & 0x7F) | ((top >> i) & 1 ? 0x80 : 0));
    w += len + 1;
  }
  p->tkproc = uint16_t(p->tkproc + n);
  // The last block is not acknowledged yet: the sender waits for io_close_read, and io_test drops
  // further bytes, so the message stays intact while it is used.
  if (p->tblock + 1 == p->kblock) {
    p->state = st_NO;
    p->dl = p->tkproc;
    return io_READ;
  }
  ack(2);
  ++p->tblock;
  p->dstate = dt_READ_DLB;
  return io_NULL;
}

t_io io_read(t_io_pack* p, uint8_t b) {
  switch (p->dstate) {
    case dt_READ_DLB_S:
      if (b != IO_START) return io_NULL;
      p->dstate = dt_READ_DLB_SS;
      return io_START_P;
    case dt_READ_DLB_SS:
    case dt_READ_DLB:
      if (b == IO_RESET_BYTE) return fail(p, io_RESET);
      // The upper limit also keeps the writes to bufr in range. A 'U' (85) where a later block
      // should begin fails here as a bad length.
      if (b == 0 || b > IO_BLOCK_WIRE) {
        ack(1);
        return fail(p, io_READ_ERR);
      }
      // Only the first block, reached through 'U', restarts the assembly; later blocks arrive in
      // dt_READ_DLB and add to it.
      if (p->dstate == dt_READ_DLB_SS) p->tblock = p->tkproc = 0;
      p->dlblock = b;
      p->tksb = b;
      p->tkdlblock = 0;
      p->dstate = dt_READ_KB;
      return io_NULL;
    case dt_READ_KB:
      if (b == IO_RESET_BYTE) return fail(p, io_RESET);
      if (p->tblock == 0) {
        p->kblock = b;
      } else if (b != p->kblock) {
        ack(2);
        return fail(p, io_READ_ERR);
      }
      p->tksb = uint8_t(p->tksb + b);
      p->dstate = dt_READ_NB;
      return io_NULL;
    case dt_READ_NB:
      if (b == IO_RESET_BYTE) return fail(p, io_RESET);
      if (b != p->tblock) {
        ack(3);
        return fail(p, io_READ_ERR);
      }
      p->tksb = uint8_t(p->tksb + b);
      p->dstate = dt_READ_KS;
      return io_NULL;
    case dt_READ_KS:
      if (b == IO_RESET_BYTE) return fail(p, io_RESET);
      p->ksb = b;
      if (b != (p->tksb & 0x7F)) ++IO_KS_BAD;
      p->dstate = dt_READ_INF;
      return io_NULL;
    case dt_READ_INF:
      // 127 is ordinary data here, seven low bits all set, so it is not tested as a reset.
      p->bufr[p->tkdlblock++] = b;
      return p->tkdlblock < p->dlblock ? io_NULL : take_block(p);
  }
  return io_NULL;
}

// The acknowledgement of the block sent: 'U', 2 1 0, the check byte, the code.
t_io io_write(t_io_pack* p, uint8_t b) {
  switch (p->dstate) {
    case dt_READ_DLB_S:
      if (b == IO_START) p->dstate = dt_READ_DLB;
      return io_NULL;
    case dt_READ_DLB:
    case dt_READ_KB:
    case dt_READ_NB: {
      if (b == IO_RESET_BYTE) return fail(p, io_RESET);
      const uint8_t want = p->dstate == dt_READ_DLB ? 2 : p->dstate == dt_READ_KB ? 1 : 0;
      if (b != want) return fail(p, io_WRITE_ERR);
      // The step relies on the numeric order of t_dstate: 2, 1 and 0 are expected in states 2, 3
      // and 4.
      p->dstate = t_dstate(p->dstate + 1);
      return io_NULL;
    }
    case dt_READ_KS:
      p->dstate = dt_READ_INF;
      return io_NULL;
    case dt_READ_INF:
      if (b == 2) {
        p->tkproc_tr = uint16_t(p->tkproc_tr + p->tekdlin_tr);
        p->dlproc_tr = uint16_t(p->dlproc_tr - p->tekdlin_tr);
        ++p->tblock_tr;
        if (p->dlproc_tr > 0) {
          send_block(p);
          p->dstate = dt_READ_DLB_S;
          return io_NULL;
        }
        return fail(p, io_WRITE);
      }
      // The far end refused the block: its code is the result; a code the
      // protocol does not know ends the send as a write error.
      return fail(p, b >= 1 && b <= 4 ? t_io(b) : io_WRITE_ERR);
    default:
      return fail(p, io_WRITE_ERR);
  }
}

}  // namespace

void io_set_output(io_out_fn fn, void* ctx) {
  g_out = fn;
  g_ctx = ctx;
}

void init_io(t_io_pack* p, uint8_t* receive, uint16_t capacity, const uint8_t* send) {
  std::memset(p, 0, sizeof *p);
  p->bfproc = receive;
  p->dlproc = capacity;
  p->bfproc_tr_p = send;
  to_receiving(p);
}

t_io io_test(t_io_pack* p, const SIORS& ev) {
  if (ev.sourc != EV_LINE) return io_NULL;
  if (ev.s == 204 && ev.p.inf[0] == 555) return io_NULL;  // an attention for the line
  switch (p->state) {
    case st_WAIT_RC:
      return io_read(p, ev.s);
    case st_WAIT_TR:
      return io_write(p, ev.s);
    default:
      return io_NULL;
  }
}

// The send buffer is read again at each acceptance, so it must hold length bytes and stay
// unchanged until the send ends.
int init_io_write(t_io_pack* p, uint16_t length) {
  if (p->state != st_WAIT_RC || p->dstate != dt_READ_DLB_S || !p->bfproc_tr_p) return 0;
  if (length == 0 || (length - 1) / IO_BLOCK_DATA + 1 > IO_MAX_BLOCKS) return 0;
  p->kblock_tr = uint16_t((length - 1) / IO_BLOCK_DATA + 1);
  p->tblock_tr = 0;
  p->tkproc_tr = 0;
  p->dlproc_tr = length;
  p->state = st_WAIT_TR;
  p->dstate = dt_READ_DLB_S;
  put(IO_START);
  send_block(p);
  return 1;
}

// dl is kept, so get_io_size still gives the length afterwards.
void io_close_read(t_io_pack* p) {
  ack(2);
  to_receiving(p);
}

uint16_t get_io_size(const t_io_pack* p) { return p->dl; }

namespace {
void blocks_reset() {
  IO_KS_BAD = 0;
  g_out = nullptr;
  g_ctx = nullptr;
}
}  // namespace
RESET_ON(RESET_LINES, blocks_reset);
