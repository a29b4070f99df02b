// Today's date and the time of day, from the system or from TAV_DATE.
#include "platform/clock.h"

#include <sys/time.h>

#include <cstdlib>
#include <ctime>

namespace platform {

namespace {

// Gives today's date and the time of day in local time. Today and ValidDateSetting share
// DateFromSetting, which checks the shape of TAV_DATE first and its ranges second. Today falls
// back to the system clock when the setting is absent or refused, while ValidDateSetting answers
// false just for a setting that is present but refused. Now reads the system clock alone, so a
// fixed date leaves the time running.
int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// Sakamoto's rule: 0 Sunday to 6 Saturday.
int WeekDay(int y, int m, int d) {
  static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day last: 2024-01-01
  // gives 2023 + 505 - 20 + 5 + 0 + 1 = 2514, and 2514 % 7 = 1, a Monday.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

// Reads TAV_DATE; true when it is set and valid (date filled in).
bool DateFromSetting(Date& date, bool& set) {
  const char* v = std::getenv("TAV_DATE");
  set = v && *v;
  if (!set) return false;
  int y = 0, m = 0, d = 0;
  for (int i = 0; i < 10; ++i) {
    char c = v[i];
    if (i == 4 || i == 7) {
      if (c != '-') return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  // A shorter text has failed in the loop at its terminating zero, so this reads inside the
  // string.
  if (v[10] != '\0') return false;
  y = std::atoi(v);
  m = std::atoi(v + 5);
  d = std::atoi(v + 8);
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  date = {y, m, d, WeekDay(y, m, d)};
  return true;
}

}  // namespace

namespace detail {
bool ValidDateSetting() {
  Date d{};
  bool set = false;
  bool ok = DateFromSetting(d, set);
  return !set || ok;
}
}  // namespace detail

Date Today() {
  Date d{};
  bool set = false;
  if (DateFromSetting(d, set)) return d;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

Time Now() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::time_t secs = tv.tv_sec;
  std::tm local{};
  localtime_r(&secs, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 10000)};
}

}  // namespace platform
