/*
 * Prints the boxed nutrition block on the screen or in a report, and puts the error that a record
 * carries in its cost into words. NutritionScreen is the interactive way in: it chooses between an
 * error notice, a notice that the display is off, and ShowNutrition, then waits for a key and puts
 * the screen back. ShowNutrition copies the packed totals into a Figures and writes the block row
 * by row through ContentLine, with PercentText supplying the allowance percentages. A negative
 * cost marks totals that could not be figured, so the cost has to be tested before any figure is
 * shown. The settings decide which sections appear, and the allowances come from the conversion
 * table, which must be loaded first.
 */
#include "nutrition/nutrition_display.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "food/file_table.h"
#include "measures/conversion_table.h"
#include "nutrition/report_text.h"
#include "platform/screen.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace nutrition {

namespace {

std::string Whole(float value, int width) { return FixedNumber(value, width, 0); }

// A figure as the number format writes it in width 7, right-aligned in the
// width of its place in the block.
std::string Figure(float value, int width) {
  // An infinite or undefined figure shows as a question mark of the same width, so the columns
  // after it stay in place.
  if (!std::isfinite(value)) return PadLeft("?", static_cast<std::size_t>(width));
  return PadLeft(ui::FormatNumber(value, 7), static_cast<std::size_t>(width));
}

// The block's figures, copied out of a record's packed totals.
struct Figures {
  // The group order and the twelve singles in each must match NutrientTotals, because Copy moves
  // all 192 bytes in one go.
  float Basic[12], Vitamins[12], Minerals[12], Exchanges[12];
};

Figures Copy(const NutrientTotals& totals) {
  Figures f;
  // NutrientTotals is packed and may lie unaligned inside a record; copying the bytes gives
  // aligned arrays that can be used through ordinary float pointers.
  std::memcpy(&f, &totals, sizeof f);
  return f;
}

// One entry of a vitamin or mineral line: the value, its label and, when it
// has an allowance slot, the percentage text padded to its width.
std::string Entry(float value, int valueWidth, std::string_view label, float allowance, int percentWidth,
                  Display mode) {
  std::string s = Figure(value, valueWidth);
  s += label;
  // A label with a percentage ends in an open parenthesis, which the text from PercentText closes.
  // A percentWidth of 0 leaves the percentage out, and such a label has no parenthesis.
  if (percentWidth > 0) s += PadRight(PercentText(value, allowance, mode), percentWidth);
  return s;
}

void FrameLine(char left, char fill, char right) {
  std::string line(1, left);
  // The two corner characters come on top of BlockWidth, just as ContentLine adds its two borders,
  // so frame and rows end in the same column.
  line.append(BlockWidth, fill);
  line += right;
  ui::WriteLineToOutput(line);
}

void ContentLine(std::string text) {
  text = PadRight(std::move(text), BlockWidth);
  ui::WriteLineToOutput(ui::Box.DoubleVertical + text + ui::Box.DoubleVertical);
}

void Separator() { FrameLine(ui::Box.LeftTee, ui::Box.SingleHorizontal, ui::Box.RightTee); }

// Allowance slots count from 1 while the figures count from 0, so the figure at index k goes with
// slot k + 1: VitaminB12 is index 4 and takes slot 5.
float Vitamin(int slot) { return measures::VitaminAllowance(slot); }
float Mineral(int slot) { return measures::MineralAllowance(slot); }

// The widths in each row, labels included, add up to 77 characters; the first is 15 + 22 + 5 + 8 +
// 11 + 6 + 10. A change to one label or width has to be made good elsewhere in the same row.
void WriteVitamins(const Figures& f, Display mode) {
  const float* v = f.Vitamins;
  ContentLine("VITAMINS(%RDA):" + Entry(v[slot::VitaminA], 22, "iu A(", Vitamin(1), 8, mode) +
              Entry(v[slot::VitaminB1], 11, "mg B1(", Vitamin(2), 10, mode));
  ContentLine(Entry(v[slot::VitaminB2], 12, "mg B2(", Vitamin(3), 8, mode) +
              Entry(v[slot::VitaminB6], 11, "mg B6(", Vitamin(4), 8, mode) +
              Entry(v[slot::VitaminB12], 10, "mcg B12(", Vitamin(5), 8, mode));
  ContentLine(Entry(v[slot::VitaminC], 12, "mg C(", Vitamin(6), 8, mode) +
              Entry(v[slot::VitaminD], 12, "iu D(", Vitamin(7), 8, mode) +
              Entry(v[slot::VitaminE], 11, "iu E(", Vitamin(8), 11, mode));
  ContentLine(Entry(v[slot::FolicAcid], 12, "mcg Fol(", Vitamin(9), 8, mode) +
              Entry(v[slot::Niacin], 9, "mg Nia(", Vitamin(10), 8, mode) +
              Entry(v[slot::PantothenicAcid], 9, "mg Pan(", Vitamin(11), 9, mode));
}

void WriteMinerals(const Figures& f, Display mode) {
  const float* m = f.Minerals;
  ContentLine("MINERALS (%RDA):" + Entry(m[slot::Zinc], 11, "mg Zinc(", Mineral(3), 8, mode) +
              Entry(m[slot::Iron], 14, "mg Iron(", Mineral(7), 12, mode));
  // Potassium and manganese would be slots 5 and 4, which never hold an allowance, so they are
  // shown without a percentage.
  ContentLine(Entry(m[slot::Potassium], 7, "mg Potassium", 0, 0, mode) +
              Entry(m[slot::Phosphorus], 8, "mg Phosphorous(", Mineral(6), 8, mode) +
              Entry(m[slot::Copper], 7, "mg Copper(", Mineral(8), 10, mode));
  ContentLine(Entry(m[slot::Manganese], 7, "mg Manganese", 0, 0, mode) +
              Entry(m[slot::Magnesium], 8, "mg Magnesium(", Mineral(2), 8, mode) +
              Entry(m[slot::Calcium], 9, "mg Calcium(", Mineral(1), 9, mode));
}

void WriteExchanges(const Figures& f) {
  const float* x = f.Exchanges;
  ContentLine("EXCHANGES:" + Figure(x[slot::Milk], 10) + " Milk" + Figure(x[slot::Bread], 11) + " Bread" +
              Figure(x[slot::Vegetable], 11) + " Vegie" + Figure(x[slot::Fruit], 11) + " Fruit ");
  ContentLine(Figure(x[slot::FatExchange], 8) + " Fat" + Figure(x[slot::LowFatMeat], 8) + " LoFat Mt/Pro" +
              Figure(x[slot::MediumFatMeat], 8) + " MedFat Mt/Pro" + Figure(x[slot::HighFatMeat], 8) +
              " HiFat Mt/Pro ");
}

// The user nutrients that have a caption, on one line; none, no line.
void WriteUserNutrients(const Figures& f) {
  const state::SettingsBlock& s = state::Settings;
  // The setting is held to 0 through 9 decimals before it is used for formatting.
  const int decimals = s.NutritionDecimals < 0 ? 0 : (s.NutritionDecimals > 9 ? 9 : s.NutritionDecimals);
  std::string line;
  auto add = [&](float value, std::string_view caption) {
    if (caption.empty()) return;
    // Each nutrient fills 29 characters, so the second starts in a fixed column when both have
    // captions and moves to the left edge when the first has none.
    line += PadRight(FixedNumber(value, 7, decimals) + " " + std::string(caption), 29);
  };
  add(f.Basic[slot::UserValue1], s.UserNutrientName1.view());
  add(f.Basic[slot::UserValue2], s.UserNutrientName2.view());
  if (!line.empty()) ContentLine(line);
}

bool WithCost(Display mode) { return mode == Display::Screen || mode == Display::Report; }

// A plan's week as one day: every figure divided by 7 (the calories and the
// shares of them worked out again), the cost kept as the week's.
Figures AverageDay(const NutrientTotals& week) {
  NutrientTotals day{};
  // The factor is not negative, so AddScaled ignores the empty quantity text. It also scales the
  // percentage slots, turning a 35% share into 5%, which is why FigureCalories has to run
  // afterwards.
  AddScaled(day, week, "", 1.0f / 7.0f);
  FigureCalories(day);
  Figures f = Copy(day);
  // Taking the cost unscaled also keeps a negative error cost as it was, for the test in
  // ShowNutrition.
  f.Basic[slot::Cost] = Copy(week).Basic[slot::Cost];
  return f;
}

// A box over the window's middle (lines 7 to 15) for what stands in the
// place of the figures: a heading and up to three lines of text, the first
// at column 9, the others at column `further`.
void NoticeBox(const std::string& heading, const std::string (&text)[3], int further) {
  const std::string bar(70, ui::Box.DoubleHorizontal);
  ui::WriteAt(5, 7, ui::Box.DoubleTopLeft + bar + ui::Box.DoubleTopRight);
  for (int line = 8; line <= 14; ++line)
    ui::WriteAt(5, line, ui::Box.DoubleVertical + std::string(70, ' ') + ui::Box.DoubleVertical);
  std::string bottom = ui::Box.DoubleBottomLeft + bar + ui::Box.DoubleBottomRight;
  const std::string press = "Press any key to continue.";
  // The prompt overwrites as many border characters as it has itself, so the line stays 72 wide:
  // (72 - 26) / 2 puts 23 characters before it.
  bottom.replace((bottom.size() - press.size()) / 2, press.size(), press);
  ui::WriteAt(5, 15, bottom);
  ui::WriteAt(7, 9, heading);
  for (int i = 0; i < 3; ++i)
    if (!text[i].empty()) ui::WriteAt(i == 0 ? 9 : further, 11 + i, text[i]);
}

// What the window says when the display of nutrition is off, and how it
// comes back on.
void ExplainDisplayOff() {
  const std::string place = "TAV > Custom Settings > Nutrition Options.";
  // With NutritionAsk at 1 the user can also turn the display on by answering a question when
  // printing, so that way is named first.
  if (state::Settings.NutritionAsk == 1) {
    NoticeBox("Nutrition display is off.",
              {"To show it, answer Y to \"Display Nutritional Information\" when",
               "you print, or set Display Nutrition to YES in", place},
              9);
  } else {
    NoticeBox("Nutrition display is off.",
              {"To show it, set Display Nutrition to YES (or ASK) in", place, ""}, 9);
  }
}

}  // namespace

std::string PercentText(float value, float allowance, Display mode) {
  // Written as a negated test so that an undefined allowance is caught along with zero and
  // negative ones, before the division.
  if (!(allowance > 0)) return "na%)";
  double p = 100.0 * static_cast<double>(value) / static_cast<double>(allowance);
  // Plan reports pass the totals of the whole week, so the share is brought down to one day: 420
  // against an allowance of 60 is 700%, shown as 100%. PlanScreen needs no division here because
  // AverageDay has already made it.
  if (mode == Display::PlanReport) p /= 7;
  char sign = '%';
  // Very large percentages are shown as multiples to keep the text short: 150000% becomes 1500x.
  if (p >= 100000) {
    p /= 100;
    sign = 'x';
  }
  if (!std::isfinite(p)) return std::string("?") + sign + ")";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", std::round(p));
  std::string text = buffer;
  // A small negative share such as -0.3 rounds to minus zero, which would print with its sign.
  if (text == "-0") text = "0";
  return text + sign + ")";
}

void ShowNutrition(const NutrientTotals& totals, Display mode) {
  const bool screen = mode == Display::Screen || mode == Display::ScreenPlain || mode == Display::PlanScreen;
  if (screen) {
    ui::OutputToScreen();
    platform::GotoXY(23, 5);
    if (mode == Display::ScreenPlain) ui::WriteLineToOutput();
  }
  if (!state::DisplayNutrition) return;
  // PlanReport keeps the week's totals in the figures, and only its percentages are per day.
  const Figures f = mode == Display::PlanScreen ? AverageDay(totals) : Copy(totals);
  if (f.Basic[slot::Cost] < 0) {
    ui::WriteLineToOutput("   **  Nutritional Information could not be figured because of errors.  **");
    return;
  }
  // Set only after both early returns, so the single reset at the end is enough.
  ui::NutritionOutputActive = true;
  if (mode == Display::Report) ui::WriteToOutput(std::string(20, ' '));
  if (WithCost(mode)) ui::WriteLineToOutput(" Nutritional information per serving ");
  if (mode == Display::PlanScreen) ui::WriteLineToOutput(" Average per day of the plan ");

  const float* b = f.Basic;
  const float* m = f.Minerals;
  FrameLine(ui::Box.DoubleTopLeft, ui::Box.DoubleHorizontal, ui::Box.DoubleTopRight);
  ContentLine("NUTRITION:" + Whole(b[slot::Sodium], 8) + "mg Sodium" + Whole(b[slot::Cholesterol], 7) +
              "mg Cholesterol" + Whole(m[slot::Fiber], 12) + "g Crude Fiber    ");
  ContentLine(Whole(m[slot::MonoUnsaturatedFat], 9) + "g Mono Un Fat Acid" +
              Whole(m[slot::PolyUnsaturatedFat], 8) + "g Poly Un Fat Acid" + Whole(m[slot::SaturatedFat], 7) +
              "g Sat Fatty Acid ");
  // FigureCalories limits each share to 99, which is why two characters are enough for the
  // percentages.
  ContentLine(Whole(b[slot::Fat], 9) + "g Fat(" + Whole(b[slot::PercentFat], 2) + "%) " +
              Whole(b[slot::Protein], 7) + "g Prot(" + Whole(b[slot::PercentProtein], 2) + "%) " +
              Whole(b[slot::Carbohydrate], 7) + "g Carbs(" + Whole(b[slot::PercentCarbohydrate], 2) + "%) " +
              Whole(b[slot::Calories], 8) + " Calories ");
  WriteUserNutrients(f);

  const state::SettingsBlock& s = state::Settings;
  if (s.ShowVitamins) {
    Separator();
    WriteVitamins(f, mode);
  }
  if (s.ShowMinerals) {
    Separator();
    WriteMinerals(f, mode);
  }
  if (s.ShowExchanges) {
    Separator();
    WriteExchanges(f);
  }
  if (WithCost(mode)) {
    const float cost = b[slot::Cost];
    // Six characters hold 999.99 at most, so from 1000 up the decimals are dropped. The week's
    // cost below has seven characters and so changes over at 10000.
    ContentLine("Cost per serving $" + FixedNumber(cost, 6, cost < 1000 ? 2 : 0));
  }
  if (mode == Display::PlanScreen) {
    const float cost = b[slot::Cost];
    ContentLine("Cost of the week $" + FixedNumber(cost, 7, cost < 10000 ? 2 : 0));
  }
  FrameLine(ui::Box.DoubleBottomLeft, ui::Box.DoubleHorizontal, ui::Box.DoubleBottomRight);
  if (mode == Display::PlanReport && (s.ShowVitamins || s.ShowMinerals))
    ui::WriteLineToOutput("     RDA percent is average per day for 7 days.");
  ui::NutritionOutputActive = false;
}

int ErrorCode(float cost) { return static_cast<int>(std::lround(cost)); }

int ErrorLine(float cost) {
  const double whole = std::trunc(static_cast<double>(cost));
  // The fraction is taken in double and rounded, because a single cannot hold -6.03 exactly and
  // cutting it off could give the line before.
  return static_cast<int>(std::lround(std::fabs(100.0 * (static_cast<double>(cost) - whole))));
}

ErrorLines ExplainError(const food::RecipeRecord& record) {
  float cost = 0;
  std::memcpy(&cost, &record.Totals[0], sizeof cost);
  // A cost that is not negative carries no error, and both lines come back empty.
  if (!(cost < 0)) return {};
  const int e = ErrorCode(cost), n = ErrorLine(cost);
  const std::string q = "\"";
  // The line number is checked before it is used as an index; outside 1 to RecipeLines the name
  // stays empty and the message shows empty quotes.
  const std::string name = n >= 1 && n <= food::RecipeLines ? record.ItemNames[n - 1].str() : std::string();
  const std::string quoted = q + name + q;
  switch (e) {
    case -1: return {"ERROR: " + quoted + " is not in the INGREDIENT FILE.", ""};
    case -2: return {"ERROR: " + quoted + " is not in the RECIPE FILE.", ""};
    case -3: return {"ERROR: RECIPE " + quoted + " has an error.", ""};
    case -4:
      return {"ERROR: RECIPE record " + quoted + " is calling this one,",
              "or calling another recipe which is calling this one."};
    case -5:
      return {"ERROR: RECIPE record " + quoted + " recipe reached", "10 total calls to other recipes here."};
    case -6:
      return {"ERROR: " + quoted + ", cannot convert measurement> " +
                  (n >= 1 && n <= food::RecipeLines ? record.Measures[n - 1].str() : std::string()),
              ""};
    case -7: return {"ERROR: " + quoted + ", cannot reference meals", ""};
    case -10: {
      const std::string tail = "has error or cannot convert measurement.";
      // The extra items' text and the tail do not fit one line of the box.
      if (n >= food::PlanDayLines + 1) return {"ERROR: Extra Recipes/Meals/Ingredients", tail};
      // The plan line gives a weekday only together with StartDay, the day on which the user's
      // plans begin.
      const std::string day = ui::Trim(food::WeekdayName(food::PlanLineWeekday(n, state::Settings.StartDay)));
      return {"ERROR: " + day + " " + std::string(food::MealName(food::PlanLineMeal(n))) + " " + tail, ""};
    }
    default: return {"ERROR: unknown error " + std::to_string(e) + " on line " + std::to_string(n) + ".", ""};
  }
}

// Screen, colours and cursor are saved on entry and put back after the key, so the caller finds
// its display as it left it. Only the first quantity, measure and name of the record are used for
// the OneLine heading.
void NutritionScreen(food::RecipeRecord& record, food::FileKind file, NutritionOf what) {
  ui::SavedScreen saved;
  ui::SaveScreen(saved);
  ui::HideMouse();
  int foreground = 0, background = 0;
  ui::GetColours(foreground, background);

  std::int16_t colour = state::Settings.RecipeColour;
  std::string kind;
  food::FileKindName(file, food::KindNameForm::Capitalised, colour, kind);
  ui::SetColours(colour + 8, ui::Black, ui::Mono::Dim);
  for (int line = 2; line <= 24; ++line) ui::WriteAt(1, line, std::string(80, ' '));

  const bool singleLine = what == NutritionOf::OneLine;
  if (singleLine) {
    // Line 5: the block's frame begins on line 6.
    ui::WriteAt(23, 5,
                "Nutritional info for " + record.Quantities[0].str() + " " + record.Measures[0].str() + " " +
                    record.ItemNames[0].str());
  }

  float cost = 0;
  std::memcpy(&cost, &record.Totals[0], sizeof cost);
  // The error is tested before the display setting, so a record that could not be figured is
  // explained even when the display of nutrition is off.
  if (cost < 0) {
    const ErrorLines text = ExplainError(record);
    NoticeBox("Nutritional information and cost could not be figured:", {text.First, text.Second, ""}, 16);
  } else if (!state::DisplayNutrition) {
    ExplainDisplayOff();
  } else {
    NutrientTotals totals;
    std::memcpy(&totals, record.Totals, sizeof totals);
    const Display mode = singleLine                       ? Display::ScreenPlain
                         : file == food::FileKind::Plan ? Display::PlanScreen
                                                          : Display::Screen;
    ShowNutrition(totals, mode);
  }
  // Read before the cursor is hidden, so that it is shown again only if it was on.
  const bool cursorShown = ui::CursorShown;
  ui::HideCursor();
  const std::uint8_t key = ui::WaitKey("Display Nutrition");
  // The unwind code is passed on in LastExitKey because this function returns nothing to its
  // caller.
  if (key == state::UnwindCode) state::LastExitKey = state::UnwindCode;
  ui::RestoreScreen(saved);
  ui::SetColours(foreground, background, ui::Mono::Kept);
  if (cursorShown) ui::ShowCursor();
}

// Returns true when the exchanges were worked out again, even if all came out empty. FillExchanges
// clears the old texts first, so exchanges typed by hand are lost while the setting is on; with it
// off the ingredient is left untouched.
bool FillExchangesWhenOn(food::IngredientRecord& ingredient) {
  if (!state::Settings.AutoFillExchanges) return false;
  FillExchanges(ingredient);
  return true;
}

}  // namespace nutrition
