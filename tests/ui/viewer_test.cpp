// The viewer driven by key scripts on the script backend, in process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/support/scratch.h"
#include "tests/support/without_root.h"
#include "ui/viewer.h"

namespace {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TAV_DUMP", dir_.file("dump.txt").c_str(), 1);
    state::Settings = state::DefaultSettings();
    ui::ViewerMemory = ui::DefaultViewerMemory;
    ui::ResetViewerState();
  }
  void TearDown() override {
    ui::ViewerMemory = ui::DefaultViewerMemory;
    ::unsetenv("TAV_DUMP");
  }

  // Shows `text` as the file T.TXT with the keys of `script`; returns the
  // file as it is afterwards.
  std::string View(const std::string& text, const std::string& script) {
    testsupport::WriteFileBytes(dir_.file("T.TXT"), text);
    platform::UseScriptBackend(script, true);
    ui::ShowText("TF-T.TXT");
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the viewer left keys unread";
    return testsupport::ReadFileBytes(dir_.file("T.TXT"));
  }

  static std::string Lines(int count, const std::string& prefix = "line ") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += prefix + std::to_string(i) + "\n";
    return s;
  }

  // Line 25 of the last screen dumped (the "dump" token) during a View.
  std::string DumpedStatus() {
    std::string all = testsupport::ReadFileBytes(dir_.file("dump.txt"));
    std::size_t at = all.rfind("=== dump");
    at = all.find('\n', at) + 1 + 24 * 81;
    std::string s = all.substr(at, 80);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  static std::string Row(int line) {
    std::string s = platform::ScreenLine(line);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  testsupport::ScratchDir dir_;
};

TEST_F(ViewerTest, PgDnOnAShortFileGoesStraightToTheEnd) {
  View(Lines(30), "PgDn Esc");
  // A full screen ends with the end marker on line 24.
  EXPECT_EQ(Row(24), "[End of Output]");
  EXPECT_EQ(Row(2), "line 9");
}

TEST_F(ViewerTest, PgDnOnALongFileMovesTwentyLines) {
  View(Lines(100), "PgDn Esc");
  EXPECT_EQ(Row(2), "line 21");
}

TEST_F(ViewerTest, UnchangedTextAsksNothingOnLeaving) {
  // Were the save question asked, the script would run out of keys.
  std::string after = View("abc\n", "Right Right End Home Down Up Esc");
  EXPECT_EQ(after, "abc\n");
}

TEST_F(ViewerTest, OverstrikePastTheEndFillsWithBlanks) {
  state::Settings.ViewerOverstrike = 1;
  std::string after = View("ab\n", "End Right Right \"X\" Esc \"Y\"");
  EXPECT_EQ(after, "ab  X\r\n");
}

TEST_F(ViewerTest, InsertModeTypesAtTheCursorAndSavesWithoutTrailingBlanks) {
  std::string after = View("ac   \nsecond\n", "Right \"b\" Esc \"Y\"");
  EXPECT_EQ(after, "abc\r\nsecond\r\n");
}

// A typed letter of the upper half is text, though its byte is also one of
// the viewer's commands (131 a circumflex, End of line); the file is read
// in either form and saved in the user's.
TEST_F(ViewerTest, TypedLettersOfTheUpperHalfAreTextAndTheFileKeepsTheUsersForm) {
  EXPECT_EQ(View("bc\n", "\"\\x83\" Esc \"Y\""), "\x83" "bc\r\n");
  EXPECT_EQ(View("Cr\xC3\xA8me\n", "End \"\\x82\" Esc \"Y\""), "Cr\x8Ame\x82\r\n") << "UTF-8 read";

  const platform::UserCharset before = platform::ActiveCharset();
  platform::SetActiveCharset(platform::CharsetNamed("UTF-8"));
  EXPECT_EQ(View("Cr\x8Ame\r\n", "End \"\\x82\" Esc \"Y\""), "Cr\xC3\xA8me\xC3\xA9\n") << "UTF-8 saved";
  platform::SetActiveCharset(before);
}

TEST_F(ViewerTest, AFullLineRefusesMoreTypingInInsertMode) {
  std::string full(100, 'x');
  std::string after = View(full + "\n", "\"y\" dump Esc");
  EXPECT_EQ(after, full + "\n");  // nothing typed, so nothing to save
  EXPECT_EQ(DumpedStatus(), "line is full, delete characters first.");
}

TEST_F(ViewerTest, BackspaceAtTheMarginJoinsTheLineAbove) {
  std::string after = View("one\ntwo\nthree\n", "Down Backspace Esc \"Y\"");
  EXPECT_EQ(after, "onetwo\r\nthree\r\n");
}

TEST_F(ViewerTest, DelAtTheEndOfALineJoinsTheNextOne) {
  std::string after = View("one\ntwo\n", "End Del Esc \"Y\"");
  EXPECT_EQ(after, "onetwo\r\n");
}

TEST_F(ViewerTest, EnterSplitsTheLineInInsertMode) {
  std::string after = View("onetwo\n", "Right Right Right Enter Esc \"Y\"");
  EXPECT_EQ(after, "one\r\ntwo\r\n");
}

TEST_F(ViewerTest, DeletedLineIsRestoredAboveTheCursorLine) {
  std::string after = View("a\nb\nc\n", "F3 Down Shift-F3 Esc \"Y\"");
  // "a" deleted: b is current; Down to c; restore puts "a" above c.
  EXPECT_EQ(after, "b\r\na\r\nc\r\n");
}

TEST_F(ViewerTest, SaveAnsweredNoLeavesTheFileAlone) {
  std::string after = View("abc\n", "\"z\" Esc \"N\"");
  EXPECT_EQ(after, "abc\n");
}

TEST_F(ViewerTest, EscAtTheSaveQuestionKeepsTheViewerOpen) {
  std::string after = View("abc\n", "\"z\" Esc Esc \"q\" Esc \"Y\"");
  EXPECT_EQ(after, "zqabc\r\n");
}

TEST_F(ViewerTest, ForwardFindIsCaseBlindAndTheSecondSearchStartsBelow) {
  std::string text = "alpha\nbeta\nGamma one\ndelta\ngamma two\nomega\n";
  View(text, "F2 \"gamma\" Enter Esc");
  EXPECT_EQ(Row(2), "Gamma one");
  // The search text is kept: Enter on it searches again, below the first hit.
  View(text, "F2 Enter F2 Enter Esc");
  EXPECT_EQ(Row(2), "gamma two");
}

TEST_F(ViewerTest, FailedFindSaysSoOnTheStatusLine) {
  View("alpha\nbeta\n", "F2 \"zebra\" Enter dump Down dump Esc");
  EXPECT_EQ(Row(2), "alpha");
  // Shown once, then the status line is back.
  EXPECT_EQ(DumpedStatus().substr(0, 12), " Insert mode");
  std::string all = testsupport::ReadFileBytes(dir_.file("dump.txt"));
  EXPECT_NE(all.find("zebra not found from curent line to end of file."), std::string::npos);
}

TEST_F(ViewerTest, TextBeyondTheBudgetEndsWithTheOutOfMemoryLine) {
  ui::ViewerMemory = ui::ViewerBudget{5, 100000};
  View(Lines(50), "Esc");
  EXPECT_EQ(Row(7), "[More output...], but out of memory to display.");
  EXPECT_EQ(Row(6), "line 5");
}

TEST_F(ViewerTest, PartialTextAsksTheTruncatedSaveQuestionAndSavesWhatWasRead) {
  ui::ViewerMemory = ui::ViewerBudget{4, 100000};
  std::string after = View(Lines(10), "\"x\" Esc \"Y\"");
  EXPECT_EQ(after, "xline 1\r\nline 2\r\nline 3\r\nline 4\r\n");
}

TEST_F(ViewerTest, EditsBeyondTheBudgetAreRefused) {
  // Room for the text as read, but not for a new line.
  ui::ViewerMemory = ui::ViewerBudget{2, 100000};
  std::string after = View("ab\n", "Right Enter dump Esc");
  EXPECT_EQ(after, "ab\n");
  EXPECT_EQ(DumpedStatus(), "out of memory, delete lines first.");
}

// An empty file is one empty line above the end marker: every key works on
// that line, the marker is never edited or deleted.
TEST_F(ViewerTest, AnEmptyTextHasOneLineOfItsOwn) {
  const struct {
    const char* Keys;
    const char* Saved;  // the file after Esc and Y
  } cases[] = {
      {"\"a\"", "a\r\n"},
      {"Down \"a\"", "a\r\n"},
      {"Enter \"a\"", "\r\na\r\n"},
      {"Backspace \"a\"", "a\r\n"},
      {"Del \"a\"", "a\r\n"},
      {"Shift-F3 \"a\"", "a\r\n"},
      {"Ctrl-PgDn \"a\"", "a\r\n"},
      {"F3 \"a\"", "a\r\n"},
      {"F3 F3 Shift-F3", ""},    // nothing deleted had text: nothing to restore
      {"\"a\" F3 Shift-F3", "a\r\n\r\n"},  // the blanked line stays below the restored one
      {"F3", ""},                 // the line blanked again: the file stays empty
  };
  for (const auto& c : cases) {
    ui::ResetViewerState();
    std::string script = std::string("F3 ") + c.Keys + " dump Esc \"Y\"";
    std::string after = View("", script);
    EXPECT_EQ(after, c.Saved) << c.Keys;
    std::string all = testsupport::ReadFileBytes(dir_.file("dump.txt"));
    EXPECT_NE(all.find("[End of Output]"), std::string::npos) << c.Keys;
  }
}

TEST_F(ViewerTest, TypingIntoAnEmptyTextKeepsTheMarkerBelow) {
  std::string after = View("", "\"hello\" dump Esc \"Y\"");
  EXPECT_EQ(after, "hello\r\n");
  std::string all = testsupport::ReadFileBytes(dir_.file("dump.txt"));
  std::size_t at = all.rfind("=== dump");
  at = all.find('\n', at) + 1;
  EXPECT_EQ(all.substr(at + 81, 5), "hello");
  EXPECT_EQ(all.substr(at + 2 * 81, 15), "[End of Output]");
}

// A save that runs out of room says so with the disk error, waits, and
// leaves the viewer open with the text as typed; a second try that fits
// saves it.
TEST_F(ViewerTest, AFailedSaveIsReportedAndKeepsTheText) {
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  const std::string text = Lines(2000, "a line long enough to fill the file quickly ");
  testsupport::WriteFileBytes(dir_.file("T.TXT"), text);
  platform::UseScriptBackend("\"x\" Esc \"Y\" dump Enter dump Esc \"N\"", true);
  rlimit small = before;
  small.rlim_cur = 64 * 1024;  // writes past 64 KB fail as on a full disk (the dumps fit)
  ::setrlimit(RLIMIT_FSIZE, &small);
  ui::ShowText("TF-T.TXT");
  // And when the viewer is left with Alt-X: the error waits all the same.
  state::LastExitKey = ' ';
  platform::AppendScript("\"y\" Alt-X \"Y\" dump Enter dump Esc \"N\"");
  ui::ShowText("TF-T.TXT");
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &old, nullptr);
  std::string all = testsupport::ReadFileBytes(dir_.file("dump.txt"));
  std::vector<std::size_t> dumps;
  for (std::size_t at = all.find("=== dump"); at != std::string::npos; at = all.find("=== dump", at + 1)) {
    dumps.push_back(all.find('\n', at) + 1);
  }
  ASSERT_EQ(dumps.size(), 4u);
  for (std::size_t i : {0u, 2u}) {
    std::string waiting = all.substr(dumps[i] + 24 * 81, 80);
    EXPECT_EQ(waiting.find("Disk write error - disk is full."), 0u) << i << ": " << waiting;
    // After the key the viewer is still there, on the changed text.
    std::string after = all.substr(dumps[i + 1], 25 * 81);
    // (the second time on the file as it was: the failed save left it whole)
    EXPECT_EQ(after.substr(81, 6), i == 0 ? "xa lin" : "ya lin") << after;
    EXPECT_EQ(after.substr(24 * 81, 13), " Insert mode>") << after;
  }
  EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the viewer closed on the failed save";
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("T.TXT")), text);
  EXPECT_EQ(testsupport::DirectoryNames(dir_.path()), (std::vector<std::string>{"T.TXT", "dump.txt"}));
}

// A save puts a new file in the old one's place: through a symbolic link it
// changes the file the link leads to and the link stays; the file keeps its
// permission bits.
TEST_F(ViewerTest, ASaveReplacesTheFileALinkLeadsToAndKeepsItsMode) {
  const struct {
    const char* Link;  // what T.TXT leads to; none: T.TXT is the file
    unsigned Mode;
  } cases[] = {
      {nullptr, 0640},
      {"real/notes.txt", 0604},
      {"", 0755},  // an absolute link to real/notes.txt
  };
  std::filesystem::create_directory(dir_.file("real"));
  for (const auto& c : cases) {
    std::filesystem::remove(dir_.file("T.TXT"));
    std::filesystem::remove(dir_.file("real/notes.txt"));
    std::string file = dir_.file("T.TXT");
    if (c.Link) {
      file = dir_.file("real/notes.txt");
      std::filesystem::create_symlink(*c.Link ? c.Link : file, dir_.file("T.TXT"));
    }
    testsupport::WriteFileBytes(file, "one\r\ntwo\r\n");
    ASSERT_EQ(::chmod(file.c_str(), c.Mode), 0);
    platform::UseScriptBackend("\"x\" Esc \"Y\"", true);
    ui::ShowText("TF-T.TXT");
    EXPECT_EQ(platform::ScriptTokensLeft(), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(file), "xone\r\ntwo\r\n") << c.Mode;
    EXPECT_EQ(std::filesystem::status(file).permissions(), static_cast<std::filesystem::perms>(c.Mode));
    if (c.Link) {
      ASSERT_TRUE(std::filesystem::is_symlink(dir_.file("T.TXT"))) << c.Link;
      EXPECT_EQ(std::filesystem::read_symlink(dir_.file("T.TXT")).string(), *c.Link ? c.Link : file);
    }
    EXPECT_EQ(testsupport::DirectoryNames(dir_.path()), (std::vector<std::string>{"T.TXT", "real"})) << c.Mode;
    EXPECT_EQ(testsupport::DirectoryNames(dir_.file("real")), c.Link ? std::vector<std::string>{"notes.txt"} : std::vector<std::string>{});
  }
}

// A file we may not write, or one in a directory we may not write to (the
// new file cannot be made beside it), is refused with the disk error, which
// waits; the viewer stays open and the file is left as it was.  Neither is
// made writable behind the user's back.
TEST_F(ViewerTest, ASaveThatMayNotWriteIsRefusedAndChangesNothing) {
  const struct {
    unsigned FileMode, DirectoryMode;
  } cases[] = {
      {0444, 0777},  // a read-only file
      {0666, 0555},  // a writable file in a read-only directory
  };
  std::filesystem::create_directory(dir_.file("docs"));
  testsupport::WriteFileBytes(dir_.file("dump.txt"), "");
  ASSERT_EQ(::chmod(dir_.file("dump.txt").c_str(), 0666), 0);
  for (const auto& c : cases) {
    ::chmod(dir_.file("docs").c_str(), 0777);
    testsupport::WriteFileBytes(dir_.file("docs/T.TXT"), "old text\r\n");
    ASSERT_EQ(::chmod(dir_.file("docs/T.TXT").c_str(), c.FileMode), 0);
    ASSERT_EQ(::chmod(dir_.file("docs").c_str(), c.DirectoryMode), 0);
    testsupport::RunWithoutRoot([&] {
      platform::UseScriptBackend("\"x\" Esc \"Y\" dump Enter dump Esc \"N\"", true);
      ui::ShowText("TF-docs/T.TXT");
      EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the viewer closed on the refused save";
    });
    ::chmod(dir_.file("docs").c_str(), 0777);
    std::string all = testsupport::ReadFileBytes(dir_.file("dump.txt"));
    std::size_t waiting = all.rfind("=== dump", all.rfind("=== dump") - 1);
    ASSERT_NE(waiting, std::string::npos) << c.FileMode;
    EXPECT_EQ(all.substr(all.find('\n', waiting) + 1 + 24 * 81, 44), "Directory Full or Read Only File. Press Key.")
        << c.FileMode;
    EXPECT_EQ(DumpedStatus().substr(0, 13), " Insert mode>") << c.FileMode;
    EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("docs/T.TXT")), "old text\r\n") << c.FileMode;
    EXPECT_EQ(std::filesystem::status(dir_.file("docs/T.TXT")).permissions(),
              static_cast<std::filesystem::perms>(c.FileMode));
    EXPECT_EQ(testsupport::DirectoryNames(dir_.file("docs")), std::vector<std::string>{"T.TXT"}) << c.FileMode;
  }
}

}  // namespace
