/*
 * Runs ui::EditField and ui::PromptLine on scripted keys and checks the edited text, the code that
 * ended the field, the screen and the bells. Each case first starts a screen with its script, then
 * sets what it needs of the shared globals (settings, mouse column, menu and help hooks), and only
 * then calls the editor, which consumes the script. Where ScriptTokensLeft is compared with 0, the
 * editor must have read the script to its end, neither stopping early nor leaving keys behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "platform/script.h"
#include "platform/sound.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/support/screen_session.h"
#include "ui/field.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

using testsupport::ScreenText;
using testsupport::StartScreen;

// Letters only, without digits, blanks or signs: a set narrower than PrintableChars, which makes
// EditField overtype instead of insert. It is built on the first call and lives to the end of the
// program, so the reference stays valid.
const ui::CharSet& Letters() {
  static const ui::CharSet set = [] {
    ui::CharSet s;
    for (int c = 'A'; c <= 'Z'; ++c) s.set(static_cast<std::size_t>(c));
    for (int c = 'a'; c <= 'z'; ++c) s.set(static_cast<std::size_t>(c));
    return s;
  }();
  return set;
}

// Lets the tables below name a character set by a plain value; SetOf turns it into what EditField
// takes.
enum class Chars { Printable, Letters, Number };
ui::FieldChars SetOf(Chars c) {
  switch (c) {
    case Chars::Printable: return ui::PrintableChars();
    case Chars::Letters: return Letters();
    default: return ui::NumberChars();
  }
}

// Tab, Enter, Esc and the unwind code end the fields of these tests.
const ui::KeySet FieldKeys = ui::MakeKeySet({9, 13, 27, 30});

void StartField(const std::string& script, bool mouse = false) { StartScreen(script, mouse); }

TEST(EditField, TypingMovingAndDeleting) {
  const struct {
    const char* Initial;
    Chars Allowed;
    int MaxLength;
    const char* Script;
    const char* Result;
    // The code EditField returns, not the raw key: Tab ends the field with 13 and Up with 9.
    int ExitKey;
    const char* Shown;  // the field on screen after the edit
  } cases[] = {
      {"abc", Chars::Printable, 6, "\"X\" Enter", "Xabc", 13, "Xabc  "},  // text fields insert
      {"abc", Chars::Letters, 6, "\"X\" Enter", "Xbc", 13, "Xbc   "},     // narrower sets overtype
      {"abc", Chars::Letters, 6, "End \"XY\" Enter", "abcXY", 13, "abcXY "},
      {"abcdef", Chars::Printable, 6, "\"X\" Enter", "Xabcde", 13, "Xabcde"},  // full: last one drops
      {"abcdef", Chars::Printable, 6, "End \"Y\" Enter", "abcdef", 13, "abcdef"},  // no room: beep
      {"abc", Chars::Printable, 6, "Del Enter", "bc", 13, "bc    "},
      {"abc", Chars::Printable, 6, "Right Del Enter", "ac", 13, "ac    "},
      {"abc", Chars::Printable, 6, "End Del Enter", "abc", 13, "abc   "},
      {"abc", Chars::Printable, 6, "Right F4 Enter", "a", 13, "a     "},
      {"abc", Chars::Printable, 6, "Right Ctrl-U Enter", "a", 13, "a     "},
      {"abc", Chars::Printable, 6, "End Backspace Enter", "ab", 13, "ab    "},
      {"abc", Chars::Printable, 6, "Backspace Enter", "abc", 13, "abc   "},
      {"abc", Chars::Printable, 6, "End Left \"X\" Enter", "abXc", 13, "abXc  "},
      {"abc", Chars::Printable, 6, "Right Right Right Right Right \"X\" Enter", "abcX", 13, "abcX  "},
      {"abc", Chars::Printable, 6, "Right Home \"X\" Enter", "Xabc", 13, "Xabc  "},
      {" ab ", Chars::Printable, 6, "Enter", "ab", 13, "ab    "},  // trimmed on the way out
      {"abc", Chars::Printable, 6, "Tab", "abc", 13, "abc   "},
      {"abc", Chars::Printable, 6, "Esc", "abc", 27, "abc   "},
      {"abc", Chars::Printable, 6, "Up", "abc", 9, "abc   "},
      {"abc", Chars::Printable, 6, "Ctrl-A F3 Enter", "abc", 13, "abc   "},  // not exit keys: beep
      {"abc", Chars::Printable, 6, "Alt-I", "abc", 30, "abc   "},
      {"12", Chars::Number, 5, "\"x\" Enter", "12", 13, "   12"},  // numbers refuse letters
      {"12", Chars::Number, 5, "\"3\" Enter", "32", 13, "   32"},  // and overtype
      {" 1 1/2", Chars::Number, 6, "Enter", "1 1/2", 13, " 1 1/2"},
  };
  // Two cases show the limit of 6: X typed at the start of "abcdef" pushes the f out and gives
  // "Xabcde", while Y typed at its end has no place and changes nothing. Numbers are shown flush
  // right, so "12" in a field of 5 reads "   12".
  for (const auto& c : cases) {
    StartField(c.Script);
    std::string text = c.Initial;
    const ui::EditEnd end = ui::EditField(text, 10, 5, c.MaxLength, SetOf(c.Allowed), "FIELD", FieldKeys);
    EXPECT_EQ(text, c.Result) << c.Initial << " / " << c.Script;
    EXPECT_EQ(end.Key, c.ExitKey) << c.Script;
    EXPECT_EQ(state::Unwinding(), c.ExitKey == 30) << "only the unwind is left for the levels above: " << c.Script;
    // EditField takes the column before the row, ScreenText the row before the column; both mean
    // row 5, column 10.
    EXPECT_EQ(ScreenText(5, 10, c.MaxLength), c.Shown) << c.Script;
    // The first cell after the field, column 16 for a length of 6.
    EXPECT_EQ(ScreenText(5, 10 + c.MaxLength, 1), " ") << "nothing written past the field: " << c.Script;
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << c.Script;
  }
}

// Moving about, or a Backspace with nothing to its left, must not count as a change; inserting,
// deleting a character and clearing to the end with F4 must.
TEST(EditField, ChangedOnlyWhenTheTextChanges) {
  const struct {
    const char* Script;
    bool Changed;
  } cases[] = {
      {"Right Left End Home Enter", false},
      {"Backspace Enter", false},
      {"\"a\" Enter", true},
      {"Del Enter", true},
      {"F4 Enter", true},
  };
  for (const auto& c : cases) {
    StartField(c.Script);
    std::string text = "xyz";
    EXPECT_EQ(ui::EditField(text, 1, 3, 8, ui::PrintableChars(), "", FieldKeys).Changed, c.Changed) << c.Script;
  }
}

TEST(EditField, ExtendedKeysBecomeCommandCodes) {
  const struct {
    const char* Script;
    int Code;
  } cases[] = {
      {"Ins", 1},        {"Ctrl-PgUp", 2}, {"Ctrl-PgDn", 5}, {"F2", 6},     {"F7", 7},
      {"Shift-Tab", 9},  {"Up", 9},        {"F8", 12},       {"Down", 13},  {"Tab", 13},
      {"F9", 14},        {"Alt-N", 130},   {"PgDn", 131},    {"PgUp", 132}, {"Alt-C", 136},
      {"Alt-A", 137},    {"Alt-E", 138},   {"Ctrl-D", 4},    {"Ctrl-P", 16}, {"Ctrl-R", 18},
  };
  for (const auto& c : cases) {
    StartScreen(c.Script);
    // Holds every code of the table. A code left out would be refused and the field would go on
    // waiting after the script's only key.
    const ui::KeySet keys =
        ui::MakeKeySet({1, 2, 4, 5, 6, 7, 9, 12, 13, 14, 16, 18, 27, 30, 130, 131, 132, 136, 137, 138});
    std::string text = "abc";
    EXPECT_EQ(ui::EditField(text, 1, 3, 8, ui::PrintableChars(), "", keys).Key, c.Code) << c.Script;
    EXPECT_EQ(text, "abc") << c.Script;
  }
}

// AnsweringMenu captures nothing, so the test hands it its answer through this variable.
std::uint8_t MenuAnswer = 0;
std::uint8_t AnsweringMenu(const std::string&) { return MenuAnswer; }

// The letters and signs of the upper half share their bytes with the menu's
// command codes (130 is both e acute and field nutrition): typed, they are
// text, whatever keys end the field; chosen from the menu, a command.
TEST(EditField, TypedLettersOfTheUpperHalfAreTextNeverCommands) {
  const struct {
    const char* Initial;
    const char* Script;
    Chars Allowed;
    // The literals are split before an e because a hex escape in C++ takes every hex digit that
    // follows: "\x82e" would be a single escape too large for a char. Script doubles its
    // backslashes, so there the escape is resolved by the script reader.
    const char* Result;
    int ExitKey;
  } cases[] = {
      {"", "\"Cr\\x8Ame br\\x96l\\x82" "e \\x85\\x88\" Enter", Chars::Printable,
       "Cr\x8Ame br\x96l\x82" "e \x85\x88", 13},
      {"abc", "End \"\\x83\\x84\\xA4\\xF8\\xAB\" Enter", Chars::Printable, "abc\x83\x84\xA4\xF8\xAB", 13},
      {"abc", "\"\\x82\" Enter", Chars::Letters, "abc", 13},  // a code field refuses it (beep)
      {"abc", "F10", Chars::Printable, "abc", 130},         // the menu's command
  };
  // 130 is also 0x82, the byte typed in the first and third cases, and it is listed among the keys
  // that end the field. Only where it came from can tell the two apart.
  MenuAnswer = 130;
  for (const auto& c : cases) {
    StartField(c.Script);
    ui::PullDownMenuHook = AnsweringMenu;
    std::string text = c.Initial;
    const ui::KeySet keys = ui::MakeKeySet({13, 27, 30, 130, 131, 132, 133, 135, 136, 137, 138});
    const ui::EditEnd end = ui::EditField(text, 10, 5, 20, SetOf(c.Allowed), "FIELD", keys);
    EXPECT_EQ(text, c.Result) << c.Script;
    EXPECT_EQ(end.Key, c.ExitKey) << c.Script;
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << c.Script;
  }
  // The hook is global; left in place, it would answer F10 with 130 in later tests as well.
  ui::PullDownMenuHook = nullptr;

  // A file name goes to the system as typed: ASCII only.
  StartField("\"a\\x82" "b\" Enter");
  // The byte 0x82 is refused and typing goes on after it, leaving the a and the b.
  std::string name;
  ui::EditField(name, 10, 5, 20, ui::NameChars(), "FIELD", FieldKeys);
  EXPECT_EQ(name, "ab");
}

TEST(EditField, UnwindEndsTheFieldEvenWhenTheScreenDidNotListIt) {
  StartScreen("Alt-R");
  std::string text = "abc";
  // Only 13 is listed, yet Alt-R ends the field. Besides returning the unwind code, it leaves the
  // code in LastExitKey and the key's letter in StateLetter for the levels above.
  EXPECT_EQ(ui::EditField(text, 1, 3, 8, ui::PrintableChars(), "", ui::MakeKeySet({13})).Key, state::UnwindCode);
  EXPECT_EQ(state::LastExitKey, state::UnwindCode);
  EXPECT_EQ(state::StateLetter, 'R');
}

TEST(EditField, IllegalNumberIsClearedAndEditingGoesOn) {
  StartField("\"1..5\" Enter \"7\" Enter");
  std::string text;
  ui::EditField(text, 20, 8, 6, ui::NumberChars(), "QTY", FieldKeys);
  EXPECT_EQ(text, "7");
  EXPECT_EQ(ScreenText(25, 1, 38), "illegal real number, please re-enter. ");
  EXPECT_EQ(ScreenText(8, 20, 6), "     7");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
}

TEST(EditField, DeleteOnFirstCharReplacesTheOldText) {
  StartField("\"X\" Enter");
  // Set after StartField here and again for the second run below, so that each edit begins with
  // the option on.
  state::Settings.DeleteOnFirstChar = 1;
  std::string text = "abcdef";
  ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "", FieldKeys);
  EXPECT_EQ(text, "X");
  // The seven blanks show that the old text has gone from the screen as well as from the string.
  EXPECT_EQ(ScreenText(5, 10, 8), "X       ");

  StartField("Right \"X\" Enter");
  state::Settings.DeleteOnFirstChar = 1;
  text = "abc";
  ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "", FieldKeys);
  // Right was the first key, so the X is an ordinary insert at the second position.
  EXPECT_EQ(text, "aXbc") << "only the very first key clears";
}

TEST(EditField, MouseEntryStartsAtTheClickedColumn) {
  const struct {
    int MouseColumn;
    const char* Result;
  } cases[] = {{12, "abXc"}, {30, "abcX"}, {5, "Xabc"}};
  // The field begins at column 10. Column 12 is two to the right, so X goes between b and c;
  // column 30 lies past the text and is taken as its end, column 5 lies before the field and is
  // taken as its start.
  for (const auto& c : cases) {
    StartField("\"X\" Enter");
    ui::MouseColumn = c.MouseColumn;
    std::string text = "abc";
    // The last argument, 31, is the code of a mouse click, passed as the key that led into the
    // field; with it the cursor starts from MouseColumn, which therefore has to be set before the
    // call.
    ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "", FieldKeys, 31);
    EXPECT_EQ(text, c.Result) << c.MouseColumn;
  }
}

TEST(EditField, ClicksEndTheFieldWhenTheScreenTakesThem) {
  StartScreen("click 24 70", true);
  std::string text = "abc";
  EXPECT_EQ(ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "", ui::MakeKeySet({7, 13})).Key, 7)
      << "a click right of column 60 on line 24 asks for the list";

  StartScreen("click 10 10", true);
  EXPECT_EQ(ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "", ui::MakeKeySet({13, 31})).Key, 31);

  // Here 31 is not listed, so the click cannot end the field and the script needs an Enter after
  // it.
  StartScreen("click 10 10 Enter", true);
  EXPECT_EQ(ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "", ui::MakeKeySet({13})).Key, 13)
      << "a click the screen does not take only beeps";
}

// Help shown while the prompt waits: the screen at that moment.
std::string PromptScreen;
std::uint8_t PromptAttribute = 0, AnswerAttribute = 0;
void CapturePrompt(const std::string&) {
  PromptScreen = platform::ScreenLine(23);
  PromptAttribute = platform::ScreenAttribute(23, 3);
  AnswerAttribute = platform::ScreenAttribute(23, 11);
}

TEST(PromptLine, AnswersAndTheCodesCallersTest) {
  const struct {
    const char* Script;
    const char* Default;
    const char* Answer;
    int ExitKey;
  } cases[] = {
      {"Enter", "old", "old", 13},
      {"F4 \"new\" Enter", "old", "new", 13},
      {"\"x\" Esc", "old", "old", 27},
      {"\"x\" Alt-X", "old", "old", 30},
      {"\"x\" Up", "", "x", 13},
  };
  // Esc and Alt-X drop the typed x and give the default back. Up ends the prompt with 13, where
  // EditField alone returns 9.
  for (const auto& c : cases) {
    StartScreen(c.Script);
    // Dots in every cell make a line that was blanked, not restored, differ from the copy taken
    // here.
    testsupport::FillScreen('.', 0x07);
    std::string before = platform::ScreenText();
    const ui::KeySet callers = ui::MakeKeySet({131});
    // Makes callers the keys on offer. The test below compares addresses, so PromptLine has to put
    // back the same pointer, not an equal set.
    const ui::OfferedKeys offered(callers);
    std::string answer = "unset";
    EXPECT_EQ(ui::PromptLine(answer, "Name", 10, ui::PrintableChars(), c.Default, "NAME"), c.ExitKey) << c.Script;
    EXPECT_EQ(answer, c.Answer) << c.Script;
    EXPECT_EQ(ui::Menu.Offered, &callers) << "the menus offer the caller's keys again";
    EXPECT_EQ(platform::ScreenText(), before) << "line 23 comes back: " << c.Script;
  }
}

TEST(PromptLine, PromptAndAnswerColours) {
  // F1 calls the help hook while the prompt still waits; Enter then ends it.
  StartScreen("F1 Enter");
  ui::ShowHelpHook = CapturePrompt;
  std::string answer;
  ui::PromptLine(answer, "Name", 10, ui::PrintableChars(), "abc", "NAME");
  EXPECT_EQ(PromptScreen.substr(0, 22), "  Name: abc           ");
  EXPECT_EQ(PromptAttribute, 0x1F);
  EXPECT_EQ(AnswerAttribute, 0x60) << "white on brown is shown black on brown";
}

}  // namespace

namespace {

// A refused key sounds the refusal, but not for every key of a run that is
// already waiting (a paste into a short field): that run sounds once.
TEST(EditField, KeysAlreadyWaitingAreRefusedWithOneSound) {
  // The leading ! marks the quoted text as already waiting. Of its 500 letters 8 fit and 492 are
  // refused, with one bell for them all; the single q of the second case adds another.
  const std::string paste = "!\"" + std::string(500, 'p') + "\"";
  const struct {
    std::string Script;
    const char* Result;
    int Refusals;  // bells rung
  } cases[] = {
      {paste + " Enter", "pppppppp", 1},
      {paste + " \"q\" Enter", "pppppppp", 2},  // a key on its own still sounds
      {"End \"q\" \"q\" Enter", "abcqq", 0},     // not refused: room left
      {"\"12345678\" \"q\" \"q\" Enter", "12345678", 2},
  };
  for (const auto& c : cases) {
    StartField(c.Script);
    // Only the script that starts with End begins with text: "abc" and two more letters make 5 of
    // 8, so nothing is refused.
    std::string text = c.Script[0] == 'E' ? "abc" : "";
    // The count runs on from case to case, so only the difference is compared.
    const int before = platform::BellsRung();
    ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "FIELD", FieldKeys);
    EXPECT_EQ(text, c.Result) << c.Script.substr(0, 20);
    EXPECT_EQ(platform::BellsRung() - before, c.Refusals) << c.Script.substr(0, 20);
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << c.Script.substr(0, 20);
  }
}

}  // namespace
