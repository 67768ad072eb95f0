#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class AgePopup;

// One digit key of the age popup.
class NumberBtn : public engine::Component {
public:
    engine::Ref<engine::Text> thisText;
    engine::Ref<engine::Button> thisBtn;
    int value = 0;
    engine::Ref<AgePopup> agePopup;

    // The key shows `val` and types it into `ap`.
    void InitSetup(int val, AgePopup* ap);

    void Start() override;

private:
    bool wired_ = false;
};
