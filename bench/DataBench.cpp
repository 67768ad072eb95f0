#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/foundation/StaticDataManager.h"

using namespace engine;

namespace {

// The work of the start-up data load: read and parse all nine assets (the routine spreads them over
// nine frames).
void BM_LoadNineDataAssets(benchmark::State& state) {
    Engine::Shutdown();
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    auto* data = Node::Create("StaticDataManager")->AddComponent<StaticDataManager>();
    for (auto _ : state) {
        for (std::string_view name : StaticDataManager::kAssetNames) data->LoadAsset(name);
        benchmark::DoNotOptimize(data->petData.listPet.data());
    }
    Engine::Shutdown();
}
BENCHMARK(BM_LoadNineDataAssets)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
