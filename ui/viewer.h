// The screen-output viewer: a text file (a report in TAV.TMP, a document, a
// file chosen for output) or the manual shown full screen, with scrolling,
// Forward Find and a simple line editor; help is shown read-only.
#pragma once

#include <cstddef>
#include <string>

namespace ui {

// Shows a text.  A name that begins with "TF-" is a text file (the rest of
// the name); any other name is a help keyword, shown from the manual TAV.DOC
// in the program directory.  The user's own editor stands in for the viewer
// on text files when one is set.
void ShowText(const std::string& name);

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

}  // namespace ui
