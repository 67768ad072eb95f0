#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "tests/game/RoomBuilder.h"

using namespace engine;

namespace {

// Fifty pets in the room, each wandering along planned paths with its skeleton animating; one frame of
// update (the pets' loops, their tweens and skeletons, path answers, physics steps as they fall due).
void BM_FiftyPetsWanderingFrame(benchmark::State& state) {
    RoomBuilder room;
    room.Build();
    for (int i = 0; i < 50; ++i) room.AddPet({-30.f + i * 1.2f, -3.2f - (i % 5) * 0.25f, 0})->Init();
    RoomBuilder::RunFor(3);  // every pet has planned and is under way
    for (auto _ : state) Engine::Frame(1.f / 60.f);
    state.counters["pets"] = static_cast<double>(room.pets->listCharacter.size());
    room.TearDown();
}
BENCHMARK(BM_FiftyPetsWanderingFrame)->Unit(benchmark::kMicrosecond);

// One wander plan across the whole room's floor grid, end to end.
void BM_PetPathAcrossTheRoomGrid(benchmark::State& state) {
    RoomBuilder room;
    room.Build();
    room.grid->Scan();
    PathResult result;
    for (auto _ : state) {
        room.grid->FindPath({-33.5f, -4.4f}, {33.5f, -2.f}, result);
        benchmark::DoNotOptimize(result.waypoints.data());
    }
    if (!result.ok) state.SkipWithError(result.error.c_str());
    room.TearDown();
}
BENCHMARK(BM_PetPathAcrossTheRoomGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
