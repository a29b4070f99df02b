// The self-extracting archives: the entries the extractor refuses, archives
// of the distribution disk unpacking into the current directory, crafted
// archives with a dangerous entry, which unpack nothing at all, and a disk
// that fills part-way, which leaves every file as it was.
#include <archive.h>
#include <archive_entry.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "install/sfx.h"
#include "platform/exec.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

using install::sfx::EntryKind;
using install::sfx::UnsafeEntry;
using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::WriteFileBytes;

// Runs the path check by itself, without building an archive. A symbolic link's target is resolved
// from the directory that holds the link: docs/manual -> ../TAV.DOC ends at the top of the
// directory and passes, while manual -> ../TAV.DOC starts at the top and climbs out. A ".." is
// counted where it stands, so a/../../../x from docs goes one level down, three up, and is
// refused. A name that comes to nothing, such as "./", is refused too.
TEST(SfxEntries, OnlyEntriesThatStayInsideTheDirectoryAreUnpacked) {
  struct Case {
    EntryKind Kind;
    const char* Path;
    const char* Link;
    bool Safe;
  } cases[] = {
      {EntryKind::File, "TAV.TBL", "", true},
      {EntryKind::File, "./docs/TAV.DOC", "", true},
      {EntryKind::Directory, "docs/", "", true},
      {EntryKind::File, "", "", false},
      {EntryKind::File, "./", "", false},
      {EntryKind::File, "/etc/passwd", "", false},
      {EntryKind::File, "../evil", "", false},
      {EntryKind::File, "docs/../../evil", "", false},
      {EntryKind::Directory, "..", "", false},
      {EntryKind::SymbolicLink, "docs/manual", "../TAV.DOC", true},
      {EntryKind::SymbolicLink, "docs/a/b", "../../x", true},
      {EntryKind::SymbolicLink, "manual", "../TAV.DOC", false},
      {EntryKind::SymbolicLink, "docs/manual", "../../etc/passwd", false},
      {EntryKind::SymbolicLink, "docs/manual", "a/../../../x", false},
      {EntryKind::SymbolicLink, "passwd", "/etc/passwd", false},
      {EntryKind::SymbolicLink, "empty", "", false},
      {EntryKind::HardLink, "copy", "TAV.TBL", true},
      {EntryKind::HardLink, "copy", "../outside", false},
      {EntryKind::HardLink, "copy", "/etc/shadow", false},
      {EntryKind::Other, "fifo", "", false},
  };
  // UnsafeEntry answers with an empty result for an entry it accepts, so empty() has to agree with
  // Safe.
  for (const Case& c : cases)
    EXPECT_EQ(UnsafeEntry(c.Kind, c.Path, c.Link).empty(), c.Safe) << c.Path << " -> " << c.Link;
}

// An entry of a crafted archive.
struct Entry {
  // Path and Data are borrowed pointers: the strings behind them must outlive the call of
  // MakeArchive that reads them.
  const char* Path;
  unsigned Type;  // AE_IFREG, AE_IFLNK, AE_IFIFO ...
  // Measured with strlen when it is a file's content, so the content cannot hold a NUL byte.
  const char* Data;  // a file's bytes, or a link's target
  // Takes precedence over Type: when set, Data is the name of the entry linked to, given from the
  // top of the archive.
  bool Hard = false;
};

// The write callback of libarchive. `out` is the payload string handed to archive_write_open, and
// returning the full length reports that the whole block was taken.
la_ssize_t Append(struct archive*, void* out, const void* buffer, size_t length) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

// The extractor with a payload of these entries behind it.
void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
  // The finished file is three parts in a row: the extractor program, the compressed archive, and
  // the trailer that says where the archive lies.
  std::string bytes = ReadFileBytes(LARDERON_SFXSTUB);
  std::string payload;
  struct archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  archive_write_add_filter_gzip(a);
  ASSERT_EQ(archive_write_open(a, &payload, nullptr, Append, nullptr), ARCHIVE_OK);
  for (const Entry& e : entries) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.Path);
    archive_entry_set_perm(entry, 0644);
    // A hard link is a header alone: it looks like a regular file but carries a target in place of
    // a body, so no size is set and no data follows.
    if (e.Hard) {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_hardlink(entry, e.Data);
      archive_write_header(a, entry);
    } else if (e.Type == AE_IFLNK) {
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_set_symlink(entry, e.Data);
      archive_write_header(a, entry);
    } else {
      archive_entry_set_filetype(entry, e.Type);
      // Only a regular file has a body. The size is part of the header, so it must be set before
      // archive_write_header, and exactly that many bytes follow. Directories and FIFOs get 0.
      std::size_t size = e.Type == AE_IFREG ? std::strlen(e.Data) : 0;
      archive_entry_set_size(entry, static_cast<la_int64_t>(size));
      archive_write_header(a, entry);
      if (size > 0) archive_write_data(a, e.Data, size);
    }
    archive_entry_free(entry);
  }
  // Closing pushes the last compressed bytes through Append. The payload is complete only after
  // this, so its size and checksum must not be taken earlier.
  archive_write_close(a);
  archive_write_free(a);
  install::sfx::Trailer trailer{};
  std::memcpy(trailer.Magic, install::sfx::TrailerMagic, sizeof trailer.Magic);
  // `bytes` still holds just the extractor here, so its length is the offset at which the payload
  // will start. This has to come before the payload is appended.
  trailer.PayloadOffset = bytes.size();
  trailer.PayloadSize = payload.size();
  // The checksum covers the compressed bytes as they lie in the file, not the unpacked contents.
  trailer.PayloadCrc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size())));
  bytes += payload;
  // The trailer goes last, so it can be found by counting back its own size from the end of the
  // file, wherever the payload starts.
  bytes.append(reinterpret_cast<const char*>(&trailer), sizeof trailer);
  WriteFileBytes(path, bytes);
  ::chmod(path.c_str(), 0755);
}

// Two results are kept apart: the return value of ExecProgram, expected to be 0 here, and the
// archive's own exit status, which goes back to the caller to compare.
int RunArchive(const std::string& program, const std::vector<std::string>& args = {}) {
  int status = -1;
  EXPECT_EQ(platform::ExecProgram(program, args, status), 0) << program;
  return status;
}

// Lists everything below `dir` by relative path, directories included. The iteration order is
// unspecified, hence the sort. It goes by byte value, so upper case comes before lower case and
// expected lists must be written that way: "TEMPLATE.RCP" before "tav", "TAV.TBL" before "data".
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.push_back(fs::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SfxArchives, TheDistributionArchivesUnpackIntoTheCurrentDirectory) {
  ScratchDir dir;
  fs::create_directory("here");
  fs::current_path("here");
  const std::string dist = LARDERON_DIST_DIR;
  EXPECT_EQ(RunArchive(dist + "/tav4_upd"), 0);
  EXPECT_EQ(RunArchive(dist + "/tav426"), 0);
  // The list is exact and covers both archives together, so a stray or temporary file fails the
  // test as surely as a missing one.
  EXPECT_EQ(Names(dir.path() / "here"),
            (std::vector<std::string>{"HISTORY.DOC", "IMPORT.RCP", "IMPORT.TXT", "MEALMAST.RCP", "SHARWARE.DOC", "TAV.DOC", "TAV.TBL",
                                      "TEMPLATE.ING", "TEMPLATE.ML", "TEMPLATE.PLN", "TEMPLATE.RCP", "tav",
                                      "tav.1", "tavcheck", "tavcheck.1"}));
  // The archives unpack flat: man/tav.1 in the source tree is compared with tav.1 here, which is
  // why only the filename is used on the left.
  for (const char* name : {"TAV.TBL", "TAV.DOC", "HISTORY.DOC", "SHARWARE.DOC", "man/tav.1", "man/tavcheck.1"})
    EXPECT_EQ(ReadFileBytes(fs::path(name).filename()), ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/" + name))
        << name;
  EXPECT_EQ(ReadFileBytes("tav"), ReadFileBytes(LARDERON_TAV));
  // The mode has to survive as well as the contents: the program can be run by its owner, the
  // table cannot.
  EXPECT_NE(fs::status("tav").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(fs::status("TAV.TBL").permissions() & fs::perms::owner_exec, fs::perms::none);

  // Unpacking again replaces the files.
  WriteFileBytes("TAV.TBL", "changed");
  EXPECT_EQ(RunArchive(dist + "/tav4_upd"), 0);
  EXPECT_EQ(ReadFileBytes("TAV.TBL"), ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/TAV.TBL"));

  // Other arguments than --keep NAME only say how to use it.
  for (std::vector<std::string> args : {std::vector<std::string>{"-x"}, {"--keep"}, {"--keep", "TAV.TBL", "x"}})
    EXPECT_EQ(RunArchive(dist + "/tav4_upd", args), install::sfx::UsageStatus) << args[0];
}

TEST(SfxArchives, AKeptFileStaysAndTheNewOneGoesBesideIt) {
  ScratchDir dir;
  // One entry for each case: a kept file that exists, a kept file that does not, and an existing
  // file that is not kept and so is overwritten.
  MakeArchive(dir.file("archive"), {{"TEMPLATE.RCP", AE_IFREG, "the new template"},
                                    {"IMPORT.RCP", AE_IFREG, "the new layout"},
                                    {"TAV.TBL", AE_IFREG, "the new table"}});
  fs::create_directory("dest");
  fs::current_path("dest");
  WriteFileBytes("TEMPLATE.RCP", "the user's template");
  WriteFileBytes("TEMPLATE.RCP.NEW", "left by an earlier update");
  WriteFileBytes("TAV.TBL", "the old table");
  // IMPORT.RCP is to be kept but is not there: it is simply unpacked.
  EXPECT_EQ(RunArchive(dir.file("archive"), {"--keep", "TEMPLATE.RCP", "--keep", "IMPORT.RCP"}), 0);
  EXPECT_EQ(ReadFileBytes("TEMPLATE.RCP"), "the user's template");
  EXPECT_EQ(ReadFileBytes("TEMPLATE.RCP.NEW"), "the new template");
  EXPECT_EQ(ReadFileBytes("IMPORT.RCP"), "the new layout");
  EXPECT_EQ(ReadFileBytes("TAV.TBL"), "the new table");
  // The list also shows that no IMPORT.RCP.NEW was made: the .NEW name is used only when there is
  // a file to protect.
  EXPECT_EQ(Names(dir.path() / "dest"),
            (std::vector<std::string>{"IMPORT.RCP", "TAV.TBL", "TEMPLATE.RCP", "TEMPLATE.RCP.NEW"}));
}

TEST(SfxArchives, AnArchiveWithADangerousEntryUnpacksNothing) {
  struct Case {
    const char* What;
    Entry Bad;
  } cases[] = {
      {"a name above the directory", {"../evil", AE_IFREG, "x"}},
      {"an absolute name", {"/tmp/larderon-sfx-evil", AE_IFREG, "x"}},
      {"a link out of the directory", {"evil", AE_IFLNK, "../outside"}},
      {"an absolute link", {"evil", AE_IFLNK, "/etc/passwd"}},
      {"a hard link out of the directory", {"evil", AE_IFREG, "../outside", true}},
      {"a special file", {"evil", AE_IFIFO, ""}},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so nothing left by one can hide or cause a failure in the
    // next.
    ScratchDir dir;
    // Lies beside dest, so it is the very file that "../outside" reaches from there.
    WriteFileBytes("outside", "keep");
    fs::create_directory("dest");
    // The bad entry stands between two good ones. An extractor that placed files as it met them
    // would have written good.txt before reaching it, so an empty dest shows that the refusal
    // comes before anything is placed.
    MakeArchive(dir.file("archive"), {{"good.txt", AE_IFREG, "fine"}, c.Bad, {"later.txt", AE_IFREG, "x"}});
    fs::current_path("dest");
    EXPECT_EQ(RunArchive(dir.file("archive")), install::sfx::FailedStatus) << c.What;
    EXPECT_TRUE(fs::is_empty(dir.path() / "dest")) << c.What;
    EXPECT_FALSE(fs::exists(dir.path() / "evil")) << c.What;
    EXPECT_FALSE(fs::exists("/tmp/larderon-sfx-evil")) << c.What;
    EXPECT_EQ(ReadFileBytes(dir.file("outside")), "keep") << c.What;
  }
}

TEST(SfxArchives, ALinkThatStaysInsideIsUnpacked) {
  ScratchDir dir;
  // Both links lead to the same file but spell it differently: the symbolic link from its own
  // directory, as TAV.DOC, the hard link from the top of the archive, as docs/TAV.DOC.
  MakeArchive(dir.file("archive"), {{"docs/TAV.DOC", AE_IFREG, "manual"},
                                    {"docs/manual", AE_IFLNK, "TAV.DOC"},
                                    {"docs/copy", AE_IFREG, "docs/TAV.DOC", true}});
  fs::create_directory("dest");
  fs::current_path("dest");
  EXPECT_EQ(RunArchive(dir.file("archive")), 0);
  EXPECT_EQ(ReadFileBytes("docs/manual"), "manual");
  EXPECT_EQ(ReadFileBytes("docs/copy"), "manual");
  EXPECT_TRUE(fs::is_symlink("docs/manual"));
}

TEST(SfxArchives, AFileWithoutAWholePayloadFails) {
  ScratchDir dir;
  // The bare extractor: no trailer.
  fs::copy_file(LARDERON_SFXSTUB, dir.file("bare"));
  EXPECT_EQ(RunArchive(dir.file("bare")), install::sfx::FailedStatus);
  // A payload cut short, and one with a changed byte.
  MakeArchive(dir.file("archive"), {{"a.txt", AE_IFREG, "some text to unpack"}});
  std::string bytes = ReadFileBytes(dir.file("archive"));
  install::sfx::Trailer trailer;
  // Copied out with memcpy because the trailer can start at any offset in the file, aligned or
  // not.
  std::memcpy(&trailer, bytes.data() + bytes.size() - sizeof trailer, sizeof trailer);
  // The trailer is adjusted to match the cut: of a payload of 1000 bytes, 500 are kept and
  // PayloadSize says 500. Offset and size thus still agree with the file's length, while the
  // checksum remains that of the whole payload.
  std::string cut = bytes.substr(0, trailer.PayloadOffset + trailer.PayloadSize / 2);
  trailer.PayloadSize = trailer.PayloadSize / 2;
  cut.append(reinterpret_cast<const char*>(&trailer), sizeof trailer);
  WriteFileBytes(dir.file("cut"), cut);
  std::string changed = bytes;
  // The payload ends where the trailer begins, so ten bytes before that is inside it. One flipped
  // bit leaves every size right but always changes a CRC-32.
  changed[changed.size() - sizeof trailer - 10] ^= 1;
  WriteFileBytes(dir.file("changed"), changed);
  ::chmod(dir.file("cut").c_str(), 0755);
  ::chmod(dir.file("changed").c_str(), 0755);
  fs::create_directory("dest");
  fs::current_path("dest");
  EXPECT_EQ(RunArchive(dir.file("cut")), install::sfx::FailedStatus);
  EXPECT_EQ(RunArchive(dir.file("changed")), install::sfx::FailedStatus);
  EXPECT_TRUE(fs::is_empty(dir.path() / "dest"));
}


// How a file-size limit shows to the extractor's parent: with SIGXFSZ
// ignored (a write past it fails with EFBIG) or at its default (which would
// end a program that did not ignore it itself, as a shell's `ulimit -f` leaves
// it).
enum class SizeSignal { Ignored, Default };

// Runs the archive in the current directory with files limited to `limit`
// bytes (as a disk with that much room left would).  Returns the exit status.
int RunArchiveWithFileLimit(const std::string& program, rlim_t limit, SizeSignal signal = SizeSignal::Ignored) {
  // The limit and the signal setting are made in the child, so the test process can still write
  // files of any size. Both carry over into the extractor, since exec keeps resource limits and
  // ignored signals. The limit applies to each file by itself, not to their sum.
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, signal == SizeSignal::Ignored ? SIG_IGN : SIG_DFL);
    struct rlimit r = {limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // -1 stands for an end by signal, which no exit status can equal, as those run from 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Bytes that gzip cannot shrink much, so a payload stays small only when
// the data is small.
std::string Noise(std::size_t size) {
  std::string bytes(size, '\0');
  // A xorshift generator with a fixed start, so each run gets the same bytes. The start must not
  // be zero, since shifts and XORs would then yield zero for ever. A longer result begins with the
  // same bytes as a shorter one.
  std::uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The remainder is 0 to 254, so adding 1 gives 1 to 255.
    c = static_cast<char>(x % 255 + 1);  // no NUL: the entries are C strings
  }
  return bytes;
}

TEST(SfxArchives, ADiskThatFillsPartWayLeavesEveryFileAsItWas) {
  // The big file is 204800 bytes. A limit of 65536 stops it part-way, 204799 stops it one byte
  // short, and 204800 just lets it through.
  const std::string table = "the new conversion table", big = Noise(200 * 1024);
  struct Case {
    const char* What;
    rlim_t Limit;
    int Status;
  } cases[] = {
      {"full while writing the big file", 64 * 1024, install::sfx::DiskFullStatus},
      {"full at its last bytes", 200 * 1024 - 1, install::sfx::DiskFullStatus},
      {"room enough", 200 * 1024, install::sfx::ExtractedStatus},
  };
  for (SizeSignal signal : {SizeSignal::Ignored, SizeSignal::Default}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (signal == SizeSignal::Ignored ? ", SIGXFSZ ignored" : ", SIGXFSZ default"));
      ScratchDir dir;
      // The order matters: the small table fits under every limit and comes before the file that
      // fails, so a failed run has to leave the old table despite having had the new one in full.
      // NEW.TXT has no earlier version, so after a failure it must be absent.
      MakeArchive(dir.file("archive"), {{"TAV.TBL", AE_IFREG, table.c_str()},
                                        {"data/INGRED.DAT", AE_IFREG, big.c_str()},
                                        {"data/NEW.TXT", AE_IFREG, "added"}});
      fs::create_directories("dest/data");
      WriteFileBytes("dest/TAV.TBL", "the user's table");
      WriteFileBytes("dest/data/INGRED.DAT", "the user's ingredients");
      fs::current_path("dest");
      EXPECT_EQ(RunArchiveWithFileLimit(dir.file("archive"), c.Limit, signal), c.Status);
      if (c.Status == install::sfx::ExtractedStatus) {
        EXPECT_EQ(ReadFileBytes("TAV.TBL"), table);
        EXPECT_EQ(ReadFileBytes("data/INGRED.DAT"), big);
        EXPECT_EQ(ReadFileBytes("data/NEW.TXT"), "added");
      } else {
        // Neither the file being written nor the one already placed is new.
        EXPECT_EQ(ReadFileBytes("TAV.TBL"), "the user's table");
        EXPECT_EQ(ReadFileBytes("data/INGRED.DAT"), "the user's ingredients");
      }
      // No temporary file is left behind.
      EXPECT_EQ(Names(dir.path() / "dest"),
                c.Status == install::sfx::ExtractedStatus
                    ? (std::vector<std::string>{"TAV.TBL", "data", "data/INGRED.DAT", "data/NEW.TXT"})
                    : (std::vector<std::string>{"TAV.TBL", "data", "data/INGRED.DAT"}));
    }
  }
}

TEST(SfxArchives, ASignalAtAnyMomentLeavesEitherEveryFileOrTheDirectoryAsItWas) {
  ScratchDir dir;
  std::vector<std::string> bodies;
  std::vector<Entry> entries;
  // The contents share their beginning and differ in length by one byte each, 524288 to 524295,
  // which is enough to tell one file from another.
  for (int i = 0; i < 8; ++i) bodies.push_back(Noise(512 * 1024 + static_cast<std::size_t>(i)));
  std::vector<std::string> names;
  for (int i = 0; i < 8; ++i) names.push_back("FILE" + std::to_string(i) + ".DAT");
  // The entries point into `names` and `bodies`, so both vectors are filled completely first:
  // growing one later could move its strings and leave the pointers dangling.
  for (int i = 0; i < 8; ++i) entries.push_back({names[static_cast<std::size_t>(i)].c_str(), AE_IFREG, bodies[static_cast<std::size_t>(i)].c_str()});
  MakeArchive(dir.file("archive"), entries);
  int stopped = 0;
  // The delays spread the signal from the very start of the run to a time when it may be over.
  // Which runs are caught varies with the machine, so either outcome is accepted as long as it is
  // a whole one.
  for (int delayMs : {0, 1, 3, 10, 30, 100}) {
    for (int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delayMs) + " ms");
      fs::create_directory(dir.path() / "dest");
      // One of the eight names already exists, so an interrupted run has a file to preserve as
      // well as new ones to take away.
      WriteFileBytes(dir.file("dest/FILE3.DAT"), "the user's file");
      pid_t child = ::fork();
      if (child == 0) {
        // Only the child changes directory. If this or the exec fails, the exit status of 126 or
        // 127 is neither success nor a signal and fails the assertion below.
        if (::chdir(dir.file("dest").c_str()) != 0) ::_exit(126);
        const std::string program = dir.file("archive");
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ::usleep(static_cast<useconds_t>(delayMs) * 1000);
      ::kill(child, signal);
      // A child that has already ended stays a zombie until this wait, so the signal sent just
      // before cannot reach another process that took over its number.
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      std::vector<std::string> left = Names(dir.path() / "dest");
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        EXPECT_EQ(left, names) << "finished, or too far to stop";
        EXPECT_EQ(ReadFileBytes(dir.file("dest/FILE3.DAT")), bodies[3]);
      } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal) << "it ends by the signal it was given";
        EXPECT_EQ(left, std::vector<std::string>{"FILE3.DAT"}) << "nothing of the run is left";
        EXPECT_EQ(ReadFileBytes(dir.file("dest/FILE3.DAT")), "the user's file");
        ++stopped;
      }
      fs::remove_all(dir.path() / "dest");
    }
  }
  // Without this the test could pass with all twelve runs finishing first, and the branch for
  // interrupted runs would never have been checked.
  EXPECT_GT(stopped, 0) << "no run was stopped part-way";
}

TEST(SfxArchives, ADirectoryMadeByAFailedRunIsRemovedAgain) {
  ScratchDir dir;
  const std::string big = Noise(100 * 1024);
  // One directory has an entry of its own and the other, docs/a, is only implied by the file's
  // path. The file of 102400 bytes cannot fit under the limit of 4096, so both directories must be
  // gone afterwards.
  MakeArchive(dir.file("archive"), {{"docs/", AE_IFDIR, ""}, {"docs/a/TAV.DOC", AE_IFREG, big.c_str()}});
  fs::create_directory("dest");
  fs::current_path("dest");
  EXPECT_EQ(RunArchiveWithFileLimit(dir.file("archive"), 4096), install::sfx::DiskFullStatus);
  EXPECT_TRUE(fs::is_empty(dir.path() / "dest"));
}

}  // namespace
