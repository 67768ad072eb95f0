#pragma once
#include "engine/core/Node.h"
#include "game/screens/MinigamePopup.h"

namespace engine {
class Text;
}
class CurrencyBar;

// A mini-game won: the hearts fly into the bar while the counter runs up, then quit or (for a rewarded
// advert) play again.
class CompletePopup : public MinigamePopup {
public:
    engine::Ref<engine::Text> TextHeart;
    engine::Ref<CurrencyBar> heartBar;
    engine::Ref<engine::Node> heartEffectParent;  // the hearts leave from around it
    int countHeart = 0;
    bool isCounting = false;

    // Parameter: the hearts won (int).
    void Init(const API::UI::InitParams& initParams) override;
    void QuitBtnOnClick();
    void RestartBtnOnClick();

    void Start() override;

protected:
    const char* SectionName() const override { return "complete"; }
    void AddToPicture(nlohmann::json& picture) const override;

private:
    bool wired_ = false;
};
