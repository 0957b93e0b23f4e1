/*
 * Converts between calendar dates and day numbers, and holds the day of a run. parse sends the
 * first ten characters through parseDate, then checks a clock time if one follows; that time does
 * not alter the day. Until a parse succeeds, day reads the system clock at each call, so its
 * answer can change at midnight UTC.
 */
#include "model/run_time.h"

#include <chrono>

namespace {

/// The number of \a count digits at \a text's \a at, in \a value; false
/// where any of them is no digit.
bool digits(std::string_view text, size_t at, size_t count, int* value) {
  if (text.size() < at + count)
    return false;
  int n = 0;
  for (size_t k = at; k < at + count; ++k) {
    if (text[k] < '0' || text[k] > '9')
      return false;
    n = n * 10 + (text[k] - '0');
  }
  *value = n;
  return true;
}

/// Days after 1970-01-01 of a date of the Gregorian calendar (the civil
/// calendar's count of days, era by era of 400 years).
int64_t daysOf(int year, int month, int day) {
  // The year is counted from March, so that a leap day falls at its end: January 1970 belongs to
  // 1969.
  const int64_t y = month <= 2 ? year - 1 : year;
  // Division truncates toward zero, so a negative year is shifted first to round down: January of
  // year 0 gives y = -1 and era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t dayOfYear =
      (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra =
      yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era has 146097 days, and 719468 lie between 0000-03-01 and 1970-01-01, which therefore
  // gives 0.
  return era * 146097 + dayOfEra - 719468;
}

bool isLeap(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

}  // namespace

bool RunTime::parseDate(std::string_view text, int64_t* day) {
  int year = 0;
  int month = 0;
  int date = 0;
  // The length is tested first, so that the indexing stays within the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      !digits(text, 0, 4, &year) || !digits(text, 5, 2, &month) ||
      !digits(text, 8, 2, &date))
    return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || date < 1 ||
      date > kDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0))
    return false;
  *day = daysOf(year, month, date);
  return true;
}

std::string RunTime::dateOf(int64_t day) {
  // The inverse of daysOf.
  const int64_t z = day + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  // Takes the leap days out before dividing: the era's last day, 146096, becomes 145999 and gives
  // year 399, not 400.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear =
      dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t date = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  std::string text = std::to_string(year);
  text.insert(0, text.size() < 4 ? 4 - text.size() : 0, '0');
  text += month < 10 ? "-0" : "-";
  text += std::to_string(month);
  text += date < 10 ? "-0" : "-";
  text += std::to_string(date);
  return text;
}

bool RunTime::parse(std::string_view text) {
  int64_t day = 0;
  if (!parseDate(text.substr(0, 10), &day))
    return false;
  if (text.size() != 10) {
    // THH:MM:SSZ
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Second 60 is let through for a leap second.
    if (text.size() != 20 || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z' || !digits(text, 11, 2, &hour) ||
        !digits(text, 14, 2, &minute) || !digits(text, 17, 2, &second) ||
        hour > 23 || minute > 59 || second > 60)
      return false;
  }
  // Set only after every check, so a failed parse leaves the earlier time in place.
  given_ = true;
  day_ = day;
  text_ = std::string(text);
  return true;
}

int64_t RunTime::day() const {
  if (given_)
    return day_;
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int64_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // Rounds down before 1970 too: second -1 is day -1.
  return (seconds >= 0 ? seconds : seconds - 86399) / 86400;
}
