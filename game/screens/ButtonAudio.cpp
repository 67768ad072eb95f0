/*
 * Flips one sound setting from a button and keeps the button's pictures in step with it. A click
 * only tells the AudioManager to change the setting; the manager then raises that setting's
 * action, and the refresh registered in OnEnable redraws the button. Other registered buttons for
 * the same setting follow in the same way.
 */
#include "game/screens/ButtonAudio.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "game/screens/AudioManager.h"

namespace {

// Each type must be paired with the action its Control method raises, or the button would not
// redraw after a click.
engine::Action* SlotOf(AudioManager& audio, TypeButton type) {
    switch (type) {
        case TypeButton::BGM:
            return &audio.MuteBGM;
        case TypeButton::SFX:
            return &audio.MuteSFX;
        case TypeButton::VIB:
            return &audio.OffVibration;
    }
    return nullptr;
}

bool IsOff(const AudioManager& audio, TypeButton type) {
    switch (type) {
        case TypeButton::BGM:
            return audio.isMuteBGM;
        case TypeButton::SFX:
            return audio.isMuteSFX;
        case TypeButton::VIB:
            return audio.isOffVibration;
    }
    return false;
}

// A missing image is skipped silently, while a list that is too short logs a warning and leaves
// the previous sprite in place. Only the upper bound is tested because SetState passes 0 or 1.
void Show(engine::Image* image, const std::vector<std::shared_ptr<engine::Sprite>>& sprites, int index,
          const char* listName, const engine::Node* node) {
    if (!image) return;
    if (index >= static_cast<int>(sprites.size())) {
        engine::Log::Warning("ButtonAudio '{}': {} has no sprite {}", node->Name(), listName, index);
        return;
    }
    image->sprite = sprites[static_cast<size_t>(index)];
    image->SetNativeSize();
}

}  // namespace

void ButtonAudio::OnEnable() {
    // Drawn at once, because the action only reports changes made after this point.
    SetState();
    AudioManager* audio = AudioManager::Ins();
    if (!audio) return;
    // Every enabling registers once more, and nothing unregisters: a refresh is harmless to repeat.
    SlotOf(*audio, typeBtn)->Add(this, [this] { SetState(); });
}

// With effects muted, a SFX button gets index 0, so ImgIconBtn shows sprSFX[0] and ImgBtn shows
// sprBtn[0].
void ButtonAudio::SetState() {
    AudioManager* audio = AudioManager::Ins();
    if (!audio) return;
    int index = IsOff(*audio, typeBtn) ? 0 : 1;
    const std::vector<std::shared_ptr<engine::Sprite>>* icons = &sprBGM;
    const char* iconsName = "sprBGM";
    if (typeBtn == TypeButton::SFX) {
        icons = &sprSFX;
        iconsName = "sprSFX";
    } else if (typeBtn == TypeButton::VIB) {
        icons = &sprVIB;
        iconsName = "sprVIB";
    }
    Show(ImgIconBtn.Get(), *icons, index, iconsName, GetNode());
    Show(ImgBtn.Get(), sprBtn, index, "sprBtn", GetNode());
}

void ButtonAudio::OnPress(const engine::PointerEvent&) {
    // A release animation still running would pull the scale back to 1 while the button is held.
    release_.Kill();
    GetNode()->SetLocalScale({0.8f, 0.8f, 0.8f});
}

void ButtonAudio::OnRelease(const engine::PointerEvent&) {
    // OutBack swings slightly past full size before it settles at 1.
    release_ = engine::DOScale(GetNode(), 1.f, 0.2f).SetEase(engine::Ease::OutBack);
}

void ButtonAudio::OnClick(const engine::PointerEvent&) {
    AudioManager* audio = AudioManager::Ins();
    if (!audio) return;
    switch (typeBtn) {
        case TypeButton::BGM:
            audio->ControlBGM(!audio->isMuteBGM);
            break;
        case TypeButton::SFX:
            audio->ControlSFX(!audio->isMuteSFX);
            break;
        case TypeButton::VIB:
            audio->ControlVibration(!audio->isOffVibration);
            break;
    }
    // Played after the switch, so it follows the new state: turning effects off is silent, turning
    // them on is heard.
    audio->PlaySFX(3);
}

PAWCARE_COMPONENT(ButtonAudio, "ButtonAudio") {
    f.Base<engine::Button>();
    f.Field("typeBtn", &ButtonAudio::typeBtn);
    f.Ref("ImgBtn", &ButtonAudio::ImgBtn);
    f.Ref("ImgIconBtn", &ButtonAudio::ImgIconBtn);
    f.Array("sprBtn", &ButtonAudio::sprBtn);
    f.Array("sprBGM", &ButtonAudio::sprBGM);
    f.Array("sprSFX", &ButtonAudio::sprSFX);
    f.Array("sprVIB", &ButtonAudio::sprVIB);
}
