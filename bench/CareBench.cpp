#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "engine/ui/PointerEvent.h"
#include "game/care/BaseCareUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/PetSkinSave.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/home/CharacterManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"
#include "tests/game/SceneBuilder.h"

using namespace engine;

namespace {

// The home scene's services and canvas, ready to open care screens.
struct CareScene : SceneBuilder {
    API::UI::CanvasManager* canvas = nullptr;
    std::shared_ptr<PetSkinSave> pet = std::make_shared<PetSkinSave>("Coco", "pad_0");

    CareScene() {
        Build("carebench");
        services->AddComponent<UIManager>();
        auto* data = services->AddComponent<StaticDataManager>();
        data->LoadAsset("PetData");
        data->LoadAsset("PillAndBacterialData");  // the germ kinds the endoscopy draws from
        data->LoadAsset("PadData");               // the nails' designs
        services->AddComponent<DynamicDataManager>();
        services->AddComponent<CharacterManager>();
        services->AddComponent<GameManager>()->SetEnabled(false);
        canvas = AddCanvas();
        Templates::Instantiate("Prefabs/SuggestHand", canvas->GetNode());
    }
    ~CareScene() { TearDown(); }
    BaseCareUI* Open(const char* name) {
        return dynamic_cast<BaseCareUI*>(canvas->OpenUI(name, {pet}, 99, false));
    }
};

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Every care screen built on the framework.
const char* const kScreens[] = {"FeverUI", "TreatmentUI", "EndoscopicUI", "BrushTeethUI",
                                "CleanUI", "MaskUI",      "EatUI",        "NailUI"};

// The measured time per iteration as milliseconds and as a share of the frame budget, beside the goal.
void Report(benchmark::State& state, double seconds, double goalMs) {
    double ms = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["budget_pct"] = 100.0 * ms / kFrameBudgetMs;
    state.counters["goal_pct"] = 100.0 * goalMs / kFrameBudgetMs;
    if (ms > goalMs) state.SetLabel("over the goal");
}

using Clock = std::chrono::steady_clock;

// A tapped bubble's care screen: built from its (cached) template, set up, and its first frame.
// Closing it again is not timed.
void BM_OpenCareScreen(benchmark::State& state, const char* name) {
    CareScene scene;
    double seconds = 0;
    for (auto _ : state) {
        Clock::time_point begin = Clock::now();
        BaseCareUI* screen = scene.Open(name);
        if (!screen) {
            state.SkipWithError("no care screen template");
            return;
        }
        Engine::Frame(1.f / 60.f);
        seconds += std::chrono::duration<double>(Clock::now() - begin).count();
        state.PauseTiming();
        if (screen->IsFinished()) {
            state.SkipWithError("the care screen refused to open");
            return;
        }
        screen->Close();
        Engine::Frame(1.f / 60.f);
        state.ResumeTiming();
    }
    Report(state, seconds, 2.0);
}

// One frame of a care screen while the child drags its first tool about (the clock, the heart bar,
// the pet's idle and the hit test every frame).
void BM_CareFrameWithToolDragged(benchmark::State& state, const char* name) {
    CareScene scene;
    BaseCareUI* screen = scene.Open(name);
    if (!screen) {
        state.SkipWithError("no care screen template");
        return;
    }
    for (int i = 0; i < 300; ++i) Engine::Frame(1.f / 60.f);
    InteractiveObjectUI* tool = screen->GetToolCurrent();
    if (!tool) {
        state.SkipWithError("no tool offered");
        return;
    }
    PointerEvent e;
    e.fingerId = 1;
    Vec3 start = tool->GetNode()->Position();
    e.worldPosition = {start.x, start.y};
    tool->OnPointerDown(e);
    float t = 0;
    Clock::time_point begin = Clock::now();
    for (auto _ : state) {
        // Round and round beside the pet, never onto it.
        t += 0.05f;
        e.worldPosition = {start.x + 0.5f * std::sin(t), start.y + 0.5f * std::cos(t)};
        tool->OnDrag(e);
        Engine::Frame(1.f / 60.f);
    }
    Report(state, std::chrono::duration<double>(Clock::now() - begin).count(), 0.3);
    state.counters["picked"] = tool->IsPicked ? 1 : 0;
}

// One pair of benchmarks per screen, named after it.
const bool kRegistered = [] {
    for (const char* name : kScreens) {
        benchmark::RegisterBenchmark((std::string("BM_OpenCareScreen/") + name).c_str(), BM_OpenCareScreen,
                                     name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_CareFrameWithToolDragged/") + name).c_str(),
                                     BM_CareFrameWithToolDragged, name)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
