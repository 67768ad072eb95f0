#include "game/home/StarLevelUI.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/foundation/StaticClass.h"
#include "game/home/ActionModule.h"
#include "game/home/GameControl.h"
#include "game/home/Level.h"
#include "game/home/MaskMode.h"
#include "game/home/Star.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"

using namespace engine;
using API::UI::CanvasManager;

PAWCARE_COMPONENT(StarLevelUI, "StarLevelUI") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("CloseBtn", &StarLevelUI::CloseBtn);
    f.Ref("level", &StarLevelUI::level);
}

void StarLevelUI::Awake() {
    StatePicture::AddSection(
        "level", [this] { return Picture(); }, this);
}

void StarLevelUI::Start() {
    if (wired_) return;
    wired_ = true;
    if (CloseBtn) CloseBtn->onClick.Add(this, [this] { CloseBtnOnClick(); });
}

void StarLevelUI::Init(const API::UI::InitParams& initParams) {
    BaseUIMenu::Init(initParams);
    Start();
    leaving_ = false;
    if (!level) {
        Log::Error("StarLevelUI: no level to play");
        return;
    }
    level->AcLevelEnd.Reset(this, [this] {
        if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(15);
        BackToRoom();
    });
    level->Init();
}

void StarLevelUI::CloseBtnOnClick() {
    BackToRoom();
}

void StarLevelUI::BackToRoom() {
    if (leaving_) return;
    leaving_ = true;
    CanvasManager* canvas = CanvasManager::Ins();
    if (!canvas) return;
    canvas->CloseUI(this);
    canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 0.1f}, 99, true);
}

void StarLevelUI::Close() {
    BaseUIMenu::Close();
    if (GameControl* control = GameControl::Ins()) {
        control->isDrawing = false;
        control->ClearToolBlueprints();
    }
}

nlohmann::json StarLevelUI::Picture() const {
    bool open = GetNode()->ActiveInHierarchy();
    Level* l = level.Get();
    if (!l) return {{"open", open}};
    ActionModule* module = l->Current();
    nlohmann::json shares = nlohmann::json::array();
    nlohmann::json stars = nlohmann::json::array();
    if (auto* mask = dynamic_cast<MaskMode*>(module))
        for (size_t i = 0; i < mask->listTargetItem.size(); ++i) shares.push_back(mask->Share(i));
    if (module)
        for (auto& target : module->listTargetItem)
            if (auto* star = dynamic_cast<Star*>(target.Get()))
                stars.push_back({{"held", star->timeCount}, {"spun", star->callOneTime}});
    return {{"open", open},
            {"step", l->curOrderAction},
            {"module", module ? nlohmann::json(module->GetNode()->Name()) : nlohmann::json(nullptr)},
            {"ended", l->Ended()},
            {"shares", shares},
            {"stars", stars}};
}
