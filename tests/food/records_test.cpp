// The stored records, checked against byte images built here from the file
// formats' offset tables: every field is placed by its own offset, read back
// through the structures, and a record written back unchanged must give the
// same bytes, including the filler past each string's length.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"
#include "store/data_file.h"
#include "tests/support/scratch.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record image full of filler that no field would hold by chance, so that a
// field read from the wrong place shows, and the bytes past a string's length
// are not zero.
Bytes Image(std::size_t size) {
  // The filler repeats every 23 bytes in the range 0xA0 to 0xB6, so it holds neither a zero nor an
  // ASCII character, and a field read less than 23 bytes out of place meets different filler.
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(0xA0 + i % 23);
  b[0] = 0;
  b[1] = 0;  // status word: in use
  return b;
}

// Writes the stored string form: a length byte at the offset, then the characters, with no
// terminator and no padding. The rest of the field keeps its filler, and at() throws if the text
// would run past the image.
void PutString(Bytes& b, std::size_t offset, std::string_view text) {
  b.at(offset) = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) b.at(offset + 1 + i) = static_cast<std::uint8_t>(text[i]);
}

void PutSingle(Bytes& b, std::size_t offset, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  for (int i = 0; i < 4; ++i) b.at(offset + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

// One string field: where it is in the image, what it holds, and how the
// structure reaches it.
template <typename Record>
struct StringField {
  // The offset is that of the length byte, so the text itself starts one byte later.
  std::size_t Offset;
  std::string Text;
  // Lambdas made in a loop must capture their index by value, because they are called after the
  // loop has ended.
  std::function<std::string(const Record&)> Read;
};

// Builds an image from the fields, copies it over a Record, reads each field back, then compares
// the bytes copied out again. The two optional callbacks handle what is not a string: extra
// changes the image after the strings are placed, and checkExtra looks at the filled record.
template <typename Record>
void CheckFields(std::size_t size, const std::vector<StringField<Record>>& fields,
                 const std::function<void(Bytes&)>& extra = {},
                 const std::function<void(const Record&)>& checkExtra = {}) {
  // This has to come before the copies: with a smaller Record the memcpy below would write past
  // its end. A failure leaves only this function, and the calling test goes on.
  ASSERT_EQ(sizeof(Record), size);
  Bytes image = Image(size);
  // All strings go in before any is read, so if two fields overlap, the later one damages the
  // earlier and its comparison fails.
  for (const auto& f : fields) PutString(image, f.Offset, f.Text);
  if (extra) extra(image);

  Record record;
  std::memcpy(&record, image.data(), size);
  EXPECT_EQ(record.Status, 0);
  for (const auto& f : fields) EXPECT_EQ(f.Read(record), f.Text) << "field at offset " << f.Offset;
  if (checkExtra) checkExtra(record);

  Bytes back(size);
  std::memcpy(back.data(), &record, size);
  EXPECT_EQ(back, image) << "a record written back unchanged must keep every byte";
}

// Numbers the text, as in "v12", so that each array element holds its own value and a wrong index
// or a neighbouring array is noticed.
std::string Tag(const char* stem, int i) { return stem + std::to_string(i); }

TEST(RecordLayout, IngredientFieldsSitAtTheirStoredOffsets) {
  using R = food::IngredientRecord;
  // The description is filled to its full width: its length byte is at 55 and its 71 characters
  // end at 126, right before the single at 127. The four bytes of that single lead up to the
  // measurement at 131.
  std::vector<StringField<R>> f = {
      {2, "Kroger", [](const R& r) { return r.Supplier.str(); }},
      {18, "Produce", [](const R& r) { return r.Section.str(); }},
      {34, "Apples, raw, 20char", [](const R& r) { return r.Name.str(); }},
      {55, std::string(71, 'd'), [](const R& r) { return r.Description.str(); }},
      {131, "LB", [](const R& r) { return r.Measurement.str(); }},
      {135, "1 1/2", [](const R& r) { return r.VolumeQuantity.str(); }},
      {141, "CUP", [](const R& r) { return r.VolumeMeasure.str(); }},
      {145, "3", [](const R& r) { return r.OtherQuantity.str(); }},
      {151, "EA", [](const R& r) { return r.OtherMeasure.str(); }},
      {155, "crisp ones", [](const R& r) { return r.Comment.str(); }},
      {187, "1.29", [](const R& r) { return r.Cost.str(); }},
      {194, "1 1/2", [](const R& r) { return r.Fat.str(); }},
      {201, "0.3", [](const R& r) { return r.Protein.str(); }},
      {208, "15.2", [](const R& r) { return r.Carbohydrate.str(); }},
      {215, "1", [](const R& r) { return r.Sodium.str(); }},
      {222, "0", [](const R& r) { return r.Cholesterol.str(); }},
      {229, "u1", [](const R& r) { return r.UserValue1.str(); }},
      {236, "u2", [](const R& r) { return r.UserValue2.str(); }},
  };
  // Each slot takes five bytes, a length and up to four characters. Twelve slots make 60 bytes, so
  // the arrays start at 243, 303 and 363, and the last one ends at 423, the record size.
  for (int k = 1; k <= 12; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    f.push_back({243 + 5 * i, Tag("v", k), [i](const R& r) { return r.Vitamins[i].str(); }});
    f.push_back({303 + 5 * i, Tag("m", k), [i](const R& r) { return r.Minerals[i].str(); }});
    f.push_back({363 + 5 * i, Tag("x", k), [i](const R& r) { return r.Exchanges[i].str(); }});
  }
  CheckFields<R>(
      423, f, [](Bytes& b) { PutSingle(b, 127, 2.5f); },
      [](const R& r) {
        // The unary plus yields a temporary value for the macro to bind its reference to, instead
        // of the member itself, which sits at offset 127, not a multiple of four.
        EXPECT_EQ(+r.ShoppingQuantity, 2.5f);
        // InStock has to read the same text as the twelfth vitamin slot, at offset 243 + 5 * 11 =
        // 298.
        EXPECT_EQ(food::InStock(r).str(), "v12");
      });
}

TEST(RecordLayout, RecipeLinesTotalsAndDirections) {
  using R = food::RecipeRecord;
  std::vector<StringField<R>> f = {
      {2, "Italian", [](const R& r) { return r.Cuisine.str(); }},
      {18, "Minestrone", [](const R& r) { return r.Name.str(); }},
      {759, "6", [](const R& r) { return r.Servings.str(); }},
  };
  // The four arrays run in parallel, one element of each per recipe line, but are stored one after
  // another: 20 quantities of 6 bytes from 39, measures of 4 from 159, names of 21 from 239 and
  // conversion texts of 5 from 659, which end where the servings start at 759.
  for (int k = 1; k <= 20; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    f.push_back({39 + 6 * i, Tag("q", k), [i](const R& r) { return r.Quantities[i].str(); }});
    f.push_back({159 + 4 * i, Tag("M", k), [i](const R& r) { return r.Measures[i].str(); }});
    f.push_back({239 + 21 * i, Tag("item ", k), [i](const R& r) { return r.ItemNames[i].str(); }});
    f.push_back({659 + 5 * i, Tag("c", k), [i](const R& r) { return r.ConversionTexts[i].str(); }});
  }
  // A direction line is a length byte and up to 76 characters. The sixteenth starts at 955 + 77 *
  // 15 = 2110 and ends with the record at 2187.
  for (int j = 1; j <= 16; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    f.push_back({955 + 77 * i, Tag("direction ", j), [i](const R& r) { return r.Directions[i].str(); }});
  }
  CheckFields<R>(
      2187, f,
      [](Bytes& b) {
        // The 48 singles fill 763 to 954, right up to the directions. Their values go from -1.0 to
        // 10.75 in quarters, which a float holds exactly, so the test can compare them for
        // equality.
        for (int s = 0; s < 48; ++s) PutSingle(b, 763 + 4 * static_cast<std::size_t>(s), 0.25f * s - 1.0f);
      },
      [](const R& r) {
        for (int s = 0; s < 48; ++s) EXPECT_EQ(+r.Totals[s], 0.25f * s - 1.0f) << "slot " << s;
      });
}

TEST(RecordLayout, MealIsTheRecipeHeadWithItsCommentAt955) {
  using M = food::MealRecord;
  // Only the first and last item names are placed. The last starts at 638 and ends at 658, just
  // before the conversion texts of the recipe layout. The comment is full, 76 characters, and ends
  // the record at 1032.
  std::vector<StringField<M>> f = {
      {2, "Breakfast", [](const M& r) { return r.Category.str(); }},
      {18, "Sunday brunch", [](const M& r) { return r.Name.str(); }},
      {239, "Pancakes", [](const M& r) { return r.ItemNames[0].str(); }},
      {239 + 21 * 19, "Coffee", [](const M& r) { return r.ItemNames[19].str(); }},
      {759, "4", [](const M& r) { return r.Servings.str(); }},
      {955, std::string(76, 'c'), [](const M& r) { return r.Comment.str(); }},
  };
  CheckFields<M>(1032, f);

  // Read into the recipe form, the stored meal bytes give the same head and
  // put the comment in the first direction line; written back as a meal they
  // are the 1032 bytes read.
  Bytes image = Image(1032);
  for (const auto& x : f) PutString(image, x.Offset, x.Text);
  food::RecipeRecord recipe;
  // The copy below fills only the first 1032 of the recipe's 2187 bytes, so the others need a
  // defined content first.
  food::ZeroRecord(recipe);
  std::memcpy(&recipe, image.data(), food::MealRecordSize);
  // The category comes from offset 2, the place that the recipe structure calls Cuisine.
  EXPECT_EQ(food::Category(recipe).str(), "Breakfast");
  EXPECT_EQ(recipe.Name.str(), "Sunday brunch");
  EXPECT_EQ(recipe.ItemNames[19].str(), "Coffee");
  EXPECT_EQ(food::MealComment(recipe).str(), std::string(76, 'c'));
  Bytes back(food::MealRecordSize);
  std::memcpy(back.data(), &recipe, food::MealRecordSize);
  EXPECT_EQ(back, image);
}

TEST(RecordLayout, PlanLinesTotalsAndComment) {
  using R = food::PlanRecord;
  std::vector<StringField<R>> f = {
      {2, "Week one", [](const R& r) { return r.Name.str(); }},
      {1079, std::string(30, 'k'), [](const R& r) { return r.Comment.str(); }},
  };
  // Same scheme as the recipe with 24 lines: the arrays start at 23, 167, 263 and 767, and the
  // last ends at 887, where the totals begin.
  for (int k = 1; k <= 24; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    f.push_back({23 + 6 * i, Tag("q", k), [i](const R& r) { return r.Quantities[i].str(); }});
    f.push_back({167 + 4 * i, Tag("M", k), [i](const R& r) { return r.Measures[i].str(); }});
    f.push_back({263 + 21 * i, Tag("plan item ", k), [i](const R& r) { return r.ItemNames[i].str(); }});
    f.push_back({767 + 5 * i, Tag("c", k), [i](const R& r) { return r.ConversionTexts[i].str(); }});
  }
  // The first and last of the 48 totals are enough to fix both ends of the array: the last is at
  // 887 + 4 * 47 = 1075, and its four bytes reach the comment at 1079.
  CheckFields<R>(
      1110, f, [](Bytes& b) { PutSingle(b, 887, -3.0f); PutSingle(b, 887 + 4 * 47, 47.0f); },
      [](const R& r) {
        EXPECT_EQ(+r.Totals[0], -3.0f);
        EXPECT_EQ(+r.Totals[47], 47.0f);
      });
}

TEST(RecordLayout, ReminderFields) {
  using R = food::ReminderRecord;
  // The four date parts take three bytes each, a length and two digits, and the flag takes two.
  // The message of 76 characters then fills 16 to 92.
  std::vector<StringField<R>> f = {
      {2, "12", [](const R& r) { return r.FromMonth.str(); }},
      {5, "20", [](const R& r) { return r.FromDay.str(); }},
      {8, "01", [](const R& r) { return r.UntilMonth.str(); }},
      {11, "05", [](const R& r) { return r.UntilDay.str(); }},
      {14, "D", [](const R& r) { return r.RepeatFlag.str(); }},
      {16, std::string(76, 'z'), [](const R& r) { return r.Message.str(); }},
  };
  CheckFields<R>(93, f);
}

// The key is the supplier padded to 15 characters, the section padded to 15 and the name without
// padding, all in capitals. Empty fields still take their full width, so the name always starts at
// position 30.
TEST(RecordKeys, SupplierSectionKey) {
  struct Case {
    const char* Supplier;
    const char* Section;
    const char* Name;
    std::string Key;
  };
  const Case cases[] = {
      {"Kroger", "Produce", "Apples", "KROGER         PRODUCE        APPLES"},
      {"", "", "salt", std::string(30, ' ') + "SALT"},
      // Full-width fields leave no padding; the key is then 50 characters.
      {"ABCDEFGHIJKLMNO", "abcdefghijklmno", "twenty character nam",
       "ABCDEFGHIJKLMNOABCDEFGHIJKLMNOTWENTY CHARACTER NAM"},
      // Only the letters a to z change case.
      {"caf\xe9", "b-2", "\xe4pfel", "CAF\xe9           B-2            \xe4PFEL"},
  };
  for (const Case& c : cases) {
    food::IngredientRecord r;
    food::ZeroRecord(r);
    r.Supplier = c.Supplier;
    r.Section = c.Section;
    r.Name = c.Name;
    EXPECT_EQ(food::SupplierSectionKey(r), c.Key) << c.Name;
  }
}

// The key joins four two-digit parts and the flag into nine characters. If one part is too short
// the result is an empty string, not a shorter key, as the last three cases show for a month, a
// day and the flag.
TEST(RecordKeys, ReminderKeyNeedsTwoDigitDatesAndAFlag) {
  struct Case {
    const char *FromMonth, *FromDay, *UntilMonth, *UntilDay, *Flag;
    const char* Key;
  };
  const Case cases[] = {
      {"12", "20", "01", "05", "D", "12200105D"},
      {"03", "01", "03", "31", "A", "03010331A"},
      {"3", "01", "03", "31", "A", ""},
      {"03", "01", "03", "", "A", ""},
      {"03", "01", "03", "31", "", ""},
  };
  for (const Case& c : cases) {
    food::ReminderRecord r;
    food::ZeroRecord(r);
    r.FromMonth = c.FromMonth;
    r.FromDay = c.FromDay;
    r.UntilMonth = c.UntilMonth;
    r.UntilDay = c.UntilDay;
    r.RepeatFlag = c.Flag;
    EXPECT_EQ(food::ReminderKey(r), c.Key);
  }
}

// Weekday names come padded with blanks to nine characters, the length of "Wednesday". Dropping
// the trailing blanks lets the cases use plain names.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

TEST(PlanNumbering, LinesNameTheirDayMealAndWeekday) {
  // StartDay 3: the plan starts on a Tuesday and its seventh day is Monday.
  for (int line = 1; line <= 3; ++line)
    EXPECT_EQ(Trimmed(food::WeekdayName(food::PlanLineWeekday(line, 3))), "Tuesday") << line;
  // Day seven wraps around the week: 3 + 6 = 9, less 7, is weekday 2, Monday.
  for (int line = 19; line <= 21; ++line)
    EXPECT_EQ(Trimmed(food::WeekdayName(food::PlanLineWeekday(line, 3))), "Monday") << line;

  struct Case {
    int Line, StartDay;
    int Day, Meal;
    const char* Weekday;
  };
  const Case cases[] = {
      {1, 1, 1, 1, "Sunday"},   {3, 1, 1, 3, "Sunday"},    {4, 1, 2, 1, "Monday"},
      {4, 4, 2, 1, "Thursday"}, {21, 4, 7, 3, "Tuesday"},  {21, 7, 7, 3, "Friday"},
      {13, 7, 5, 1, "Wednesday"}, {22, 3, 0, 0, ""},       {24, 3, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(food::PlanLineDay(c.Line), c.Day) << c.Line;
    EXPECT_EQ(food::PlanLineMeal(c.Line), c.Meal) << c.Line;
    EXPECT_EQ(Trimmed(food::WeekdayName(food::PlanLineWeekday(c.Line, c.StartDay))), c.Weekday)
        << "line " << c.Line << " start " << c.StartDay;
  }
  EXPECT_EQ(food::MealName(1), "Breakfast");
  EXPECT_EQ(food::MealName(3), "Dinner");
  // Compared without trimming, to hold the padded width itself.
  EXPECT_EQ(food::WeekdayName(4), "Wednesday");
  EXPECT_EQ(food::WeekdayName(1), "Sunday   ");
}

// Only the range is checked, not which weekday comes out. Zero and negative starts matter because
// % in C++ keeps the sign of the dividend: a plain (start - 1) % 7 + 1 gives 0 for 0 and -5 for
// -5.
TEST(PlanNumbering, ADamagedStartDayStillNamesAWeekday) {
  for (int start : {0, -5, 8, 30000}) {
    int w = food::PlanLineWeekday(1, start);
    EXPECT_GE(w, 1);
    EXPECT_LE(w, 7);
  }
}

TEST(FileTable, NamesSizesAndKeys) {
  struct Case {
    food::FileId Id;
    const char* Name;
    bool InIngredientPath;
    int RecordSize, KeyLength;
    bool Duplicates;
  };
  const Case cases[] = {
      {food::IngredientDataFile, "INGRED.DAT", true, 423, 0, false},
      {food::IngredientKeyFile, "INGRED.KEY", true, 403, 20, false},
      {food::SupplierSectionKeyFile, "INGOVER.KEY", true, 883, 50, false},
      {food::RecipeDataFile, "RECIPE.DAT", false, 2187, 0, false},
      {food::RecipeKeyFile, "RECIPE.KEY", false, 403, 20, false},
      {food::MealDataFile, "MEAL.DAT", false, 1032, 0, false},
      {food::MealKeyFile, "MEAL.KEY", false, 403, 20, false},
      {food::PlanDataFile, "PLAN.DAT", false, 1110, 0, false},
      {food::PlanKeyFile, "PLAN.KEY", false, 403, 20, false},
      {food::ReminderDataFile, "REMINDER.DAT", false, 93, 0, false},
      {food::ReminderKeyFile, "REMINDER.KEY", false, 227, 9, true},
  };
  for (const Case& c : cases) {
    // The file id is used directly as the index, so the rows of the table must stay in the order
    // of the ids.
    const food::FileDescription& d = food::FileTable[c.Id];
    // Compares the characters, since EXPECT_EQ on two C strings would compare the pointers.
    EXPECT_STREQ(d.Name, c.Name);
    EXPECT_EQ(d.InIngredientPath, c.InIngredientPath) << c.Name;
    EXPECT_EQ(d.RecordSize, c.RecordSize) << c.Name;
    EXPECT_EQ(d.KeyLength, c.KeyLength) << c.Name;
    EXPECT_EQ(d.IsKeyFile, c.KeyLength != 0) << c.Name;
    EXPECT_EQ(d.AllowDuplicates, c.Duplicates) << c.Name;
    // The directory is put in front as it stands, so it must bring its own closing slash. Files
    // outside the ingredient path ignore it.
    EXPECT_EQ(food::FilePath(c.Id, "/food/"), (c.InIngredientPath ? "/food/" : "") + std::string(c.Name));
    EXPECT_EQ(food::FilePath(c.Id, ""), c.Name);
  }
}

TEST(FileTable, DataFilesHoldWholeRecords) {
  EXPECT_EQ(food::FileTable[food::IngredientDataFile].RecordSize, int(sizeof(food::IngredientRecord)));
  EXPECT_EQ(food::FileTable[food::RecipeDataFile].RecordSize, int(sizeof(food::RecipeRecord)));
  EXPECT_EQ(food::FileTable[food::MealDataFile].RecordSize, int(sizeof(food::MealRecord)));
  EXPECT_EQ(food::FileTable[food::PlanDataFile].RecordSize, int(sizeof(food::PlanRecord)));
  EXPECT_EQ(food::FileTable[food::ReminderDataFile].RecordSize, int(sizeof(food::ReminderRecord)));
  for (const auto& d : food::FileTable) {
    if (d.IsKeyFile) {
      // Ties the record size of a key file to its key length: 20 gives 403, 50 gives 883 and 9
      // gives 227. A changed key length needs a changed record size too.
      EXPECT_EQ(d.RecordSize, 16 * d.KeyLength + 83) << d.Name;
    }
  }
}

TEST(FileTable, RecordKeyFollowsEachKeyFile) {
  food::IngredientRecord ing;
  food::ZeroRecord(ing);
  ing.Name = "Flour";
  ing.Supplier = "mill";
  ing.Section = "baking";
  // The name key keeps its case, unlike the supplier and section key, which is in capitals.
  EXPECT_EQ(food::RecordKey(food::IngredientKeyFile, &ing), "Flour");
  EXPECT_EQ(food::RecordKey(food::SupplierSectionKeyFile, &ing), food::SupplierSectionKey(ing));
  // A data file has no key, so the result is empty even though the record has a name.
  EXPECT_EQ(food::RecordKey(food::IngredientDataFile, &ing), "");

  food::RecipeRecord recipe;
  food::ZeroRecord(recipe);
  recipe.Name = "Bread";
  EXPECT_EQ(food::RecordKey(food::RecipeKeyFile, &recipe), "Bread");
  // The record is passed by address alone, and the file id decides how it is read. A meal held in
  // a recipe buffer works because both forms have the name at offset 18.
  EXPECT_EQ(food::RecordKey(food::MealKeyFile, &recipe), "Bread");

  food::PlanRecord plan;
  food::ZeroRecord(plan);
  plan.Name = "Lean week";
  EXPECT_EQ(food::RecordKey(food::PlanKeyFile, &plan), "Lean week");

  food::ReminderRecord rem;
  food::ZeroRecord(rem);
  rem.FromMonth = "01";
  rem.FromDay = "02";
  rem.UntilMonth = "03";
  rem.UntilDay = "04";
  rem.RepeatFlag = "A";
  EXPECT_EQ(food::RecordKey(food::ReminderKeyFile, &rem), "01020304A");
}

}  // namespace

namespace {

// The way the editors handle a meal: read from MEAL.DAT into a recipe
// buffer, written back as a meal.  The stored bytes must not change.
TEST(RecordLayout, MealThroughTheRecipeFormKeepsItsStoredBytes) {
  testsupport::ScratchDir dir;
  Bytes image = Image(food::MealRecordSize);
  // Only two strings are placed, so nearly all the record is filler that has to survive the round
  // trip through the recipe buffer.
  PutString(image, 18, "Sunday brunch");
  PutString(image, 955, "with friends");
  store::DataFile meals;
  ASSERT_TRUE(store::CreateDataFile(meals, "MEAL.DAT", static_cast<int>(food::MealRecordSize)));
  int n = 0;
  store::StoreNewRecord(meals, n, image.data());

  food::RecipeRecord recipe;
  food::ZeroRecord(recipe);
  // The buffer is larger than a stored meal; the record size given when the file was created is
  // the one that counts here.
  store::ReadRecord(meals, n, &recipe);
  EXPECT_EQ(food::MealComment(recipe).str(), "with friends");
  store::WriteRecord(meals, n, &recipe);
  // The file is closed before its bytes are read back from disk below.
  store::CloseDataFile(meals);

  const std::string file = testsupport::ReadFileBytes("MEAL.DAT");
  // The file is two record sizes long: the stored meal is the second block, and the first is not
  // examined here.
  ASSERT_EQ(file.size(), 2 * food::MealRecordSize);
  EXPECT_EQ(file.substr(food::MealRecordSize), std::string(image.begin(), image.end()));
}

}  // namespace
