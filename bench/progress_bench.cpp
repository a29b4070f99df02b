// What it costs a long job to have its progress reach the terminal: the
// job's ShowProgress call on the terminal backend (which sends the screen
// when the last send is 50 ms old), against the same call with no terminal
// to send to; the job's look for a key at each record, and the error beep.
// The terminal is a pseudo-terminal whose output is read and dropped by a
// thread, so the sends are real writes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "ui/screen.h"

namespace {

// The job's progress on the terminal backend: a send every 50 ms.
void BM_ProgressOnTheTerminal(benchmark::State& state) {
  long step = 0;
  for (auto _ : state) {
    ui::ShowProgress("Rebuilding Recipe Key", step % 8000, 8000);
    ++step;
  }
}
BENCHMARK(BM_ProgressOnTheTerminal);

// The check alone, when nothing is due (what every call pays).
void BM_FlushCheckAlone(benchmark::State& state) {
  for (auto _ : state) platform::FlushScreenIfDue();
}
BENCHMARK(BM_FlushCheckAlone);

// What a long job's look for a key costs at each record on the terminal
// (the terminal is looked at once in 2 ms at most while nothing comes).
void BM_PollKeyOnTheTerminal(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ui::PollKey("OUTPUT"));
}
BENCHMARK(BM_PollKeyOnTheTerminal);

// The error beep on the terminal: the bell, and no wait for the sweep.
void BM_ErrorBeepOnTheTerminal(benchmark::State& state) {
  for (auto _ : state) ui::ErrorBeep();
}
BENCHMARK(BM_ErrorBeepOnTheTerminal)->Unit(benchmark::kMicrosecond);

// The same progress with no terminal to send to (the script backend): what
// the call cost before its progress was sent.  Runs last: it leaves the
// terminal backend.
void BM_ProgressWithoutTerminal(benchmark::State& state) {
  platform::UseScriptBackend("", false);
  long step = 0;
  for (auto _ : state) {
    ui::ShowProgress("Rebuilding Recipe Key", step % 8000, 8000);
    ++step;
  }
}
BENCHMARK(BM_ProgressWithoutTerminal);

// The terminal end: a pseudo-terminal on standard input and output.
struct PseudoTerminal {
  int Master = -1;
  int SavedOutput = -1;
  std::atomic<bool> Done{false};
  std::thread Drain;

  bool Open() {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) return false;
    int slave = ::open(::ptsname(Master), O_RDWR);
    if (slave < 0) return false;
    SavedOutput = ::dup(1);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::close(slave);
    Drain = std::thread([this] {
      char buffer[4096];
      while (!Done && ::read(Master, buffer, sizeof buffer) > 0) {
      }
    });
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PseudoTerminal terminal;
  if (!terminal.Open()) {
    std::fprintf(stderr, "progress_bench: no pseudo-terminal\n");
    return 1;
  }
  ::unsetenv("TAV_SCRIPT");
  ::setenv("TAV_NOMOUSE", "1", 1);
  char name[] = "progress_bench";
  char* args[] = {name, nullptr};
  platform::StartPlatform(1, args);
  ui::InitScreenToolkit(false);

  // The report goes where standard output was before the terminal took it.
  std::ofstream report("/dev/fd/" + std::to_string(terminal.SavedOutput));
  benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  reporter.SetOutputStream(&report);
  reporter.SetErrorStream(&report);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  report.flush();
  terminal.Done = true;
  platform::Halt(0);  // gives the terminal back; the drain ends with it
}
