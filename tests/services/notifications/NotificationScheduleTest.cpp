// The come-back notice's fire time: two days after today's date at 11:05, three from a Thursday,
// whatever the hour of the pause, across month and year ends, and at the right instant when summer
// time begins or ends in between.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "services/notifications/NotificationSchedule.h"

namespace vimo::notifications {
namespace {

// Sets TZ for one test and puts the old one back.
class ZoneTest : public ::testing::Test {
  protected:
    void SetZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> saved_ =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

// Central European time: summer time from the last Sunday of March 02:00 to the last Sunday of
// October 03:00, written as a rule so the test needs no zone database.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(ComeBackFireTime, IsTwoDaysLaterAt1105OrThreeFromAThursday) {
    struct Case {
        const char* what;
        LocalDateTime now, fire;
    };
    const Case cases[] = {
        {"Wednesday 23:59", {2027, 1, 6, 23, 59, 0}, {2027, 1, 8, 11, 5, 0}},
        {"Thursday noon", {2027, 1, 7, 12, 0, 0}, {2027, 1, 10, 11, 5, 0}},
        {"Friday 00:01", {2027, 1, 8, 0, 1, 0}, {2027, 1, 10, 11, 5, 0}},
        {"month end, Friday", {2027, 4, 30, 18, 0, 0}, {2027, 5, 2, 11, 5, 0}},
        {"month end from a Thursday", {2027, 9, 30, 9, 0, 0}, {2027, 10, 3, 11, 5, 0}},
        {"year end, Thursday", {2026, 12, 31, 22, 0, 0}, {2027, 1, 3, 11, 5, 0}},
        {"year end, Wednesday", {2025, 12, 31, 8, 0, 0}, {2026, 1, 2, 11, 5, 0}},
        {"leap day reached", {2028, 2, 27, 10, 0, 0}, {2028, 2, 29, 11, 5, 0}},
        {"leap day passed", {2028, 2, 28, 10, 0, 0}, {2028, 3, 1, 11, 5, 0}},
        {"no leap day in 2100", {2100, 2, 27, 10, 0, 0}, {2100, 3, 1, 11, 5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComeBackFireTime(c.now).ToString(), c.fire.ToString());
    }
}

TEST(ComeBackFireTime, DaysOfTheWeekAreThoseOfTheCalendar) {
    EXPECT_EQ(DayOfWeek(1970, 1, 1), 4);
    EXPECT_EQ(DayOfWeek(2027, 1, 1), 5);
    EXPECT_EQ(DayOfWeek(2000, 2, 29), 2);
    EXPECT_EQ(DayOfWeek(1969, 12, 31), 3);
    EXPECT_EQ(AddDays({2027, 3, 1}, -1).ToString(), "2027-02-28 00:00:00");
}

TEST_F(ZoneTest, TheNoticeFiresAt1105LocalTimeAcrossASummerTimeChange) {
    SetZone(kBerlin);
    struct Case {
        const char* what;
        LocalDateTime pause;
        const char* fire;
        long long secondsLeft;
    };
    const Case cases[] = {
        // 28 March 2027 loses an hour: 49 h 05 min of clock, 48 h 05 min of time.
        {"spring forward", {2027, 3, 26, 10, 0, 0}, "2027-03-28 11:05:00", 48 * 3600 + 5 * 60},
        // 31 October 2027 gains one.
        {"fall back", {2027, 10, 29, 10, 0, 0}, "2027-10-31 11:05:00", 50 * 3600 + 5 * 60},
        {"no change", {2027, 6, 9, 10, 0, 0}, "2027-06-11 11:05:00", 49 * 3600 + 5 * 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pause = ToInstant(c.pause);
        ASSERT_TRUE(pause);
        auto fire = ComeBackFireTime(ToLocal(*pause));
        EXPECT_EQ(fire.ToString(), c.fire);
        auto at = ToInstant(fire);
        ASSERT_TRUE(at);
        EXPECT_EQ(*at - *pause, c.secondsLeft);
        EXPECT_EQ(ToLocal(*at).ToString(), c.fire);  // the instant reads 11:05 on the local clock
    }
}

TEST_F(ZoneTest, TheDateIsTheLocalOneNotUtcs) {
    // 23:30 UTC on a Wednesday is already Thursday in Tokyo.
    SetZone("JST-9");
    std::tm utc{};
    utc.tm_year = 2027 - 1900;
    utc.tm_mon = 0;
    utc.tm_mday = 6;
    utc.tm_hour = 23;
    utc.tm_min = 30;
    const std::time_t t = timegm(&utc);
    EXPECT_EQ(ComeBackFireTime(ToLocal(t)).ToString(), "2027-01-10 11:05:00");
}

TEST(FormatSpan, ReadsAsDaysAndClock) {
    EXPECT_EQ(FormatSpan(2 * 86400 + 11 * 3600 + 5 * 60 + 7), "2 days 11:05:07");
    EXPECT_EQ(FormatSpan(-61), "-0 days 00:01:01");
}

}  // namespace
}  // namespace vimo::notifications
