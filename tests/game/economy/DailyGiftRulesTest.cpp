// The server date as the daily gift reads it, and the day rules that decide gift and streak.
#include <gtest/gtest.h>

#include "game/economy/DailyGiftRules.h"

namespace vimo::dailygift {
namespace {

// The fields are compared one by one and the day of the year is worked out from them: 24 December
// is 7 days before the end of a 365-day year, so 358.
TEST(HttpDate, ReadsTheHttpDateFormExactly) {
    auto t = ParseHttpDate("Thu, 24 Dec 2026 09:05:07 GMT");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (UtcDateTime{2026, 12, 24, 9, 5, 7}));
    EXPECT_EQ(t->DayOfYear(), 358);
    // Names in any letter case, as the invariant culture reads them.
    EXPECT_TRUE(ParseHttpDate("thu, 24 DEC 2026 09:05:07 GMT"));
    // 31 days of January and 29 of February make day 60, in a leap year where that date exists.
    EXPECT_EQ(ParseHttpDate("Mon, 29 Feb 2016 23:59:59 GMT")->DayOfYear(), 60);
}

TEST(HttpDate, RefusesEverythingElse) {
    // Apart from the first entry, the strings are near misses of a valid date. In the one with
    // escaped bytes, the space after them ends the escape; a hexadecimal digit there would be read
    // as part of it.
    for (const char* bad : {
             "",
             "Thu, 24 Dec 2026 09:05:07 UTC",         // another zone
             "Thu, 24 Dec 2026 09:05:07 +0000",       //
             "Thursday, 24-Dec-26 09:05:07 GMT",      // the obsolete forms
             "Thu Dec 24 09:05:07 2026",              //
             " Thu, 24 Dec 2026 09:05:07 GMT",        // no surrounding space
             "Thu, 24 Dec 2026 09:05:07 GMT ",        //
             "Thu, 4 Dec 2026 09:05:07 GMT",          // two-digit day
             "Thu, 24 Dec 2026 9:05:07 GMT",          // two-digit hour
             "Wed, 24 Dec 2026 09:05:07 GMT",         // the day name of another date
             "Fri, 29 Feb 2019 09:05:07 GMT",         // no such date
             "Thu, 31 Apr 2026 09:05:07 GMT",         //
             "Thu, 24 Dec 2026 24:00:00 GMT",         // out of range
             "Thu, 24 Dec 2026 23:60:00 GMT",         //
             "Thu, 24 Dec 2026 23:00:60 GMT",         //
             "Thu, 24 Dez 2026 09:05:07 GMT",         // not English
             "Thu, 24 Dec 0000 09:05:07 GMT",         //
             "Thu, 2\xd9\xa4 Dec 2026 09:05:07 GMT",  // digits of another script
             "Thu, +4 Dec 2026 09:05:07 GMT",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseHttpDate(bad));
    }
}

TEST(HttpDate, DayOfYearAndWeekdayAcrossCalendarRules) {
    EXPECT_EQ((UtcDateTime{2026, 12, 31}).DayOfYear(), 365);
    EXPECT_EQ((UtcDateTime{2024, 12, 31}).DayOfYear(), 366);
    // A year divisible by 100 is a leap year only if 400 divides it too: 31 + 28 + 1 = 60 for
    // 1900, against 31 + 29 + 1 = 61 for 2000.
    EXPECT_EQ((UtcDateTime{1900, 3, 1}).DayOfYear(), 60);  // 1900 is not a leap year
    EXPECT_EQ((UtcDateTime{2000, 3, 1}).DayOfYear(), 61);  // 2000 is
    EXPECT_TRUE(ParseHttpDate("Tue, 31 Dec 2024 00:00:00 GMT"));
    // The first day of the calendar was a Monday, so the weekday check has to hold down to year 1.
    EXPECT_TRUE(ParseHttpDate("Mon, 01 Jan 0001 00:00:00 GMT"));
}

// A day number of 0 means that no check was made before, and then there is no gift. Otherwise a
// new day brings one: the streak grows if the day follows the last, as with 201 after 200, and
// starts again at 1 after a gap.
TEST(DayRules, GiftAndStreak) {
    struct Case {
        const char* what;
        int today, lastDOY, lastRewardDay;
        bool gift;
        int streak;
        std::optional<int> returned;
    };
    // The returned value is the distance in days, given only up to 7 and only if a gift was taken
    // before. Across the new year the difference is negative, so it stays empty even though the
    // streak goes on: day 1 follows both 365 and 366, but day 2 after 365 is a gap.
    const Case cases[] = {
        {"first check ever", 200, 0, 0, false, 0, std::nullopt},
        {"same day", 200, 200, 3, false, 0, 0},
        {"same day before any gift", 200, 200, 0, false, 0, std::nullopt},
        {"next day", 201, 200, 3, true, 4, 1},
        {"first gift", 201, 200, 0, true, 1, std::nullopt},
        {"a day missed", 202, 200, 3, true, 1, 2},
        {"a week", 207, 200, 3, true, 1, 7},
        {"eight days", 208, 200, 3, true, 1, std::nullopt},
        {"new year after 365", 1, 365, 5, true, 6, std::nullopt},
        {"new year after 366", 1, 366, 5, true, 6, std::nullopt},
        {"new year after a gap", 2, 365, 5, true, 1, std::nullopt},
        {"day 366 after 365", 366, 365, 2, true, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DayCheck d = CheckDay(c.today, c.lastDOY, c.lastRewardDay);
        EXPECT_EQ(d.offersGift, c.gift);
        // Without a gift the streak has no meaning, so it is left unchecked.
        if (c.gift) {
            EXPECT_EQ(d.streak, c.streak);
        }
        EXPECT_EQ(d.returnedWithinDays, c.returned);
    }
}

TEST(DayRules, AmountsAreFivesFromTwentyToFifty) {
    EXPECT_EQ(GiftAmount(kDrawMin), 20);
    // The upper bound is exclusive, so the highest draw is one below it.
    EXPECT_EQ(GiftAmount(kDrawMaxExclusive - 1), 50);
}

}  // namespace
}  // namespace vimo::dailygift
