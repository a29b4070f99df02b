// The installer's steps: the working paths, entering the destination,
// starting the archives, copying the README and showing it.
#include <filesystem>
#include <string>
#include <system_error>

#include "install/installer.h"
#include "install/screen_parts.h"
#include "install/sfx.h"
#include "platform/exec.h"
#include "platform/files.h"
#include "platform/screen.h"

namespace install {

namespace {

// Rows 1 to 22 hold text; row 23, one below, belongs to the prompt of PageEnds.
constexpr int ReadmePageLines = 22;
constexpr int TabWidth = 8;

// Only trailing blanks go; leading ones stay, and a value of nothing but blanks becomes empty.
std::string TrimmedValue(const platform::ShortString<20>& value) {
  std::string s = value.str();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A path the user typed, as a name the platform can open from any current
// directory: relative paths are taken from where the installer started.
std::string FromStart(std::string_view path) {
  // A rooted path such as "C:\DATA" leaves "\DATA" here and is returned whole, drive included.
  // "C:DATA" has no separator after the drive, so the drive is dropped and "DATA" is put after the
  // start directory.
  std::string_view rest = HasDrive(path) ? path.substr(2) : path;
  if (!rest.empty() && platform::IsSeparator(rest.front())) return std::string(path);
  return platform::WithSeparator(State.StartDirectory) + std::string(rest);
}

void WaitForKey() {
  std::uint8_t scan = 0;
  ReadKeyCode(scan);
}

// A line of the README as shown: tabs expanded, cut at the screen's width.
std::string ShownLine(const std::string& line) {
  // The length of the expanded text serves as the column, so a tab after 3 characters adds 5
  // blanks and a tab at column 8 adds a full 8.
  std::string shown;
  for (char c : line) {
    if (c == '\t')
      shown.append(static_cast<std::size_t>(TabWidth - static_cast<int>(shown.size()) % TabWidth), ' ');
    else
      shown += c;
  }
  // Cutting rather than wrapping keeps one README line to one screen row, which the row count in
  // ShowReadme relies on.
  if (shown.size() > static_cast<std::size_t>(platform::ScreenColumns))
    shown.resize(static_cast<std::size_t>(platform::ScreenColumns));
  return shown;
}

// The prompt after a page of the README; true when the user stops.
bool PageEnds() {
  PutText(1, ReadmePageLines + 1, "Press Q to quit, any other key to continue.",
          Attribute(colour::White, colour::Black));
  std::uint8_t scan = 0;
  std::uint8_t c = ReadKeyCode(scan);
  return c == key::Escape || c == 'Q' || c == 'q';
}

}  // namespace

// The source gains a closing backslash unless it is blank; the destination gets none. Both may end
// up empty: SourceDirectory reads an empty source as "./", while EnterDestination refuses an empty
// destination.
void FormWorkingPaths() {
  std::string source = TrimmedValue(State.Source);
  if (!source.empty() && source.back() != '\\') source += '\\';
  State.SourcePath = source;
  State.DestinationPath = TrimmedValue(State.Destination);
}

// The result ends in a separator, so callers append a file name directly.
std::string SourceDirectory() {
  std::string source = State.SourcePath.str();
  if (source.empty()) return "./";
  // A drive alone ("A:\") is the distribution disk the installer runs from.
  if (HasDrive(source) && source.size() <= 3 &&
      (source.size() == 2 || platform::IsSeparator(source[2])))
    return platform::WithSeparator(State.ProgramDirectory);
  // FromStart cannot return an empty string here, since the empty source has already been handled;
  // back() below depends on that.
  std::string directory = FromStart(source);
  if (!platform::IsSeparator(directory.back())) directory += platform::PathSeparator;
  return directory;
}

// Drops the second character of the version, so a text such as "3.64" would give "TAV364.EXE".
// This holds only while a single digit stands before the point.
std::string ProgramArchiveName() {
  std::string digits(VersionText);
  digits.erase(1, 1);
  return "TAV" + digits + ".EXE";
}

// Success changes the current directory, and the later steps depend on it: the archives unpack
// into the current directory and CopyTextFile creates its output there by bare name.
bool EnterDestination() {
  std::string destination = State.DestinationPath.str();
  if (destination.empty()) return false;
  std::string target = FromStart(destination);
  if (platform::ChangeDir(target)) return true;
  // Takes the failed change's result away so that a later check does not mistake it for its own.
  platform::TakeIoResult();
  // Create the directory, and the directories above it that are missing.
  std::string host = platform::HostPath(target);
  // Starting at 1 keeps a leading "/" from counting as an empty part. For "/a/b" the parts tried
  // are "/a" and then "/a/b", the last one when `at` reaches the end of the string.
  for (std::size_t at = 1; at <= host.size(); ++at) {
    if (at < host.size() && host[at] != '/') continue;
    std::string part = host.substr(0, at);
    if (!platform::DirectoryExists(part) && !platform::MakeDir(part)) break;
  }
  platform::TakeIoResult();
  // This second attempt alone decides the outcome; a directory that could not be made shows up
  // here as a failed change.
  bool entered = platform::ChangeDir(target);
  platform::TakeIoResult();
  return entered;
}

std::string CopyErrorText(int code) {
  switch (code) {
    case 2: return "README.TAV not found";
    case 3: return "Path not found";
    case 4: return "Low \"files=\" number in CONFIG.SYS. Increase + reboot(min=16)";
    case 5: return "Directory Full or Read Only File";
    case 15: return "Invalid drive number";
    case 101: return "Disk write error - disk is full";
    case 150: return "Disk write protected";
    case 152: return "Drive not ready";
    case 255: return "User interupt ^C";
    default: return "DOS Error #" + std::to_string(code);
  }
}

// Returns 0 or the I/O code of the first failure, which CopyErrorText turns into words.
int CopyTextFile(std::string_view name) {
  std::string from = SourceDirectory() + std::string(name);
  // With the source in the destination itself the file is already in place:
  // creating it afresh would empty the very file being read.
  std::error_code error;
  // The overload with an error code does not throw: when the target does not exist yet the answer
  // is false and the copy goes ahead.
  if (std::filesystem::equivalent(platform::HostPath(from), platform::HostPath(name), error))
    return 0;
  platform::TextFile in, out;
  if (!platform::OpenText(in, from, platform::TextMode::Read)) return platform::TakeIoResult();
  if (!platform::OpenText(out, name, platform::TextMode::Rewrite)) {
    // The code is taken before the input is closed, so that closing cannot replace it.
    int code = platform::TakeIoResult();
    platform::CloseText(in);
    return code;
  }
  int code = 0;
  std::string line;
  while (code == 0 && platform::ReadLine(in, line)) {
    if (!platform::WriteLine(out, line)) code = platform::TakeIoResult();
  }
  if (code == 0) code = platform::TakeIoResult();  // a read that failed
  // Closing the output counts as part of the copy, as late write errors may surface only then.
  // Both files are closed even after a failure, and the earliest code is kept.
  bool closedOut = platform::CloseText(out);
  if (code == 0 && !closedOut) code = platform::TakeIoResult();
  bool closedIn = platform::CloseText(in);
  if (code == 0 && !closedIn) code = platform::TakeIoResult();
  platform::TakeIoResult();
  return code;
}

// With CopyCommand the argument names the file to copy; otherwise `name` is an archive to run. On
// false the user has already seen the error and pressed a key, and the main screen is drawn again,
// so callers just return.
bool StartOrCopy(std::string_view name, std::string_view argument) {
  if (name == CopyCommand) {
    State.LastFile = argument;
    int code = CopyTextFile(argument);
    if (code == 0) return true;
    platform::WriteText(CopyErrorText(code) + "\r\n");
    WaitForKey();
    DrawMainScreen();
    return false;
  }
  State.LastFile = name;
  int status = 0;
  // The archive gets no arguments because its extractor answers any argument with a usage error
  // instead of unpacking.
  int result = platform::ExecProgram(SourceDirectory() + std::string(name), {}, status);
  int failure = 0;
  // A nonzero result means the program did not run, so `status` is looked at only when it is zero.
  // A result of 2 selects message StartFailed + 2.
  if (result != 0)
    failure = message::StartFailed + result;
  else if (status == sfx::DiskFullStatus)
    failure = message::DiskFull;
  else if (status != sfx::ExtractedStatus)
    failure = message::ExtractFailed;
  if (failure == 0) return true;
  DrawMainScreen();
  ShowMessage(failure);
  WaitForKey();
  return false;
}

// A new installation runs the data and key archives, then the update and program archives and the
// README copy; an update skips the first two, and data only stops after them. The first failure
// ends the run, and files unpacked by earlier steps stay in the destination.
Outcome PerformInstallation(int mode) {
  constexpr int QuestionColumn = 11, QuestionRow = 23;
  const std::string question = "Do you have a proper backup and are the above correct (Y/N):";
  ShowMessage(message::Confirm);
  PutText(QuestionColumn, QuestionRow, question, Attribute(colour::White, colour::Magenta));
  // The question is 60 characters long, so the cursor lands in column 71, just after it.
  platform::GotoXY(QuestionColumn + static_cast<int>(question.size()), QuestionRow);
  platform::SetCursorVisible(true);
  std::uint8_t scan = 0;
  std::uint8_t answer = ReadKeyCode(scan);
  platform::SetCursorVisible(false);
  // Any key but Y, Esc included, leaves before the destination is created or entered.
  if (answer != 'Y' && answer != 'y') {
    // 61 blanks cover the 60 characters of the question and the cursor's cell.
    PutText(QuestionColumn, QuestionRow, std::string(61, ' '), Attribute(colour::White, colour::Magenta));
    return Outcome::BackToMenu;
  }
  if (!EnterDestination()) {
    ShowMessage(message::DestinationFailed);
    WaitForKey();
    PutText(QuestionColumn, QuestionRow, std::string(61, ' '), Attribute(colour::White, colour::Magenta));
    return Outcome::BackToMenu;
  }

  platform::SetTextAttr(Attribute(colour::White, colour::Black));
  platform::ClrScr();
  platform::WriteText("Reading " + State.Source.str() + "\r\n");
  if (mode == entry::NewInstallation || mode == entry::DataOnly) {
    if (!StartOrCopy(State.Metric ? MetricDataArchive : AmericanDataArchive)) return Outcome::BackToMenu;
    if (!StartOrCopy(KeyArchive)) return Outcome::BackToMenu;
    if (mode == entry::DataOnly) {
      // StartOrCopy redraws the main screen only on failure, so after success it has to be done
      // here.
      DrawMainScreen();
      return Outcome::BackToMenu;
    }
  }
  if (mode == entry::Update) {
    platform::WriteText(
        "The conversion table (TAV.TBL) is included when selecting the UPDATE option\r\n"
        "of the install program because it had a bug in versions before 3.64. If you\r\n"
        "modified TAV.TBL (added your own conversions), and are updating a version\r\n"
        "older than 3.64, then place your mods from the end of your old table to the\r\n"
        "end of the new one. Version 3.64 and newer updates do not need this table.\r\n");
  }
  // Evaluation runs left to right and stops at the first step that fails.
  if (!StartOrCopy(UpdateArchive) || !StartOrCopy(ProgramArchiveName()) ||
      !StartOrCopy(CopyCommand, ReadmeName))
    return Outcome::BackToMenu;
  platform::WriteText("Enter \"TAV\" to start program.\r\n");
  platform::SetCursorVisible(true);
  return Outcome::Installed;
}

void ShowReadme() {
  platform::TextFile file;
  if (!platform::OpenText(file, SourceDirectory() + "readme.tav", platform::TextMode::Read)) {
    platform::TakeIoResult();
    ShowMessage(message::ReadmeNotFound);
    WaitForKey();
    return;
  }
  const std::uint8_t text = Attribute(colour::Yellow, colour::Blue);
  platform::SetTextAttr(text);
  platform::ClrScr();
  int shown = 0;
  bool stopped = false;
  std::string line;
  while (!stopped && platform::ReadLine(file, line)) {
    // The page is cleared only once a further line has been read. A README of exactly 22 lines
    // therefore ends on its full page, without a blank one after it.
    if (shown == ReadmePageLines) {
      platform::ClrScr();
      shown = 0;
    }
    PutText(1, ++shown, ShownLine(line), text);
    if (shown == ReadmePageLines) stopped = PageEnds();
  }
  // A last page that is not full still needs its prompt: 30 lines give a page of 22 and one of 8.
  // A full last page has already had one, and an empty file gets the prompt on a blank screen.
  if (!stopped && shown < ReadmePageLines) PageEnds();
  platform::CloseText(file);
  platform::TakeIoResult();
  DrawMainScreen();
}

}  // namespace install
