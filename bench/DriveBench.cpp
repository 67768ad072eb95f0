#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "BenchSupport.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/minigames/GameDriveUI.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One frame of the drive game under way: the road, its lines and the background sliding, the decor of
// the data, and 30 things on the road checked against the car (none in its lane, so it keeps going).
void BM_DriveFrame(benchmark::State& state) {
    Engine::Shutdown();
    char pattern[] = "/tmp/pawcare-drivebench-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    Storage::SetDataFolder(dir.string());
    Assets::SetRoot(PAWCARE_ASSETS_DIR);
    Log::SetConsole(false);
    Node* services = Node::Create("GameManager");
    services->AddComponent<UIManager>();
    StaticDataManager* data = services->AddComponent<StaticDataManager>();
    services->AddComponent<DynamicDataManager>();
    data->LoadAsset("PetData");
    data->LoadAsset("DriveData");
    DriveTrack track;
    track.nameMap = "bench";
    track.startX = 6;
    track.finishX = 4000;
    for (int i = 0; i < 30; ++i)
        track.objects.push_back({i % 3 == 0 ? TypeObject::Heart : TypeObject::Obstacle, i % 2 == 0 ? 0 : 2,
                                 12.f + 3.f * static_cast<float>(i), "Sprites/Drive/obstacle_cone"});
    data->driveData.listMap = {track};
    Node* root = Node::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    auto* canvas = root->AddComponent<API::UI::CanvasManager>();
    auto* game = dynamic_cast<GameDriveUI*>(canvas->OpenUI("GameDriveUI", {}, 99, false));
    if (!game) {
        state.SkipWithError("no drive game template");
    } else {
        Engine::Frame(1.f / 60.f);
        game->isStartedGame = true;
        game->StartGame();
        Engine::Frame(1.f / 60.f);
        for (auto _ : state) Engine::Frame(1.f / 60.f);
        if (game->carPet && !game->IsFinished()) state.counters["hearts"] = game->countHeart;
    }
    Engine::Shutdown();
    Prefs::Close();
    fs::remove_all(dir);
    Log::SetConsole(true);
}
BENCHMARK(BM_DriveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
