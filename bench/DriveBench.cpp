#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/minigames/GameDriveUI.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"
#include "tests/game/SceneBuilder.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kFrameBudget = 16.7e-3;
constexpr double kGoal = 0.3e-3;  // seconds of update a frame

// One frame of the drive game under way: the road, its lines and the background sliding, the decor of
// the data, and a track of 30 things on the road, checked against the car as it passes them (none in
// its lane, so it keeps going). A game that has driven past its things is replaced by a fresh one
// outside the timing, so every timed frame has the road's things around the car.
void BM_DriveFrame(benchmark::State& state) {
    SceneBuilder scene;
    scene.Build("drivebench");
    Node* services = scene.services;
    services->AddComponent<UIManager>();
    StaticDataManager* data = services->AddComponent<StaticDataManager>();
    services->AddComponent<DynamicDataManager>();
    services->AddComponent<GameManager>()->SetEnabled(false);
    data->LoadAsset("PetData");
    data->LoadAsset("DriveData");
    DriveTrack track;
    track.nameMap = "bench";
    track.startX = 6;
    for (int i = 0; i < 30; ++i) {
        bool heart = i % 3 == 0;
        track.objects.push_back({heart ? TypeObject::Heart : TypeObject::Obstacle, i % 2 == 0 ? 0 : 2,
                                 10.f + 2.5f * static_cast<float>(i),
                                 heart ? "Sprites/Drive/heart" : "Sprites/Drive/obstacle_cone"});
    }
    track.finishX = 10.f + 2.5f * 30;
    data->driveData.listMap = {track};
    auto* canvas = scene.AddCanvas();

    // A new game on the road: opened, laid out and started as the first swipe starts it.
    auto start = [&]() -> GameDriveUI* {
        auto* game = dynamic_cast<GameDriveUI*>(canvas->OpenUI("GameDriveUI", {}, 99, false));
        if (!game) return nullptr;
        Engine::Frame(kFrame);
        game->isStartedGame = true;
        game->StartGame();
        Engine::Frame(kFrame);
        return game;
    };
    GameDriveUI* game = start();
    if (!game) {
        state.SkipWithError("no drive game template");
    } else {
        // The car passes the last thing after about 40 s of road; a new game before then.
        constexpr int kFramesPerGame = 60 * 36;
        int frames = 0;
        double timed = 0;
        for (auto _ : state) {
            if (frames == kFramesPerGame) {
                state.PauseTiming();
                Node::Destroy(game->GetNode());
                Engine::Frame(kFrame);
                game = start();
                frames = 0;
                state.ResumeTiming();
                if (!game) {
                    state.SkipWithError("the drive game did not reopen");
                    break;
                }
            }
            auto begin = std::chrono::steady_clock::now();
            Engine::Frame(kFrame);
            timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            ++frames;
        }
        if (game && game->IsFinished())
            state.SkipWithError("the car reached the finish; the frames are not of a game under way");
        double perFrame = state.iterations() > 0 ? timed / static_cast<double>(state.iterations()) : 0;
        double share = perFrame / kFrameBudget * 100.0;
        state.counters["frame_share_pct"] = share;
        // Where the last game stood: along its road, and the things it met.
        state.counters["progress"] = game ? game->valSlide : 0;
        state.SetLabel(std::to_string(share).substr(0, 5) + "% of the 16.7 ms frame (goal " +
                       std::to_string(kGoal / kFrameBudget * 100.0).substr(0, 4) + "%)");
    }
    scene.TearDown();
}
BENCHMARK(BM_DriveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
