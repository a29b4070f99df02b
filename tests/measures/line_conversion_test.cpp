// The conversion value of a line against real ingredient files: found in the
// table or through the ingredient, asked of the user on line 23, and kept in
// TAV.TBL or on the ingredient record; the multiplier message on line 25.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "platform/script.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/measures/table_support.h"
#include "tests/support/scratch.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace {

using measures::ConversionTable;
using measures::LineConversion;
using measurestest::TableLines;

class LineConversionTest : public measurestest::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    WriteTable(TableLines({" 16   *  TBS  =  CUP", " 16   *  OZ   =  LB"}));
    measures::LoadConversionTable();
    store::InitPagePool();
    ASSERT_TRUE(store::CreateDataFile(food::IngredientData, "INGRED.DAT", sizeof(food::IngredientRecord)));
    ASSERT_TRUE(store::CreateKeyFile(food::IngredientNameKey, "INGRED.KEY", 20, false));
    food::FileOpen[food::IngredientDataFile] = food::FileOpen[food::IngredientKeyFile] = true;
    flour_ = Add("FLOUR", "CUP", "", "", "", "");
    sugar_ = Add("SUGAR", "LB", "2", "CUP", "", "");
    measures::AskConversion = false;
  }

  void TearDown() override {
    store::CloseKeyFile(food::IngredientNameKey);
    store::CloseDataFile(food::IngredientData);
    food::FileOpen[food::IngredientDataFile] = food::FileOpen[food::IngredientKeyFile] = false;
  }

  int Add(const std::string& name, const std::string& measurement, const std::string& volumeQuantity,
          const std::string& volumeMeasure, const std::string& otherQuantity,
          const std::string& otherMeasure) {
    food::IngredientRecord r;
    std::memset(&r, 0, sizeof r);
    r.Name.assign(name);
    r.Measurement.assign(measurement);
    r.VolumeQuantity.assign(volumeQuantity);
    r.VolumeMeasure.assign(volumeMeasure);
    r.OtherQuantity.assign(otherQuantity);
    r.OtherMeasure.assign(otherMeasure);
    int n = 0;
    store::StoreNewRecord(food::IngredientData, n, &r);
    std::string key = name;
    store::InsertKey(food::IngredientNameKey, n, key);
    return n;
  }

  food::IngredientRecord Read(int n) {
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, n, &r);
    return r;
  }

  // The value LineConversion gives, starting from `start`; what else it
  // reported is kept in end_.
  std::string Convert(const std::string& name, const std::string& measure, bool interactive,
                      const std::string& start = "") {
    platform::ShortString<4> value = platform::MakeShortString<4>(start);
    end_ = LineConversion(name, measure, value, interactive, ui::MakeKeySet({9, 13, 27, 30}));
    return value.str();
  }

  std::string Line25() { return platform::ScreenLine(25); }
  std::string TableText() { return testsupport::ReadFileBytes(scratch_.file("TAV.TBL")); }

  int flour_ = 0, sugar_ = 0;
  measures::LineConversionEnd end_;
};

TEST_F(LineConversionTest, SilentCallsUseTableAndEquivalentsOnly) {
  struct {
    const char *name, *measure, *value;
  } cases[] = {
      {"FLOUR", "TBS", "16"},  {"flour", "cup", "1"}, {"SUGAR", "TBS", "32"},
      {"SUGAR", "OZ", "16"},   {"FLOUR", "ML", "-1"}, {"NO SUCH THING", "CUP", "-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.name, c.measure, false), c.value) << c.name << " " << c.measure;
  }
  // No question was asked and nothing was shown.
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(Line25().find("multipl"), std::string::npos);
  EXPECT_FALSE(end_.Rejectable);
  EXPECT_EQ(end_.Answer, 0);
}

TEST_F(LineConversionTest, ChangedOnlyWhenTheValueChanges) {
  Convert("FLOUR", "TBS", false, "16");
  EXPECT_FALSE(end_.Changed);
  Convert("FLOUR", "TBS", false, "-1");
  EXPECT_TRUE(end_.Changed);
  Convert("NO SUCH THING", "TBS", false, "-1");  // a missing ingredient always counts
  EXPECT_TRUE(end_.Changed);
}

TEST_F(LineConversionTest, KnownValueShowsTheMultiplier) {
  EXPECT_EQ(Convert("FLOUR", "TBS", true), "16");
  EXPECT_NE(Line25().find("multiplier for FLOUR is 16 TBS per CUP. Press ^R to Reject."), std::string::npos)
      << Line25();
  EXPECT_TRUE(end_.Rejectable) << "Ctrl-R is offered with the message";

  EXPECT_EQ(Convert("FLOUR", "CUP", true), "1");
  EXPECT_NE(Line25().find("multiplying value for FLOUR is 1(CUP=CUP)."), std::string::npos) << Line25();

  // Below 1 the message turns the value round: 1/16 CUP per TBS is shown
  // as 16 TBS per CUP.
  Add("BUTTER", "TBS", "", "", "", "");
  EXPECT_EQ(Convert("BUTTER", "CUP", true), "1/16");
  EXPECT_NE(Line25().find("multiplier for BUTTER is 16 TBS per CUP."), std::string::npos) << Line25();
}

TEST_F(LineConversionTest, TypedValueKeptInTheTable) {
  // A QRT line of a CUP ingredient: 0.25 QRT make one CUP.
  platform::UseScriptBackend("\"0.25\" Enter \"t\" \"y\"", false);
  EXPECT_EQ(Convert("FLOUR", "qrt", true), "0.25");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_NE(Line25().find("multiplier for FLOUR is 4 CUP per qrt. Press ^R to Reject."), std::string::npos)
      << Line25();
  EXPECT_TRUE(end_.Changed);
  EXPECT_EQ(end_.Answer, ui::key::NextField);

  // Appended in the table's own layout, and in memory at once.
  const std::string text = TableText();
  EXPECT_EQ(text.substr(text.size() - 22), " 0.25 *  QRT  =  CUP\r\n");
  EXPECT_EQ(ConversionTable.ConversionCount, 3);
  EXPECT_EQ(measures::TableFactor("QRT", "CUP"), "0.25");
  EXPECT_TRUE(measures::IsKnownMeasurement("QRT"));

  // The next load reads the same entry back.
  measures::LoadConversionTable();
  ASSERT_EQ(ConversionTable.ConversionCount, 3);
  EXPECT_EQ(ConversionTable.ConversionEntries[2].Factor.str(), "0.25");
  EXPECT_EQ(ConversionTable.ConversionEntries[2].FromMeasure.str(), "QRT");
  EXPECT_EQ(ConversionTable.ConversionEntries[2].ToMeasure.str(), "CUP");
  EXPECT_EQ(Convert("FLOUR", "QRT", false), "0.25");
}

// F1 during the question shows what line 23 looks like at that moment.
std::string helpKeyword, helpLine23;
std::uint8_t labelAttribute = 0, fieldAttribute = 0;
void NoteHelp(const std::string& keyword) {
  helpKeyword = keyword;
  helpLine23 = platform::ScreenLine(23);
  labelAttribute = platform::ScreenAttribute(23, 3);
  fieldAttribute = platform::ScreenAttribute(23, 45);
}

TEST_F(LineConversionTest, QuestionOnLine23) {
  ui::ShowHelpHook = NoteHelp;
  platform::UseScriptBackend("\"3\" F1 Esc", false);
  EXPECT_EQ(Convert("FLOUR", "EA", true, "2"), "-1");
  ui::ShowHelpHook = nullptr;
  EXPECT_EQ(helpKeyword, "Multiply Field");
  EXPECT_EQ(helpLine23.substr(2, 40), "Enter number to multiply EA to equal CUP");
  EXPECT_EQ(helpLine23[44], '3');
  EXPECT_EQ(labelAttribute, 0x0F);  // white on black
  EXPECT_EQ(fieldAttribute, 0x60);  // the answer colours: black on brown

  // Esc leaves without a value and puts the prompt line back.
  EXPECT_TRUE(end_.Changed);
  EXPECT_EQ(end_.Answer, ui::key::Quit);
  EXPECT_EQ(platform::ScreenLine(23).find("Enter number"), std::string::npos);
  EXPECT_EQ(TableText().find("EA"), std::string::npos);
}

TEST_F(LineConversionTest, ContradictingTheTableIsRefused) {
  measures::AskConversion = true;  // Ctrl-R: ask although the table knows
  platform::UseScriptBackend("\"12\" Enter Enter", false);
  EXPECT_EQ(Convert("FLOUR", "TBS", true), "16");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);  // the message waited for a key
  EXPECT_FALSE(measures::AskConversion);

  // The same number written another way is no contradiction (no wait).
  Add("BUTTER", "TBS", "", "", "", "");
  measures::AskConversion = true;
  platform::UseScriptBackend("\"1/16\" Enter", false);
  EXPECT_EQ(Convert("BUTTER", "CUP", true), "1/16");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_NE(Line25().find("multiplier for BUTTER"), std::string::npos) << Line25();
}

TEST_F(LineConversionTest, TypedValueKeptOnTheIngredient) {
  // Volume, rejecting the 2 CUP per LB the sugar had: 4 CUP, overwritten.
  measures::AskConversion = true;
  platform::UseScriptBackend("\"4\" Enter \"v\" \"y\"", false);
  EXPECT_EQ(Convert("SUGAR", "CUP", true, "2"), "4");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(Read(sugar_).VolumeQuantity.str(), "4");
  EXPECT_EQ(Read(sugar_).VolumeMeasure.str(), "CUP");
  EXPECT_EQ(Convert("SUGAR", "TBS", false), "64");

  // Other: 3 EA make one CUP of flour; no question about overwriting an
  // empty equivalent.
  platform::UseScriptBackend("\"3\" Enter \"o\"", false);
  EXPECT_EQ(Convert("FLOUR", "EA", true), "3");
  EXPECT_EQ(Read(flour_).OtherQuantity.str(), "3");
  EXPECT_EQ(Read(flour_).OtherMeasure.str(), "EA");
  EXPECT_EQ(Convert("FLOUR", "EA", false), "3");

  // Refusing to overwrite keeps the record, but the line still gets the value.
  measures::AskConversion = true;
  platform::UseScriptBackend("\"5\" Enter \"o\" \"n\"", false);
  EXPECT_EQ(Convert("FLOUR", "EA", true), "5");
  EXPECT_EQ(Read(flour_).OtherQuantity.str(), "3");
}

TEST_F(LineConversionTest, NotRememberedOrTableFull) {
  // Esc at Table/Volume/Other: "Conversion value not remembered" waits.
  const std::string before = TableText();
  platform::UseScriptBackend("\"3\" Enter Esc Enter", false);
  EXPECT_EQ(Convert("FLOUR", "EA", true), "3");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(TableText(), before);

  // A full table takes nothing more; the typed value is still used.
  std::vector<std::string> conversions;
  for (int i = 0; i < 100; ++i) conversions.push_back("2 * A" + std::to_string(i) + " = B");
  WriteTable(TableLines(conversions));
  measures::LoadConversionTable();
  const std::string full = TableText();
  platform::UseScriptBackend("\"3\" Enter \"t\"", false);
  EXPECT_EQ(Convert("FLOUR", "EA", true), "3");
  EXPECT_EQ(TableText(), full);
  EXPECT_EQ(ConversionTable.ConversionCount, 100);
}

TEST_F(LineConversionTest, AppendingNeedsTheTableFile) {
  // The table went missing after loading: nothing is created.
  std::filesystem::remove(scratch_.file("TAV.TBL"));
  platform::UseScriptBackend("\"3\" Enter \"t\" \"y\" Enter", false);
  EXPECT_EQ(Convert("FLOUR", "EA", true), "3");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);  // "not found" waited
  EXPECT_FALSE(std::filesystem::exists(scratch_.file("TAV.TBL")));
  EXPECT_EQ(ConversionTable.ConversionCount, 2);

  // A table whose last line has no line end still gets the entry on a line
  // of its own.
  testsupport::WriteFileBytes(scratch_.file("TAV.TBL"),
                              measurestest::JoinLines(TableLines({})) + " 16 * TBS = CUP");
  measures::LoadConversionTable();
  platform::UseScriptBackend("\"3\" Enter \"t\" \"y\"", false);
  EXPECT_EQ(Convert("FLOUR", "EA", true), "3");
  measures::LoadConversionTable();
  ASSERT_EQ(ConversionTable.ConversionCount, 2);
  EXPECT_EQ(ConversionTable.ConversionEntries[0].ToMeasure.str(), "CUP");
  EXPECT_EQ(ConversionTable.ConversionEntries[1].FromMeasure.str(), "EA");
}

}  // namespace
