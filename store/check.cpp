/*
 * Checks a data or key file by reading it slot by slot and appending what is wrong to the caller's
 * list. Both checks go through CheckSlots first, which fills a FileImage with the header, the
 * first word of the slots and the free chain. A key file's tree is then walked in key order into
 * one list of entries, which is compared pair by pair and, when a data file is given, against its
 * records. The later steps index by the slot count and marks set up earlier, so they run only
 * after CheckSlots has returned true.
 */
#include "store/check.h"

#include <cstring>
#include <map>

#include "platform/files.h"
#include "store/data_file.h"
#include "store/key_file.h"

namespace store {

namespace {

// A file read one slot at a time (a file can be far larger than the slots
// that can be numbered in it, and only those are ever read), with the status
// word of each slot and its place on the free chain.
struct FileImage {
  platform::FileHandle Handle;
  int RecordSize = 0;
  int Slots = 0;
  FileHeader Header{};
  // In a data file 0 means a live record, and in a freed slot the word is the link to the next
  // free one. In a tree page the same bytes are the item count and half of the left child, so the
  // live test is for data files only.
  std::vector<std::int16_t> Status;  // first word of each slot
  std::vector<bool> OnFreeChain;
  std::vector<std::uint8_t> Slot;    // the slot last read

  FileImage() = default;
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;
  ~FileImage() {
    if (Handle.IsOpen()) platform::CloseFile(Handle);
    // The result is taken and dropped, so an error on closing is not listed as a problem.
    platform::TakeIoResult();
  }
};

// The list may already hold problems from earlier checks, so Found, not the size of the list,
// tells whether this reporter added one.
struct Reporter {
  const std::string& File;
  std::vector<CheckProblem>& Problems;
  bool Found = false;
  void operator()(int slot, std::string text) {
    Problems.push_back(CheckProblem{File, slot, std::move(text)});
    Found = true;
  }
};

// Slot n into buffer (RecordSize bytes); false (reported) on a read error.
bool ReadSlot(FileImage& image, int n, std::uint8_t* buffer, Reporter& report) {
  // The slot number is widened to 64 bits before the multiplication, and a failed seek skips the
  // read, so the buffer is not filled from the wrong place.
  if (platform::SeekFile(image.Handle, static_cast<std::int64_t>(n) * image.RecordSize) &&
      platform::ReadFile(image.Handle, buffer, static_cast<std::size_t>(image.RecordSize))) {
    return true;
  }
  report(n, "cannot be read (DOS error " + std::to_string(platform::TakeIoResult()) + ")");
  return false;
}

// The pointer leads into image.Slot, so the next call of this overload on the same image
// overwrites what it shows.
const std::uint8_t* ReadSlot(FileImage& image, int n, Reporter& report) {
  return ReadSlot(image, n, image.Slot.data(), report) ? image.Slot.data() : nullptr;
}

// Header, size and free chain; fills image.  False when the file cannot be
// examined any further.
bool CheckSlots(const std::string& path, int recordSize, bool keyPages, FileImage& image,
                Reporter& report) {
  // Drops a result left over from earlier file work, so the code reported below belongs to this
  // open.
  platform::TakeIoResult();
  if (!platform::OpenFile(image.Handle, path, platform::OpenMode::Read)) {
    report(0, "cannot be opened (DOS error " + std::to_string(platform::TakeIoResult()) + ")");
    return false;
  }
  std::int64_t size = platform::FileSize(image.Handle);
  if (size < 0) {
    report(0, "cannot be read (DOS error " + std::to_string(platform::TakeIoResult()) + ")");
    return false;
  }
  image.RecordSize = recordSize;
  image.Slot.assign(static_cast<std::size_t>(recordSize), 0);
  if (size < recordSize) {
    report(0, "shorter than its header slot (" + std::to_string(size) + " bytes, slot size " +
                  std::to_string(recordSize) + ")");
    return false;
  }
  // Only whole slots count. With 250 bytes and a slot size of 100 there are 2 slots, and the 50
  // bytes left over are reported at slot 2; the check then goes on with slots 0 and 1.
  std::int64_t slots = size / recordSize;
  if (size % recordSize != 0) {
    report(static_cast<int>(std::min<std::int64_t>(slots, MaxSlots)),
           "size is not a whole number of slots (" + std::to_string(size) + " bytes, slot size " +
               std::to_string(recordSize) + ")");
  }
  if (slots > MaxSlots) {
    report(MaxSlots, "holds " + std::to_string(slots) +
                         " slots, more than 32767 (the slots past them cannot be reached)");
    slots = MaxSlots;
  }
  image.Slots = static_cast<int>(slots);
  image.Status.assign(static_cast<std::size_t>(slots), 0);
  // Reads every slot once, so an unreadable one ends the examination here, before any link is
  // followed.
  for (int i = 0; i < image.Slots; ++i) {
    const std::uint8_t* slot = ReadSlot(image, i, report);
    if (slot == nullptr) return false;
    if (i == 0) std::memcpy(&image.Header, slot, sizeof image.Header);
    image.Status[static_cast<std::size_t>(i)] = ReadWord(slot);
  }
  const FileHeader& h = image.Header;
  if (h.FormatVersion != CurrentFormatVersion) {
    report(0, "format version " + std::to_string(h.FormatVersion) + ", not 3");
  }
  if (!keyPages && h.RootPage != 0) {
    report(0, "root page " + std::to_string(h.RootPage) + " in a data file");
  }

  image.OnFreeChain.assign(static_cast<std::size_t>(slots), false);
  // Follows the links from the header. With FirstFree 5, slot 5 linking to 2 and slot 2 holding
  // NoFreeSlot, the length is 2, which FreeCount must match. The loop ends even on a damaged
  // chain, since each round either marks a new slot or breaks off.
  int n = h.FirstFree;
  int length = 0;
  int from = 0;
  while (n != NoFreeSlot) {
    // Slot 0 is the header and cannot be free. The problem is put on the slot holding the bad
    // link, or on 0 when it is FirstFree itself.
    if (n < 1 || n >= image.Slots) {
      report(from, "free chain leads to slot " + std::to_string(n) + ", outside the file");
      break;
    }
    if (image.OnFreeChain[static_cast<std::size_t>(n)]) {
      report(n, "free chain loops back to this slot");
      break;
    }
    std::int16_t link = image.Status[static_cast<std::size_t>(n)];
    if (!keyPages && link == 0) {
      report(n, "free chain passes through a live record");
      break;
    }
    image.OnFreeChain[static_cast<std::size_t>(n)] = true;
    ++length;
    from = n;
    n = link;
  }
  // After a break the length covers only the slots reached, so one broken link can bring a count
  // mismatch as well.
  if (length != h.FreeCount) {
    report(0, "FreeCount is " + std::to_string(h.FreeCount) + " but the free chain holds " +
                  std::to_string(length) + " slots");
  }
  // Key files are left out because a nonzero first word is normal in a tree page; CheckKeyFile
  // looks for stray pages after its walk.
  if (!keyPages) {
    for (int i = 1; i < image.Slots; ++i) {
      auto s = static_cast<std::size_t>(i);
      if (image.Status[s] != 0 && !image.OnFreeChain[s]) {
        report(i, "freed slot is not on the free chain");
      }
    }
  }
  // True means that image is filled, not that the file is free of problems; those show in
  // report.Found.
  return true;
}

// One key of the tree with the record number it points at and the page it came from, which is the
// slot named in problems.
struct Entry {
  std::string Key;
  int Ref;
  int Page;
};

// What the recursive walk shares between its levels. Entries are in walk order, and LeafDepth
// stays -1 until the first leaf sets the depth the others must have.
struct TreeWalk {
  const KeyFileCheck& Check;
  FileImage& Image;
  Reporter& Report;
  std::vector<bool> Reached;
  std::vector<Entry> Entries;
  int LeafDepth = -1;
};

// Walks left child, item 1, its right child, item 2 and so on, so that entries come out in
// ascending order when the tree is sound. A page holds the item count in byte 0, the left child in
// bytes 1 and 2, and the items from byte 3 on.
void WalkPage(TreeWalk& walk, int page, int depth, bool isRoot) {
  const int L = walk.Check.KeyLength;
  if (depth > MaxTreeDepth) {
    walk.Report(page, "tree deeper than six levels here");
    return;
  }
  if (page < 1 || page >= walk.Image.Slots) {
    walk.Report(page, "page number outside the file");
    return;
  }
  auto p = static_cast<std::size_t>(page);
  // Stopping at a page already reached keeps a cycle from being followed and the entries of a
  // shared page from being listed twice.
  if (walk.Reached[p]) {
    walk.Report(page, "page reached twice in the tree (a cycle or a shared page)");
    return;
  }
  walk.Reached[p] = true;
  if (walk.Image.OnFreeChain[p]) walk.Report(page, "page is in the tree and on the free chain");
  // The page is kept while its children are walked.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(walk.Image.RecordSize));
  if (!ReadSlot(walk.Image, page, bytes.data(), walk.Report)) return;
  const std::uint8_t* slot = bytes.data();
  int count = slot[0];
  // A larger count would make the loop below read past the items a page can hold, so the page is
  // given up. A count that is too low is harmless to read and is only reported.
  if (count > PageItems) {
    walk.Report(page, "item count " + std::to_string(count) + " above 16");
    return;
  }
  if (count < (isRoot ? 1 : MinPageItems)) {
    walk.Report(page, "item count " + std::to_string(count) + (isRoot ? " in the root" : " below 8"));
  }
  int left = ReadWord(slot + 1);
  // The left child alone decides whether this is a leaf; the items' right children are then held
  // to that.
  bool leaf = left == 0;
  if (leaf) {
    if (walk.LeafDepth < 0) walk.LeafDepth = depth;
    else if (walk.LeafDepth != depth) {
      walk.Report(page, "leaf at depth " + std::to_string(depth) + ", others at depth " +
                            std::to_string(walk.LeafDepth));
    }
  } else {
    WalkPage(walk, left, depth + 1, false);
  }
  for (int i = 1; i <= count; ++i) {
    // Items are numbered from 1, so item 1 starts at byte 3. Each holds the record number, the
    // right child, a length byte and the key text at offset 5.
    const std::uint8_t* item = slot + 3 + (i - 1) * KeyItemSize(L);
    int ref = ReadWord(item);
    int right = ReadWord(item + 2);
    int length = item[4];
    // The length is cut back so that the copy stays within the item's key text, and the entry
    // still takes part in the later comparisons.
    if (length > L) {
      walk.Report(page, "item " + std::to_string(i) + " has a key length of " + std::to_string(length));
      length = L;
    }
    // Must come before the walk into the right child, whose keys sort after this one; the order
    // check relies on it.
    walk.Entries.push_back(Entry{std::string(reinterpret_cast<const char*>(item + 5),
                                             static_cast<std::size_t>(length)),
                                 ref, page});
    // Reports a leaf item with a child and an inner item without one; in neither case is the child
    // followed.
    if (leaf != (right == 0)) {
      walk.Report(page, "item " + std::to_string(i) + (leaf ? " of a leaf has a child" : " has no child"));
      continue;
    }
    if (!leaf) WalkPage(walk, right, depth + 1, false);
  }
}

// An entry holds at most the key length, so a record's key is cut before the two are compared: at
// length 20, a name of 25 characters is compared by its first 20.
std::string Cut(std::string key, int length) {
  if (key.size() > static_cast<std::size_t>(length)) key.resize(static_cast<std::size_t>(length));
  return key;
}

// An empty text counts as blank too, since the search then finds nothing.
bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

constexpr const char* NoNameText = "live record has an empty name (the key rebuild names it)";

}  // namespace

std::string DescribeProblem(const CheckProblem& problem) {
  return problem.File + "  slot " + std::to_string(problem.Slot) + ": " + problem.Text;
}

bool CheckDataFile(const std::string& path, int recordSize, std::vector<CheckProblem>& problems) {
  Reporter report{path, problems};
  FileImage image;
  // The return value is not needed, because every way to false reports a problem first.
  CheckSlots(path, recordSize, false, image, report);
  return !report.Found;
}

bool CheckKeyFile(const KeyFileCheck& check, std::vector<CheckProblem>& problems) {
  Reporter report{check.KeyPath, problems};
  // Tested before the file is opened, since the slot size is worked out from the key length.
  if (check.KeyLength < 1 || check.KeyLength > MaxKeyLength) {
    report(0, "key length " + std::to_string(check.KeyLength) + " out of range");
    return false;
  }
  FileImage image;
  if (!CheckSlots(check.KeyPath, KeySlotSize(check.KeyLength), true, image, report)) return false;

  TreeWalk walk{check, image, report, std::vector<bool>(static_cast<std::size_t>(image.Slots), false), {}, -1};
  int root = image.Header.RootPage;
  // Root 0 is an empty tree, so every page must then be on the free chain to pass the test below.
  if (root != 0) WalkPage(walk, root, 1, true);
  for (int i = 1; i < image.Slots; ++i) {
    auto s = static_cast<std::size_t>(i);
    if (!walk.Reached[s] && !image.OnFreeChain[s]) report(i, "page neither in the tree nor free");
  }
  // Comparing neighbours is enough, as the order carries over from pair to pair. A result of 0 is
  // a repeated key, above 0 a wrong order.
  for (std::size_t i = 1; i < walk.Entries.size(); ++i) {
    const Entry& a = walk.Entries[i - 1];
    const Entry& b = walk.Entries[i];
    int c = CompareKeys(a.Key, a.Ref, b.Key, b.Ref, check.AllowDuplicates);
    if (c == 0) report(b.Page, "key \"" + b.Key + "\" is there twice");
    else if (c > 0) report(b.Page, "key \"" + b.Key + "\" is out of order after \"" + a.Key + "\"");
  }

  if (check.DataPath.empty()) return !report.Found;
  // The data file's own problems are CheckDataFile's to report.
  std::vector<CheckProblem> ignored;
  // A data file with problems that can still be read does not make the key file fail; only one
  // that CheckSlots gives up on ends the check.
  Reporter dataSlots{check.DataPath, ignored};
  FileImage data;
  if (!CheckSlots(check.DataPath, check.DataRecordSize, false, data, dataSlots)) {
    report(0, "cannot be checked: its data file " + check.DataPath + " cannot be read");
    return false;
  }
  // Problems of single records go to the caller's list under the data file's name, so both
  // reporters count in the final result.
  Reporter dataReport{check.DataPath, problems};
  std::map<int, int> entriesPerRecord;
  for (const Entry& e : walk.Entries) {
    if (e.Ref < 1 || e.Ref >= data.Slots) {
      report(e.Page, "key \"" + e.Key + "\" points at record " + std::to_string(e.Ref) +
                         ", outside " + check.DataPath);
      continue;
    }
    if (data.Status[static_cast<std::size_t>(e.Ref)] != 0) {
      report(e.Page, "key \"" + e.Key + "\" points at freed record " + std::to_string(e.Ref));
      continue;
    }
    // Counts only entries that reach a live record; the test for exactly one entry per record is
    // made from this below.
    ++entriesPerRecord[e.Ref];
    if (check.KeyOf != nullptr) {
      const std::uint8_t* record = ReadSlot(data, e.Ref, dataReport);
      if (record == nullptr) return false;
      std::string expected = Cut(check.KeyOf(record), check.KeyLength);
      // A record reached by two entries is named once.
      if (check.NamedRecords && Blank(expected) && entriesPerRecord[e.Ref] == 1) dataReport(e.Ref, NoNameText);
      const std::string filed =
          check.FiledKeyOf != nullptr ? Cut(check.FiledKeyOf(record), check.KeyLength) : "";
      // Either key will do. An empty second key means there is none, so it does not excuse an
      // entry with an empty text.
      if (expected != e.Key && (filed.empty() || filed != e.Key)) {
        report(e.Page, "key \"" + e.Key + "\" does not match record " + std::to_string(e.Ref) +
                           ", whose key is \"" + expected + "\"");
      }
    }
  }
  if (check.EveryRecordKeyed) {
    for (int i = 1; i < data.Slots; ++i) {
      if (data.Status[static_cast<std::size_t>(i)] != 0) continue;
      auto it = entriesPerRecord.find(i);
      int entries = it == entriesPerRecord.end() ? 0 : it->second;
      // Records that have an entry were read above, so only those without one are read here.
      if (entries == 0 && check.KeyOf != nullptr && (check.UnkeyedRecordsAllowed || check.NamedRecords)) {
        const std::uint8_t* record = ReadSlot(data, i, dataReport);
        if (record == nullptr) return false;
        const std::string key = check.KeyOf(record);
        // A reminder without its dates has no key and is not filed.
        if (check.UnkeyedRecordsAllowed && key.empty()) continue;
        // A nameless record without an entry gets two problems, this one and the missing entry
        // below.
        if (check.NamedRecords && Blank(key)) dataReport(i, NoNameText);
      }
      if (entries == 0) dataReport(i, "live record has no entry in " + check.KeyPath);
      else if (entries > 1) dataReport(i, "live record has " + std::to_string(entries) + " entries in " + check.KeyPath);
    }
  }
  return !report.Found && !dataReport.Found;
}

}  // namespace store
