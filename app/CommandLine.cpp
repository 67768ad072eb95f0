/*
 * Turns the argument list into an Options value or a single error message for the user. The parser
 * walks the arguments once, left to right: a known flag either sets a switch or takes the next
 * argument through a shared helper, and the first error ends the walk. Rules that involve two
 * flags are checked after the walk, so the order of flags does not matter to them. When the
 * returned error is not empty, the options may be only partly filled. The help text is plain text
 * with no link to the parser, so a new flag has to be added in both places.
 */
#include "app/CommandLine.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "platform/DeviceClock.h"

namespace pawcare {
namespace {

// The whole text must be a number: for "12x" from_chars stops at the x, p is not the end, and the
// result is false. Leading spaces and a leading plus are refused too, as is a minus sign for an
// unsigned type, an empty text and a value out of range. On false, out may already have been
// written (12 in the example), so callers use it only after true.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// A name too long for the system, or one it cannot look at, is no file either (rather than an exception).
bool IsFile(const std::string& path) {
    std::error_code ec;
    // Only a regular file counts, so a directory gives false; a symbolic link is judged by what it
    // points to.
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string Usage() {
    // Raw string: quotes and line breaks come out as typed. A closing parenthesis followed
    // directly by a double quote ends it, so that pair cannot be used inside the text.
    return R"(Usage: pawcare [flags]

Paw Care, a pet-care game for young children.

  --headless          no window and no sound device; fixed 1/60 s frames as fast as possible
  --seed N            seed every random draw (the same seed replays the same game)
  --seconds S         stop after S seconds of simulated time
  --frames N          stop after N frames
  --data-dir DIR      keep the save in DIR instead of the per-app data folder
  --assets DIR        read assets from DIR
  --script FILE       play an input script (docs/harness.md); a failed expect or a
                      wait-until that times out exits with 1, a malformed script with 2
  --state FILE        write a JSON picture of the game to FILE when the run ends
  --screenshot FILE   save the last frame to FILE as PNG (also headless)
  --offline           the device reports no network
  --no-ads            no advert ever fills (for scripts that test other things)
  --ad-network FILE   the simulated advert network's latency, fill rate and error per
                      format (JSON, docs/platform.md); default: ad_network.json in the
                      data folder, if there is one
  --remote-config FILE  the remote settings the fetch delivers (JSON object); default:
                      remote_config.json in the data folder
  --clock DATE        the device clock's date at start, "YYYY-MM-DD HH:MM:SS"; headless runs
                      start at 2026-03-01 09:00:00 unless told, window runs read the real
                      clock unless told; either way it then moves with the run's time
  --window WxH        the window's size in pixels (fitted to the screen); headless, the
                      size of the frame drawn (default 1920x1080)
  --fullscreen        fill the whole screen at its own resolution
  --renderer R        the window's renderer: auto (the GPU, unless its OpenGL draws on the
                      CPU, where the game's own software frame is leaner), gpu or software;
                      SDL_RENDER_DRIVER, when set, wins
  --record FILE       record the run to FILE: seed, starting save, clock, input (docs/replay.md)
  --replay FILE       play a recorded run back frame for frame (headless or in a window); the
                      save is restored into --data-dir (an empty folder) or a fresh temporary one,
                      and a checkpoint that no longer matches stops it with 1, naming the frame
  --replay-shots DIR  with --replay: save the screenshots the recorded run took into DIR
  --monkey N          after the script (or from the start), play N random gestures seeded by
                      --seed: taps, drags, long presses, two fingers, background and offline
                      spells; every frame checks that no error is logged, no balance is below
                      zero, no pet is held without a finger, every screen leads back to the
                      room and no animation is left on a destroyed node. The first broken
                      check stops the run with 1, naming it, the gesture and the seed
  --log FILE          also write the debug log to FILE
  --log-level L       lowest level logged: info, warning or error (default info)
  --help              print this text and exit

A headless run with a script ends when the script does, unless --seconds or --frames say
otherwise; a run that stops before its script has finished exits with 1. SIGINT and SIGTERM
end any run the normal way (state picture and screenshot written, save flushed).
)";
}

// Expects the arguments without the program name, which would be met as an unknown flag. An empty
// list is valid and gives the defaults; when a value flag is repeated, the last one wins.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Kept whole, before any parsing, because RunGame rebuilds from it the command line that
    // repeats a monkey run.
    o.args = args;
    // Takes the argument after the flag and moves i onto it, so the loop does not read it as a
    // flag. Anything starting with two dashes is refused: "--log --headless" reports that --log
    // needs a value instead of logging to a file of that name. A single dash passes, so "--seconds
    // -5" gets the more exact message of its own check. On false the error is set and out is
    // untouched.
    auto value = [&](size_t& i, const std::string& flag, std::string& out) {
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) {
            r.error = fmt::format("{} needs a value", flag);
            return false;
        }
        out = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // The walk goes on after this flag, so "--help --bogus" returns both help and an
            // error, and the caller decides which one counts.
            o.help = true;
        } else if (a == "--seed") {
            uint64_t s = 0;
            // Three outcomes, shared by the numeric flags below: a bad number sets the error here;
            // a missing value has already set it in the helper, so the second test stops the zero
            // from being stored; otherwise the number is kept.
            if (value(i, a, v) && !ParseNumber(v, s))
                r.error = fmt::format("--seed: '{}' is not a whole number", v);
            else if (r.error.empty())
                o.seed = s;
        } else if (a == "--seconds") {
            double s = 0;
            // from_chars also reads "inf" and "nan" as doubles, and nan would pass the test for
            // below zero, hence isfinite. Zero is accepted as a real limit, since only a negative
            // value means no limit.
            if (value(i, a, v) && (!ParseNumber(v, s) || !std::isfinite(s) || s < 0))
                r.error = fmt::format("--seconds: '{}' is not a number of seconds", v);
            else if (r.error.empty())
                o.seconds = s;
        } else if (a == "--frames") {
            int64_t f = 0;
            if (value(i, a, v) && (!ParseNumber(v, f) || f < 0))
                r.error = fmt::format("--frames: '{}' is not a number of frames", v);
            else if (r.error.empty())
                o.frames = f;
        } else if (a == "--log") {
            // The result can be ignored for plain text values: a missing one has set the error,
            // which ends the loop. Whether the path can be used is not looked at here.
            value(i, a, o.logFile);
        } else if (a == "--script") {
            value(i, a, o.scriptFile);
        } else if (a == "--state") {
            value(i, a, o.stateFile);
        } else if (a == "--screenshot") {
            value(i, a, o.screenshotFile);
        } else if (a == "--data-dir") {
            value(i, a, o.dataDir);
        } else if (a == "--assets") {
            value(i, a, o.assetsDir);
        } else if (a == "--clock") {
            if (value(i, a, v)) {
                o.clock = platform::DeviceClock::ParseDate(v);
                if (!o.clock)
                    r.error = fmt::format("--clock: '{}' is not a date: write \"YYYY-MM-DD HH:MM:SS\"", v);
            }
        } else if (a == "--record") {
            value(i, a, o.recordFile);
        } else if (a == "--replay") {
            value(i, a, o.replayFile);
        } else if (a == "--replay-shots") {
            value(i, a, o.replayShots);
        } else if (a == "--monkey") {
            int64_t n = 0;
            // Zero is refused because Options uses it to mean that no monkey plays.
            if (value(i, a, v) && (!ParseNumber(v, n) || n < 1))
                r.error = fmt::format("--monkey: '{}' is not a number of gestures (1 or more)", v);
            else if (r.error.empty())
                o.monkey = n;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--window") {
            if (value(i, a, v)) {
                size_t x = v.find('x');
                int w = 0, h = 0;
                // Split at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
                // "720x2", which is no number. A capital X is not accepted. Both sides must pass
                // before either is stored.
                if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                    !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                    r.error =
                        fmt::format("--window: '{}' is not a size like 1280x720 (64 to 16384 each way)", v);
                else
                    o.windowWidth = w, o.windowHeight = h;
            }
        } else if (a == "--renderer") {
            if (value(i, a, v) && !engine::ParseRendererKind(v, o.renderer))
                r.error = fmt::format("--renderer: '{}' is not one of auto, gpu, software", v);
        } else if (a == "--no-ads") {
            o.noAds = true;
        } else if (a == "--ad-network") {
            // Checked while parsing, so a mistyped path ends in an error message and not in a run
            // without the settings asked for.
            if (value(i, a, o.adNetworkFile) && !IsFile(o.adNetworkFile))
                r.error = fmt::format("--ad-network: '{}' is not a file", o.adNetworkFile);
        } else if (a == "--remote-config") {
            if (value(i, a, o.remoteConfigFile) && !IsFile(o.remoteConfigFile))
                r.error = fmt::format("--remote-config: '{}' is not a file", o.remoteConfigFile);
        } else if (a == "--log-level") {
            if (value(i, a, v)) {
                // Names must match exactly, in lower case. RunGame does not look at whether the
                // level was recognised, so a wrong name has to be caught here.
                if (v != "info" && v != "warning" && v != "error")
                    r.error = fmt::format("--log-level: '{}' is not one of info, warning, error", v);
                else
                    o.logLevel = v;
            }
        } else {
            r.error = fmt::format("unknown flag '{}'", a);
        }
    }
    // A replay brings its own seed, clock, network and input.
    if (r.error.empty() && !o.replayFile.empty()) {
        // Names only the first clash found: with both --script and --offline given, the message
        // speaks of --script. Seed and clock are tested for being given at all, so "--seed 0"
        // clashes too.
        const char* clash = !o.scriptFile.empty()   ? "--script"
                            : !o.recordFile.empty() ? "--record"
                            : o.seed                ? "--seed"
                            : o.clock               ? "--clock"
                            : o.offline             ? "--offline"
                            : o.windowWidth > 0     ? "--window"
                            : o.fullscreen          ? "--fullscreen"
                            : o.monkey > 0          ? "--monkey"
                                                    : nullptr;
        if (clash)
            r.error = fmt::format("--replay: {} cannot be used with it (the record has its own)", clash);
    }
    // Tested after the loop so that --replay-shots may stand before --replay on the command line.
    if (r.error.empty() && !o.replayShots.empty() && o.replayFile.empty())
        r.error = "--replay-shots: only with --replay";
    return r;
}

}  // namespace pawcare
