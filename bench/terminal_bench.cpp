// What the terminal backend sends: the bytes for one typed character in a
// field, and for a full redraw of a busy screen.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/screen.h"
#include "platform/terminal_render.h"

namespace {

using namespace platform;

// A screen like a record editor's: a menu bar, a double frame, labelled
// fields in several colours.
void FillRecordScreen(std::uint8_t* cells) {
  for (int line = 1; line <= ScreenLines; ++line) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      std::uint8_t* cell = cells + VideoOffset(line, column);
      std::uint8_t ch = ' ', attribute = 0x0E;
      if (line == 1) {
        attribute = 0x1F;
        ch = static_cast<std::uint8_t>("  TAV      Files    Records  Fields   "[(column - 1) % 39]);
      } else if (line == 2 || line == 24) {
        ch = 0xCD;
      } else if (column == 1 || column == 80) {
        ch = 0xBA;
      } else if (line == 25) {
        attribute = 0x3B;
        ch = static_cast<std::uint8_t>('a' + column % 26);
      } else {
        attribute = column < 20 ? 0x0E : 0x0B;
        ch = static_cast<std::uint8_t>(column < 20 ? 'A' + (line + column) % 26 : 'a' + column % 26);
      }
      cell[0] = ch;
      cell[1] = attribute;
    }
  }
}

void BM_OneKeystrokeInAField(benchmark::State& state) {
  std::uint8_t cells[VideoBytes];
  FillRecordScreen(cells);
  RenderState render;
  std::string out;
  RenderScreen(cells, 10, 30, true, render, out);
  std::size_t bytes = 0;
  int column = 30;
  int lap = 0;
  for (auto _ : state) {
    // The field editor writes the character and moves the cursor one on
    // (along a 30-character field, over and over).
    cells[VideoOffset(10, column)] = static_cast<std::uint8_t>(lap % 2 ? 'x' : 'y');
    int next = column == 60 ? 30 : column + 1;
    if (next == 30) ++lap;
    out.clear();
    RenderScreen(cells, 10, next, true, render, out);
    bytes = out.size();
    column = next;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneKeystrokeInAField);

void BM_FullRedraw(benchmark::State& state) {
  std::uint8_t cells[VideoBytes];
  FillRecordScreen(cells);
  std::string out;
  for (auto _ : state) {
    RenderState render;  // nothing known: everything is drawn
    out.clear();
    RenderScreen(cells, 10, 30, true, render, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_FullRedraw);

}  // namespace

BENCHMARK_MAIN();
