// Every help keyword the program passes with a wait for input must have its
// topic in the manual: "<< KEYWORD >>" in data/TAV.DOC.  The keywords are
// found in the sources: the help-keyword argument of the calls that carry
// one, and the keyword column of the menu tables ({"label", "KEYWORD", code}).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The arguments of the call whose '(' is at text[open], split at top-level
// commas; string literals and nested brackets are kept whole.
std::vector<std::string> Arguments(const std::string& text, std::size_t open) {
  std::vector<std::string> args;
  std::string current;
  int depth = 0;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != c) j += text[j] == '\\' ? 2 : 1;
      current += text.substr(i, j - i + 1);
      i = j;
      continue;
    }
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') {
      if (depth == 0) {
        args.push_back(current);
        return args;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      args.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  return args;
}

// The text of an argument that is one plain string literal; false otherwise.
bool Literal(const std::string& arg, std::string& text) {
  static const std::regex literal(R"re(^\s*"([^"\\]*)"\s*$)re");
  std::smatch m;
  if (!std::regex_match(arg, m, literal)) return false;
  text = m[1];
  return true;
}

// Position of the help keyword among the arguments of each call that has one.
const std::map<std::string, std::size_t> KeywordArgument = {
    {"ShowMessage", 1}, {"WaitKey", 0},     {"PollKey", 0},       {"GetKey", 1},
    {"AskChoice", 2},   {"PromptLine", 5},  {"EditField", 5},     {"EditSettingText", 5},
    {"ShowHelp", 0},    {"ShowHelpHook", 0}, {"ChangeDirectory", 0}, {"SetMenuEntry", 2},
};

struct Found {
  std::string Keyword;
  std::string Where;
};

std::vector<Found> KeywordsInSources() {
  std::vector<Found> found;
  const fs::path root = LARDERON_SOURCE_DIR;
  const char* folders[] = {"shell",   "ui",      "store",   "food",      "measures",   "nutrition",
                           "editors", "reports", "plans",   "reminders", "maintenance"};
  static const std::regex call(R"(\b([A-Za-z]+)\s*\()");
  // A menu row: {"label", "KEYWORD", code} (the third element no string).
  static const std::regex menuRow(R"re(\{\s*"[^"]+"\s*,\s*"([^"]*)"\s*,\s*[^"\s])re");
  for (const char* folder : folders) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string text = ReadAll(entry.path());
      const std::string where = entry.path().filename().string();
      for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
           it != std::sregex_iterator(); ++it) {
        auto known = KeywordArgument.find((*it)[1]);
        if (known == KeywordArgument.end()) continue;
        std::size_t open = static_cast<std::size_t>(it->position(0) + it->length(0) - 1);
        std::vector<std::string> args = Arguments(text, open);
        std::string keyword;
        if (known->second < args.size() && Literal(args[known->second], keyword)) {
          found.push_back({keyword, where + ": " + known->first});
        }
      }
      if (where.rfind("menu", 0) == 0 || where.rfind("custom_settings", 0) == 0) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), menuRow);
             it != std::sregex_iterator(); ++it) {
          found.push_back({(*it)[1], where + ": menu table"});
        }
      }
    }
  }
  return found;
}

std::set<std::string> MarkersInManual() {
  std::set<std::string> markers;
  std::ifstream in(fs::path(LARDERON_SOURCE_DIR) / "data" / "TAV.DOC");
  std::string line;
  static const std::regex marker(R"(<< (.+?) >>)");
  while (std::getline(in, line)) {
    for (auto it = std::sregex_iterator(line.begin(), line.end(), marker);
         it != std::sregex_iterator(); ++it) {
      markers.insert((*it)[1]);
    }
  }
  return markers;
}

bool NeedsTopic(const std::string& keyword) { return !keyword.empty() && keyword != "Z"; }

TEST(HelpKeywords, TheSourcesCarryKeywordsTheScannerFinds) {
  // Guards the scanner itself: keywords known to be used must be found.
  std::set<std::string> keywords;
  for (const Found& f : KeywordsInSources()) keywords.insert(Upper(f.Keyword));
  for (const char* known : {"HELP", "ZEV-TAV", "CUSTOM SETTINGS", "SCREEN OUTPUT",
                            "ZEV-RECORD OPTIONS", "DISK OUTPUT"}) {
    EXPECT_TRUE(keywords.count(known)) << known;
  }
}

TEST(HelpKeywords, EveryKeywordUsedInTheCodeHasItsTopicInTheManual) {
  std::set<std::string> markers = MarkersInManual();
  ASSERT_FALSE(markers.empty()) << "data/TAV.DOC has no topics";
  std::set<std::string> reported;
  for (const Found& f : KeywordsInSources()) {
    std::string keyword = Upper(f.Keyword);
    if (!NeedsTopic(keyword) || reported.count(keyword)) continue;
    if (!markers.count(keyword)) {
      reported.insert(keyword);
      ADD_FAILURE() << "no \"<< " << keyword << " >>\" in TAV.DOC (used in " << f.Where << ")";
    }
  }
}

TEST(HelpKeywords, EveryListedKeywordHasItsTopicInTheManual) {
  std::ifstream in(fs::path(LARDERON_SOURCE_DIR) / "data" / "help-keywords.txt");
  ASSERT_TRUE(in) << "data/help-keywords.txt is missing";
  std::set<std::string> markers = MarkersInManual();
  std::string keyword;
  while (std::getline(in, keyword)) {
    if (!keyword.empty() && keyword.back() == '\r') keyword.pop_back();
    if (!NeedsTopic(keyword)) continue;
    EXPECT_TRUE(markers.count(Upper(keyword))) << keyword;
  }
}

TEST(HelpKeywords, ManualLinesFitTheHelpScreen) {
  std::ifstream in(fs::path(LARDERON_SOURCE_DIR) / "data" / "TAV.DOC");
  std::string line;
  bool inHelp = false;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("TABLE OF CONTENTS") != std::string::npos) inHelp = true;
    if (!inHelp) continue;
    // Help shows columns 9 to 78: nothing may stand beyond them, and the
    // hidden first eight columns carry no text.
    EXPECT_LE(line.size(), 78u) << "line " << number;
    if (line.find("<<") == std::string::npos) {
      EXPECT_EQ(line.substr(0, std::min<std::size_t>(8, line.size())).find_first_not_of(' '),
                std::string::npos)
          << "line " << number << " has text in the hidden columns";
    }
  }
}

}  // namespace
