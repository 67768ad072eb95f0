/*
 * Drives the home scene from loading to play. Start opens the loading screen, and WaitLoadData
 * then fills the room in a fixed order and sets isDataLoaded at its end. Update checks the
 * connection on each frame and holds or releases the offline pause. Bought things are staged
 * around PanCamera, which moves the view to the spot and then runs the next step as a callback.
 * The managers are looked up through Ins() at the time of use, so most steps are skipped when one
 * is absent.
 */
#include "game/screens/GameManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/harness/StatePicture.h"
#include "engine/paths/GridPathFinder.h"
#include "engine/render/Camera.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/FurnitureClass.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/home/CharacterManager.h"
#include "game/home/Furniture.h"
#include "game/home/FurnitureManager.h"
#include "game/home/GiftBox.h"
#include "game/home/TouchControl.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/TransitionGUI.h"
#include "platform/Reachability.h"

using namespace engine;

PAWCARE_COMPONENT(GameManager, "GameManager") {
    f.Field("needDontDestroy", &GameManager::needDontDestroy);
    f.Ref("Cam", &GameManager::Cam);
    f.Ref("Map", &GameManager::Map);
    f.Ref("gridPath", &GameManager::gridPath);
    f.Ref("CreateCharacterPos", &GameManager::CreateCharacterPos);
    f.Field("PetBoxBlueprints", &GameManager::PetBoxBlueprints);
    f.Array("multiPos", &GameManager::multiPos);
    f.Field("FurnitureBoxBlueprints", &GameManager::FurnitureBoxBlueprints);
    f.Field("CoinsBoxBlueprints", &GameManager::CoinsBoxBlueprints);
    f.Field("HeartBoxBlueprints", &GameManager::HeartBoxBlueprints);
}

void GameManager::OnCreated() {
    // The scene's camera is the game camera unless the template names another.
    if (!Cam) Cam = Camera::Main();
    // The balances and the catalogue as the player sees them, for scripts and tests.
    StatePicture::AddSection(
        "coins", [] { return DynamicDataManager::Ins() ? DynamicDataManager::Ins()->NumCoin() : 0; }, this);
    // The sections are registered before the managers need to exist: each lambda looks its manager
    // up when the picture is taken and gives 0 or an empty list until then. Passing this ties the
    // section to the GameManager.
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
    StatePicture::AddSection(
        "roomLimits",
        [] {
            TouchControl* t = TouchControl::Ins();
            // Both ends are needed for a meaningful range, so the section is null until the two
            // limits are set.
            if (!t || !t->limitLeft || !t->limitRight) return nlohmann::json(nullptr);
            return nlohmann::json::array({t->limitLeft->Position().x, t->limitRight->Position().x});
        },
        this);
}

void GameManager::Start() {
    Time::targetFrameRate = 60;
    if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->OpenUI(StaticClass::LoadingUI, {}, 99, true);
}

void GameManager::Update() {
    CheckInternet();
}

void GameManager::CheckInternet() {
    auto* canvas = API::UI::CanvasManager::Ins();
    if (!platform::Reachability::IsOnline()) {
        // Held again on each offline frame, under a key of its own, so that ReleasePause can lift
        // it without touching pauses held for other reasons.
        Time::HoldPause(StaticClass::PauseOffline);
        // Once per offline spell: the popup has a canvas of its own over every screen (the loading
        // screen too), so it stays in front without being opened again.
        if (!isOpenedInternetPopup) {
            isOpenedInternetPopup = true;
            if (canvas) canvas->OpenUI(StaticClass::InternetPopup, {}, 99, true);
        }
        return;
    }
    // Back online lifts only the offline pause: an advert, a lesson or a chosen speed stays as it is.
    Time::ReleasePause(StaticClass::PauseOffline);
    if (isOpenedInternetPopup) {
        if (canvas) canvas->CloseUI(StaticClass::InternetPopup);
        isOpenedInternetPopup = false;
    }
}

Routine GameManager::WaitLoadData() {
    if (StaticDataManager* data = StaticDataManager::Ins()) StartRoutine(data->LoadData());
    // The manager is looked up again on each check, because a pointer kept across a suspension
    // could outlive its object.
    co_await WaitUntil{[] { return StaticDataManager::Ins() && StaticDataManager::Ins()->IsDataLoaded; }};
    if (DynamicDataManager* save = DynamicDataManager::Ins()) save->LoadData();
    co_await WaitUntil{[] { return DynamicDataManager::Ins() && DynamicDataManager::Ins()->IsDataLoaded; }};
    if (FurnitureManager* furniture = FurnitureManager::Ins()) furniture->LoadFurniture();
    if (CharacterManager* pets = CharacterManager::Ins()) {
        pets->LoadCharacter(CreateCharacterPos.Get());
        // Started beside this routine and not awaited, so isDataLoaded does not wait for the trash
        // to be created.
        StartRoutine(pets->CallCreateTrash());
    }
    // Set last, so whoever sees it true knows that the static data and the save have loaded and
    // that the furniture and pets have been asked for.
    isDataLoaded = true;
}

// With no camera, or with the camera already at x, done runs at once inside this call, so callers
// must have their state ready before calling. Otherwise it runs when the move ends: 12 units take
// 12 / 6 = 2 seconds.
void GameManager::PanCamera(float x, std::function<void()> done) {
    Camera* cam = GameCamera();
    Node* camNode = cam ? cam->GetNode() : nullptr;
    if (!camNode) {
        if (done) done();
        return;
    }
    float distance = std::fabs(camNode->Position().x - x);
    if (distance <= 0) {
        if (done) done();
        return;
    }
    DOMoveX(camNode, x, distance / 6.f).OnComplete([done] {
        if (done) done();
    });
}

void GameManager::CreateBox(Vec3 pos, std::function<void()> acFinish, const Prefab& boxBlueprints,
                            const std::string& UIcall) {
    Node* node = boxBlueprints.Instantiate(Map.Get());
    GiftBox* box = node ? node->GetComponent<GiftBox>() : nullptr;
    if (node) node->SetPosition(pos);
    if (!box) {
        // Without a box the pet would never be revealed: reveal it at once instead.
        Log::Error("GameManager: the gift box template \"{}\" has no GiftBox", boxBlueprints.path);
        if (node) Node::Destroy(node);
        if (acFinish) acFinish();
        if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->CloseUI(UIcall);
        return;
    }
    curGiftBox = box;
    // The box gets its finish callback before the pan starts, because a pan of zero length opens
    // the box straight away.
    box->Setup(std::move(acFinish));
    if (auto* canvas = API::UI::CanvasManager::Ins()) {
        canvas->CloseUI(StaticClass::GamePlayUI);
        canvas->CloseUI(UIcall);
    }
    if (TransitionGUI* cover = TransitionGUI::Ins()) cover->HideScreen();
    // The box may be destroyed while the camera is still moving, so the callback holds a Ref and
    // checks it instead of keeping the bare pointer.
    Ref<GiftBox> boxRef(box);
    PanCamera(pos.x, [boxRef] {
        if (boxRef) boxRef->AutoOpent();
    });
}

void GameManager::BuyFurniture(const FurnitureClass& furClass, const std::string& UIcall) {
    if (auto* canvas = API::UI::CanvasManager::Ins()) {
        // The piece travels as the screen's only parameter. The buying screen is opened before the
        // calling one is closed.
        canvas->OpenUI(StaticClass::BuyUI, {furClass}, 99, true);
        canvas->CloseUI(UIcall);
    }
}

void GameManager::IntroFurniture(const FurnitureClass& furClass, std::function<void()> finish) {
    if (TransitionGUI* cover = TransitionGUI::Ins()) cover->HideScreen();
    // Only the id is copied for the callback: furClass is a reference to the caller's object,
    // which may be gone when the camera arrives. The piece is created at that moment, so it
    // appears in view, and the cover is lifted before finish runs.
    std::string id = furClass.id;
    PanCamera(furClass.position.x, [id, finish] {
        if (FurnitureManager* furniture = FurnitureManager::Ins()) furniture->CreateFurniture(id);
        if (TransitionGUI* cover = TransitionGUI::Ins()) cover->UnHideScreen();
        if (finish) finish();
    });
}

// Fits the room's ends to its furniture. Both bounds start at the camera's x, so the camera is
// inside the range even with no furniture. With the camera at 0 and pieces at -4 and 20, the
// limits become -11 and 27, each 7 beyond the outermost piece.
void GameManager::MapExpansion() {
    float camX = Cam ? Cam->GetNode()->Position().x : 0;
    float lo = camX, hi = camX;
    if (FurnitureManager* furniture = FurnitureManager::Ins())
        for (auto& ref : furniture->ListFurniture)
            if (Furniture* f = ref.Get()) {
                float x = f->GetNode()->Position().x;
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    if (TouchControl* touch = TouchControl::Ins()) {
        if (touch->limitLeft) touch->limitLeft->SetPosition({lo - kRoomMargin, 0, -10});
        if (touch->limitRight) touch->limitRight->SetPosition({hi + kRoomMargin, 0, -10});
    }
    // The paths are scanned again after the limits have moved, and also when there is no
    // TouchControl.
    ScanGrid();
}

// Static and null-tolerant, so it can be called before the GameManager exists; it then falls back
// to the main camera.
Camera* GameManager::GameCamera() {
    GameManager* gm = Ins();
    return gm && gm->Cam ? gm->Cam.Get() : Camera::Main();
}

void GameManager::ScanGrid() {
    GridPathFinder* grid = gridPath ? gridPath.Get() : GridPathFinder::Main();
    if (grid) grid->Scan();
}
