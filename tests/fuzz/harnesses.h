// The fuzz harnesses: each takes one input (a whole file as bytes, with a
// leading byte or two choosing among the ways the file is read) and runs the
// program's own reader of that file on it, in the current directory, the way
// the program does.  A reader may refuse the file or end the program with its
// message (a Halt, caught here); it must never crash, hang, or touch memory
// outside a buffer.
//
// The same functions run under libFuzzer (tests/fuzz/entry, `make fuzz`) and
// in the test suite, which replays every input kept under tests/fuzz/seeds
// and tests/fuzz/found.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

using HarnessFunction = int (*)(const std::uint8_t* data, std::size_t size);

struct Harness {
  const char* Name;  // also the folder of its inputs
  HarnessFunction Run;
};

// Data files: open (with the version check of the ingredient file), walk
// every slot, take and free slots, close; then the checker.
int FuzzDataFile(const std::uint8_t* data, std::size_t size);
// Key files: open, walk forwards and backwards, look up and seek, insert and
// remove, close; then the checker.
int FuzzKeyFile(const std::uint8_t* data, std::size_t size);
// The checker on a key file against its data file.
int FuzzChecker(const std::uint8_t* data, std::size_t size);
// The key rebuild of a group on a damaged data file: afterwards the checker
// must find the group sound (what the rebuild does not own, the format
// version and the root word of a data file, aside).
int FuzzKeyRebuild(const std::uint8_t* data, std::size_t size);
// TAV.TBL: loading the conversion table, then conversions through it.
int FuzzConversionTable(const std::uint8_t* data, std::size_t size);
// TAV.DOC: help on a topic, scrolled and searched.
int FuzzHelp(const std::uint8_t* data, std::size_t size);
// A text file in the viewer: read, scrolled, edited, left.
int FuzzViewer(const std::uint8_t* data, std::size_t size);
// The program file's settings trailer: loading the block, then the screens
// that read it.
int FuzzSettings(const std::uint8_t* data, std::size_t size);

extern const Harness Harnesses[];
extern const int HarnessCount;

// One-time set-up for a process that runs harnesses: Halt is caught.
void StartHarnesses();

}  // namespace fuzzing
