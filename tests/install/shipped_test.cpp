// What the distribution shipped before: the SHA-256 of known texts, the list
// on the disk read as sha256sum writes it, the list of this build's disk
// agreeing with data/, and which copies in a directory are the user's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/shipped.h"
#include "tests/support/scratch.h"

namespace {

using namespace install;
using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::WriteFileBytes;

TEST(Sha256, DigestsOfKnownTexts) {
  struct Case {
    std::string Text;
    const char* Digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first padded block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // Many whole blocks.
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sha256Hex(c.Text), c.Digest) << c.Text.substr(0, 60);
}

TEST(ShippedSums, ReadsTheLinesOfSha256sum) {
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  ShippedSums sums = ParseShippedSums("# a comment\n"
                                      "\n" +
                                      a + "  TEMPLATE.RCP\n" + b + "  TEMPLATE.RCP\r\n" + c + " *IMPORT.RCP\n" +
                                      "not a digest  TEMPLATE.ING\n" + std::string(64, 'A') +
                                      "  UPPER.HEX\n" + a + " TEMPLATE.ML\n" + a + "  LAST.LINE");
  ShippedSums expected = {{"TEMPLATE.RCP", {a, b}}, {"IMPORT.RCP", {c}}, {"LAST.LINE", {a}}};
  EXPECT_EQ(sums, expected);
}

TEST(ShippedSums, TheDisksListNamesThePresentFormOfEachFileInData) {
  ShippedSums sums;
  ASSERT_TRUE(ReadShippedSums(std::string(LARDERON_DIST_DIR) + "/SHIPPED.SUM", sums));
  // The build checks the list with its own SHA-256: the installer's agrees.
  for (const char* name : {"TEMPLATE.ING", "TEMPLATE.RCP", "TEMPLATE.ML", "TEMPLATE.PLN", "MEALMAST.RCP",
                           "IMPORT.RCP", "IMPORT.TXT"}) {
    ASSERT_EQ(sums.count(name), 1u) << name;
    EXPECT_EQ(sums[name].count(Sha256Hex(ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/" + name))), 1u)
        << name;
  }
  EXPECT_GE(sums["TEMPLATE.RCP"].size(), 2u) << "the earlier form of the templates is known too";
}

TEST(ShippedSums, ACopyInAFormNeverShippedIsTheUsersOwn) {
  ScratchDir dir;
  ShippedSums sums = {{"TEMPLATE.RCP", {Sha256Hex("old form\n"), Sha256Hex("new form\n")}},
                      {"TEMPLATE.ING", {Sha256Hex("shipped\n")}},
                      {"IMPORT.RCP", {Sha256Hex("layout\n")}},
                      {"TEMPLATE.ML", {Sha256Hex("meal\n")}}};
  WriteFileBytes("TEMPLATE.RCP", "old form\n");     // an earlier release's: replaced
  WriteFileBytes("TEMPLATE.ING", "shipped\r\n");    // edited, if only its line ends
  WriteFileBytes("import.rcp", "my own layout\n");  // found in any case
  // TEMPLATE.ML is not there: nothing to keep.
  EXPECT_EQ(UsersOwnCopies(sums), (std::vector<std::string>{"IMPORT.RCP", "TEMPLATE.ING"}));
}

}  // namespace
