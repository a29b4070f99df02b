// The printed form of one ingredient, compared with a text written out from
// the layout: the head lines, then the nutrition block of one measurement
// (ASCII frame characters, as for a printer without the graphic set).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/ingredient_editor.h"
#include "food/records.h"
#include "measures/conversion_table.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/output.h"

namespace {

// The count must not be negative: the cast would turn -1 into a huge size and the string
// constructor would throw. Right and Left therefore need a width no smaller than their text.
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// Right("285", 8) gives five blanks and then 285, the way a figure ends against its unit.
std::string Right(const std::string& text, int width) { return Spaces(width - static_cast<int>(text.size())) + text; }
std::string Left(const std::string& text, int width) { return text + Spaces(width - static_cast<int>(text.size())); }
// 77 columns of content and two bars make 79, the same width as the rule lines. Content over 77
// columns throws in Spaces instead of being cut.
std::string Framed(const std::string& content) { return "|" + Left(content, 77) + "|"; }

TEST(IngredientPrintout, HeadAndNutritionBlockFollowTheLayout) {
  testsupport::ScratchDir dir;
  // The Esc waits in the script until OutputDestination reads it at the end.
  testsupport::StartScreen("Esc");
  state::Settings.IbmPrinter = 0;
  state::DisplayNutrition = true;
  // Only the two allowances set after this can give a percentage: 30 of 60 prints as 50%, 80 of
  // 800 as 10%.
  measures::ClearConversionTable();
  measures::ConversionTable.VitaminAllowances[5] = 60;   // C
  measures::ConversionTable.MineralAllowances[0] = 800;  // calcium

  food::IngredientRecord r;
  food::ZeroRecord(r);
  r.Name = "ROLLED OATS";
  r.Description = "Old-fashioned oats";
  r.Cost = "1.5";
  r.Measurement = "CUP";
  r.Comment = "dry";
  r.VolumeQuantity = "8";
  r.VolumeMeasure = "OZ";
  // Fat counts 9 calories a gram, protein and carbohydrate 4: 45 + 40 + 200 = 285. The shares
  // round to 16%, 14% and 70%.
  r.Fat = "5";
  r.Protein = "10";
  r.Carbohydrate = "50";
  r.Sodium = "5";
  // Elements 8 to 11 share the array with the minerals but print in the nutrition lines, in grams
  // and without a percentage.
  r.Minerals[8] = "2";   // mono-unsaturated fat
  r.Minerals[9] = "3";   // poly-unsaturated fat
  r.Minerals[10] = "1";  // saturated fat
  r.Minerals[11] = "8";  // fiber
  r.Vitamins[5] = "30";  // C
  r.Minerals[0] = "80";  // calcium
  // Iron has an amount but no allowance, so the 4 is printed with na%.
  r.Minerals[6] = "4";   // iron
  r.Exchanges[1] = "3.5";

  ASSERT_TRUE(ui::OpenTempOutput());
  editors::PrintIngredient(r, nutrition::Display::Report);
  ui::OutputDestination("");  // closes the text; Esc at the destination

  const std::string rule = "*" + std::string(77, '-') + "*";
  // The opening parenthesis belongs to the unit label before it, as in "mg Iron(".
  const std::string na = "na%)";
  // A vitamin or mineral left blank keeps its column: Spaces(12) before B2 is as wide as
  // Right("30", 12) before C. Cholesterol, also not set here, prints as 0.
  const std::vector<std::string> expected = {
      "",
      "ROLLED OATS" + Spaces(10) + "$  1.50 per CUP    dry",
      "  Desc:Old-fashioned oats",
      "  Equivalent values; Volume:    8 OZ  Other:      ",
      Spaces(20) + " Nutritional information per serving ",
      rule,
      Framed("NUTRITION:" + Right("5", 8) + "mg Sodium" + Right("0", 7) + "mg Cholesterol" +
             Right("8", 12) + "g Crude Fiber    "),
      Framed(Right("2", 9) + "g Mono Un Fat Acid" + Right("3", 8) + "g Poly Un Fat Acid" + Right("1", 7) +
             "g Sat Fatty Acid "),
      Framed(Right("5", 9) + "g Fat(16%) " + Right("10", 7) + "g Prot(14%) " + Right("50", 7) +
             "g Carbs(70%) " + Right("285", 8) + " Calories "),
      "|" + std::string(77, '-') + "|",
      Framed("VITAMINS(%RDA):" + Spaces(22) + "iu A(" + Left(na, 8) + Spaces(11) + "mg B1(" + Left(na, 10)),
      Framed(Spaces(12) + "mg B2(" + Left(na, 8) + Spaces(11) + "mg B6(" + Left(na, 8) + Spaces(10) +
             "mcg B12(" + Left(na, 8)),
      Framed(Right("30", 12) + "mg C(" + Left("50%)", 8) + Spaces(12) + "iu D(" + Left(na, 8) + Spaces(11) +
             "iu E(" + Left(na, 11)),
      Framed(Spaces(12) + "mcg Fol(" + Left(na, 8) + Spaces(9) + "mg Nia(" + Left(na, 8) + Spaces(9) +
             "mg Pan(" + Left(na, 9)),
      "|" + std::string(77, '-') + "|",
      Framed("MINERALS (%RDA):" + Spaces(11) + "mg Zinc(" + Left(na, 8) + Right("4", 14) + "mg Iron(" +
             Left(na, 12)),
      Framed(Spaces(7) + "mg Potassium" + Spaces(8) + "mg Phosphorous(" + Left(na, 8) + Spaces(7) +
             "mg Copper(" + Left(na, 10)),
      Framed(Spaces(7) + "mg Manganese" + Spaces(8) + "mg Magnesium(" + Left(na, 8) + Right("80", 9) +
             "mg Calcium(" + Left("10%)", 9)),
      "|" + std::string(77, '-') + "|",
      Framed("EXCHANGES:" + Spaces(10) + " Milk" + Right("3.5", 11) + " Bread" + Spaces(11) + " Vegie" +
             Spaces(11) + " Fruit "),
      Framed(Spaces(8) + " Fat" + Spaces(8) + " LoFat Mt/Pro" + Spaces(8) + " MedFat Mt/Pro" + Spaces(8) +
             " HiFat Mt/Pro "),
      Framed("Cost per serving $  1.50"),
      rule,
  };

  const std::vector<std::string> lines =
      testsupport::TextLines(testsupport::ReadFileBytes(dir.file("TAV.TMP")));
  // Stops the test on a different line count, since the loop below indexes both lists by the same
  // number. The whole printout is shown on failure.
  ASSERT_EQ(lines.size(), expected.size()) << testsupport::ReadFileBytes(dir.file("TAV.TMP"));
  // EXPECT lets one run report every line that differs, counted from 0, the blank line at the top.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

}  // namespace
