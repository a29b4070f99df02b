// Runs the real tav program with the script backend in a scratch directory
// and reads back the screens it dumped.
//
//   testsupport::ScratchDir dir;
//   testsupport::TavRun run = testsupport::RunTav(dir, "dump Esc \"Y\"");
//   EXPECT_EQ(run.ExitCode, 0);
//   EXPECT_EQ(run.Dumps[0].Text(10, 24, 23), "Larderon - Version 4.26");
//
// The program is copied into the directory as `tav` first (unless a `tav` is
// there already, so a second run sees the settings the first one saved), and
// runs there with TAV_SCRIPT, TAV_DUMP, a fixed TAV_DATE and the locale
// C.UTF-8 (LANG; LC_ALL, LC_CTYPE and TAV_CHARSET unset), beside the plain
// shipped files of data/ (unless the options say otherwise).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch.h"

namespace testsupport {

struct TavScreen {
  std::string Lines[25];            // 80 CP437 characters each
  std::uint8_t Attributes[25][80];  // attribute bytes
  int CursorLine = 0, CursorColumn = 0;
  bool CursorShown = false;

  // line 1-25, column 1-80
  const std::string& Line(int line) const { return Lines[line - 1]; }
  std::string Text(int line, int column, int length) const;
  std::uint8_t Attribute(int line, int column) const { return Attributes[line - 1][column - 1]; }
  char Char(int line, int column) const { return Lines[line - 1][static_cast<std::size_t>(column - 1)]; }
  // The whole screen, lines joined with '\n' (for failure messages).
  std::string All() const;
};

struct TavRun {
  int ExitCode = -1;              // exit status, or 128 + signal
  std::vector<TavScreen> Dumps;   // in the order of the script's dump tokens
  std::string Output;             // what it wrote to stdout and stderr
};

struct TavOptions {
  std::vector<std::string> Arguments;
  std::string Date = "2026-03-15";
  std::vector<std::pair<std::string, std::string>> Environment;  // extra settings
  int TimeoutSeconds = 30;
  // Copy the plain shipped files of data/ (TAV.TBL, ...) into the directory
  // first, where no file of that name is yet.
  bool ShippedFiles = true;
  // Where the program starts, relative to the scratch directory ("" = there).
  std::string StartIn;
};

// Copies the plain shipped files of data/ into the directory (keeping files
// that are there already).
void CopyShippedFiles(const ScratchDir& dir);

// Copies the starter set this build made (the priced ingredient files, the
// starter recipes, meals and plan) into the directory.
void CopyStarterSet(const ScratchDir& dir);

TavRun RunTav(const ScratchDir& dir, const std::string& script, const TavOptions& options = {});

// The path of the program copy in the directory (made on first use).
std::string TavCopy(const ScratchDir& dir);

// Parses a dump file: every screen in it.
std::vector<TavScreen> ParseDumps(const std::string& bytes);

}  // namespace testsupport
