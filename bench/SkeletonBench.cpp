// Fifty pets at once: the skeletons' share of a frame. The room never holds that many, so this is the
// upper bound of what skeletons cost. Figures are also given as a share of the 16.7 ms frame budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

using namespace engine;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kPets = 50;

const char* kPets6[] = {"Coco", "Bunbun", "Tofu", "Pip", "Mirin", "Mochi"};
const char* kBodies[] = {"walk", "idle", "idle_waving", "idle_basic_jump", "idle_laughing", "hold", "sad"};

void Report(benchmark::State& state, double seconds) {
    double ms = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = ms;
    state.counters["budget_pct"] = 100.0 * ms / kFrameBudgetMs;
}

// Fifty pets of every kind spread over the view (half of them overlapping), each with its body and
// eyes playing, some at double speed.
std::vector<SkeletonAnimation*> MakePets() {
    std::vector<SkeletonAnimation*> pets;
    for (int i = 0; i < kPets; ++i) {
        Node* n = Node::Create("Pet");
        n->SetLocalPosition(
            {-8.f + static_cast<float>(i % 10) * 1.8f, -4.5f + static_cast<float>(i / 10) * 1.6f, 0});
        auto* v = n->AddComponent<SkeletonAnimation>();
        v->SetSkeletonData("Skeletons/pet");
        v->SetCombinedSkin("character-base",
                           {"pad/pad_" + std::to_string(i % 7), std::string("skin/") + kPets6[i % 6]});
        v->SetSlotsToSetupPose();
        v->SetAnimation(0, kBodies[i % 7], true);
        v->SetAnimation(1, i % 3 ? "eyeopening" : "blinkyeyes", true);
        v->flipX = i % 2 == 1;
        if (i % 5 == 0) v->timeScale = 2;
        pets.push_back(v);
    }
    return pets;
}

// The skeletons drawn off-screen: fifty posed pets at the room's size (one unit of scale, the
// game camera) drawn by the headless software renderer into its 1920x1080 frame. Each iteration
// advances and poses them (not timed) and then draws one frame. The frame's own clear and present
// are measured alone first (clear_ms); the reported time is what the pets add (skeletons_ms), with
// budget_pct its share of the 16.7 ms frame, best_ms the fastest frame's (the code's cost when the
// shared machine leaves it every core) and goal_ms the goal: at most 1 ms.
void BM_Skeleton50Draw(benchmark::State& state) {
    Log::SetConsole(false);
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    Renderer::InitHeadless(1920, 1080);
    // Frames are drawn here, by hand, not by the engine's render phase.
    Renderer::SetRenderOnDemand(true);
    Camera::CreateMain();
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    constexpr int kEmptyFrames = 50;
    for (int i = 0; i < kEmptyFrames; ++i) Renderer::RenderFrame();
    double emptyS = std::chrono::duration<double>(Clock::now() - start).count() / kEmptyFrames;
    MakePets();
    // The parts are rasterised on the first frames; measure the steady state.
    for (int i = 0; i < 3; ++i) {
        Engine::Frame(1.f / 60.f);
        Renderer::RenderFrame();
    }
    double frameSeconds = 0, best = 1e9;
    for (auto _ : state) {
        Engine::Frame(1.f / 60.f);
        auto t0 = Clock::now();
        Renderer::RenderFrame();
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        frameSeconds += s;
        double pets = std::max(0.0, s - emptyS);
        best = std::min(best, pets);
        state.SetIterationTime(pets);
    }
    double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    double ms = frameSeconds * 1000.0 / frames, emptyMs = emptyS * 1000.0;
    state.counters["frame_ms"] = ms;
    state.counters["clear_ms"] = emptyMs;
    state.counters["skeletons_ms"] = ms - emptyMs;
    state.counters["best_ms"] = best * 1000.0;
    state.counters["budget_pct"] = 100.0 * (ms - emptyMs) / kFrameBudgetMs;
    state.counters["goal_ms"] = 1.0;
    Engine::Shutdown();
    Renderer::SetRenderOnDemand(false);
    Renderer::Shutdown();
    Sprite::ClearCache();
    SkeletonData::ClearCache();
}
BENCHMARK(BM_Skeleton50Draw)->UseManualTime()->Unit(benchmark::kMillisecond);

// Loading the pet skeleton from its file: parsing it and finding its parts' pictures (nothing is
// rasterised until drawn).
void BM_SkeletonLoad(benchmark::State& state) {
    Log::SetConsole(false);
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    for (auto _ : state) {
        SkeletonData::ClearCache();
        Sprite::ClearCache();
        benchmark::DoNotOptimize(SkeletonData::Load("Skeletons/pet"));
    }
    SkeletonData::ClearCache();
    Sprite::ClearCache();
}
BENCHMARK(BM_SkeletonLoad)->Unit(benchmark::kMillisecond);

// The animation side alone: advance every state, apply it and recompute the bones.
void BM_Skeleton50Update(benchmark::State& state) {
    Log::SetConsole(false);
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    std::vector<SkeletonAnimation*> pets = MakePets();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (SkeletonAnimation* v : pets) v->Advance(1.f / 60.f);
    Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Engine::Shutdown();
    Sprite::ClearCache();
    SkeletonData::ClearCache();
}
BENCHMARK(BM_Skeleton50Update)->Unit(benchmark::kMicrosecond);

}  // namespace
