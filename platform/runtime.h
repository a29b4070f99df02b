// The run time: start-up of the layer, the chain of exit steps and the end of
// the program.
//
// Backends: with TAV_SCRIPT set, the script backend (keys from that file,
// nothing written to the terminal, delays take no time, screen dumps to the
// file named by TAV_DUMP).  Otherwise, when standard input and output are a
// terminal, the terminal backend; else the program says in one line that it
// needs a terminal and ends with a non-zero code.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts the layer; returns the command parameters (argv[1..]).
std::vector<std::string> StartPlatform(int argc, char** argv);

// The path of the running program file.
std::string ProgramFile();

// Exit steps run at every end of the program, the most recently chained
// first.  ExitCode is the code being ended with while they run.
using ExitStep = void (*)();
void ChainExitStep(ExitStep step);
int ExitCode();
// Ends the program: runs the exit steps, restores the terminal, exits.
[[noreturn]] void Halt(int code);

// For harnesses that run the program's code in-process over many inputs (the
// fuzz targets): when set, Halt runs the exit steps and then calls this
// handler instead of ending the process.  The handler must not return (it
// throws); if it does, the process ends as usual.
using HaltHandler = void (*)(int code);
void SetHaltHandler(HaltHandler handler);

}  // namespace platform
