// The keyboard: terminal input decoded into the key pairs of the PC BIOS
// (scan code, character code) with the shift state of the BIOS shift byte.
//
// The decoder understands what xterm and tmux send: function keys F1-F12
// with Shift, Ctrl and Alt (the xterm modifier parameter), the cursor block,
// the keypad in application mode (grey + and -), Alt+key as an ESC prefix (a
// lone Esc is told apart by a short time-out), Ctrl+letter, Backspace, Tab,
// Enter, and UTF-8 text: Cyrillic arrives as its CP866 character with the
// scan code of its key position on the Russian layout (Я on Z, ...). Ctrl-L
// is not a key: it makes the renderer draw the whole screen again.
//
// Terminals report modifiers only together with a key, so the shift state is
// the one that came with the key last taken (Ctrl/Alt/Shift bits 4/8/2).
//
// Tests inject key pairs directly (key_inject) or feed raw bytes
// (key_feed). Undecodable input is dropped, never delivered half.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat {

// BIOS shift-state bits.
inline constexpr uint8_t kShiftRight = 0x01, kShiftLeft = 0x02, kShiftCtrl = 0x04,
                         kShiftAlt = 0x08;

struct KeyPair {
  uint8_t scan = 0;   // BIOS scan code
  uint8_t code = 0;   // character code (CP866), 0 for extended keys
  uint8_t shift = 0;  // shift state that came with the key
};

// Appends a key to the queue.
void key_inject(uint8_t scan, uint8_t code, uint8_t shift = 0);
// Feeds raw terminal bytes to the decoder (partial sequences wait).
void key_feed(std::string_view bytes);
// Resolves a pending lone Esc (or an unfinished sequence) at once, as the
// time-out would.
void key_timeout();
// The queue.
bool key_waiting();
bool key_peek(KeyPair& k);
bool key_take(KeyPair& k);
// The BIOS shift byte as the program sees it now.
uint8_t key_shift_state();
void key_set_shift_state(uint8_t s);
// Forgets every queued key and pending byte (tests, start-up).
void key_reset();
// Watches the terminal's input descriptor through the pump.
void key_attach_tty(int fd);
void key_detach_tty();
bool key_tty_attached();
// Without a terminal nothing can ever type a key: while this is on (the
// default), the start-up's wait for a key with nothing queued and no
// terminal attached gives Esc at once instead of waiting for ever.
void key_esc_when_empty(bool on);
bool key_esc_when_empty();

}  // namespace plat
