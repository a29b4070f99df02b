// Files, directories and DOS names.
//
// Every operation leaves a DOS result code (0 = done) that the caller reads
// with TakeIoResult right after it (CheckIO does); the next operation
// replaces it.  Directory search keeps its own result (SearchRec::Result).  Codes are made from errno
// in one place: file not found 2, path not found 3, too many open files 4,
// access denied or read-only 5, bad handle 6, out of memory 8, read past end
// 100, disk full 101, file not open 103.
//
// Only plain files are opened (and the null device NUL; a text file may also
// be a character device): a directory, a FIFO, a socket or a block device is
// refused with 5, never waited on.  Tests can make file
// operations fail on purpose (faults.h).
//
// Names are DOS names: '\' and '/' both separate directories; opening looks
// for the name exactly and then for a case-blind match of each part; a name
// NAME.EXE or NAME.COM without such a file stands for the program `name`
// (lower case, no extension) in the same directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The last I/O result.  Take reads and resets it; Peek only reads it.
int TakeIoResult();
int PeekIoResult();
void SetIoResult(int code);
int DosErrorFromErrno(int error);
// Sets the result from errno (the one place that turns errno into a code).
void SetIoResultFromErrno();

// The host path for a DOS name: separators converted, a drive letter ("C:")
// dropped, each part that exists found case-blind, the program-name rule;
// parts that do not exist are kept as given (so creating uses the name as
// given, but a file that exists in another case is the one overwritten).
// "NUL" is the null device.
std::string HostPath(std::string_view dosName);
bool FileExists(std::string_view dosName);       // a file, not a directory
// Anything of that name: a file, a directory, a device, a link (even one
// that leads nowhere).
bool EntryExists(std::string_view dosName);
bool DirectoryExists(std::string_view dosName);

// Binary files of bytes or fixed records.
enum class OpenMode { Read, ReadWrite, Create /* create or truncate, read-write */ };
struct FileHandle {
  int Descriptor = -1;
  std::string Path;  // host path
  bool IsOpen() const { return Descriptor >= 0; }
};
bool OpenFile(FileHandle& file, std::string_view dosName, OpenMode mode);
bool CloseFile(FileHandle& file);
// Flushes the file's data to stable storage (fdatasync); a close alone only
// reaches the system's cache.
bool SyncFile(FileHandle& file);
// Flushes the directory that holds the named file, so that a file created or
// renamed there keeps its name after a power loss.
bool SyncDirectoryOf(std::string_view dosName);
bool SeekFile(FileHandle& file, std::int64_t offset);
std::int64_t FilePosition(FileHandle& file);
// Reads exactly count bytes; fewer gives result 100 (read past end).
bool ReadFile(FileHandle& file, void* buffer, std::size_t count);
// Reads up to count bytes, returning how many (0 at the end); no error at end.
std::size_t ReadSome(FileHandle& file, void* buffer, std::size_t count);
// The bytes of the file of that name; false when it cannot be opened, read
// or closed (the I/O result is left for the caller to take).
bool ReadWholeFile(const std::string& name, std::string& bytes);
bool WriteFile(FileHandle& file, const void* buffer, std::size_t count);
// The same at a place in the file, in one step, without moving the file's
// position (for records read and written at their slot).
std::size_t ReadSomeAt(FileHandle& file, std::int64_t offset, void* buffer, std::size_t count);
bool ReadFileAt(FileHandle& file, std::int64_t offset, void* buffer, std::size_t count);
bool WriteFileAt(FileHandle& file, std::int64_t offset, const void* buffer, std::size_t count);
std::int64_t FileSize(FileHandle& file);
bool TruncateFile(FileHandle& file, std::int64_t size);
bool EraseFile(std::string_view dosName);
// As DOS: fails with 5 when a different file named `to` exists already.
bool RenameFile(std::string_view from, std::string_view to);
// Puts `from` in the place of `to` in one step, replacing `to` if it exists
// (for writing a copy beside a file and swapping it in): `from` gets the
// permission bits of `to` (and its owner and group where the system lets
// us), reaches stable storage before the swap, and the directory after it.
// When `to` is a symbolic link, the file it leads to is replaced and the
// link stays.  `from` must be in the same directory as that file.
bool ReplaceFile(std::string_view from, std::string_view to);
// The permission bits of a file (0 when it cannot be read), and setting them.
unsigned FileMode(std::string_view dosName);
bool SetFileMode(std::string_view dosName, unsigned mode);

// Text files, line by line (lines end in CR LF or LF; read lines have no end;
// a Ctrl-Z byte ends the file for reading, as on DOS).  Append needs an
// existing file (2 otherwise).  The printer devices PRN and LPT1-LPT3 open
// as text files for writing (see printer.h).
//
// Replace writes a file anew without putting what it holds at risk: the
// text goes into a new file beside it (beside the file a symbolic link leads
// to), which CloseText puts in its place with ReplaceFile only when every
// write, the flush and the close worked; on any failure the new file is
// removed and the old one is left as it was.  A file we may not write (read
// only) is refused with 5 as Rewrite would refuse it, and so is a directory;
// a device (NUL) has no content to lose and is written as by Rewrite.
enum class TextMode { Read, Rewrite, Append, Replace };
// Who a text file is for.  Program: the program's own bytes (CP437, lines
// written with CR LF, read as they are).  People: a text people read or
// edit as well (disk output, a saved text; TAV.TBL, the templates and the
// manual, which they may have edited): written in the user's form (UTF-8
// with LF line ends where PeopleTextIsUtf8, charset.h; else as Program) and
// read in either form, a line in UTF-8 coming in as CP437.  The printer
// devices are always written for people.
enum class TextFor : std::uint8_t { Program, People };
struct TextFile {
  void* Stream = nullptr;  // FILE*
  std::string Path;
  int Device = 0;  // internal: a printer device when not 0
  std::string Target;  // internal: the host path a Replace file takes the place of
  TextFor For = TextFor::Program;  // internal: as opened
  bool Utf8 = false;   // internal: written in UTF-8 with LF line ends
  void* Buffer = nullptr;  // internal: the stream's buffer, for a file written
  bool IsOpen() const { return Stream != nullptr; }
};
bool OpenText(TextFile& file, std::string_view dosName, TextMode mode, TextFor use = TextFor::Program);
// The next line (false at the end).  Of a line longer than MaxTextLine only
// the first MaxTextLine characters are kept; the rest is skipped.
constexpr std::size_t MaxTextLine = 65535;
bool ReadLine(TextFile& file, std::string& line);
bool AtEnd(TextFile& file);
bool WriteText(TextFile& file, std::string_view text);
bool WriteLine(TextFile& file, std::string_view text);  // text + CR LF (LF in UTF-8)
bool CloseText(TextFile& file);
// Closes without keeping what was written: a Replace file is removed and the
// file it was to replace stays as it was (the result is left as it was, for
// the caller's report).  Other files are closed as they stand.
void AbandonText(TextFile& file);

// Directories.  Paths the program builds use '/'.
bool ChangeDir(std::string_view dosName);
std::string CurrentDir();
// The user's home directory ($HOME, else the password entry's); "" when
// there is none.
std::string HomeDirectory();
bool MakeDir(std::string_view dosName);
bool RemoveDir(std::string_view dosName);
constexpr char PathSeparator = '/';
bool IsSeparator(char c);  // '\' or '/'
// The path with a separator at its end (an empty path stays empty).
std::string WithSeparator(std::string path);

// Directory search with DOS wildcards ('*', '?'; "*.*" matches every name),
// case-blind.  Attributes as DOS: ReadOnly 1, Hidden 2, System 4, Directory
// 16, Archive 32; AnyFile 63.
namespace attr {
constexpr int ReadOnly = 1, Hidden = 2, SysFile = 4, Directory = 16,
              Archive = 32, AnyFile = 63;
}
struct SearchRec {
  std::string Name;   // name only
  int Attributes = 0;
  std::int64_t Size = 0;
  int Result = 0;     // 0 found, 3 path not found, 18 no more files
  // internal
  std::vector<std::string> Pending;
  std::string Directory;
  int WantAttributes = 0;
};
// True when an entry was found (Result 18 "no more files" otherwise).  As on
// DOS, plain files always match, directories, hidden (dot) and system entries
// only when their attribute is asked for; "." and ".." are listed with
// directories below the root.  Entries come in case-blind name order.
bool FindFirst(std::string_view pattern, int attributes, SearchRec& rec);
bool FindNext(SearchRec& rec);
// '*' any run of characters, '?' any one; a pattern ending in ".*" also
// matches the name without an extension ("TEMPLATE.*" finds TEMPLATE).
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace platform
