// The scrolling text viewer `dtext` (declared in window.h): shows a CP866
// text in a window, normally (line ends honoured, register markers hidden)
// or raw (every byte through its display substitute), and scrolls it.
#include <string>
#include <vector>

#include "console/glyphs.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"

namespace {

// Raw mode (REG_SYS) turns each byte into one glyph and cuts strictly by width, so a line end
// shows as a glyph and breaks nothing. Normal mode breaks at LF alone and drops what passes the
// width instead of wrapping it.
std::vector<std::string> layout(const char* text, int width) {
  std::vector<std::string> out;
  if (!text || width <= 0) return out;
  if (REG_SYS) {
    std::string piece;
    for (const char* c = text; *c; ++c) {
      piece += char(ascii_displ_mtk(uint8_t(*c)));
      if (int(piece.size()) == width) out.push_back(std::move(piece)), piece.clear();
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
  }
  std::string line;
  size_t col = 0;
  for (const char* c = text; *c; ++c) {
    uint8_t b = uint8_t(*c);
    if (b == '\n') {
      out.push_back(line);
      line.clear();
      col = 0;
    } else if (b == '\r') {
      col = 0;
    } else if (b >= 0xF8 && b <= 0xFA) {
      // register markers are not shown
    } else if (int(col) < width) {
      // CR has moved col back without clearing the line, so later characters overprint: "ABC", CR,
      // "X" gives "XBC".
      if (col < line.size()) line[col] = char(b);
      else line += char(b);
      ++col;
    }
  }
  // A last line without LF is kept, while a text ending in LF gains no empty line after it.
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace

int dtext(WN_ts* w, const char* text, int first_row, int rows) {
  if (!w || w->sign != WN_SIGN) return 0;
  const int width = w->ex - w->sx - 1;
  const int shown = rows - 1 > 0 ? rows - 1 : 0;
  // A page is one line less than what is shown, so a line of context stays: with rows 12, 11 lines
  // are shown and a page moves 10.
  const int page = rows - 2 > 1 ? rows - 2 : 1;
  std::vector<std::string> lines = layout(text, width);
  int top = 0;
  auto draw = [&] {
    std::string blank(size_t(width > 0 ? width : 0), ' ');
    for (int i = 0; i < shown; ++i) {
      int row = first_row + 1 + i;
      // Blanking first removes the tail of a longer line drawn here before, and clears rows past
      // the end of the text.
      WN_outtext(w, blank.c_str(), 1, row);
      if (top + i < int(lines.size())) WN_outtext(w, lines[size_t(top + i)].c_str(), 1, row);
    }
  };
  auto last_top = [&] { return int(lines.size()) > shown ? int(lines.size()) - shown : 0; };
  draw();
  for (;;) {
    uint16_t scan, cod;
    KB_wait(scan, cod);
    if (scan == SC_ESC || prow_c_a()) return 0;
    if (scan == SC_TAB && cod == 9) return 1;
    int before = top;
    switch (scan) {
      case SC_UP: if (top > 0) --top; break;
      case SC_DOWN: if (top < last_top()) ++top; break;
      case SC_PGUP: top = top > page ? top - page : 0; break;
      // Stops at the last full screen: 30 lines with 11 shown give last_top 19, so from top 12 a
      // page of 10 lands on 19, not 22.
      case SC_PGDN: top = top + page < last_top() ? top + page : last_top(); break;
      case SC_F2:
        if (cod == 0) {
          REG_SYS = !REG_SYS;
          // layout reads REG_SYS, so the flip comes first. The new layout may have fewer lines,
          // hence top is limited again before drawing.
          lines = layout(text, width);
          if (top > last_top()) top = last_top();
          draw();
        }
        continue;
      default: continue;
    }
    if (top != before) draw();
  }
}
