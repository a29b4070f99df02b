/*
 * Builds the index keys of ingredient and reminder records and turns plan line numbers into days,
 * meals and their names. The functions keep no state. Input out of range yields 0 or an empty
 * text, which callers can pass on: the 0 of an extra plan line becomes an empty name.
 */
#include "food/records.h"

#include <array>

#include "ui/screen.h"

namespace food {

namespace {

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  out.append(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

constexpr std::array<std::string_view, 7> WeekdayNames = {
    "Sunday   ", "Monday   ", "Tuesday  ", "Wednesday",
    "Thursday ", "Friday   ", "Saturday "};
constexpr std::array<std::string_view, 3> MealNames = {"Breakfast", "Lunch", "Dinner"};

}  // namespace

// Padding puts the section at offset 15 and the name at 30, so keys sort by supplier, then
// section, then name.
std::string SupplierSectionKey(const IngredientRecord& record) {
  std::string key;
  key.reserve(50);
  AppendPadded(key, record.Supplier.view(), 15);
  AppendPadded(key, record.Section.view(), 15);
  key.append(record.Name.view());
  // Letters a to z only, as the key files compare them.
  return ui::UpperCase(key);
}

std::string ReminderKey(const ReminderRecord& record) {
  if (record.FromMonth.size() < 2 || record.FromDay.size() < 2 ||
      record.UntilMonth.size() < 2 || record.UntilDay.size() < 2 ||
      record.RepeatFlag.empty())
    return std::string();
  std::string key;
  key.reserve(9);
  key.append(record.FromMonth.view());
  key.append(record.FromDay.view());
  key.append(record.UntilMonth.view());
  key.append(record.UntilDay.view());
  key.append(record.RepeatFlag.view());
  return key;
}

std::string PlayedReminderFiledKey(const ReminderRecord& record) {
  std::string key = ReminderKey(record);
  // The flag is the key's last character, so swapping it alone restores the filed key: "12241226P"
  // gives "12241226D".
  if (key.empty() || key.back() != 'P') return std::string();
  key.back() = 'D';
  return key;
}

int PlanLineDay(int line) {
  if (line < 1 || line > PlanDayLines) return 0;
  return (line - 1) / 3 + 1;
}

int PlanLineMeal(int line) {
  if (line < 1 || line > PlanDayLines) return 0;
  return (line - 1) % 3 + 1;
}

int PlanDayWeekday(int day, int startDay) {
  // A damaged StartDay must not index past the table: reduce it into 1..7.
  int w = ((day - 1) + startDay - 1) % 7;
  // % keeps the sign of a negative dividend: day 1 with startDay -3 gives -4, raised to 3, so
  // weekday 4.
  if (w < 0) w += 7;
  return w + 1;
}

int PlanLineWeekday(int line, int startDay) {
  int day = PlanLineDay(line);
  // Day 0 must stop here, since PlanDayWeekday would wrap it to a real weekday.
  return day == 0 ? 0 : PlanDayWeekday(day, startDay);
}

std::string_view WeekdayName(int weekday) {
  if (weekday < 1 || weekday > 7) return std::string_view();
  return WeekdayNames[static_cast<std::size_t>(weekday - 1)];
}

std::string_view MealName(int meal) {
  if (meal < 1 || meal > 3) return std::string_view();
  return MealNames[static_cast<std::size_t>(meal - 1)];
}

}  // namespace food
