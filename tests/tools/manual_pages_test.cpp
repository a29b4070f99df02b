// The manual pages of data/man/: each passes mandoc's lint and groff's
// warnings without a word, has the sections a manual page needs and names
// the version of this build; tav.1 names every environment setting of the
// README's table.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "platform/version.h"
#include "tests/support/scratch.h"
#include "tests/tools/source_check.h"

namespace {

using testsupport::ReadFileBytes;

using toolstest::RunShellCommand;

std::string Page(const std::string& name) { return std::string(LARDERON_SOURCE_DIR) + "/data/man/" + name; }

// The text of a section: from its .SH line to the next one.
std::string Section(const std::string& page, const std::string& title) {
  // The newlines on both sides make the title match a whole line, so "FILES" cannot match inside
  // running text or a longer heading. The result starts at the newline before .SH.
  std::size_t at = page.find("\n.SH " + title + "\n");
  // A section that exists holds at least its heading, so an empty string can only mean that it is
  // missing.
  if (at == std::string::npos) return "";
  // The search starts one past at; from at itself it would find this same heading again and give a
  // section of length zero. The last section has no next heading and runs to the end of the page.
  std::size_t end = page.find("\n.SH ", at + 1);
  return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(ManualPages, PassTheFormattersChecksAndNameThisVersion) {
  for (const char* program : {"tav", "tavcheck", "install"}) {
    SCOPED_TRACE(program);
    const std::string path = Page(std::string(program) + ".1");
    toolstest::SourceCheck lint = RunShellCommand("mandoc -T lint -W warning '" + path + "'");
    EXPECT_EQ(lint.Code, 0) << lint.Output << "(tools/deps.sh installs mandoc)";
    EXPECT_EQ(lint.Output, "");
    // With -z groff formats the page but prints none of it, so whatever lands in Output is a
    // diagnostic. Output is compared as well as Code because a warning alone need not change the
    // exit code.
    toolstest::SourceCheck groff = RunShellCommand("groff -man -ww -z '" + path + "'");
    EXPECT_EQ(groff.Code, 0) << groff.Output << "(tools/deps.sh installs groff-base)";
    EXPECT_EQ(groff.Output, "");

    std::string page = ReadFileBytes(path);
    std::string upper = program;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Searching backwards from position 0 can only match at the very start, so .TH has to be the
    // first thing in the page, before any roff comment. For "tavcheck" the line begins ".TH
    // TAVCHECK 1 ".
    EXPECT_EQ(page.rfind(".TH " + upper + " 1 ", 0), 0u);
    EXPECT_NE(page.substr(0, page.find('\n')).find("\"Larderon " + std::string(platform::ProgramVersion) + "\""),
              std::string::npos)
        << "the page names the version of the build";
    for (const char* title : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES",
                              "EXIT STATUS", "SEE ALSO"})
      EXPECT_NE(Section(page, title), "") << title;
    // The page is read as roff source, where the hyphens of an option are escaped: the text looked
    // for is \-\-help, and a plain --help would not match.
    for (const char* option : {"\\-\\-help", "\\-\\-version"})
      EXPECT_NE(Section(page, "OPTIONS").find(option), std::string::npos) << option;
  }
}

TEST(ManualPages, TavNamesEveryEnvironmentSettingOfTheReadme) {
  std::string readme = ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/README.md");
  std::size_t from = readme.find("## Environment settings");
  ASSERT_NE(from, std::string::npos);
  // If no heading follows, find gives npos; npos minus from is still longer than the rest, and
  // substr cuts it at the end of the file.
  std::string table = readme.substr(from, readme.find("\n## ", from + 1) - from);
  std::set<std::string> settings;
  std::regex name("TAV_[A-Z0-9_]+");
  for (std::sregex_iterator it(table.begin(), table.end(), name), end; it != end; ++it)
    settings.insert(it->str());
  // Without this an empty set would let the loop below pass without checking anything.
  ASSERT_FALSE(settings.empty());
  std::string environment = Section(ReadFileBytes(Page("tav.1")), "ENVIRONMENT");
  // The check runs from the README to the page only; a name that stands in tav.1 alone is not
  // reported.
  for (const std::string& setting : settings)
    EXPECT_NE(environment.find(setting), std::string::npos) << setting << " is missing from tav.1";
}

}  // namespace
