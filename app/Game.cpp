#include "app/Game.h"

#include <ctime>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace pawcare {

int RunGame(const Options& options) {
    using namespace engine;
    LogLevel level = LogLevel::Info;
    Log::ParseLevel(options.logLevel, level);
    Log::SetLevel(level);
    if (!options.logFile.empty() && !Log::OpenFile(options.logFile)) {
        Log::Error("--log: cannot write '{}'", options.logFile);
    }
    Random::Seed(options.seed ? *options.seed : static_cast<uint64_t>(std::time(nullptr)));

    AppConfig config;
    config.headless = options.headless;
    config.seconds = options.seconds;
    config.frames = options.frames;
    int code = Application::Run(config, [] { Log::Info("Paw Care starting"); });
    Engine::Shutdown();
    Log::CloseFile();
    return code;
}

}  // namespace pawcare
