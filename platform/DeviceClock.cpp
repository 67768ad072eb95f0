/*
 * Serves both clocks from the shared g_clock. A pinned reading wins, then frame time, then the
 * machine's clocks, and a shift touches the wall clock alone. UseFrameTime and UseRealTime reset
 * the whole state, so an earlier pin or shift is lost: choose the mode first. ParseDate and
 * FormatDate use no state.
 */
#include "platform/DeviceClock.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/Time.h"

namespace platform {
namespace {

struct ClockState {
    bool frameTime = false;
    double startWall = 0;      // frame-time mode: the wall clock at the start
    double startUnscaled = 0;  // frame-time mode: the engine's unscaled time at the start
    double shift = 0;          // what the person holding the phone moved the date by
    bool pinned = false;
    double pinWall = 0, pinMonotonic = 0;  // pinned readings
};
ClockState g_clock;

double RealMonotonic() {
    using namespace std::chrono;
    // Set on the first call, so readings count from there. steady_clock ignores changes to the
    // machine's date.
    static const steady_clock::time_point origin = steady_clock::now();
    return duration<double>(steady_clock::now() - origin).count();
}

double RealWall() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double fraction = duration<double>(now - system_clock::from_time_t(t)).count();
    // Adding the zone offset turns UTC into local civil time: with tm_gmtoff at 7200, 10:00 UTC
    // reads as 12:00. The offset includes daylight saving, so this clock jumps when that changes.
    return static_cast<double>(t) + static_cast<double>(local.tm_gmtoff) + fraction;
}

bool ReadNumber(std::string_view& s, size_t digits, int& out) {
    if (s.size() < digits) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + digits, out);
    // All the digits must be used: "7:" read as two digits stops after the 7 and fails, so
    // single-digit parts need a leading zero. On failure the text is not advanced.
    if (ec != std::errc() || p != s.data() + digits) return false;
    s.remove_prefix(digits);
    return true;
}
bool Skip(std::string_view& s, std::string_view any) {
    if (s.empty() || any.find(s.front()) == std::string_view::npos) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

double DeviceClock::MonotonicSeconds() {
    if (g_clock.pinned) return g_clock.pinMonotonic;
    if (!g_clock.frameTime) return RealMonotonic();
    double t = engine::Time::unscaledTime - g_clock.startUnscaled;
    // The engine's time can fall below the start after a restart; the reading is then held at 0.
    return t < 0 ? 0 : t;
}

double DeviceClock::WallSeconds() {
    if (g_clock.pinned) return g_clock.pinWall;
    double base = g_clock.frameTime ? g_clock.startWall + MonotonicSeconds() : RealWall();
    return base + g_clock.shift;
}

std::string DeviceClock::DeviceTime() {
    return FormatDate(WallSeconds());
}

void DeviceClock::UseFrameTime(double wallSeconds) {
    g_clock = {};
    g_clock.frameTime = true;
    g_clock.startWall = wallSeconds;
    g_clock.startUnscaled = engine::Time::unscaledTime;
}

void DeviceClock::UseRealTime() {
    g_clock = {};
}

void DeviceClock::Shift(double seconds) {
    g_clock.shift += seconds;
    // The pinned reading moves at once, and the stored shift outlasts the pin. Pinned at 1000,
    // Shift(60) reads 1060, and after Unpin the running clock is still 60 seconds ahead.
    if (g_clock.pinned) g_clock.pinWall += seconds;
}

void DeviceClock::Pin(double wallSeconds, double monotonicSeconds) {
    g_clock.pinned = true;
    g_clock.pinWall = wallSeconds;
    g_clock.pinMonotonic = monotonicSeconds;
}

void DeviceClock::Unpin() {
    g_clock.pinned = false;
}

std::optional<double> DeviceClock::ParseDate(std::string_view s) {
    using namespace std::chrono;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (!ReadNumber(s, 4, y) || !Skip(s, "-") || !ReadNumber(s, 2, mo) || !Skip(s, "-") ||
        !ReadNumber(s, 2, d))
        return std::nullopt;
    if (!s.empty()) {
        if (!Skip(s, " T") || !ReadNumber(s, 2, h) || !Skip(s, ":") || !ReadNumber(s, 2, mi))
            return std::nullopt;
        if (!s.empty() && (!Skip(s, ":") || !ReadNumber(s, 2, se))) return std::nullopt;
        // Text left over after the seconds, such as a zone suffix, makes the date invalid.
        if (!s.empty()) return std::nullopt;
    }
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // date.ok() knows month lengths and leap years: 2024-02-29 passes, 2025-02-29 does not.
    if (y < 1970 || !date.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    double days = static_cast<double>(sys_days{date}.time_since_epoch().count());
    // 1970-01-02 01:00 gives 1 * 86400 + 3600 = 90000.
    return days * 86400 + h * 3600.0 + mi * 60.0 + se;
}

std::string DeviceClock::FormatDate(double wallSeconds) {
    using namespace std::chrono;
    // Frame time adds up sixtieths of a second: a hair under a whole second still reads as it.
    auto whole = static_cast<int64_t>(std::floor(wallSeconds + 1e-3));
    // Integer division rounds towards zero, so dates before 1970 need the offset to round down.
    // For -1, days is -86400 / 86400 = -1 and rest is 86399, which prints 1969-12-31 23:59:59.
    int64_t days = whole >= 0 ? whole / 86400 : (whole - 86399) / 86400;
    int64_t rest = whole - days * 86400;
    year_month_day date{sys_days{std::chrono::days{days}}};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), rest / 3600,
                       rest / 60 % 60, rest % 60);
}

}  // namespace platform
