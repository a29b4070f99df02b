// The options of tav, tavcheck and install, run as programs without a
// terminal: --help and --version (and -h, -V) answer on standard output and
// end with 0, an unknown "--" option is refused on standard error, "--" ends
// the options, and the DOS-style command letters still choose the screen.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/version.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScratchDir;

struct Ran {
  int Status = -1;
  std::string Out, Err;
};

// Runs the program with its standard input from /dev/null (no terminal) and
// its standard output to `out` (a file of the directory unless given).
Ran RunProgram(const ScratchDir& dir, const std::string& program, const std::vector<std::string>& args,
        const std::string& out = "") {
  const std::string outFile = out.empty() ? dir.file("out") : out, errFile = dir.file("err");
  pid_t child = ::fork();
  if (child == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  Ran ran;
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  ran.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (out.empty()) ran.Out = ReadFileBytes(outFile);
  ran.Err = ReadFileBytes(errFile);
  return ran;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST(CommandLine, EachProgramAnswersHelpAndVersionAndRefusesAnUnknownOption) {
  ScratchDir dir;
  struct Program {
    std::string Name, Path;
  } programs[] = {
      {"tav", testsupport::TavCopy(dir)},
      {"tavcheck", LARDERON_TAVCHECK},
      {"install", LARDERON_INSTALLER},
  };
  const std::string version = std::string(platform::ProgramVersion);
  for (const Program& p : programs) {
    SCOPED_TRACE(p.Name);
    Ran help = RunProgram(dir, p.Path, {"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_TRUE(StartsWith(help.Out, "Usage: " + p.Name)) << help.Out;
    EXPECT_NE(help.Out.find("  -V, --version  print the version and end\n"), std::string::npos) << help.Out;
    EXPECT_NE(help.Out.find(p.Name + ".1"), std::string::npos) << "points at the manual page";
    EXPECT_EQ(help.Err, "");
    // The short forms, and an option after a parameter, give the same.
    EXPECT_EQ(RunProgram(dir, p.Path, {"-h"}).Out, help.Out);
    EXPECT_EQ(RunProgram(dir, p.Path, {"B", "--help"}).Out, help.Out);

    for (const char* form : {"--version", "-V"}) {
      Ran v = RunProgram(dir, p.Path, {form});
      EXPECT_EQ(v.Status, 0) << form;
      EXPECT_EQ(v.Out, p.Name + " (Larderon) " + version + "\n") << form;
      EXPECT_EQ(v.Err, "") << form;
    }

    Ran unknown = RunProgram(dir, p.Path, {"--frobnicate"});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_EQ(unknown.Out, "");
    EXPECT_TRUE(StartsWith(unknown.Err, p.Name + ": unknown option --frobnicate\nUsage: " + p.Name))
        << unknown.Err;

    // An answer that cannot be written is no success.
    Ran full = RunProgram(dir, p.Path, {"--version"}, "/dev/full");
    EXPECT_EQ(full.Status, 1);
    EXPECT_EQ(full.Err, p.Name + ": cannot write to standard output\n");

    // After "--" the options are the program's parameters: tavcheck takes
    // it for a directory, the others start and want a terminal.
    Ran after = RunProgram(dir, p.Path, {"--", "--help"});
    EXPECT_EQ(after.Status, 1);
    if (p.Name == "tavcheck")
      EXPECT_EQ(after.Out, "tavcheck: --help is not a directory\n");
    else
      EXPECT_NE(after.Err.find("needs a terminal"), std::string::npos) << after.Err;
  }
}

TEST(CommandLine, TheCommandLettersStillChooseTheScreenAfterTheEndOfOptions) {
  ScratchDir dir;
  testsupport::TavOptions options;
  options.Arguments = {"--", "B", "R"};
  // The letter is the second of the two parameters left ("--" is no
  // parameter): straight into the recipe editor, which asks for the missing
  // files first.
  testsupport::TavRun run = testsupport::RunTav(dir, "dump Esc Esc Esc Esc", options);
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_NE(run.Dumps[0].All().find("Ingredient Data file missing. Create new file"), std::string::npos)
      << run.Dumps[0].All();
}

}  // namespace
