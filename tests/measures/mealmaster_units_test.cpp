// The MealMaster unit codes: every measurement of the shipped conversion
// table has a code that reads back as that measurement, a sub-recipe goes
// out per serving and comes back, the spellings other recipe programs write
// are read, the form's own codes pass through both ways, and a measurement
// without a code has none.
#include "measures/mealmaster_units.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>

#include "measures/conversion_table.h"

namespace {

TEST(MealMasterUnits, EveryMeasurementOfTheShippedTableMapsBothWays) {
  std::ifstream in(std::string(LARDERON_SOURCE_DIR) + "/data/TAV.TBL");
  ASSERT_TRUE(in);
  std::set<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    // getline takes off only the LF, so the CR of a CR LF line end has to go here, or a line
    // holding nothing else would not count as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    measures::ConversionEntry entry{};
    // Besides the '!' lines, whatever the parser refuses is passed over, so only conversion lines
    // give names, two from each; the set drops repeats.
    if (line.empty() || line[0] == '!' || !measures::ParseConversionLine(line, entry)) continue;
    names.insert(entry.FromMeasure.str());
    names.insert(entry.ToMeasure.str());
  }
  // Without a lower limit the loop below would pass on a table from which nothing was read.
  ASSERT_GE(names.size(), 15u);
  for (const std::string& name : names) {
    const std::string code = measures::MealMasterUnit(name);
    EXPECT_NE(code, name) << name << " has no MealMaster code";
    EXPECT_LE(code.size(), 2u) << name;
    EXPECT_EQ(measures::MeasurementOfMealMasterUnit(code), name) << name << " -> " << code;
    // For CUP the text tried here is " cUP".
    EXPECT_EQ(measures::MealMasterUnit(std::string(" ") + char(std::tolower(name[0])) + name.substr(1)), code)
        << "letter case and blanks do not matter";
  }
}

TEST(MealMasterUnits, TheSpellingsOfOtherProgramsAreRead) {
  struct Case {
    const char* Code;
    const char* Measurement;
  };
  const Case cases[] = {{"t", "TSP"},  {"ts", "TSP"}, {"tsp", "TSP"}, {"T", "TBS"},  {"tb", "TBS"},
                        {"tbs", "TBS"}, {"Tbsp", "TBS"}, {"c", "CUP"}, {"C", "CUP"}, {"lb", "LB"},
                        {"oz", "OZ"},  {"pt", "PNT"}, {"qt", "QRT"},  {"ga", "GAL"},  {"ml", "ML"},
                        {"l", "LTR"},  {"g", "GR"},   {"kg", "KG"},   {"ea", "EA"},   {"  ", "EA"},
                        {"fl", "FOZ"}, {"sl", "SLC"}, {"cn", "cn"},   {"pk", "pk"},   {" x", "SER"},
                        {"X", "SER"}};
  for (const Case& c : cases) EXPECT_EQ(measures::MeasurementOfMealMasterUnit(c.Code), c.Measurement) << c.Code;
}

TEST(MealMasterUnits, SubRecipesCodesOfTheFormAndMeasurementsWithoutACode) {
  EXPECT_EQ(measures::MealMasterUnit("SER"), "x");
  EXPECT_EQ(measures::MealMasterUnit("ser"), "x");
  // A code of the form that is no measurement of ours, as an import keeps it.
  for (const char* code : {"pn", "cn", "md", "dl"}) {
    EXPECT_EQ(measures::MealMasterUnit(code), code);
    EXPECT_EQ(measures::MeasurementOfMealMasterUnit(code), code);
  }
  EXPECT_EQ(measures::MealMasterUnit("PN"), "pn");
  EXPECT_EQ(measures::MealMasterUnit("t"), "t");
  EXPECT_EQ(measures::MealMasterUnit("T"), "T");
  for (const char* name : {"MLS", "CMT", "BOX", "Pkg", ""}) EXPECT_EQ(measures::MealMasterUnit(name), "") << name;
  EXPECT_TRUE(measures::IsMealMasterUnitCode(" lb"));
  EXPECT_TRUE(measures::IsMealMasterUnitCode("Tb"));
  EXPECT_FALSE(measures::IsMealMasterUnitCode("  "));
  EXPECT_FALSE(measures::IsMealMasterUnitCode("tsp"));
}

}  // namespace
