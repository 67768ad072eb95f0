#include "game/screens/ButtonCustom.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "game/guidance/SuggestObject.h"
#include "game/screens/AudioManager.h"

void ButtonCustom::OnPress(const engine::PointerEvent&) {
    // A quick second press must not be undone by the first release still springing back.
    release_.Kill();
    GetNode()->SetLocalScale({0.8f, 0.8f, 0.8f});
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(3);
}

void ButtonCustom::OnRelease(const engine::PointerEvent&) {
    release_ = engine::DOScale(GetNode(), 1.f, 0.2f).SetEase(engine::Ease::OutBack).SetUpdate(true);
}

// After the button's own click event, so what the click opens is up before the hand goes.
void ButtonCustom::AfterClick(const engine::PointerEvent&) {
    if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
}

PAWCARE_COMPONENT(ButtonCustom, "ButtonCustom") {
    f.Base<engine::Button>();
}
