// The title screen drawn off-screen at 1920x1080: the room behind, the title art and its play button
// in front. This is the frame a child looks at first, drawn by SDL's software renderer, the slowest
// renderer the game runs on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/templates/Templates.h"
#include "game/screens/CanvasManager.h"

using namespace engine;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

void BM_TitleScreenFrame(benchmark::State& state) {
    Engine::Shutdown();
    Log::SetConsole(false);
    char pattern[] = "/tmp/pawcare-bench-XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    Storage::SetDataFolder(dir.string());
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    Templates::InstallSceneSource();
    Renderer::InitHeadless(1920, 1080);
    // Start-up runs as in a headless game: loads in lockstep, frames not drawn on the way.
    Assets::SetLockstep(true);
    Renderer::SetRenderOnDemand(true);
    SceneManager::LoadScene("Idle");
    auto titleUp = [] {
        auto* screens = API::UI::CanvasManager::Ins();
        return screens && screens->IsOpen("HomeUI") && !screens->IsOpen("LoadingUI");
    };
    for (int i = 0; i < 60 * 30 && !titleUp(); ++i) Engine::Frame(1.f / 60.f);
    if (!titleUp()) state.SkipWithError("the title screen did not open within 30 s of game time");
    // Let the title's pop-in settle, and rasterise the art once.
    for (int i = 0; i < 120; ++i) Engine::Frame(1.f / 60.f);
    for (int i = 0; i < 3; ++i) Renderer::RenderFrame();

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) Renderer::RenderFrame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["frame_ms"] = ms;
    state.counters["budget_pct"] = 100.0 * ms / kFrameBudgetMs;

    Engine::Shutdown();
    Renderer::Shutdown();
    Sprite::ClearCache();
    Templates::ClearCache();
    Prefs::Close();
    Assets::SetLockstep(false);
    std::filesystem::remove_all(dir);
    Log::SetConsole(true);
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
