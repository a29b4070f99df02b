// The text a producer writes into the report output, captured in a scratch
// directory: TAV.TMP is opened, the producer runs, the file is closed (by
// pointing the output at the screen) and read back as lines.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "ui/output.h"

namespace nutritiontest {

// The lines of TAV.TMP without their CR LF ends.
inline std::vector<std::string> ReportLines() {
  const std::string text = testsupport::ReadFileBytes(ui::TempOutputName);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Runs the producer into TAV.TMP (in the current directory) and returns what
// it wrote.
inline std::vector<std::string> Capture(const std::function<void()>& producer) {
  if (!ui::OpenTempOutput()) return {"<TAV.TMP not opened>"};
  producer();
  ui::OutputToScreen();  // closes TAV.TMP
  return ReportLines();
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

}  // namespace nutritiontest
