#include "store/key_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/page_pool.h"

namespace store {

CommentCharHookType CommentCharHook = nullptr;

namespace {

KeyItem& Item(KeyPage& page, int i) { return page.Items[i - 1]; }

// Items from..from+count-1 of one page copied to items to.. of the same or
// another page; the two runs may overlap.
void MoveItems(KeyPage& toPage, int to, const KeyPage& fromPage, int from, int count) {
  if (count > 0) {
    std::memmove(&toPage.Items[to - 1], &fromPage.Items[from - 1],
                 static_cast<std::size_t>(count) * sizeof(KeyItem));
  }
}

void CutKey(const KeyFile& file, std::string& key) {
  if (key.size() > static_cast<std::size_t>(file.KeyLength)) key.resize(static_cast<std::size_t>(file.KeyLength));
}

KeyItem MakeItem(int ref, int rightChild, std::string_view key) {
  KeyItem it;
  it.RecordRef = static_cast<std::int16_t>(ref);
  it.RightChild = static_cast<std::int16_t>(rightChild);
  it.KeyText.clear();
  it.KeyText.assign(key);
  return it;
}

struct PageSearch {
  bool Found;
  int K;   // where it was found
  int Hi;  // otherwise it belongs between items Hi and Hi + 1
};

// A match moves both bounds past k, so lo - hi ends at 2; a miss ends at 1. With three items and a
// match on item 2, lo is 3 and hi is 1. Hi is therefore K - 1 after a match, which makes
// ChildAt(Hi) the subtree just before the found item; Remove relies on this. An empty page gives
// Found false and Hi 0.
PageSearch SearchPage(const KeyFile& file, const KeyPage& page, std::string_view key, int ref) {
  int lo = 1;
  int hi = page.ItemCount;
  int k = 0;
  while (lo <= hi) {
    k = (lo + hi) / 2;
    const KeyItem& it = page.Items[k - 1];
    int c = CompareKeys(key, ref, it.KeyText.view(), it.RecordRef, file.AllowDuplicates);
    if (c <= 0) hi = k - 1;
    if (c >= 0) lo = k + 1;
  }
  return PageSearch{lo - hi > 1, k, hi};
}

// The subtree between items hi and hi + 1.
int ChildAt(KeyPage& page, int hi) { return hi == 0 ? page.LeftChild : Item(page, hi).RightChild; }

// Page links that run in a circle would otherwise keep the recursion going without end. The root
// counts as depth 1.
void CheckDepth(KeyFile& file, int page, int depth) {
  if (depth > MaxTreeDepth) DamagedPage(file, page);
}

// --- insertion ---------------------------------------------------------

// Puts u after item hi of page pageA; true when an item has to go up.
bool InsertItem(KeyFile& file, int pageA, int hi, const KeyItem& u, KeyItem& up) {
  int a = GetPage(file, pageA);
  KeyPage& A = PageOf(a);
  if (A.ItemCount < PageItems) {
    MoveItems(A, hi + 2, A, hi + 1, A.ItemCount - hi);
    Item(A, hi + 1) = u;
    ++A.ItemCount;
    MarkDirty(a);
    return false;
  }
  // A is the most recently used buffer, so the new page never takes it.  The
  // full page and u are PageItems + 1 items: the first MinPageItems stay in
  // A, the middle one goes up, the last MinPageItems go to the new page B.
  int b = NewPage(file);
  KeyPage& B = PageOf(b);
  KeyItem goingUp;
  if (hi <= MinPageItems) {
    if (hi == MinPageItems) {
      goingUp = u;
    } else {
      goingUp = Item(A, MinPageItems);
      MoveItems(A, hi + 2, A, hi + 1, MinPageItems - 1 - hi);
      Item(A, hi + 1) = u;
    }
    MoveItems(B, 1, A, MinPageItems + 1, MinPageItems);
  } else {
    int h = hi - MinPageItems;  // u's place in B
    goingUp = Item(A, MinPageItems + 1);
    MoveItems(B, 1, A, MinPageItems + 2, h - 1);
    Item(B, h) = u;
    MoveItems(B, h + 1, A, h + MinPageItems + 1, MinPageItems - h);
  }
  A.ItemCount = MinPageItems;
  B.ItemCount = MinPageItems;
  B.LeftChild = goingUp.RightChild;
  goingUp.RightChild = PageNumberOf(b);
  MarkDirty(a);
  MarkDirty(b);
  up = goingUp;
  return true;
}

enum class Placing : std::uint8_t {
  Placed,   // the key is in, nothing goes up
  GoesUp,   // the key is in, and `up` goes into the page above
  Present,  // the key was there already; nothing changed
};

Placing Place(KeyFile& file, int r, std::string_view key, int ref, KeyItem& up, int depth) {
  if (r == 0) {
    up = MakeItem(ref, 0, key);
    return Placing::GoesUp;
  }
  CheckDepth(file, r, depth);
  int b = GetPage(file, r);
  PageSearch s = SearchPage(file, PageOf(b), key, ref);
  if (s.Found) return Placing::Present;
  int child = ChildAt(PageOf(b), s.Hi);
  KeyItem u;
  Placing below = Place(file, child, key, ref, u, depth + 1);
  if (below != Placing::GoesUp) return below;
  return InsertItem(file, r, s.Hi, u, up) ? Placing::GoesUp : Placing::Placed;
}

// --- removal -----------------------------------------------------------

void DropItem(KeyPage& page, int k) {
  // The item's right child link goes with it, so that link must be 0 or lead to a page that is
  // being freed.
  MoveItems(page, k, page, k + 1, page.ItemCount - k);
  --page.ItemCount;
}

// Page shortPage, the child of page parent to the right of parent's item s
// (s = 0: its left child), has fallen below MinPageItems items: items pass
// to it from a sibling through the parent, or the two become one page.  True
// when the parent has fallen below MinPageItems items in turn.
bool Rebalance(KeyFile& file, int parent, int shortPage, int s) {
  int parentBuffer = GetPage(file, parent);
  int parentItems = PageOf(parentBuffer).ItemCount;
  if (parentItems == 0) DamagedPage(file, parent);
  // The sibling on the right, with parent's item s + 1 as the separator;
  // for parent's last child the one on the left, with item s.
  const bool fromRight = s < parentItems;
  if (fromRight) ++s;
  KeyPage& above = PageOf(parentBuffer);
  int sibling = fromRight ? Item(above, s).RightChild : s == 1 ? above.LeftChild : Item(above, s - 1).RightChild;
  int shortBuffer = GetPage(file, shortPage);
  int siblingBuffer = GetPage(file, sibling);
  KeyPage& Parent = PageOf(parentBuffer);
  KeyPage& Short = PageOf(shortBuffer);
  KeyPage& Sibling = PageOf(siblingBuffer);
  int shortItems = Short.ItemCount;
  int siblingItems = Sibling.ItemCount;
  // Items passing to the short page, the separator among them.
  int passing = (siblingItems - MinPageItems + 1) / 2;
  MarkDirty(parentBuffer);
  MarkDirty(shortBuffer);
  MarkDirty(siblingBuffer);
  KeyItem separator = Item(Parent, s);
  if (fromRight) {
    separator.RightChild = Sibling.LeftChild;
    Item(Short, shortItems + 1) = separator;
    if (passing > 0) {
      // The separator and the sibling's first passing - 1 items go after the
      // short page's items; the sibling's item after them goes up.
      MoveItems(Short, shortItems + 2, Sibling, 1, passing - 1);
      KeyItem raised = Item(Sibling, passing);
      Sibling.LeftChild = raised.RightChild;
      raised.RightChild = static_cast<std::int16_t>(sibling);
      Item(Parent, s) = raised;
      MoveItems(Sibling, 1, Sibling, passing + 1, siblingItems - passing);
      Sibling.ItemCount = static_cast<std::uint8_t>(siblingItems - passing);
      Short.ItemCount = static_cast<std::uint8_t>(shortItems + passing);
      return false;
    }
    MoveItems(Short, shortItems + 2, Sibling, 1, siblingItems);
    Short.ItemCount = static_cast<std::uint8_t>(shortItems + 1 + siblingItems);
    DropItem(Parent, s);
    FreePage(siblingBuffer);
    return Parent.ItemCount < MinPageItems;
  }
  separator.RightChild = Short.LeftChild;
  if (passing > 0) {
    // The separator and the sibling's last passing - 1 items go in front of
    // the short page's items; the sibling's item before them goes up.
    MoveItems(Short, 1 + passing, Short, 1, shortItems);
    Item(Short, passing) = separator;
    int raisedAt = siblingItems + 1 - passing;
    MoveItems(Short, 1, Sibling, raisedAt + 1, passing - 1);
    Short.LeftChild = Item(Sibling, raisedAt).RightChild;
    KeyItem raised = Item(Sibling, raisedAt);
    raised.RightChild = static_cast<std::int16_t>(shortPage);
    Item(Parent, s) = raised;
    Sibling.ItemCount = static_cast<std::uint8_t>(raisedAt - 1);
    Short.ItemCount = static_cast<std::uint8_t>(shortItems + passing);
    return false;
  }
  Item(Sibling, siblingItems + 1) = separator;
  MoveItems(Sibling, siblingItems + 2, Short, 1, shortItems);
  Sibling.ItemCount = static_cast<std::uint8_t>(siblingItems + 1 + shortItems);
  DropItem(Parent, s);
  FreePage(shortBuffer);
  return Parent.ItemCount < MinPageItems;
}

// Moves the last key of the rightmost leaf under page p into item k of page
// r (which keeps its own right child).  True when p underflows.
bool TakePredecessor(KeyFile& file, int p, int r, int k, int depth) {
  CheckDepth(file, p, depth);
  int pb = GetPage(file, p);
  int count = PageOf(pb).ItemCount;
  if (count == 0) DamagedPage(file, p);
  int p2 = Item(PageOf(pb), count).RightChild;
  if (p2 != 0) {
    if (!TakePredecessor(file, p2, r, k, depth + 1)) return false;
    // p2 hangs after the last item, so the index passed is count and the left sibling is used.
    return Rebalance(file, p, p2, count);
  }
  KeyItem last = Item(PageOf(pb), count);
  --PageOf(pb).ItemCount;
  MarkDirty(pb);
  // Settled before page r is fetched, so that pb is not needed after that.
  bool underflow = PageOf(pb).ItemCount < MinPageItems;
  int rb = GetPage(file, r);
  last.RightChild = Item(PageOf(rb), k).RightChild;
  Item(PageOf(rb), k) = last;
  MarkDirty(rb);
  return underflow;
}

enum class Removing : std::uint8_t {
  Removed,  // the key is out and the page keeps MinPageItems items or more
  Short,    // the key is out and the page has fallen below MinPageItems
  Missing,  // the key was not there; nothing changed
};

Removing ShortIf(bool underflow) { return underflow ? Removing::Short : Removing::Removed; }

Removing Remove(KeyFile& file, int r, std::string_view key, int ref, int depth) {
  if (r == 0) return Removing::Missing;
  CheckDepth(file, r, depth);
  int b = GetPage(file, r);
  PageSearch s = SearchPage(file, PageOf(b), key, ref);
  int q = ChildAt(PageOf(b), s.Hi);
  if (s.Found) {
    if (q == 0) {
      DropItem(PageOf(b), s.K);
      MarkDirty(b);
      return ShortIf(PageOf(b).ItemCount < MinPageItems);
    }
    if (!TakePredecessor(file, q, r, s.K, depth + 1)) return Removing::Removed;
    return ShortIf(Rebalance(file, r, q, s.Hi));
  }
  Removing below = Remove(file, q, key, ref, depth + 1);
  if (below != Removing::Short) return below;
  return ShortIf(Rebalance(file, r, q, s.Hi));
}

// --- remembered searches ---------------------------------------------------

// The outcome of an exact search (found or not, the record number, the
// position it leaves) by file, generation and key, so that a job that looks
// the same names up again and again (a roll-up, a query through
// sub-recipes, a posting) does not walk the same pages each time.  Keys of
// up to RememberedKeyLength characters (the name keys) are remembered, in
// sets of two places by hash, the one used less recently giving way.  An
// entry of an older generation of its file is never used: the tree may have
// changed since.
constexpr std::size_t RememberedKeyLength = 20;
struct alignas(64) RememberedSearch {  // one cache line
  const KeyFile* File = nullptr;
  std::uint32_t Generation = 0;
  std::uint8_t Length = 0;
  bool Found = false;
  std::int16_t Ref = 0;
  char Key[RememberedKeyLength] = {};  // as compared: a to z upper-cased
  std::int8_t Depth = 0;
  PathEntry Path[MaxTreeDepth] = {};  // the file's Path[1 .. Depth]
};
static_assert(sizeof(RememberedSearch) == 64);
constexpr std::size_t RememberedSets = std::size_t{1} << 16;  // 131 072 places, 8 MiB

struct SearchMemory {
  std::vector<RememberedSearch> Places;  // made at the first search: 2 a set
  std::vector<std::uint8_t> Recent;      // the place of each set used last
  std::uint32_t Generations = 0;
};
SearchMemory Searches;

void NewGeneration(KeyFile& file) { file.Generation = ++Searches.Generations; }

std::size_t SetOf(const KeyFile& file, const char* key, std::size_t length) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(reinterpret_cast<std::uintptr_t>(&file));
  mix(file.Generation);
  for (std::size_t i = 0; i < length; ++i) mix(static_cast<unsigned char>(key[i]));
  return static_cast<std::size_t>(h ^ (h >> 29)) & (RememberedSets - 1);
}

bool Remembered(const RememberedSearch& r, const KeyFile& file, const char* key, std::size_t length) {
  return r.File == &file && r.Generation == file.Generation && r.Length == length &&
         std::memcmp(r.Key, key, length) == 0;
}

// The remembered search of the key, or null; `set` (out) is its set.
const RememberedSearch* FindSearch(const KeyFile& file, const char* key, std::size_t length, std::size_t& set) {
  if (Searches.Places.empty()) {
    Searches.Places.resize(2 * RememberedSets);
    Searches.Recent.assign(RememberedSets, 0);
  }
  set = SetOf(file, key, length);
  for (std::uint8_t way = 0; way < 2; ++way) {
    const RememberedSearch& r = Searches.Places[2 * set + way];
    if (Remembered(r, file, key, length)) {
      Searches.Recent[set] = way;
      return &r;
    }
  }
  return nullptr;
}

void RememberSearch(const KeyFile& file, const char* key, std::size_t length, std::size_t set, bool found,
                    int ref) {
  const std::uint8_t way = Searches.Recent[set] ^ 1;
  Searches.Recent[set] = way;
  RememberedSearch& r = Searches.Places[2 * set + way];
  r.File = &file;
  r.Generation = file.Generation;
  r.Length = static_cast<std::uint8_t>(length);
  std::memcpy(r.Key, key, length);
  r.Found = found;
  r.Ref = static_cast<std::int16_t>(found ? ref : 0);
  r.Depth = static_cast<std::int8_t>(file.PathDepth);
  std::memcpy(r.Path, file.Path + 1, sizeof r.Path);
}

PathEntry& Top(KeyFile& file) { return file.Path[file.PathDepth]; }

// Path[0] is never filled, since depth 0 stands for no position; the limit keeps the depth within
// the array.
void Push(KeyFile& file, int page, int index) {
  if (file.PathDepth >= MaxTreeDepth) DamagedPage(file, page);
  ++file.PathDepth;
  Top(file) = PathEntry{static_cast<std::int16_t>(page), static_cast<std::int16_t>(index)};
}

// The position is now on (key, ref).
void StandOn(KeyFile& file, std::string_view key, int ref) {
  file.OnEntry = true;
  file.EntryRef = static_cast<std::int16_t>(ref);
  file.EntryKey.assign(key);
}

// Hands out the item the position is on, which a step has just reached: it
// must lie after (forward) or before the entry the position was on.
void ReturnEntry(KeyFile& file, int b, int& ref, std::string& key, bool forward) {
  const KeyItem& it = Item(PageOf(b), Top(file).Index);
  if (file.OnEntry) {
    const int order = CompareKeys(it.KeyText.view(), it.RecordRef, file.EntryKey.view(), file.EntryRef,
                                  file.AllowDuplicates);
    if (forward ? order <= 0 : order >= 0) DamagedPage(file, Top(file).Page);
  }
  StandOn(file, it.KeyText.view(), it.RecordRef);
  ref = it.RecordRef;
  key.assign(it.KeyText.view());
}

}  // namespace

void InitRecordStore() {
  LastIoError = 0;
  ForgetChanges();
  InitPagePool();
}

void ForgetSearches() {
  for (RememberedSearch& r : Searches.Places) r.File = nullptr;
}

namespace {
bool KeyLengthValid(int keyLength) { return keyLength >= 1 && keyLength <= MaxKeyLength; }

void SetUpKeyFile(KeyFile& file, int keyLength, bool allowDuplicates) {
  file.AllowDuplicates = allowDuplicates;
  file.KeyLength = static_cast<std::int16_t>(keyLength);
  file.PathDepth = 0;
  file.OnEntry = false;
}
}  // namespace

bool CreateKeyFile(KeyFile& file, const std::string& name, int keyLength, bool allowDuplicates) {
  ForgetPages(file);
  NewGeneration(file);
  // A key length out of range gives a slot size the data file refuses.
  const bool created =
      CreateDataFile(file.Data, name, KeyLengthValid(keyLength) ? KeySlotSize(keyLength) : 0);
  file.Data.IsKeyFile = true;
  SetUpKeyFile(file, keyLength, allowDuplicates);
  file.Root = 0;
  return created;
}

bool OpenKeyFile(KeyFile& file, const std::string& name, int keyLength, bool allowDuplicates) {
  ForgetPages(file);
  NewGeneration(file);
  const bool opened =
      OpenDataFile(file.Data, name, KeyLengthValid(keyLength) ? KeySlotSize(keyLength) : 0);
  file.Data.IsKeyFile = true;
  SetUpKeyFile(file, keyLength, allowDuplicates);
  file.Root = file.Data.RootPage;
  return opened;
}

void CloseKeyFile(KeyFile& file) {
  NewGeneration(file);
  ReleasePages(file);
  file.Data.RootPage = file.Root;
  file.PathDepth = 0;
  file.OnEntry = false;
  CloseDataFile(file.Data);
}

bool InsertKey(KeyFile& file, int recordRef, std::string& key) {
  NewGeneration(file);
  NoteChange(file.Data);
  CutKey(file, key);
  KeyItem up;
  const Placing placing = Place(file, file.Root, key, recordRef, up, 1);
  if (placing == Placing::GoesUp) {
    int b = NewPage(file);
    KeyPage& page = PageOf(b);
    page.ItemCount = 1;
    page.LeftChild = file.Root;
    Item(page, 1) = up;
    MarkDirty(b);
    file.Root = PageNumberOf(b);
  }
  file.PathDepth = 0;
  file.OnEntry = false;
  return placing != Placing::Present;
}

bool RemoveKey(KeyFile& file, int recordRef, std::string& key) {
  NewGeneration(file);
  NoteChange(file.Data);
  CutKey(file, key);
  const Removing removing = Remove(file, file.Root, key, recordRef, 1);
  if (removing == Removing::Short) {
    int b = GetPage(file, file.Root);
    if (PageOf(b).ItemCount == 0) {
      file.Root = PageOf(b).LeftChild;
      FreePage(b);
    }
  }
  file.PathDepth = 0;
  file.OnEntry = false;
  return removing != Removing::Missing;
}

namespace {

// The end of an exact search, made or remembered: the steps go on from the
// key looked for (a key not there lies between the entries around the
// position).
bool Searched(KeyFile& file, const std::string& key, bool found, int recordRef) {
  if (file.PathDepth != 0) StandOn(file, key, found ? recordRef : 0);
  else file.OnEntry = false;
  return found;
}

}  // namespace

bool ExactSearch(KeyFile& file, int& recordRef, std::string& key) {
  CutKey(file, key);
  char folded[RememberedKeyLength];
  const std::size_t length = key.size();
  const bool remember = length <= RememberedKeyLength;
  std::size_t set = 0;
  if (remember) {
    for (std::size_t i = 0; i < length; ++i) {
      const char c = key[i];
      folded[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
    }
    if (const RememberedSearch* r = FindSearch(file, folded, length, set)) {
      file.PathDepth = r->Depth;
      std::memcpy(file.Path + 1, r->Path, sizeof r->Path);
      if (r->Found) recordRef = r->Ref;
      return Searched(file, key, r->Found, recordRef);
    }
  }
  bool found = false;
  file.PathDepth = 0;
  int r = file.Root;
  while (r != 0 && !found) {
    Push(file, r, 0);
    int b = GetPage(file, r);
    PageSearch s = SearchPage(file, PageOf(b), key, 0);
    if (s.Found) {
      recordRef = Item(PageOf(b), s.K).RecordRef;
      s.Hi = s.K;
      found = true;
    }
    r = ChildAt(PageOf(b), s.Hi);
    Top(file).Index = static_cast<std::int16_t>(s.Hi);
  }
  if (!found) {
    while (file.PathDepth > 1 && Top(file).Index == 0) --file.PathDepth;
    if (file.PathDepth > 0 && Top(file).Index == 0) file.PathDepth = 0;
  }
  if (remember) RememberSearch(file, folded, length, set, found, recordRef);
  return Searched(file, key, found, recordRef);
}

void CutAtComment(std::string& key) {
  const char comment = CommentCharHook != nullptr ? CommentCharHook() : ' ';
  if (comment != ' ' && comment != '\0') {
    std::size_t at = key.find(comment);
    if (at != std::string::npos) key.resize(at);
  }
}

bool LookUpKey(KeyFile& file, int& recordRef, std::string& key) {
  CutAtComment(key);
  if (ExactSearch(file, recordRef, key)) return true;
  if (!file.AllowDuplicates) return false;
  // ExactSearch finds no entry of a file with duplicates (it looks for
  // record number 0); the first entry after that place is the one, when it
  // has the key.
  std::string wanted = key;
  return NextEntry(file, recordRef, key) && key == wanted;
}

bool SeekKey(KeyFile& file, int& recordRef, std::string& key) {
  return ExactSearch(file, recordRef, key) || NextEntry(file, recordRef, key);
}

bool NextEntry(KeyFile& file, int& recordRef, std::string& key) {
  int r;
  if (file.PathDepth == 0) {
    r = file.Root;
  } else {
    int b = GetPage(file, Top(file).Page);
    int index = Top(file).Index;
    if (index > PageOf(b).ItemCount) index = PageOf(b).ItemCount;
    r = ChildAt(PageOf(b), index < 0 ? 0 : index);
  }
  while (r != 0) {
    Push(file, r, 0);
    r = PageOf(GetPage(file, r)).LeftChild;
  }
  if (file.PathDepth == 0) return false;
  int b = GetPage(file, Top(file).Page);
  while (file.PathDepth > 1 && Top(file).Index >= PageOf(b).ItemCount) {
    --file.PathDepth;
    b = GetPage(file, Top(file).Page);
  }
  if (Top(file).Index < PageOf(b).ItemCount) {
    ++Top(file).Index;
    ReturnEntry(file, b, recordRef, key, true);
  } else {
    file.PathDepth = 0;
    file.OnEntry = false;
  }
  return file.PathDepth != 0;
}

bool PriorEntry(KeyFile& file, int& recordRef, std::string& key) {
  int r;
  if (file.PathDepth == 0) {
    r = file.Root;
  } else {
    int b = GetPage(file, Top(file).Page);
    PathEntry& top = Top(file);
    if (top.Index > PageOf(b).ItemCount) top.Index = PageOf(b).ItemCount;
    if (top.Index > 0) --top.Index;
    r = ChildAt(PageOf(b), top.Index);
  }
  while (r != 0) {
    int b = GetPage(file, r);
    int count = PageOf(b).ItemCount;
    Push(file, r, count);
    r = count == 0 ? 0 : Item(PageOf(b), count).RightChild;
  }
  if (file.PathDepth != 0) {
    while (file.PathDepth > 1 && Top(file).Index == 0) --file.PathDepth;
    if (Top(file).Index < 1) {
      file.PathDepth = 0;
    } else {
      ReturnEntry(file, GetPage(file, Top(file).Page), recordRef, key, false);
    }
  }
  if (file.PathDepth == 0) file.OnEntry = false;
  return file.PathDepth != 0;
}

void ResetKeyPosition(KeyFile& file) {
  file.PathDepth = 0;
  file.OnEntry = false;
}

}  // namespace store
