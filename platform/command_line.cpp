// The options every program answers: --help, --version, and the refusal of
// an unknown "--" option.
#include "platform/command_line.h"

#include <cstdio>
#include <string>

#include "platform/version.h"

namespace platform {

namespace {

std::string UsageLine(const ProgramAbout& about) {
  std::string line = "Usage: ";
  line += about.Name;
  if (!about.Usage.empty()) {
    line += ' ';
    line += about.Usage;
  }
  line += '\n';
  return line;
}

// Writes the whole text to a stream and flushes it; false when any of it
// could not be written (a closed pipe, a full disk).
bool WriteAll(std::FILE* stream, const std::string& text) {
  bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

// The answer on standard output; its status, or OptionsNotWritten (with a
// line on standard error) when it could not be written.
int Answer(const ProgramAbout& about, const std::string& text) {
  if (WriteAll(stdout, text)) return OptionsAnswered;
  std::string why = std::string(about.Name) + ": cannot write to standard output\n";
  std::fputs(why.c_str(), stderr);
  return OptionsNotWritten;
}

}  // namespace

std::string HelpText(const ProgramAbout& about) {
  return UsageLine(about) + "\n" + std::string(about.Help) +
         "\n"
         "Options:\n"
         "  -h, --help     print this help and end\n"
         "  -V, --version  print the version and end\n";
}

std::string VersionText(const ProgramAbout& about) {
  return std::string(about.Name) + " (Larderon) " + std::string(ProgramVersion) + "\n";
}

CommandLine ReadCommandLine(int argc, char** argv, const ProgramAbout& about) {
  CommandLine line;
  bool options = true;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (i == 0 || !options) {
      line.Arguments.push_back(argv[i]);
      continue;
    }
    if (arg == "--") {
      options = false;
    } else if (arg == "--help" || arg == "-h") {
      line.EndWith = Answer(about, HelpText(about));
      break;
    } else if (arg == "--version" || arg == "-V") {
      line.EndWith = Answer(about, VersionText(about));
      break;
    } else if (arg.substr(0, 2) == "--") {
      std::string refusal = std::string(about.Name) + ": unknown option " + std::string(arg) + "\n" +
                            UsageLine(about) + "Try '" + std::string(about.Name) +
                            " --help' for more.\n";
      WriteAll(stderr, refusal);
      line.EndWith = OptionsRefused;
      break;
    } else {
      line.Arguments.push_back(argv[i]);
    }
  }
  line.Arguments.push_back(nullptr);
  return line;
}

}  // namespace platform
