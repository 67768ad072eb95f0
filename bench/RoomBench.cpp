#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "engine/input/Input.h"
#include "tests/game/RoomBuilder.h"

using namespace engine;

namespace {

// The busy room: 30 (or 100) pets with two requests out, as many floor items, ten fingers down and moving
// (the first one pans the room), the request timer running. One frame of update: the touch pass with its
// queries, pets, bubbles, the request timer, tweens and physics steps as they fall due.
void BM_BusyRoomFrame(benchmark::State& state) {
    RoomBuilder room;
    room.Build();
    room.save->SaveDataPrefs("fur.RockingHorse", 1);
    room.data->staticGameData.numLimitTrash = 100;
    const int pets = static_cast<int>(state.range(0));
    // Ten to a row, the rows spread over the floor band.
    for (int i = 0; i < pets; ++i)
        room.AddPet({-8.f + static_cast<float>(i % 10) * 1.6f,
                     -2.2f - static_cast<float>(i / 10) * (2.7f / static_cast<float>((pets + 9) / 10)), 0})
            ->Init();
    for (int i = 0; i < pets; ++i)
        room.pets->CreateTrash(room.pets->listCharacter[static_cast<size_t>(i)]->GetNode(), i % 2 == 0);
    room.pets->isCounting = true;
    room.pets->CallSpeakCharacter();
    RoomBuilder::RunFor(3);
    for (int f = 0; f < 10; ++f) Input::FingerDown(200 + f, {150.f + f * 170, 620});
    RoomBuilder::Frames(2);
    int frame = 0;
    for (auto _ : state) {
        Input::BeginFrame();
        float dx = (frame++ % 2 == 0) ? 4.f : -4.f;
        for (int f = 0; f < 10; ++f) Input::FingerMove(200 + f, {150.f + f * 170 + dx, 620});
        Engine::Frame(1.f / 60.f);
    }
    state.counters["pets"] = static_cast<double>(room.pets->listCharacter.size());
    state.counters["items"] = static_cast<double>(room.pets->countTrash);
    Input::CancelAll();
    room.TearDown();
}
BENCHMARK(BM_BusyRoomFrame)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
