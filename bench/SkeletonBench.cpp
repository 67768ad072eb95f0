// Fifty pets at once: the skeletons' share of a frame. The room never holds that many, so this is the
// upper bound of what skeletons cost. Figures are also given as a share of the 16.7 ms frame budget.
#include <benchmark/benchmark.h>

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

// Update, pose and draw through the headless software renderer into the off-screen 1920x1080 frame:
// the whole frame, with the renderer's clear and present included.
void BM_Skeleton50UpdateAndDraw(benchmark::State& state) {
    Log::SetConsole(false);
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    Renderer::InitHeadless(1920, 1080);
    Camera::CreateMain();
    MakePets();
    // The parts are rasterised on the first frames; measure the steady state.
    for (int i = 0; i < 3; ++i) Engine::Frame(1.f / 60.f);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) Engine::Frame(1.f / 60.f);
    Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Engine::Shutdown();
    Renderer::Shutdown();
    Sprite::ClearCache();
    SkeletonData::ClearCache();
}
BENCHMARK(BM_Skeleton50UpdateAndDraw)->Unit(benchmark::kMillisecond);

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
