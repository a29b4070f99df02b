// The installer's steps in process: the working paths, the destination, the
// archives each mode starts (stand-ins that log their start), the failures
// and their messages, a real archive filling the disk, the README copy and
// the README pages.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "install/installer.h"
#include "install/shipped.h"
#include "platform/faults.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "shell/settings_file.h"
#include "state/settings_block.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace fs = std::filesystem;

namespace {

using namespace install;
using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::WriteFileBytes;

// Rows and columns count from 1 as on the screen, so column 11 starts at index 10 of the line. A
// length that runs past the end of the line gives a shorter string.
std::string At(int row, int column, std::size_t length) {
  return platform::ScreenLine(row).substr(static_cast<std::size_t>(column - 1), length);
}

// A distribution disk of stand-in archives in dir/disk: each logs its name
// and arguments into dir/calls.log, leaves NAME.ran where it was started and
// ends with its exit status.
struct Disk {
  // Keeps a reference to the scratch directory, not a copy, so the ScratchDir must be declared
  // before the Disk and outlive it.
  explicit Disk(const ScratchDir& dir) : Dir(dir) { fs::create_directory(dir.path() / "disk"); }
  void Archive(const std::string& name, int status = 0) const {
    std::string path = (Dir.path() / "disk" / name).string();
    // The log is named by its full path because the script runs in the destination, while NAME.ran
    // is relative and so lands wherever the script was started. With no arguments, echo writes the
    // bare name, so a log line of exactly "tav4data" also shows that none were passed.
    WriteFileBytes(path, "#!/bin/sh\necho " + name + " \"$@\" >> '" + Dir.file("calls.log") + "'\n: > " +
                             name + ".ran\nexit " + std::to_string(status) + "\n");
    ::chmod(path.c_str(), 0755);
  }
  void Full() const {
    // The files have lower-case names without extension, although the installer's messages call
    // them TAV4KEYS.COM or TAV426.EXE. Calling Archive again for one of these names overwrites its
    // script, which is how a test turns a good archive into a failing one.
    for (const char* name : {"tav4data", "tav4datm", "tav4keys", "tav4_upd", "tav426"}) Archive(name);
    WriteFileBytes(Dir.file("disk/README.TAV"), "Line one\nLine two\n");
    // One line of SHIPPED.SUM is the SHA-256 in hex, two blanks and the file name.
    WriteFileBytes(Dir.file("disk/SHIPPED.SUM"), Sha256Hex("the shipped template\n") + "  TEMPLATE.RCP\n");
  }
  // The log exists only once an archive has run, so no log reads as an empty string, meaning
  // nothing was started.
  std::string Calls() const {
    return fs::exists(Dir.file("calls.log")) ? ReadFileBytes(Dir.file("calls.log")) : "";
  }
  const ScratchDir& Dir;
};

// $HOME for the life of the object.
struct HomeSetting {
  explicit HomeSetting(const std::string& home) {
    // Old stays empty when HOME was not set, and the destructor then removes the variable instead
    // of setting it.
    if (const char* old = std::getenv("HOME")) Old = old;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~HomeSetting() {
    if (Old.empty())
      ::unsetenv("HOME");
    else
      ::setenv("HOME", Old.c_str(), 1);
  }
  std::string Old;
};

// The installer's state for a job with these values, keys on the script.
void Prepare(const std::string& keys, const std::string& source, const std::string& destination,
             bool metric = false) {
  // The order matters: the script backend must be in place before anything is drawn, and the reset
  // must come before the values below are set. FormWorkingPaths comes last because it derives
  // SourcePath and DestinationPath from Source and Destination; a test that changes those
  // afterwards has to call it again.
  platform::UseScriptBackend(keys, false);
  ResetInstaller();
  DrawMainScreen();
  State.Source = source;
  State.Destination = destination;
  State.Metric = metric;
  // Both texts are eight characters wide, "Metric" being filled up with two blanks.
  State.Measurement = metric ? "Metric  " : "American";
  FormWorkingPaths();
}

// SourcePath is the text shown in messages, always the source with a DOS backslash behind it
// unless it is empty or already ends in one. SourceDirectory turns it into the directory really
// read: drive letters, the empty source, relative paths and "~" each take their own way.
TEST(InstallerPaths, WorkingPathsAndTheDirectoriesTheyName) {
  struct Case {
    const char* Source;
    const char* SourcePath;
    const char* Directory;  // "<start>" and "<program>" stand for those directories
  } cases[] = {
      {"A:", "A:\\", "<program>/"},
      {"b:\\", "b:\\", "<program>/"},  // a drive alone is the installer's own disk
      {"", "", "./"},                 // empty: the destination directory itself
      {"disk", "disk\\", "<start>/disk\\"},
      {"disk/", "disk/\\", "<start>/disk/\\"},
      {"disk\\sub\\", "disk\\sub\\", "<start>/disk\\sub\\"},
      {"/media/cd", "/media/cd\\", "/media/cd\\"},
      // The home directory.
      {"~", "~\\", "/home/alexandra\\"},
      {"~/larderon/disk", "~/larderon/disk\\", "/home/alexandra/larderon/disk\\"},
      {"~\\disk", "~\\disk\\", "/home/alexandra\\disk\\"},
      {"~disk", "~disk\\", "<start>/~disk\\"},  // another user's is not asked for
  };
  HomeSetting home("/home/alexandra");
  for (const Case& c : cases) {
    Prepare("", c.Source, "  dest  ");
    // Set after Prepare, whose reset would otherwise come later than these values. Fixed names
    // make the expected directories independent of where the test runs.
    State.StartDirectory = "/home/cook";
    State.ProgramDirectory = "/media/disk";
    EXPECT_EQ(State.SourcePath, c.SourcePath) << c.Source;
    std::string expected = c.Directory;
    // rfind with position 0 matches only at the start of the string. The 7 and 9 are the lengths
    // of the two marks, so "<start>/disk\" becomes "/home/cook/disk\".
    if (expected.rfind("<start>", 0) == 0) expected.replace(0, 7, "/home/cook");
    if (expected.rfind("<program>", 0) == 0) expected.replace(0, 9, "/media/disk");
    EXPECT_EQ(SourceDirectory(), expected) << c.Source;
    EXPECT_EQ(State.DestinationPath, "  dest") << "only trailing blanks go";
  }
  // The name as messages print it; the file on the disk is tav426.
  EXPECT_EQ(ProgramArchiveName(), "TAV426.EXE");
}

// EnterDestination both creates the directory and makes it the current one, so each success is
// checked through fs::current_path(). The directory therefore moves during the test, and later
// parts have to allow for that.
TEST(InstallerDestination, IsCreatedWithTheDirectoriesAboveIt) {
  ScratchDir dir;
  Prepare("", "", "new/deeper/dest");
  ASSERT_TRUE(EnterDestination());
  EXPECT_EQ(fs::current_path(), dir.path() / "new/deeper/dest");
  // A Linux home directory alone is longer than the 20 columns shown.
  {
    // This home directory does not exist yet, so entering the path has to create home/alexandra as
    // well as the two directories below it.
    HomeSetting home(dir.file("home/alexandra"));
    const std::string path = "~/kitchen/larderon-version-4";
    Prepare("", "", path);
    // The working path keeps all 28 characters and its "~"; the home directory is put in only when
    // the destination is entered.
    ASSERT_EQ(State.DestinationPath, path);
    ASSERT_TRUE(EnterDestination());
    EXPECT_EQ(fs::current_path(), dir.path() / "home/alexandra/kitchen/larderon-version-4");
  }
  // Taken from where the installer started, not from where it is now.
  Prepare("", "", "again");
  // The process is still inside larderon-version-4 here. Ending up in "again" directly under the
  // scratch directory shows that StartDirectory, not the current directory, was the base.
  State.StartDirectory = dir.path().string();
  ASSERT_TRUE(EnterDestination());
  EXPECT_EQ(fs::current_path(), dir.path() / "again");

  // Back to a known place, so that the loop can tell a failed EnterDestination from one that moved
  // the process.
  fs::current_path(dir.path());
  WriteFileBytes(dir.file("afile"), "x");
  // In turn a directory below a plain file, the plain file itself, and no destination at all.
  for (const char* bad : {"afile/dest", "afile", ""}) {
    Prepare("", "", bad);
    EXPECT_FALSE(EnterDestination()) << bad;
    EXPECT_EQ(fs::current_path(), dir.path()) << bad;
  }
}

// The log gives the order in which the archives ran and the .ran files the place. Metric changes
// only the data archive, tav4datm for tav4data, and has no effect on an update, which starts no
// data archive. DataOnly returns to the menu even when it succeeds, and copies no README.
TEST(InstallerModes, EachModeStartsItsArchivesInTheDestination) {
  struct Case {
    int Mode;
    bool Metric;
    const char* Calls;
    Outcome Result;
    bool Readme;
  } cases[] = {
      {entry::NewInstallation, false, "tav4data\ntav4keys\ntav4_upd\ntav426\n", Outcome::Installed, true},
      {entry::NewInstallation, true, "tav4datm\ntav4keys\ntav4_upd\ntav426\n", Outcome::Installed, true},
      {entry::Update, true, "tav4_upd\ntav426\n", Outcome::Installed, true},
      {entry::DataOnly, true, "tav4datm\ntav4keys\n", Outcome::BackToMenu, false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    Disk disk(dir);
    disk.Full();
    Prepare("\"Y\"", "disk", "dest", c.Metric);
    EXPECT_EQ(PerformInstallation(c.Mode), c.Result) << c.Mode;
    EXPECT_EQ(disk.Calls(), c.Calls) << c.Mode;
    // Each ran in the destination.
    std::string ran;
    // Listed in the order the archives are started, so the names found can be compared with the
    // same expected string as the log.
    for (const char* name : {"tav4data", "tav4datm", "tav4keys", "tav4_upd", "tav426"})
      if (fs::exists(dir.path() / "dest" / (std::string(name) + ".ran"))) ran += std::string(name) + "\n";
    EXPECT_EQ(ran, c.Calls) << c.Mode;
    EXPECT_EQ(fs::exists(dir.path() / "dest/README.TAV"), c.Readme) << c.Mode;
    if (c.Result == Outcome::Installed) {
      EXPECT_EQ(At(1, 1, 10), "Reading di");
      EXPECT_NE(platform::ScreenText().find("Enter \"TAV\" to start program."), std::string::npos);
      // Compares two truth values: the note about TAV.TBL must be there after an update and absent
      // after a new installation.
      EXPECT_EQ(platform::ScreenText().find("The conversion table (TAV.TBL) is included") !=
                    std::string::npos,
                c.Mode == entry::Update);
    } else {
      EXPECT_EQ(At(2, 6, 11), "TAV VERSION") << "the main screen is back";
    }
  }
}

// The logged calls show how far each job came. An archive that ends with a failure has still
// logged its name, while a missing one has not. Without SHIPPED.SUM the job stops after tav4keys
// and before tav4_upd, so the program files are not touched. Status 101 gives the full-disk
// message, and status 1 the general extraction error.
TEST(InstallerModes, TheFirstFailureStopsTheInstallationWithItsMessage) {
  struct Case {
    const char* Missing;      // archive not on the disk ("" none)
    const char* Failing;      // archive that ends with the status below
    int Status;
    const char* Calls;
    const char* Message;
  } cases[] = {
      {"tav4keys", "", 0, "tav4data\n", "disk\\TAV4KEYS.COM  <<  file not found."},
      {"tav426", "", 0, "tav4data\ntav4keys\ntav4_upd\n", "disk\\TAV426.EXE  <<  file not found."},
      {"SHIPPED.SUM", "", 0, "tav4data\ntav4keys\n", "disk\\SHIPPED.SUM  <<  file not found."},
      {"", "tav4data", 1, "tav4data\n", "Error extracting files."},
      {"", "tav4_upd", 101, "tav4data\ntav4keys\ntav4_upd\n", "Destination Drive is FULL."},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    Disk disk(dir);
    disk.Full();
    if (*c.Missing) fs::remove(dir.path() / "disk" / c.Missing);
    if (*c.Failing) disk.Archive(c.Failing, c.Status);
    // "Y" answers the question and Enter dismisses the message. If the message did not wait, Enter
    // would be left over and the token count below would not be 0.
    Prepare("\"Y\" Enter", "disk", "dest");
    EXPECT_EQ(PerformInstallation(entry::NewInstallation), Outcome::BackToMenu) << c.Message;
    EXPECT_EQ(disk.Calls(), c.Calls) << c.Message;
    EXPECT_EQ(At(19, 11, std::string(c.Message).size()), c.Message);
    EXPECT_EQ(At(2, 6, 11), "TAV VERSION") << "the message is shown on the main screen";
    // The README is copied after the archives, so any failure before it leaves none in the
    // destination.
    EXPECT_FALSE(fs::exists(dir.path() / "dest/README.TAV"));
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the message waits for a key";
  }
}

// A small file system of its own (tmpfs) mounted on `path`, unmounted at the
// end; Mounted() is false where mounting is not permitted.
struct SmallDisk {
  // The directory must exist before it can serve as a mount point. A refused mount only leaves
  // Mounted false, and the test then decides to skip.
  SmallDisk(const fs::path& at, const std::string& size) : Path(at) {
    fs::create_directory(at);
    Mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree even while something still uses it, such as a
    // current directory inside it. A SmallDisk declared after its ScratchDir is destroyed first,
    // so the mount is gone before the scratch directory is.
    if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
  }
  fs::path Path;
  bool Mounted = false;
};

// Uses the build's real metric archives, since only a real extraction can run out of room
// part-way. Just the data and key archives are needed, because DataOnly starts no others.
TEST(InstallerModes, ADiskThatFillsDuringTheDataLeavesTheOldDatabaseWithTheFullDiskMessage) {
  ScratchDir dir;
  Disk disk(dir);
  for (const char* name : {"tav4datm", "tav4keys"})
    fs::copy_file(std::string(LARDERON_DIST_DIR) + "/" + name, dir.path() / "disk" / name);
  // Room for the old database and a little more, not for the new one.
  SmallDisk small(dir.path() / "dest", "96k");
  if (!small.Mounted) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  // 40 KiB of the 96 KiB are taken by the old file, so the new database has to fail while the old
  // one is still in place.
  const std::string old(40 * 1024, 'o');
  WriteFileBytes(dir.file("dest/INGRED.DAT"), old);
  WriteFileBytes(dir.file("dest/INGRED.KEY"), "the user's key");
  Prepare("\"Y\" Enter", "disk", "dest", true);
  EXPECT_EQ(PerformInstallation(entry::DataOnly), Outcome::BackToMenu);
  EXPECT_EQ(At(19, 11, 26), "Destination Drive is FULL.");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the message waits for a key";
  fs::current_path(dir.path());
  // Compared inside EXPECT_TRUE so that a failure does not print 40 KiB of file contents; the
  // program files below are compared the same way.
  EXPECT_TRUE(ReadFileBytes(dir.file("dest/INGRED.DAT")) == old) << "the old database is left byte for byte";
  EXPECT_EQ(ReadFileBytes(dir.file("dest/INGRED.KEY")), "the user's key");
  // The exact list of names also catches temporary files left behind under any name.
  EXPECT_EQ(testsupport::DirectoryNames(dir.path() / "dest"), (std::vector<std::string>{"INGRED.DAT", "INGRED.KEY"}))
      << "nothing half-written is left";
}

// A program file as an earlier release left it: some program bytes, then the
// settings trailer (the byte 5 and "QQQQQ" at 67, the block at 73) holding
// `block`.
std::string OldProgram(const state::SettingsBlock& block) {
  // The trailer is always 1326 bytes and stands at the very end, so its parts are found by
  // counting back from the end of the file, however long the program is. The mark fills bytes 67
  // to 72 and the block follows at 73; the block must fit in the remaining 1253 bytes.
  std::string trailer(1326, '\0');
  trailer[67] = 5;
  trailer.replace(68, 5, "QQQQQ");
  std::memcpy(trailer.data() + 73, &block, sizeof block);
  return "#!/bin/sh\necho an older tav\n" + std::string(4000, 'x') + trailer;
}

// The real archives of this build's disk, with a SHIPPED.SUM that also knows
// an earlier form of TEMPLATE.ING.
void RealDisk(const ScratchDir& dir) {
  // There is no tav4datm on this disk, so it serves only jobs in American measures.
  fs::create_directory(dir.path() / "disk");
  for (const char* name : {"tav4data", "tav4keys", "tav4_upd", "tav426", "README.TAV"})
    fs::copy_file(std::string(LARDERON_DIST_DIR) + "/" + name, dir.path() / "disk" / name);
  // The added line makes the text "an earlier TEMPLATE.ING" count as a shipped form, so the
  // installer may replace a file with that content.
  WriteFileBytes(dir.file("disk/SHIPPED.SUM"), ReadFileBytes(std::string(LARDERON_DIST_DIR) + "/SHIPPED.SUM") +
                                                   Sha256Hex("an earlier TEMPLATE.ING\n") + "  TEMPLATE.ING\n");
}

// The expected contents come from the source tree, not from the disk, so the archives themselves
// are checked too.
std::string Shipped(const std::string& name) { return ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/" + name); }

// The same destination is prepared for both modes. Template handling must come out alike, while
// the settings in the old program survive only an update.
TEST(InstallerUpdate, KeepsTheUsersSettingsAndOwnCopiesAndPutsTheNewOnesBeside) {
  state::SettingsBlock users = state::DefaultSettings();
  users.UserName = "Alex, ";
  users.ScreenColour = 4;
  struct Case {
    int Mode;
    bool SettingsCarried;
  } cases[] = {{entry::Update, true}, {entry::NewInstallation, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    ScratchDir dir;
    RealDisk(dir);
    fs::create_directory(dir.path() / "dest");
    WriteFileBytes(dir.file("dest/tav"), OldProgram(users));
    ::chmod(dir.file("dest/tav").c_str(), 0750);
    // The files cover the possible cases: two with contents no SHIPPED.SUM line knows, one in an
    // earlier shipped form and one already identical to the new file. The remaining names checked
    // below are not there beforehand.
    WriteFileBytes(dir.file("dest/TEMPLATE.RCP"), "my own recipe template\n");
    WriteFileBytes(dir.file("dest/IMPORT.RCP"), "my own import layout\n");
    WriteFileBytes(dir.file("dest/TEMPLATE.ING"), "an earlier TEMPLATE.ING\n");
    WriteFileBytes(dir.file("dest/TEMPLATE.ML"), Shipped("TEMPLATE.ML"));
    Prepare("\"Y\"", "disk", "dest");
    ASSERT_EQ(PerformInstallation(c.Mode), Outcome::Installed);
    fs::current_path(dir.path());

    // The user's own copies stay, the new ones beside them; shipped forms,
    // this release's or an earlier one's, are replaced.
    EXPECT_EQ(ReadFileBytes(dir.file("dest/TEMPLATE.RCP")), "my own recipe template\n");
    EXPECT_EQ(ReadFileBytes(dir.file("dest/TEMPLATE.RCP.NEW")), Shipped("TEMPLATE.RCP"));
    EXPECT_EQ(ReadFileBytes(dir.file("dest/IMPORT.RCP")), "my own import layout\n");
    EXPECT_EQ(ReadFileBytes(dir.file("dest/IMPORT.RCP.NEW")), Shipped("IMPORT.RCP"));
    for (const char* name : {"TEMPLATE.ING", "TEMPLATE.ML", "TEMPLATE.PLN", "MEALMAST.RCP", "IMPORT.TXT"}) {
      EXPECT_EQ(ReadFileBytes(dir.file(std::string("dest/") + name)), Shipped(name)) << name;
      EXPECT_FALSE(fs::exists(dir.path() / "dest" / (std::string(name) + ".NEW"))) << name;
    }
    std::string screen = platform::ScreenText();
    EXPECT_NE(screen.find("Your IMPORT.RCP is kept; the new one is IMPORT.RCP.NEW."), std::string::npos) << screen;
    EXPECT_NE(screen.find("Your TEMPLATE.RCP is kept; the new one is TEMPLATE.RCP.NEW."), std::string::npos);
    // The lines about kept files must come before the closing line on the screen.
    EXPECT_LT(screen.find("TEMPLATE.RCP.NEW."), screen.find("Enter \"TAV\" to start program."));

    // The new program, with the user's settings in an update and its own
    // factory settings in a new installation; the old one's mode.
    std::string program = ReadFileBytes(dir.file("dest/tav")), built = ReadFileBytes(LARDERON_TAV);
    ASSERT_EQ(program.size(), built.size());
    // The settings block starts 1326 - 73 = 1253 bytes before the end; in a program of 100000
    // bytes that is offset 98747. Everything before it must equal the new build in both modes.
    const std::size_t block = built.size() - 1326 + 73;
    EXPECT_TRUE(program.substr(0, block) == built.substr(0, block)) << "not the new program";
    state::SettingsBlock now;
    ASSERT_TRUE(shell::ReadSettingsBlock(dir.file("dest/tav"), now));
    if (c.SettingsCarried) {
      EXPECT_EQ(now.UserName.str(), "Alex, ");
      // The whole block is compared, so ScreenColour and every setting left at its default must
      // come across as well as the name.
      EXPECT_EQ(std::memcmp(&now, &users, sizeof now), 0);
    } else {
      EXPECT_TRUE(program == built) << "a new installation starts from the factory settings";
    }
    // An update keeps the 0750 given to the old program above; a new installation sets 0755.
    EXPECT_EQ(fs::status(dir.path() / "dest/tav").permissions() & fs::perms::all,
              c.SettingsCarried ? fs::perms(0750) : fs::perms(0755));
    // Neither the unpacked new program nor the temporary file used while carrying the settings may
    // remain.
    EXPECT_FALSE(fs::exists(dir.path() / "dest/tav.NEW"));
    EXPECT_FALSE(fs::exists(dir.path() / "dest/tav.$$$"));
  }
}

TEST(InstallerUpdate, AFullDiskWhileCarryingTheSettingsLeavesTheOldProgram) {
  ScratchDir dir;
  RealDisk(dir);
  fs::create_directory(dir.path() / "dest");
  state::SettingsBlock users = state::DefaultSettings();
  users.UserName = "Alex, ";
  const std::string old = OldProgram(users);
  WriteFileBytes(dir.file("dest/tav"), old);
  Prepare("\"Y\" Enter", "disk", "dest");
  {
    // The fault concerns tav.$$$, the temporary file of the settings step, and ends with the inner
    // block, so the checks below run without it.
    platform::ScopedFault full(platform::Fault::DiskFull, "tav.$$$", 1000);
    EXPECT_EQ(PerformInstallation(entry::Update), Outcome::BackToMenu);
  }
  fs::current_path(dir.path());
  EXPECT_EQ(At(19, 11, 26), "Destination Drive is FULL.");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the message waits for a key";
  EXPECT_TRUE(ReadFileBytes(dir.file("dest/tav")) == old) << "the old program with its settings stays";
  EXPECT_FALSE(fs::exists(dir.path() / "dest/tav.NEW"));
  EXPECT_FALSE(fs::exists(dir.path() / "dest/tav.$$$"));
  // The README comes after the program, so its absence shows that the failure ended the job.
  EXPECT_FALSE(fs::exists(dir.path() / "dest/README.TAV")) << "the installation stopped there";
}

// Anything but Y, in either case, refuses, including Enter and keys that are no letters. The
// destination must not exist afterwards, so it is created only once the question has been answered
// with yes.
TEST(InstallerModes, AnswersOtherThanYesAndABadDestinationGoBackToTheMenu) {
  ScratchDir dir;
  Disk disk(dir);
  disk.Full();
  for (const char* answer : {"\"n\"", "Esc", "Enter", "F1"}) {
    Prepare(answer, "disk", "dest");
    EXPECT_EQ(PerformInstallation(entry::NewInstallation), Outcome::BackToMenu) << answer;
    // The question's row is blank again after the answer.
    EXPECT_EQ(At(23, 11, 61), std::string(61, ' ')) << answer;
    EXPECT_FALSE(fs::exists(dir.path() / "dest")) << answer;
  }
  Prepare("\"y\" Enter", "disk", "disk/tav4data/dest");  // below a file: cannot be made
  EXPECT_EQ(PerformInstallation(entry::NewInstallation), Outcome::BackToMenu);
  EXPECT_EQ(At(19, 11, 47), "Unable to change to or create detination drive.");
  // The log is shared by all the runs above, so an empty one shows that none of them started an
  // archive.
  EXPECT_EQ(disk.Calls(), "");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
}

TEST(InstallerReadmeCopy, CopiesTheTextLineByLineAndReportsFailures) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "disk");
  std::string longLine(200, 'x');  // longer lines than 80 are copied whole
  // Mixes the line ends a text can have: LF, CRLF, an empty line and a last line with no end. The
  // copy has CRLF after every line, the last one included.
  WriteFileBytes(dir.file("disk/README.TAV"), "first\nsecond\r\n" + longLine + "\n\nlast");
  Prepare("", "disk", "");
  EXPECT_EQ(CopyTextFile("README.TAV"), 0);
  EXPECT_EQ(ReadFileBytes(dir.file("README.TAV")), "first\r\nsecond\r\n" + longLine + "\r\n\r\nlast\r\n");

  // A source that is the destination itself leaves the file alone.
  Prepare("", "", "");
  // An empty source means the current directory, so the file would be copied onto itself. The
  // result must still be 0, with the contents neither emptied nor changed.
  EXPECT_EQ(CopyTextFile("README.TAV"), 0);
  EXPECT_EQ(ReadFileBytes(dir.file("README.TAV")), "first\r\nsecond\r\n" + longLine + "\r\n\r\nlast\r\n");

  // A disk that fills part-way leaves the copy there as it was.
  fs::create_directory(dir.path() / "dest");
  WriteFileBytes(dir.file("dest/README.TAV"), "the README of before\r\n");
  fs::current_path(dir.path() / "dest");
  Prepare("", "../disk", "");
  // "../disk" is taken from StartDirectory, so this has to be dest for the source to lead to the
  // scratch directory's disk.
  State.StartDirectory = (dir.path() / "dest").string();
  FormWorkingPaths();
  {
    platform::ScopedFault full(platform::Fault::DiskFull, "", 10);
    // 101 is the same code that an archive's exit status uses for a full disk, and CopyErrorText
    // below gives its text.
    EXPECT_EQ(CopyTextFile("README.TAV"), 101);
  }
  EXPECT_EQ(ReadFileBytes(dir.file("dest/README.TAV")), "the README of before\r\n");
  EXPECT_EQ(testsupport::DirectoryNames(dir.path() / "dest"), std::vector<std::string>{"README.TAV"});
  fs::current_path(dir.path());

  // A missing file: its line on the screen, a key, the main screen again.
  Prepare("Enter", "nowhere", "");
  // Clears the main screen that Prepare drew, so finding it again below proves that StartOrCopy
  // redrew it after the message.
  platform::ClrScr();
  EXPECT_FALSE(StartOrCopy(CopyCommand, {std::string(ReadmeName)}));
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(At(2, 6, 11), "TAV VERSION");

  // Codes with no text of their own, such as 162, get the general form with the number in it.
  struct Case {
    int Code;
    const char* Text;
  } texts[] = {{2, "README.TAV not found"},
               {3, "Path not found"},
               {4, "Low \"files=\" number in CONFIG.SYS. Increase + reboot(min=16)"},
               {5, "Directory Full or Read Only File"},
               {101, "Disk write error - disk is full"},
               {255, "User interupt ^C"},
               {162, "DOS Error #162"}};
  for (const Case& t : texts) EXPECT_EQ(CopyErrorText(t.Code), t.Text);
}

TEST(InstallerReadme, ShowsTheFileAPageAtATime) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "disk");
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + (i == 3 ? "\tafter a tab" : "") + "\n";
  WriteFileBytes(dir.file("disk/README.TAV"), text);
  ::setenv("TAV_DUMP", dir.file("dumps").c_str(), 1);
  Prepare("dump Space dump \"q\"", "disk", "dest");
  ShowReadme();
  ::unsetenv("TAV_DUMP");
  std::vector<testsupport::TavScreen> pages = testsupport::ParseDumps(ReadFileBytes(dir.file("dumps")));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Text(1, 1, 6), "line 1");
  EXPECT_EQ(pages[0].Text(3, 1, 19), "line 3  after a tab");
  EXPECT_EQ(pages[0].Text(22, 1, 7), "line 22");
  EXPECT_EQ(pages[0].Text(23, 1, 43), "Press Q to quit, any other key to continue.");
  EXPECT_EQ(pages[0].Attribute(1, 1), 0x1E);   // yellow on blue
  EXPECT_EQ(pages[0].Attribute(23, 1), 0x0F);  // white on black
  EXPECT_EQ(pages[1].Text(1, 1, 7), "line 23");
  EXPECT_EQ(pages[1].Text(8, 1, 7), "line 30");
  // The second page is short, and the rows below its last line must not show text of the first.
  EXPECT_EQ(pages[1].Text(9, 1, 10), std::string(10, ' '));
  // The last page waits at the prompt too, which is why the script needs the "q".
  EXPECT_EQ(pages[1].Text(23, 1, 13), "Press Q to qu");
  EXPECT_EQ(At(2, 6, 11), "TAV VERSION") << "the main screen is back";
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);

  // Q on the first page stops there.
  Prepare("\"Q\"", "disk", "dest");
  ShowReadme();
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);

  // No README: message 10, a key, the menu.
  Prepare("Enter", "elsewhere", "dest");
  ShowReadme();
  EXPECT_EQ(At(19, 11, 41), "elsewhere\\README.TAV  <<  file not found.");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
}

}  // namespace
