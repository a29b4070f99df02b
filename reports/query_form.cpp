// The query form: the ingredient screen with the query's own labels, thirty
// fields of criteria, operators and the joint, Ctrl-G lists, Ctrl-D to clear,
// mouse clicks, and the confirming question.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "food/file_table.h"
#include "food/picker.h"
#include "measures/conversion.h"
#include "reports/query.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace reports {

namespace {

namespace key = ui::key;
using state::Unwinding;

// Field numbers of the form.
namespace qfield {
// The numbers are the row numbers of the table in PlaceOf and the order in which Move travels.
// Fat, Protein and Carbohydrate must stay next to each other, because EditCurrent takes the hint's
// word by the distance from Fat. Fields 6 and 7 stand for different things by file: stock and its
// operator for ingredients, the two ingredient names for the rest.
constexpr int Name = 0, SectionField = 1, Cost = 2, CostOperator = 3, Measurement = 4, Supplier = 5,
              StockOrIngredient1 = 6, StockOperatorOrIngredient2 = 7, Joint = 8, NutritionOperator = 9,
              Sodium = 10, User1 = 11, User2 = 12, MonoFat = 13, PolyFat = 14, SaturatedFat = 15,
              Cholesterol = 16, Fiber = 17, Fat = 18, Protein = 19, Carbohydrate = 20, Calories = 21,
              VitaminsLine1 = 22, VitaminOperator = 23, VitaminsLine2 = 24, MineralOperator = 25,
              Minerals = 26, Exchanges1 = 27, Exchanges2 = 28, ExchangeOperator = 29;
}

// The kind of a field settles three things: the characters it accepts, whether it is drawn to the
// right (numbers) or to the left, and whether its text is upper-cased after editing.
enum class Kind { Number, Text, Operator, Joint };

// A text of the query, whatever its capacity.
struct Slot {
  // Points at the length and the characters of a text inside Query and owns nothing, so Set
  // changes the query itself.
  std::uint8_t* Length;
  char* Text;
  int Capacity;
  // Bounded by the capacity, so a length byte that is too large does not lead past the text.
  std::string Get() const { return std::string(Text, std::min<int>(*Length, Capacity)); }
  void Set(const std::string& s) const {
    // A longer text is cut: 25 characters put into a text of 20 leave the first 20.
    const int n = std::min<int>(static_cast<int>(s.size()), Capacity);
    std::copy_n(s.data(), n, Text);
    *Length = static_cast<std::uint8_t>(n);
  }
};
template <std::size_t N>
Slot SlotOf(ShortString<N>& s) {
  return {&s.Length, s.Text, static_cast<int>(N)};
}

struct Place {
  int Line, Column, Width;
  Kind Type;
};

// These fields hold several items each and are edited by EditLine; the others have one text and
// are used with item 0.
bool IsLine(int f) {
  return f == qfield::VitaminsLine1 || f == qfield::VitaminsLine2 || f == qfield::Minerals ||
         f == qfield::Exchanges1 || f == qfield::Exchanges2;
}
// The item numbers run on from the first line to the second: vitamins 1 to 5 and 6 to 11,
// exchanges 1 to 4 and 5 to 8. One position in Query therefore serves both lines.
int FirstItem(int f) { return f == qfield::VitaminsLine2 ? 6 : f == qfield::Exchanges2 ? 5 : 1; }
int LastItem(int f) {
  switch (f) {
    case qfield::VitaminsLine1: return 5;
    case qfield::VitaminsLine2: return 11;
    case qfield::Exchanges1: return 4;
    default: return 8;
  }
}

// The one place that ties a field number to its text; drawing, editing and the list all go through
// it. It must agree with what DescribeQuery reads, or a value would be typed in one place and
// tested from another.
Slot SlotOfField(FileKind kind, int f, int k) {
  food::IngredientRecord& r = Query.Record;
  switch (f) {
    case qfield::Name: return SlotOf(r.Name);
    case qfield::SectionField: return SlotOf(r.Section);
    case qfield::Cost: return SlotOf(r.Cost);
    case qfield::CostOperator: return SlotOf(Query.CostOperator);
    case qfield::Measurement: return SlotOf(r.Measurement);
    case qfield::Supplier: return SlotOf(r.Supplier);
    case qfield::StockOrIngredient1:
      return kind == FileKind::Ingredient ? SlotOf(food::InStock(r)) : SlotOf(Query.Ingredient1);
    case qfield::StockOperatorOrIngredient2:
      return kind == FileKind::Ingredient ? SlotOf(Query.StockOperator) : SlotOf(Query.Ingredient2);
    case qfield::Joint: return SlotOf(Query.Joint);
    case qfield::NutritionOperator: return SlotOf(Query.NutritionOperator);
    case qfield::Sodium: return SlotOf(r.Sodium);
    case qfield::User1: return SlotOf(r.UserValue1);
    case qfield::User2: return SlotOf(r.UserValue2);
    // The fats and fiber are kept behind the eight minerals, in places 8 to 11, where
    // DescribeQuery takes them for criteria 33 to 36.
    case qfield::MonoFat: return SlotOf(r.Minerals[8]);
    case qfield::PolyFat: return SlotOf(r.Minerals[9]);
    case qfield::SaturatedFat: return SlotOf(r.Minerals[10]);
    case qfield::Cholesterol: return SlotOf(r.Cholesterol);
    case qfield::Fiber: return SlotOf(r.Minerals[11]);
    case qfield::Fat: return SlotOf(r.Fat);
    case qfield::Protein: return SlotOf(r.Protein);
    case qfield::Carbohydrate: return SlotOf(r.Carbohydrate);
    case qfield::Calories: return SlotOf(Query.Calories);
    case qfield::VitaminsLine1:
    // Clamped because an item number outside the line would index past the array; items count from
    // 1, the array from 0.
    case qfield::VitaminsLine2: return SlotOf(r.Vitamins[std::clamp(k, 1, 11) - 1]);
    case qfield::VitaminOperator: return SlotOf(Query.VitaminOperator);
    case qfield::MineralOperator: return SlotOf(Query.MineralOperator);
    case qfield::Minerals: return SlotOf(r.Minerals[std::clamp(k, 1, 8) - 1]);
    case qfield::Exchanges1:
    case qfield::Exchanges2: return SlotOf(r.Exchanges[std::clamp(k, 1, 8) - 1]);
    default: return SlotOf(Query.ExchangeOperator);
  }
}

// Where field f (item k of a line) is edited.  A field is never wider than
// the text that keeps it (the fats and fiber keep 4 characters).
Place PlaceOf(FileKind kind, int f, int k) {
  // One row for each field, in the order of the field numbers. For the fields with several items
  // the column is replaced below.
  static const Place places[QueryFields] = {
      {5, 8, 20, Kind::Text},      {5, 38, 15, Kind::Text},     {5, 64, 6, Kind::Number},
      {5, 76, 1, Kind::Operator},  {6, 8, 3, Kind::Text},       {6, 38, 15, Kind::Text},
      {6, 64, 4, Kind::Number},    {6, 76, 1, Kind::Operator},  {7, 31, 1, Kind::Joint},
      {9, 24, 1, Kind::Operator},  {11, 17, 6, Kind::Number},   {12, 17, 6, Kind::Number},
      {13, 17, 6, Kind::Number},   {10, 41, 6, Kind::Number},   {11, 41, 6, Kind::Number},
      {12, 41, 6, Kind::Number},   {13, 41, 6, Kind::Number},   {9, 66, 6, Kind::Number},
      {10, 66, 6, Kind::Number},   {11, 66, 6, Kind::Number},   {12, 66, 6, Kind::Number},
      {13, 66, 6, Kind::Number},   {15, 28, 4, Kind::Number},   {16, 10, 1, Kind::Operator},
      {16, 17, 4, Kind::Number},   {18, 44, 1, Kind::Operator}, {19, 8, 4, Kind::Number},
      {21, 39, 4, Kind::Number},   {22, 12, 4, Kind::Number},   {23, 23, 1, Kind::Operator},
  };
  Place p = places[std::clamp(f, 0, QueryFields - 1)];
  if (kind != FileKind::Ingredient && f == qfield::StockOrIngredient1) p = {6, 12, 20, Kind::Text};
  if (kind != FileKind::Ingredient && f == qfield::StockOperatorOrIngredient2) p = {6, 50, 20, Kind::Text};
  // The column grows by a fixed step for each item, counted from the first item of that line.
  // Vitamin 1 stands at 28 and vitamin 5 at 28 + 11 * 4 = 72; on the next line vitamin 6 stands at
  // 17 and vitamin 11 at 17 + 11 * 5 = 72.
  switch (f) {
    case qfield::VitaminsLine1: p.Column = 28 + 11 * (k - 1); break;
    case qfield::VitaminsLine2: p.Column = 17 + 11 * (k - 6); break;
    case qfield::Minerals: p.Column = 8 + 9 * (k - 1); break;
    case qfield::Exchanges1: p.Column = 39 + 12 * (k - 1); break;
    case qfield::Exchanges2: p.Column = 12 + 21 * (k - 5); break;
    default: break;
  }
  p.Width = std::min(p.Width, SlotOfField(kind, f, k).Capacity);
  return p;
}

// Fields the form leaves out for this file. Drawing, travelling and clicking all ask here, so a
// hidden field cannot become the current one. The user nutrients count only once they have a name
// in the settings.
bool Exists(FileKind kind, int f) {
  if (kind != FileKind::Ingredient && (f == qfield::Measurement || f == qfield::Supplier)) return false;
  if (f == qfield::User1) return !state::Settings.UserNutrientName1.empty();
  if (f == qfield::User2) return !state::Settings.UserNutrientName2.empty();
  return true;
}

int FileColour(FileKind kind) {
  std::int16_t colour = state::Settings.IngredientColour;
  std::string name;
  food::FileKindName(kind, food::KindNameForm::UpperCase, colour, name);
  return colour;
}

void LabelColours(FileKind kind) { ui::SetColours(FileColour(kind) + 8, ui::Black, ui::Mono::Dim); }
void ValueColours() { ui::SetColours(ui::White, ui::Black, ui::Mono::Normal); }

// Also cuts a text that is longer than the width, so it cannot run into the next label.
std::string Padded(std::string s, int width) {
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

void DrawField(FileKind kind, int f, int k) {
  const Place p = PlaceOf(kind, f, k);
  const std::string text = ui::Trim(SlotOfField(kind, f, k).Get());
  ValueColours();
  // Numbers end at the right edge: "12" in a width of 6 gets four blanks before it. The minimum
  // keeps the unsigned subtraction from wrapping round when the text is wider than the field.
  if (p.Type == Kind::Number)
    ui::WriteAt(p.Column, p.Line, std::string(static_cast<std::size_t>(p.Width) - std::min<std::size_t>(text.size(), p.Width), ' ') + text);
  else
    ui::WriteAt(p.Column, p.Line, Padded(text, p.Width));
}

// Small letters are accepted too, since EditOne turns them into capitals afterwards. The set is
// built at the first call and then kept.
const ui::FieldChars& OperatorChars() {
  static const ui::FieldChars set = [] {
    ui::CharSet s;
    for (char c : {'G', 'L', 'g', 'l'}) s.set(static_cast<unsigned char>(c));
    return ui::FieldChars(s);
  }();
  return set;
}
const ui::FieldChars& JointChars() {
  static const ui::FieldChars set = [] {
    ui::CharSet s;
    for (char c : {'A', 'O', 'a', 'o'}) s.set(static_cast<unsigned char>(c));
    return ui::FieldChars(s);
  }();
  return set;
}

const ui::FieldChars& CharsOf(Kind kind) {
  switch (kind) {
    case Kind::Number: return ui::NumberChars();
    case Kind::Operator: return OperatorChars();
    case Kind::Joint: return JointChars();
    default: return ui::PrintableChars();
  }
}

// The form's fields end on these keys (the record editors' commands, which
// the form treats as "done").
ui::KeySet FormExitKeys() {
  // QueryForm acts on some of these keys itself, such as the field keys, the click and
  // DeleteRecord; with the others it goes on to the confirming question.
  return ui::MakeKeySet({key::AddRecord, key::BeginOfFile, key::DeleteRecord, key::EndOfFile, key::Find,
                         key::PreviousField, key::NextField, key::Print, key::Quit, state::UnwindCode, key::Click,
                         key::NextRecord, key::PreviousRecord, key::Multiply, key::CopyRecord,
                         key::ExportRecord});
}

// Edits one field (item k of a line), ending on keys; returns the key it
// ended with.
std::uint8_t EditOne(FileKind kind, int f, int k, std::uint8_t enteredWith,
                     const ui::KeySet& keys = FormExitKeys()) {
  const Place p = PlaceOf(kind, f, k);
  const Slot slot = SlotOfField(kind, f, k);
  // The editing is done on a copy that is put back whatever key ended it, so a click or a command
  // key does not lose what was typed.
  std::string text = slot.Get();
  ValueColours();
  const std::uint8_t ended =
      ui::EditField(text, p.Column, p.Line, p.Width, CharsOf(p.Type), "QUERY", keys, enteredWith).Key;
  if (p.Type == Kind::Operator || p.Type == Kind::Joint) text = ui::UpperCase(text);
  slot.Set(text);
  // Drawn from the stored text, so it must follow Set; the screen then shows the text as it was
  // capitalised or cut.
  DrawField(kind, f, k);
  return ended;
}

// The list Ctrl-G offers in the section-type field; none for plans.
std::optional<food::PickerList> SectionPicker(FileKind kind) {
  // Without a list the field is edited as plain text and Ctrl-G is not among its keys.
  switch (kind) {
    case FileKind::Ingredient: return food::PickerList::Sections;
    case FileKind::Recipe: return food::PickerList::Cuisines;
    case FileKind::Meal: return food::PickerList::Categories;
    default: return std::nullopt;
  }
}

// A text field with Ctrl-G for the list of the values the file knows.
std::uint8_t EditWithList(FileKind kind, int f, std::optional<food::PickerList> list,
                          std::uint8_t enteredWith) {
  if (!list) return EditOne(kind, f, 0, enteredWith);
  ui::KeySet withList = FormExitKeys();
  // Only this field ends on Ctrl-G; the keys of the other fields do not include it.
  withList.set(key::GetList);
  ui::ShowHint("press ^G to Get a list", 5);
  const std::uint8_t ended = EditOne(kind, f, 0, enteredWith, withList);
  ui::ShowMessage("", "", 0);
  if (ended != key::GetList) return ended;
  const Slot slot = SlotOfField(kind, f, 0);
  const std::string chosen = food::PickRecord(*list, slot.Get()).Name;
  // An empty name means nothing was picked, and the text typed before stays.
  if (!chosen.empty()) {
    slot.Set(chosen);
    DrawField(kind, f, 0);
  }
  // When the program is unwinding out of the list, that has to reach QueryForm, which would
  // otherwise edit the field again.
  return Unwinding() ? state::UnwindCode : key::GetList;  // stay on this field
}

// A line of vitamins, minerals or exchanges: Enter and Up move along it.
std::uint8_t EditLine(FileKind kind, int f, int& position, std::uint8_t enteredWith) {
  // The position may have been left by the other line of the pair: with vitamin 8 current, the
  // first line begins at its last item, 5.
  int k = std::clamp(position, FirstItem(f), LastItem(f));
  std::uint8_t last = enteredWith;
  for (;;) {
    last = EditOne(kind, f, k, last);
    // At the last item Enter is no longer handled here. It is returned, and QueryForm moves on to
    // the next field; Up at the first item does the same backwards.
    if (last == key::NextField && k < LastItem(f)) {
      ++k;
    } else if (last == key::PreviousField && k > FirstItem(f)) {
      --k;
    } else {
      break;
    }
  }
  // Kept in Query, so the same item is current again when the line is re-entered after a question.
  position = k;
  return last;
}

// Returns a reference, so that EditLine and Move change the position in Query. To be asked for
// line fields only: every other field would get the exchange position.
int& LinePosition(int f) {
  if (f == qfield::VitaminsLine1 || f == qfield::VitaminsLine2) return Query.Vitamin;
  if (f == qfield::Minerals) return Query.Mineral;
  return Query.Exchange;
}

// Edits the current field; returns the key it ended with.
std::uint8_t EditCurrent(FileKind kind, std::uint8_t enteredWith) {
  const int f = Query.Field;
  static const char* const shares[] = {"Fat", "Prot", "Carb"};
  if (IsLine(f)) return EditLine(kind, f, LinePosition(f), enteredWith);
  switch (f) {
    case qfield::SectionField: return EditWithList(kind, f, SectionPicker(kind), enteredWith);
    case qfield::Supplier: return EditWithList(kind, f, food::PickerList::Suppliers, enteredWith);
    case qfield::Fat:
    case qfield::Protein:
    case qfield::Carbohydrate: {
      ui::ShowHint(std::string("Follow number by \"%\" to query by percent ") + shares[f - qfield::Fat], 0);
      const std::uint8_t ended = EditOne(kind, f, 0, enteredWith);
      ui::ShowMessage("", "", 0);
      return ended;
    }
    case qfield::Measurement: {
      const std::uint8_t ended = EditOne(kind, f, 0, enteredWith);
      const std::string m = ui::Trim(Query.Record.Measurement.view());
      // Only a warning; the text stays and is searched for as typed.
      if (!m.empty() && !measures::IsKnownMeasurement(m)) ui::ShowMessage("Not a standard measurement", "", 10);
      return ended;
    }
    default: return EditOne(kind, f, 0, enteredWith);
  }
}

// The field (and item) under a click.
void ClickedField(FileKind kind, int line, int column) {
  // Starts as the current field, so a click between the fields changes nothing.
  int f = Query.Field;
  auto item = [](int value, int lo, int hi) { return std::clamp(value, lo, hi); };
  switch (line) {
    case 5: f = column < 29 ? qfield::Name : column < 59 ? qfield::SectionField : column < 71 ? qfield::Cost : qfield::CostOperator; break;
    case 6:
      if (kind == FileKind::Ingredient)
        f = column < 29 ? qfield::Measurement : column < 55 ? qfield::Supplier : column < 71 ? qfield::StockOrIngredient1 : qfield::StockOperatorOrIngredient2;
      else
        f = column < 41 ? qfield::StockOrIngredient1 : qfield::StockOperatorOrIngredient2;
      break;
    case 7: f = qfield::Joint; break;
    case 9: f = column < 32 ? qfield::NutritionOperator : column >= 58 ? qfield::Fiber : f; break;
    case 10: f = column >= 54 ? qfield::Fat : column >= 25 ? qfield::MonoFat : f; break;
    case 11: f = column >= 54 ? qfield::Protein : column >= 25 ? qfield::PolyFat : qfield::Sodium; break;
    case 12: f = column >= 54 ? qfield::Carbohydrate : column >= 25 ? qfield::SaturatedFat : qfield::User1; break;
    case 13: f = column >= 54 ? qfield::Calories : column >= 25 ? qfield::Cholesterol : qfield::User2; break;
    // The inverse of the columns in PlaceOf, with integer division. Vitamin 2 starts at column 39,
    // and (39 - 15) / 11 = 2; its area begins two columns earlier, at 37. The clamp takes clicks
    // beyond either end to the nearest item.
    case 15: f = qfield::VitaminsLine1; Query.Vitamin = item((column - 15) / 11, 1, 5); break;
    case 16:
      if (column < 15) {
        f = qfield::VitaminOperator;
      } else {
        f = qfield::VitaminsLine2;
        // Column 17 gives (17 + 52) / 11 = 6 and column 72 gives 11, the two ends of this line.
        Query.Vitamin = item((column + 52) / 11, 6, 11);
      }
      break;
    case 18: f = column >= 27 ? qfield::MineralOperator : f; break;
    case 19: f = qfield::Minerals; Query.Mineral = item((column + 4) / 9, 1, 8); break;
    case 21: f = qfield::Exchanges1; Query.Exchange = item((column + 3) / 12 - 2, 1, 4); break;
    // Adding 150 and taking off 2 makes the numbers start at 5: column 12 gives 162 / 21 - 2 = 5,
    // column 75 gives 225 / 21 - 2 = 8.
    case 22: f = qfield::Exchanges2; Query.Exchange = item((column + 150) / 21 - 2, 5, 8); break;
    case 23: f = column < 31 ? qfield::ExchangeOperator : f; break;
    default: break;
  }
  // A click on a field this form does not have leaves the current one in place.
  if (Exists(kind, f)) Query.Field = f;
}

// The next field that exists on this form, in the direction of travel.
void Move(FileKind kind, int step) {
  int f = Query.Field;
  do {
    // QueryFields is added so that a step back from field 0 gives 29 and not a negative remainder.
    // The loop ends because the name field exists on every form.
    f = (f + step + QueryFields) % QueryFields;
  } while (!Exists(kind, f));
  Query.Field = f;
  // A line is entered at the end it is reached from, so going backwards passes through its items
  // in reverse.
  if (IsLine(f)) LinePosition(f) = step > 0 ? FirstItem(f) : LastItem(f);
}

}  // namespace

void DrawQueryScreen(FileKind kind) {
  std::string name;
  std::int16_t colour = state::Settings.IngredientColour;
  food::FileKindName(kind, food::KindNameForm::UpperCase, colour, name);
  // The ingredient frame has to come first, as the title, the blanked lines and the query's labels
  // are drawn over it.
  if (QueryScreen.DrawIngredientScreen != nullptr)
    QueryScreen.DrawIngredientScreen();
  else
    ui::DrawRecordFrame("", colour);
  const std::string title = "QUERY OF " + name + " FILE";
  ui::SetColours(ui::Black, colour, ui::Mono::Reverse);
  // The blanks bring the title to a common right edge: one of 20 characters gets 12 before it and
  // ends at column 34, clear of the text at column 40.
  ui::WriteAt(3, 3, Padded(std::string(title.size() < 32 ? 32 - title.size() : 0, ' ') + title, 77));
  ui::WriteAt(40, 3, "Use And/Or and operators.");
  ValueColours();
  // Wipes the ingredient labels of these lines, since the query puts its own there and they differ
  // by file.
  for (int line = 5; line <= 8; ++line) ui::WriteAt(2, line, std::string(78, ' '));
  LabelColours(kind);
  const char* section = kind == FileKind::Ingredient ? " Section"
                        : kind == FileKind::Plan     ? " Comment"
                        : kind == FileKind::Recipe   ? " Cuisine"
                                                     : "Category";
  ui::WriteAt(3, 5, "Name:");
  ui::WriteAt(29, 5, section);
  ui::WriteAt(59, 5, "Cost:       OPER:");
  if (kind == FileKind::Ingredient)
    ui::WriteAt(3, 6, "Meas:                     Supplier:                 In Stock:       OPER:");
  else
    ui::WriteAt(3, 6, "Ingred 1:                             Ingred 2:");
  ui::WriteAt(3, 7, "Specify \"AND\" or \"OR\" query: (AND=All must match; OR=one match to qualify;)");
  ui::WriteAt(5, 9, "Nutrition Operator: (G/L)");
  ui::WriteAt(34, 9, "Press <Esc> when done.");
  // Beside fat, protein and carbohydrate, the three figures that may also be typed as a
  // percentage.
  for (int line = 10; line <= 12; ++line) ui::WriteAt(74, line, "or %");
  ui::WriteAt(5, 16, "OPER:");
  ui::WriteAt(27, 18, "Mineral Operator: (G/L)  G)reater than; L)ess than;");
  ui::WriteAt(5, 23, "Exchange Operator: (G/L)");
  ui::WriteAt(31, 23, "Press ^D to Delete (Clear this query).");
}

void DrawQueryValues(FileKind kind) {
  ui::HideMouse();
  for (int f = 0; f < QueryFields; ++f) {
    if (!Exists(kind, f)) continue;
    if (IsLine(f)) {
      for (int k = FirstItem(f); k <= LastItem(f); ++k) DrawField(kind, f, k);
    } else {
      DrawField(kind, f, 0);
    }
  }
}

// Serves both the first form of a run and Ctrl-D. The redraw comes last, because it shows what the
// query then holds; the current field is not moved.
void ClearQuery(FileKind kind) {
  food::ZeroRecord(Query.Record);
  Query.Calories.clear();
  Query.Ingredient1.clear();
  Query.Ingredient2.clear();
  DrawQueryValues(kind);
}

bool QueryForm(FileKind kind) {
  std::string name;
  std::int16_t colour = 0;
  food::FileKindName(kind, food::KindNameForm::UpperCase, colour, name);
  bool confirmed = false;
  // The field is kept from the last form, which may have been for another file: after an
  // ingredient query that ended on the supplier, a recipe query starts at the name.
  if (!Exists(kind, Query.Field)) Query.Field = 0;
  // Between the fields the menus offer the form's keys as well.
  const ui::KeySet formKeys = FormExitKeys();
  // Has to live as long as the loop; the keys are offered for the lifetime of this object.
  const ui::OfferedKeys offered(formKeys);
  std::uint8_t last = 0;
  for (;;) {
    ui::ShowCursor();
    last = EditCurrent(kind, last);
    if (last == key::NextField) {
      Move(kind, 1);
    } else if (last == key::PreviousField) {
      Move(kind, -1);
    } else if (last == key::GetList) {
      // stays on the field
    } else if (last == key::DeleteRecord) {
      if (ui::AskChoice("Delete (blank) this query", ui::Choices::YesNo, "QUERY") == 'Y') ClearQuery(kind);
      // Leaves with `confirmed` still false, so an unwinding program does not start the search.
      if (Unwinding()) break;
    } else if (last == key::Click) {
      ClickedField(kind, ui::MouseRow, ui::MouseColumn);
    } else if (last == state::UnwindCode) {
      break;
    } else {
      // Reached by the keys not dealt with above. Y confirms and N abandons; any other answer goes
      // back to the form, unless the program is unwinding.
      const char answer = ui::AskChoice("Query the " + name + " file with this information (N=Abandon)",
                                        ui::Choices::YesNo, "QUERY");
      if (answer == 'Y') {
        confirmed = true;
        break;
      }
      if (answer == 'N' || Unwinding()) break;
    }
  }
  // Done only for a confirmed query. Qualifies compares these texts with upper-cased ones, so a
  // text left in small letters would match nothing. The form shows the capitals when it is opened
  // again.
  if (confirmed) {
    food::IngredientRecord& r = Query.Record;
    r.Name = ui::UpperCase(r.Name.view());
    r.Section = ui::UpperCase(r.Section.view());
    r.Supplier = ui::UpperCase(r.Supplier.view());
    r.Measurement = ui::UpperCase(r.Measurement.view());
    Query.Ingredient1 = ui::UpperCase(Query.Ingredient1.view());
    Query.Ingredient2 = ui::UpperCase(Query.Ingredient2.view());
  }
  return confirmed;
}

}  // namespace reports
