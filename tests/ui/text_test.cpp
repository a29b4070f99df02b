#include <gtest/gtest.h>

#include <string>

#include "ui/screen.h"

namespace {

// Only blanks are trimmed and only a to z are upper-cased: record names and
// keys keep tabs, accented letters and the PC's other characters as typed.
TEST(TextRoutines, TrimAndUpperCase) {
  const struct {
    std::string Text, Trimmed, Upper;
  } cases[] = {
      {"  flour  ", "flour", "  FLOUR  "},
      {"", "", ""},
      {"    ", "", "    "},
      {"\tcaf\x82 ", "\tcaf\x82", "\tCAF\x82 "},  // e acute stays as it is
      {"1 1/2 cup", "1 1/2 cup", "1 1/2 CUP"},
      {"z{a`", "z{a`", "Z{A`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::Trim(c.Text), c.Trimmed) << c.Text;
    EXPECT_EQ(ui::UpperCase(c.Text), c.Upper) << c.Text;
  }
}

}  // namespace
