// Board links over a descriptor and the socket back-end (see netlink.h).
#include "platform/netlink.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/failure.h"
#include "platform/pump.h"

namespace plat {

namespace {

// A connect that gives up after ms milliseconds, so that an unreachable
// emulator host cannot hold the start-up for minutes.
bool connect_within(int fd, const sockaddr* a, socklen_t len, int ms) {
  // The descriptor must already be non-blocking, as open_net_link makes it for tcp; on a blocking
  // one this call itself would wait and ms would have no effect.
  if (connect(fd, a, len) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, ms) != 1) {
    errno = ETIMEDOUT;
    return false;
  }
  // Writable only means that the attempt has ended, not that it succeeded. SO_ERROR gives the
  // outcome, which goes into errno for the caller's failure note.
  int err = 0;
  socklen_t el = sizeof err;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &el);
  errno = err;
  return err == 0;
}

}  // namespace

// Takes ownership of fd and starts watching it at once with a handler that holds this, so the
// object must stay at its address.
FdLink::FdLink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  int type = 0;
  socklen_t len = sizeof type;
  // SO_TYPE can be read only from a socket; the failure on any other descriptor is what makes
  // transmit use write instead of send.
  is_socket_ = getsockopt(fd_, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
  int fl = fcntl(fd_, F_GETFL);
  fcntl(fd_, F_SETFL, fl | O_NONBLOCK);
  update_watch();
}

FdLink::~FdLink() {
  // The watch goes before the close: its handler points to this object, and the descriptor number
  // may be given out again.
  if (fd_ >= 0) {
    unwatch_fd(fd_);
    close(fd_);
  }
}

void FdLink::update_watch() {
  if (fd_ < 0 || dead_) return;
  uint32_t ev = (reading_ ? EPOLLIN : 0u) | (want_out_ ? EPOLLOUT : 0u);
  if (!watch_fd(fd_, ev, [this](uint32_t e) { on_events(e); }))
    std::fprintf(stderr, "%s: cannot watch the link (%s)\n", name_.c_str(), std::strerror(errno));
}

size_t FdLink::transmit(const uint8_t* data, size_t n) {
  if (dead_ || n == 0) return dead_ ? 0 : n;
  // A socket whose far end has gone must give EPIPE, not a SIGPIPE.
  ssize_t w = is_socket_ ? ::send(fd_, data, n, MSG_NOSIGNAL) : ::write(fd_, data, n);
  if (w < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      std::fprintf(stderr, "%s: write failed (%s); the link is closed\n", name_.c_str(),
                   std::strerror(errno));
      dead_ = true;
      unwatch_fd(fd_);
      return 0;
    }
    w = 0;
  }
  // A short write, say 40 of 100 bytes, returns 40 and asks for EPOLLOUT; the caller keeps the
  // other 60 and on_writable tells it when to go on.
  if (size_t(w) < n && !want_out_) {
    want_out_ = true;
    update_watch();
  }
  return size_t(w);
}

bool FdLink::wait_writable(int ms) {
  if (dead_) return false;
  pollfd p{fd_, POLLOUT, 0};
  // poll also returns 1 for an error or hang-up alone, so POLLOUT itself is checked.
  return poll(&p, 1, ms) == 1 && (p.revents & POLLOUT);
}

void FdLink::set_rts(bool on) {
  if (reading_ == on) return;
  reading_ = on;
  update_watch();
}

void FdLink::decode(const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n && on_byte; ++i) on_byte(data[i], 0);
}

void FdLink::on_events(uint32_t ev) {
  // With EPOLLIN set as well, bytes may still be unread: they are taken first, and the end shows
  // later as a read of 0.
  const bool hangup = (ev & (EPOLLHUP | EPOLLERR)) && !(ev & EPOLLIN);
  // A byte read gives the input ring at most one event: no more is read
  // than the ring may take. When it may take none, the bytes (and a
  // hang-up behind them) wait in the host's buffers until it has room.
  uint8_t buf[4096];
  const size_t room = std::min(sizeof buf, input_room());
  if ((ev & EPOLLIN) || hangup) {
    if (room == 0) {
      hold_input(fd_);
      // A read with room 0 would return 0 and be taken for the far end closing.
      ev &= ~uint32_t(EPOLLIN);
    }
  }
  if (ev & EPOLLIN) {
    ssize_t r = ::read(fd_, buf, room);
    if (r > 0) {
      decode(buf, size_t(r));
    } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
      std::fprintf(stderr, "%s: the link was closed by the far end\n", name_.c_str());
      dead_ = true;
      unwatch_fd(fd_);
      return;
    }
  }
  if (hangup && room > 0) {
    std::fprintf(stderr, "%s: the link failed\n", name_.c_str());
    dead_ = true;
    unwatch_fd(fd_);
    return;
  }
  if ((ev & EPOLLOUT) && want_out_) {
    // Cleared before the callback, so that a transmit made there which falls short again can set
    // it anew. Left set, EPOLLOUT would keep firing while the link is idle.
    want_out_ = false;
    update_watch();
    if (on_writable) on_writable();
  }
}

std::unique_ptr<BoardLink> open_net_link(const std::string& spec, const std::string& name) {
  int fd = -1;
  if (spec.rfind("unix:", 0) == 0) {
    std::string path = spec.substr(5);
    sockaddr_un a{};
    // A path that fills sun_path is refused too, since the zeroed structure must keep a
    // terminating zero after it.
    if (path.empty() || path.size() >= sizeof a.sun_path) {
      note_failure(name, spec, "bad socket path");
      return nullptr;
    }
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size());
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd);
      fd = -1;
    }
  } else if (spec.rfind("tcp:", 0) == 0) {
    std::string rest = spec.substr(4);
    // The last colon splits host from port, so a host may contain colons: "::1:7000" gives "::1"
    // and "7000".
    size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= rest.size()) {
      note_failure(name, spec, "expected tcp:HOST:PORT");
      return nullptr;
    }
    std::string host = rest.substr(0, colon), port = rest.substr(colon + 1);
    addrinfo hints{}, *res = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &res) == 0) {
      // Addresses are tried in turn until one connects. The 5000 ms limit is for each, so three
      // silent ones can take 15 seconds.
      for (addrinfo* ai = res; ai && fd < 0; ai = ai->ai_next) {
        fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                    ai->ai_protocol);
        if (fd >= 0 && !connect_within(fd, ai->ai_addr, ai->ai_addrlen, 5000)) {
          close(fd);
          fd = -1;
        }
      }
      freeaddrinfo(res);
    }
  } else {
    note_failure(name, spec, "unknown link");
    return nullptr;
  }
  if (fd < 0) {
    note_failure(name, spec, std::strerror(errno));
    return nullptr;
  }
  return std::make_unique<FdLink>(fd, name);
}

}  // namespace plat
