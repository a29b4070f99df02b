// tavcheck [DIR]: checks every data file and key file of the program found in
// DIR (default: the current directory): the ingredient files, the recipe,
// meal, plan and reminder files, and the shopping list SHOPLIST.KEY against
// INGRED.DAT.  Prints one line per problem naming the file and the slot, and
// a one-line summary last.  Exit code 0 when everything is sound, 1 otherwise,
// 2 for a wrong command line; --help and --version answer as in every program.
// A file of an expected name that cannot be read (a directory, a FIFO, a link
// that leads nowhere) is a problem; nothing is ever waited on.
//
// tavcheck only reads, so it runs beside a TAV at work in DIR; it says so
// first (a change being written may show as a problem), and it says when the
// last TAV there ended without removing its marker (a kill, a crash, a power
// cut), the case the problems are most likely in.
#include <cstdio>
#include <string>
#include <vector>

#include "food/file_check.h"
#include "platform/charset.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/run_marker.h"
#include "store/check.h"

namespace {

constexpr platform::ProgramAbout About = {
    "tavcheck", "[DIR]",
    "Checks every data file and key file of Larderon in DIR (the current\n"
    "directory when none is given): the ingredient, recipe, meal, plan and\n"
    "reminder files and the shopping list.  Prints a line for each problem,\n"
    "naming the file and the slot, and a summary last.  Exit status: 0 when\n"
    "every file is sound, 1 when there are problems, 2 for a wrong command\n"
    "line.\n"
    "\n"
    "The manual page tavcheck.1 says more (man -l tavcheck.1).\n"};

}  // namespace

int main(int argc, char** argv) {
  platform::CommandLine line = platform::ReadCommandLine(argc, argv, About);
  if (line.EndWith) return *line.EndWith;
  if (line.Count() > 2) {
    std::fputs("Usage: tavcheck [DIR]\nTry 'tavcheck --help' for more.\n", stderr);
    return platform::OptionsRefused;
  }
  std::string dir = line.Count() == 2 ? line.Arguments[1] : ".";
  if (!platform::DirectoryExists(dir)) {
    std::printf("tavcheck: %s is not a directory\n", dir.c_str());
    return 1;
  }

  switch (platform::ProbeMarker(dir == "." ? "" : dir)) {
    case platform::MarkerFound::Live:
      std::printf("tavcheck: TAV is running in this directory; a change it is writing may show as a problem\n");
      break;
    case platform::MarkerFound::Left:
      std::printf("tavcheck: the last run of TAV in this directory did not end normally (%s is there)\n",
                  platform::RunMarkerName);
      break;
    case platform::MarkerFound::None:
      break;
  }

  const std::vector<food::CheckedFile> files = food::CheckFiles(dir, dir);
  // The texts of a problem quote keys, which are the program's own CP437;
  // they are shown in the user's character set (file names are the
  // system's already).
  const platform::UserCharset charset = platform::UserCharsetFromEnvironment();
  std::size_t problems = 0;
  for (const food::CheckedFile& f : files) {
    for (store::CheckProblem p : f.Problems) {
      std::string shown;
      for (char c : p.Text) shown += platform::TerminalForm(static_cast<std::uint8_t>(c), charset);
      p.Text = shown;
      std::printf("%s\n", store::DescribeProblem(p).c_str());
    }
    problems += f.Problems.size();
  }
  const std::size_t checked = files.size();
  std::printf("tavcheck: %zu file%s checked, %zu problem%s\n", checked, checked == 1 ? "" : "s", problems,
              problems == 1 ? "" : "s");
  return problems == 0 ? 0 : 1;
}
