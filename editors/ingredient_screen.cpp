// The ingredient screen: its labels, the place of every field and the values
// drawn with a record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "editors/ingredient_editor.h"
#include "editors/ingredient_fields.h"
#include "food/file_set.h"
#include "nutrition/nutrient_block.h"
#include "state/settings_block.h"
#include "store/data_file.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace editors {

// Ties a field number, and an item number on the vitamin, mineral and exchange lines, to a place
// on the screen and to a text inside the record. PlaceOf answers the first and FieldText the
// second; DrawField joins them. A TextRef points into the record it came from, so Set changes that
// record directly and the reference must not outlive it. DrawIngredientScreen must run before
// DrawIngredientValues, whose values fill the gaps between the labels. The colours are shared
// state, set before the writes that depend on them.
std::string TextRef::Get() const {
  return std::string(Text, std::min<std::size_t>(*Length, static_cast<std::size_t>(Capacity)));
}

// A longer text is cut to the capacity: "spoon" set in a text of capacity 3 leaves "spo" with
// length 3. Bytes beyond the new length keep their old contents, so readers must go by Length.
void TextRef::Set(const std::string& text) const {
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(Capacity));
  std::memcpy(Text, text.data(), n);
  *Length = static_cast<std::uint8_t>(n);
}

namespace {

constexpr char Micro = '\xE6';  // the micro sign of the screen's character set

// The index is the field number, so the order must follow the constants in namespace field. Each
// entry gives the line before the column, the reverse of ui::WriteAt. For fields 23 to 27 the
// column is that of the line's first item.
const FieldPlace Places[IngredientFields] = {
    {5, 8, 20, false, "INGREDIENT FILE"},     {5, 38, 15, false, "Supplier and Section"},
    {5, 64, 15, false, "Supplier and Section"}, {6, 8, 71, false, "INGREDIENT FILE"},
    {7, 8, 6, true, "NUTRITION"},             {7, 19, 3, false, "ING Measurement"},
    {7, 33, 4, true, "SHOPPING LIST"},        {7, 48, 31, false, "Ing Comment Field"},
    {8, 31, 5, true, "Volume Equivalents"},   {8, 37, 3, false, "Volume Equivalents"},
    {8, 48, 5, true, "Volume Equivalents"},   {8, 54, 3, false, "Volume Equivalents"},
    {11, 17, 6, true, "Nutrition"},           {12, 17, 6, true, "User DEFINED Fields"},
    {13, 17, 6, true, "User DEFINED Fields"}, {10, 41, 4, true, "Nutrition"},
    {11, 41, 4, true, "Nutrition"},           {12, 41, 4, true, "Nutrition"},
    {13, 41, 6, true, "Nutrition"},           {9, 66, 4, true, "Nutrition"},
    {10, 66, 6, true, "Nutrition"},           {11, 66, 6, true, "Nutrition"},
    {12, 66, 6, true, "Nutrition"},           {15, 28, 4, true, "Nutrition"},
    {16, 17, 4, true, "Nutrition"},           {19, 8, 4, true, "Nutrition"},
    {21, 39, 4, true, "EXCHANGES"},           {22, 12, 4, true, "EXCHANGES"},
};

int Colour() { return state::Settings.IngredientColour; }

// Among the sixteen text colours, adding 8 to one of the first eight gives its bright counterpart.
void LabelColours() { ui::SetColours(Colour() + 8, ui::Black, ui::Mono::Dim); }
void ValueColours() { ui::SetColours(ui::White, ui::Black, ui::Mono::Normal); }

std::string UnitNote(const food::IngredientRecord& record) {
  return record.Measurement.empty() ? "each   " : "per " + record.Measurement.str() + "   ";
}

// Cuts as well as pads, so a shorter value wipes out the longer one drawn before it and a long one
// cannot run into its neighbour. "per cup" with its three trailing blanks becomes "per cup " at
// width 8.
std::string Padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return text;
}

// Unlike Padded this never cuts: "12.5" at width 6 gets two leading blanks, but a text longer than
// the width is drawn whole and runs on to the right.
std::string RightAligned(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

void DrawShoppingQuantity(const food::IngredientRecord& record) {
  ValueColours();
  ui::WriteAt(5, 19, Padded(ui::FormatNumber(record.ShoppingQuantity, 8), 10));
}

}  // namespace

// The item number k counts from 1 and matters only for the line fields. The second lines continue
// the count, hence k - 6 and k - 5: vitamin 8 stands at 17 + 11 * 2 = column 39, exchange 6 at 12
// + 21 = column 33. The clamp keeps a field number outside the table from reading past it.
FieldPlace PlaceOf(int f, int k) {
  FieldPlace p = Places[std::clamp(f, 0, IngredientFields - 1)];
  switch (f) {
    case field::VitaminsLine1: p.Column = 28 + 11 * (k - 1); break;
    case field::VitaminsLine2: p.Column = 17 + 11 * (k - 6); break;
    case field::Minerals: p.Column = 8 + 9 * (k - 1); break;
    case field::Exchanges1: p.Column = 39 + 12 * (k - 1); break;
    case field::Exchanges2: p.Column = 12 + 21 * (k - 5); break;
    default: break;
  }
  return p;
}

// Items are numbered through across two lines: vitamins 1 to 5 and 6 to 11, exchanges 1 to 4 and 5
// to 8. Fields below VitaminsLine1 fall into the default too, where the result means nothing, so
// callers test the field first.
int FirstItem(int f) {
  switch (f) {
    case field::VitaminsLine2: return 6;
    case field::Exchanges2: return 5;
    default: return 1;
  }
}

int LastItem(int f) {
  switch (f) {
    case field::VitaminsLine1: return 5;
    case field::VitaminsLine2: return 11;
    case field::Exchanges1: return 4;
    default: return 8;
  }
}

// The reference returned is writable and leads into r itself. Item numbers are clamped before they
// become array indexes from 0, and a field number not listed ends up at the exchanges.
TextRef FieldText(food::IngredientRecord& r, int f, int k) {
  switch (f) {
    case field::Name: return RefOf(r.Name);
    case field::Section: return RefOf(r.Section);
    case field::Supplier: return RefOf(r.Supplier);
    case field::Description: return RefOf(r.Description);
    case field::Cost: return RefOf(r.Cost);
    case field::Measurement: return RefOf(r.Measurement);
    case field::InStock: return RefOf(food::InStock(r));
    case field::Comment: return RefOf(r.Comment);
    case field::VolumeQuantity: return RefOf(r.VolumeQuantity);
    case field::VolumeMeasure: return RefOf(r.VolumeMeasure);
    case field::OtherQuantity: return RefOf(r.OtherQuantity);
    case field::OtherMeasure: return RefOf(r.OtherMeasure);
    case field::Sodium: return RefOf(r.Sodium);
    case field::User1: return RefOf(r.UserValue1);
    case field::User2: return RefOf(r.UserValue2);
    // The Minerals array also holds the three fat figures and the fiber, in elements 8 to 11. The
    // mineral line is clamped to items 1 to 8, elements 0 to 7, so it cannot reach them.
    case field::MonoFat: return RefOf(r.Minerals[8]);
    case field::PolyFat: return RefOf(r.Minerals[9]);
    case field::SaturatedFat: return RefOf(r.Minerals[10]);
    case field::Cholesterol: return RefOf(r.Cholesterol);
    case field::Fiber: return RefOf(r.Minerals[11]);
    case field::Fat: return RefOf(r.Fat);
    case field::Protein: return RefOf(r.Protein);
    case field::Carbohydrate: return RefOf(r.Carbohydrate);
    case field::VitaminsLine1:
    case field::VitaminsLine2: return RefOf(r.Vitamins[std::clamp(k, 1, 11) - 1]);
    case field::Minerals: return RefOf(r.Minerals[std::clamp(k, 1, 8) - 1]);
    default: return RefOf(r.Exchanges[std::clamp(k, 1, 8) - 1]);
  }
}

// A number is trimmed first, since blanks stored with it would push it away from the right edge.
// The colours are set here, so a caller may have left others in force.
void DrawField(food::IngredientRecord& record, int f, int k) {
  const FieldPlace p = PlaceOf(f, k);
  const std::string text = FieldText(record, f, k).Get();
  ValueColours();
  ui::WriteAt(p.Column, p.Line, p.Number ? RightAligned(ui::Trim(text), p.Width) : Padded(text, p.Width));
}

void DrawIngredientScreen(IngredientMode mode) {
  const bool list = mode == IngredientMode::ShoppingList;
  ui::DrawRecordFrame(list ? "SHOPPING LIST" : "INGREDIENT FILE", Colour());
  LabelColours();
  const std::string micro(1, Micro);
  struct Label {
    int Column, Line;
    std::string Text;
  };
  // The gaps in these texts are measured for the values: "Name:" starts at column 3 and is five
  // long, so the name's field begins at column 8. Moving a label means changing Places, or the
  // fixed positions in DrawIngredientValues, with it.
  const Label labels[] = {
      {3, 5, "Name:"},
      {29, 5, " Section"},
      {55, 5, "Supplier:"},
      {3, 6, "Desc:"},
      {3, 7, "Cost:       per:     In Stock:       Comment:"},
      {2, 8, "[Equivalents(Qty Me)] Volume:           Other:"},
      {60, 9, "Fiber:      g"},
      {5, 10, "BASIC NUTRITION:           Mono UFA:      g              Fat:      g"},
      {10, 11, "Sodium:      mg  Poly Un Fat A:      g          Protein:      g"},
      {27, 12, "Sat Fat Acids:      g    Carbohydrates:      g"},
      {29, 13, "Cholesterol:      mg"},
      {54, 13, "Calories:"},
      {6, 12, state::Settings.UserNutrientName1.str()},
      {6, 13, state::Settings.UserNutrientName2.str()},
      {5, 15, "VITAMINS:            A:    iu  B1:    mg  B2:    mg  B6:    mg B12:    " + micro + "g"},
      {15, 16, "C:         D:    iu   E:    iu Fol:    " + micro + "g Nia:    mg Pan:    mg"},
  };
  for (const Label& l : labels) ui::WriteAt(l.Column, l.Line, l.Text);
  if (list) {
    ui::WriteAt(5, 18, "Specified quantity for this record on shopping list is:");
    ui::WriteAt(3, 21, "Enter new quantity:        (then PgDn, PgUp, ^Begin, or ^End)");
    ui::WriteAt(30, 22, "(^D to delete from list; <Esc>=all done)");
  } else {
    ui::WriteAt(5, 18, "MINERALS: in mg");
    ui::WriteAt(5, 19, "Ca:      Mg:      Zn:      Mn:       K:       P:      Fe:      Cu:");
    ui::WriteAt(5, 21, "EXCHANGE QUANTITIES:         Milk:      Bread:      Vegie:      Fruit:");
    ui::WriteAt(8, 22, "Fat:      LoFat Meat/Pro:     MedFat Meat/Pro:      HiFat Meat/Pro:");
  }
}

void DrawIngredientValues(const food::IngredientRecord& shown, IngredientMode mode) {
  const bool list = mode == IngredientMode::ShoppingList;
  // FieldText hands out writable references and needs a record that is not const, so the drawing
  // works on a copy.
  food::IngredientRecord record = shown;
  ui::HideMouse();
  ValueColours();
  const int count = food::IngredientData.Handle.IsOpen() ? store::LiveRecords(food::IngredientData) : 0;
  ui::SetColours(ui::Black, Colour(), ui::Mono::Reverse);
  ui::WriteAt(40, 3, RightAligned(std::to_string(count), 5));
  for (int f = 0; f < IngredientFields; ++f) {
    if (f >= field::VitaminsLine1) {
      if (list && f >= field::Minerals) break;
      for (int k = FirstItem(f); k <= LastItem(f); ++k) DrawField(record, f, k);
    } else if ((f == field::User1 && state::Settings.UserNutrientName1.empty()) ||
               (f == field::User2 && state::Settings.UserNutrientName2.empty())) {
      // A user value without a name in the settings would stand on the screen with no label.
      continue;
    } else {
      DrawField(record, f, 0);
    }
  }
  LabelColours();
  const std::string unit = UnitNote(record);
  ui::WriteAt(22, 10, Padded(unit, 8));
  ui::WriteAt(15, 15, Padded(unit, 8));
  if (!list) {
    // These two notes belong to the mineral and exchange headings, which the shopping list does
    // not show.
    ui::WriteAt(21, 18, Padded(unit, 8));
    ui::WriteAt(26, 21, Padded(unit, 8));
  }
  // Calories and percentages are no fields of the screen: they are figured from the record at each
  // drawing, so they follow a change only when the values are drawn again.
  nutrition::ConvertedIngredient converted;
  nutrition::IngredientToTotals(record, converted);
  const nutrition::NutrientTotals& t = converted.Totals;
  namespace slot = nutrition::slot;
  ValueColours();
  ui::WriteAt(66, 13, RightAligned(std::to_string(std::lround(t.Basic[slot::Calories])), 6));
  // The order must match the lines of Fat, Protein and Carbohydrate, 10 to 12, because i picks
  // both the share and the line. A share of 7.6 is drawn as "( 8%)"; one of 100 takes a column
  // more.
  const int shares[3] = {slot::PercentFat, slot::PercentProtein, slot::PercentCarbohydrate};
  for (int i = 0; i < 3; ++i) {
    const float share = t.Basic[shares[i]];
    std::string text = "(";
    text += RightAligned(std::to_string(static_cast<int>(std::lround(share))), 2);
    text += "%)";
    ui::WriteAt(73, 10 + i, text);
  }
  if (list) DrawShoppingQuantity(record);
}

}  // namespace editors
