#include "app/Game.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>

#include <stdlib.h>

#include "app/Monkey.h"
#include "app/Recorder.h"
#include "app/Replayer.h"
#include "app/ScriptRunner.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/harness/StatePicture.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
#include "engine/templates/Templates.h"
#include "platform/DeviceClock.h"
#include "platform/PlatformRequests.h"
#include "platform/Reachability.h"
#include "platform/StandInSettings.h"

namespace pawcare {
namespace {

constexpr const char* kFirstScene = "Idle";
// SDL's key code for F9 (SDLK_F9), the debug key that keeps a flight record.
[[maybe_unused]] constexpr int kFlightRecordKey = 0x40000042;

bool WriteState(const std::string& file, const nlohmann::json& picture) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Preference strings are whatever a save holds; bytes that are not UTF-8 are written as U+FFFD.
    out << picture.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    out.close();
    if (!out) engine::Log::Error("--state: cannot write '{}'", file);
    return static_cast<bool>(out);
}

}  // namespace

int RunGame(const Options& options) {
    using namespace engine;
    LogLevel level = LogLevel::Info;
    Log::ParseLevel(options.logLevel, level);
    Log::SetLevel(level);

    // A malformed script stops the run before anything starts.
    std::optional<ScriptRunner> runner;
    if (!options.scriptFile.empty()) {
        ScriptParse parsed = LoadScript(options.scriptFile);
        if (!parsed.error.empty()) {
            fmt::print(stderr, "pawcare: script {}\n", parsed.error);
            return 2;
        }
        runner.emplace(std::move(parsed.script));
        runner->saveScreenshot = [](const std::string& file) { return Renderer::SaveScreenshot(file); };
    }

    // A replay brings its seed, clock and save; the save goes into an empty folder, never over one.
    std::optional<Replayer> replayer;
    std::string dataDir = options.dataDir;
    bool headless = options.headless;
    if (!options.replayFile.empty()) {
        replayer.emplace();
        std::string error;
        if (dataDir.empty()) {
            char folder[] = "/tmp/pawcare-replay-XXXXXX";
            if (mkdtemp(folder)) dataDir = folder;
        }
        if (!replayer->Load(options.replayFile, error) || !replayer->Restore(dataDir, error)) {
            fmt::print(stderr, "pawcare: --replay: {}\n", error);
            return 2;
        }
        replayer->shotsFolder = options.replayShots;
    }

    if (!options.logFile.empty() && !Log::OpenFile(options.logFile)) {
        Log::Error("--log: cannot write '{}'", options.logFile);
    }
    if (headless) {
        // No display and no sound card are needed; a caller's own choice of drivers is kept.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (!options.assetsDir.empty()) Assets::SetRoot(options.assetsDir);
    if (!dataDir.empty()) Storage::SetDataFolder(dataDir);
    if (replayer) Log::Info("Replaying '{}' with its save in '{}'", options.replayFile, dataDir);
    platform::Reachability::SetForcedOffline(options.offline);
    platform::StandInSettings::noAds = options.noAds;
    platform::StandInSettings::adNetworkFile = options.adNetworkFile;
    platform::StandInSettings::remoteConfigFile = options.remoteConfigFile;
    if (options.seed) platform::StandInSettings::seed = *options.seed;
    if (replayer) replayer->ApplyStandIns();
    // Headless runs keep a clock of their own, so a seeded run replays alike on any day.
    if (headless) {
        platform::DeviceClock::UseFrameTime(
            options.clock.value_or(*platform::DeviceClock::ParseDate(platform::DeviceClock::kDefaultStart)));
    } else {
        platform::DeviceClock::UseRealTime();
        if (options.clock)
            platform::DeviceClock::Shift(*options.clock - platform::DeviceClock::WallSeconds());
    }
    uint64_t seed = replayer       ? replayer->Seed()
                    : options.seed ? *options.seed
                                   : static_cast<uint64_t>(std::time(nullptr));
    Random::Seed(seed);
    Templates::InstallSceneSource();
    StatePicture::AddSection("online", [] { return platform::Reachability::IsOnline(); });
    StatePicture::AddSection("platform", [] { return platform::PlatformRequests::Picture(); });
    StatePicture::AddSection("deviceTime", [] { return platform::DeviceClock::DeviceTime(); });
    StatePicture::AddSection(
        "monotonicTime", [] { return std::round(platform::DeviceClock::MonotonicSeconds() * 1000) / 1000; });
    if (runner)
        StatePicture::AddSection("script", [&runner] {
            nlohmann::json s = {{"file", runner->GetScript().file}, {"finished", runner->Finished()}};
            if (runner->Failed())
                s["failure"] = runner->Failure();
            else if (!runner->Finished())
                s["line"] = runner->CurrentLine();
            return s;
        });

    if (replayer) StatePicture::AddSection("replay", [&replayer] { return replayer->Picture(); });

    // --monkey: the child plays once the script (if any) is done, drawing from a stream of its own
    // seeded by the run's seed, so the same seed replays the same gestures.
    std::unique_ptr<Monkey> monkey;
    bool monkeyDone = false;
    std::string monkeyFailure;
    if (options.monkey > 0)
        StatePicture::AddSection("monkey", [&] {
            nlohmann::json m = {{"gestures", monkey ? monkey->Gestures() : 0},
                                {"frames", monkey ? monkey->Frames() : 0},
                                {"finished", monkeyDone}};
            if (!monkeyFailure.empty()) m["failure"] = monkeyFailure;
            return m;
        });
    // The same command line with the seed this run drew.
    std::string replayHint = fmt::format("--seed {}", seed);
    for (size_t i = 0; i < options.args.size(); ++i) {
        if (options.args[i] == "--seed") {
            ++i;
            continue;
        }
        replayHint += " " + options.args[i];
    }

    // Every run but a replay keeps a flight recorder; --record also writes it out.
    Recorder recorder;
    AppConfig config;
    config.headless = headless;
    config.seconds = options.seconds;
    config.frames = options.frames;
    config.fullscreen = options.fullscreen;
    config.renderer = options.renderer;
    if (options.windowWidth > 0) {
        config.width = config.headlessWidth = options.windowWidth;
        config.height = config.headlessHeight = options.windowHeight;
        config.fitToScreen = true;
    }
    if (replayer) {
        // The recorded screen, so positions and the picture come out the same.
        config.width = config.headlessWidth = static_cast<int>(replayer->Screen().x);
        config.height = config.headlessHeight = static_cast<int>(replayer->Screen().y);
        config.frameTime = [&replayer](float measured) { return replayer->FrameTime(measured); };
    } else {
        config.frameTime = [&recorder](float measured) { return recorder.FrameTime(measured); };
    }
    bool limited = options.seconds >= 0 || options.frames >= 0;
    bool outputsFailed = false;
    auto live = std::make_shared<bool>(true);

    auto start = [&] {
        Log::Info("Paw Care starting");
        // Leading pref lines seed the save before the game reads it.
        if (runner) runner->RunLeading();
        if (replayer) {
            replayer->Begin();
        } else {
            std::string error;
            if (!recorder.Begin({options.recordFile, headless, seed}, error)) {
                Log::Error("{}", error);
                Application::Quit(1);
            }
#ifndef NDEBUG
            // F9 keeps what just happened as a replay file, for a bug report.
            Application::KeyPressed().Add([live](int key) {
                if (*live && key == kFlightRecordKey) Recorder::SaveFlightRecord("request");
            });
#endif
        }
        // The slot outlives this run; the flag keeps a later quit from reaching into it.
        Application::Quitting().Add([live, &options, &outputsFailed] {
            if (!*live || options.screenshotFile.empty()) return;
            if (!Renderer::SaveScreenshot(options.screenshotFile)) outputsFailed = true;
        });
        SceneManager::LoadScene(kFirstScene);
    };
    auto scriptFrame = [&] {
        if (!runner) return;
        if (runner->Finished() && !runner->Failed()) {
            // A headless scripted run with no limits ends with its script (or its monkey after it).
            if (options.headless && !limited && options.monkey <= 0) Application::Quit(0);
            return;
        }
        runner->Step();
        if (runner->Failed()) {
            Log::Error("Script failed: {}", runner->Failure());
            Application::Quit(1);
        }
    };
    auto monkeyFrame = [&] {
        if (options.monkey <= 0 || monkeyDone || !monkeyFailure.empty()) return;
        if (runner && (!runner->Finished() || runner->Failed())) return;
        if (!monkey) {
            monkey = std::make_unique<Monkey>(seed * 6364136223846793005ull + 1442695040888963407ull, -1,
                                              options.monkey);
#ifdef PAWCARE_TEST_AIDS
            if (std::getenv("PAWCARE_MONKEY_PLANT")) monkey->PlantOrphanedAnimation();
#endif
        }
        monkeyDone = monkey->Step();
        if (monkey->Failed()) {
            monkeyFailure = fmt::format("{} at gesture {} of {} (frame {})", monkey->Failure(),
                                        monkey->Gestures(), options.monkey, monkey->Frames());
            Recorder::SaveFlightRecord("monkey", monkey->Failure());
            Log::Error("Monkey: {}; replay it with {} ({})", monkeyFailure, replayHint, monkey->Summary());
            Application::Quit(1);
        } else if (monkeyDone) {
            Log::Info("{}", monkey->Summary());
            if (!limited) Application::Quit(0);
        }
    };
    auto frame = [&] {
        if (replayer) {
            replayer->Step();
            return;
        }
        scriptFrame();
        monkeyFrame();
        recorder.EndInput();
    };
    int code = Application::Run(config, start, frame);
    *live = false;

    if (runner && !runner->Finished() && code == 0) {
        Log::Error("Script {}: the run ended at line {} before the script finished", runner->GetScript().file,
                   runner->CurrentLine());
        code = 1;
    }
    if (options.monkey > 0 && !monkeyDone && monkeyFailure.empty() && code == 0) {
        Log::Error("Monkey: the run ended at gesture {} of {}, before the monkey had finished",
                   monkey ? monkey->Gestures() : 0, options.monkey);
        code = 1;
    }
    if (replayer) code = replayer->Finish(code);
    recorder.Finish(code);
    if (!options.stateFile.empty() && !WriteState(options.stateFile, StatePicture::Take()))
        outputsFailed = true;
    if (outputsFailed && code == 0) code = 1;
    monkey.reset();

    StatePicture::RemoveSection("script");
    StatePicture::RemoveSection("replay");
    StatePicture::RemoveSection("monkey");
    Engine::Shutdown();
    Log::CloseFile();
    return code;
}

}  // namespace pawcare
