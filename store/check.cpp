#include "store/check.h"

#include <cstring>
#include <map>

#include "platform/files.h"
#include "store/data_file.h"
#include "store/key_file.h"

namespace store {

namespace {

struct FileImage {
  std::vector<std::uint8_t> Bytes;
  int RecordSize = 0;
  int Slots = 0;
  FileHeader Header{};
  std::vector<bool> OnFreeChain;
};

struct Reporter {
  const std::string& File;
  std::vector<CheckProblem>& Problems;
  bool Found = false;
  void operator()(int slot, std::string text) {
    Problems.push_back(CheckProblem{File, slot, std::move(text)});
    Found = true;
  }
};

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes, Reporter& report) {
  platform::FileHandle handle;
  platform::TakeIoResult();
  if (!platform::OpenFile(handle, path, platform::OpenMode::Read)) {
    report(0, "cannot be opened (DOS error " + std::to_string(platform::TakeIoResult()) + ")");
    return false;
  }
  std::int64_t size = platform::FileSize(handle);
  bool ok = size >= 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    ok = size == 0 || platform::ReadFile(handle, bytes.data(), bytes.size());
  }
  platform::CloseFile(handle);
  int code = platform::TakeIoResult();
  if (!ok) report(0, "cannot be read (DOS error " + std::to_string(code) + ")");
  return ok;
}

// Header, size and free chain; fills image.  False when the file cannot be
// examined any further.
bool CheckSlots(const std::string& path, int recordSize, bool keyPages, FileImage& image,
                Reporter& report) {
  if (!ReadWhole(path, image.Bytes, report)) return false;
  image.RecordSize = recordSize;
  std::size_t size = image.Bytes.size();
  if (size < static_cast<std::size_t>(recordSize)) {
    report(0, "shorter than its header slot (" + std::to_string(size) + " bytes, slot size " +
                  std::to_string(recordSize) + ")");
    return false;
  }
  std::size_t slots = size / static_cast<std::size_t>(recordSize);
  if (size % static_cast<std::size_t>(recordSize) != 0) {
    report(static_cast<int>(slots), "size is not a whole number of slots (" + std::to_string(size) +
                                        " bytes, slot size " + std::to_string(recordSize) + ")");
  }
  if (slots > static_cast<std::size_t>(MaxSlots)) {
    report(MaxSlots, "holds " + std::to_string(slots) + " slots, more than 32767");
    slots = MaxSlots;
  }
  image.Slots = static_cast<int>(slots);
  std::memcpy(&image.Header, image.Bytes.data(), sizeof image.Header);
  const FileHeader& h = image.Header;
  if (h.FormatVersion != CurrentFormatVersion) {
    report(0, "format version " + std::to_string(h.FormatVersion) + ", not 3");
  }
  if (!keyPages && h.RootPage != 0) {
    report(0, "root page " + std::to_string(h.RootPage) + " in a data file");
  }

  image.OnFreeChain.assign(slots, false);
  int n = h.FirstFree;
  int length = 0;
  int from = 0;
  while (n != NoFreeSlot) {
    if (n < 1 || n >= image.Slots) {
      report(from, "free chain leads to slot " + std::to_string(n) + ", outside the file");
      break;
    }
    if (image.OnFreeChain[static_cast<std::size_t>(n)]) {
      report(n, "free chain loops back to this slot");
      break;
    }
    const std::uint8_t* slot = image.Bytes.data() + static_cast<std::size_t>(n) * recordSize;
    if (!keyPages && ReadWord(slot) == 0) {
      report(n, "free chain passes through a live record");
      break;
    }
    image.OnFreeChain[static_cast<std::size_t>(n)] = true;
    ++length;
    from = n;
    n = ReadWord(slot);
  }
  if (length != h.FreeCount) {
    report(0, "FreeCount is " + std::to_string(h.FreeCount) + " but the free chain holds " +
                  std::to_string(length) + " slots");
  }
  if (!keyPages) {
    for (int i = 1; i < image.Slots; ++i) {
      const std::uint8_t* slot = image.Bytes.data() + static_cast<std::size_t>(i) * recordSize;
      if (ReadWord(slot) != 0 && !image.OnFreeChain[static_cast<std::size_t>(i)]) {
        report(i, "freed slot is not on the free chain");
      }
    }
  }
  return true;
}

struct Entry {
  std::string Key;
  int Ref;
  int Page;
};

struct TreeWalk {
  const KeyFileCheck& Check;
  const FileImage& Image;
  Reporter& Report;
  std::vector<bool> Reached;
  std::vector<Entry> Entries;
  int LeafDepth = -1;
};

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
  if (walk.Reached[p]) {
    walk.Report(page, "page reached twice in the tree (a cycle or a shared page)");
    return;
  }
  walk.Reached[p] = true;
  if (walk.Image.OnFreeChain[p]) walk.Report(page, "page is in the tree and on the free chain");
  const std::uint8_t* slot = walk.Image.Bytes.data() + p * static_cast<std::size_t>(walk.Image.RecordSize);
  int count = slot[0];
  if (count > PageItems) {
    walk.Report(page, "item count " + std::to_string(count) + " above 16");
    return;
  }
  if (count < (isRoot ? 1 : MinPageItems)) {
    walk.Report(page, "item count " + std::to_string(count) + (isRoot ? " in the root" : " below 8"));
  }
  int left = ReadWord(slot + 1);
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
    const std::uint8_t* item = slot + 3 + (i - 1) * KeyItemSize(L);
    int ref = ReadWord(item);
    int right = ReadWord(item + 2);
    int length = item[4];
    if (length > L) {
      walk.Report(page, "item " + std::to_string(i) + " has a key length of " + std::to_string(length));
      length = L;
    }
    walk.Entries.push_back(Entry{std::string(reinterpret_cast<const char*>(item + 5),
                                             static_cast<std::size_t>(length)),
                                 ref, page});
    if (leaf != (right == 0)) {
      walk.Report(page, "item " + std::to_string(i) + (leaf ? " of a leaf has a child" : " has no child"));
      continue;
    }
    if (!leaf) WalkPage(walk, right, depth + 1, false);
  }
}

std::string Cut(std::string key, int length) {
  if (key.size() > static_cast<std::size_t>(length)) key.resize(static_cast<std::size_t>(length));
  return key;
}

}  // namespace

std::string DescribeProblem(const CheckProblem& problem) {
  return problem.File + "  slot " + std::to_string(problem.Slot) + ": " + problem.Text;
}

bool CheckDataFile(const std::string& path, int recordSize, std::vector<CheckProblem>& problems) {
  Reporter report{path, problems};
  FileImage image;
  CheckSlots(path, recordSize, false, image, report);
  return !report.Found;
}

bool CheckKeyFile(const KeyFileCheck& check, std::vector<CheckProblem>& problems) {
  Reporter report{check.KeyPath, problems};
  if (check.KeyLength < 1 || check.KeyLength > MaxKeyLength) {
    report(0, "key length " + std::to_string(check.KeyLength) + " out of range");
    return false;
  }
  FileImage image;
  if (!CheckSlots(check.KeyPath, KeySlotSize(check.KeyLength), true, image, report)) return false;

  TreeWalk walk{check, image, report, std::vector<bool>(static_cast<std::size_t>(image.Slots), false), {}, -1};
  int root = image.Header.RootPage;
  if (root != 0) WalkPage(walk, root, 1, true);
  for (int i = 1; i < image.Slots; ++i) {
    auto s = static_cast<std::size_t>(i);
    if (!walk.Reached[s] && !image.OnFreeChain[s]) report(i, "page neither in the tree nor free");
  }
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
  Reporter dataSlots{check.DataPath, ignored};
  FileImage data;
  if (!CheckSlots(check.DataPath, check.DataRecordSize, false, data, dataSlots)) {
    report(0, "cannot be checked against " + check.DataPath);
    return false;
  }
  Reporter dataReport{check.DataPath, problems};
  std::map<int, int> entriesPerRecord;
  for (const Entry& e : walk.Entries) {
    if (e.Ref < 1 || e.Ref >= data.Slots) {
      report(e.Page, "key \"" + e.Key + "\" points at record " + std::to_string(e.Ref) +
                         ", outside " + check.DataPath);
      continue;
    }
    const std::uint8_t* record = data.Bytes.data() + static_cast<std::size_t>(e.Ref) * data.RecordSize;
    if (ReadWord(record) != 0) {
      report(e.Page, "key \"" + e.Key + "\" points at freed record " + std::to_string(e.Ref));
      continue;
    }
    ++entriesPerRecord[e.Ref];
    if (check.KeyOf != nullptr) {
      std::string expected = Cut(check.KeyOf(record), check.KeyLength);
      const std::string filed =
          check.FiledKeyOf != nullptr ? Cut(check.FiledKeyOf(record), check.KeyLength) : "";
      if (expected != e.Key && (filed.empty() || filed != e.Key)) {
        report(e.Page, "key \"" + e.Key + "\" does not match record " + std::to_string(e.Ref) +
                           ", whose key is \"" + expected + "\"");
      }
    }
  }
  if (check.EveryRecordKeyed) {
    for (int i = 1; i < data.Slots; ++i) {
      const std::uint8_t* record = data.Bytes.data() + static_cast<std::size_t>(i) * data.RecordSize;
      if (ReadWord(record) != 0) continue;
      // A record without a key (a reminder without its dates) is not filed.
      if (check.KeyOf != nullptr && check.KeyOf(record).empty()) continue;
      auto it = entriesPerRecord.find(i);
      int entries = it == entriesPerRecord.end() ? 0 : it->second;
      if (entries == 0) dataReport(i, "live record has no entry in " + check.KeyPath);
      else if (entries > 1) dataReport(i, "live record has " + std::to_string(entries) + " entries in " + check.KeyPath);
    }
  }
  return !report.Found && !dataReport.Found;
}

}  // namespace store
