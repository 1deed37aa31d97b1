// Opening the link of a port by its settings, and the printer sink (see
// boardlink.h).
#include "platform/boardlink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/emulator/board_emulator.h"
#include "platform/failure.h"
#include "platform/netlink.h"
#include "platform/serial.h"
#include "platform/settings.h"

namespace plat {

std::unique_ptr<BoardLink> open_board_link(unsigned io, const LinkParams& params, int nchannels,
                                           char kind) {
  char sec[16], name[24];
  std::snprintf(sec, sizeof sec, "port.%X", io);
  std::snprintf(name, sizeof name, "port %X", io);
  std::string link = setting(sec, "link", "emulator");
  if (link.empty() || link == "emulator") {
    return emu::open_in_process(io, params, nchannels, kind);  // notes why it refuses
  }
  if (link.rfind("tcp:", 0) == 0 || link.rfind("unix:", 0) == 0) return open_net_link(link, name);
  if (link[0] == '/') return open_serial_link(link, params, name);
  note_failure(name, link, "unknown link (emulator, tcp:HOST:PORT, unix:PATH or /dev/...)");
  return nullptr;
}

namespace {

// Appends to a file or writes to a device. A device that cannot take the
// byte now is busy (0); a failed write is an error (-1); the caller keeps the
// byte either way.
class FilePrinter : public PrinterLink {
 public:
  explicit FilePrinter(int fd) : fd_(fd) {}
  ~FilePrinter() override { close(fd_); }
  int print(uint8_t byte) override {
    ssize_t w = ::write(fd_, &byte, 1);
    if (w == 1) return 1;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    return -1;
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<PrinterLink> open_printer_link(int lpt) {
  char sec[16], def[16];
  std::snprintf(sec, sizeof sec, "printer.LPT%d", lpt);
  std::snprintf(def, sizeof def, "LPT%d.PRN", lpt);
  std::string path = setting(sec, "path", def);
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    note_failure("LPT" + std::to_string(lpt), path, std::strerror(errno));
    return nullptr;
  }
  return std::make_unique<FilePrinter>(fd);
}

}  // namespace plat
