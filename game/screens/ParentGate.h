#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The check in front of the parents' settings: a multiplication of two digits to answer on a number
// pad. Two digits end the try; a right answer opens the settings, a wrong one closes the check (the
// next opening asks another question), so random tapping of a small child gets through about once in
// ninety openings of the check, each of which needs the small parents' button on the title first.
class ParentGate : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Text> Question;
    engine::Ref<engine::Text> Answer;
    engine::Ref<engine::Button> CloseBtn;
    std::vector<engine::Ref<engine::Button>> Digits;  // keys 0 to 9, in order

    void Init(const API::UI::InitParams& initParams) override;
    void Start() override;
    void DigitClick(int digit);
    int Expected() const { return a_ * b_; }

private:
    int a_ = 3, b_ = 4;
    std::string typed_;
    bool wired_ = false;
};
