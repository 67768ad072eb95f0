#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "game/foundation/DynamicDataManager.h"

using namespace engine;

namespace {

// A data folder of its own, with the save loaded in it, for one benchmark.
struct BenchSave {
    std::filesystem::path dir;
    DynamicDataManager* save = nullptr;
    BenchSave() {
        Engine::Shutdown();
        Log::SetConsole(false);
        char pattern[] = "/tmp/pawcare-bench-XXXXXX";
        dir = mkdtemp(pattern);
        Storage::SetDataFolder(dir.string());
        save = Node::Create("DynamicDataManager")->AddComponent<DynamicDataManager>();
        save->LoadData();
    }
    ~BenchSave() {
        Engine::Shutdown();
        Prefs::Close();
        std::filesystem::remove_all(dir);
        Log::SetConsole(true);
    }
};

// A coin landing in the bar: the setter with its store write (appended to the store file at once).
void BM_SetBalance(benchmark::State& state) {
    BenchSave s;
    int value = 0;
    for (auto _ : state) {
        s.save->NumCoin(++value & 1023);
        if ((value & 4095) == 0) {
            // What the end of a frame would do with this much log; kept out of the figure.
            state.PauseTiming();
            Prefs::Flush();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SetBalance)->UseRealTime()->Repetitions(5);

// A frame in which one coin lands: the set, then the end of the frame hands the sync to the background
// thread. Compare with the empty frame of the core benchmarks.
void BM_SetBalanceInAFrame(benchmark::State& state) {
    BenchSave s;
    int value = 0;
    for (auto _ : state) {
        s.save->NumCoin(++value & 1023);
        Engine::Frame(1.f / 60);
    }
}
BENCHMARK(BM_SetBalanceInAFrame)->UseRealTime();

// The set made durable on disk before returning: what quitting or going to the background pays.
void BM_SetBalanceThenFlush(benchmark::State& state) {
    BenchSave s;
    int value = 0;
    for (auto _ : state) {
        s.save->NumCoin(++value & 1023);
        Prefs::Flush();
    }
}
BENCHMARK(BM_SetBalanceThenFlush)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A launch's store load: read, check and compact a store of 200 keys.
void BM_LoadStore(benchmark::State& state) {
    BenchSave s;
    for (int i = 0; i < 150; ++i) Prefs::SetInt("flag" + std::to_string(i), i);
    for (int i = 0; i < 50; ++i) Prefs::SetString("date" + std::to_string(i), "12/31/2024 11:59:59 PM");
    for (auto _ : state) {
        Prefs::Close();
        benchmark::DoNotOptimize(Prefs::GetInt("flag0"));
    }
}
BENCHMARK(BM_LoadStore)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
