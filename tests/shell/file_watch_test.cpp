// The run markers of the program: removed at every end that leaves the files
// closed, a second copy refused, and after an unclean end the damaged files
// named with the offer of their rebuild; in the current directory, in the
// ingredient directory and after Change Directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "food/file_check.h"
#include "food/file_table.h"
#include "platform/run_marker.h"
#include "platform/script.h"
#include "shell/file_watch.h"
#include "state/settings_block.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/support/other_copy.h"
#include "tests/support/program_end.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "tests/support/tav_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFileBytes;
using testsupport::RunTav;
using testsupport::ScratchDir;
using testsupport::TavOptions;
using testsupport::WriteFileBytes;

// The starter recipes, meals and plan with their ingredients, in `to`.
void CopyStarterData(const fs::path& to) {
  // Overwriting lets the data go into a directory that already holds some of these files; by
  // default copy_file fails on an existing target.
  for (const auto& entry : fs::directory_iterator(fs::path(LARDERON_BINARY_DIR) / "starter" / "american"))
    fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// The starter data with the ingredient files moved to ING/, and the
// program's ingredient path set to it (a first run through Custom Settings).
void StarterDataWithIngredientsApart(const ScratchDir& dir) {
  CopyStarterData(dir.path());
  fs::create_directory(dir.path() / "ING");
  for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY"})
    fs::rename(dir.path() / name, dir.path() / "ING" / name);
  // The run saves the path in the program file in dir, where later runs in the same directory find
  // it. A failed ASSERT in a helper returns from the helper alone, so the calling test would still
  // go on.
  ASSERT_EQ(RunTav(dir, "F10 Enter Down Down Enter \"ING\" Enter Esc Alt-X").ExitCode, 0);
}

// A marker that a killed program left (nobody holds it).
void LeaveMarker(const fs::path& directory) { WriteFileBytes((directory / "TAV.RUN").string(), "left\n"); }

bool Shows(const testsupport::TavScreen& screen, const std::string& text) {
  return screen.All().find(text) != std::string::npos;
}

// Every problem the checker finds in the directory's files.
std::string Problems(const fs::path& dir, const std::string& ingredients = "") {
  // Gives one line per problem, and an empty string for sound files. Without a second argument the
  // ingredient files are looked for beside the others.
  std::string all;
  for (const food::CheckedFile& f : food::CheckFiles(dir.string(), ingredients.empty() ? dir.string() : ingredients))
    for (const store::CheckProblem& p : f.Problems) all += store::DescribeProblem(p) + "\n";
  return all;
}

// Damage as an interrupted write leaves it.
void PutByte(const fs::path& file, std::size_t at, char c) {
  // The whole file is read and written back with one byte changed, so its length stays right and
  // the damage lies in the contents alone. The bound check keeps a wrong offset from writing
  // outside the string.
  std::string bytes = ReadFileBytes(file.string());
  ASSERT_LT(at, bytes.size());
  bytes[at] = c;
  WriteFileBytes(file.string(), bytes);
}
// The first key of the root page (slot 1) no longer its record's name.
void KeyOutOfPlace(const fs::path& keyFile, int keyLength) {
  // One record size passes over slot 0, and the fixed offsets then lead into the first key of slot
  // 1. keyLength must be the file's own, 20 for the name keys and 50 for INGOVER.KEY, because the
  // record size depends on it; another length would damage some other byte.
  PutByte(keyFile, static_cast<std::size_t>(food::KeyFileRecordSize(keyLength)) + 3 + 4 + 1, 'z');
}
// A data file's header counting a freed slot that is not on its chain.
void FreeCountWrong(const fs::path& dataFile) { PutByte(dataFile, 2, 7); }

TEST(FileWatch, EveryEndThatLeavesTheFilesClosedRemovesTheMarker) {
  struct Case {
    const char* Script;
    std::vector<std::string> Arguments;
    int Code;
  };
  // Code 255 marks the runs that break off. They must clear the marker just as the normal ends do,
  // so its removal cannot depend on leaving through the menu.
  for (const Case& c : {Case{"Alt-X", {}, 0},
                        Case{"Esc \"Y\"", {}, 0},
                        Case{"Alt-R PgDn", {}, 255},           // the keys run out in the editor
                        Case{"Alt-I PgDn Ctrl-C", {}, 255},    // Ctrl-Break
                        Case{"\"N\"", {"Y"}, 0}}) {             // the reminders alone, no file made
    SCOPED_TRACE(c.Script);
    // A new directory for each case, so that a marker left by one end cannot be taken for an
    // unclean end by the next start.
    ScratchDir dir;
    CopyStarterData(dir.path());
    TavOptions options;
    options.Arguments = c.Arguments;
    EXPECT_EQ(RunTav(dir, c.Script, options).ExitCode, c.Code);
    EXPECT_FALSE(fs::exists(dir.path() / "TAV.RUN"));
  }
}

TEST(FileWatch, ASecondCopyInTheDirectoryIsRefusedAndChangesNothing) {
  ScratchDir dir;
  CopyStarterData(dir.path());
  // The program is put in place before the runs so that its inode can be read now and compared
  // afterwards.
  const std::string program = testsupport::TavCopy(dir);
  testsupport::CopyShippedFiles(dir);
  const std::string recipes = ReadFileBytes(dir.file("RECIPE.DAT"));
  // Saving the settings puts a new program file in place.
  struct stat before {};
  ::stat(program.c_str(), &before);
  testsupport::OtherCopy other(dir.path().string());
  // Without a marker that is really held, the runs below would start normally and the test would
  // say nothing about the refusal.
  ASSERT_TRUE(other.Holds());
  TavOptions reminders;
  reminders.Arguments = {"Y"};
  for (const TavOptions& options : {TavOptions{}, reminders}) {
    // These keys would store a new recipe if the start went through. The unchanged RECIPE.DAT
    // therefore shows that the refusal comes before any of them take effect.
    const testsupport::TavRun run = RunTav(dir, "Alt-R Ins \"Pie\" PgDn Alt-X", options);
    EXPECT_EQ(run.ExitCode, shell::SharingViolation) << run.Output;
  }
  EXPECT_EQ(ReadFileBytes(dir.file("RECIPE.DAT")), recipes);
  struct stat after {};
  ::stat(program.c_str(), &after);
  // A save would show as another inode even if the new file had the same contents, which comparing
  // bytes would miss.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the settings are not saved";
  // The refused start must leave the other copy's marker alone, or a third copy would be let in.
  EXPECT_EQ(platform::ProbeMarker(dir.path().string()), platform::MarkerFound::Live);
}

TEST(FileWatch, ACopyUsingTheIngredientDirectoryIsRefusedToo) {
  ScratchDir dir;
  StarterDataWithIngredientsApart(dir);
  testsupport::OtherCopy other((dir.path() / "ING").string());
  ASSERT_TRUE(other.Holds());
  EXPECT_EQ(RunTav(dir, "Alt-X").ExitCode, shell::SharingViolation);
  // The program's own directory is free and gets marked before the ingredient directory turns out
  // to be in use. The refusal then has to take that first marker away, or the next start would see
  // an unclean end.
  EXPECT_EQ(platform::ProbeMarker(dir.path().string()), platform::MarkerFound::None)
      << "the marker the refused start made went with it";
}

TEST(FileWatch, TheRefusalSaysWhoHasTheFiles) {
  struct Case {
    const char* IngredientPath;
    const char* HeldDirectory;
    const char* Message;
  };
  for (const Case& c : {Case{"", "", "Another copy of TAV is running in this directory"},
                        Case{"ING/", "ING", "Another copy of TAV is running on the ingredients in ING/"}}) {
    // Comes first in each case because the names below are relative: an empty HeldDirectory means
    // the scratch directory itself, and "ING" the one made inside it.
    ScratchDir dir;
    fs::create_directory(dir.path() / "ING");
    testsupport::OtherCopy other(c.HeldDirectory);
    ASSERT_TRUE(other.Holds());
    testsupport::StartScreen("");
    state::Settings.IngredientPath = c.IngredientPath;
    EXPECT_EQ(testsupport::RunUntilTheProgramEnds(shell::WatchAtStart), shell::SharingViolation);
    EXPECT_NE(platform::ScreenLine(25).find(c.Message), std::string::npos) << platform::ScreenLine(25);
    EXPECT_EQ(platform::MarkedDirectoryCount(), 0);
    // The watch and the settings are global to the test process, so the next case would otherwise
    // start with this one's state and ingredient path.
    shell::ResetWatch();
    state::Settings.IngredientPath.clear();
  }
}

TEST(FileWatch, AfterAnUncleanEndEachDamagedKindIsOfferedItsRebuild) {
  struct Case {
    const char* What;
    void (*Damage)(const fs::path& dir);
    const char* Question;
  };
  // The question lists the damaged files of one kind together: two bad ingredient keys give a
  // single question with both names, not two questions.
  const Case cases[] = {
      {"a recipe key out of place", [](const fs::path& d) { KeyOutOfPlace(d / "RECIPE.KEY", 20); },
       "RECIPE.KEY damaged after an unclean end; Rebuild"},
      {"the plan file's free count",
       [](const fs::path& d) { FreeCountWrong(d / "PLAN.DAT"); },
       "PLAN.DAT damaged after an unclean end; Rebuild"},
      {"both ingredient keys",
       [](const fs::path& d) {
         KeyOutOfPlace(d / "INGRED.KEY", 20);
         KeyOutOfPlace(d / "INGOVER.KEY", 50);
       },
       "INGRED.KEY, INGOVER.KEY damaged after an unclean end; Rebuild"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDir dir;
    CopyStarterData(dir.path());
    c.Damage(dir.path());
    // Makes sure that the checker sees the damage before the run; otherwise the empty result
    // expected after the rebuild would hold even if nothing had been repaired.
    ASSERT_NE(Problems(dir.path()), "");
    // The marker with no holder is what tells the start that the last run ended uncleanly, and so
    // leads it to check the files.
    LeaveMarker(dir.path());
    const testsupport::TavRun run = RunTav(dir, "dump \"Y\" Enter dump Alt-X");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.Dumps.size(), 2u);
    EXPECT_TRUE(Shows(run.Dumps[0], c.Question)) << run.Dumps[0].All();
    EXPECT_EQ(Problems(dir.path()), "");
    EXPECT_FALSE(fs::exists(dir.path() / "TAV.RUN"));
  }
}

TEST(FileWatch, SoundFilesOrADeclinedRebuildGoOnToTheProgram) {
  ScratchDir dir;
  CopyStarterData(dir.path());
  LeaveMarker(dir.path());
  testsupport::TavRun run = RunTav(dir, "dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u);
  // With sound files the first dump is already the opening screen: the leftover marker alone
  // causes no question.
  EXPECT_TRUE(Shows(run.Dumps[0], "Press F10 for Menu - F1 for Help")) << run.Dumps[0].All();
  EXPECT_FALSE(fs::exists(dir.path() / "TAV.RUN"));

  // Declined: the program goes on, the file stays as it is.
  KeyOutOfPlace(dir.path() / "MEAL.KEY", 20);
  const std::string damaged = ReadFileBytes(dir.file("MEAL.KEY"));
  LeaveMarker(dir.path());
  // Only "N" comes before the dump, so the opening screen must follow the answer directly, and the
  // bytes compared below show that declining writes nothing to the key file.
  run = RunTav(dir, "\"N\" dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u);
  EXPECT_TRUE(Shows(run.Dumps[0], "Press F10 for Menu - F1 for Help")) << run.Dumps[0].All();
  EXPECT_EQ(ReadFileBytes(dir.file("MEAL.KEY")), damaged);
}

TEST(FileWatch, TheShoppingListIsOfferedForRemoval) {
  ScratchDir dir;
  CopyStarterData(dir.path());
  // A thousand equal bytes do not make a valid key file. This list is offered for deletion where
  // the other files are offered a rebuild, and "Y" leaves the directory without it.
  WriteFileBytes(dir.file(food::ShoppingListFile), std::string(1000, '\x07'));
  LeaveMarker(dir.path());
  const testsupport::TavRun run = RunTav(dir, "dump \"Y\" Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u);
  EXPECT_TRUE(Shows(run.Dumps[0], "SHOPLIST.KEY damaged after an unclean end; Delete it")) << run.Dumps[0].All();
  EXPECT_FALSE(fs::exists(dir.file(food::ShoppingListFile)));
}

TEST(FileWatch, AnUncleanEndInTheIngredientDirectoryIsFoundThere) {
  ScratchDir dir;
  StarterDataWithIngredientsApart(dir);
  KeyOutOfPlace(dir.path() / "ING" / "INGRED.KEY", 20);
  // The marker lies in ING alone and the program's own directory has none, so the start has to
  // look for an unclean end in both places.
  LeaveMarker(dir.path() / "ING");
  const testsupport::TavRun run = RunTav(dir, "dump \"Y\" Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u);
  EXPECT_TRUE(Shows(run.Dumps[0], "INGRED.KEY damaged after an unclean end; Rebuild")) << run.Dumps[0].All();
  EXPECT_EQ(Problems(dir.path(), (dir.path() / "ING").string()), "");
  EXPECT_FALSE(fs::exists(dir.path() / "ING" / "TAV.RUN"));
  EXPECT_FALSE(fs::exists(dir.path() / "TAV.RUN"));
}

TEST(FileWatch, TheRemindersAloneAreNotPlayedOnDamagedFiles) {
  ScratchDir dir;
  // Reminder files of an empty list, the key file's root pointing nowhere.
  {
    store::DataFile data;
    store::KeyFile key;
    ASSERT_TRUE(store::CreateDataFile(data, "REMINDER.DAT", food::FileTable[food::ReminderDataFile].RecordSize));
    ASSERT_TRUE(store::CreateKeyFile(key, "REMINDER.KEY", food::ReminderKeyLength, true));
    // Both files are closed before the damage is done, because PutByte rewrites the file by name
    // and an open handle could still write over it.
    store::CloseDataFile(data);
    store::CloseKeyFile(key);
  }
  PutByte(dir.path() / "REMINDER.KEY", 4, 9);
  const std::string before = ReadFileBytes(dir.file("REMINDER.KEY"));
  LeaveMarker(dir.path());
  TavOptions reminders;
  reminders.Arguments = {"Y"};
  // The script is empty, so a question would run out of keys and end the run with 255. Code 0
  // shows that the reminders were passed over without asking.
  EXPECT_EQ(RunTav(dir, "", reminders).ExitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.file("REMINDER.KEY")), before);
  EXPECT_TRUE(fs::exists(dir.path() / "TAV.RUN")) << "left for the next start to offer the rebuild";

  // The same directory again, now with the full program: it finds the marker that the reminders
  // run left and makes the offer.
  const testsupport::TavRun run = RunTav(dir, "dump \"Y\" Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u);
  EXPECT_TRUE(Shows(run.Dumps[0], "REMINDER.KEY damaged after an unclean end; Rebuild")) << run.Dumps[0].All();
  EXPECT_EQ(Problems(dir.path()), "");
}

// Change Directory: the TAV menu's seventh entry, then the directory.
std::string ChangeTo(const std::string& directory) {
  // Six Downs lead from the first entry to the seventh, and the directory is typed into the field
  // that Enter opens.
  return "F10 Down Down Down Down Down Down Enter \"" + directory + "\" Enter";
}

TEST(FileWatch, ChangeDirectoryRefusesADirectoryInUseAndChecksOneLeftUnclean) {
  ScratchDir dir;
  CopyStarterData(dir.path());
  fs::create_directory(dir.path() / "busy");
  fs::create_directory(dir.path() / "left");
  CopyStarterData(dir.path() / "left");
  // "left" is both damaged and marked, while "busy" is merely held by another copy, so the two
  // runs meet different answers to the same menu entry.
  KeyOutOfPlace(dir.path() / "left" / "RECIPE.KEY", 20);
  LeaveMarker(dir.path() / "left");
  testsupport::OtherCopy other((dir.path() / "busy").string());
  ASSERT_TRUE(other.Holds());

  testsupport::TavRun run = RunTav(dir, ChangeTo("busy") + " dump Enter dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Another copy of TAV is running in busy")) << run.Dumps[0].All();
  // Still in the directory it was in.
  EXPECT_NE(run.Dumps[1].Line(25).find(dir.path().filename().string()), std::string::npos)
      << run.Dumps[1].All();
  EXPECT_EQ(run.Dumps[1].Line(25).find("busy"), std::string::npos) << run.Dumps[1].All();

  run = RunTav(dir, ChangeTo("left") + " dump \"Y\" Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "RECIPE.KEY damaged after an unclean end; Rebuild")) << run.Dumps[0].All();
  EXPECT_EQ(Problems(dir.path() / "left"), "");
  // The run used both directories, the one it started in and the one it changed to, and has to
  // leave neither marked.
  for (const char* d : {".", "left"}) EXPECT_FALSE(fs::exists(dir.path() / d / "TAV.RUN")) << d;
}

TEST(FileWatch, AnIngredientPathToFilesInUseIsRefused) {
  ScratchDir dir;
  CopyStarterData(dir.path());
  fs::create_directory(dir.path() / "ING");
  testsupport::OtherCopy other((dir.path() / "ING").string());
  ASSERT_TRUE(other.Holds());
  const testsupport::TavRun run = RunTav(dir, "F10 Enter Down Down Enter \"ING\" Enter dump Enter dump Esc Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Another copy of TAV is running on the ingredients in ING"))
      << run.Dumps[0].All();
  // The blanks after the label are part of the search, since the label by itself would be found
  // whether or not a path had been stored.
  EXPECT_TRUE(Shows(run.Dumps[1], "Ingred Path:    ")) << run.Dumps[1].All();
  EXPECT_FALSE(Shows(run.Dumps[1], "Ingred Path: ING")) << run.Dumps[1].All();
}

TEST(FileWatch, AnEndInTheMiddleOfAChangeLeavesTheMarker) {
  ScratchDir dir;
  store::InitRecordStore();
  // The empty name stands for the current directory. This process now holds the marker, and both
  // halves of the test work with that same one.
  ASSERT_EQ(platform::MarkDirectory(""), platform::MarkResult::Marked);
  store::DataFile data;
  ASSERT_TRUE(store::CreateDataFile(data, "RECIPE.DAT", food::FileTable[food::RecipeDataFile].RecordSize));
  int n = 0;
  // The temporary string lives until the end of this statement, so the pointer from data() stays
  // valid during the call.
  store::StoreNewRecord(data, n, std::string(2187, '\0').data());
  // The end comes now: the exit steps close the file, the marker stays.
  shell::NoteHowTheRunEnds();
  store::CloseDataFile(data);
  shell::EndWatch();
  EXPECT_TRUE(fs::exists(dir.path() / "TAV.RUN"));
  // Between two changes (the file closed and opened again): it goes.
  ASSERT_TRUE(store::OpenDataFile(data, "RECIPE.DAT", food::FileTable[food::RecipeDataFile].RecordSize));
  // Drops what the first half noted, so that the second end is judged by the reopened file, in
  // which nothing has been changed.
  shell::ResetWatch();
  shell::NoteHowTheRunEnds();
  store::CloseDataFile(data);
  shell::EndWatch();
  EXPECT_FALSE(fs::exists(dir.path() / "TAV.RUN"));
  EXPECT_EQ(platform::MarkedDirectoryCount(), 0);
}

}  // namespace
