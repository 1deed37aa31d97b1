// The serial device back-end (see serial.h).
#include "platform/serial.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/failure.h"
#include "platform/netlink.h"

namespace plat {

// The state outlives the call, so a mark split between two reads is still joined. 0x41 comes out
// at once; 0xFF 0x00 0x41 gives false, false, then true with 0x41 and error_bits. byte and err are
// written only when it returns true.
bool ParmrkDecoder::feed(uint8_t in, uint8_t& byte, uint8_t& err) {
  switch (state) {
    case 0:
      if (in == 0xFF) {
        state = 1;
        return false;
      }
      byte = in;
      err = 0;
      return true;
    case 1:
      if (in == 0xFF) {  // a real 0xFF
        state = 0;
        byte = 0xFF;
        err = 0;
        return true;
      }
      state = in == 0x00 ? 2 : 0;
      if (state == 0) {  // not a mark after all: deliver both bytes as data
        byte = in;
        err = 0;
        return true;
      }
      return false;
    default:
      state = 0;
      byte = in;
      err = in == 0 ? LINK_FRAMING : error_bits;  // 0xFF 0 0 is a break
      return true;
  }
}

namespace {

class SerialLink : public FdLink {
 public:
  SerialLink(int fd, const std::string& name, bool parity) : FdLink(fd, name) {
    // A mark does not say which error it was. Without parity it cannot be a parity error, so it
    // counts as framing.
    dec_.error_bits = parity ? LINK_PARITY : LINK_FRAMING;
  }

 protected:
  void decode(const uint8_t* data, size_t n) override {
    // on_byte is tested before each byte because the handler may clear it; the rest of the block
    // is then dropped.
    for (size_t i = 0; i < n && on_byte; ++i) {
      uint8_t b, e;
      if (dec_.feed(data[i], b, e)) on_byte(b, e);
    }
  }

 private:
  ParmrkDecoder dec_;
};

}  // namespace

std::unique_ptr<BoardLink> open_serial_link(const std::string& path, const LinkParams& p,
                                            const std::string& name) {
  // Refused before the open, so the device is not touched.
  if (p.handshake) {
    note_failure(name, path,
                 "an R port acknowledges every byte on the modem lines, which a serial device "
                 "here cannot follow; declare the port M (RTS/CTS) or use an emulator link");
    return nullptr;
  }
  // O_NOCTTY keeps the line from becoming the controlling terminal; O_NONBLOCK keeps the open from
  // waiting for a carrier and reads from stalling the poll loop.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    note_failure(name, path, std::strerror(errno));
    return nullptr;
  }
  struct termios2 t {};
  // This also tests the path: a plain file has no terminal settings and fails here. From here on
  // each failure must close fd.
  if (ioctl(fd, TCGETS2, &t) != 0) {
    note_failure(name, path, std::string("not a serial device (") + std::strerror(errno) + ")");
    close(fd);
    return nullptr;
  }
  // The flags are assigned, not merged, so echo, line editing, newline translation and XON/XOFF
  // left by an earlier user are all off and bytes pass raw.
  t.c_iflag = INPCK | PARMRK;
  t.c_oflag = 0;
  t.c_lflag = 0;
  t.c_cflag = CREAD | CLOCAL | BOTHER;
  switch (p.data_bits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  if (p.stop_bits == 2) t.c_cflag |= CSTOPB;
  bool parity = p.parity == 'E' || p.parity == 'O';
  if (parity) t.c_cflag |= PARENB | (p.parity == 'O' ? PARODD : 0);
  else t.c_iflag &= ~INPCK;
  if (p.rtscts) t.c_cflag |= CRTSCTS;
  t.c_ispeed = t.c_ospeed = speed_t(p.baud);
  // The input speed has its own field in c_cflag; BOTHER there makes the kernel take c_ispeed as a
  // plain number too.
  t.c_cflag |= BOTHER << IBSHIFT;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (ioctl(fd, TCSETS2, &t) != 0) {
    char what[64];
    std::snprintf(what, sizeof what, "cannot set %ld baud %d%c%d (", p.baud, p.data_bits, p.parity,
                  p.stop_bits);
    note_failure(name, path, what + std::string(std::strerror(errno)) + ")");
    close(fd);
    return nullptr;
  }
  int bits = TIOCM_RTS | TIOCM_DTR;
  // The result is not looked at, so a device without modem lines still opens.
  ioctl(fd, TIOCMBIS, &bits);
  return std::make_unique<SerialLink>(fd, name, parity);
}

}  // namespace plat
