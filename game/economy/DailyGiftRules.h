#pragma once
// The daily gift's pure rules: reading the server's HTTP Date header, the day of the year it
// falls on, whether today earns a gift, the streak and the amount. No engine here, so the fuzz
// target and the unit tests take this file alone.
#include <optional>
#include <string>
#include <string_view>

namespace vimo::dailygift {

// A UTC date and time to the second. The smallest value stands for "no date obtained yet".
struct UtcDateTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    static constexpr UtcDateTime MinValue() { return {}; }
    bool IsMinValue() const { return *this == MinValue(); }
    bool operator==(const UtcDateTime&) const = default;

    // 1 to 366.
    int DayOfYear() const;
    // 0 Sunday ... 6 Saturday.
    int DayOfWeek() const;
    // "2026-12-23 15:04:05"
    std::string ToString() const;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Parses exactly "ddd, dd MMM yyyy HH:mm:ss 'GMT'" with English day and month names (any letter
// case, as the invariant culture reads them): "Wed, 23 Dec 2026 15:04:05 GMT". Every field has its
// fixed width, the date must exist and the day name must be that date's. Anything else, including
// surrounding spaces, other zones and the obsolete HTTP date forms, gives nothing.
std::optional<UtcDateTime> ParseHttpDate(std::string_view text);

// What one check decides, from today's day of the year and the two stored values.
struct DayCheck {
    // The "day" of the return-visit event, when it is sent.
    std::optional<int> returnedWithinDays;
    // False: only the day is recorded (the first check ever, or the same day again).
    bool offersGift = false;
    // The streak stored with the gift; meaningful only when offersGift.
    int streak = 0;
};

// `today` and `lastDOY` are days of the year (`lastDOY` 0 when never checked); `lastRewardDay` is
// the stored streak (0 before the first gift). The streak grows on the next day, also from day 365
// or 366 to day 1, and restarts at 1 after a gap.
DayCheck CheckDay(int today, int lastDOY, int lastRewardDay);

// The coins of a box from a draw in [4, 11): 20 to 50 in steps of 5.
int GiftAmount(int draw);
constexpr int kDrawMin = 4;
constexpr int kDrawMaxExclusive = 11;

}  // namespace vimo::dailygift
