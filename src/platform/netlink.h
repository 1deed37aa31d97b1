// Board links over a file descriptor: the common part of the serial device
// and socket back-ends (non-blocking reads and writes through the pump), and
// the socket back-end itself (tcp:HOST:PORT, unix:PATH) toward a board
// emulator running as its own program.
//
// A link reads no more bytes than the program's input ring may take
// (platform/pump.h input_room: a byte gives at most one event) and is held
// while it may take none, its bytes waiting in the host's buffers.
//
// Owned by the platform layer; built by open_board_link (boardlink.cpp).
// A link that cannot be opened notes why (platform/failure.h) and gives
// nullptr; a link whose peer goes away prints that once on stderr and then
// takes no more bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/boardlink.h"

namespace plat {

class FdLink : public BoardLink {
 public:
  FdLink(int fd, std::string name);
  ~FdLink() override;
  size_t transmit(const uint8_t* data, size_t n) override;
  // Receive flow control: while off, nothing is read, so the host's buffers
  // fill and the far end is held (by RTS on a serial device, by the socket
  // window otherwise).
  void set_rts(bool on) override;
  bool wait_writable(int ms) override;
  int fd() const { return fd_; }

 protected:
  // Turns the bytes read into (byte, error bits) for on_byte.
  virtual void decode(const uint8_t* data, size_t n);

 private:
  void on_events(uint32_t ev);
  void update_watch();
  int fd_;
  std::string name_;
  bool reading_ = true;
  bool want_out_ = false;
  bool dead_ = false;
  bool is_socket_ = false;
};

// tcp:HOST:PORT or unix:PATH (the part after the colon in `where`).
std::unique_ptr<BoardLink> open_net_link(const std::string& spec, const std::string& name);

}  // namespace plat
