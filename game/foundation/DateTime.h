#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A calendar date and time with the resolution and range of .NET ticks (100 ns since 1 January of
// year 1), written as text in the invariant culture's general form: "M/d/yyyy h:mm:ss AM".
class DateTime {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;

    constexpr DateTime() = default;
    static constexpr DateTime FromTicks(int64_t ticks) {
        DateTime d;
        d.ticks_ = ticks;
        return d;
    }
    // Out-of-range parts give nullopt.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);
    static std::optional<DateTime> Parse(std::string_view text);
    // The device's local wall clock (platform::DeviceClock), to the second.
    static DateTime Now();
    static constexpr DateTime MinValue() { return {}; }

    std::string ToString() const;
    constexpr int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks_ / kTicksPerSecond / 3600) % 24); }
    int Minute() const { return static_cast<int>((ticks_ / kTicksPerSecond / 60) % 60); }
    int Second() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }

    DateTime AddSeconds(double seconds) const;
    double SecondsSince(const DateTime& earlier) const {
        return static_cast<double>(ticks_ - earlier.ticks_) / kTicksPerSecond;
    }
    constexpr auto operator<=>(const DateTime&) const = default;

private:
    int64_t ticks_ = 0;
};
