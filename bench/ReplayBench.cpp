#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "app/Recorder.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "tests/game/RoomBuilder.h"

using namespace engine;

namespace {

// What recording adds to a frame of the busy room (30 pets with requests out, 30 floor items, ten
// fingers down and moving): the ten finger lines, the frame's bookkeeping and a checkpoint of the state
// picture every 120 frames, streamed to a record file and kept by the flight recorder. The timed part is
// the recorder's work alone; "share" is that work as a percentage of the room frame it rides on.
void BM_RecordBusyRoomFrame(benchmark::State& state) {
    RoomBuilder room;
    room.Build();
    room.save->SaveDataPrefs("fur.RockingHorse", 1);
    room.data->staticGameData.numLimitTrash = 100;
    for (int i = 0; i < 30; ++i) room.AddPet({-8.f + (i % 10) * 1.6f, -2.2f - (i / 10) * 0.9f, 0})->Init();
    for (int i = 0; i < 30; ++i) room.pets->CreateTrash(room.pets->listCharacter[i]->GetNode(), i % 2 == 0);
    room.pets->isCounting = true;
    room.pets->CallSpeakCharacter();
    RoomBuilder::RunFor(3);
    for (int f = 0; f < 10; ++f) Input::FingerDown(200 + f, {150.f + f * 170, 620});
    RoomBuilder::Frames(2);

    std::string file = (std::filesystem::temp_directory_path() / "pawcare-bench.replay").string();
    double recordSeconds = 0, frameSeconds = 0;
    {
        pawcare::Recorder recorder;
        std::string error;
        if (!recorder.Begin({file, true, 7}, error)) state.SkipWithError(error.c_str());
        using Clock = std::chrono::steady_clock;
        int frame = 0;
        for (auto _ : state) {
            auto t0 = Clock::now();
            Input::BeginFrame();
            float dx = (frame++ % 2 == 0) ? 4.f : -4.f;
            for (int f = 0; f < 10; ++f) Input::FingerMove(200 + f, {150.f + f * 170 + dx, 620});
            recorder.EndInput();
            float dt = recorder.FrameTime(1.f / 60.f);
            auto t1 = Clock::now();
            Engine::Frame(dt);
            auto t2 = Clock::now();
            double rec = std::chrono::duration<double>(t1 - t0).count();
            recordSeconds += rec;
            frameSeconds += std::chrono::duration<double>(t2 - t1).count();
            state.SetIterationTime(rec);
        }
        recorder.Finish(0);
    }
    // The queue's own work (begin frame, ten moves) is part of every frame, recorded or not; it is
    // counted against the recorder all the same.
    state.counters["share%"] = frameSeconds > 0 ? recordSeconds / frameSeconds * 100.0 : 0;
    state.counters["roomFrameUs"] =
        state.iterations() ? frameSeconds / static_cast<double>(state.iterations()) * 1e6 : 0;
    Input::CancelAll();
    room.TearDown();
    std::filesystem::remove(file);
}
BENCHMARK(BM_RecordBusyRoomFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
