/*
 * Holds the arithmetic behind the daily gift, with no state between calls. ParseHttpDate checks
 * the shape of the text first, then the fields, then the calendar, and returns a date only if all
 * agree. The day of the year from that date goes into CheckDay with the two stored values, and the
 * result says whether to offer a gift and which streak to store. GiftAmount is independent of the
 * rest.
 */
#include "game/economy/DailyGiftRules.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace vimo::dailygift {

namespace {

// The order is part of the logic: an index here is compared with DayOfWeek, where Sunday is 0.
constexpr std::array<const char*, 7> kDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, const char* b) {
    // Testing b for its terminator before comparing keeps the loop from reading past a name
    // shorter than a.
    for (size_t i = 0; i < a.size(); ++i)
        if (b[i] == '\0' || Lower(a[i]) != Lower(b[i])) return false;
    // Equal only if b ends here too, so a mere prefix does not match.
    return b[a.size()] == '\0';
}

// A fixed-width run of ASCII digits.
std::optional<int> Digits(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        // Callers pass at most four digits, so the value stays within 9999 and cannot overflow.
        v = v * 10 + (c - '0');
    }
    return v;
}

template <size_t N>
std::optional<int> NameIndex(std::string_view s, const std::array<const char*, N>& names) {
    for (size_t i = 0; i < N; ++i)
        if (SameLetters(s, names[i])) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int UtcDateTime::DayOfYear() const {
    // Adds the full months before this one: 1 March is 31 + 28 + 1 = 60, or 61 in a leap year.
    int d = day;
    for (int m = 1; m < month; ++m) d += DaysInMonth(year, m);
    return d;
}

int UtcDateTime::DayOfWeek() const {
    // Sakamoto's method over the proleptic Gregorian calendar.
    static constexpr int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year. For 23 December 2026 the sum is 2026 + 506 - 20 + 5 + 4 + 23 = 2544, and 2544
    // % 7 = 3, Wednesday.
    int y = month < 3 ? year - 1 : year;
    return (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7;
}

std::string UtcDateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<UtcDateTime> ParseHttpDate(std::string_view s) {
    // "ddd, dd MMM yyyy HH:mm:ss GMT": 29 characters, separators at fixed places.
    static constexpr std::string_view kShape = "ddd, dd MMM yyyy HH:mm:ss GMT";
    // Must come first: the fixed indexes and substr calls below rely on the full 29 characters.
    if (s.size() != kShape.size()) return std::nullopt;
    if (s.substr(3, 2) != ", " || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' || s[19] != ':' ||
        s[22] != ':' || s.substr(25) != " GMT")
        return std::nullopt;
    auto dayName = NameIndex(s.substr(0, 3), kDayNames);
    auto month = NameIndex(s.substr(8, 3), kMonthNames);
    auto day = Digits(s.substr(5, 2));
    auto year = Digits(s.substr(12, 4));
    auto hour = Digits(s.substr(17, 2));
    auto minute = Digits(s.substr(20, 2));
    auto second = Digits(s.substr(23, 2));
    if (!dayName || !month || !day || !year || !hour || !minute || !second) return std::nullopt;
    UtcDateTime t{*year, *month + 1, *day, *hour, *minute, *second};
    // Rejects 31 April, 29 February outside leap years, year 0000 and a leap second written as 60.
    if (t.year < 1 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 ||
        t.second > 59)
        return std::nullopt;
    if (t.DayOfWeek() != *dayName) return std::nullopt;
    return t;
}

DayCheck CheckDay(int today, int lastDOY, int lastRewardDay) {
    DayCheck c;
    const int apart = std::abs(today - lastDOY);
    // A streak of 0 means no gift was ever given, so no return is reported. The same day again
    // gives 0.
    if (lastRewardDay != 0 && apart <= 7) c.returnedWithinDays = apart;
    if (lastDOY == 0 || today == lastDOY) return c;
    c.offersGift = true;
    // Day 1 follows either 365 or 366, as the year that ended is not known here. A streak of 4
    // stored on day 365 becomes 5 on day 1.
    const bool nextDay = today - lastDOY == 1 || (today == 1 && (lastDOY == 365 || lastDOY == 366));
    c.streak = nextDay ? lastRewardDay + 1 : 1;
    return c;
}

int GiftAmount(int draw) { return 5 * draw; }

}  // namespace vimo::dailygift
