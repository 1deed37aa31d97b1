// The one-line input fields (see field.h): one editing loop for the
// numeric and the text field, and the choice field.
#include "console/field.h"

#include <cstring>

#include "console/kb.h"
#include "kernel/timers.h"

namespace {

constexpr uint16_t K_ENTER = 13, K_ESC = 27, K_BS = 8;

void refuse() { sound_start(SOUND_ERRS, 1); }

// How a field shows what is typed into it.
enum Echo { ECHO_TEXT, ECHO_STARS, ECHO_NONE };

// Draws exactly len places and does not stop at a NUL, so buf must hold len characters beforehand.
// Stars fill the whole field whatever has been typed, and ECHO_NONE paints spaces.
void show_field(WN_ts* w, int y, int x, int len, const char* buf, int colour, Echo echo) {
  for (int i = 0; i < len; ++i) {
    uint8_t c = echo == ECHO_TEXT ? uint8_t(buf[i]) : echo == ECHO_STARS ? uint8_t('*') : uint8_t(' ');
    WN_outchar_c(w, c, x + i, y, colour);
  }
}

bool numeric_char(uint16_t c) {
  return (c >= '0' && c <= '9') || c == 'A' || c == 'K' || c == 128 || c == 129 || c == 138 ||
         c == 143;
}

// The common loop of the numeric and the text field.
int edit_field(WN_ts* w, int y, int x, int len, char* buf, int colour, bool text, Echo echo) {
  // An unusable field is reported as cancelled. For a text field buf needs len + 1 bytes, because
  // Enter writes the NUL at buf[len].
  if (!w || !buf || len < 1) return 1;
  int p = 0;
  for (;;) {
    show_field(w, y, x, len, buf, colour, echo);
    WN_cursor(w, x + p, y);
    uint16_t scan = 0, cod = 0;
    KB_wait_key(scan, cod);
    if (cod == K_ENTER || cod == K_ESC) {
      SW_cursor_del();
      // Typing goes straight into buf, so Esc does not bring the earlier contents back; a caller
      // that needs them must keep a copy.
      if (cod == K_ESC) return 1;
      if (text) buf[len] = 0;
      return 0;
    }
    if (scan == SC_BS && cod == K_BS) {
      // Blanks the place under the cursor, then steps left: in a full field of 3 holding "123" the
      // cursor stands on the 3, which is cleared, and moves to the 2. In the first place a numeric
      // field is left as cancelled, while a text field stays open.
      buf[p] = ' ';
      if (p > 0) {
        --p;
      } else if (!text) {
        SW_cursor_del();
        return 1;
      }
      continue;
    }
    if (cod != 0) {
      if (!text && !numeric_char(cod)) {
        refuse();
        continue;
      }
      buf[p] = char(cod);
      // The cursor stops on the last place, so further typing replaces that character and never
      // runs past len.
      if (p < len - 1) ++p;
      continue;
    }
    if (scan == SC_F1) continue;
    if (scan == SC_LEFT) {
      if (p > 0) --p;
      continue;
    }
    if (scan == SC_RIGHT) {
      if (p < len - 1) ++p;
      continue;
    }
    refuse();
  }
}

}  // namespace

int WN_inp_i(WN_ts* w, int y, int x, int len, char* buf, int colour) {
  return edit_field(w, y, x, len, buf, colour, false, ECHO_TEXT);
}

int WN_inp_t(WN_ts* w, int y, int x, int len, char* buf, int colour, logical isPassword) {
  return edit_field(w, y, x, len, buf, colour, true, isPassword ? ECHO_STARS : ECHO_TEXT);
}

int WN_inp_hidden(WN_ts* w, int y, int x, int len, char* buf, int colour) {
  return edit_field(w, y, x, len, buf, colour, true, ECHO_NONE);
}

int WN_inp_tmpl(WN_ts* w, int y, int x, int n, const char* const* items, int colour) {
  if (!w || !items || n < 1) return -1;
  int k = 0;
  for (;;) {
    const char* t = items[k] ? items[k] : "";
    WN_outtxt(w, t, x, y, colour);
    // The first item is tested before the last, so a single choice gets 0x19.
    uint8_t mark = (k == 0) ? 0x19 : (k == n - 1) ? 0x18 : 0x12;
    WN_outchar_c(w, mark, x + int(std::strlen(t)), y, colour);
    WN_cursor(w, x, y);
    uint16_t scan = 0, cod = 0;
    KB_wait_key(scan, cod);
    if (cod == K_ENTER || cod == K_ESC) {
      SW_cursor_del();
      return cod == K_ENTER ? k : -1;
    }
    // Character keys are passed over silently here; the error sound is kept for unknown keys
    // without a character code.
    if (cod != 0) continue;
    // The choice wraps at both ends: of 3 items, Up from index 0 gives 2 and Down from 2 gives 0.
    if (scan == SC_UP || scan == SC_LEFT)
      k = k == 0 ? n - 1 : k - 1;
    else if (scan == SC_DOWN || scan == SC_RIGHT)
      k = k == n - 1 ? 0 : k + 1;
    else if (scan != SC_F1)
      refuse();
  }
}
