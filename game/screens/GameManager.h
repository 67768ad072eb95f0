#pragma once
#include "engine/core/ActionSlot.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/foundation/Singleton.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine
class GiftBox;

// The home scene's game flow: opens the loading screen, runs the loading routine and holds the
// references and step slots that many parts share.
class GameManager : public Singleton<GameManager> {
public:
    engine::Ref<engine::Camera> Cam;
    engine::Ref<engine::Node> Map;
    engine::Ref<engine::Node> CreateCharacterPos;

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
    // Static data, then the save, then the room's contents; run once, owned by the loading screen.
    engine::Routine WaitLoadData();

protected:
    void OnCreated() override;
};
