// The serial device back-end of a board link: termios2 with any speed of the
// port file (1800 and 3600 through BOTHER), data bits, stop bits, parity,
// RTS/CTS flow control for M ports, and parity/framing errors carried with
// their byte (PARMRK marks decoded here).
//
// R ports acknowledge every byte on the modem-control lines; a serial device
// behind a single-threaded poll loop cannot follow the clear-to-send toggle
// of each byte soundly, so such a port is refused at start with a message
// that names the alternatives (an M port or an emulator link).
#pragma once

#include <memory>
#include <string>

#include "platform/boardlink.h"

namespace plat {

std::unique_ptr<BoardLink> open_serial_link(const std::string& path, const LinkParams& p,
                                            const std::string& name);

// Decoder of the PARMRK marking (0xFF 0xFF = a 0xFF byte; 0xFF 0x00 X = X
// received with an error; 0xFF 0x00 0x00 also stands for a break). Kept
// apart so that it can be tested without a device.
struct ParmrkDecoder {
  int state = 0;  // 0 plain, 1 after 0xFF, 2 after 0xFF 0x00
  uint8_t error_bits = LINK_PARITY;
  // Feeds one byte; returns true with (byte, err) when a character is complete.
  bool feed(uint8_t in, uint8_t& byte, uint8_t& err);
};

}  // namespace plat
