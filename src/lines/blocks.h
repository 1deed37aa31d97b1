// The block transfer protocol of the lines to external computers: a whole
// message (a telegram, an answer) goes as a sequence of 7-bit blocks, each
// acknowledged, so that 8-bit data passes a 7-bit channel. One t_io_pack per
// line holds the state of receiving or sending one message; the line's
// process feeds it every event of its line (io_test) and acts on the result.
// Bytes go out on the running process's line (put_rs_s).
//
// Wire: the start byte 'U' before the first block of a message and before
// every acknowledgement; a block is a header (wire length 1-64, number of
// blocks, block number from 0, check byte = sum of the three & 0x7F) and the
// data, each group of up to 7 bytes sent as their low 7 bits and one byte of
// their top bits. An acknowledgement is 'U' 2 1 0 3 code 0 (1 bad block, 2
// accepted, 3 wrong block number, 4 message longer than the buffer); 127 in
// place of a header byte makes either side abandon the message.
#pragma once

#include <cstdint>

#include "kernel/siors.h"

enum t_state : int16_t { st_WAIT_RC = 0, st_WAIT_TR = 1, st_NO = 2 };
enum t_dstate : int16_t {
  dt_READ_DLB_S = 0,
  dt_READ_DLB_SS = 1,
  dt_READ_DLB = 2,
  dt_READ_KB = 3,
  dt_READ_NB = 4,
  dt_READ_KS = 5,
  dt_READ_INF = 6,
};
enum t_io : int16_t {
  io_READ = 0,       // a message received (get_io_size; acknowledge with io_close_read)
  io_READ_ERR = 1,   // reception failed
  io_WRITE = 2,      // the message was sent and acknowledged
  io_WRITE_ERR = 3,  // sending failed
  io_RESET = 4,      // the far end reset
  io_NULL = 5,       // nothing to report
  io_START_P = 6,    // the start of a message was seen
};

inline constexpr int IO_BLOCK_DATA = 56;   // data bytes in a block
inline constexpr int IO_BLOCK_WIRE = 64;   // their wire bytes
inline constexpr int IO_MAX_BLOCKS = 126;  // a count of 127 would read as the reset
inline constexpr uint8_t IO_START = 'U', IO_RESET_BYTE = 127;

struct t_io_pack {
  uint16_t dl;         // length of the message received
  t_state state;
  t_dstate dstate;
  uint16_t kblock;     // blocks announced by the first block
  uint16_t tblock;     // the block expected next
  uint16_t dlblock;    // wire bytes of the current block
  uint16_t tkdlblock;  // of which received so far
  uint8_t ksb;         // check byte received
  uint8_t tksb;        // running sum of the header bytes received
  uint8_t bufr[65];    // wire bytes of the current block
  uint8_t* bfproc;     // where the received message is assembled
  uint16_t dlproc;     // its capacity
  uint16_t tkproc;     // bytes assembled so far
  const uint8_t* bfproc_tr_p;  // the message being sent
  uint16_t tblock_tr;   // the block being sent
  uint16_t dlproc_tr;   // bytes not yet put into blocks
  uint16_t tkproc_tr;   // offset of the next byte to put into a block
  uint16_t tekdlin_tr;  // data bytes in the block being sent
  uint16_t kblock_tr;   // blocks of the message being sent
};

// Received blocks whose check byte did not match their header (counted;
// the block is taken as the protocol has it).
extern uint32_t IO_KS_BAD;

// Sets the buffers and goes to receiving.
void init_io(t_io_pack* p, uint8_t* receive, uint16_t capacity, const uint8_t* send);
// Feeds one event of the line; a t_io value.
t_io io_test(t_io_pack* p, const SIORS& ev);
// Starts sending `length` bytes of the data given to init_io: 'U' and the
// first block. 0 (refused) unless receiving and no message has begun, or
// for an empty message or one of more than IO_MAX_BLOCKS blocks.
int init_io_write(t_io_pack* p, uint16_t length);
// After io_READ: acknowledges the last block with 2 and goes back to receiving.
void io_close_read(t_io_pack* p);
// The length of the message received.
uint16_t get_io_size(const t_io_pack* p);

// Where the engine's bytes go: put_rs_s on the running process's line, or
// (tests, benches) a function of their own; null restores the line.
using io_out_fn = void (*)(uint8_t byte, void* ctx);
void io_set_output(io_out_fn fn, void* ctx);
