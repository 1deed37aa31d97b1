// Board links: the byte stream that stands for one UART with a multiport
// board behind it. The board driver (src/lines/) frames its output on it and
// takes every received byte with its receive error bits; it never knows
// whether a serial device, a socket to an emulator program or the in-process
// board emulator is behind it.
//
// Back-ends (src/platform/serial.cpp, netlink.cpp): a serial device, tcp:HOST:PORT,
// unix:PATH; `emulator` hands over to the board emulator. Printers (LPT) are
// byte sinks on a file or device path. All descriptors go through the pump.
// open_board_link returns nullptr, with why noted for the start-up to show
// (platform/failure.h), when the link cannot be opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/durable.h"

namespace plat {

// Receive error bits carried with a byte (line-status register bits 1-3).
inline constexpr uint8_t LINK_OVERRUN = 0x02;
inline constexpr uint8_t LINK_PARITY = 0x04;
inline constexpr uint8_t LINK_FRAMING = 0x08;

struct LinkParams {
  long baud = 9600;
  int data_bits = 8;
  char parity = 'N';   // 'N', 'E' or 'O'
  int stop_bits = 1;
  bool rtscts = false; // hardware flow control (M ports)
  bool handshake = false; // per-byte modem-line handshake (R ports)
  int first_line = 0;     // the driver's number of the port's first line (the
                          // emulator's far ends listen from port_base + first_line)
};

class BoardLink {
 public:
  virtual ~BoardLink() = default;
  // Bytes toward the board; returns how many were taken (0: full, try again
  // on on_writable). The durable files written since their last sync reach
  // the disk first (platform/durable.h): what leaves was promised by them.
  size_t send(const uint8_t* data, size_t n) {
    sync_before_output();
    return transmit(data, n);
  }
  virtual void set_rts(bool /*on*/) {}
  // Waits at most ms milliseconds for the link to take more bytes after
  // send() returned short (the end of the program, when the pump no longer
  // runs); false when it still cannot.
  virtual bool wait_writable(int /*ms*/) { return true; }
  // Every byte from the board, with its receive error bits.
  std::function<void(uint8_t byte, uint8_t err)> on_byte;
  // Called when the link can take more after send() returned short.
  std::function<void()> on_writable;

 protected:
  // The back-end's own send.
  virtual size_t transmit(const uint8_t* data, size_t n) = 0;
};

// Opens the link of the port with I/O address io (settings [port.<io in hex>]
// link = emulator | tcp:HOST:PORT | unix:PATH | /dev/...; default emulator).
// nchannels and kind describe the board for the emulator.
std::unique_ptr<BoardLink> open_board_link(unsigned io, const LinkParams& params, int nchannels,
                                           char kind);

// A printer: bytes appended to a file or device (settings [printer.LPTn]
// path = ...; default LPTn.PRN in the current directory).
class PrinterLink {
 public:
  virtual ~PrinterLink() = default;
  // Takes one byte; returns 1 when written, 0 when busy (keep the byte and
  // retry), -1 on an error (keep the byte; retry later). Durable files are
  // synced first, as for a board link.
  int put(uint8_t byte) {
    sync_before_output();
    return print(byte);
  }

 protected:
  virtual int print(uint8_t byte) = 0;
};
std::unique_ptr<PrinterLink> open_printer_link(int lpt);

}  // namespace plat
