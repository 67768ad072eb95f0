/*
 * Shows a swipe hint with a sliding hand and closes it on a press. Enabling it starts both the
 * slide and a delay during which presses are ignored; disabling it stops the slide and puts the
 * hand back. Close saves the progress flags, opens the HUD and switches the node off.
 */
#include "game/guidance/SwipeScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/CanvasManager.h"

using namespace engine;

PAWCARE_COMPONENT(SwipeScreen, "SwipeScreen") {
    f.Ref("handSwipe", &SwipeScreen::handSwipe);
    f.Field("closeDelay", &SwipeScreen::closeDelay);
    f.Field("swing", &SwipeScreen::swing);
}

void SwipeScreen::OnEnable() {
    // Lowered on each enable, so a hint shown again waits out closeDelay again.
    enableClose = false;
    StartRoutine(WaitEnableClose());
    // The hand sweeps from one end of the arrows to the other and back, as a finger swiping the room.
    if (auto* rect = handSwipe ? handSwipe->GetComponent<RectTransform>() : nullptr) {
        // Taken on the first enable only, so a place reached in mid-slide cannot become the new
        // middle.
        if (!homeSet_) home_ = rect->anchoredPosition, homeSet_ = true;
        Vec2 home = home_;
        rect->anchoredPosition = {home.x - swing, home.y};
        // With home.x 100 and swing 50, the hand goes from 50 to 150 in 1.1 s and back in another
        // 1.1 s.
        slide_ = DOTween::To(
                     rect, [rect] { return rect->anchoredPosition.x; },
                     [rect, y = home.y](float x) {
                         rect->anchoredPosition = {x, y};
                     },
                     home.x + swing, 1.1f)
                     .SetEase(Ease::InOutSine)
                     .SetLoops(-1, LoopType::Yoyo)
                     .SetTarget(rect)
                     .SetLink(this);
    }
}

void SwipeScreen::OnDisable() {
    slide_.Kill();
    if (auto* rect = handSwipe ? handSwipe->GetComponent<RectTransform>() : nullptr; rect && homeSet_)
        rect->anchoredPosition = home_;
}

Routine SwipeScreen::WaitEnableClose() {
    co_await WaitSeconds{closeDelay};
    enableClose = true;
}

void SwipeScreen::OnPointerDown(const PointerEvent&) {
    if (!enableClose) return;
    Close();
}

void SwipeScreen::Close() {
    if (DynamicDataManager* save = DynamicDataManager::Ins()) {
        // Both flags are saved before the HUD opens, so code that reads them on opening finds them
        // set.
        save->SaveDataPrefs("firstswipescreen", 1);
        save->SaveDataPrefs("completetutorial", 1);
    }
    Log::Info("Swipe hint closed");
    // Reopening the HUD starts the pets' requests now that the tutorial is done.
    if (auto* canvas = API::UI::CanvasManager::Ins())
        canvas->OpenUI(StaticClass::GamePlayUI, {true, true, 0.1f}, 99, true);
    GetNode()->SetActive(false);
}
