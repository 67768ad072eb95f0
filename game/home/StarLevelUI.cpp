/*
 * Plays one Level as a screen and returns to the room when it ends. Init sets the level's end
 * callback and starts the level; that callback and the close button both go through BackToRoom,
 * which closes this menu and opens the room's. Meanwhile Update reads the level's current module
 * to decide when a hint hand should show, and where it points.
 */
#include "game/home/StarLevelUI.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/foundation/StaticClass.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/ActionModule.h"
#include "game/home/GameControl.h"
#include "game/home/Item.h"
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
    f.Field("suggestDelay", &StarLevelUI::suggestDelay);
}

void StarLevelUI::Awake() {
    StatePicture::AddSection(
        "level", [this] { return Picture(); }, this);
}

void StarLevelUI::Start() {
    // Whichever of Init and the engine's own Start comes first wires the button; the flag stops
    // the second call from adding another listener.
    if (wired_) return;
    wired_ = true;
    if (CloseBtn) CloseBtn->onClick.Add(this, [this] { CloseBtnOnClick(); });
}

void StarLevelUI::Init(const API::UI::InitParams& initParams) {
    BaseUIMenu::Init(initParams);
    Start();
    // Cleared on each opening, or BackToRoom would return at once the second time the screen is
    // used.
    leaving_ = false;
    if (!level) {
        Log::Error("StarLevelUI: no level to play");
        return;
    }
    // Set before level->Init, so an end raised as early as that call is still heard.
    level->AcLevelEnd.Reset(this, [this] {
        if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(15);
        BackToRoom();
    });
    level->Init();
}

void StarLevelUI::HideHand() {
    if (!suggesting_) return;
    suggesting_ = false;
    if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
}

// A child who waits is shown the drag: the item to what it still has to reach.
void StarLevelUI::Update() {
    Level* l = level.Get();
    ActionModule* module = l ? l->Current() : nullptr;
    Item* item = module && !module->listItem.empty() ? module->listItem.front().Get() : nullptr;
    // Waiting counts only while the front item is free, controllable and on the same step as last
    // frame. A new step restarts the count at 0 and is stored in step_, so counting resumes on the
    // next frame.
    if (!item || item->haveSelected || !item->isEnableControl || l->curOrderAction != step_) {
        step_ = l ? l->curOrderAction : -1;
        idle_ = 0;
        HideHand();
        return;
    }
    idle_ += Time::deltaTime;
    if (suggesting_ || idle_ < suggestDelay) return;
    Node* goal = nullptr;
    auto* mask = dynamic_cast<MaskMode*>(module);
    for (size_t i = 0; i < module->listTargetItem.size() && !goal; ++i) {
        TargetItem* target = module->listTargetItem[i].Get();
        auto* star = dynamic_cast<Star*>(target);
        // A rubbing module judges its targets by index, while in other modules only a star that
        // has been held long enough counts as done.
        bool done = mask ? mask->TargetDone(i) : star && star->callOneTime;
        if (target && !done) goal = target->GetNode();
    }
    SuggestObject* hand = SuggestObject::Ins();
    if (!goal || !hand) return;
    hand->SuggestDrag(item->GetNode(), goal);
    // If the hand did not appear, this stays false and the next frame tries again.
    suggesting_ = hand->Showing();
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
    HideHand();
    BaseUIMenu::Close();
    if (GameControl* control = GameControl::Ins()) {
        control->isDrawing = false;
        control->ClearToolBlueprints();
    }
}

// Without a level only "open" is reported. Shares stay empty unless the current module is a
// MaskMode, and follow the order of its listTargetItem.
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
