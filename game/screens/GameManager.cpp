#include "game/screens/GameManager.h"

#include "engine/core/Time.h"
#include "engine/harness/StatePicture.h"
#include "engine/render/Camera.h"
#include "engine/templates/TypeRegistry.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/home/GiftBox.h"
#include "game/screens/CanvasManager.h"

using namespace engine;

PAWCARE_COMPONENT(GameManager, "GameManager") {
    f.Field("needDontDestroy", &GameManager::needDontDestroy);
    f.Ref("Cam", &GameManager::Cam);
    f.Ref("Map", &GameManager::Map);
    f.Ref("CreateCharacterPos", &GameManager::CreateCharacterPos);
}

void GameManager::OnCreated() {
    // The scene's camera is the game camera unless the template names another.
    if (!Cam) Cam = Camera::Main();
    // The balances and the catalogue as the player sees them, for scripts and tests.
    StatePicture::AddSection(
        "coins", [] { return DynamicDataManager::Ins() ? DynamicDataManager::Ins()->NumCoin() : 0; }, this);
    StatePicture::AddSection(
        "hearts", [] { return DynamicDataManager::Ins() ? DynamicDataManager::Ins()->NumHeart() : 0; }, this);
    StatePicture::AddSection(
        "petIds",
        [] {
            return StaticDataManager::Ins() ? nlohmann::json(StaticDataManager::Ins()->PetIds())
                                            : nlohmann::json::array();
        },
        this);
    StatePicture::AddSection(
        "furnitureIds",
        [] {
            return StaticDataManager::Ins() ? nlohmann::json(StaticDataManager::Ins()->FurnitureIds())
                                            : nlohmann::json::array();
        },
        this);
}

void GameManager::Start() {
    Time::targetFrameRate = 60;
    if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->OpenUI(StaticClass::LoadingUI, {}, 99, true);
}

Routine GameManager::WaitLoadData() {
    if (StaticDataManager* data = StaticDataManager::Ins()) StartRoutine(data->LoadData());
    co_await WaitUntil{[] { return StaticDataManager::Ins() && StaticDataManager::Ins()->IsDataLoaded; }};
    if (DynamicDataManager* save = DynamicDataManager::Ins()) save->LoadData();
    co_await WaitUntil{[] { return DynamicDataManager::Ins() && DynamicDataManager::Ins()->IsDataLoaded; }};
    isDataLoaded = true;
}
