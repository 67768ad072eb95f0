#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "BenchSupport.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/home/TouchControl.h"
#include "game/home/TouchPoint.h"
#include "tests/game/RoomBuilder.h"

using namespace engine;

namespace {

constexpr int kHeldPets = 9;
// The room must not cost more per pet as it fills: the 100-pet frame against the 30-pet one.
constexpr double kGrowthGoal = 3.5;
double smallRoomFrameUs = 0, smallRoomBestUs = 0;
// The frame is also timed a second of play at a time (the same mix of physics steps in each), and
// the fastest second kept: a shared machine only ever adds time, so that is the code's own cost.
constexpr int kFramesASecond = 60;

// A screen point whose first hit is a free pet nobody holds yet.
bool SpotOnFreePet(RoomBuilder& room, const std::vector<Node*>& taken, Vec2& out) {
    uint32_t mask = Physics2D::GetMask({"InteractiveObject"});
    for (auto& pet : room.pets->listCharacter) {
        Node* node = pet->GetNode();
        if (std::find(taken.begin(), taken.end(), node) != taken.end()) continue;
        auto* circle = node->GetComponent<CircleCollider2D>();
        if (!circle || !circle->Enabled()) continue;
        Vec2 world = circle->Bounds().Center();
        Collider* top = Physics2D::OverlapPoint(world, mask);
        if (top && top->BodyNode() == node) {
            out = room.cam->WorldToScreen(world);
            return true;
        }
    }
    return false;
}

// The busy room: 30 (or 100) pets with two requests out, as many floor items, ten fingers down and
// moving, the request timer running. The fingers do the same at both sizes: nine hold a pet each and
// one pans the room from the bare floor; the pets stand ten to a row over the same floor band. One
// frame of update: the touch pass with its queries, pets, bubbles, the request timer, tweens and
// physics steps as they fall due. The 100-pet run also reports its frame against the 30-pet one, on
// average and in the fastest second of each (best_us).
void BM_BusyRoomFrame(benchmark::State& state) {
    RoomBuilder room;
    room.Build();
    room.save->SaveDataPrefs("fur.RockingHorse", 1);
    room.data->staticGameData.numLimitTrash = 100;
    const int pets = static_cast<int>(state.range(0));
    for (int i = 0; i < pets; ++i)
        room.AddPet({-8.f + static_cast<float>(i % 10) * 1.6f,
                     -2.2f - static_cast<float>(i / 10) * (2.7f / static_cast<float>((pets + 9) / 10)), 0})
            ->Init();
    for (int i = 0; i < pets; ++i)
        room.pets->CreateTrash(room.pets->listCharacter[static_cast<size_t>(i)]->GetNode(), i % 2 == 0);
    room.pets->isCounting = true;
    room.pets->CallSpeakCharacter();
    RoomBuilder::RunFor(3);

    // The panning finger: high on the wall, where nothing can be touched.
    std::vector<Vec2> fingers{{960, 60}};
    std::vector<Node*> taken;
    for (int f = 0; f < kHeldPets; ++f) {
        Vec2 spot;
        if (!SpotOnFreePet(room, taken, spot)) {
            state.SkipWithError("fewer free pets than fingers");
            room.TearDown();
            return;
        }
        fingers.push_back(spot);
        Input::FingerDown(200 + f + 1, spot);
        RoomBuilder::Frames(1);
        for (auto& t : TouchControl::Ins()->touches)
            if (t.touchPoint && t.touchPoint->HeldPet()) taken.push_back(t.touchPoint->HeldPet()->GetNode());
    }
    Input::FingerDown(200, fingers[0]);
    RoomBuilder::Frames(2);

    using Clock = std::chrono::steady_clock;
    int frame = 0;
    auto start = Clock::now(), second = start;
    double bestSecondUs = 0;
    for (auto _ : state) {
        Input::BeginFrame();
        float dx = (frame++ % 2 == 0) ? 4.f : -4.f;
        for (size_t f = 0; f < fingers.size(); ++f)
            Input::FingerMove(200 + static_cast<int>(f), {fingers[f].x + dx, fingers[f].y});
        Engine::Frame(1.f / 60.f);
        if (frame % kFramesASecond == 0) {
            auto now = Clock::now();
            double us = std::chrono::duration<double, std::micro>(now - second).count() / kFramesASecond;
            bestSecondUs = bestSecondUs > 0 ? std::min(bestSecondUs, us) : us;
            second = now;
        }
    }
    double frameUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                     static_cast<double>(state.iterations());

    int held = 0;
    for (auto& t : TouchControl::Ins()->touches)
        if (t.touchPoint && t.touchPoint->HeldPet()) held++;
    state.counters["pets"] = static_cast<double>(room.pets->listCharacter.size());
    state.counters["items"] = static_cast<double>(room.pets->countTrash);
    state.counters["held"] = held;
    state.counters["panning"] = TouchControl::Ins()->isPanning ? 1 : 0;
    state.counters["best_us"] = bestSecondUs;
    if (pets == 30) {
        smallRoomFrameUs = frameUs;
        smallRoomBestUs = bestSecondUs;
    }
    if (pets == 100 && smallRoomFrameUs > 0) {
        char label[128];
        std::snprintf(label, sizeof label,
                      "%.2fx the 30-pet frame, %.2fx in the fastest second (goal: at most %.1fx)",
                      frameUs / smallRoomFrameUs, smallRoomBestUs > 0 ? bestSecondUs / smallRoomBestUs : 0.0,
                      kGrowthGoal);
        state.SetLabel(label);
    }
    Input::CancelAll();
    room.TearDown();
}
BENCHMARK(BM_BusyRoomFrame)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
