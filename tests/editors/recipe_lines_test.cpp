// The recipe editor's steps on one record: the clearing of an emptied line,
// Multiply Record Quantities, and the text steps of the direction editor
// (word wrap, joining, line keys).  Small food files in a scratch directory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editors/recipe_editor.h"
#include "food/records.h"
#include "platform/script.h"
#include "state/state.h"
#include "tests/nutrition/food_files.h"
#include "ui/keys.h"

namespace {

using nutritiontest::Line;

class RecipeLines : public nutritiontest::FoodFilesTest {
 protected:
  static std::vector<std::string> Names(const food::RecipeRecord& r) {
    std::vector<std::string> names;
    for (const auto& n : r.ItemNames) names.push_back(n.str());
    return names;
  }
  static food::RecipeRecord FiveLines() {
    return Recipe("Stew", "4", {{"1", "CUP", "ONE", "1"},
                                {"2", "CUP", "TWO", "1"},
                                {"3", "CUP", "THREE", "1"},
                                {"4", "TBS", "FOUR", "16"},
                                {"5", "CUP", "FIVE", "1"}});
  }
};

TEST_F(RecipeLines, BlankingALineMovesTheRestUpOrEmptiesThemAll) {
  struct Case {
    const char* Script;  // the answer to the question, if one is asked
    int Line;
    std::vector<std::string> First6;
    bool Asked;
  };
  const Case cases[] = {
      // Just this one: lines 4 and 5 move up to 3 and 4, line 5 is empty.
      {"\"1\"", 3, {"ONE", "TWO", "FOUR", "FIVE", "", ""}, true},
      // All of them: lines 3 to 20 are empty.
      {"\"A\"", 3, {"ONE", "TWO", "", "", "", ""}, true},
      // Esc: nothing changes.
      {"Esc", 3, {"ONE", "TWO", "THREE", "FOUR", "FIVE", ""}, true},
      // A hot key at the question: nothing changes, and the unwind goes on.
      {"Alt-X", 3, {"ONE", "TWO", "THREE", "FOUR", "FIVE", ""}, true},
      // The last filled line clears without a question.
      {"", 5, {"ONE", "TWO", "THREE", "FOUR", "", ""}, false},
  };
  for (const Case& c : cases) {
    testsupport::StartScreen(c.Script);
    food::RecipeRecord r = FiveLines();
    r.Quantities[c.Line - 1].clear();
    bool changed = false;
    EXPECT_EQ(editors::BlankLine(r, c.Line, ui::key::NextField, changed), c.Asked) << c.Script;
    std::vector<std::string> names = Names(r);
    names.resize(6);
    EXPECT_EQ(names, c.First6) << c.Script;
    for (int i = 6; i < food::RecipeLines; ++i) EXPECT_TRUE(r.ItemNames[i].empty()) << i;
    if (std::string(c.Script) == "\"1\"") {
      EXPECT_EQ(r.Quantities[2].str(), "4");
      EXPECT_EQ(r.Measures[2].str(), "TBS");
      EXPECT_EQ(r.ConversionTexts[2].str(), "16");  // the line's value moves with it
      EXPECT_TRUE(r.Quantities[4].empty());
    }
    if (std::string(c.Script) == "\"A\"") {
      for (int i = 2; i < food::RecipeLines; ++i) EXPECT_TRUE(r.Quantities[i].empty() && r.Measures[i].empty()) << i;
    }
    const bool untouched = std::string(c.Script) == "Esc" || std::string(c.Script) == "Alt-X";
    EXPECT_EQ(changed, !untouched) << c.Script;
    EXPECT_EQ(state::Unwinding(), std::string(c.Script) == "Alt-X") << c.Script;
  }
}

TEST_F(RecipeLines, BlankingAnEmptyLineChangesNothing) {
  testsupport::StartScreen("");
  food::RecipeRecord r = FiveLines();
  bool changed = false;
  editors::BlankLine(r, 6, ui::key::Quit, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(r.ItemNames[4].str(), "FIVE");
}

TEST_F(RecipeLines, MultiplyScalesServingsAndLinesInStandardMeasures) {
  testsupport::StartScreen("\"2\" Enter");
  food::RecipeRecord r = Recipe("Soup", "4", {{"2", "TSP", "SALT", "1"},
                                              {"3", "CUP", "WATER", "1"},
                                              {"", "CUP", "AFTER A GAP", "1"},
                                              {"5", "CUP", "NOT SCALED", "1"}});
  AddRecipe(r);
  bool changed = false;
  EXPECT_EQ(editors::MultiplyRecipe(r, food::FileKind::Recipe, changed), ui::key::Multiply);
  EXPECT_TRUE(changed);
  EXPECT_EQ(r.Servings.str(), "8");
  EXPECT_EQ(r.Measures[0].str(), "TBS");  // 4 TSP are 1 1/3 TBS
  EXPECT_EQ(r.Quantities[0].str(), "1 1/3");
  EXPECT_EQ(r.Measures[1].str(), "CUP");
  EXPECT_EQ(r.Quantities[1].str(), "6");
  EXPECT_EQ(r.Quantities[3].str(), "5");  // after the first empty quantity
}

TEST_F(RecipeLines, MultiplyLeftWithEscChangesNothing) {
  testsupport::StartScreen("Esc");
  food::RecipeRecord r = Recipe("Soup", "4", {{"2", "TSP", "SALT", "1"}});
  bool changed = false;
  EXPECT_EQ(editors::MultiplyRecipe(r, food::FileKind::Recipe, changed), ui::key::Multiply);
  EXPECT_FALSE(changed);
  EXPECT_EQ(r.Servings.str(), "4");
  EXPECT_EQ(r.Quantities[0].str(), "2");
}

// ---------------------------------------------------------------------------
// The direction text

editors::DirectionText Text(std::vector<std::string> lines, int line, int column) {
  editors::DirectionText t;
  for (std::size_t i = 0; i < lines.size(); ++i) t.Lines[i] = lines[i];
  t.Line = line;
  t.Column = column;
  return t;
}

std::vector<std::string> FirstLines(const editors::DirectionText& t, std::size_t n) {
  return std::vector<std::string>(t.Lines.begin(), t.Lines.begin() + static_cast<long>(n));
}

// 76 characters: 14 words "abcd" and the word "wxyz!!".
const std::string Full = [] {
  std::string s;
  for (int i = 0; i < 14; ++i) s += "abcd ";
  return s + "wxyz!!";
}();

TEST(DirectionText, TheSeventySeventhCharacterWrapsTheLastWord) {
  ASSERT_EQ(Full.size(), 76u);
  editors::DirectionText t = Text({Full, "next line"}, 1, 77);
  editors::TypeDirectionCharacter(t, '?');
  EXPECT_EQ(t.Lines[0], Full.substr(0, 69));
  EXPECT_EQ(t.Lines[1], "wxyz!!? next line");
  EXPECT_EQ(t.Line, 2);
  EXPECT_EQ(t.Column, 8);  // after the typed character, which moved along

  // Typed in the middle, the line pushes its last word on; the cursor stays.
  t = Text({Full}, 1, 1);
  editors::TypeDirectionCharacter(t, 'Q');
  EXPECT_EQ(t.Lines[0], "Q" + Full.substr(0, 69));
  EXPECT_EQ(t.Lines[1], "wxyz!!");
  EXPECT_EQ(t.Line, 1);
  EXPECT_EQ(t.Column, 2);

  // A space beyond column 75 only goes to the next line.
  t = Text({Full}, 1, 77);
  editors::TypeDirectionCharacter(t, ' ');
  EXPECT_EQ(t.Lines[0], Full);
  EXPECT_EQ(t.Line, 2);
  EXPECT_EQ(t.Column, 1);
}

TEST(DirectionText, WrappingCascadesDownToTheLastLineAndNeverPushesTextOffIt) {
  // Room on the last line: every full line passes its last word on.
  std::vector<std::string> all(food::DirectionLines, Full);
  all.back() = "end";
  editors::DirectionText t = Text(all, 1, 1);
  EXPECT_TRUE(editors::TypeDirectionCharacter(t, 'Q'));
  EXPECT_EQ(t.Lines[0], "Q" + Full.substr(0, 69));
  EXPECT_EQ(t.Lines[1], "wxyz!! " + Full.substr(0, 69));
  EXPECT_EQ(t.Lines[15], "wxyz!! end");
  for (const std::string& l : t.Lines) EXPECT_LE(l.size(), 76u);

  // Sixteen full lines: a character anywhere, or past the end of the last
  // line, is refused and the text stays as it was.
  all.back() = Full;
  for (const auto& [line, column] : {std::pair{1, 1}, std::pair{8, 30}, std::pair{16, 77}}) {
    t = Text(all, line, column);
    EXPECT_FALSE(editors::TypeDirectionCharacter(t, 'Q')) << line << "," << column;
    EXPECT_EQ(std::vector<std::string>(t.Lines.begin(), t.Lines.end()), all) << line << "," << column;
    EXPECT_EQ(t.Line, line);
    EXPECT_EQ(t.Column, column);
  }
}

TEST(DirectionText, DeleteAndBackspaceJoinLines) {
  struct Case {
    const char* What;
    std::vector<std::string> Before;
    int Line, Column;
    bool Backspace;
    std::vector<std::string> After;
    int CursorLine, CursorColumn;
  };
  const std::string longer(60, 'a');
  const Case cases[] = {
      {"Del in a line", {"abc", "def"}, 1, 2, false, {"ac", "def", ""}, 1, 2},
      {"Del at the end joins with a space", {"abc", "def", "ghi"}, 1, 4, false, {"abc def", "ghi", ""}, 1, 4},
      {"Backspace at column 1 joins to the line above", {"abc", "def"}, 2, 1, true, {"abc def", "", ""}, 1, 5},
      {"Backspace in a line", {"abc"}, 1, 3, true, {"ac", "", ""}, 1, 2},
      {"a join too long breaks at the last space that fits",
       {longer + " one", "two three four five six"}, 1, 65, false,
       {longer + " one two three", "four five six", ""}, 1, 65},
  };
  for (const Case& c : cases) {
    editors::DirectionText t = Text(c.Before, c.Line, c.Column);
    if (c.Backspace)
      editors::RubOutDirectionCharacter(t);
    else
      editors::DeleteDirectionCharacter(t);
    EXPECT_EQ(FirstLines(t, 3), c.After) << c.What;
    EXPECT_EQ(t.Line, c.CursorLine) << c.What;
    EXPECT_EQ(t.Column, c.CursorColumn) << c.What;
  }
}

TEST(DirectionText, LineKeys) {
  editors::DirectionText t = Text({"one", "two", "three"}, 2, 3);
  editors::DeleteDirectionLine(t);  // F3
  EXPECT_EQ(FirstLines(t, 3), (std::vector<std::string>{"one", "three", ""}));
  EXPECT_EQ(t.Undo, "two");
  EXPECT_EQ(t.Column, 1);
  t.Line = 1;
  editors::UndeleteDirectionLine(t);  // Shift-F3
  EXPECT_EQ(FirstLines(t, 3), (std::vector<std::string>{"two", "one", "three"}));
  t.Column = 2;
  editors::SplitDirectionLine(t);  // Ins
  EXPECT_EQ(FirstLines(t, 4), (std::vector<std::string>{"t", "wo", "one", "three"}));
  t.Line = 4;
  t.Column = 3;
  editors::ClearDirectionLineRight(t);  // Ctrl-U
  EXPECT_EQ(t.Lines[3], "th");

  // The line pushed off the end by Ins or Shift-F3 is lost.
  std::vector<std::string> all(food::DirectionLines, "x");
  all.back() = "last";
  t = Text(all, 1, 1);
  editors::UndeleteDirectionLine(t);
  EXPECT_EQ(t.Lines.back(), "x");
}

}  // namespace
