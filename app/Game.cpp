#include "app/Game.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>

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

namespace pawcare {
namespace {

constexpr const char* kFirstScene = "Idle";

bool WriteState(const std::string& file, const nlohmann::json& picture) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << picture.dump(2) << "\n";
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

    if (!options.logFile.empty() && !Log::OpenFile(options.logFile)) {
        Log::Error("--log: cannot write '{}'", options.logFile);
    }
    if (options.headless) {
        // No display and no sound card are needed; a caller's own choice of drivers is kept.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (!options.assetsDir.empty()) Assets::SetRoot(options.assetsDir);
    if (!options.dataDir.empty()) Storage::SetDataFolder(options.dataDir);
    platform::Reachability::SetForcedOffline(options.offline);
    // Headless runs keep a clock of their own, so a seeded run replays alike on any day.
    if (options.headless) {
        platform::DeviceClock::UseFrameTime(
            options.clock.value_or(*platform::DeviceClock::ParseDate(platform::DeviceClock::kDefaultStart)));
    } else {
        platform::DeviceClock::UseRealTime();
        if (options.clock)
            platform::DeviceClock::Shift(*options.clock - platform::DeviceClock::WallSeconds());
    }
    Random::Seed(options.seed ? *options.seed : static_cast<uint64_t>(std::time(nullptr)));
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

    AppConfig config;
    config.headless = options.headless;
    config.seconds = options.seconds;
    config.frames = options.frames;
    config.fullscreen = options.fullscreen;
    if (options.windowWidth > 0) {
        config.width = config.headlessWidth = options.windowWidth;
        config.height = config.headlessHeight = options.windowHeight;
        config.fitToScreen = true;
    }
    bool limited = options.seconds >= 0 || options.frames >= 0;
    bool outputsFailed = false;
    auto live = std::make_shared<bool>(true);

    auto start = [&] {
        Log::Info("Paw Care starting");
        // Leading pref lines seed the save before the game reads it.
        if (runner) runner->RunLeading();
        // The slot outlives this run; the flag keeps a later quit from reaching into it.
        Application::Quitting().Add([live, &options, &outputsFailed] {
            if (!*live || options.screenshotFile.empty()) return;
            if (!Renderer::SaveScreenshot(options.screenshotFile)) outputsFailed = true;
        });
        SceneManager::LoadScene(kFirstScene);
    };
    auto frame = [&] {
        if (!runner) return;
        if (runner->Finished() && !runner->Failed()) {
            // A headless scripted run with no limits ends with its script.
            if (options.headless && !limited) Application::Quit(0);
            return;
        }
        runner->Step();
        if (runner->Failed()) {
            Log::Error("Script failed: {}", runner->Failure());
            Application::Quit(1);
        }
    };
    int code = Application::Run(config, start, frame);
    *live = false;

    if (runner && !runner->Finished() && code == 0) {
        Log::Error("Script {}: the run ended at line {} before the script finished", runner->GetScript().file,
                   runner->CurrentLine());
        code = 1;
    }
    if (!options.stateFile.empty() && !WriteState(options.stateFile, StatePicture::Take()))
        outputsFailed = true;
    if (outputsFailed && code == 0) code = 1;

    StatePicture::RemoveSection("script");
    Engine::Shutdown();
    Log::CloseFile();
    return code;
}

}  // namespace pawcare
