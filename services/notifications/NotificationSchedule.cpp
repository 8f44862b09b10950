/*
 * Works out when the come-back notice fires and converts between local wall-clock time and
 * instants. Date steps go through a count of days since 1970-01-01, so month ends, year ends and
 * leap days need no special cases. ComeBackFireTime() builds on that count, and ToInstant() then
 * applies the time zone.
 */
#include "services/notifications/NotificationSchedule.h"

#include <cstdio>

namespace vimo::notifications {

namespace {

// Days since 1970-01-01 of a civil date, and back (H. Hinnant's algorithms), valid far beyond any
// date a phone will see.
long long DaysFromCivil(int y, int m, int d) {
    // Years are counted from March so that the leap day comes last. For 1970-01-01 y becomes 1969,
    // era 4, yoe 369, doy 306 and doe 135080, which gives day 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

std::string LocalDateTime::ToString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

int DayOfWeek(int year, int month, int day) {
    const long long z = DaysFromCivil(year, month, day);
    long long r = (z + 4) % 7;  // 1970-01-01 was a Thursday
    // The remainder takes the sign of the dividend: 1969-12-27 is day -5, giving -1, which becomes
    // 6, Saturday.
    if (r < 0) r += 7;
    return static_cast<int>(r);
}

LocalDateTime AddDays(LocalDateTime date, int days) {
    // The day count is computed before the call writes through the references, so reading and
    // overwriting the same date is fine.
    CivilFromDays(DaysFromCivil(date.year, date.month, date.day) + days, date.year, date.month, date.day);
    return date;
}

LocalDateTime ComeBackFireTime(const LocalDateTime& now) {
    constexpr int kThursday = 4;
    LocalDateTime fire = AddDays(now, DayOfWeek(now.year, now.month, now.day) == kThursday ? 3 : 2);
    fire.hour = 11;
    fire.minute = 5;
    fire.second = 0;
    return fire;
}

LocalDateTime ToLocal(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::optional<std::time_t> ToInstant(const LocalDateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // the zone decides whether summer time applies on that date
    const std::time_t t = std::mktime(&tm);
    // mktime returns -1 both on failure and for the second before 1970 began in UTC, so -1 counts
    // as failure unless the input is that very second's local time.
    if (t == static_cast<std::time_t>(-1) && !(local == ToLocal(-1))) return std::nullopt;
    return t;
}

std::string FormatSpan(long long seconds) {
    const bool negative = seconds < 0;
    // The sign is taken off first so that no single field prints negative: -90 gives "-0 days
    // 00:01:30".
    if (negative) seconds = -seconds;
    const long long days = seconds / 86400;
    seconds %= 86400;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%lld days %02lld:%02lld:%02lld", negative ? "-" : "", days,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

}  // namespace vimo::notifications
