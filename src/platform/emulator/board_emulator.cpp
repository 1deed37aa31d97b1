// The board emulator behind board_emulator.h: the board's command parser in
// its loader modes and in working mode, the channel multiplexer with its
// timed output, the far ends of the channels on TCP, the in-process link and
// the socket server of tools/vobemu.
//
// Replies and channel input reach the centre only from the pump (call_at),
// never inside BoardLink::send(), as bytes from a real board would.
// Failures: far ends that cannot listen or connect are reported once on
// stderr; a server that cannot listen returns 1.
#include "platform/emulator/board_emulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/emulator/line_signal.h"
#include "platform/failure.h"
#include "platform/pump.h"
#include "platform/settings.h"

namespace plat::emu {

namespace {

constexpr uint8_t CMD = 0xFF;            // begins a command and a reply; address of channel 127
constexpr int SERVICE = 127;             // service channel in working mode
constexpr uint32_t MEM_SIZE = 1u << 20;  // one megabyte of board memory
constexpr char LOADER_LABEL[] = "0.99.0000.0000";
constexpr uint16_t LINE_REGS = LINE_REGISTERS;  // the line interface's first register
constexpr uint8_t kRegUnknown = 1;       // a teleprinter's register before its first shift
constexpr uint8_t kFiguresShift = 0xF8;  // CP866 bytes of the figures shift and of the
constexpr uint8_t kWhoAreYou = 0xF7;     // answer-back request in the lent code

TeleprinterCode g_code{};                // lent by the line layer (set_teleprinter_code)

uint8_t sum8(const std::vector<uint8_t>& v) {
  unsigned s = 0;
  for (uint8_t b : v) s += b;
  return uint8_t(s);
}

std::string hex_of(unsigned io) {
  char b[16];
  std::snprintf(b, sizeof b, "%X", io);
  return b;
}

void set_nonblock(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Codes of the far ends on their way to the centre (queued for the pump's
// next calls, not yet in the input ring): each is counted while the call
// that carries it exists, so a pump reset that drops the call drops it too.
long g_codes_on_way = 0;
struct OnTheWay {
  OnTheWay() { ++g_codes_on_way; }
  ~OnTheWay() { --g_codes_on_way; }
  OnTheWay(const OnTheWay&) = delete;
  OnTheWay& operator=(const OnTheWay&) = delete;
};

// A teleprinter far end turns one byte into at most four codes (the
// answer-back key behind its register shift); a raw one into one.
constexpr size_t kCodesPerByte = 4;

// How many bytes a far end may read now: what the input ring may still take
// from the links, less the codes already on their way to it.
size_t far_room() {
  const size_t room = input_room();
  const size_t way = size_t(g_codes_on_way);
  return room > way ? (room - way) / kCodesPerByte : 0;
}

// A byte stream on one descriptor with an output buffer. What one turn of the
// pump writes goes out in one send at the next turn (a board at 800 baud on
// every channel would otherwise cost a system call per code); the rest is
// drained on EPOLLOUT.
struct Stream {
  int fd = -1;
  std::vector<uint8_t> out;
  uint64_t flush_call = 0;
  std::function<void(const uint8_t*, size_t)> on_data;
  std::function<void()> on_close;
  // Its bytes become codes toward the centre (a far end): it reads no more
  // than the input ring may take and is held while it may take none.
  bool feeds_centre = false;

  ~Stream() { close_fd(); }
  void close_fd() {
    if (flush_call) {
      cancel_call(flush_call);
      flush_call = 0;
    }
    if (fd >= 0) {
      unwatch_fd(fd);
      ::close(fd);
      fd = -1;
    }
    out.clear();
  }
  void attach(int f) {
    fd = f;
    set_nonblock(fd);
    watch_fd(fd, EPOLLIN, [this](uint32_t ev) { ready(ev); });
  }
  void write(const uint8_t* d, size_t n) {
    if (fd < 0) return;
    out.insert(out.end(), d, d + n);
    if (!flush_call)
      flush_call = call_at(mono_ms(), [this] {
        flush_call = 0;
        flush();
      });
  }
  void flush() {
    while (!out.empty()) {
      ssize_t w = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
      if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (w <= 0) return;  // the reader side will see the close
      out.erase(out.begin(), out.begin() + w);
    }
    modify_fd(fd, out.empty() ? EPOLLIN : (EPOLLIN | EPOLLOUT));
  }
  void ready(uint32_t ev) {
    if (ev & EPOLLOUT) flush();
    if (ev & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
      uint8_t buf[512];
      const size_t want = feeds_centre ? std::min(sizeof buf, far_room()) : sizeof buf;
      if (want == 0) {
        hold_input(fd);  // the bytes, and a close behind them, wait in the socket
        return;
      }
      ssize_t r = ::recv(fd, buf, want, 0);
      if (r > 0) {
        if (on_data) on_data(buf, size_t(r));
        return;
      }
      if (r < 0 && (errno == EAGAIN || errno == EINTR)) return;
      close_fd();
      if (on_close) on_close();  // may destroy this stream: nothing after it
    }
  }
};

int listen_tcp(const std::string& host, int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
    ::close(fd);
    errno = EINVAL;  // no IPv4 address
    return -1;
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  set_nonblock(fd);
  return fd;
}

// A connection to HOST:PORT, -1 when none is made. own_port binds the
// socket first to the address it calls, as a host may hand out to a call
// the very port it calls (tests).
int connect_tcp(const std::string& hostport, bool own_port = false) {
  auto colon = hostport.rfind(':');
  if (colon == std::string::npos) return -1;
  std::string host = hostport.substr(0, colon);
  int port = std::atoi(hostport.c_str() + colon + 1);
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 ||
      (own_port && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A connection to itself: a call to a port nobody listens on, from that
// very port (a port of the host's range for calls), meets itself and is
// made. It reaches no partner.
bool self_connected(int fd) {
  sockaddr_in own{}, peer{};
  socklen_t lo = sizeof own, lp = sizeof peer;
  return ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &lo) == 0 &&
         ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &lp) == 0 && own.sin_port == peer.sin_port &&
         own.sin_addr.s_addr == peer.sin_addr.s_addr;
}

// Whether a UTF-8 text ends inside a character: the bytes of that
// character's beginning, which the next read completes.
size_t cut_utf8_tail(std::string_view s) {
  for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto b = static_cast<unsigned char>(s[s.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return len > back ? back : 0;
  }
  return 0;
}

// A far end that has gone holds its line in clear, as a cut line does: the
// clear is repeated at this interval until a far end connects again.
constexpr uint64_t kClearRepeatMs = 1000;

// The block protocol of a computer far end: the start byte, the reset in
// place of a header byte, data bytes in a block, their wire bytes, the most
// blocks a message may have (a count of 127 would read as the reset).
constexpr uint8_t kBlkStart = 'U', kBlkReset = 127;
constexpr int kBlkData = 56, kBlkWire = 64, kBlkMaxBlocks = 126;
// Messages a computer far end keeps for a client not connected.
constexpr size_t kBlkUnread = 256;

// The commands of the measuring tools on a channel: the raw board bytes of
// the system codes 180-195.
constexpr uint8_t kOndStop = 0x50;     // 180: the capture going stops
constexpr uint8_t kOndReset = 0x51;    // 181: the recording begins again
constexpr uint8_t kOndCapture = 0x4F;  // 182: the recording goes to the centre
constexpr uint8_t kMsrStart = 0x5C;    // 184: the meter starts
constexpr uint8_t kMsrRestart = 0x5D;  // 185: it starts counting again
constexpr uint8_t kMsrResult = 0x5E;   // 186: its result is asked (and answered with it)
constexpr uint8_t kMsrStop = 0x5F;     // 187: the meter stops
constexpr uint8_t kGenStart = 0x6C;    // 188: the generator starts at 0 %
constexpr uint8_t kGenLevel = 0x6D;    // 189-193: its level 0, 10, 20, 30, 40 %
constexpr uint8_t kGenStop = 0x73;     // 195: the generator stops
bool measuring_command(uint8_t b) {
  return (b >= 0x4F && b <= 0x52) || (b >= 0x5C && b <= 0x5F) || (b >= 0x6C && b <= 0x73);
}
// A capture goes to the centre in runs of this many bytes, one run every
// kStreamStepMs while the input ring has room for two.
constexpr size_t kStreamRun = 96;
constexpr uint64_t kStreamStepMs = 10;

// Wire bytes of n data bytes: each group of 7 as its low parts and one byte
// of their top bits.
int blk_wire_of(int n) { return n / 7 * 8 + (n % 7 ? n % 7 + 1 : 0); }

// The data of a block's wire bytes appended to msg; false when they cannot
// be a block (a last group without data).
bool blk_unpack(const std::vector<uint8_t>& w, std::string& msg) {
  if (w.empty() || w.size() % 8 == 1) return false;
  for (size_t g = 0; g < w.size(); g += 8) {
    const size_t n = std::min<size_t>(8, w.size() - g) - 1;  // data bytes of the group
    const uint8_t top = w[g + n];
    for (size_t i = 0; i < n; ++i) msg += char(w[g + i] | ((top >> i) & 1 ? 0x80 : 0));
  }
  return true;
}

std::map<unsigned, Board*>& registry() {
  static std::map<unsigned, Board*> r;
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------

class Board {
 public:
  Board(unsigned io, int nchannels, char kind, bool registered, int first_line = 0);
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Bytes from host `host` (a centre's link; several may share the board).
  void feed(const uint8_t* d, size_t n, int host = 0);
  // Bytes to a host: replies to the host that asked, channel input to the
  // host that holds the board.
  std::function<void(int host, const uint8_t*, size_t)> to_host;
  // The host that holds the board: -1 none; the only host of an in-process
  // board holds it from the start.
  int holder = -1;
  // A host has gone: a holder that went leaves the board unheld.
  void host_gone(int host);
  // Bytes written to the far ends that the far ends have not yet taken in.
  long far_in_flight() const;
  // Connections of far ends the listening channels have not yet accepted.
  int far_calls_waiting() const;
  void set_far_distortion(int ch, int pct) {
    if (ch >= 0 && ch < int(chan_.size())) chan_[ch].far_pct = std::clamp(pct, 0, MAX_DISTORTION);
  }

  Faults faults;
  BoardView v;
  int speed_reply[128];
  std::string wire;  // hex of every byte from the centre
  std::vector<FarFault> far_faults;  // far ends that could not listen

 private:
  struct Channel {
    int speed = 1;           // speed code 1..5 (0: 50 baud)
    uint64_t busy_until = 0;  // when the last queued character has gone out
    Stream far;
    int listen_fd = -1;
    std::string connect_to;
    int8_t raw = -1;               // far-end mode of this channel: 1 raw, 0 teleprinter, -1 the board's
    uint8_t rx_reg = kRegUnknown;  // register of codes towards the far end (teleprinter)
    uint8_t tx_reg = kRegUnknown;  // register of codes from the far end
    std::string cut;               // teleprinter: the beginning of a character the last read cut off
    uint64_t clear_call = 0;       // the next clear of a far end that has gone (0: none)
    std::string sw;                // a commutation command begun: ',' and what followed
    // A computer far end (far.<c> = blocks): the board itself is the far
    // computer and speaks the block protocol with the centre; its client
    // on TCP gives and takes whole messages, each as a 2-byte
    // little-endian length and the bytes.
    bool blocks = false;
    // A loop-back plug (far.<c> = loop): each code the centre sends comes
    // back to it once it has gone out; no far end listens.
    bool loop = false;
    struct {
      // From the centre: 0 waits for the start byte, 1-4 the header's
      // length, count, number and check byte, 5 the data.
      int rx = 0;
      bool first = true;  // the block being received is the message's first
      int len = 0, count = 0, number = 0, expect = 0;
      std::vector<uint8_t> wire;
      std::string msg;
      // To the centre: the messages waiting (the first is going while
      // `sending`), its block going, and the acknowledgement's step
      // (0 the start byte, 1-3 the header 2 1 0, 4 the check byte, 5 the code).
      std::deque<std::string> queue;
      bool sending = false;
      int block = 0, ack = 0;
      std::string framing;             // the client's bytes not yet a whole message
      std::deque<std::string> unread;  // messages for a client not connected
    } blk;
    // The line's wires and the board's measuring tools on them
    // (line_signal.h): the generator's distortion of the characters the
    // board sends, the far end's of those it receives (distortion.<c>),
    // and the bytes of a capture not yet sent to the centre.
    LineSignal sig;
    int gen_pct = 0;
    int far_pct = 0;
    std::vector<uint8_t> stream;
    size_t streamed = 0;
    uint64_t stream_call = 0;
  };

  void loader_byte(uint8_t b);
  void loader_command();
  void working_byte(uint8_t b);
  void service_command(uint8_t letter);
  void channel_byte(int ch, uint8_t b);
  void channel_output(int ch, uint8_t b);
  // The measuring tools.
  void measure(int ch, uint8_t b);
  void stream_run(int ch);
  void stream_later(int ch, uint64_t at);
  void draw_sent(int ch, uint8_t code, uint64_t at_ms);
  void draw_received(int ch, uint8_t code);

  // Replies to the centre.
  void reply(std::vector<uint8_t> bytes, bool has_check, bool is_status);
  void reply_status(bool ok) { reply({CMD, uint8_t(ok ? 1 : 0)}, false, true); }
  void to_centre_later(uint64_t at, std::vector<uint8_t> bytes, int host);
  void channel_to_centre(int ch, uint8_t b, uint64_t at = 0);

  // Far ends.
  void open_far_ends();
  void far_accept(int ch);
  void far_attach(int ch, int fd);
  void far_data(int ch, const uint8_t* d, size_t n);
  void far_closed(int ch);
  void hold_clear(int ch);
  void far_send(int ch, uint8_t b);
  void try_connect(int ch);
  // The computer far end.
  void blk_from_centre(int ch, uint8_t b);
  void blk_acked(int ch, uint8_t b);
  void blk_ack(int ch, uint8_t code);
  void blk_send_next(int ch);
  void blk_send_block(int ch);
  void blk_from_client(int ch, const uint8_t* d, size_t n);
  void blk_to_client(int ch, const std::string& msg);
  bool tty(int ch) const { return chan_[ch].raw >= 0 ? chan_[ch].raw == 0 : !raw_; }

  int baud(int ch) const {
    static const int bauds[6] = {50, 50, 100, 200, 400, 800};
    int c = chan_[ch].speed;
    return bauds[(c >= 0 && c <= 5) ? c : 0];
  }
  uint64_t char_ms(int ch) const { return uint64_t(7500 / baud(ch)); }  // 7.5 units a character
  std::string label() const;

  unsigned io_;
  int first_line_;  // the centre's number of channel 0's line
  char kind_;       // 'I': computer ports, every byte of a channel is data
  bool registered_;
  bool raw_ = false;
  std::string host_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::vector<uint8_t> mem_;
  std::vector<bool> written_;
  uint32_t seg_ = 0, addr_ = 0;
  // What one host's bytes have begun: its link's own parse state.
  struct HostParse {
    std::vector<uint8_t> cmd;  // the loader command being collected
    int rx_channel = -1;       // working mode: channel of the last address byte
    int take = 0;              // bytes still to come of a take-over command
    uint8_t take_arg[2] = {};
  };
  std::map<int, HostParse> parse_;
  int from_ = 0;                 // the host whose bytes are being taken
  HostParse* hp_ = nullptr;      // its parse state
  std::vector<uint8_t>& cmd_() { return hp_->cmd; }
  // The host may change the board: it holds it, or nobody does.
  bool may_change() const { return holder < 0 || holder == from_; }
  void take_over();
  std::vector<Channel> chan_;
  std::vector<uint64_t> retries_;
  // The I/O ports written ('O'); read ('I') through io_read.
  std::map<uint16_t, uint16_t> ports_;
  uint16_t io_read(uint16_t adr) const;
  char image_label_[32] = {};
};

Board::Board(unsigned io, int nchannels, char kind, bool registered, int first_line)
    : io_(io), first_line_(first_line), kind_(kind), registered_(registered), mem_(MEM_SIZE), written_(MEM_SIZE),
      chan_(size_t(nchannels < 1 ? 1 : nchannels > 128 ? 128 : nchannels)) {
  v.nchannels = int(chan_.size());
  for (int& c : v.connected) c = -1;
  for (int& c : speed_reply) c = -1;
  if (registered_) registry()[io_] = this;
  open_far_ends();
}

Board::~Board() {
  for (auto& c : chan_) {
    if (c.clear_call) cancel_call(c.clear_call);
    if (c.stream_call) cancel_call(c.stream_call);
    if (c.listen_fd >= 0) {
      unwatch_fd(c.listen_fd);
      ::close(c.listen_fd);
    }
  }
  for (uint64_t id : retries_) cancel_call(id);
  if (registered_) {
    auto it = registry().find(io_);
    if (it != registry().end() && it->second == this) registry().erase(it);
  }
}

std::string Board::label() const {
  std::string l = v.mode == '0' ? std::string(LOADER_LABEL) : std::string(image_label_, 31);
  l.resize(31, '.');
  return l;
}

void Board::host_gone(int host) {
  parse_.erase(host);
  if (holder == host) holder = -1;
}

// The host takes its orders: FF 2B 0E 00 (in working mode the FF is the
// service channel's address, so the board sees '+', 0E, 00).
void Board::take_over() {
  holder = from_;
  reply({CMD, '?'}, false, false);
}

void Board::feed(const uint8_t* d, size_t n, int host) {
  static const char* hx = "0123456789ABCDEF";
  from_ = host;
  hp_ = &parse_[host];
  for (size_t i = 0; i < n; ++i) {
    if (!wire.empty()) wire += ' ';
    wire += hx[d[i] >> 4];
    wire += hx[d[i] & 15];
    if (v.mode == '2')
      working_byte(d[i]);
    else
      loader_byte(d[i]);
  }
}

// --- loader modes: 0xFF, letter, arguments, check byte ---------------------

// Bytes of a command after 0xFF and the letter, the check byte included; -1
// for a letter the loader does not know. '/' and '3' carry no check byte.
static int loader_length(const std::vector<uint8_t>& c) {
  switch (c[1]) {
    case '/': case '3': return 0;
    case '+': return 2;
    case '.': case 'G': return 1;
    case 'A': case 'a': case 'W': case 'V': case 'I': return 3;
    case 'v': case 'p': case 'r': return 2;
    case 'P': return 18;
    case 'O': return 5;
    case 'w': return c.size() < 3 ? 1 : int(c[2]) + 2;
    default: return -1;
  }
}

void Board::loader_byte(uint8_t b) {
  if (cmd_().empty()) {
    if (b == CMD) cmd_().push_back(b);  // anything else between commands is noise
    return;
  }
  cmd_().push_back(b);
  int need = loader_length(cmd_());
  if (need < 0) {
    cmd_().clear();
    if (b == CMD) cmd_().push_back(b);
    return;
  }
  if (int(cmd_().size()) - 2 < need) return;
  if (cmd_()[1] == 'w' && cmd_().size() == 3 && (cmd_()[2] == 0 || cmd_()[2] > 127)) {
    cmd_().push_back(0);  // a count the loader refuses: answer at once
  }
  loader_command();
  cmd_().clear();
}

void Board::loader_command() {
  std::vector<uint8_t> c = cmd_();
  uint8_t letter = c[1];
  if (letter == '/') {
    reply({uint8_t(v.mode)}, false, false);
    return;
  }
  if (letter == '3') {
    std::string l = label();
    reply(std::vector<uint8_t>(l.begin(), l.end()), false, false);
    return;
  }
  if (letter == '+') {
    if (c[2] == 0x0E && c[3] == 0x00) take_over();
    return;
  }
  // A host that does not hold the board cannot change it.
  if (!may_change()) return;
  uint8_t check = c.back();
  c.pop_back();
  bool sum_ok = sum8(c) == check;
  bool loader = v.mode == '0', loaded = v.mode == '1';
  switch (letter) {
    case '.':
      if (!sum_ok) return;
      v.mode = '0';  // back to the resident loader: a fresh image must come
      std::fill(written_.begin(), written_.end(), false);
      v.loaded = 0;
      for (auto& ch : chan_) ch.busy_until = 0;
      return;
    case 'A':
    case 'a':
      if (sum_ok && loader) (letter == 'A' ? seg_ : addr_) = uint32_t(c[2]) << 8 | c[3];
      reply_status(sum_ok && loader);
      return;
    case 'G': {
      if (!sum_ok) return reply_status(false);
      if (loaded) {
        if (faults.refuse_start > 0) {
          --faults.refuse_start;
          return reply_status(false);
        }
        ++v.starts;
        v.mode = '2';
        for (Channel& k : chan_) k.sig.recorder_reset(mono_ms() * 1000);
        holder = from_;
        hp_->rx_channel = -1;
        reply_status(true);
        // The firmware finds the lines whose far end is already there.
        for (int ch = 0; ch < int(chan_.size()); ++ch)
          if (chan_[ch].far.fd >= 0) channel_to_centre(ch, 'K');
        return;
      }
      // Go: the image at seg:addr must be complete.
      uint32_t at = ((seg_ << 4) + addr_) % MEM_SIZE;
      bool ok = at + 39 <= MEM_SIZE && std::memcmp(&mem_[at], "ZVB1", 4) == 0;
      uint32_t len = 0;
      if (ok) {
        len = mem_[at + 4] | mem_[at + 5] << 8 | mem_[at + 6] << 16 | uint32_t(mem_[at + 7]) << 24;
        ok = len >= 39 && len <= MEM_SIZE - at;
      }
      for (uint32_t i = 0; ok && i < len; ++i) ok = written_[at + i];
      if (ok) {
        std::memcpy(image_label_, &mem_[at + 8], 31);
        v.mode = '1';
      }
      return reply_status(ok);
    }
    case 'w': {
      int n = c[2];
      bool ok = sum_ok && n >= 1 && n <= 127;
      if (ok) {
        for (int i = 0; i < n; ++i) {
          uint32_t at = ((seg_ << 4) + addr_ + uint32_t(i)) % MEM_SIZE;
          mem_[at] = c[3 + i];
          written_[at] = true;
        }
        addr_ = (addr_ + uint32_t(n)) & 0xFFFF;
        v.loaded += uint32_t(n);
      }
      return reply_status(ok);
    }
    case 'r': {
      int n = c[2];
      if (!sum_ok || n < 1 || n > 127) return reply_status(false);
      std::vector<uint8_t> r{CMD, uint8_t(n)};
      for (int i = 0; i < n; ++i) r.push_back(mem_[((seg_ << 4) + addr_ + uint32_t(i)) % MEM_SIZE]);
      r.push_back(sum8(r));
      return reply(r, true, false);
    }
    case 'I': {
      if (!sum_ok) return reply_status(false);
      const uint16_t value = io_read(uint16_t(c[2] << 8 | c[3]));
      std::vector<uint8_t> r{CMD, uint8_t(value >> 8), uint8_t(value)};
      r.push_back(sum8(r));
      return reply(r, true, false);
    }
    case 'O':
      if (!sum_ok) return reply_status(false);
      ports_[uint16_t(c[2] << 8 | c[3])] = uint16_t(c[4] << 8 | c[5]);
      return reply({CMD, CMD}, true, false);
    default:
      break;
  }
  // Channel commands: the firmware must be loaded and stopped.
  int ch = c[2];
  bool ok = sum_ok && loaded && ch < int(chan_.size());
  switch (letter) {
    case 'V':
      if (ok && faults.refuse_speed > 0) {
        --faults.refuse_speed;
        ok = false;
      }
      if (ok) {
        v.speed_code[ch] = c[3];
        chan_[ch].speed = c[3] & 0x07;
      }
      return reply_status(ok);
    case 'v': {
      if (!ok) return;  // the answer has no status: a refused query goes unanswered
      int code = speed_reply[ch] >= 0 ? speed_reply[ch] : (v.speed_code[ch] & 0x07);
      return reply({CMD, uint8_t(code)}, false, false);
    }
    case 'P':
      if (ok) std::memcpy(v.parprot[ch], &c[3], 16);
      return reply_status(ok);
    case 'p': {
      if (!ok) return;
      std::vector<uint8_t> r{CMD};
      r.insert(r.end(), v.parprot[ch], v.parprot[ch] + 16);
      r.push_back(sum8(r));
      return reply(r, true, false);
    }
    case 'W': {
      int b = c[3];
      ok = ok && b < int(chan_.size()) && b != ch;
      if (ok) {
        v.connected[ch] = b;
        v.connected[b] = ch;
      }
      return reply_status(ok);
    }
    default:
      return;
  }
}

// The line interface of each group of 16 channels g: the registers at
// LINE_REGS + 8g: +0 and +1 the two output registers, +2 and +3 the two
// input registers, +4 and +5 the two current-check registers. It is looped
// back: each input register reads its output register, and current flows
// on a line whose first output bit is set and second clear. Any other port
// reads what was last written to it, or its own address.
uint16_t Board::io_read(uint16_t adr) const {
  auto at = [&](uint16_t a) {
    auto it = ports_.find(a);
    return it == ports_.end() ? uint16_t(0) : it->second;
  };
  const int groups = (int(chan_.size()) + 15) / 16;
  if (adr >= LINE_REGS && adr < LINE_REGS + 8 * groups) {
    const uint16_t base = uint16_t(adr - (adr - LINE_REGS) % 8), k = uint16_t((adr - LINE_REGS) % 8);
    const uint16_t o1 = at(base), o2 = at(uint16_t(base + 1));
    switch (k) {
      case 0: case 1: return at(adr);
      case 2: return o1;
      case 3: return o2;
      case 4: case 5: return uint16_t(o1 & ~o2);
      default: return 0;
    }
  }
  auto it = ports_.find(adr);
  return it == ports_.end() ? adr : it->second;
}

// --- working mode: address bytes 0x80 + channel ----------------------------

void Board::working_byte(uint8_t b) {
  if (b >= 0x80) {
    hp_->rx_channel = b - 0x80;
    return;
  }
  if (hp_->rx_channel < 0) return;
  if (hp_->rx_channel == SERVICE)
    service_command(b);
  else if (hp_->rx_channel < int(chan_.size()) && may_change())
    channel_byte(hp_->rx_channel, b);
}

void Board::service_command(uint8_t letter) {
  HostParse& h = *hp_;
  if (h.take > 0) {
    h.take_arg[2 - h.take] = letter;
    if (--h.take == 0 && h.take_arg[0] == 0x0E && h.take_arg[1] == 0x00) take_over();
    return;
  }
  std::vector<uint8_t> r;
  if (letter == '+') {
    h.take = 2;
    return;
  }
  if (letter == '/') {
    r = {CMD, uint8_t(v.mode)};
  } else if (letter == '3') {
    for (char ch : label()) {
      r.push_back(CMD);
      r.push_back(uint8_t(ch));
    }
  } else if (letter == '.') {
    if (!may_change()) return;  // only the host that holds the board stops it
    v.mode = '1';  // the firmware stops; the loaded image stays
    hp_->rx_channel = -1;
    return;
  } else {
    return;
  }
  reply(r, false, false);
}

void Board::channel_byte(int ch, uint8_t b) {
  Channel& c = chan_[ch];
  if (c.blocks) return blk_from_centre(ch, b);  // every byte is the protocol's
  // The commutation commands of a 'K' board on a line's output: ',' ')' or
  // ',' '*', then the two lines of the pair (channels of this board):
  // connect them through, or part them. A ',' followed by anything else is
  // an ordinary output byte.
  if (kind_ != 'I' && (b == ',' || !c.sw.empty())) {
    c.sw.push_back(char(b));
    if (c.sw.size() == 2 && c.sw[1] != ')' && c.sw[1] != '*') {
      c.sw.clear();
      channel_output(ch, ',');
      return channel_byte(ch, b);
    }
    if (c.sw.size() < 4) return;
    const bool connect = c.sw[1] == ')';
    const int a = uint8_t(c.sw[2]), z = uint8_t(c.sw[3]);
    c.sw.clear();
    const int n = int(chan_.size());
    if (a >= n || z >= n || a == z) return;
    if (connect) {
      v.connected[a] = z;
      v.connected[z] = a;
    } else {
      if (v.connected[a] == z) v.connected[a] = -1;
      if (v.connected[z] == a) v.connected[z] = -1;
    }
    return;
  }
  channel_output(ch, b);
}

void Board::channel_output(int ch, uint8_t b) {
  Channel& c = chan_[ch];
  uint64_t now = mono_ms();
  if (c.busy_until < now) c.busy_until = now;
  // A computer port has no portion marks: each byte is data, at the
  // channel's speed.
  if (kind_ == 'I') {
    c.busy_until += char_ms(ch);
    std::weak_ptr<int> alive = alive_;
    call_at(c.busy_until, [this, alive, ch, b] {
      if (!alive.expired()) far_send(ch, b);
    });
    return;
  }
  if (b == 0x20) {  // end of a portion: ready once it has gone out
    if (faults.hold_output) {
      if (faults.hold_output > 0) --faults.hold_output;
      return;
    }
    channel_to_centre(ch, '{', c.busy_until);
    return;
  }
  if (measuring_command(b)) return measure(ch, b);  // for the board, not the line
  if (b < 0x20) {
    draw_sent(ch, b, c.busy_until);  // it goes out once the one before has gone
    c.busy_until += char_ms(ch);
  }
  uint64_t at = c.busy_until;
  std::weak_ptr<int> alive = alive_;
  call_at(at, [this, alive, ch, b] {
    if (!alive.expired()) far_send(ch, b);
  });
}

// --- the measuring tools ------------------------------------------------------

// A character on the sent wire from at_ms on, with the generator's
// distortion; a loop-back plug puts the same signal on the received wire.
void Board::draw_sent(int ch, uint8_t code, uint64_t at_ms) {
  Channel& c = chan_[ch];
  c.sig.draw(true, code, at_ms * 1000, baud(ch), c.gen_pct);
  if (c.loop) c.sig.draw(false, code, at_ms * 1000, baud(ch), c.gen_pct);
}

// A character of the far end on the received wire, with its distortion.
void Board::draw_received(int ch, uint8_t code) {
  Channel& c = chan_[ch];
  c.sig.draw(false, code, mono_ms() * 1000, baud(ch), c.far_pct);
}

void Board::measure(int ch, uint8_t b) {
  Channel& c = chan_[ch];
  const uint64_t now_us = mono_ms() * 1000;
  auto stop_stream = [&] {
    if (c.stream_call) cancel_call(c.stream_call);
    c.stream_call = 0;
    c.stream.clear();
    c.streamed = 0;
  };
  switch (b) {
    case kOndStop:
      return stop_stream();
    case kOndReset:
      stop_stream();
      return c.sig.recorder_reset(now_us);
    case kOndCapture: {
      stop_stream();
      c.stream.push_back('O');
      for (uint16_t w : c.sig.capture(now_us, baud(ch))) {
        uint8_t three[3];
        trace_word_chars(w, three);
        c.stream.insert(c.stream.end(), three, three + 3);
      }
      return stream_later(ch, mono_ms());
    }
    case kMsrStart:
    case kMsrRestart:
      return c.sig.meter_start(now_us);
    case kMsrStop:
      return c.sig.meter_stop();
    case kMsrResult: {
      if (!c.sig.meter_on() || v.mode != '2' || holder < 0) return;
      // The answer and its result byte in one run: nothing comes between them.
      const uint8_t run[4] = {uint8_t(0x80 + ch), kMsrResult, uint8_t(0x80 + ch),
                              uint8_t(0x40 | c.sig.meter_result(now_us))};
      return to_centre_later(mono_ms(), std::vector<uint8_t>(run, run + 4), holder);
    }
    case kGenStart:
    case kGenStop:
      c.gen_pct = 0;
      return;
    default:
      if (b >= kGenLevel && b < kGenLevel + 5) c.gen_pct = (b - kGenLevel) * 10;
      return;  // 183 and 194 mean nothing to this board
  }
}

// The next run of a capture's bytes, when the centre's input ring has room.
void Board::stream_run(int ch) {
  Channel& c = chan_[ch];
  c.stream_call = 0;
  if (v.mode != '2' || holder < 0) {
    c.stream.clear();
    c.streamed = 0;
    return;
  }
  if (input_room() >= 2 * kStreamRun) {
    std::vector<uint8_t> run;
    for (size_t k = 0; k < kStreamRun && c.streamed < c.stream.size(); ++k) {
      run.push_back(uint8_t(0x80 + ch));
      run.push_back(c.stream[c.streamed++]);
    }
    if (to_host) to_host(holder, run.data(), run.size());
  }
  if (c.streamed >= c.stream.size()) {
    c.stream.clear();
    c.streamed = 0;
    return;
  }
  stream_later(ch, mono_ms() + kStreamStepMs);
}

void Board::stream_later(int ch, uint64_t at) {
  std::weak_ptr<int> alive = alive_;
  chan_[ch].stream_call = call_at(at, [this, alive, ch] {
    if (!alive.expired()) stream_run(ch);
  });
}

// --- replies ----------------------------------------------------------------

void Board::reply(std::vector<uint8_t> bytes, bool has_check, bool is_status) {
  if (faults.no_reply != 0) {
    if (faults.no_reply > 0) --faults.no_reply;
    return;
  }
  if (has_check && faults.bad_check > 0) {
    --faults.bad_check;
    bytes.back() ^= 0x5A;
  }
  if (is_status && faults.bad_status > 0) {
    --faults.bad_status;
    bytes.back() = 0;
  }
  if (faults.no_lead > 0) {
    --faults.no_lead;
    bytes.assign(12, 0x11);
  } else if (faults.cut > 0 && bytes.size() > 1) {
    --faults.cut;
    bytes.resize(1);
  }
  to_centre_later(mono_ms() + uint64_t(faults.late_ms), std::move(bytes), from_);
}

void Board::to_centre_later(uint64_t at, std::vector<uint8_t> bytes, int host) {
  std::weak_ptr<int> alive = alive_;
  call_at(at, [this, alive, host, bytes = std::move(bytes)] {
    if (!alive.expired() && to_host) to_host(host, bytes.data(), bytes.size());
  });
}

void Board::channel_to_centre(int ch, uint8_t b, uint64_t at) {
  if (v.mode != '2') return;  // the firmware is not running: the channel is dead
  if (holder < 0) return;     // nobody takes the board's input now
  if (b == '{') {             // a ready bit of the driver, no event of the ring
    to_centre_later(at ? at : mono_ms(), {uint8_t(0x80 + ch), b}, holder);
    return;
  }
  std::weak_ptr<int> alive = alive_;
  call_at(at ? at : mono_ms(), [this, alive, host = holder, ch, b, way = std::make_shared<OnTheWay>()] {
    const uint8_t bytes[2] = {uint8_t(0x80 + ch), b};
    if (!alive.expired() && to_host) to_host(host, bytes, 2);
  });
}

// --- far ends ----------------------------------------------------------------

void Board::open_far_ends() {
  std::string sec = "emulator." + hex_of(io_);
  auto get = [&](const char* key, const char* def) {
    return setting(sec, key, setting("emulator", key, def));
  };
  std::string far = get("far", "tty");
  raw_ = far.size() == 3 && (far[0] | 0x20) == 'r' && (far[1] | 0x20) == 'a' && (far[2] | 0x20) == 'w';
  host_ = get("host", "127.0.0.1");
  // Channel c listens on port_base + the board's first line + c, so that
  // every line of the centre has a port of its own; a base set for this
  // board alone counts from its channel 0.
  std::string own = setting(sec, "port_base");
  long base = std::atol((own.empty() ? setting("emulator", "port_base", "0") : own).c_str());
  if (base > 0 && own.empty()) base += first_line_;
  for (int ch = 0; ch < int(chan_.size()); ++ch) {
    // A channel of its own mode; one joined to another emulator's channel
    // passes the codes as they are.
    const std::string mode = setting(sec, "far." + std::to_string(ch));
    if (!mode.empty()) chan_[ch].raw = (mode[0] | 0x20) == 'r' ? 1 : 0;
    chan_[ch].far_pct =
        std::clamp(std::atoi(setting(sec, "distortion." + std::to_string(ch), "0").c_str()), 0, MAX_DISTORTION);
    const std::string& m = mode.empty() ? far : mode;
    chan_[ch].blocks = !m.empty() && (m[0] | 0x20) == 'b';
    chan_[ch].loop = !m.empty() && (m[0] | 0x20) == 'l';
    std::string to = setting(sec, "connect." + std::to_string(ch));
    if (!to.empty()) {
      if (mode.empty()) chan_[ch].raw = 1;
      chan_[ch].connect_to = to;
      try_connect(ch);
      continue;
    }
    if (base <= 0 || chan_[ch].loop) continue;
    int fd = listen_tcp(host_, int(base) + ch);
    if (fd < 0) {
      // The line works without its far end. A board of this process tells
      // the start-up, which shows it (the console would paint over stderr).
      FarFault f{first_line_ + ch, io_, ch, host_ + ":" + std::to_string(base + ch), std::strerror(errno)};
      if (registered_)
        far_faults.push_back(f);
      else
        std::fprintf(stderr, "board emulator %X: channel %d cannot listen on %s: %s\n", io_, ch, f.where.c_str(),
                     f.why.c_str());
      continue;
    }
    chan_[ch].listen_fd = fd;
    watch_fd(fd, EPOLLIN, [this, ch](uint32_t) { far_accept(ch); });
  }
}

void Board::try_connect(int ch) {
  bool own_port = false;
  if (faults.self_call > 0) {
    --faults.self_call;
    own_port = true;
  }
  int fd = connect_tcp(chan_[ch].connect_to, own_port);
  if (fd >= 0 && self_connected(fd)) {
    // No partner: call again as when it is not up. The connection is reset,
    // not closed, so that it leaves no wait on the port, which the partner
    // is to listen on.
    linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
    fd = -1;
  }
  if (fd >= 0) {
    far_attach(ch, fd);
    return;
  }
  // The other emulator may not be up yet: call again in five seconds.
  std::weak_ptr<int> alive = alive_;
  retries_.push_back(call_at(mono_ms() + 5000, [this, alive, ch] {
    if (!alive.expired() && chan_[ch].far.fd < 0) try_connect(ch);
  }));
}

void Board::far_accept(int ch) {
  int fd = ::accept(chan_[ch].listen_fd, nullptr, nullptr);
  if (fd < 0) return;
  if (chan_[ch].far.fd >= 0) {  // one far end per channel
    ::close(fd);
    return;
  }
  far_attach(ch, fd);
}

void Board::far_attach(int ch, int fd) {
  Channel& c = chan_[ch];
  // A far end hears each code when it goes out: no small segment waits
  // for the acknowledgement of the one before.
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  c.far.feeds_centre = true;
  c.far.attach(fd);
  c.far.on_data = [this, ch](const uint8_t* d, size_t n) { far_data(ch, d, n); };
  c.far.on_close = [this, ch] { far_closed(ch); };
  c.rx_reg = c.tx_reg = kRegUnknown;
  c.cut.clear();
  if (c.clear_call) cancel_call(c.clear_call);
  c.clear_call = 0;
  if (c.blocks) {
    // The far computer is always there: its client only brings messages.
    c.far.feeds_centre = false;  // they go block by block, each acknowledged
    c.blk.framing.clear();
    std::deque<std::string> unread = std::move(c.blk.unread);
    c.blk.unread.clear();
    for (const std::string& m : unread) blk_to_client(ch, m);
    return;
  }
  channel_to_centre(ch, 'K');  // a connect is a call
}

void Board::far_closed(int ch) {
  if (chan_[ch].blocks) return;
  channel_to_centre(ch, 'J');  // a disconnect is a clear, held until a far end comes
  hold_clear(ch);
  if (!chan_[ch].connect_to.empty()) try_connect(ch);
}

void Board::hold_clear(int ch) {
  std::weak_ptr<int> alive = alive_;
  chan_[ch].clear_call = call_at(mono_ms() + kClearRepeatMs, [this, alive, ch] {
    if (alive.expired()) return;
    chan_[ch].clear_call = 0;
    if (chan_[ch].far.fd >= 0) return;
    channel_to_centre(ch, 'J');
    hold_clear(ch);
  });
}

void Board::far_data(int ch, const uint8_t* d, size_t n) {
  if (chan_[ch].blocks) return blk_from_client(ch, d, n);
  int partner = v.connected[ch];
  auto deliver = [&](uint8_t code) {
    if (partner >= 0 && partner < int(chan_.size())) {
      if (code < 0x20) draw_sent(partner, code, mono_ms());
      far_send(partner, code);
    } else {
      if (code < 0x20) draw_received(ch, code);
      channel_to_centre(ch, code);
    }
  };
  if (!tty(ch)) {
    for (size_t i = 0; i < n; ++i)
      if (d[i] < 0x80) deliver(d[i]);
    return;
  }
  // Teleprinter: UTF-8 text to 5-bit codes with register shifts. A read
  // may end inside a character: its beginning waits for the rest.
  std::string bytes = std::move(chan_[ch].cut);
  bytes.append(reinterpret_cast<const char*>(d), n);
  const size_t cut = cut_utf8_tail(bytes);
  chan_[ch].cut = bytes.substr(bytes.size() - cut);
  bytes.resize(bytes.size() - cut);
  std::string text = cp866::from_utf8(bytes);
  for (unsigned char ch866 : text) {
    if (ch866 == '\n') {
      deliver(29);  // CR LF for a new line
      deliver(23);
      continue;
    }
    if (ch866 == '\r') continue;
    uint8_t a = ch866;
    if (a >= 'a' && a <= 'z') a = uint8_t(a - 'a' + 'A');
    uint8_t codes[2];
    int k = 0;
    // '#' is the teleprinter's answer-back request key, a key of the
    // figures register: the shift always goes first.
    if (a == '#' || a == kWhoAreYou) {
      k = g_code.to_codes ? g_code.to_codes(kFiguresShift, codes, chan_[ch].tx_reg) : 0;
      for (int i = 0; i < k; ++i) deliver(codes[i]);
      a = kWhoAreYou;
    }
    k = g_code.to_codes ? g_code.to_codes(a, codes, chan_[ch].tx_reg) : 0;
    for (int i = 0; i < k; ++i) deliver(codes[i]);
  }
}

void Board::far_send(int ch, uint8_t b) {
  Channel& c = chan_[ch];
  if (c.loop) return channel_to_centre(ch, b);
  if (c.far.fd < 0) return;
  if (!tty(ch)) {
    c.far.write(&b, 1);
    return;
  }
  if (b >= 0x20) return;  // line signals have no printed form
  uint8_t a = g_code.to_char ? g_code.to_char(b, c.rx_reg) : 0;
  if (a == 0) return;
  // Controls go as they are (the code page's glyphs are for the screen).
  std::string s = a == '\r' ? std::string()
                  : a < 0x20 ? std::string(1, char(a))
                             : cp866::to_utf8(std::string(1, char(a)));
  if (!s.empty()) c.far.write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// --- the computer far end: the block protocol ----------------------------------

void Board::blk_ack(int ch, uint8_t code) {
  for (uint8_t b : {kBlkStart, uint8_t(2), uint8_t(1), uint8_t(0), uint8_t(3), code, uint8_t(0)})
    channel_to_centre(ch, b);
}

// A byte from the centre: an acknowledgement of the block going, or a part
// of the message the centre sends.
void Board::blk_from_centre(int ch, uint8_t b) {
  auto& k = chan_[ch].blk;
  if (k.sending) return blk_acked(ch, b);
  auto fail = [&](int code) {
    if (code) blk_ack(ch, uint8_t(code));
    k.rx = 0;
    blk_send_next(ch);
  };
  if (k.rx >= 1 && k.rx <= 4 && b == kBlkReset) return fail(0);
  switch (k.rx) {
    case 0:
      if (b == kBlkStart) {
        k.rx = 1;
        k.first = true;
      }
      return;
    case 1:
      if (b == 0 || b > kBlkWire) return fail(1);
      k.len = b;
      k.wire.clear();
      if (k.first) {
        k.msg.clear();
        k.expect = 0;
      }
      k.rx = 2;
      return;
    case 2:
      if (k.first) k.count = b;
      else if (b != k.count) return fail(2);  // the count changed inside a message
      k.rx = 3;
      return;
    case 3:
      if (b != k.expect) return fail(3);
      k.number = b;
      k.rx = 4;
      return;
    case 4:  // the check byte: taken as it comes
      k.rx = 5;
      return;
    default:
      k.wire.push_back(b);
      if (int(k.wire.size()) < k.len) return;
      if (!blk_unpack(k.wire, k.msg)) return fail(1);
      blk_ack(ch, 2);
      if (k.number + 1 >= k.count) {
        blk_to_client(ch, k.msg);
        k.msg.clear();
        return fail(0);  // whole: waits for the next message
      }
      ++k.expect;
      k.first = false;
      k.rx = 1;  // the next block comes without a start byte
  }
}

// A byte of the centre's acknowledgement of the block going: U 2 1 0, the
// check byte, the code. Code 2 brings the next block; after the last, or
// with another code, or a reset, the message is done with.
void Board::blk_acked(int ch, uint8_t b) {
  auto& k = chan_[ch].blk;
  auto done = [&] {
    k.sending = false;
    k.queue.pop_front();
    blk_send_next(ch);
  };
  switch (k.ack) {
    case 0:
      if (b == kBlkStart) k.ack = 1;
      return;
    case 1:
    case 2:
    case 3:
      if (b != uint8_t(3 - k.ack)) {  // 2, 1, 0
        k.ack = 0;
        return done();
      }
      ++k.ack;
      return;
    case 4:
      k.ack = 5;
      return;
    default: {
      k.ack = 0;
      const int blocks = (int(k.queue.front().size()) - 1) / kBlkData + 1;
      if (b == 2 && k.block + 1 < blocks) {
        ++k.block;
        blk_send_block(ch);
        return;
      }
      done();
    }
  }
}

void Board::blk_send_block(int ch) {
  auto& k = chan_[ch].blk;
  const std::string& m = k.queue.front();
  const int blocks = (int(m.size()) - 1) / kBlkData + 1;
  const size_t from = size_t(k.block) * kBlkData;
  const int n = int(std::min<size_t>(kBlkData, m.size() - from));
  const uint8_t w = uint8_t(blk_wire_of(n)), cnt = uint8_t(blocks), num = uint8_t(k.block);
  if (k.block == 0) channel_to_centre(ch, kBlkStart);
  for (uint8_t x : {w, cnt, num, uint8_t((w + cnt + num) & 0x7F)}) channel_to_centre(ch, x);
  for (int g = 0; g < n; g += 7) {
    uint8_t top = 0;
    for (int i = 0; i < 7 && g + i < n; ++i) {
      const uint8_t d = uint8_t(m[from + size_t(g + i)]);
      channel_to_centre(ch, d & 0x7F);
      if (d & 0x80) top = uint8_t(top | (1u << i));
    }
    channel_to_centre(ch, top);
  }
}

// The next waiting message goes, unless one goes or comes now.
void Board::blk_send_next(int ch) {
  auto& k = chan_[ch].blk;
  if (k.sending || k.rx != 0 || k.queue.empty()) return;
  k.sending = true;
  k.block = 0;
  k.ack = 0;
  blk_send_block(ch);
}

void Board::blk_from_client(int ch, const uint8_t* d, size_t n) {
  auto& k = chan_[ch].blk;
  k.framing.append(reinterpret_cast<const char*>(d), n);
  while (k.framing.size() >= 2) {
    const size_t len = uint8_t(k.framing[0]) | size_t(uint8_t(k.framing[1])) << 8;
    if (k.framing.size() < 2 + len) break;
    std::string m = k.framing.substr(2, len);
    k.framing.erase(0, 2 + len);
    // An empty message, or one of more blocks than a count can say, is not sent.
    if (!m.empty() && (m.size() - 1) / kBlkData + 1 <= size_t(kBlkMaxBlocks)) k.queue.push_back(std::move(m));
  }
  blk_send_next(ch);
}

void Board::blk_to_client(int ch, const std::string& msg) {
  Channel& c = chan_[ch];
  if (c.far.fd < 0) {
    if (c.blk.unread.size() < kBlkUnread) c.blk.unread.push_back(msg);
    return;
  }
  const uint8_t head[2] = {uint8_t(msg.size() & 0xFF), uint8_t(msg.size() >> 8)};
  c.far.write(head, 2);
  c.far.write(reinterpret_cast<const uint8_t*>(msg.data()), msg.size());
}

// --- the in-process link ------------------------------------------------------

namespace {

class InProcessLink : public BoardLink {
 public:
  InProcessLink(unsigned io, int nchannels, char kind, int first_line)
      : board_(io, nchannels, kind, true, first_line) {
    board_.holder = 0;
    board_.to_host = [this](int, const uint8_t* d, size_t n) {
      for (size_t i = 0; i < n; ++i)
        if (on_byte) on_byte(d[i], 0);
    };
  }
  size_t transmit(const uint8_t* data, size_t n) override {
    board_.feed(data, n);
    return n;
  }

 private:
  Board board_;
};

}  // namespace

std::unique_ptr<BoardLink> open_in_process(unsigned io, const LinkParams& params, int nchannels,
                                           char kind) {
  const std::string why = far_settings_fault(io, nchannels);
  if (!why.empty()) {
    note_failure("port " + hex_of(io), "emulator", why);
    return nullptr;
  }
  return std::make_unique<InProcessLink>(io, nchannels, kind, params.first_line);
}

std::string far_settings_fault(unsigned io, int nchannels) {
  const std::string sec = "emulator." + hex_of(io);
  for (int ch = std::max(nchannels, 0); ch < 128; ++ch)
    for (const char* key : {"far.", "connect."}) {
      const std::string k = key + std::to_string(ch);
      const std::string v = setting(sec, k);
      if (v.empty()) continue;
      return "[" + sec + "] " + k + ": the board has channels 0-" + std::to_string(nchannels - 1);
    }
  return {};
}

std::vector<FarFault> far_faults() {
  std::vector<FarFault> all;
  for (const auto& [io, b] : registry()) all.insert(all.end(), b->far_faults.begin(), b->far_faults.end());
  return all;
}

long Board::far_in_flight() const {
  long n = 0;
  for (const Channel& c : chan_) {
    int q = 0;
    if (c.far.fd >= 0 && ::ioctl(c.far.fd, SIOCOUTQ, &q) == 0) n += q;
  }
  return n;
}

int Board::far_calls_waiting() const {
  int n = 0;
  for (const Channel& c : chan_) {
    // A listening socket's TCP_INFO counts the connections in its queue.
    tcp_info info{};
    socklen_t len = sizeof info;
    if (c.listen_fd >= 0 && ::getsockopt(c.listen_fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0)
      n += int(info.tcpi_unacked);
  }
  return n;
}

int far_calls_waiting() {
  int n = 0;
  for (const auto& [io, b] : registry()) n += b->far_calls_waiting();
  return n;
}

long far_in_flight() {
  long n = 0;
  for (const auto& [io, b] : registry()) n += b->far_in_flight();
  return n;
}

Board* board_at(unsigned io) {
  auto it = registry().find(io);
  return it == registry().end() ? nullptr : it->second;
}
Faults& faults(Board* b) { return b->faults; }
const BoardView& view(Board* b) { return b->v; }
void set_speed_reply(Board* b, int channel, int code) {
  if (channel >= 0 && channel < 128) b->speed_reply[channel] = code;
}
void set_far_distortion(Board* b, int channel, int pct) { b->set_far_distortion(channel, pct); }
std::string wire_log(Board* b) { return b->wire; }
void clear_wire_log(Board* b) { b->wire.clear(); }

// --- the server of tools/vobemu ----------------------------------------------

namespace {

bool g_stop = false;

struct Session {
  Stream link;
  int host = 0;
};

int listen_where(const std::string& where) {
  if (where.rfind("unix:", 0) == 0) {
    std::string path = where.substr(5);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // Bound and listening under a name of its own first, then renamed into
    // place: a centre that finds the path can connect at once, never to a
    // socket that is bound but not yet listening.
    const std::string fresh = path + "." + std::to_string(::getpid());
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (fresh.size() >= sizeof a.sun_path) {
      ::close(fd);
      errno = ENAMETOOLONG;
      return -1;
    }
    std::memcpy(a.sun_path, fresh.c_str(), fresh.size() + 1);
    ::unlink(fresh.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
        ::rename(fresh.c_str(), path.c_str()) != 0) {
      const int e = errno;
      ::unlink(fresh.c_str());
      ::close(fd);
      errno = e;
      return -1;
    }
    set_nonblock(fd);
    return fd;
  }
  if (where.rfind("tcp:", 0) == 0) {
    std::string hp = where.substr(4);
    auto colon = hp.rfind(':');
    if (colon == std::string::npos) return -1;
    return listen_tcp(hp.substr(0, colon), std::atoi(hp.c_str() + colon + 1));
  }
  return -1;
}

}  // namespace

int serve(const std::string& where, unsigned io, int nchannels, char kind) {
  const std::string why = far_settings_fault(io, nchannels);
  if (!why.empty()) {
    std::fprintf(stderr, "vobemu: %s\n", why.c_str());
    return 2;
  }
  int lfd = listen_where(where);
  if (lfd < 0) {
    std::fprintf(stderr, "vobemu: cannot listen on %s: %s\n", where.c_str(), std::strerror(errno));
    return 1;
  }
  g_stop = false;
  // One board for every connection: the centres that connect share it, as
  // a main and its reserve share their boards; the board follows which of
  // them holds it. Shared with the calls that end a session, which may
  // outlive this frame.
  auto board = std::make_shared<Board>(io, nchannels, kind, false);
  auto sessions = std::make_shared<std::map<int, std::unique_ptr<Session>>>();
  board->to_host = [sessions](int host, const uint8_t* d, size_t n) {
    auto it = sessions->find(host);
    if (it != sessions->end()) it->second->link.write(d, n);
  };
  auto next_host = std::make_shared<int>(1);
  watch_fd(lfd, EPOLLIN, [lfd, sessions, board, next_host](uint32_t) {
    int fd = ::accept(lfd, nullptr, nullptr);
    if (fd < 0) return;
    auto s = std::make_unique<Session>();
    Session* sp = s.get();
    sp->host = (*next_host)++;
    const int host = sp->host;
    std::weak_ptr<Board> bw = board;
    sp->link.on_data = [bw, host](const uint8_t* d, size_t n) {
      if (auto b = bw.lock()) b->feed(d, n, host);
    };
    std::weak_ptr<std::map<int, std::unique_ptr<Session>>> all = sessions;
    sp->link.on_close = [all, bw, host] {
      if (auto b = bw.lock()) b->host_gone(host);
      // Destroy after the handler has returned.
      call_at(mono_ms(), [all, host] {
        if (auto m = all.lock()) m->erase(host);
      });
    };
    sp->link.attach(fd);
    (*sessions)[host] = std::move(s);
  });
  while (!g_stop) pump_wait();
  unwatch_fd(lfd);
  ::close(lfd);
  if (where.rfind("unix:", 0) == 0) ::unlink(where.c_str() + 5);
  sessions->clear();
  board->to_host = nullptr;
  return 0;
}

void stop_serving() { g_stop = true; }

void set_teleprinter_code(TeleprinterCode code) { g_code = code; }

}  // namespace plat::emu
