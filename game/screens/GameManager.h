#pragma once
#include <functional>

#include "engine/core/ActionSlot.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/templates/Templates.h"
#include "game/foundation/Singleton.h"

namespace engine {
class Camera;
class GridPathFinder;
class Node;
}  // namespace engine
struct FurnitureClass;
class GiftBox;

// The home scene's game flow: opens the loading screen, freezes the game while offline, runs the
// loading routine, stages bought pets and furniture, widens the room, and holds the references and
// step slots that many parts share.
class GameManager : public Singleton<GameManager> {
public:
    engine::Ref<engine::Camera> Cam;
    engine::Ref<engine::Node> Map;
    engine::Ref<engine::GridPathFinder> gridPath;
    engine::Ref<engine::Node> CreateCharacterPos;
    engine::Prefab PetBoxBlueprints;
    std::vector<engine::Ref<engine::Node>> multiPos;
    engine::Prefab FurnitureBoxBlueprints, CoinsBoxBlueprints, HeartBoxBlueprints;

    bool isDataLoaded = false;
    engine::Ref<GiftBox> curGiftBox;
    bool isOpenedInternetPopup = false;
    bool isFirstTrashEffect = false;

    // The care screens' step slots and the mini-games' popup slots.
    engine::Action AcFeverReducerPaste, AcSetupCutNail, AcSetupPaintJars, AcSetupCucumber, AcSetupTowelMask,
        AcSetupBrushTheTrash, AcSetupTakeAShower, AcSetupDry, AcSetupBrushTeeth, AcSetupTowelTeeth,
        AcSetupTowelFood, AcSetupTypeMedicine, AcSetupBandage, AcCompleteUI, ContinueMinigame, QuitMinigame,
        RestartMinigame;

    void Start() override;
    void Update() override;
    // Static data, then the save, then the room's contents; run once, owned by the loading screen.
    engine::Routine WaitLoadData();
    void CreateBox(engine::Vec3 pos, std::function<void()> acFinish, const engine::Prefab& boxBlueprints,
                   const std::string& UIcall);
    void BuyFurniture(const FurnitureClass& furClass, const std::string& UIcall);
    void IntroFurniture(const FurnitureClass& furClass, std::function<void()> finish);
    void MapExpansion();
    // The game camera: Cam, or the main camera before the scene has set one.
    static engine::Camera* GameCamera();
    void ScanGrid();

    // How far beyond the outermost pieces the room's ends sit.
    static constexpr float kRoomMargin = 7;

protected:
    void OnCreated() override;

private:
    void CheckInternet();
    // Moves the camera's x to `x` at 6 units a second, then runs `done`.
    void PanCamera(float x, std::function<void()> done);
};
