// The terminal renderer: changed cells only.
#include "platform/terminal_render.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/cp437.h"

namespace platform {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int n, std::string& out) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += buf[--len];
}

void MoveTo(int line, int column, RenderState& state, std::string& out) {
  if (state.Line == line && state.Column == column) return;
  if (state.Line == line && state.Column > 0 && column > state.Column) {
    int n = column - state.Column;
    out += "\x1b[";
    if (n > 1) AppendNumber(n, out);
    out += 'C';
  } else if (column == 1 && line == 1) {
    out += "\x1b[H";
  } else {
    out += "\x1b[";
    AppendNumber(line, out);
    if (column > 1) {
      out += ';';
      AppendNumber(column, out);
    }
    out += 'H';
  }
  state.Line = line;
  state.Column = column;
}

const char Notice[] = "Larderon needs 80 x 25 or more: make this terminal larger.";

}  // namespace

void SetCellGlyphs(CellGlyphs& glyphs, const UserCharset& charset) {
  for (int c = 0; c < 256; ++c) {
    const std::string form = TerminalForm(static_cast<std::uint8_t>(c), charset);
    std::size_t n = std::min<std::size_t>(form.size(), sizeof glyphs.Text[c] - 1);
    form.copy(glyphs.Text[c], n);
    glyphs.Text[c][n] = '\0';
  }
}

void AppendAttribute(int attribute, int current, std::string& out) {
  if (attribute == current) return;
  int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  bool blink = (attribute & 0x80) != 0;
  out += "\x1b[";
  bool first = true;
  auto param = [&](int n) {
    if (!first) out += ';';
    first = false;
    AppendNumber(n, out);
  };
  if (current < 0) {
    param(0);
    if (blink) param(5);
    param(fg < 8 ? 30 + AnsiColour[fg] : 90 + AnsiColour[fg - 8]);
    param(40 + AnsiColour[bg]);
  } else {
    if (blink != ((current & 0x80) != 0)) param(blink ? 5 : 25);
    if (fg != (current & 0x0F)) param(fg < 8 ? 30 + AnsiColour[fg] : 90 + AnsiColour[fg - 8]);
    if (bg != ((current >> 4) & 0x07)) param(40 + AnsiColour[bg]);
  }
  out += 'm';
}

void RenderScreen(const std::uint8_t* cells, int line, int column, bool cursorShown,
                  RenderState& state, std::string& out) {
  if (state.Rows < ScreenLines || state.Columns < ScreenColumns) {
    if (state.Valid || state.Attribute != -2) {
      out += "\x1b[0m\x1b[2J\x1b[H";
      int n = state.Columns > 0 ? state.Columns - 1 : 0;
      out.append(Notice, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof Notice - 1));
      state.Valid = false;
      state.Attribute = -2;  // the notice is up
      state.Line = state.Column = 0;
    }
    return;
  }
  auto glyph = [&state](std::uint8_t c) { return state.Glyphs ? state.Glyphs->Of(c) : Cp437Glyph(c); };
  bool full = !state.Valid;
  if (full) {
    out += "\x1b[0m\x1b[2J";
    state.Attribute = -1;
    state.Line = state.Column = 0;
  }
  // The cursor is hidden while many cells are drawn, so that it does not
  // flicker along the changes; for a few (a typed character) it is not worth
  // the bytes.
  int changed = 0;
  for (int l = 0; !full && l < ScreenLines && changed <= 8; ++l) {
    const int row = l * ScreenColumns * 2;
    if (std::memcmp(cells + row, state.Shadow + row, ScreenColumns * 2) == 0) continue;
    for (int i = row; i < row + ScreenColumns * 2; i += 2)
      if (cells[i] != state.Shadow[i] || cells[i + 1] != state.Shadow[i + 1]) ++changed;
  }
  bool hideWhileDrawing = full || changed > 8;
  auto hideCursor = [&]() {
    if (state.CursorShown != 0) {
      out += "\x1b[?25l";
      state.CursorShown = 0;
    }
  };
  for (int l = 1; l <= ScreenLines; ++l) {
    const int rowOffset = VideoOffset(l, 1);
    if (!full && std::memcmp(cells + rowOffset, state.Shadow + rowOffset, ScreenColumns * 2) == 0)
      continue;
    int c = 1;
    while (c <= ScreenColumns) {
      int off = rowOffset + (c - 1) * 2;
      if (!full && cells[off] == state.Shadow[off] && cells[off + 1] == state.Shadow[off + 1]) {
        ++c;
        continue;
      }
      if (hideWhileDrawing) hideCursor();
      // A short run of unchanged cells in the colours in force is cheaper to
      // write again than to jump over.
      if (state.Line == l && state.Column > 0 && state.Column < c && c - state.Column <= 3) {
        bool cheap = true;
        for (int k = state.Column; k < c; ++k) {
          int o = rowOffset + (k - 1) * 2;
          if (cells[o + 1] != state.Attribute || cells[o] < 32 || cells[o] >= 127) cheap = false;
        }
        if (cheap) {
          for (int k = state.Column; k < c; ++k) out += glyph(cells[rowOffset + (k - 1) * 2]);
          state.Column = c;
        }
      }
      MoveTo(l, c, state, out);
      AppendAttribute(cells[off + 1], state.Attribute, out);
      state.Attribute = cells[off + 1];
      out += glyph(cells[off]);
      state.Shadow[off] = cells[off];
      state.Shadow[off + 1] = cells[off + 1];
      // After the last column the terminal's cursor position is uncertain
      // (pending wrap), so the next cell is placed explicitly.
      state.Column = c == ScreenColumns ? 0 : c + 1;
      if (state.Column == 0) state.Line = 0;
      ++c;
    }
  }
  state.Valid = true;
  MoveTo(line, column, state, out);
  if (cursorShown && state.CursorShown != 1) {
    out += "\x1b[?25h";
    state.CursorShown = 1;
  } else if (!cursorShown) {
    hideCursor();
  }
}

}  // namespace platform
