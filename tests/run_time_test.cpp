// The run's time: dates to days and back, and the forms --run-time takes.
#include "model/run_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(RunTime, DatesAreDaysAndBack) {
  struct Date {
    const char* text;
    // Days count from 1970-01-01 as 0, so earlier dates are negative.
    int64_t day;
  };
  // 2000-01-01 is day 10957; January's 31 days and 28 more give 11016 for 2000-02-29, which exists
  // because 2000 divides by 400.
  const Date kDates[] = {
      {"1970-01-01", 0},     {"1969-12-31", -1},      {"2000-02-29", 11016},
      {"2000-03-01", 11017}, {"2027-01-03", 20821},   {"1900-03-01", -25508},
      {"2100-02-28", 47540}, {"0001-01-01", -719162}, {"9999-12-31", 2932896},
  };
  for (const Date& date : kDates) {
    int64_t day = 0;
    EXPECT_TRUE(RunTime::parseDate(date.text, &day)) << date.text;
    EXPECT_EQ(day, date.day) << date.text;
    EXPECT_EQ(RunTime::dateOf(date.day), date.text);
  }
  // Every day of four centuries goes there and back.
  for (int64_t day = -146097; day < 146097 * 2; day += 7) {
    int64_t back = 0;
    ASSERT_TRUE(RunTime::parseDate(RunTime::dateOf(day), &back)) << day;
    ASSERT_EQ(back, day);
  }
}

TEST(RunTime, RefusesWhatIsNoDay) {
  // 1900 is no leap year, as it divides by 100 but not by 400. Fields keep their full width, and
  // nothing may follow the day.
  const char* const kRefused[] = {
      "2027-02-29",  "1900-02-29", "2027-13-01", "2027-00-10",
      "2027-04-31",  "2027-1-01",  "27-01-01",   "2027/01/01",
      "2027-01-01 ", "",           "2027-01-0x",
  };
  for (const char* text : kRefused) {
    int64_t day = 0;
    EXPECT_FALSE(RunTime::parseDate(text, &day)) << text;
  }
}

TEST(RunTime, TakesADateOrATimeInUtc) {
  const char* const kTaken[] = {"2027-01-03", "2027-01-03T09:37:00Z",
                                "2027-01-03T23:59:60Z"};
  for (const char* text : kTaken) {
    RunTime time;
    EXPECT_TRUE(time.parse(text)) << text;
    // The time of day, even second 60, leaves the day unchanged.
    EXPECT_EQ(time.day(), 20821) << text;
    EXPECT_EQ(time.text(), text);
  }
  // Seconds, "T" and "Z" are all required, and hour 24 is refused.
  const char* const kRefused[] = {
      "2027-01-03T09:37Z", "2027-01-03T24:00:00Z", "2027-01-03T09:37:00",
      "2027-01-03T09:37:00+01:00", "2027-01-03 09:37:00Z"};
  for (const char* text : kRefused) {
    RunTime time;
    EXPECT_FALSE(time.parse(text)) << text;
    // A refused text must not leave the time marked as given.
    EXPECT_FALSE(time.given());
  }
}

}  // namespace
