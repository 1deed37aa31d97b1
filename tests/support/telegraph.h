// The far end of a telegraph line for tests: the 5-bit telegraph code from
// the tests' own table (so that a fault in the centre's tables cannot hide
// itself), and a raw far end of an emulated channel on loopback TCP that
// types codes and line signals and collects what the centre sends.
#pragma once

#include <cstdint>
#include <string>

namespace zuvtest {

// The registers of the code and their shift codes.
enum class Reg { none, lat, dig, rus };

// The 5-bit codes a teleprinter sends for a UTF-8 text (CR and LF as they
// are, "\n" alone as CR LF), with a shift wherever the register changes;
// `reg` is the teleprinter's register before and after.
std::string codes_of(const std::string& utf8, Reg& reg);
// The same from a teleprinter that has just been switched on.
std::string codes_of(const std::string& utf8);
// What a teleprinter prints of the codes it hears (UTF-8; register shifts
// and line signals print nothing); `reg` is its register before and after.
std::string text_of(const std::string& codes, Reg& reg);

// Raw bytes of line signals as the board passes them (the emulator's raw
// far end sends and receives them as they are).
inline constexpr char RAW_CLEAR = 'J';        // 246
inline constexpr char RAW_CALL = 'K';         // 245 (a call); also what a connect gives
inline constexpr char RAW_ANSWER = '*';       // 253, our call answered
inline constexpr char RAW_DISTORTED = 'I';    // 206
inline constexpr char RAW_DISTORTED2 = ',';   // 254
inline constexpr char RAW_ANSWERED = 'M';     // 208 from the centre: its answer to a call
inline constexpr char RAW_KEEP_ALIVE = 't';   // 124 from the centre

class FarEnd {
 public:
  FarEnd() = default;
  ~FarEnd() { hang_up(); }
  FarEnd(const FarEnd&) = delete;
  FarEnd& operator=(const FarEnd&) = delete;

  // A connect is a call. With the board in this process (a centre run
  // here) the dial returns once the board has the call; with the board in
  // another process it returns at once.
  bool dial(int port, bool board_here = true);
  void hang_up();       // a disconnect is a clear
  bool up() const { return fd_ >= 0; }
  void send(const std::string& bytes);
  // Types a text as a teleprinter would, keeping the register between calls.
  void type(const std::string& utf8) { send(codes_of(utf8, reg_)); }
  // Presses the answer-back request key (the figures shift and the code of
  // D), as an operator confirms.
  void who();
  // What the centre sent since the last take, read without waiting.
  std::string take();
  // Everything received so far.
  const std::string& heard() { poll(); return heard_; }

 private:
  void poll();
  int fd_ = -1;
  Reg reg_ = Reg::none;
  std::string heard_, fresh_;
};

}  // namespace zuvtest
