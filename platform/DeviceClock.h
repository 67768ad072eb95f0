#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The phone's two clocks.
//
// The wall clock is the date the device shows: cooldowns, reminders and save dates read it. It is
// counted in seconds of local civil time since 1970-01-01 00:00:00 (no time zone: the phone's own
// local time), and the person holding the phone may set it anywhere, forwards or back. The monotonic
// clock only ever moves forwards with time that really passed; capping and back-off read it, so
// changing the date cannot cheat them.
//
// Window runs read the real clocks. Headless runs start the wall clock at a fixed date and move both
// clocks with frame time, so a seeded run replays exactly.
class DeviceClock {
public:
    // The date a headless run starts at unless told otherwise.
    static constexpr const char* kDefaultStart = "2026-03-01 09:00:00";

    // Seconds of the wall clock (local civil time since 1970-01-01 00:00:00).
    static double WallSeconds();
    // Seconds since the clock started, never going back.
    static double MonotonicSeconds();
    // The wall clock as "YYYY-MM-DD HH:MM:SS".
    static std::string DeviceTime();

    // Both clocks follow frame time (the engine's unscaled time) from now on; the wall clock reads
    // `wallSeconds` now.
    static void UseFrameTime(double wallSeconds);
    // Both clocks read the machine's real clocks (the default).
    static void UseRealTime();
    // Moves the wall clock as someone changing the phone's date would; the monotonic clock stays.
    static void Shift(double seconds);
    // Holds both clocks at these readings until the next Pin or Unpin (a shift still moves the wall
    // clock): a recorded window run reads the machine's clocks once a frame, and its replay hands the
    // same readings back.
    static void Pin(double wallSeconds, double monotonicSeconds);
    static void Unpin();

    // "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DDTHH:MM:SS", seconds optional) to wall-clock seconds; empty
    // when the text is no valid date.
    static std::optional<double> ParseDate(std::string_view text);
    static std::string FormatDate(double wallSeconds);
};

}  // namespace platform
