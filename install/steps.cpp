// The installer's steps: the working paths, entering the destination,
// starting the archives, carrying the settings and the user's own copies of
// shipped files over an update, copying the README and showing it.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "install/installer.h"
#include "install/screen_parts.h"
#include "install/sfx.h"
#include "install/shipped.h"
#include "platform/exec.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "shell/settings_file.h"

namespace install {

namespace {

// Rows 1 to 22 hold text; row 23, one below, belongs to the prompt of PageEnds.
constexpr int ReadmePageLines = 22;
constexpr int TabWidth = 8;

std::string TrimmedValue(const PathValue& value) {
  std::string s = value.str();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A path the user typed, as a name the platform can open from any current
// directory: "~" and "~/..." are in the home directory, other relative
// paths are taken from where the installer started.
std::string FromStart(std::string_view path) {
  if (path == "~" || (path.size() > 1 && path[0] == '~' && platform::IsSeparator(path[1]))) {
    std::string home = platform::HomeDirectory();
    if (!home.empty()) return home + std::string(path.substr(1));
  }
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

// A failed step on the main screen: its message, then a key.
void ReportFailure(int message) {
  DrawMainScreen();
  ShowMessage(message);
  WaitForKey();
}

std::string NewCopyOf(std::string_view name) { return std::string(name) + std::string(sfx::NewCopySuffix); }

// The extractor's arguments that keep these files where they are.
std::vector<std::string> Keeping(const std::vector<std::string>& names) {
  std::vector<std::string> arguments;
  for (const std::string& name : names) arguments.insert(arguments.end(), {std::string(sfx::KeepOption), name});
  return arguments;
}

// The user's own copies of the shipped files the update archive carries
// (install/shipped.h), read against the list on the distribution disk; a
// list that cannot be read is reported as a missing file.
bool UsersOwnCopiesOnTheDisk(std::vector<std::string>& own) {
  ShippedSums sums;
  if (!ReadShippedSums(SourceDirectory() + std::string(ShippedSumsName), sums)) {
    State.LastFile = ShippedSumsName;
    ReportFailure(message::StartFailed + 2);
    return false;
  }
  own = UsersOwnCopies(sums);
  return true;
}

// Puts the new program, unpacked beside the old one as tav.NEW (or in its
// place, when the old one was found under another case), in the old one's
// place with the user's settings block in it.  On a failure the old program
// stays and the new copy goes.
bool CarrySettings(const state::SettingsBlock& settings) {
  const std::string program(ProgramFileName), beside = NewCopyOf(ProgramFileName);
  bool unpackedBeside = platform::FileExists(beside);
  platform::TakeIoResult();
  int code = shell::WriteProgramWithSettings(unpackedBeside ? beside : program, settings, program);
  if (unpackedBeside) platform::EraseFile(beside);
  platform::TakeIoResult();
  if (code == 0) return true;
  State.LastFile = ProgramArchiveName();
  ReportFailure(code == 101 ? message::DiskFull : message::ExtractFailed);
  return false;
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

std::string SourceDirectory() {
  std::string source = State.SourcePath;
  if (source.empty()) return "./";
  // A drive alone ("A:\") is the distribution disk the installer runs from.
  if (HasDrive(source) && source.size() <= 3 &&
      (source.size() == 2 || platform::IsSeparator(source[2])))
    return platform::WithSeparator(State.ProgramDirectory);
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

bool EnterDestination() {
  std::string destination = State.DestinationPath;
  if (destination.empty()) return false;
  std::string target = FromStart(destination);
  if (platform::ChangeDir(target)) return true;
  platform::TakeIoResult();
  // Create the directory, and the directories above it that are missing.
  std::string host = platform::HostPath(target);
  for (std::size_t at = 1; at <= host.size(); ++at) {
    if (at < host.size() && host[at] != '/') continue;
    std::string part = host.substr(0, at);
    if (!platform::DirectoryExists(part) && !platform::MakeDir(part)) break;
  }
  platform::TakeIoResult();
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

int CopyTextFile(std::string_view name) {
  std::string from = SourceDirectory() + std::string(name);
  // With the source in the destination itself the file is already in place:
  // creating it afresh would empty the very file being read.
  std::error_code error;
  if (std::filesystem::equivalent(platform::HostPath(from), platform::HostPath(name), error))
    return 0;
  platform::TextFile in, out;
  if (!platform::OpenText(in, from, platform::TextMode::Read)) return platform::TakeIoResult();
  // Replace: the old copy stays as it was unless the new one is written whole.
  if (!platform::OpenText(out, name, platform::TextMode::Replace)) {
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
  if (code != 0) {
    platform::AbandonText(out);
  } else if (!platform::CloseText(out)) {
    code = platform::TakeIoResult();
  }
  bool closedIn = platform::CloseText(in);
  if (code == 0 && !closedIn) code = platform::TakeIoResult();
  platform::TakeIoResult();
  return code;
}

bool StartOrCopy(std::string_view name, const std::vector<std::string>& arguments) {
  if (name == CopyCommand) {
    std::string file = arguments.empty() ? std::string() : arguments.front();
    State.LastFile = file;
    int code = CopyTextFile(file);
    if (code == 0) return true;
    platform::WriteText(CopyErrorText(code) + "\r\n");
    WaitForKey();
    DrawMainScreen();
    return false;
  }
  State.LastFile = name;
  int status = 0;
  int result = platform::ExecProgram(SourceDirectory() + std::string(name), arguments, status);
  int failure = 0;
  if (result != 0)
    failure = message::StartFailed + result;
  else if (status == sfx::DiskFullStatus)
    failure = message::DiskFull;
  else if (status != sfx::ExtractedStatus)
    failure = message::ExtractFailed;
  if (failure == 0) return true;
  ReportFailure(failure);
  return false;
}

Outcome PerformInstallation(int mode) {
  constexpr int QuestionColumn = 11, QuestionRow = 23;
  const std::string question = "Do you have a proper backup and are the above correct (Y/N):";
  ShowMessage(message::Confirm);
  PutText(QuestionColumn, QuestionRow, question, Attribute(colour::White, colour::Magenta));
  platform::GotoXY(QuestionColumn + static_cast<int>(question.size()), QuestionRow);
  platform::SetCursorVisible(true);
  std::uint8_t scan = 0;
  std::uint8_t answer = ReadKeyCode(scan);
  platform::SetCursorVisible(false);
  if (answer != 'Y' && answer != 'y') {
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
  // A template or import file the user has changed stays; the new one goes
  // beside it.
  std::vector<std::string> own;
  if (!UsersOwnCopiesOnTheDisk(own)) return Outcome::BackToMenu;
  if (!StartOrCopy(UpdateArchive, Keeping(own))) return Outcome::BackToMenu;
  // An update keeps the user's settings: the new program comes beside the
  // old one, takes its settings block and then its place.
  state::SettingsBlock settings;
  bool carry = mode == entry::Update && shell::ReadSettingsBlock(std::string(ProgramFileName), settings);
  if (carry) platform::EraseFile(NewCopyOf(ProgramFileName));
  platform::TakeIoResult();
  std::vector<std::string> keptProgram;
  if (carry) keptProgram.push_back(std::string(ProgramFileName));
  if (!StartOrCopy(ProgramArchiveName(), Keeping(keptProgram))) return Outcome::BackToMenu;
  if (carry && !CarrySettings(settings)) return Outcome::BackToMenu;
  if (!StartOrCopy(CopyCommand, {std::string(ReadmeName)})) return Outcome::BackToMenu;
  for (const std::string& name : own)
    platform::WriteText("Your " + name + " is kept; the new one is " + NewCopyOf(name) + ".\r\n");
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
