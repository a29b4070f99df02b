// The installation program: one menu of eight entries on a full screen, the
// destination, source and measurement values behind the first three, and the
// steps that start the archives of the distribution disk one after another
// in the destination directory (each unpacks itself there) and copy the
// README file.  It stands on the platform layer, and takes the loading and
// writing of the settings block from the shell (an UPDATE carries the
// user's settings into the new program).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_string.h"
#include "platform/version.h"

namespace install {

// The version text; the program archive is named after it ("TAV426.EXE").
inline constexpr std::string_view VersionText = platform::ProgramVersion;

// Menu entries.
namespace entry {
constexpr int Destination = 1, Source = 2, Measurement = 3, NewInstallation = 4,
              Update = 5, DataOnly = 6, TypeReadme = 7, Exit = 8;
constexpr int Count = 8;
}  // namespace entry

// Message numbers of the help box; 100 + a DOS result code reports a file
// that could not be started.
namespace message {
constexpr int ReadmeNotFound = 10, DestinationFailed = 11, Confirm = 20;
constexpr int StartFailed = 100;  // + the DOS result
constexpr int DiskFull = 101;
constexpr int ExtractFailed = 104;  // and every number above 103
}  // namespace message

// Keys the installer reads (ReadKey gives 0 and then the scan code for the
// extended ones).
namespace key {
constexpr std::uint8_t Extended = 0, Backspace = 8, Tab = 9, Enter = 13, Escape = 27,
                       Del = 127;
}  // namespace key

// The archives of the distribution disk, as DOS names.
inline constexpr std::string_view AmericanDataArchive = "TAV4DATA.EXE";
inline constexpr std::string_view MetricDataArchive = "TAV4DATM.EXE";
inline constexpr std::string_view KeyArchive = "TAV4KEYS.COM";
inline constexpr std::string_view UpdateArchive = "TAV4_UPD.COM";
inline constexpr std::string_view ReadmeName = "README.TAV";
// The program file the program archive unpacks (its settings block is the
// user's).
inline constexpr std::string_view ProgramFileName = "tav";
// The file name that stands for copying the README instead of starting it.
inline constexpr std::string_view CopyCommand = "COPY";

// The destination and source values hold a path of up to 255 characters; the
// menu shows the last 20 (ValueWidth) of a longer one, and the field editor
// scrolls.
constexpr int ValueWidth = 20;
using PathValue = platform::ShortString<255>;

// The program's run-time state.
struct InstallerState {
  // The values shown behind menu entries 1 to 3: destination and source (as
  // typed, without the blanks that pad them on the screen) and the
  // measurement text.
  PathValue Destination;
  PathValue Source;
  platform::ShortString<20> Measurement;
  bool Metric;
  // Working paths, filled from the values when a job starts: trailing blanks
  // removed, the source ending in '\' unless it is empty.
  std::string SourcePath;
  std::string DestinationPath;
  // The name of the file last started or copied, for messages.
  platform::ShortString<21> LastFile;
  // The directory the program was started in (relative paths are taken from
  // there, whatever directory the installation has changed to) and the
  // directory of the installer itself (the distribution disk that a source of
  // a bare drive letter such as "A:" names).
  std::string StartDirectory;
  std::string ProgramDirectory;
  // What a finished installation left on its text screen (see ClosingLines).
  std::string Closing;
};
extern InstallerState State;
// Back to the starting values; the two directories are taken from the
// process (the current directory and the installer's own file).
void ResetInstaller();

// How an installation ended.
enum class Outcome { BackToMenu, Installed };

// --- screen (install/screen.cpp) ---
void DrawMainScreen();
// Runs the menu from `selected`; returns the chosen entry (Escape: Exit).
int RunMenu(int selected);
void ShowEntryHelp(int entryNumber);
// Shows a message in the help box; messages from 10 up say "Press Key to
// continue." (the caller waits for the key).
void ShowMessage(int number);
// Edits a path value in place (20 columns at column, row, scrolling over a
// longer text); Escape restores it.
void EditValue(PathValue& value, int column, int row);
// The 20 columns a path value shows in the menu: its last 20 characters,
// padded with blanks when shorter.
std::string ShownValue(std::string_view value);
// One key: an ASCII code, or 0 with the scan code in `scan`.
std::uint8_t ReadKeyCode(std::uint8_t& scan);

// --- steps (install/steps.cpp) ---
// Fills the working paths from the menu values.
void FormWorkingPaths();
// The host directory the working source path stands for, ending in '/'
// ("./" for an empty source: the destination directory itself).  "~" and a
// path that begins "~/" stand for the user's home directory, as in the
// destination.
std::string SourceDirectory();
// "TAV" + the version digits + ".EXE".
std::string ProgramArchiveName();
// Changes to the destination directory, creating it (and missing parents)
// when it is not there; false when it cannot be entered.
bool EnterDestination();
// Starts one archive from the source in the current directory with the
// given arguments, or with the name CopyCommand copies the file named by the
// first argument from the source; reports a failure on the screen and
// returns false.
bool StartOrCopy(std::string_view name, const std::vector<std::string>& arguments = {});
// Copies a text file from the source to the current directory, line by line;
// returns the DOS result (0 when done) and writes the failure line.
int CopyTextFile(std::string_view name);
// The line written for a failed README copy.
std::string CopyErrorText(int code);
// Installation of the given mode (entry 4, 5 or 6), from the question on.
Outcome PerformInstallation(int mode);
// Shows the README of the source, a page at a time.
void ShowReadme();

// --- program (install/installer.cpp) ---
// The start-up and the menu loop; returns when the program is to end, with
// the screen as it should be left.
void RunInstaller();
// The lines the finished installation left on its text screen, to be
// written again on the terminal's normal screen after the program ends
// ("" when it did not finish an installation).
std::string ClosingLines();

}  // namespace install
