#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/CanvasManager.h"
#include "platform/DeviceClock.h"

// The start of the home scene built from code for the screen tests and benchmarks: a fresh engine, a
// data folder of its own, the built assets, a quiet log and the services node ("GameManager"). Each
// user adds the services its screens need to `services`, in the order the home scene has them, and
// the screens' canvas if it opens screens. The phone's clocks run on frame time from the headless start
// date, as in a headless run, so dates and advert timings never depend on the machine's speed or on
// how long the process has run.
struct SceneBuilder {
    // `name` tells the data folders of different users apart in /tmp.
    void Build(const std::string& name) {
        engine::Engine::Shutdown();
        platform::DeviceClock::UseFrameTime(
            *platform::DeviceClock::ParseDate(platform::DeviceClock::kDefaultStart));
        std::string pattern = "/tmp/pawcare-" + name + "-XXXXXX";
        dir = mkdtemp(pattern.data());
        engine::Storage::SetDataFolder(dir.string());
        engine::Assets::SetRoot(PAWCARE_ASSETS_DIR);
        engine::Log::ResetCounts();
        engine::Log::SetConsole(false);
        services = engine::Node::Create("GameManager");
    }
    // The screens' canvas as in the home scene, which lays them out every frame.
    API::UI::CanvasManager* AddCanvas() {
        engine::Node* root = engine::Node::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        return root->AddComponent<API::UI::CanvasManager>();
    }
    void TearDown() {
        engine::Engine::Shutdown();
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
        engine::Log::SetConsole(true);
        platform::DeviceClock::UseRealTime();
    }
    // Frames of 1/60 s for `seconds`, to the nearest frame.
    static void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine::Engine::Frame(1.f / 60.f);
    }

    std::filesystem::path dir;
    engine::Node* services = nullptr;
};
