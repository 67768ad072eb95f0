/*
 * Turns calendar parts, text and the device clock into one tick count, and the count back into
 * parts and text. Parse checks the layout and leaves the ranges to FromParts, which goes through
 * DaysFromCivil; Year, Month and Day go back through CivilFromDays. The two day functions are
 * exact inverses and must be changed together.
 */
#include "game/foundation/DateTime.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>

#include "platform/DeviceClock.h"

namespace {

constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;

// Days from 1 January of year 1 (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day comes last; January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5
    // = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719162 days lie between 0001-01-01 and 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    // Day 0 becomes 306, which the steps below turn back into 1 January of year 1.
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. Day 1460 is the leap day ending the fourth
    // year: (1460 - 1) / 365 = 3 keeps it there, where 1460 / 365 would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads digits up to a separator; false when there are none or they overflow.
bool ReadInt(std::string_view& s, int& out) {
    // from_chars also takes a minus sign, so a negative part can be read here; the range checks
    // refuse it later.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p == s.data()) return false;
    s.remove_prefix(static_cast<size_t>(p - s.data()));
    return true;
}
bool Expect(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    // The month is tested before DaysInMonth runs, because that function indexes its table with m
    // - 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return FromTicks(days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond);
}

std::optional<DateTime> DateTime::Parse(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    int mo = 0, d = 0, y = 0, h = 0, mi = 0, se = 0;
    if (!ReadInt(s, mo) || !Expect(s, '/') || !ReadInt(s, d) || !Expect(s, '/') || !ReadInt(s, y)) return {};
    if (s.empty()) return FromParts(y, mo, d);
    if (!Expect(s, ' ') || !ReadInt(s, h) || !Expect(s, ':') || !ReadInt(s, mi) || !Expect(s, ':') ||
        !ReadInt(s, se))
        return {};
    if (s.empty()) return FromParts(y, mo, d, h, mi, se);  // a 24-hour time
    if (!Expect(s, ' ') || (s != "AM" && s != "PM") || h < 1 || h > 12) return {};
    // 12 AM is hour 0 and 12 PM stays 12; 3 PM becomes 15.
    if (s == "AM" && h == 12)
        h = 0;
    else if (s == "PM" && h != 12)
        h += 12;
    return FromParts(y, mo, d, h, mi, se);
}

// The added millisecond keeps a clock reading a hair under a whole second, such as 99.9995, from
// being floored to 99.
DateTime DateTime::Now() {
    // The device clock counts local civil seconds from 1970; 719162 days lie between year 1 and then.
    auto seconds = static_cast<int64_t>(std::floor(platform::DeviceClock::WallSeconds() + 1e-3));
    return FromTicks((719162LL * 86400 + seconds) * kTicksPerSecond);
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    return d;
}

// Fractions of a second are dropped. Hour 0 is written as 12 AM and hour 13 as 1 PM, which Parse
// reads back to the same hours.
std::string DateTime::ToString() const {
    int h = Hour();
    int h12 = h % 12 == 0 ? 12 : h % 12;
    return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", Month(), Day(), Year(), h12, Minute(), Second(),
                       h < 12 ? "AM" : "PM");
}

// A negative amount goes back in time, but not past MinValue.
DateTime DateTime::AddSeconds(double seconds) const {
    int64_t t = ticks_ + static_cast<int64_t>(seconds * kTicksPerSecond);
    return FromTicks(t < 0 ? 0 : t);
}
