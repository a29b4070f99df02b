#include "food/picker.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/frame.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace food {

// Names and Count are the list now on the screen; the ingredient cache, Suppliers and Sections are
// kept apart from it, so narrowing the list never damages them.
PickerState Picker;

// Clearing the counts and flags is enough: the names themselves stay in memory, but the loaders
// and the list go by the counts.
void ResetPicker() {
  Picker.CachedIngredients = 0;
  Picker.IngredientsLoaded = false;
  Picker.Suppliers.Count = 0;
  Picker.Sections.Count = 0;
  Picker.SupplierListsLoaded = false;
  Picker.Count = 0;
}

// Lowers only the flags, so a list already on the screen stays usable; the next load reads the key
// files again. The rebuilds of the two ingredient key files end with this call.
void MarkPickerListsStale() {
  Picker.IngredientsLoaded = false;
  Picker.SupplierListsLoaded = false;
}

// Keeps the list sorted and free of duplicates, comparing case as it stands. The name is trimmed
// and cut to the capacity before it is compared, so two names that differ only past the cut count
// as one. Blank names, and new names once the list is full, are dropped silently. Adding "Fish" to
// "Dairy", "Meat" gives at = 1: "Meat" moves to place 2 and the count becomes 3.
void AddToSortedList(int& count, const std::string& name, PickerName (&list)[MaxSortedNames]) {
  std::string trimmed = ui::Trim(name);
  if (trimmed.size() > PickerName::Capacity) trimmed.resize(PickerName::Capacity);
  if (trimmed.empty() || count >= MaxSortedNames) return;
  int at = count;
  for (int i = 0; i < count; ++i) {
    const std::string_view entry = list[i].view();
    if (entry == trimmed) return;
    if (at == count && entry > trimmed) at = i;
  }
  // Works from the end down, so that no entry is overwritten before it has been moved.
  for (int i = count; i > at; --i) list[i] = list[i - 1];
  list[at].clear();
  list[at] = trimmed;
  ++count;
}

void AddToSortedList(SortedList& list, const std::string& name) {
  AddToSortedList(list.Count, name, list.Names);
}

namespace {

// Quick Look screens by file: ingredients, recipes, meals, plans.
QuickLookScreen LookScreens[4] = {};

int LookIndex(FileKind kind) {
  switch (kind) {
    case FileKind::Ingredient: return 0;
    case FileKind::Recipe: return 1;
    case FileKind::Meal: return 2;
    case FileKind::Plan: return 3;
    default: return -1;
  }
}

// The file behind a list.
FileKind FileOf(PickerList list) {
  switch (list) {
    case PickerList::Recipes: case PickerList::Cuisines: return FileKind::Recipe;
    case PickerList::Meals: case PickerList::Categories: return FileKind::Meal;
    case PickerList::Plans: return FileKind::Plan;
    default: return FileKind::Ingredient;
  }
}

// A list of record names (the others list texts of the records).
bool ListsNames(PickerList list) {
  switch (list) {
    case PickerList::Ingredients: case PickerList::Recipes: case PickerList::Meals:
    case PickerList::Plans: return true;
    default: return false;
  }
}

bool KeyFileOpen(const store::KeyFile& file) { return file.Data.Handle.IsOpen(); }

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Says on the message line of the list screen that a file holds more names
// than its list can show.
void NoteCutList(long names, int budget, const std::string& what) {
  state::PendingMessage = "List shows the first " + std::to_string(budget) + " of " +
                          std::to_string(names) + " " + what;
}

// The first place (0-based) whose upper-case name is at or after search;
// the last place when there is none.
int StartAt(const PickerName* names, int count, const std::string& search, bool upper) {
  // The names must be in order, and search must already be upper-case when upper is set. With
  // APPLE, BREAD, MILK a search for "C" gives 2, "Z" also gives 2, and an empty search gives 0.
  for (int i = 0; i < count; ++i) {
    const std::string name = upper ? ui::UpperCase(names[i].view()) : names[i].str();
    if (name >= search) return i;
  }
  // An empty list gives 0 here, not -1.
  return std::max(count - 1, 0);
}

// The list works on a copy because Qualify squeezes Picker.Names in place; the source must be
// another array, as memcpy allows no overlap.
void CopyList(const PickerName* names, int count) {
  Picker.Count = count;
  std::memcpy(Picker.Names, names, sizeof(PickerName) * static_cast<std::size_t>(count));
}

// Calls visit(key text, record number) for every entry of an open key file
// in key order; the position is cleared before and after.
template <class Visit>
void EachKey(store::KeyFile& key, Visit visit) {
  if (!KeyFileOpen(key)) return;
  store::ResetKeyPosition(key);
  for (;;) {
    int ref = 0;
    std::string text;
    if (!store::NextEntry(key, ref, text)) break;
    visit(text, ref);
  }
  store::ResetKeyPosition(key);
}

// Reads the names of a key file in key order, up to `budget`; the number of
// entries in the file is left in `total`.
int ReadKeyNames(store::KeyFile& key, PickerName* names, int budget, long& total) {
  // Counting goes on after the budget is used up, so that the caller can report how many names the
  // file really holds.
  int count = 0;
  total = 0;
  EachKey(key, [&](const std::string& text, int) {
    ++total;
    if (count < budget) {
      names[count].clear();
      names[count] = text;
      ++count;
    }
  });
  return count;
}

// The key file is read only when the cache is stale; each call copies the cache into the list
// afresh, which undoes any narrowing done in an earlier opening.
int LoadIngredients(const std::string& search) {
  if (!Picker.IngredientsLoaded) {
    long total = 0;
    Picker.CachedIngredients =
        ReadKeyNames(IngredientNameKey, Picker.IngredientCache, MaxIngredientNames, total);
    if (total > MaxIngredientNames) NoteCutList(total, MaxIngredientNames, "ingredient names");
    // With the key file closed the flag stays down, so the empty result is not taken for a cache
    // and the next call tries again.
    Picker.IngredientsLoaded = KeyFileOpen(IngredientNameKey);
  }
  CopyList(Picker.IngredientCache, Picker.CachedIngredients);
  return StartAt(Picker.Names, Picker.Count, search, true);
}

// Both lists come from one pass over the supplier-section keys: characters 0 to 14 are the
// supplier and 15 to 29 the section. AddToSortedList drops the many repeats.
void LoadSupplierLists() {
  if (Picker.SupplierListsLoaded) return;
  Picker.Suppliers.Count = 0;
  Picker.Sections.Count = 0;
  if (!KeyFileOpen(IngredientComboKey)) return;
  EachKey(IngredientComboKey, [](std::string key, int) {
    // Padding to the full key length matters for short keys: substr(15, 15) throws when the text
    // has fewer than 15 characters.
    key.resize(50, ' ');
    AddToSortedList(Picker.Suppliers, key.substr(0, 15));
    AddToSortedList(Picker.Sections, key.substr(15, 15));
  });
  Picker.SupplierListsLoaded = true;
}

// The entries are compared with search as they are stored, without upper-casing them first.
int LoadSorted(const SortedList& list, const std::string& search) {
  CopyList(list.Names, list.Count);
  for (int i = 0; i < list.Count; ++i)
    if (list.Names[i].str() >= search) return i;
  return std::max(list.Count - 1, 0);
}

int LoadNames(FileKind kind, const std::string& search) {
  long total = 0;
  Picker.Count = ReadKeyNames(*GlobalsOf(kind).NameKey, Picker.Names, MaxOtherNames, total);
  if (total > MaxOtherNames)
    NoteCutList(total, MaxOtherNames,
                kind == FileKind::Recipe ? "recipe names"
                : kind == FileKind::Meal ? "meal names"
                                         : "plan names");
  return StartAt(Picker.Names, Picker.Count, search, true);
}

// Cuisines of the recipes or categories of the meals: each upper-cased text
// (cut to 15) once, in order.
int LoadCategories(FileKind kind, const std::string& search) {
  store::DataFile& data = *GlobalsOf(kind).Data;
  SortedList list;
  if (data.Handle.IsOpen()) {
    RecipeRecord record;  // a meal's head has the same layout
    for (int n = 1; n < store::RecordSlots(data); ++n) {
      store::ReadRecord(data, n, &record);
      if (record.Status != 0) continue;
      std::string text = ui::UpperCase(ui::Trim(record.Cuisine.view()));
      if (text.size() > 15) text.resize(15);
      AddToSortedList(list, text);
    }
  }
  return LoadSorted(list, search);
}

// The list of the call: the names of a key file whose upper-case form
// contains search (upper case), in key order, up to budget.
void LoadNamesContaining(store::KeyFile& key, const std::string& search, int budget) {
  Picker.Count = 0;
  EachKey(key, [&](const std::string& name, int) {
    if (Picker.Count < budget && Contains(ui::UpperCase(name), search)) {
      Picker.Names[Picker.Count].clear();
      Picker.Names[Picker.Count++] = name;
    }
  });
}

// Locate: the ingredient names that contain search; when there are none,
// the ingredients whose description contains it.
int LoadLocated(const std::string& search) {
  Picker.Count = 0;
  if (!KeyFileOpen(IngredientNameKey)) return 0;
  LoadNamesContaining(IngredientNameKey, search, MaxIngredientNames);
  if (Picker.Count == 0 && !search.empty()) {
    EachKey(IngredientNameKey, [&](const std::string& key, int ref) {
      IngredientRecord record;
      store::ReadRecord(IngredientData, ref, &record);
      if (record.Status == 0 && Contains(ui::UpperCase(record.Description.view()), search) &&
          Picker.Count < MaxIngredientNames) {
        Picker.Names[Picker.Count].clear();
        Picker.Names[Picker.Count++] = key;
      }
    });
  }
  if (Picker.Count == 0) ui::ShowMessage(search + " not Located in any other record", "LOCATE", 30);
  return 0;
}

// ---- the list screen -------------------------------------------------------

struct ListView {
  PickerList List;
  std::string Title;
  int Colour;
  int Pos;     // current entry, 0-based
  int Window;  // first list column on the screen, 0-based
};

// Rounds up to whole columns: with 20 rows, 40 entries give 39 / 20 + 1 = 2 columns and 41 give 3.
int Columns() { return Picker.Count == 0 ? 0 : (Picker.Count - 1) / PickerRows + 1; }
// The furthest the window can scroll with the last column at the right edge; 0 when the whole list
// fits.
int LastWindow() { return std::max(Columns() - PickerColumns, 0); }
int ColumnOf(int pos) { return pos / PickerRows; }

// Moves the window so that the current entry's column is on the screen.
void KeepVisible(ListView& v) {
  // When all columns fit there is nothing to scroll, so the window is put back to the start
  // whatever it was.
  if (Columns() < PickerColumns + 1) {
    v.Window = 0;
    return;
  }
  // Scrolls no further than needed. With 4 columns shown and the window at 0, an entry in column 5
  // moves the window to 5 - 3 = 2. The final clamp also repairs a window that PageBy pushed out of
  // range.
  const int column = ColumnOf(v.Pos);
  if (column < v.Window) v.Window = column;
  if (column > v.Window + PickerColumns - 1) v.Window = column - (PickerColumns - 1);
  v.Window = std::clamp(v.Window, 0, LastWindow());
}

// Quick Look looks at the records of the names listed.
bool Looks(PickerList list) { return ListsNames(list) || list == PickerList::LocatedIngredients; }

void DrawList(const ListView& v) {
  ui::HideMouse();
  for (int sc = 0; sc < PickerColumns; ++sc) {
    for (int row = 0; row < PickerRows; ++row) {
      const int entry = (v.Window + sc) * PickerRows + row;
      std::string text = entry < Picker.Count ? Picker.Names[entry].str() : "";
      text.resize(PickerName::Capacity, ' ');
      // Neighbouring columns differ in their background as well, so that
      // names of twenty characters do not run into each other.
      if (entry == v.Pos && entry < Picker.Count)
        ui::SetColours(ui::White, ui::Blue, ui::Mono::Normal);
      else if (sc % 2 == 0)
        ui::SetColours(ui::Black, v.Colour, ui::Mono::Reverse);
      else
        ui::SetColours(v.Colour + 8, ui::Black, ui::Mono::Dim);
      ui::WriteAt(1 + sc * static_cast<int>(PickerName::Capacity), 4 + row, text);
    }
  }
}

void DrawListScreen(const ListView& v) {
  ui::DrawScreenFrame(ui::FrameMode::Picker);
  ui::SetColours(ui::White, ui::Black, ui::Mono::Normal);
  std::string heading = "Select from " + v.Title + " File.   ";
  if (Looks(v.List)) heading += "Alt L=Look at " + v.Title;
  heading += "   ^L=Locate by string.";
  ui::WriteAt(1, 3, heading);
  DrawList(v);
}

// The screen column (0-3) the current entry opens in: near the end of the
// list the window reaches to the last columns.
void OpenWindow(ListView& v) {
  // The position counts from 1 here, and d is the number of entries before the last column. With
  // 20 rows, 4 screen columns and 95 entries, d is 80: entry 70 passes d - 20 and opens in screen
  // column 2, so its list column 3 gives window 1, the last one.
  const int pos = v.Pos + 1;
  const int d = ((Picker.Count - 1) / PickerRows) * PickerRows;
  int screenColumn = 0;
  if (pos >= d) screenColumn = 3;
  else if (pos >= d - 20) screenColumn = 2;
  else if (pos >= d - 40) screenColumn = 1;
  v.Window = Columns() < PickerColumns + 1 ? 0 : ColumnOf(v.Pos) - screenColumn;
  // The clamp is needed because the subtraction goes below 0 for an entry in the first list
  // columns.
  v.Window = std::clamp(v.Window, 0, LastWindow());
  KeepVisible(v);
}

// Goes to the same row of the next column, or does nothing at the edges. A short last column gives
// its last entry: with 20 rows and 45 entries, Right from 30 aims at 50 and lands on 44.
void MoveColumn(ListView& v, int step) {
  const int column = ColumnOf(v.Pos) + step;
  if (column < 0 || column >= Columns()) return;
  v.Pos = std::min(v.Pos + step * PickerRows, Picker.Count - 1);
  KeepVisible(v);
}

// A page down that lands in the last three columns goes to the last entry,
// with the window at the end of the list.
void PageBy(ListView& v, int step) {
  // With 200 entries, 20 rows and a step of 80, the limit is 140: from 50 the page goes to 130,
  // and the next one, aiming at 210, goes to entry 199.
  if (step > 0 && v.Pos + step >= Picker.Count - 3 * PickerRows) {
    v.Pos = Picker.Count - 1;
    v.Window = LastWindow();
  } else {
    v.Pos = std::clamp(v.Pos + step, 0, Picker.Count - 1);
    // The window moves by as many columns as the position, and may leave the valid range for a
    // moment; KeepVisible brings it back.
    v.Window += step / PickerRows;
  }
  KeepVisible(v);
}

// Ctrl-L: keeps the entries containing the typed text.  False when the list
// must close (nothing qualifies, or an unwind).
bool Qualify(ListView& v) {
  // The prompt takes the list's last row, all of it, until the list is
  // drawn again.
  ui::HideMouse();
  ui::SetColours(ui::LightGrey, ui::Black, ui::Mono::Dim);
  ui::WriteAt(1, 23, std::string(80, ' '));
  ui::ShowCursor();
  std::string answer;
  const std::uint8_t ended = ui::PromptLine(answer, "Enter a name to qualify", 20, ui::PrintableChars(), "", "");
  ui::HideCursor();
  if (ended == state::UnwindCode) return false;
  answer = ui::UpperCase(ui::Trim(answer));
  if (answer.empty()) return true;
  int kept = 0;
  for (int i = 0; i < Picker.Count; ++i)
    if (Contains(ui::UpperCase(Picker.Names[i].view()), answer)) Picker.Names[kept++] = Picker.Names[i];
  if (kept == 0) {
    ui::ShowMessage("No qualifying records, exiting", "", 30);
    platform::Delay(1000);
    return false;
  }
  Picker.Count = kept;
  v.Pos = 0;
  v.Window = 0;
  return true;
}

// A click on the key hints of line 25 (as the picker's frame writes them).
enum class HintClick { None, PageUp, PageDown, First, Last, WindowFirst, WindowLast, Choose, Leave };
// Both ends of a span belong to it, and the columns between spans do nothing: column 15 is PageUp,
// 16 is None, 17 is PageDown.
HintClick HintAt(int column) {
  struct Span { int From, To; HintClick Action; };
  static constexpr Span spans[] = {
      {12, 15, HintClick::PageUp},      {17, 20, HintClick::PageDown},
      {22, 26, HintClick::First},       {28, 32, HintClick::Last},
      {34, 37, HintClick::WindowFirst}, {39, 41, HintClick::WindowLast},
      {45, 66, HintClick::Choose},      {68, 80, HintClick::Leave}};
  for (const Span& s : spans)
    if (column >= s.From && column <= s.To) return s.Action;
  return HintClick::None;
}

// PickRecord turns the first two into LastExitKey (NextField and Quit); for Unwound the unwind
// code already stands there and is left alone.
enum class ListEnd { Chosen, Left, Unwound };

constexpr std::uint8_t RightButton = 'Q';

// Moves the entry but not the window. With 20 rows, 4 columns, 95 entries and the window at 1, the
// last is min(100, 95) - 1 = 94 and the first is 20.
void ToWindowEnd(ListView& v, bool last) {
  v.Pos = last ? std::min((v.Window + PickerColumns) * PickerRows, Picker.Count) - 1
               : v.Window * PickerRows;
}

ListEnd RunList(ListView& v) {
  namespace scan = platform::scan;
  DrawListScreen(v);
  for (;;) {
    DrawList(v);
    // A message said as the list opened stands in the place of the key hints
    // until a key is read; then they come back.
    const bool hintsDisplaced = !ui::StandingMessage.empty();
    const std::uint8_t k = ui::GetKey(ui::keymode::RightButtonQuits, "");
    if (hintsDisplaced) ui::DrawStatusLine(ui::FrameMode::Picker);
    if (k == state::UnwindCode) {
      state::LastExitKey = state::UnwindCode;
      return ListEnd::Unwound;
    }
    if (k == ui::key::Enter || k == ui::key::Tab) return ListEnd::Chosen;
    // The right button reads as 'Q' here: it leaves the list as Esc does.
    if (k == ui::key::Escape || k == RightButton) return ListEnd::Left;
    if (k == ui::key::Locate) {
      if (!Qualify(v)) return state::Unwinding() ? ListEnd::Unwound : ListEnd::Left;
      DrawListScreen(v);
      continue;
    }
    if (k == ui::key::Click) {
      if (ui::MouseRow >= 4 && ui::MouseRow <= 23) {
        const int sc = std::clamp((ui::MouseColumn - 1) / static_cast<int>(PickerName::Capacity), 0, PickerColumns - 1);
        v.Pos = std::min((v.Window + sc) * PickerRows + ui::MouseRow - 4, Picker.Count - 1);
        return ListEnd::Chosen;
      }
      if (ui::MouseRow == 25) {
        switch (HintAt(ui::MouseColumn)) {
          case HintClick::PageUp: PageBy(v, -PickerRows * PickerColumns); break;
          case HintClick::PageDown: PageBy(v, PickerRows * PickerColumns); break;
          case HintClick::First: v.Pos = 0; v.Window = 0; break;
          case HintClick::Last: v.Pos = Picker.Count - 1; v.Window = LastWindow(); break;
          case HintClick::WindowFirst: ToWindowEnd(v, false); break;
          case HintClick::WindowLast: ToWindowEnd(v, true); break;
          case HintClick::Choose: return ListEnd::Chosen;
          case HintClick::Leave: return ListEnd::Left;
          case HintClick::None: ui::ErrorBeep(); break;
        }
        continue;
      }
      ui::ErrorBeep();
      continue;
    }
    if (k != 0) {
      ui::ErrorBeep();
      continue;
    }
    switch (ui::LastScanCode) {
      case scan::Right: MoveColumn(v, 1); break;
      case scan::Left: MoveColumn(v, -1); break;
      case scan::Down:
        if (v.Pos + 1 < Picker.Count) ++v.Pos;
        KeepVisible(v);
        break;
      case scan::Up:
        if (v.Pos > 0) --v.Pos;
        KeepVisible(v);
        break;
      case scan::Home: ToWindowEnd(v, false); break;
      case scan::End: ToWindowEnd(v, true); break;
      case scan::PgUp: PageBy(v, -PickerRows * PickerColumns); break;
      case scan::PgDn: PageBy(v, PickerRows * PickerColumns); break;
      case scan::CtrlPgUp: v.Pos = 0; v.Window = 0; break;
      case scan::CtrlPgDn: v.Pos = Picker.Count - 1; v.Window = LastWindow(); break;
      case scan::F8:
        if (!Qualify(v)) return state::Unwinding() ? ListEnd::Unwound : ListEnd::Left;
        DrawListScreen(v);
        break;
      case scan::AltL:
        if (Looks(v.List)) {
          QuickLook(v.Pos + 1, v.List);
          if (state::Unwinding()) return ListEnd::Unwound;
        } else {
          ui::ErrorBeep();
        }
        break;
      default: ui::ErrorBeep(); break;
    }
  }
}

std::string TitleOf(PickerList list) { return FileKindName(FileOf(list), KindNameForm::Capitalised); }

int ColourOf(PickerList list) {
  std::int16_t colour = 0;
  std::string name;
  FileKindName(FileOf(list), KindNameForm::Capitalised, colour, name);
  return colour;
}

// The list screen on the names loaded, opened on entry start (0-based).
Picked ShowList(PickerList list, int start) {
  ListView v{list, TitleOf(list), ColourOf(list), start, 0};
  ui::SavedScreen saved;
  ui::SaveScreen(saved);
  const bool cursorShown = ui::CursorShown;
  ui::HideCursor();
  OpenWindow(v);
  const ListEnd end = RunList(v);
  std::string result;
  std::uint8_t ended = state::UnwindCode;
  if (end == ListEnd::Chosen) {
    result = Picker.Names[v.Pos].str();
    ended = ui::key::NextField;
  } else if (end == ListEnd::Left) {
    ended = ui::key::Quit;
  }
  ui::RestoreScreen(saved);
  if (cursorShown) ui::ShowCursor();

  if (!result.empty() && ListsNames(list)) {
    store::KeyFile& key = *GlobalsOf(FileOf(list)).NameKey;
    if (KeyFileOpen(key)) {
      int ref = 0;
      std::string text = result;
      // Only the position counts: the key file is left on the chosen name,
      // or on the last key when none is at or after it.
      if (!store::SeekKey(key, ref, text)) (void)store::PriorEntry(key, ref, text);
    }
  }
  ui::ShowMessage("", "", 0);
  return {result, ended};
}

}  // namespace

// The reference is to the shared list, so its contents change when a stale list is loaded again; a
// caller that needs them longer must copy them.
const SortedList& SupplierList() {
  LoadSupplierLists();
  return Picker.Suppliers;
}

const SortedList& SectionList() {
  LoadSupplierLists();
  return Picker.Sections;
}

void SetQuickLookScreen(FileKind kind, QuickLookScreen screen) {
  const int i = LookIndex(kind);
  if (i >= 0) LookScreens[i] = screen;
}

bool HasQuickLookScreen(FileKind kind) {
  const int i = LookIndex(kind);
  return i >= 0 && LookScreens[i] != nullptr;
}

PickerList NamesOf(FileKind kind) {
  switch (kind) {
    case FileKind::Recipe: return PickerList::Recipes;
    case FileKind::Meal: return PickerList::Meals;
    case FileKind::Plan: return PickerList::Plans;
    default: return PickerList::Ingredients;
  }
}

Picked PickRecord(PickerList list, const std::string& name) {
  ui::ShowNote("Loading choices");
  const std::string search = ui::UpperCase(name);
  int start = 0;
  switch (list) {
    case PickerList::Ingredients: start = LoadIngredients(search); break;
    case PickerList::Suppliers: LoadSupplierLists(); start = LoadSorted(Picker.Suppliers, search); break;
    case PickerList::Sections: LoadSupplierLists(); start = LoadSorted(Picker.Sections, search); break;
    case PickerList::LocatedIngredients: start = LoadLocated(search); break;
    case PickerList::Recipes: case PickerList::Meals: case PickerList::Plans:
      start = LoadNames(FileOf(list), search);
      break;
    case PickerList::Cuisines: start = LoadCategories(FileKind::Recipe, search); break;
    case PickerList::Categories: start = LoadCategories(FileKind::Meal, search); break;
  }

  if (Picker.Count == 0) {
    if (state::Unwinding()) return {"", state::UnwindCode};
    state::PendingMessage.clear();
    ui::ShowMessage("No records or items for " + TitleOf(list) + " file", "", 10);
    platform::Delay(1000);
    return {"", ui::key::Quit};
  }
  return ShowList(list, start);
}

std::optional<Picked> PickNamesContaining(FileKind kind, const std::string& text) {
  const PickerList list = NamesOf(kind);
  const std::string search = ui::UpperCase(ui::Trim(text));
  if (search.empty()) return std::nullopt;
  ui::ShowNote("Loading choices");
  LoadNamesContaining(*GlobalsOf(FileOf(list)).NameKey, search,
                      list == PickerList::Ingredients ? MaxIngredientNames : MaxOtherNames);
  if (Picker.Count == 0) {
    ui::EndNote();
    return std::nullopt;
  }
  return ShowList(list, 0);
}

bool FindPickedName(store::KeyFile& key, const Picked& picked, const std::string& name, int& ref) {
  std::string k = name;
  return picked.Key == ui::key::Quit ? store::LookUpKey(key, ref, k) : store::ExactSearch(key, ref, k);
}

void QuickLook(int entry, PickerList list) {
  const FileKind kind = FileOf(list);
  const int i = LookIndex(kind);
  if (i < 0 || LookScreens[i] == nullptr || entry < 1 || entry > Picker.Count) {
    ui::ErrorBeep();
    return;
  }
  store::KeyFile& key = *GlobalsOf(kind).NameKey;
  int ref = 0;
  std::string name = Picker.Names[entry - 1].str();
  // A name of the list is a key: looked up whole, whatever the comment
  // character.
  if (!KeyFileOpen(key) || !store::ExactSearch(key, ref, name)) {
    ui::ErrorBeep();
    return;
  }

  ui::SavedScreen saved;
  ui::SaveScreen(saved);
  int foreground, background;
  ui::GetColours(foreground, background);
  ui::HideMouse();
  const int colour = ColourOf(list);
  // The box: lines 4 to 24, its title and its foot set into the borders.
  ui::SetColours(ui::Black, colour, ui::Mono::Reverse);
  for (int line = 4; line <= 24; ++line) ui::WriteAt(1, line, std::string(80, ' '));
  ui::SetColours(ui::Yellow, colour, ui::Mono::Normal);
  auto border = [](int line, const std::string& text, char left, char right) {
    std::string row(78, ui::Box.DoubleHorizontal);
    const std::size_t at = (78 - text.size()) / 2;
    row.replace(at, text.size(), text);
    ui::WriteAt(1, line, left + row + right);
  };
  border(4, " Quick Look >> " + ui::UpperCase(TitleOf(list)) + " File ", ui::Box.DoubleTopLeft,
         ui::Box.DoubleTopRight);
  for (int line = 5; line <= 23; ++line) {
    ui::WriteAt(1, line, std::string(1, ui::Box.DoubleVertical));
    ui::WriteAt(80, line, std::string(1, ui::Box.DoubleVertical));
  }
  border(24, " Quick Look. Press key to continue. ", ui::Box.DoubleBottomLeft,
         ui::Box.DoubleBottomRight);
  LookScreens[i](ref);
  const std::uint8_t k = ui::WaitKey("Look");
  if (k == state::UnwindCode) state::LastExitKey = state::UnwindCode;
  ui::RestoreScreen(saved);
  ui::SetColours(foreground, background, ui::Mono::Kept);
}

}  // namespace food
