// The screen-output viewer: a text file (a report in TAV.TMP, a document, a
// file chosen for output) or the manual shown full screen, with scrolling,
// Forward Find and a simple line editor; help is shown read-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/keys.h"

namespace ui {

// Shows a text.  A name that begins with "TF-" is a text file (the rest of
// the name); any other name is a help keyword, shown from the manual TAV.DOC
// in the program directory.  The user's own editor stands in for the viewer
// on text files when one is set.
void ShowText(const std::string& name);

// The commands of the viewer's Editor menu, as codes the viewer reads like
// keys.  Some share their byte with a typed control key of the same job
// (^B, ^E, ^F, ^P) and with record commands of another meaning.
namespace viewcmd {
constexpr std::uint8_t Leave = key::Escape;
constexpr std::uint8_t BeginOfText = 2;        // ^B
constexpr std::uint8_t EndOfText = 5;          // ^E
constexpr std::uint8_t Find = 6;               // ^F
constexpr std::uint8_t RestoreLine = 16;       // ^P
constexpr std::uint8_t EndOfLine = 131;
constexpr std::uint8_t BeginOfLine = 132;
constexpr std::uint8_t ToggleOverstrike = 133;
constexpr std::uint8_t DeleteLine = 136;
}  // namespace viewcmd

// The viewer's memory: a fixed budget of lines and bytes for the text.  When
// a text does not fit, it ends with "[More output...], but out of memory to
// display."; when an edit does not fit, "out of memory, delete lines first".
struct ViewerBudget {
  std::size_t MaxLines;
  std::size_t MaxBytes;
};
extern ViewerBudget ViewerMemory;
inline constexpr ViewerBudget DefaultViewerMemory{20000, 480000};

// Bookkeeping cost of one line besides its characters.
inline constexpr std::size_t ViewerLineOverhead = 16;

// What the viewer keeps from one text to the next while the program runs.
struct ViewerState {
  std::string DeletedLine;  // the text of the last deleted line (Restore line)
  std::string SearchText;   // the last Forward Find text, offered again
};
extern ViewerState Viewer;
// A fresh ViewerState (the memory budget is left as set).
void ResetViewerState();

}  // namespace ui
