// The MealMaster exchange both ways: the shipped starter recipes listed
// through the shipped MEALMAST.RCP template and read back by the import's
// MealMaster reader give the same recipes line for line; and recipes of
// every shape read from a MealMaster text, written out by the export and
// read again are the same records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/records.h"
#include "maintenance/import_text.h"
#include "measures/conversion_table.h"
#include "platform/script.h"
#include "platform/files.h"
#include "reports/listing.h"
#include "reports/mealmaster_export.h"
#include "reports/template.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/food_scratch.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

// Two tests send recipes through the exchange form and compare what comes back. The first runs the
// real listing over a copy of the starter database and reads its output with the import's reader;
// the second feeds a generated text to the reader, exports the records and reads them again.
// Recipes are matched by position, so StarterRecipes walks the name key in the order the
// alphabetical listing uses. The listing takes its choices from shared settings and the food files
// from the scratch directory, so files are copied and settings filled before anything is opened or
// run.
std::vector<food::RecipeRecord> StarterRecipes() {
  std::vector<food::RecipeRecord> records;
  // NextEntry goes on from the key's current position, so the walk is first put back to the start.
  store::ResetKeyPosition(food::RecipeNameKey);
  for (;;) {
    int ref = 0;
    std::string name;
    // A false return is the end of the key; otherwise ref is the record number to read from the
    // data file.
    if (!store::NextEntry(food::RecipeNameKey, ref, name)) break;
    food::RecipeRecord r;
    store::ReadRecord(food::RecipeData, ref, &r);
    records.push_back(r);
  }
  return records;
}

// The directions up to the last line with text.
std::vector<std::string> Directions(const food::RecipeRecord& r) {
  std::vector<std::string> lines;
  // All lines are collected before the empty ones at the end are dropped, so an empty line between
  // two paragraphs stays and counts in the comparison.
  for (const auto& d : r.Directions) lines.push_back(d.str());
  while (!lines.empty() && ui::Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

TEST(MealMasterExchangeTest, StarterRecipesComeBackLineForLine) {
  testsupport::ScratchDir dir;
  // The database is a product of the build. The test works on copies, so the listing run cannot
  // change the built files.
  const fs::path built = fs::path(LARDERON_BINARY_DIR) / "starter" / "american";
  for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY", "MEAL.DAT",
                           "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"}) {
    ASSERT_TRUE(fs::exists(built / name)) << "built by the starter_database target";
    fs::copy_file(built / name, dir.path() / name);
  }
  const fs::path data = fs::path(LARDERON_SOURCE_DIR) / "data";
  // The table has to be in place before LoadConversionTable runs, and the template before the
  // listing, which names it without a directory.
  fs::copy_file(data / "TAV.TBL", dir.path() / "TAV.TBL");
  fs::copy_file(data / "MEALMAST.RCP", dir.path() / "MEALMAST.RCP");
  testsupport::StartScreen("");
  state::Settings.IngredientPath.clear();
  measures::LoadConversionTable();
  store::InitPagePool();
  for (int i = 0; i < food::FoodFileCount; ++i)
    ASSERT_TRUE(testsupport::PrepareFoodFile(static_cast<food::FileId>(i), false)) << i;

  state::Settings.RecipeTemplate = "MEALMAST.RCP";
  // Alphabetical order makes the listing follow the name key. Another order here would break the
  // comparison by position below.
  state::Settings.ListingMenuEntry = reports::choice::Alphabetical;
  state::Settings.ListingOrderText = " Low First>  ";
  state::Settings.ListingFormText = "<Template";
  shell::WireTemplates();
  // Reset comes first, so that the kind and form set after it are the ones the listing sees.
  reports::Listing.Reset();
  reports::Listing.Kind = food::FileKind::Recipe;
  reports::Listing.Form = reports::ListingForm::Template;
  platform::UseScriptBackend("Esc", false);
  state::StateLetter = 'r';
  reports::ListRecords();

  const std::vector<food::RecipeRecord> starters = StarterRecipes();
  // With an empty database the comparison loop would pass without comparing anything; a second
  // recipe also tests the border between two recipes.
  ASSERT_GE(starters.size(), 2u);
  const std::string exported = testsupport::ReadFileBytes("TAV.TMP");
  ASSERT_TRUE(maintenance::IsMealMasterText(exported));
  const std::vector<maintenance::ReadRecipe> read = maintenance::ReadMealMasterRecipes(exported);
  // This has to stop the test when it fails, because the loop below uses the index of one list in
  // the other.
  ASSERT_EQ(read.size(), starters.size());
  for (std::size_t i = 0; i < starters.size(); ++i) {
    const food::RecipeRecord& a = starters[i];
    const food::RecipeRecord& b = read[i].Record;
    const std::string name = a.Name.str();
    EXPECT_EQ(b.Name.str(), name);
    // Only the starter side is trimmed: its fields may carry padding, while the reader has to give
    // them without.
    EXPECT_EQ(b.Cuisine.str(), ui::Trim(a.Cuisine.str())) << name;
    EXPECT_EQ(b.Servings.str(), ui::Trim(a.Servings.str())) << name;
    for (int k = 0; k < food::RecipeLines; ++k) {
      EXPECT_EQ(b.Quantities[k].str(), ui::Trim(a.Quantities[k].str())) << name << " line " << k + 1;
      // Measurements may change case on the way through the unit codes; the ingredient names below
      // have to match exactly.
      EXPECT_EQ(ui::UpperCase(b.Measures[k].str()), ui::UpperCase(ui::Trim(a.Measures[k].str())))
          << name << " line " << k + 1;
      EXPECT_EQ(b.ItemNames[k].str(), a.ItemNames[k].str()) << name << " line " << k + 1;
    }
    EXPECT_EQ(Directions(b), Directions(a)) << name;
    // A note means the reader cut, changed or skipped something. The starter recipes have to pass
    // without any.
    EXPECT_TRUE(read[i].Notes.empty()) << name << ": " << (read[i].Notes.empty() ? "" : read[i].Notes[0]);
  }
  // The set has what the form must carry: directions and sub-recipe lines.
  bool directions = false, subRecipe = false;
  for (const food::RecipeRecord& r : starters) {
    directions = directions || !Directions(r).empty();
    for (const auto& m : r.Measures) subRecipe = subRecipe || ui::UpperCase(m.str()) == "SER";
  }
  EXPECT_TRUE(directions);
  EXPECT_TRUE(subRecipe);
  // The set is closed before the check, so that the files are examined as they were left on disk.
  food::CloseFileSet();
  CheckEveryFoodFile();
}

// A MealMaster text of many recipes of varied shape, as found in the wild:
// one and two columns, continuations and headings in both, quantities too
// wide, ranges and fraction characters, lines with no amount and no unit,
// sub-recipes, codes of the form with no measurement of ours, titles and
// ingredients too long, UTF-8 letters, and directions of several
// paragraphs, some lines longer than 76.
std::string VariedRecipes(int count) {
  // The lists have 10, 12 and 9 entries and are walked at different steps, so the same quantity,
  // unit and name seldom meet again.
  static const char* const quantities[] = {"1", "1/2", "1 1/2", "10 1/2", "1-2", "", "\xC2\xBD", "2 to 3", ".25", "3"};
  static const char* const units[] = {"c", "ts", "T", "x", "pn", "", "lg", "cn", "oz", "tb", "lb", "ea"};
  static const char* const names[] = {"Flour",          "Salt",        "Cr\xC3\xA8me fra\xC3\xAE" "che",
                                      "Butter; softened", "Eggs",      "Basic white sauce for pasta",
                                      "Milk",           "Onions",      "Jalape\xC3\xB1o peppers, seeded"};
  // Lays out one ingredient: the quantity right-aligned in seven characters, a space, the unit
  // padded to two, a space, the text. A quantity of 1/2 gets four spaces in front, and the text
  // starts at the 12th character. The quantity must not be longer than seven, or the unsigned
  // subtraction wraps round; the longest in the list has six.
  auto column = [](const std::string& q, const std::string& u, const std::string& t) {
    // Right-aligned by characters: the fraction character is one.
    const std::size_t shown = q == "\xC2\xBD" ? 1 : q.size();
    std::string c(7 - shown, ' ');
    c += q + " " + u;
    c.resize(c.size() + (u.size() < 2 ? 2 - u.size() : 0), ' ');
    return c + " " + t;
  };
  auto characters = [](const std::string& s) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the two bytes
    // of an accented letter count as one.
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
  };
  std::string text;
  for (int n = 0; n < count; ++n) {
    text += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n";
    // Each trait depends on a different divisor of n, so the traits meet in many combinations.
    // Recipe 0 has the long title, the accent and an empty category line at once.
    text += "      Title: " + std::string(n % 5 == 0 ? "A rather long title for recipe " : "Recipe ") +
            std::to_string(n) + (n % 7 == 0 ? " Cr\xC3\xA8me" : "") + "\r\n";
    text += " Categories: " + std::string(n % 3 == 0 ? "" : n % 3 == 1 ? "Main dish, Test" : "Desserts") + "\r\n";
    text += n % 4 == 0 ? "   Servings: " + std::to_string(n % 9 + 1) + "\r\n" : "      Yield: " + std::to_string(n % 9 + 1) + " servings\r\n";
    text += "\r\n";
    // Every eleventh recipe has 24 ingredients, more than a record holds; the others have 3 to 10.
    // The export test repeats this formula to know how many to expect, so the two must change
    // together.
    const int items = n % 11 == 0 ? 24 : 3 + n % 8;
    std::vector<std::string> lines;
    for (int k = 0; k < items; ++k) {
      // For n = 1 and k = 2, i is 13: quantity 3 (10 1/2), unit 6 (lg) and name 3 (Butter;
      // softened).
      const int i = n * 7 + k * 3;
      std::string q = quantities[i % 10], u = units[(i / 2) % 12];
      // A line with neither amount nor unit is left only at odd k, so the first ingredient of a
      // recipe has at least one of them.
      if (u.empty() && q.empty() && k % 2 == 0) u = "ts";
      lines.push_back(column(q, u, names[(n + k) % 9]));
      // The continuation directly follows its ingredient and adds a text line, but no ingredient
      // to the expected count.
      if ((n + k) % 6 == 0) lines.push_back(column("", "", "-finely chopped"));
    }
    if (n % 2 == 1) {
      // Two columns: the first half on the left, the rest on the right.
      const std::size_t half = (lines.size() + 1) / 2;
      // The split can fall between an ingredient and its continuation. Recipe 3 has six
      // ingredients and one continuation, seven lines in all; half is 4, so the continuation of
      // the fourth ingredient opens the right column and still belongs to the last one on the
      // left.
      for (std::size_t k = 0; k < half; ++k) {
        std::string left = lines[k];
        // The padding counts characters, not bytes. A left side ending in the accented name is 11
        // + 13 = 24 characters long and gets 17 spaces, though it takes 26 bytes or more.
        const std::size_t pad = 41 > characters(left) ? 41 - characters(left) : 1;
        left.append(pad, ' ');
        // With an odd number of lines the last left one has no partner and is written without
        // padding.
        text += (k + half < lines.size() ? left + lines[k + half] : lines[k]) + "\r\n";
      }
    } else {
      for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k == 2 && n % 3 == 0) text += "MMMMM-------------------------FOR THE SAUCE--------------------------\r\n";
        text += lines[k] + "\r\n";
      }
    }
    // The literal is split before the F, which would otherwise be taken as another digit of the
    // hex escape.
    text += "\r\n  Heat the oven to 350\xC2\xB0" "F. Stir everything together in a bowl.\r\n";
    if (n % 2 == 0) {
      // This paragraph has to be wrapped on the first reading; the wrapped lines must then come
      // through the export unchanged.
      text += "\r\n  Bake until golden, about " + std::to_string(20 + n) +
              " minutes, then let it stand in the tin for ten minutes before turning it out onto a rack.\r\n";
    }
    if (n % 3 == 0) text += "\r\n  Serve warm.\r\n";
    text += "\r\nMMMMM\r\n\r\n";
  }
  return text;
}

// Compares every field of two recipes as stored, empty lines included, and leaves the first
// difference found in words for the failure message. When the recipes are the same, the string is
// not touched.
bool SameRecipe(const food::RecipeRecord& a, const food::RecipeRecord& b, std::string& difference) {
  // Returns true when the texts differ, so the chains of || below stop at the first difference and
  // it is not overwritten by a later one.
  auto differ = [&](const std::string& what, const std::string& x, const std::string& y) {
    if (x == y) return false;
    difference = a.Name.str() + ": " + what + " \"" + x + "\" against \"" + y + "\"";
    return true;
  };
  if (differ("name", a.Name.str(), b.Name.str()) || differ("cuisine", a.Cuisine.str(), b.Cuisine.str()) ||
      differ("servings", a.Servings.str(), b.Servings.str()))
    return false;
  for (int k = 0; k < food::RecipeLines; ++k) {
    const std::string line = "line " + std::to_string(k + 1) + " ";
    if (differ(line + "quantity", a.Quantities[k].str(), b.Quantities[k].str()) ||
        differ(line + "measurement", a.Measures[k].str(), b.Measures[k].str()) ||
        differ(line + "name", a.ItemNames[k].str(), b.ItemNames[k].str()))
      return false;
  }
  for (int k = 0; k < food::DirectionLines; ++k)
    if (differ("directions line " + std::to_string(k + 1), a.Directions[k].str(), b.Directions[k].str()))
      return false;
  return true;
}

// The comparison starts from the first reading, not from the generated text, because that reading
// already cuts names and refits quantities. What it stored has to fit the form, so the second
// reading must change nothing and leave no notes.
TEST(MealMasterExchangeTest, RecipesOfEveryShapeComeBackThroughTheExport) {
  testsupport::ScratchDir dir;
  testsupport::StartScreen("");
  const std::vector<maintenance::ReadRecipe> first = maintenance::ReadMealMasterRecipes(VariedRecipes(60));
  ASSERT_EQ(first.size(), 60u);
  std::vector<food::RecipeRecord> records;
  bool subRecipe = false, emptyLine = false, fitted = false;
  for (const maintenance::ReadRecipe& r : first) {
    records.push_back(r.Record);
    // Every ingredient was read, in one column or two (20 at most).
    const int n = static_cast<int>(records.size()) - 1;
    int lines = 0;
    while (lines < food::RecipeLines && !r.Record.ItemNames[lines].empty()) ++lines;
    // The position in the list is the generator's n, so its formula gives the expected count, with
    // 24 limited to the 20 lines a record has.
    EXPECT_EQ(lines, n % 11 == 0 ? 20 : 3 + n % 8) << r.Record.Name.str();
    for (int k = 0; k < food::RecipeLines; ++k) {
      // SER is what the reader makes of the unit code x, the mark of a sub-recipe line.
      subRecipe = subRecipe || r.Record.Measures[k].str() == "SER";
      emptyLine = emptyLine || (!r.Record.ItemNames[k].empty() && r.Record.Quantities[k].empty() &&
                                r.Record.Measures[k].empty());
    }
    // This wording stands in the note for a quantity rewritten to fit, such as 10 1/2 written as
    // 10.5.
    for (const std::string& note : r.Notes) fitted = fitted || note.find("written as") != std::string::npos;
  }
  EXPECT_TRUE(subRecipe && emptyLine && fitted) << "the text has the shapes it should";

  ASSERT_EQ(reports::LoadTemplateFile(std::string(LARDERON_SOURCE_DIR) + "/data/MEALMAST.RCP"), 0);
  platform::TextFile out;
  ASSERT_TRUE(platform::OpenText(out, "OUT.MMF", platform::TextMode::Rewrite));
  // Writing and closing are both checked before the file is read back, so the reader gets the
  // complete output.
  ASSERT_TRUE(reports::WriteMealMasterRecipes(records, out));
  ASSERT_TRUE(platform::CloseText(out));
  const std::string written = testsupport::ReadFileBytes("OUT.MMF");
  // Byte 8A is the accented e of code page 437; UTF-8 would have the two bytes C3 A8 here.
  EXPECT_NE(written.find("Cr\x8Ame"), std::string::npos) << "in the program's own bytes";
  for (std::size_t p = written.find('\n'); p != std::string::npos; p = written.find('\n', p + 1))
    ASSERT_TRUE(p > 0 && written[p - 1] == '\r') << "a line end without CR at " << p;

  const std::vector<maintenance::ReadRecipe> again = maintenance::ReadMealMasterRecipes(written);
  ASSERT_EQ(again.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string difference;
    EXPECT_TRUE(SameRecipe(records[i], again[i].Record, difference)) << difference;
    // The message is built only when the check fails, so Notes[0] is reached only when there is a
    // note.
    EXPECT_TRUE(again[i].Notes.empty()) << records[i].Name.str() << ": " << again[i].Notes[0];
  }
}

}  // namespace
