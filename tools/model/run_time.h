// The time of a run: given by --run-time, or today's date in UTC.
#ifndef GRIDWEAVE_RUN_TIME_H_
#define GRIDWEAVE_RUN_TIME_H_

#include <cstdint>
#include <string>
#include <string_view>

/// The time a run is judged at: the end dates of a known list are days
/// after 1970-01-01 compared with its day.  Given by --run-time as a date
/// ("2027-01-03") or a time in UTC ("2027-01-03T09:37:00Z"); without it
/// the day is today's in UTC, and the run has no time of its own.
class RunTime {
 public:
  /// Takes \a text as the run's time; false where it is neither form.
  bool parse(std::string_view text);
  /// True once --run-time gave the time.
  bool given() const { return given_; }
  /// The run's day: days after 1970-01-01, today's in UTC without
  /// --run-time.
  int64_t day() const;
  /// The --run-time text as given; empty without it.
  const std::string& text() const { return text_; }

  /// Gives in \a day the days after 1970-01-01 of the date \a text
  /// ("YYYY-MM-DD", a real day of the Gregorian calendar); false for any
  /// other text.
  static bool parseDate(std::string_view text, int64_t* day);
  /// The date "YYYY-MM-DD" of \a day, days after 1970-01-01.
  static std::string dateOf(int64_t day);

 private:
  bool given_ = false;
  int64_t day_ = 0;
  std::string text_;
};

#endif  // GRIDWEAVE_RUN_TIME_H_
