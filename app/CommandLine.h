#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RendererChoice.h"

namespace pawcare {

struct Options {
    bool headless = false;
    std::optional<uint64_t> seed;
    double seconds = -1;
    int64_t frames = -1;
    std::string logFile;
    std::string logLevel = "info";
    std::string scriptFile;        // --script: an input script to play
    std::string stateFile;         // --state: the state picture written when the run ends
    std::string screenshotFile;    // --screenshot: the last frame as PNG
    std::string dataDir;           // --data-dir: where the save lives
    std::string assetsDir;         // --assets: where assets are read
    bool offline = false;          // --offline: the device reports no network
    bool noAds = false;            // --no-ads: no advert format ever fills
    std::string adNetworkFile;     // --ad-network: the simulated advert network's settings
    std::string remoteConfigFile;  // --remote-config: the remote settings the fetch delivers
    std::optional<double> clock;   // --clock: the device clock's start (wall-clock seconds)
    int windowWidth = 0;           // --window WxH: the window's (or, headless, the frame's) size
    int windowHeight = 0;
    bool fullscreen = false;  // --fullscreen: the whole screen, at its own resolution
    engine::RendererKind renderer = engine::RendererKind::Auto;  // --renderer
    std::string recordFile;                                      // --record: the run is recorded to FILE
    std::string replayFile;                                      // --replay: the run replays FILE
    std::string replayShots;        // --replay-shots: where a replay saves the record's screenshots
    int64_t monkey = 0;             // --monkey N: random gestures played after the script (0: none)
    std::vector<std::string> args;  // the command line as given, to print a run's replay
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace pawcare
