// Shared set-up of the conversion tests: a scratch program directory (the
// current directory, ProgramPath empty), the script backend for the screen
// and keys, and builders of small table files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measures/conversion_table.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"

namespace measurestest {

// An allowance line: a label in columns 1-19 and one value per set at
// columns 20, 30, 40 and 50.
inline std::string AllowanceLine(const std::string& label, const std::vector<std::string>& values) {
  std::string line = label;
  line.resize(19, ' ');
  for (std::size_t i = 0; i < values.size(); ++i) {
    line.resize(19 + 10 * i, ' ');
    line += values[i];
  }
  return line;
}

// Lines joined with CR LF, as the shipped file is written.
inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Eleven vitamin lines: slot k has k, 10 k, 100 k, 1000 k for the four sets.
inline std::vector<std::string> VitaminLines(int count = 11) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) {
    lines.push_back(AllowanceLine("Vitamin " + std::to_string(k),
                                  {std::to_string(k), std::to_string(10 * k),
                                   std::to_string(100 * k), std::to_string(1000 * k)}));
  }
  return lines;
}

// Mineral lines: the k-th line has 50 + k, 500 + k, ... for the four sets.
inline std::vector<std::string> MineralLines(int count = 6) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) {
    lines.push_back(AllowanceLine("Mineral " + std::to_string(k),
                                  {std::to_string(50 + k), std::to_string(500 + k),
                                   std::to_string(5000 + k), std::to_string(50000 + k)}));
  }
  return lines;
}

// A complete table: comments, vitamins, '!', minerals, '!', conversions.
inline std::vector<std::string> TableLines(const std::vector<std::string>& conversions) {
  std::vector<std::string> lines = {"! test table", "! second comment"};
  for (auto& l : VitaminLines()) lines.push_back(l);
  lines.push_back("!");
  for (auto& l : MineralLines()) lines.push_back(l);
  lines.push_back("!");
  for (auto& l : conversions) lines.push_back(l);
  return lines;
}

// A table of these entries (factor, from, to) in memory, as reading TAV.TBL
// would leave it: the entries in order, their measurements in the list.
inline void SetEntries(const std::vector<std::vector<std::string>>& entries) {
  measures::ClearConversionTable();
  for (const auto& e : entries) {
    auto& entry = measures::ConversionTable.ConversionEntries[measures::ConversionTable.ConversionCount++];
    entry.Factor.assign(e[0]);
    entry.FromMeasure.assign(e[1]);
    entry.ToMeasure.assign(e[2]);
    measures::AddToMeasureList(e[1]);
    measures::AddToMeasureList(e[2]);
  }
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartScreen("");
    state::Settings.ProgramPath.clear();
    state::Settings.RdaSet = 3;
    measures::ClearConversionTable();
  }

  void WriteTable(const std::vector<std::string>& lines) {
    testsupport::WriteFileBytes(scratch_.file("TAV.TBL"), JoinLines(lines));
  }

  testsupport::ScratchDir scratch_;
};

}  // namespace measurestest
