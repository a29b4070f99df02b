// Loading TAV.TBL: the sections, the allowance columns per set, the mineral
// slots, the conversion lines and MeasureList, and the ways a table is
// refused (incomplete, overfull, outdated, missing).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measures/conversion_table.h"
#include "platform/script.h"
#include "shell/custom_settings.h"
#include "state/settings_block.h"
#include "tests/measures/table_support.h"
#include "tests/support/scratch.h"

namespace {

using measures::ConversionTable;
using measures::LoadConversionTable;
using measures::MineralAllowance;
using measures::VitaminAllowance;
using measurestest::TableLines;
using measurestest::TableTest;

// The written lines differ in spacing and case on purpose; the loader has to strip the spaces,
// turn names to upper case and pass over the '!' line among the conversions without counting it.
TEST_F(TableTest, LoadsSectionsSlotsAndConversions) {
  WriteTable(TableLines({" 16   *  TBS  =  CUP", "! a comment among the conversions", "3*TSP=TBS",
                         "  4 * cup = qrt   "}));
  LoadConversionTable();
  EXPECT_NE(platform::ScreenLine(25).find("Reading in table (TAV.TBL)."), std::string::npos);

  // These are third-column (adult) values, so the loop relies on set 3 being active: vitamin 2
  // reads 200 here, where the first column would give 2.
  for (int slot = 1; slot <= 11; ++slot) EXPECT_FLOAT_EQ(VitaminAllowance(slot), 100.0f * slot) << slot;
  EXPECT_EQ(VitaminAllowance(12), 0.0f);
  // Six mineral lines fill slots 1, 2, 3, 6, 7 and 8; 4 and 5 stay 0.
  const int slots[] = {1, 2, 3, 6, 7, 8};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(MineralAllowance(slots[k]), 5001.0f + k) << slots[k];
  for (int slot : {4, 5, 9, 10, 11, 12}) EXPECT_EQ(MineralAllowance(slot), 0.0f) << slot;

  // The check must hold before the loop below indexes three entries. Entries keep file order, and
  // MeasureList grows in that order too, starting from SER: the first line adds TBS and CUP, the
  // second only TSP, the third only QRT.
  ASSERT_EQ(ConversionTable.ConversionCount, 3);
  struct {
    const char *factor, *from, *to;
  } expected[] = {{"16", "TBS", "CUP"}, {"3", "TSP", "TBS"}, {"4", "CUP", "QRT"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ConversionTable.ConversionEntries[i].Factor.str(), expected[i].factor);
    EXPECT_EQ(ConversionTable.ConversionEntries[i].FromMeasure.str(), expected[i].from);
    EXPECT_EQ(ConversionTable.ConversionEntries[i].ToMeasure.str(), expected[i].to);
  }
  // CUP and TBS each appear twice but are listed once.
  EXPECT_EQ(ConversionTable.MeasureList.str(), "*SER*TBS*CUP*TSP*QRT*");
}

TEST_F(TableTest, EachSetReadsItsOwnColumns) {
  WriteTable(TableLines({"16*TBS=CUP"}));
  // The same vitamin line seen through its four columns; each column is ten times the one before,
  // so reading a neighbouring column cannot pass.
  const float vitamin2[] = {2, 20, 200, 2000};
  const float mineral1[] = {51, 501, 5001, 50001};
  const char* names[] = {"INFANT", "CHILD", "ADULT", "PREGNANT"};
  for (int set = 1; set <= 4; ++set) {
    // The set has to be chosen before the load, because the load picks the column and stores just
    // that one value per slot. Changing RdaSet therefore needs a reload.
    state::Settings.RdaSet = static_cast<std::int16_t>(set);
    LoadConversionTable();
    EXPECT_FLOAT_EQ(VitaminAllowance(2), vitamin2[set - 1]) << "set " << set;
    EXPECT_FLOAT_EQ(MineralAllowance(1), mineral1[set - 1]) << "set " << set;
    // The set's name has to agree with RdaSet after each load. The count below stays 1 through
    // four loads instead of growing to 4.
    EXPECT_EQ(state::AllowanceSetName.str(), names[set - 1]);
    // A reload starts from a cleared table.
    EXPECT_EQ(ConversionTable.ConversionCount, 1);
    EXPECT_EQ(ConversionTable.MeasureList.str(), "*SER*TBS*CUP*");
  }
}

TEST_F(TableTest, ShortLinesAndOddValuesGiveZero) {
  // Two lines come before the vitamins in this list, so vitamin n is at index n + 1: index 2 is
  // vitamin 1 and index 5 is vitamin 4.
  std::vector<std::string> lines = TableLines({"16*TBS=CUP"});
  // Vitamin 1: shorter than column 40; vitamin 2: an empty adult column;
  // vitamin 3: a fraction; vitamin 4: not a number.
  lines[2] = measurestest::AllowanceLine("short", {"7", "8"});
  lines[3] = measurestest::AllowanceLine("empty adult", {"7", "8", "", "9"});
  lines[4] = measurestest::AllowanceLine("fraction", {"7", "8", "1 1/2", "9"});
  lines[5] = measurestest::AllowanceLine("text", {"7", "8", "lots", "9"});
  WriteTable(lines);
  LoadConversionTable();
  EXPECT_EQ(VitaminAllowance(1), 0.0f);
  EXPECT_EQ(VitaminAllowance(2), 0.0f);
  // Allowances accept a whole number followed by a fraction: "1 1/2" is 1 + 0.5.
  EXPECT_FLOAT_EQ(VitaminAllowance(3), 1.5f);
  EXPECT_EQ(VitaminAllowance(4), 0.0f);
  // A line without a usable value still takes up its slot, so vitamin 5 keeps its own 500 and does
  // not move up.
  EXPECT_FLOAT_EQ(VitaminAllowance(5), 500.0f);
}

TEST_F(TableTest, SecondSeparatorLineShiftsTheMinerals) {
  std::vector<std::string> lines = {"! comment"};
  for (auto& l : measurestest::VitaminLines()) lines.push_back(l);
  lines.push_back("!");
  lines.push_back("!");
  for (auto& l : measurestest::MineralLines()) lines.push_back(l);
  lines.push_back("!");
  lines.push_back("16*TBS=CUP");
  WriteTable(lines);
  LoadConversionTable();
  // The second '!' is the first mineral line: slot 1 is 0 and the six
  // minerals land in slots 2, 3, 6, 7, 8 and 9.
  EXPECT_EQ(MineralAllowance(1), 0.0f);
  const int slots[] = {2, 3, 6, 7, 8, 9};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(MineralAllowance(slots[k]), 5001.0f + k) << slots[k];
  // The next '!' still closes the mineral section, so the conversion after it is read as a
  // conversion and not as a mineral.
  EXPECT_EQ(ConversionTable.ConversionCount, 1);
}

TEST_F(TableTest, LowerCaseConversionWithoutSpaces) {
  WriteTable(TableLines({"16*tbs=cup"}));
  LoadConversionTable();
  ASSERT_EQ(ConversionTable.ConversionCount, 1);
  EXPECT_EQ(ConversionTable.ConversionEntries[0].Factor.str(), "16");
  EXPECT_EQ(ConversionTable.ConversionEntries[0].FromMeasure.str(), "TBS");
  EXPECT_EQ(ConversionTable.ConversionEntries[0].ToMeasure.str(), "CUP");
  EXPECT_EQ(ConversionTable.MeasureList.str(), "*SER*TBS*CUP*");
}

TEST_F(TableTest, ConversionLinesAreCutAndMalformedOnesSkipped) {
  WriteTable(TableLines({
      "1 1/2 * ounces = pounds",  // factor cut to 4, names to 3
      "no asterisk = here",       // skipped
      "2 * equals missing",       // skipped
      "3 = TSP * TBS",            // '=' before '*': skipped
      "",                         // skipped
      "   * TSP = TBS",           // no factor: skipped
      "1/2*PNT=CUP",
  }));
  LoadConversionTable();
  // Two of the seven lines survive. A skipped line neither ends the load nor leaves a gap:
  // "1/2*PNT=CUP" becomes entry 1.
  ASSERT_EQ(ConversionTable.ConversionCount, 2);
  EXPECT_EQ(ConversionTable.ConversionEntries[0].Factor.str(), "1 1/");
  EXPECT_EQ(ConversionTable.ConversionEntries[0].FromMeasure.str(), "OUN");
  EXPECT_EQ(ConversionTable.ConversionEntries[0].ToMeasure.str(), "POU");
  EXPECT_EQ(ConversionTable.ConversionEntries[1].Factor.str(), "1/2");
  // Skipped lines add no names either, which is why TSP and TBS are absent although two of those
  // lines mention them. The listed names are the cut ones, OUN and POU.
  EXPECT_EQ(ConversionTable.MeasureList.str(), "*SER*OUN*POU*PNT*CUP*");
}

TEST_F(TableTest, ReadsAtMostOneHundredConversions) {
  std::vector<std::string> conversions;
  for (int i = 1; i <= 105; ++i) conversions.push_back(std::to_string(i) + " * A" + std::to_string(i % 100) + " = B");
  WriteTable(TableLines(conversions));
  LoadConversionTable();
  EXPECT_EQ(ConversionTable.ConversionCount, 100);
  // The first hundred lines are the ones kept; 101 to 105 are dropped without ending the program,
  // unlike surplus allowance lines.
  EXPECT_EQ(ConversionTable.ConversionEntries[99].Factor.str(), "100");
}

TEST_F(TableTest, MeasureListIsCutAt255Characters) {
  std::vector<std::string> conversions;
  for (int i = 0; i < 100; ++i) {
    // Each line brings a new name, AAX, ABX and so on up to DVX, while the Z names repeat after
    // ten. Uncut, the list would need 5 + 100 * 4 + 10 * 3 = 435 characters.
    conversions.push_back("1 * " + std::string(1, static_cast<char>('A' + i / 26)) +
                          static_cast<char>('A' + i % 26) + "X = Z" + std::to_string(i % 10));
  }
  WriteTable(TableLines(conversions));
  LoadConversionTable();
  EXPECT_EQ(ConversionTable.MeasureList.size(), 255u);
  EXPECT_EQ(ConversionTable.MeasureList.str().substr(0, 13), "*SER*AAX*Z0*A");
}

// A table that ends before its conversions ends the program with code 0
// after "Incomplete table file. Exiting" (which waits for a key).
TEST_F(TableTest, IncompleteTablesEndTheProgram) {
  // The threadsafe style runs the test program anew for each exit check, in place of continuing in
  // a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::string> vitamins = measurestest::VitaminLines();
  const std::vector<std::string> minerals = measurestest::MineralLines();
  std::vector<std::vector<std::string>> cases;
  cases.push_back({"! only comments"});
  // The cases stop one stage later each time: here inside the vitamins, then right after the first
  // separator, then inside the minerals, then before the first conversion.
  cases.push_back(std::vector<std::string>(vitamins.begin(), vitamins.begin() + 5));
  {
    auto c = vitamins;
    c.push_back("!");
    cases.push_back(c);
  }
  {
    auto c = vitamins;
    c.push_back("!");
    c.insert(c.end(), minerals.begin(), minerals.begin() + 3);
    cases.push_back(c);
  }
  {
    auto c = vitamins;
    c.push_back("!");
    c.insert(c.end(), minerals.begin(), minerals.end());
    c.push_back("!");  // the closing '!' is the last line
    cases.push_back(c);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    WriteTable(cases[i]);
    // The load runs in a child process, so ending the program does not end the test. The scripted
    // Enter answers the wait for a key. Should the load return, the child leaves with 7, which
    // cannot be mistaken for the expected 0.
    EXPECT_EXIT(
        {
          platform::UseScriptBackend("Enter", false);
          LoadConversionTable();
          std::exit(7);
        },
        ::testing::ExitedWithCode(0), "")
        << "case " << i;
  }
}

TEST_F(TableTest, TooManyAllowanceLinesAreRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<std::string> vitamins = {"! comment"};
  // One line more than the twelve vitamin slots. The rest of the table is complete, so the surplus
  // line is the only reason to refuse it.
  for (auto& l : measurestest::VitaminLines(13)) vitamins.push_back(l);
  vitamins.push_back("!");
  for (auto& l : measurestest::MineralLines()) vitamins.push_back(l);
  vitamins.push_back("!");
  vitamins.push_back("16*TBS=CUP");

  std::vector<std::string> minerals = {"! comment"};
  for (auto& l : measurestest::VitaminLines()) minerals.push_back(l);
  minerals.push_back("!");
  for (auto& l : measurestest::MineralLines(11)) minerals.push_back(l);
  minerals.push_back("!");
  minerals.push_back("16*TBS=CUP");

  for (const auto& lines : {vitamins, minerals}) {
    WriteTable(lines);
    EXPECT_EXIT(
        {
          platform::UseScriptBackend("Enter", false);
          LoadConversionTable();
          std::exit(7);
        },
        ::testing::ExitedWithCode(0), "");
  }

  // Twelve vitamin lines and ten mineral lines still fit.
  std::vector<std::string> full = {"! comment"};
  for (auto& l : measurestest::VitaminLines(12)) full.push_back(l);
  full.push_back("!");
  for (auto& l : measurestest::MineralLines(10)) full.push_back(l);
  full.push_back("!");
  full.push_back("16*TBS=CUP");
  WriteTable(full);
  LoadConversionTable();
  EXPECT_FLOAT_EQ(VitaminAllowance(12), 1200.0f);
  // The tenth line's value, 5001 + 9, sits in the last slot.
  EXPECT_FLOAT_EQ(MineralAllowance(12), 5010.0f);
}

TEST_F(TableTest, OutdatedMineralLinesAskEachTime) {
  std::vector<std::string> lines = TableLines({"16*TBS=CUP"});
  // Indexes 14 and 15 are the first two minerals: two leading lines, eleven vitamins and the
  // separator come before them.
  lines[14] = measurestest::AllowanceLine("Calcium (g)", {"1", "2", "0.8", "4"});
  lines[15] = measurestest::AllowanceLine("Magnesium (g)", {"1", "2", "0.35", "4"});
  WriteTable(lines);

  // Going on: asked once per outdated line; the values are read as they are.
  platform::UseScriptBackend("\"y\" \"y\"", false);
  LoadConversionTable();
  // No token left means both answers were used, one question for each of the two lines; a third
  // question would have found no answer.
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_FLOAT_EQ(MineralAllowance(1), 0.8f);
  EXPECT_FLOAT_EQ(MineralAllowance(2), 0.35f);
  EXPECT_EQ(ConversionTable.ConversionCount, 1);

  // 'N' ends the program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // One "n" is enough, since the first question already ends the load.
  EXPECT_EXIT(
      {
        platform::UseScriptBackend("\"n\"", false);
        LoadConversionTable();
        std::exit(7);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(TableTest, MissingTableAsksForTheProgramDirectory) {
  std::filesystem::create_directory(scratch_.path() / "prog");
  testsupport::WriteFileBytes((scratch_.path() / "prog" / "TAV.TBL").string(),
                              measurestest::JoinLines(TableLines({"16*TBS=CUP"})));
  // No table lies under this path, which forces the question. The directory typed below is
  // relative, so "prog" has to be reachable from the working directory.
  state::Settings.ProgramPath.assign("nowhere/");

  // A wrong directory asks again; the right one is kept with a separator.
  platform::UseScriptBackend("\"elsewhere\" Enter \"prog\" Enter", false);
  LoadConversionTable();
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(state::Settings.ProgramPath.str(), "prog/");
  EXPECT_EQ(ConversionTable.ConversionCount, 1);

  // Esc (an empty path) ends the program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The load above left "prog/" here, where the table would be found without a question, so the
  // wrong path must be set again.
  state::Settings.ProgramPath.assign("nowhere/");
  EXPECT_EXIT(
      {
        platform::UseScriptBackend("Esc", false);
        LoadConversionTable();
        std::exit(7);
      },
      ::testing::ExitedWithCode(0), "");
}

// A FIFO named TAV.TBL is no table: it is refused at once (never waited on)
// and the program asks for its directory as for a missing table.
TEST_F(TableTest, AFifoNamedLikeTheTableIsNotWaitedOn) {
  std::filesystem::create_directory(scratch_.path() / "prog");
  testsupport::WriteFileBytes((scratch_.path() / "prog" / "TAV.TBL").string(),
                              measurestest::JoinLines(TableLines({"16*TBS=CUP"})));
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here; a
  // loader that simply opened the name would hang.
  ASSERT_EQ(::mkfifo((scratch_.path() / "TAV.TBL").c_str(), 0644), 0);
  state::Settings.ProgramPath.assign("");
  platform::UseScriptBackend("\"prog\" Enter", false);
  LoadConversionTable();
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(state::Settings.ProgramPath.str(), "prog/");
  EXPECT_EQ(ConversionTable.ConversionCount, 1);
}

TEST(ConversionLine, StoredLayoutReadsBackIdentically) {
  const std::string line = measures::FormatConversionLine("16", "TBS", "CUP");
  // The factor is padded to four characters after a leading space, which keeps the '*' in the same
  // column: "16" gets two blanks, "1.06" below gets none.
  EXPECT_EQ(line, " 16   *  TBS  =  CUP");
  EXPECT_EQ(line.size(), 20u);
  EXPECT_EQ(measures::FormatConversionLine("1.06", "QRT", "LTR"), " 1.06 *  QRT  =  LTR");

  measures::ConversionEntry entry;
  // Two-letter names and a fraction must come back without any padding from the layout.
  ASSERT_TRUE(measures::ParseConversionLine(measures::FormatConversionLine("1/4", "ML", "EA"), entry));
  EXPECT_EQ(entry.Factor.str(), "1/4");
  EXPECT_EQ(entry.FromMeasure.str(), "ML");
  EXPECT_EQ(entry.ToMeasure.str(), "EA");
}

}  // namespace
