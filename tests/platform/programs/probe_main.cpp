// A small program on the platform layer alone, for tests that need a real
// process: a terminal, the exit path, a child program.
//
//   platform_probe keys        draws a coloured test screen, then logs every
//                              key byte and mouse event to $PROBE_LOG, one per
//                              line ("key N" / "mouse B L C"), until 'q'
//   platform_probe halt N      chains three exit steps that log, then Halt(N);
//                              the middle step halts again with N + 1
//   platform_probe exit        chains an exit step and returns from main
//   platform_probe throw WHAT  chains an exit step, then throws an exception
//                              nobody catches (WHAT: memory, range)
//   platform_probe exec PROG ARGS...
//                              runs PROG through ExecProgram, logs the result
//   platform_probe wait [DIR]  (changes to DIR, then) waits for one key, then
//                              ends normally
//   platform_probe busy N      a long job: for N seconds counts its steps on
//                              the screen without ever waiting or polling,
//                              showing them as a job shows its progress
//                              (FlushScreenIfDue), then waits for one key
//   platform_probe poll N      polls for a key N times (as a long job does),
//                              then waits for one key and ends normally
//   platform_probe stop N      a long job that looks for a key at every step
//                              (as a job looks for Esc) for N seconds; a key
//                              stops it ("stopped by key K at step S"), then
//                              it logs every key until 'q'
//   platform_probe mark DIR    MarkDirectory(DIR); its result is the exit code
//   platform_probe marker DIR  ProbeMarker(DIR); its result is the exit code
//                              (both without starting the platform)
// With PROBE_PID set, the probe writes its process id into that file.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/exec.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/run_marker.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace {

std::FILE* Log() {
  static std::FILE* f = nullptr;
  if (!f) {
    const char* path = std::getenv("PROBE_LOG");
    f = path ? std::fopen(path, "a") : stderr;
    if (!f) f = stderr;
    std::setvbuf(f, nullptr, _IONBF, 0);
  }
  return f;
}

void StepA() { std::fprintf(Log(), "step A code %d\n", platform::ExitCode()); }
void StepB() {
  std::fprintf(Log(), "step B code %d\n", platform::ExitCode());
  static bool again = false;
  if (!again) {
    again = true;
    platform::Halt(platform::ExitCode() + 1);
  }
}
void StepC() { std::fprintf(Log(), "step C code %d\n", platform::ExitCode()); }

void DrawTestScreen() {
  using namespace platform;
  SetTextAttr(0x1E);  // yellow on blue
  ClrScr();
  GotoXY(3, 2);
  WriteText("Probe ready");
  SetTextAttr(0x4F);  // white on red
  GotoXY(3, 4);
  WriteText("RED");
  SetTextAttr(0x0A);  // light green on black
  GotoXY(3, 5);
  WriteText("\xC9\xCD\xCD\xBB \xB2\xDB \x18\x19 \xF8 \xE6");  // box, shades, arrows, degree, micro
  SetTextAttr(0x8E);  // blinking yellow on black
  GotoXY(3, 6);
  WriteText("BLINK");
  SetTextAttr(0x1E);
  GotoXY(3, 8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "mark") == 0)
    return static_cast<int>(platform::MarkDirectory(argv[2]));
  if (argc == 3 && std::strcmp(argv[1], "marker") == 0)
    return static_cast<int>(platform::ProbeMarker(argv[2]));
  std::vector<std::string> params = platform::StartPlatform(argc, argv);
  if (const char* pidFile = std::getenv("PROBE_PID")) {
    if (std::FILE* f = std::fopen(pidFile, "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
      std::fclose(f);
    }
  }
  std::string mode = params.empty() ? "keys" : params[0];
  if (mode == "halt") {
    platform::ChainExitStep(StepC);
    platform::ChainExitStep(StepB);
    platform::ChainExitStep(StepA);
    platform::Halt(params.size() > 1 ? std::atoi(params[1].c_str()) : 0);
  }
  if (mode == "exit") {
    platform::ChainExitStep(StepA);
    return 0;
  }
  if (mode == "throw") {
    platform::ChainExitStep(StepA);
    if (params.size() > 1 && params[1] == "memory") throw std::bad_alloc();
    std::string text = "probe";
    std::fprintf(Log(), "%s\n", text.substr(10).c_str());  // out of range
  }
  if (mode == "exec") {
    std::vector<std::string> args(params.begin() + 2, params.end());
    int status = -1;
    int r = platform::ExecProgram(params.size() > 1 ? params[1] : "", args, status);
    std::fprintf(Log(), "exec result %d status %d\n", r, status);
    DrawTestScreen();
    platform::WriteText("back");
    platform::ReadKey();
    platform::Halt(0);
  }
  if (mode == "busy") {
    DrawTestScreen();
    const long seconds = params.size() > 1 ? std::atol(params[1].c_str()) : 10;
    timespec start{}, now{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (long step = 1;; ++step) {
      platform::GotoXY(3, 10);
      platform::WriteText("step " + std::to_string(step));
      platform::FlushScreenIfDue();
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (now.tv_sec - start.tv_sec >= seconds) break;
    }
    platform::GotoXY(3, 11);
    platform::WriteText("job done");
    platform::ReadKey();
    platform::Halt(0);
  }
  if (mode == "stop") {
    DrawTestScreen();
    const long seconds = params.size() > 1 ? std::atol(params[1].c_str()) : 10;
    timespec start{}, now{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    long step = 1;
    for (;; ++step) {
      if ((step & 1023) == 0) {
        platform::GotoXY(3, 10);
        platform::WriteText("step " + std::to_string(step));
        platform::FlushScreenIfDue();
      }
      if (platform::KeyPressed()) break;
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (now.tv_sec - start.tv_sec >= seconds) break;
    }
    const int key = platform::KeyPressed() ? platform::ReadKey() : -1;
    std::fprintf(Log(), "stopped by key %d at step %ld\n", key, step);
    for (int k = 0; k != 'q';) {
      k = platform::ReadKey();
      std::fprintf(Log(), "key %d\n", k);
    }
    platform::Halt(0);
  }
  if (mode == "poll") {
    const long polls = params.size() > 1 ? std::atol(params[1].c_str()) : 0;
    for (long i = 0; i < polls; ++i) platform::KeyPressed();
    platform::ReadKey();
    platform::Halt(0);
  }
  if (mode == "wait") {
    if (params.size() > 1) platform::ChangeDir(params[1]);
    DrawTestScreen();
    platform::ReadKey();
    platform::Halt(0);
  }
  DrawTestScreen();
  platform::MouseReset();
  for (;;) {
    platform::WaitForInput();
    int column = 0, line = 0;
    while (platform::MousePresent()) {
      static int last = 0;
      int b = platform::MouseButtons(column, line);
      if (b == last) break;
      last = b;
      std::fprintf(Log(), "mouse %d %d %d\n", b, line, column);
    }
    while (platform::KeyPressed()) {
      int k = platform::ReadKey();
      std::fprintf(Log(), "key %d\n", k);
      platform::GotoXY(3, 8);
      platform::ClrEol();
      platform::WriteText("key " + std::to_string(k));
      if (k == 'q') platform::Halt(0);
    }
  }
}
