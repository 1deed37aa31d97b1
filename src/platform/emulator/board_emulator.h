// The board emulator: an intelligent multiport board of our own making that
// speaks the board side of the board command protocol and of the driver's
// wire framing, so that the centre runs without hardware.
//
// A board starts in its resident loader (mode '0'). It answers who-are-you
// with its mode and the label command with its label, takes memory writes,
// set segment, set address and go (mode '1', only after a complete load of
// an image), start work (mode '2'), stop, channel speeds, protocol
// parameters, channel connections and memory and port reads; it refuses start
// work and channel commands in the wrong mode with status 0. In working mode
// it multiplexes its channels with the address bytes 0x80 + channel, answers
// every end-of-portion mark with '{' once the portion has gone out at the
// channel's speed (on the platform clock), and gives each channel a far end
// on TCP: raw (5-bit codes as bytes 0-31, line signals as their system bytes)
// or teleprinter (UTF-8 text converted to and from the 5-bit code; '#' is
// the answer-back request key), or a computer (blocks: the board itself is
// the far computer and speaks the 7-bit block protocol with the centre, each
// block acknowledged; its TCP client gives and takes whole messages, each a
// 2-byte little-endian length and the bytes, and messages for a client not
// connected wait for it), or a loop-back plug (loop: each code the centre
// sends comes back to it once it has gone out; nothing listens). A connect
// of a raw or teleprinter far end is a call ('K'); a
// disconnect is a clear ('J'), repeated every second while no far end is
// there, as a cut line holds its line in clear. A teleprinter far end keeps
// the beginning of a character that a read cut off for the next read. An
// outgoing call that meets itself (nobody listens at the port it calls,
// and the host handed that very port to the call) is closed and made again.
//
// Each channel of a telegraph board carries a signal (line_signal.h): the
// codes it sends and receives are start-stop characters on its sent and
// received wires at the channel's speed (a loop-back plug joins the two).
// The measuring tools of the line test terminal are commands to the board
// on the channel's output (the raw bytes of the system codes 180-195,
// which go to no far end):
//   188 (0x6C)  the generator starts at 0 %; 189-193 (0x6D-0x71) set its
//               level 0, 10, 20, 30, 40 % (also without 188); 195 (0x73)
//               stops it. While its level is not 0 every character the
//               board sends on the channel carries that distortion: its
//               space-to-mark transitions come that share of a bit late.
//   184 (0x5C)  the meter starts; 185 (0x5D) it starts again (both forget
//               what was measured); 187 (0x5F) it stops. 186 (0x5E) asks
//               the result: while the meter runs the board answers on the
//               channel's input with 0x5E (the centre's 186) and at once the
//               result byte 0x40 + the greatest distortion in % of the
//               characters received since the start. Received characters
//               carry on a loop-back plug what the generator gave them, from
//               a far end the distortion of distortion.<c> (or of a test).
//   182 (0x4F)  a capture: the board sends on the channel's input "O"
//               (0x4F) and then its recording of both wires up to now as
//               1024 trace words (line_signal.h: stretches in samples of
//               312 us, bit 13 the received wire, bit 14 the sent wire,
//               bit 15 the extension word; empty words after the
//               recording), each word as three bytes: the low 6 bits of
//               the first are bits 15-10, of the second bits 9-4, the low 4
//               bits of the third bits 3-0 (trace_word_chars). The bytes go
//               in runs while the centre's input ring has room.
//   180 (0x50)  a capture still going stops; 181 (0x51) the same, and the
//               recording begins again from now.
//   183, 194    nothing.
//
// Settings (all optional):
//   [emulator]      port_base = 0     ; far end of line n (the driver's number:
//                                     ; the board's first line + channel) listens
//                                     ; at port_base + n (0: none)
//                   host = 127.0.0.1  ; address the far ends listen on
//                   far = tty|raw|blocks|loop ; far-end mode
//   [emulator.3F8]  the same keys for the board of one port (its own
//                   port_base counts from its channel 0), and
//                   connect.<c> = HOST:PORT  ; channel c calls out to another emulator's channel
//                                            ; (raw unless far.<c> says otherwise)
//                   far.<c> = tty|raw|blocks|loop ; the far-end mode of channel c alone
//                   distortion.<c> = 0 ; % distortion of what channel c's far end
//                                      ; sends (0-45)
//
// Image format (data/firmware/): "ZVB1", a 4-byte little-endian length of the
// whole image, a 31-byte label, then the program; the loader takes it as
// complete when every byte of that length was written from the load address.
//
// A far end reads no more than the centre's input ring may take (with the
// codes already on their way to it) and is held while it may take none: its
// codes wait in its socket (platform/pump.h hold_input).
//
// Failures: a far end that cannot listen is kept (far_faults) for the
// start-up to show, and the channel works without it (the board of
// tools/vobemu says it on stderr); a far end that cannot connect calls again
// every 5 seconds. A far-end setting of a channel the board does not have
// refuses the board (open_in_process returns nullptr, with why noted in
// platform/failure.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/boardlink.h"

namespace plat::emu {

// The I/O port of the first register of the emulated line interface: for
// each group g of 16 channels, LINE_REGISTERS + 8g and the next are its two
// output registers, two input registers (looped back to the outputs) and
// two current-check registers (a line's bit set while its first output bit
// is set and its second clear).
inline constexpr uint16_t LINE_REGISTERS = 0x0100;

// Faults a test can inject into a board's replies to the centre.
struct Faults {
  int no_reply = 0;      // swallow the next N replies (-1: all)
  int bad_check = 0;     // corrupt the check byte of the next N replies that carry one
  int bad_status = 0;    // send status 0 instead of 1 in the next N status replies
  int no_lead = 0;       // send the next N replies as 12 bytes of noise without 0xFF
  int cut = 0;           // send only the 0xFF of the next N replies
  int late_ms = 0;       // deliver every reply this many milliseconds late
  int refuse_start = 0;  // refuse the next N start-work commands
  int refuse_speed = 0;  // refuse the next N set-speed commands
  int hold_output = 0;   // leave the next N ends of portions unanswered (-1: all): the lines take no more output
  int self_call = 0;     // make the next N outgoing calls (connect.<c>) from the port they call, as a
                         // host may hand it out: a call nobody answers then meets itself
};

// What a test may see of one emulated board.
struct BoardView {
  char mode = '0';             // '0' loader, '1' loaded and stopped, '2' working
  int nchannels = 0;
  uint32_t loaded = 0;         // bytes of the image written so far
  int speed_code[128] = {};    // last speed code set per channel
  uint8_t parprot[128][16] = {};
  int connected[128] = {};     // partner channel of W or of ",)", -1 none
  int starts = 0;              // start-work commands accepted
};

class Board;

// A board inside this process behind a BoardLink (the driver's `emulator`
// back-end). Replies reach on_byte from the pump, never inside send().
std::unique_ptr<BoardLink> open_in_process(unsigned io, const LinkParams& params, int nchannels,
                                           char kind);
// Why the far-end settings of [emulator.<io>] do not fit a board of
// nchannels channels (a far.<c> or connect.<c> of a channel it does not
// have); empty when they fit.
std::string far_settings_fault(unsigned io, int nchannels);

// A far end that could not listen: its line (the driver's number, as the
// port is counted), the board's port and channel, the address it wanted
// (HOST:PORT) and the system's reason.
struct FarFault {
  int line = 0;
  unsigned io = 0;
  int channel = 0;
  std::string where;
  std::string why;
};
// Those of this process's boards, board by board.
std::vector<FarFault> far_faults();

// The in-process board of the port with I/O address io, nullptr if none (tests).
Board* board_at(unsigned io);
Faults& faults(Board* b);
const BoardView& view(Board* b);
void set_speed_reply(Board* b, int channel, int code);  // force the code get-speed answers
// The distortion (0-45 %) of what a channel's far end sends from now on.
void set_far_distortion(Board* b, int channel, int pct);
std::string wire_log(Board* b);                          // bytes received from the centre, hex (tests)
void clear_wire_log(Board* b);
// Bytes the far ends of this process's boards have been sent and have not
// yet taken in: on loopback a busy host may hold them a while (tests).
long far_in_flight();
// Connections to the far ends of this process's boards that are made and
// not yet accepted (tests: a call is there once this has grown).
int far_calls_waiting();

// The telegraph code of the teleprinter far ends. It is the system's own
// code, so the line layer lends it to the emulator when the program is
// loaded (lines/mtk2.cpp); without it a teleprinter far end stays silent.
// A register is the byte the code's functions keep (1: not known yet).
struct TeleprinterCode {
  // A CP866 character to one or two codes (a register shift first); 0 codes
  // for a character the code cannot carry.
  int (*to_codes)(uint8_t ch, uint8_t codes[2], uint8_t& reg);
  // A code to the CP866 character it prints; 0 for shifts and signals.
  uint8_t (*to_char)(uint8_t code, uint8_t& reg);
};
void set_teleprinter_code(TeleprinterCode code);

// Serves a board for tools/vobemu: listens on unix:PATH or tcp:HOST:PORT and
// runs one board (nchannels, kind; far ends from section [emulator.<io>])
// that every accepted connection shares, until stop_serving() or an error.
// The board follows which connection holds it: the one that started its
// work, or the last one that took it over (FF 2B 0E 00, answered '?'); the
// channels' input goes to that one alone, replies to whoever asked, and a
// connection that does not hold the board may ask (who are you, label) but
// changes nothing (no loading, no channel output, no stop) while another
// holds it. Returns 0 after a stop, 1 when it cannot listen, 2 when a
// far-end setting names a channel the board does not have.
int serve(const std::string& where, unsigned io, int nchannels, char kind);
void stop_serving();

}  // namespace plat::emu
