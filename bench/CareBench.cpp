#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "game/care/BaseCareUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/PetSkinSave.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/home/CharacterManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The home scene's services and canvas, ready to open care screens.
struct CareScene {
    fs::path dir;
    API::UI::CanvasManager* canvas = nullptr;
    std::shared_ptr<PetSkinSave> pet = std::make_shared<PetSkinSave>("Coco", "pad_0");

    CareScene() {
        Engine::Shutdown();
        char pattern[] = "/tmp/pawcare-carebench-XXXXXX";
        dir = mkdtemp(pattern);
        Storage::SetDataFolder(dir.string());
        Assets::SetRoot(PAWCARE_ASSETS_DIR);
        Log::SetConsole(false);
        Node* services = Node::Create("GameManager");
        services->AddComponent<UIManager>();
        services->AddComponent<StaticDataManager>()->LoadAsset("PetData");
        services->AddComponent<DynamicDataManager>();
        services->AddComponent<CharacterManager>();
        services->AddComponent<GameManager>()->SetEnabled(false);
        Node* root = Node::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        canvas = root->AddComponent<API::UI::CanvasManager>();
        Templates::Instantiate("Prefabs/SuggestHand", root);
    }
    ~CareScene() {
        Engine::Shutdown();
        Prefs::Close();
        fs::remove_all(dir);
        Log::SetConsole(true);
    }
    BaseCareUI* Open() { return dynamic_cast<BaseCareUI*>(canvas->OpenUI("FeverUI", {pet}, 99, false)); }
};

// A tapped bubble's care screen: built from its (cached) template, set up, and its first frame.
void BM_OpenCareScreen(benchmark::State& state) {
    CareScene scene;
    for (auto _ : state) {
        BaseCareUI* screen = scene.Open();
        if (!screen) {
            state.SkipWithError("no care screen template");
            return;
        }
        Engine::Frame(1.f / 60.f);
        state.PauseTiming();
        screen->Close();
        Engine::Frame(1.f / 60.f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCareScreen)->Unit(benchmark::kMicrosecond);

// One frame of a care screen while the child drags the thermometer about (the clock, the heart bar,
// the pet's idle and the hit test every frame).
void BM_CareFrameWithToolDragged(benchmark::State& state) {
    CareScene scene;
    BaseCareUI* screen = scene.Open();
    if (!screen) {
        state.SkipWithError("no care screen template");
        return;
    }
    for (int i = 0; i < 200; ++i) Engine::Frame(1.f / 60.f);
    InteractiveObjectUI* tool = screen->GetToolCurrent();
    PointerEvent e;
    e.fingerId = 1;
    Vec3 start = tool->GetNode()->Position();
    e.worldPosition = {start.x, start.y};
    tool->OnPointerDown(e);
    float t = 0;
    for (auto _ : state) {
        // Round and round beside the pet, never onto it.
        t += 0.05f;
        e.worldPosition = {start.x + 0.5f * std::sin(t), start.y + 0.5f * std::cos(t)};
        tool->OnDrag(e);
        Engine::Frame(1.f / 60.f);
    }
    state.counters["picked"] = tool->IsPicked ? 1 : 0;
}
BENCHMARK(BM_CareFrameWithToolDragged)->Unit(benchmark::kMicrosecond);

}  // namespace
