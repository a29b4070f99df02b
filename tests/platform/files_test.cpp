/*
 * Works through the DOS-like file layer on a real directory: names, binary and text files,
 * renaming, directories, searches and injected faults. Calls return success or failure and leave a
 * DOS code behind, which TakeIoResult hands out once and resets, so a code has to be taken before
 * the next call replaces it. Names are matched without regard to case against what is on disk, so
 * one file is often reached here under several spellings. Tests work with relative names inside a
 * ScratchDir, and those that change the active character set restore it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/charset.h"
#include "platform/faults.h"
#include "tests/support/scratch.h"
#include "tests/support/without_root.h"

namespace {

using namespace platform;
using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::WriteFileBytes;

TEST(DosNames, FindsExistingPartsCaseBlindAndKeepsNewOnesAsGiven) {
  ScratchDir dir;
  // The mixed case on disk is on purpose: a lookup must return this spelling and not the one asked
  // for.
  std::filesystem::create_directories("Data/Sub");
  WriteFileBytes("Data/Sub/ingred.dat", "x");
  WriteFileBytes("tav", "program");

  struct Case {
    const char* dosName;
    const char* host;
  } cases[] = {
      {"DATA\\SUB\\INGRED.DAT", "Data/Sub/ingred.dat"},
      {"data/sub/Ingred.Dat", "Data/Sub/ingred.dat"},
      {"C:DATA\\SUB\\INGRED.DAT", "Data/Sub/ingred.dat"},   // drive letters mean nothing
      {"DATA\\SUB\\NEW.KEY", "Data/Sub/NEW.KEY"},      // new file: as given
      {"DATA\\MISSING\\X.DAT", "Data/MISSING/X.DAT"},   // missing directory
      {"DATA\\", "Data/"},                              // trailing separator kept
      {"TAV.EXE", "tav"},                               // program-name rule
      {"tav.com", "tav"},
      {"OTHER.EXE", "OTHER.EXE"},                       // no such program
      {"nul", "/dev/null"},
  };
  // The name is resolved part by part. In DATA\MISSING\X.DAT the first part is found and becomes
  // Data, and from the first missing part on the text stays as given. TAV.EXE becomes tav because
  // that file exists, while OTHER.EXE has no such partner and keeps its extension.
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.dosName), c.host) << c.dosName;

  EXPECT_TRUE(FileExists("data\\SUB\\INGRED.DAT"));
  // The two questions exclude each other: a directory is not a file, and a file is not a
  // directory.
  EXPECT_FALSE(FileExists("DATA\\SUB"));
  EXPECT_TRUE(DirectoryExists("DATA\\SUB\\"));
  EXPECT_FALSE(DirectoryExists("TAV.EXE"));
}

TEST(DosNames, CreatingOverwritesTheFileThatExistsInAnotherCase) {
  ScratchDir dir;
  WriteFileBytes("tav.tmp", "old");
  TextFile t;
  ASSERT_TRUE(OpenText(t, "TAV.TMP", TextMode::Rewrite));
  ASSERT_TRUE(WriteLine(t, "new"));
  ASSERT_TRUE(CloseText(t));
  EXPECT_EQ(ReadFileBytes("tav.tmp"), "new\r\n");
  // On a file system that ignores case TAV.TMP exists under either spelling, so the test accepts
  // that as long as both names lead to the same file.
  EXPECT_FALSE(std::filesystem::exists("TAV.TMP") &&
               !std::filesystem::equivalent("TAV.TMP", "tav.tmp"));
}

TEST(IoResult, ErrnoToDosCodes) {
  // Several system errors share one DOS code, so the way back from a code to the errno is not
  // unique.
  struct Case {
    int error;
    int code;
  } cases[] = {{0, 0},         {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4},
               {EACCES, 5},    {EPERM, 5},   {EROFS, 5},   {EBADF, 6},  {ENOMEM, 8},
               {ENOSPC, 101},  {EDQUOT, 101}};
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.error), c.code) << c.error;
}

TEST(IoResult, FailedOperationsLeaveTheirCodeAndTakingResetsIt) {
  ScratchDir dir;
  WriteFileBytes("short.dat", "abc");
  std::filesystem::create_directory("adir");
  // One handle serves the whole sequence, which also shows that a failed open leaves it fit for
  // the next one.
  FileHandle f;

  EXPECT_FALSE(OpenFile(f, "MISSING.DAT", OpenMode::Read));
  EXPECT_EQ(TakeIoResult(), 2);
  EXPECT_EQ(TakeIoResult(), 0);  // taking resets

  // A missing directory on the way gives 3, while a missing file in a directory that exists gives
  // 2.
  EXPECT_FALSE(OpenFile(f, "NODIR\\X.DAT", OpenMode::Create));
  EXPECT_EQ(TakeIoResult(), 3);

  EXPECT_FALSE(OpenFile(f, "ADIR", OpenMode::Read));
  EXPECT_EQ(TakeIoResult(), 5);

  ASSERT_TRUE(OpenFile(f, "SHORT.DAT", OpenMode::ReadWrite));
  char buf[8];
  // ReadFile wants the full count: four bytes are asked for and the file has three, so it fails
  // with 100. ReadSome below takes what there is, and from position 1 that is two bytes.
  EXPECT_FALSE(ReadFile(f, buf, 4));
  EXPECT_EQ(TakeIoResult(), 100);
  ASSERT_TRUE(SeekFile(f, 1));
  EXPECT_EQ(ReadSome(f, buf, 8), 2u);
  EXPECT_EQ(PeekIoResult(), 0);  // reading up to the end is no error
  ASSERT_TRUE(CloseFile(f));
  // Using a handle that is not open gives 103, for a second close as well as for a write.
  EXPECT_FALSE(CloseFile(f));
  EXPECT_EQ(TakeIoResult(), 103);
  EXPECT_FALSE(WriteFile(f, "x", 1));
  EXPECT_EQ(TakeIoResult(), 103);

  // A later success replaces an earlier, untaken failure.
  EXPECT_FALSE(OpenFile(f, "MISSING.DAT", OpenMode::Read));
  ASSERT_TRUE(OpenFile(f, "short.dat", OpenMode::Read));
  EXPECT_EQ(TakeIoResult(), 0);
  CloseFile(f);
}

TEST(IoResult, ReadOnlyFilesAndDirectoriesGiveAccessDenied) {
  ScratchDir dir;
  WriteFileBytes("ro.dat", "abc");
  ::chmod("ro.dat", 0444);
  std::filesystem::create_directory("locked");
  ::chmod("locked", 0555);
  // Root passes over permission bits, so these opens would succeed if the tests ran as root. The
  // files are prepared before, with the rights the test started with.
  testsupport::RunWithoutRoot([] {
    FileHandle f;
    EXPECT_FALSE(OpenFile(f, "RO.DAT", OpenMode::ReadWrite));
    EXPECT_EQ(TakeIoResult(), 5);
    EXPECT_FALSE(OpenFile(f, "LOCKED\\NEW.DAT", OpenMode::Create));
    EXPECT_EQ(TakeIoResult(), 5);
  });
  EXPECT_EQ(ReadFileBytes("ro.dat"), "abc");
}

TEST(BinaryFiles, RecordsReadWriteSeekSizeTruncate) {
  ScratchDir dir;
  FileHandle f;
  ASSERT_TRUE(OpenFile(f, "REC.DAT", OpenMode::Create));
  ASSERT_TRUE(WriteFile(f, "AAAABBBBCCCC", 12));
  EXPECT_EQ(FileSize(f), 12);
  ASSERT_TRUE(SeekFile(f, 4));
  ASSERT_TRUE(WriteFile(f, "bbbb", 4));
  EXPECT_EQ(FilePosition(f), 8);
  // The file holds AAAAbbbbCCCC at this point and the position is 8. Cutting it there drops the
  // last record and keeps the one just overwritten.
  ASSERT_TRUE(TruncateFile(f, 8));
  ASSERT_TRUE(CloseFile(f));
  EXPECT_EQ(ReadFileBytes("REC.DAT"), "AAAAbbbb");

  // Create truncates an existing file.
  ASSERT_TRUE(OpenFile(f, "rec.dat", OpenMode::Create));
  // The handle was opened as rec.dat and REC.DAT had eight bytes, so a size of 0 shows that the
  // existing file was found and emptied.
  EXPECT_EQ(FileSize(f), 0);
  CloseFile(f);
}

TEST(TextFiles, LinesEndInCrLfOrLfAndCtrlZEndsTheFile) {
  ScratchDir dir;
  // Holds both kinds of line end, an empty line, and a last line ended by Ctrl-Z alone. What
  // follows the Ctrl-Z must not be seen.
  WriteFileBytes("in.txt", "one\r\ntwo\n\r\nlast\x1Aignored\n");
  TextFile t;
  ASSERT_TRUE(OpenText(t, "IN.TXT", TextMode::Read));
  std::vector<std::string> lines;
  std::string line;
  while (!AtEnd(t) && ReadLine(t, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
  // At the end ReadLine returns false and leaves the code at 0. A caller that needs to tell the
  // end from a read error has to look at the code.
  EXPECT_FALSE(ReadLine(t, line));
  EXPECT_EQ(TakeIoResult(), 0);
  ASSERT_TRUE(CloseText(t));

  WriteFileBytes("nolf.txt", "only");
  ASSERT_TRUE(OpenText(t, "nolf.txt", TextMode::Read));
  ASSERT_TRUE(ReadLine(t, line));
  EXPECT_EQ(line, "only");
  // A last line without a line end counts as a full line, and the end is reached right after it,
  // with no empty line to follow.
  EXPECT_TRUE(AtEnd(t));
  CloseText(t);
}

// A text for people is written in the user's form and read in either; the
// program's own texts keep their bytes both ways.
TEST(TextFiles, TextsForPeopleFollowTheUsersFormAndAreReadInEither) {
  ScratchDir dir;
  const UserCharset before = ActiveCharset();
  // written is the expected file, byte for byte, after the same two WriteLine calls. The rows
  // differ only in the form of text, the use and the way of opening.
  struct Case {
    const char* what;
    bool dosText;
    TextFor use;
    TextMode mode;
    std::string written;
  } cases[] = {
      {"UTF-8 locale", false, TextFor::People, TextMode::Rewrite, "\xE2\x95\x94 Cr\xC3\xA8me\n\f\n"},
      {"UTF-8 locale, replaced", false, TextFor::People, TextMode::Replace, "\xE2\x95\x94 Cr\xC3\xA8me\n\f\n"},
      {"DOS text", true, TextFor::People, TextMode::Rewrite, "\xC9 Cr\x8Ame\r\n\f\r\n"},
      {"the program's own", false, TextFor::Program, TextMode::Rewrite, "\xC9 Cr\x8Ame\r\n\f\r\n"},
  };
  for (const Case& c : cases) {
    UserCharset charset = CharsetNamed("UTF-8");
    // Changes the form of the texts while the terminal stays UTF-8, so the first and third rows
    // differ in nothing else.
    charset.DosText = c.dosText;
    SetActiveCharset(charset);
    TextFile t;
    ASSERT_TRUE(OpenText(t, "OUT.TXT", c.mode, c.use)) << c.what;
    ASSERT_TRUE(WriteLine(t, "\xC9 Cr\x8Ame"));
    ASSERT_TRUE(WriteLine(t, "\f"));
    ASSERT_TRUE(CloseText(t));
    // In the user's UTF-8 form the byte 0xC9 becomes E2 95 94, 0x8A becomes C3 A8 and lines end in
    // LF. DOS text and the program's own files keep the bytes and end in CR LF.
    EXPECT_EQ(ReadFileBytes("OUT.TXT"), c.written) << c.what;
  }
  SetActiveCharset(before);

  // Lines of both forms, even in one file.
  WriteFileBytes("in.txt", "Cr\xC3\xA8me\r\nCr\x8Ame\n\xC9\xCD\xBB\nplain\n");
  // For people the form is settled line by line: the first line is UTF-8 and is turned into CP437,
  // the second is CP437 already, and both read the same. Opened for the program, the first line
  // keeps its two-byte accent.
  for (TextFor use : {TextFor::People, TextFor::Program}) {
    TextFile t;
    ASSERT_TRUE(OpenText(t, "IN.TXT", TextMode::Read, use));
    std::vector<std::string> lines;
    std::string line;
    while (ReadLine(t, line)) lines.push_back(line);
    CloseText(t);
    if (use == TextFor::People) {
      EXPECT_EQ(lines, (std::vector<std::string>{"Cr\x8Ame", "Cr\x8Ame", "\xC9\xCD\xBB", "plain"}));
    } else {
      EXPECT_EQ(lines, (std::vector<std::string>{"Cr\xC3\xA8me", "Cr\x8Ame", "\xC9\xCD\xBB", "plain"}));
    }
  }
}

TEST(TextFiles, AppendNeedsAnExistingFile) {
  ScratchDir dir;
  TextFile t;
  // Append does not create the file; a missing one gives 2, and the caller has to open it with
  // Rewrite instead.
  EXPECT_FALSE(OpenText(t, "OUT.TXT", TextMode::Append));
  EXPECT_EQ(TakeIoResult(), 2);
  ASSERT_TRUE(OpenText(t, "OUT.TXT", TextMode::Rewrite));
  ASSERT_TRUE(WriteText(t, "a"));
  ASSERT_TRUE(CloseText(t));
  ASSERT_TRUE(OpenText(t, "out.txt", TextMode::Append));
  ASSERT_TRUE(WriteLine(t, "b"));
  ASSERT_TRUE(CloseText(t));
  // The a was written without a line end, so the appended line continues it.
  EXPECT_EQ(ReadFileBytes("OUT.TXT"), "ab\r\n");
}

TEST(FileNames, EraseRenameAndReplace) {
  ScratchDir dir;
  WriteFileBytes("a.dat", "A");
  WriteFileBytes("b.dat", "B");

  EXPECT_FALSE(RenameFile("A.DAT", "B.DAT"));  // DOS never renames over a file
  EXPECT_EQ(TakeIoResult(), 5);
  EXPECT_EQ(ReadFileBytes("b.dat"), "B");
  EXPECT_FALSE(RenameFile("NONE.DAT", "C.DAT"));
  EXPECT_EQ(TakeIoResult(), 2);
  ASSERT_TRUE(RenameFile("A.DAT", "C.DAT"));
  EXPECT_EQ(ReadFileBytes("C.DAT"), "A");
  // The new name, looked up without regard to case, finds the very file being renamed. That must
  // not count as an existing target, or the call would be refused with 5 like the one above.
  ASSERT_TRUE(RenameFile("c.dat", "c.DAT"));  // a change of case of itself
  EXPECT_EQ(ReadFileBytes("c.DAT"), "A");

  // Unlike RenameFile this takes the place of an existing file. The target keeps its spelling on
  // disk, b.dat, and the source name is gone afterwards.
  ASSERT_TRUE(ReplaceFile("C.DAT", "B.DAT"));
  EXPECT_EQ(ReadFileBytes("b.dat"), "A");
  EXPECT_FALSE(FileExists("C.DAT"));

  EXPECT_FALSE(EraseFile("C.DAT"));
  EXPECT_EQ(TakeIoResult(), 2);
  ASSERT_TRUE(EraseFile("B.DAT"));
  EXPECT_FALSE(FileExists("b.dat"));
}

// Replace writes beside the file and swaps the new file in at the close;
// abandoned, the old file stays and nothing is left beside it.
TEST(TextFiles, ReplaceSwapsInANewFileOnlyWhenClosed) {
  ScratchDir dir;
  WriteFileBytes("notes.txt", "old\r\n");
  ::chmod("notes.txt", 0640);
  TextFile t;
  ASSERT_TRUE(OpenText(t, "NOTES.TXT", TextMode::Replace));
  ASSERT_TRUE(WriteLine(t, "new"));
  EXPECT_EQ(ReadFileBytes("notes.txt"), "old\r\n") << "untouched until the close";
  // Gives up the new text and closes the handle. The directory listing below would show a
  // temporary file if one were left.
  AbandonText(t);
  EXPECT_FALSE(t.IsOpen());
  EXPECT_EQ(ReadFileBytes("notes.txt"), "old\r\n");
  EXPECT_EQ(testsupport::DirectoryNames("."), std::vector<std::string>{"notes.txt"});

  ASSERT_TRUE(OpenText(t, "NOTES.TXT", TextMode::Replace));
  ASSERT_TRUE(WriteLine(t, "new"));
  ASSERT_TRUE(CloseText(t));
  EXPECT_EQ(ReadFileBytes("notes.txt"), "new\r\n");
  // The new file is a different one on disk, so the permission bits have to be carried over from
  // the old file.
  EXPECT_EQ(FileMode("notes.txt"), 0640u);
  EXPECT_EQ(testsupport::DirectoryNames("."), std::vector<std::string>{"notes.txt"});

  // A new file is made only when complete, under the name given.
  ASSERT_TRUE(OpenText(t, "NEW.TXT", TextMode::Replace));
  ASSERT_TRUE(WriteLine(t, "x"));
  ASSERT_TRUE(CloseText(t));
  EXPECT_EQ(ReadFileBytes("NEW.TXT"), "x\r\n");

  std::filesystem::create_directory("sub");
  // Both refusals come at the open, before any text is written: 5 for a directory, 3 for a missing
  // directory on the way.
  EXPECT_FALSE(OpenText(t, "SUB", TextMode::Replace));
  EXPECT_EQ(TakeIoResult(), 5);
  EXPECT_FALSE(OpenText(t, "NONE\\X.TXT", TextMode::Replace));
  EXPECT_EQ(TakeIoResult(), 3);

  // The null device has nothing to keep: written as it is.
  ASSERT_TRUE(OpenText(t, "NUL", TextMode::Replace));
  // Target is empty when no swap is due at the close. If it were set here, closing could put an
  // ordinary file in the place of the null device, so the text is abandoned before the test fails.
  if (!t.Target.empty()) {
    AbandonText(t);
    FAIL() << "NUL was to be replaced";
  }
  ASSERT_TRUE(WriteLine(t, "x"));
  ASSERT_TRUE(CloseText(t));
  EXPECT_EQ(testsupport::DirectoryNames("."), (std::vector<std::string>{"NEW.TXT", "notes.txt", "sub"}));
}

// Through a symbolic link the file it leads to is replaced (even one that is
// not there yet) and the link stays; ReplaceFile does the same.  Links that
// go round are refused.
TEST(TextFiles, ReplaceThroughALinkReplacesTheFileItLeadsTo) {
  ScratchDir dir;
  std::filesystem::create_directory("real");
  WriteFileBytes("real/a.txt", "old a\r\n");
  ::chmod("real/a.txt", 0755);
  std::filesystem::create_symlink("real/a.txt", "A.LNK");
  std::filesystem::create_symlink("real/b.txt", "B.LNK");  // leads to nothing yet
  // These two links lead to each other, so following them never reaches a file.
  std::filesystem::create_symlink("C.LNK", "D.LNK");
  std::filesystem::create_symlink("D.LNK", "C.LNK");
  for (const char* link : {"A.LNK", "B.LNK"}) {
    TextFile t;
    ASSERT_TRUE(OpenText(t, link, TextMode::Replace)) << link;
    ASSERT_TRUE(WriteLine(t, link));
    ASSERT_TRUE(CloseText(t)) << link;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
    // Reads through the link, so this checks both that the link still leads somewhere and that the
    // new text is what it leads to.
    EXPECT_EQ(ReadFileBytes(link), std::string(link) + "\r\n");
  }
  EXPECT_EQ(FileMode("real/a.txt"), 0755u);
  EXPECT_EQ(std::filesystem::read_symlink("A.LNK").string(), "real/a.txt");
  // Shows that b.txt was made where its link points, and that no temporary file stayed in that
  // directory.
  EXPECT_EQ(testsupport::DirectoryNames("real"), (std::vector<std::string>{"a.txt", "b.txt"}));

  WriteFileBytes("real/copy", "copied");
  ASSERT_TRUE(ReplaceFile("REAL/COPY", "A.LNK"));
  EXPECT_TRUE(std::filesystem::is_symlink("A.LNK"));
  EXPECT_EQ(ReadFileBytes("real/a.txt"), "copied");
  // The contents come from real/copy but the mode stays that of the replaced file, so a program
  // replaced this way can still be run.
  EXPECT_EQ(FileMode("real/a.txt"), 0755u);

  TextFile t;
  EXPECT_FALSE(OpenText(t, "C.LNK", TextMode::Replace));
  EXPECT_EQ(TakeIoResult(), 3);
}

TEST(FileNames, ModesAreKeptAndSet) {
  ScratchDir dir;
  WriteFileBytes("prog", "x");
  ASSERT_TRUE(SetFileMode("PROG", 0751));
  EXPECT_EQ(FileMode("prog"), 0751u);
  // A mode of 0 goes with the code 2 here, so the code tells a missing file from one without
  // permission bits.
  EXPECT_EQ(FileMode("none"), 0u);
  EXPECT_EQ(TakeIoResult(), 2);
}

TEST(Directories, MakeChangeRemove) {
  ScratchDir dir;
  ASSERT_TRUE(MakeDir("Sub"));
  EXPECT_FALSE(MakeDir("SUB"));  // exists already, in another case
  EXPECT_EQ(TakeIoResult(), 5);
  ASSERT_TRUE(ChangeDir("SUB"));
  // The directory was entered as SUB, but the current path shows the name on disk.
  EXPECT_EQ(std::filesystem::path(CurrentDir()).filename(), "Sub");
  // The current directory cannot be removed and gives 16, so the test has to step out of it before
  // the removal below.
  EXPECT_FALSE(RemoveDir("."));
  EXPECT_EQ(TakeIoResult(), 16);
  ASSERT_TRUE(ChangeDir(".."));
  EXPECT_FALSE(ChangeDir("NOWHERE"));
  EXPECT_EQ(TakeIoResult(), 3);
  ASSERT_TRUE(RemoveDir("sub"));
  EXPECT_FALSE(DirectoryExists("Sub"));
}

TEST(Wildcards, DosPatternsMatchCaseBlind) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "INGRED.DAT", true},    {"*.*", "README", true},
      {"*", "anything.at.all", true}, {"*.DAT", "ingred.dat", true},
      {"*.DAT", "ingred.key", false}, {"TEMPLATE.*", "template.rcp", true},
      {"TEMPLATE.*", "TEMPLATE", true}, {"TEMPLATE.*", "TEMPLATES", false},
      {"?AV.*", "tav.tbl", true},     {"?AV.*", "av.tbl", false},
      {"IN*RED.*", "INGOVERED.KEY", true}, {"*.v2", "recipe.V2", true},
      {"A?C", "ABC", true},           {"A?C", "AC", false},
      {"", "", true},                 {"", "x", false},
  };
  // As in DOS, a pattern ending in .* also fits a name without a dot, so *.* finds README and
  // TEMPLATE.* finds TEMPLATE. A question mark stands for exactly one character, which is why
  // ?AV.* misses av.tbl. A star may stand in the middle: in IN*RED.* it takes the GOVE of
  // INGOVERED. An empty pattern fits just the empty name.
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

std::vector<std::string> FindAll(const std::string& pattern, int attributes) {
  std::vector<std::string> names;
  SearchRec rec;
  for (bool ok = FindFirst(pattern, attributes, rec); ok; ok = FindNext(rec)) names.push_back(rec.Name);
  // 18 is the DOS code for no more files. Any other value would mean that the search broke off and
  // the list may be short.
  EXPECT_EQ(rec.Result, 18);
  return names;
}

TEST(DirectorySearch, AttributesSelectEntriesAsOnDos) {
  ScratchDir dir;
  std::filesystem::create_directories("data/Sub");
  WriteFileBytes("data/b.dat", "12345");
  WriteFileBytes("data/A.DAT", "1");
  WriteFileBytes("data/c.key", "");
  WriteFileBytes("data/.hidden", "");

  // With no attributes asked for, plain files alone are returned. Directory adds the directories
  // with . and .. to them, and AnyFile adds the dot file as well. The order ignores case: Sub
  // comes after c.key, where plain byte order would put it first.
  EXPECT_EQ(FindAll("DATA\\*.DAT", 0), (std::vector<std::string>{"A.DAT", "b.dat"}));
  EXPECT_EQ(FindAll("data/*.*", 0), (std::vector<std::string>{"A.DAT", "b.dat", "c.key"}));
  EXPECT_EQ(FindAll("data/*", attr::Directory),
            (std::vector<std::string>{".", "..", "A.DAT", "b.dat", "c.key", "Sub"}));
  EXPECT_EQ(FindAll("data/*.*", attr::AnyFile),
            (std::vector<std::string>{".", "..", ".hidden", "A.DAT", "b.dat", "c.key", "Sub"}));

  SearchRec rec;
  ASSERT_TRUE(FindFirst("DATA/B.*", attr::AnyFile, rec));
  EXPECT_EQ(rec.Name, "b.dat");
  EXPECT_EQ(rec.Size, 5);
  EXPECT_EQ(rec.Attributes & attr::Directory, 0);
  ASSERT_TRUE(FindFirst("DATA/SU?", attr::Directory, rec));
  EXPECT_EQ(rec.Attributes & attr::Directory, attr::Directory);

  EXPECT_FALSE(FindFirst("DATA/*.XYZ", attr::AnyFile, rec));
  EXPECT_EQ(rec.Result, 18);
  // A directory that does not exist gives 3, so it can be told from a search that merely finds
  // nothing.
  EXPECT_FALSE(FindFirst("NOWHERE/*.*", attr::AnyFile, rec));
  EXPECT_EQ(rec.Result, 3);
}

}  // namespace

namespace {

// Only plain files are opened: a FIFO (which would block the open or the
// first read until something writes to it), a directory or a device is
// refused at once with 5, in every binary mode; a text file may be a
// character device (as a DOS text can be a device name), and the null device
// NUL opens in every mode.
TEST(OpenKinds, OnlyPlainFilesOpenAndNothingIsWaitedOn) {
  ScratchDir dir;
  // The names are those of ordinary data files, so a refusal can only come from the kind of the
  // entry, not from its name.
  ASSERT_EQ(::mkfifo("TAV.DOC", 0644), 0);
  ASSERT_EQ(::mkdir("RECIPE.DAT", 0755), 0);
  for (const char* name : {"TAV.DOC", "RECIPE.DAT", "/dev/zero"}) {
    SCOPED_TRACE(name);
    const bool device = std::string(name) == "/dev/zero";
    for (OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite, OpenMode::Create}) {
      FileHandle f;
      EXPECT_FALSE(OpenFile(f, name, mode));
      EXPECT_EQ(TakeIoResult(), 5);
      // A refused open must not leave the handle open, or the descriptor would be lost.
      EXPECT_FALSE(f.IsOpen());
    }
    for (TextMode mode : {TextMode::Read, TextMode::Rewrite, TextMode::Append}) {
      TextFile t;
      const bool opens = device;
      EXPECT_EQ(OpenText(t, name, mode), opens);
      EXPECT_EQ(TakeIoResult(), opens ? 0 : 5);
      if (opens) {
        EXPECT_TRUE(CloseText(t));
      }
    }
  }
  // NUL leads to /dev/null, the one device that the binary open accepts.
  FileHandle null;
  EXPECT_TRUE(OpenFile(null, "NUL", OpenMode::ReadWrite));
  EXPECT_TRUE(WriteFile(null, "x", 1));
  EXPECT_TRUE(CloseFile(null));
  TextFile text;
  EXPECT_TRUE(OpenText(text, "nul", TextMode::Rewrite));
  EXPECT_TRUE(CloseText(text));
}

}  // namespace

namespace {

// The injected faults, as the code above the layer meets them: in binary and
// text files alike, only on the file named, with the code of the real
// failure, and gone when the fault goes out of scope.
TEST(InjectedFaults, FailAsTheRealFailuresDo) {
  ScratchDir dir;
  {
    // Five bytes fit in all, counted over the writes: abc takes three, defg gets its first two in
    // and fails, and h finds no room. The file ends as abcde, as checked after the block. The
    // fault is named in lower case and still meets OUT.TXT.
    ScopedFault full(Fault::DiskFull, "out.txt", 5);
    TextFile t;
    ASSERT_TRUE(OpenText(t, "OUT.TXT", TextMode::Rewrite));
    EXPECT_TRUE(WriteText(t, "abc"));
    EXPECT_FALSE(WriteText(t, "defg"));  // "de" still fits
    EXPECT_EQ(TakeIoResult(), 101);
    EXPECT_FALSE(WriteText(t, "h"));
    EXPECT_EQ(TakeIoResult(), 101);
    // The close itself succeeds, so a caller that ignored the failed writes would learn nothing
    // from it.
    EXPECT_TRUE(CloseText(t));
    FileHandle other;  // another file is not affected
    ASSERT_TRUE(OpenFile(other, "other.dat", OpenMode::Create));
    EXPECT_TRUE(WriteFile(other, "0123456789", 10));
    EXPECT_TRUE(CloseFile(other));
  }
  EXPECT_EQ(ReadFileBytes("OUT.TXT"), "abcde");
  {
    // Reading fails from offset 2 on, so a read of five bytes that starts before it fails as a
    // whole with 162.
    ScopedFault bad(Fault::ReadError, "OUT.TXT", 2);
    FileHandle f;
    ASSERT_TRUE(OpenFile(f, "out.txt", OpenMode::Read));
    char buffer[8];
    EXPECT_FALSE(ReadFile(f, buffer, 5));
    EXPECT_EQ(TakeIoResult(), 162);
    EXPECT_TRUE(CloseFile(f));
  }
  {
    WriteFileBytes("lines.txt", "one\r\ntwo\r\nthree\r\n");
    // The first line takes bytes 0 to 4 with its CR LF, and offset 6 is the w of two. The first
    // line must still be handed out whole, even if more was read ahead, and the error belongs to
    // the second ReadLine.
    ScopedFault bad(Fault::ReadError, "lines.txt", 6);
    TextFile t;
    ASSERT_TRUE(OpenText(t, "lines.txt", TextMode::Read));
    std::string line;
    EXPECT_TRUE(ReadLine(t, line));
    EXPECT_EQ(line, "one");
    EXPECT_FALSE(ReadLine(t, line));
    EXPECT_EQ(TakeIoResult(), 162);
    CloseText(t);
  }
  {
    ScopedFault close(Fault::CloseFails, "other.dat");
    FileHandle f;
    ASSERT_TRUE(OpenFile(f, "other.dat", OpenMode::ReadWrite));
    EXPECT_FALSE(CloseFile(f));
    EXPECT_EQ(TakeIoResult(), 162);
    EXPECT_FALSE(f.IsOpen()) << "the file is closed all the same";
    // The last argument is the code to report, here 101 in place of the 162 seen with the other
    // faults.
    ScopedFault sync(Fault::SyncFails, "other.dat", 0, 101);
    ASSERT_TRUE(OpenFile(f, "other.dat", OpenMode::ReadWrite));
    EXPECT_FALSE(SyncFile(f));
    EXPECT_EQ(TakeIoResult(), 101);
    CloseFile(f);
  }
  {
    // The 1 lets one rename pass before the fault strikes. b.dat is the target of the first call
    // and the source of the second, and RenameFile and ReplaceFile are counted together.
    ScopedFault rename(Fault::RenameFails, "b.dat", 1);
    WriteFileBytes("a.dat", "a");
    EXPECT_TRUE(RenameFile("a.dat", "b.dat"));       // the first passes
    EXPECT_FALSE(ReplaceFile("b.dat", "c.dat"));     // the second fails
    EXPECT_EQ(TakeIoResult(), 162);
    // A replacement that fails leaves the source where it was, so the caller can try again, as the
    // next line does.
    EXPECT_TRUE(FileExists("b.dat"));
    EXPECT_TRUE(ReplaceFile("b.dat", "c.dat"));      // later ones work again
  }
  EXPECT_EQ(ReadFileBytes("c.dat"), "a");
}

}  // namespace

namespace {

TEST(TextFiles, AnEndlessLineIsCutAndTheNextLineFollows) {
  ScratchDir dir;
  // The first line is longer than MaxTextLine. ReadLine returns its first MaxTextLine characters
  // and skips the rest up to the line end; without that skip the second call would return more of
  // the x characters instead of next.
  WriteFileBytes("long.txt", std::string(200000, 'x') + "\r\nnext\r\n");
  TextFile t;
  ASSERT_TRUE(OpenText(t, "long.txt", TextMode::Read));
  std::string line;
  ASSERT_TRUE(ReadLine(t, line));
  EXPECT_EQ(line, std::string(MaxTextLine, 'x'));
  ASSERT_TRUE(ReadLine(t, line));
  EXPECT_EQ(line, "next");
  EXPECT_FALSE(ReadLine(t, line));
  CloseText(t);
}

}  // namespace
