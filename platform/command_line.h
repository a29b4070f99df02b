// The options every program of Larderon answers before anything else runs,
// without a terminal: --help (or -h) and --version (or -V), on standard
// output, ending with status 0.  Any other argument that begins with "--" is
// refused with a short usage on standard error and status 2; "--" alone ends
// the options and is taken out (what follows it is the program's, even
// "--help").  Every other argument is left to the program as it stands, so
// the DOS-style command letters ("tav B R", "tav Y") mean what they did.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a program says of itself.
struct ProgramAbout {
  std::string_view Name;   // the program's file name ("tav")
  std::string_view Usage;  // the parameters after the name ("[DIR]")
  std::string_view Help;   // what --help says between the usage and the options
};

// Exit statuses of the answers.
constexpr int OptionsAnswered = 0;
constexpr int OptionsRefused = 2;
constexpr int OptionsNotWritten = 1;  // the answer could not be written

struct CommandLine {
  // Set when the program is to end at once with this status: the answer has
  // been written.
  std::optional<int> EndWith;
  // The arguments for the program: argv without the "--" that ended the
  // options, argv[0] first and a null pointer last, as main's argv.
  std::vector<char*> Arguments;
  int Count() const { return static_cast<int>(Arguments.size()) - 1; }
};

CommandLine ReadCommandLine(int argc, char** argv, const ProgramAbout& about);

// The texts themselves, as written.
std::string HelpText(const ProgramAbout& about);
std::string VersionText(const ProgramAbout& about);

}  // namespace platform
