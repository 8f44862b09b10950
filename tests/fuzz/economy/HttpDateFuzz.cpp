// Any bytes as a Date header: the parser either refuses them or gives a real date, and the day
// rules over that date stay in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/economy/DailyGiftRules.h"

using namespace vimo::dailygift;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto t = ParseHttpDate(text);
    if (!t) return 0;
    if (t->month < 1 || t->month > 12 || t->day < 1 || t->day > DaysInMonth(t->year, t->month) ||
        t->hour > 23 || t->minute > 59 || t->second > 59)
        std::abort();
    const int doy = t->DayOfYear();
    if (doy < 1 || doy > (IsLeapYear(t->year) ? 366 : 365)) std::abort();
    // The stored values come from the same device store the player could edit: any pair.
    const int lastDOY = size > 0 ? data[0] * 2 : 0;
    const int lastRewardDay = size > 1 ? data[1] : 0;
    DayCheck c = CheckDay(doy, lastDOY, lastRewardDay);
    if (c.offersGift && (c.streak < 1 || c.streak > lastRewardDay + 1)) std::abort();
    if (c.returnedWithinDays && (*c.returnedWithinDays < 0 || *c.returnedWithinDays > 7)) std::abort();
    return 0;
}
