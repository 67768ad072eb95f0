/*
 * Shows which mini-game was lost and wires the ways out inherited from MinigamePopup. Init picks
 * the picture from its parameter and plays a sound.
 */
#include "game/screens/LosePopup.h"

#include <any>

#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/screens/AudioManager.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(LosePopup, "LosePopup") {
    f.template Base<MinigamePopup>();
    f.Ref("imagePetCry", &LosePopup::imagePetCry);
    f.Array("spr", &LosePopup::spr);
}

void LosePopup::Start() {
    if (wired_) return;
    wired_ = true;
    // A tap on the backdrop or the close button quits, just like the quit button.
    for (Button* b : {Panel.Get(), CloseBtn.Get(), QuitBtn.Get()})
        if (b) b->onClick.Add(this, [this] { QuitBtnOnClick(); });
    if (RestartBtn) RestartBtn->onClick.Add(this, [this] { RestartBtnOnClick(); });
}

void LosePopup::Init(const API::UI::InitParams& initParams) {
    MinigamePopup::Init(initParams);
    bool memory = true;
    if (!initParams.empty())
        if (auto* b = std::any_cast<bool>(&initParams[0])) memory = *b;
    memory_ = memory;
    size_t index = memory ? 0 : 1;
    if (imagePetCry && index < spr.size()) imagePetCry->sprite = spr[index];
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(40);
}
