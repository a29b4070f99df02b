// Bytes sent to the terminal: one keystroke that changes one character of a
// field, against a full redraw of the same screen.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/screen.h"
#include "platform/script.h"
#include "platform/terminal_render.h"
#include "state/settings_block.h"
#include "ui/screen.h"

namespace {

// A record screen with a field on it, as the editors draw it.
void DrawRecordScreen() {
  platform::UseScriptBackend("", false);
  ui::InitScreenToolkit(false);
  ui::SelectBoxCharacters(true);
  ui::DrawRecordFrame("RECIPE FILE", state::Settings.RecipeColour);
  ui::WriteAt(3, 6, "Name:");
  ui::SetColours(ui::Black, ui::Cyan, ui::Mono::Reverse);
  ui::WriteAt(9, 6, "Apple pie           ");
}

void BM_OneFieldKeystroke(benchmark::State& state) {
  DrawRecordScreen();
  platform::RenderState terminal;
  std::string out;
  platform::RenderScreen(platform::VideoMemory(), 6, 18, true, terminal, out);
  std::size_t bytes = 0;
  char typed = 'a';
  for (auto _ : state) {
    // Typing one letter at the end of the name: one cell and the cursor.
    platform::VideoMemory()[platform::VideoOffset(6, 18)] = static_cast<std::uint8_t>(typed);
    typed = typed == 'a' ? 'b' : 'a';
    out.clear();
    platform::RenderScreen(platform::VideoMemory(), 6, 19, true, terminal, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneFieldKeystroke);

void BM_FullRedraw(benchmark::State& state) {
  DrawRecordScreen();
  platform::RenderState terminal;
  std::string out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    terminal.Valid = false;
    terminal.Attribute = -1;
    out.clear();
    platform::RenderScreen(platform::VideoMemory(), 6, 18, true, terminal, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRedraw);

}  // namespace

BENCHMARK_MAIN();
