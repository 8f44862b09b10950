#pragma once
// When the come-back notice fires, as rules over plain dates: the calendar step needs no clock and
// no time zone; the two conversions at the bottom read the process's time zone (TZ) and nothing
// else, so a test sets TZ and gets the same answer on every machine.
#include <ctime>
#include <optional>
#include <string>

namespace vimo::notifications {

// A wall-clock date and time in the player's zone.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
    // "2027-01-03 11:05:00"
    std::string ToString() const;
};

// 0 Sunday ... 6 Saturday, for any date of the proleptic Gregorian calendar.
int DayOfWeek(int year, int month, int day);
// The date `days` after the given one (negative goes back), across month and year ends.
LocalDateTime AddDays(LocalDateTime date, int days);

// Today's local midnight plus two days, or three when today is a Thursday (the notice would
// otherwise land on a Saturday), plus 11 hours and 5 minutes. Only the date of `now` matters.
LocalDateTime ComeBackFireTime(const LocalDateTime& now);

// The local wall clock at `t`, and the instant a local wall-clock time stands for. A time that a
// daylight-saving change skips is read as the same clock reading under the zone's other offset (as
// mktime does); nothing is returned only when the system cannot convert at all.
LocalDateTime ToLocal(std::time_t t);
std::optional<std::time_t> ToInstant(const LocalDateTime& local);

// "2 days 21:05:00": how long until the fire time, for the log.
std::string FormatSpan(long long seconds);

}  // namespace vimo::notifications
