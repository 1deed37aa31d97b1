// SIORS: the 8-byte event record that wakes a process, and the event kinds
// and kernel codes that every room shares.
//
// Inside the input ring raw board input carries the port as `sourc` and the
// channel as `line`; once taken from the ring (get_rs) `sourc` is a kind and
// `line` a logical line or process slot.
#pragma once

#include <cstdint>

class SIORS {
 public:
  uint16_t sourc : 6;   // kind of event (or port, inside the ring)
  uint16_t line : 10;   // logical line / process slot (or channel, inside the ring)
  uint8_t s;            // the code: CP866 character, register marker or system code
  uint8_t err;          // receiver error bits of board input; 0 otherwise
  union {
    uint16_t inf[2];    // extra data: command arguments, or port and channel
    uint32_t val;
  } p;
};
static_assert(sizeof(SIORS) == 8);

// Event kinds (the 6-bit sourc once the event has left the ring).
enum : uint8_t {
  EV_VOB = 0x30,      // board service event for the console
  EV_TIMER = 0x32,    // timer expiry or clock tick
  EV_KEY = 0x33,      // key of the console keyboard
  EV_LINE = 0x34,     // character or control received on a line
  EV_CMD = 0x35,      // command from another process (send_yk)
  EV_NOBOARD = 0x37,  // input of a line without a board channel
  EV_CP866 = 0x38,    // line event already in CP866
  EV_LANATT = 0x39,   // attention for a line of a LAN direction
};

// Codes seen by processes.
enum : uint8_t {
  CODE_TIMER = 251,      // the normal timer expired
  CODE_TIMER_L = 240,    // the long timer expired (clock process: also the day change)
  CODE_SECOND = 241,     // a second of the clock (clock process only)
  CODE_RESUME = 203,     // the resume event of a yield
  CODE_CALL = 245,       // incoming call on the channel
  CODE_CLEAR = 246,      // the far end cleared the connection
  CODE_ATTENTION = 204,  // work may be waiting for the line
  CODE_READY = 252,      // the line can take more output
  CODE_PORTION = 243,    // the end-of-portion mark
};

inline SIORS make_siors(uint8_t kind, uint16_t line, uint8_t code, uint8_t err = 0,
                        uint16_t inf0 = 0, uint16_t inf1 = 0) {
  SIORS e{};
  e.sourc = kind & 0x3F;
  e.line = line & 0x3FF;
  e.s = code;
  e.err = err;
  e.p.inf[0] = inf0;
  e.p.inf[1] = inf1;
  return e;
}
