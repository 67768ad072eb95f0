#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/home/CharacterManager.h"
#include "game/home/FurnitureManager.h"
#include "game/hud/CurrencyBar.h"
#include "game/hud/GamePlayUI.h"
#include "game/screens/CanvasManager.h"
#include "tests/game/SceneBuilder.h"

using namespace engine;

namespace {

// The home scene's services with the real HUD template opened once, in a data folder of its own.
struct HudScene : SceneBuilder {
    API::UI::CanvasManager* canvas = nullptr;
    GamePlayUI* hud = nullptr;

    HudScene() {
        Build("hudbench");
        services->AddComponent<UIManager>();
        StaticDataManager* data = services->AddComponent<StaticDataManager>();
        services->AddComponent<DynamicDataManager>();
        services->AddComponent<CharacterManager>();
        services->AddComponent<FurnitureManager>();
        data->LoadAsset("FurnitureData");
        data->LoadAsset("PetData");
        canvas = AddCanvas();
        hud = dynamic_cast<GamePlayUI*>(canvas->OpenUI("GamePlayUI", {false, false, 0.1f}));
        Engine::Frame(1.f / 60.f);
    }
    ~HudScene() { TearDown(); }
};

// Every return to the room: the kept HUD closes and opens again (bars, snack locks, pop-ins, the
// notice registrations and the tutorial wait).
void BM_ReopenKeptHud(benchmark::State& state) {
    HudScene scene;
    if (!scene.hud) {
        state.SkipWithError("no HUD template");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        scene.canvas->CloseUI("GamePlayUI");
        scene.canvas->OpenUI("GamePlayUI", {false, false, 0.1f});
        // Frames go on between returns, so finished pop-ins and stopped waits are cleared as in play.
        if (++n % 64 == 0) {
            state.PauseTiming();
            Engine::Frame(1.f / 60.f);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ReopenKeptHud)->Unit(benchmark::kMicrosecond);

// One frame of the HUD with 100 icons in the air towards the coin bar.
void BM_HundredFlyingIcons(benchmark::State& state) {
    HudScene scene;
    if (!scene.hud) {
        state.SkipWithError("no HUD template");
        return;
    }
    CurrencyBar* bar = scene.hud->coinsBar.Get();
    // A long flight keeps every icon in the air for the whole run.
    for (int i = 0; i < 100; ++i) bar->AddCurrency({3.f, -2.f, 0.f}, true, 1e6f);
    Engine::Frame(1.f / 60.f);
    for (auto _ : state) Engine::Frame(1.f / 60.f);
    state.counters["flying"] = bar->FlyingCount();
}
BENCHMARK(BM_HundredFlyingIcons)->Unit(benchmark::kMicrosecond);

}  // namespace
