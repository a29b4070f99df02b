// In-process screen tests of the menus: a scratch directory, a fresh program
// state, and a key script whose "dump" tokens are collected as screens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/script.h"
#include "shell/custom_settings.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/support/scratch.h"
#include "ui/field.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace menutest {

// One dumped screen: 25 lines of text and their attribute bytes.
struct Screen {
  std::vector<std::string> Text;          // [0] unused, 1..25
  std::vector<std::vector<int>> Attrs;    // [line][column], 1-based
  std::string Line(int line) const { return Text.at(static_cast<std::size_t>(line)); }
  // Text from column c (1-based), n characters.
  std::string At(int line, int column, int n) const {
    return Line(line).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(n));
  }
  int Attr(int line, int column) const {
    return Attrs.at(static_cast<std::size_t>(line)).at(static_cast<std::size_t>(column));
  }
  bool Contains(const std::string& text) const {
    for (const auto& l : Text)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

inline std::vector<Screen> ParseDumps(const std::string& bytes) {
  std::vector<Screen> screens;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("=== dump", 0) != 0) continue;
    Screen s;
    s.Text.resize(26);
    s.Attrs.assign(26, std::vector<int>(81, 0));
    for (int l = 1; l <= 25; ++l) std::getline(in, s.Text[static_cast<std::size_t>(l)]);
    for (int l = 1; l <= 25; ++l) {
      std::string hex;
      std::getline(in, hex);
      for (int c = 1; c <= 80 && static_cast<std::size_t>(c * 2) <= hex.size(); ++c)
        s.Attrs[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)] =
            std::stoi(hex.substr(static_cast<std::size_t>((c - 1) * 2), 2), nullptr, 16);
    }
    screens.push_back(std::move(s));
  }
  return screens;
}

// Attribute of black on cyan (the highlighted title and entry).
constexpr int Highlight = 0x30;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state::Settings = state::DefaultSettings();
    state::ResetSharedState();
    ui::ResetFieldState();
    ui::MenuOpen = false;
    ui::MenuOpenedByMouse = false;
    ui::ResetMenuState();
    ui::OutputTextFileHook = nullptr;
    ui::PrintManualHook = nullptr;
    ui::ListingMenuHook = nullptr;
    ui::QueryMenuHook = nullptr;
    ui::UpdateMenuHook = nullptr;
    ui::ShowHelpHook = nullptr;
    ui::MergeAvailable = ui::ImportAvailable = false;
    // Beside the scratch directory, so that directory lists do not see it.
    dumpFile_ = dir_.path().string() + ".dump";
    ::setenv("TAV_DUMP", dumpFile_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TAV_DUMP");
    std::remove(dumpFile_.c_str());
  }

  // Starts the script on a blank screen with the toolkit ready.
  void Start(const std::string& script, bool mouse = true) {
    platform::UseScriptBackend(script, mouse);
    ui::InitScreenToolkit(false);
    ui::SelectBoxCharacters(true);
    shell::WireMenuBar();
    state::SetAllowanceName();
    // The one command of the shell these tests reach.
    ui::CustomSettingsHook = &shell::CustomSettings;
  }

  // Runs the work under the script; returns the screens it dumped and checks
  // that the whole script was used.
  std::vector<Screen> Run(const std::string& script, const std::function<void()>& work,
                          bool mouse = true) {
    testsupport::WriteFileBytes(dumpFile_, "");
    Start(script, mouse);
    work();
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "script not used up: " << script;
    return ParseDumps(testsupport::ReadFileBytes(dumpFile_));
  }

  // The key the opening screen would get: F10 in the script opens the menu.
  std::vector<Screen> RunWaitKey(const std::string& script, std::uint8_t& key) {
    return Run(script, [&] { key = ui::WaitKey("HELP"); });
  }

  testsupport::ScratchDir dir_;
  std::string dumpFile_;
};

// The labels of a menu box drawn at column x from line y + 1 on, read back
// from the screen until its bottom edge.
inline std::vector<std::string> BoxLabels(const Screen& s, int x, int y) {
  std::vector<std::string> labels;
  for (int line = y + 1; line <= 24; ++line) {
    std::string row = s.Line(line);
    if (static_cast<unsigned char>(row[static_cast<std::size_t>(x - 1)]) != 186) break;
    std::size_t end = row.find('\xBA', static_cast<std::size_t>(x));
    std::string label = row.substr(static_cast<std::size_t>(x + 1), end - static_cast<std::size_t>(x + 1));
    while (!label.empty() && label.back() == ' ') label.pop_back();
    labels.push_back(label.substr(0, label.size()));
  }
  return labels;
}

}  // namespace menutest
