// Today's date and the time of day.  The environment setting TAV_DATE
// (YYYY-MM-DD) fixes the date, for tests.
#pragma once

namespace platform {

struct Date {
  int Year;
  int Month;      // 1-12
  int Day;        // 1-31
  int DayOfWeek;  // 0 Sunday to 6 Saturday
};
Date Today();

struct Time {
  int Hour, Minute, Second, Hundredths;
};
Time Now();

}  // namespace platform
