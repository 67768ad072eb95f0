#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class AnimPopup;
class NumberBtn;

// Asks the age on the first press of play: a number pad, a display, a delete key and a submit. The
// game goes on whether or not an age was typed; the age's bracket goes to analytics.
class AgePopup : public API::UI::BaseUIMenu {
public:
    engine::Ref<AnimPopup> Anim;
    engine::Ref<engine::Button> CloseBtn, DeleteBtn, SubmitBtn;
    engine::Ref<engine::Text> TextAge;
    std::vector<engine::Ref<NumberBtn>> listNumberBtn;  // the digit keys, 0 to 9
    std::string ageString;
    int ageInt = 0;
    bool userEnterAge = false;
    std::function<void()> actionClose;

    // The single parameter is the play step to run when the popup is closed.
    void Init(const API::UI::InitParams& initParams) override;
    void NumberBtnClick(int val);
    void DeleteBtnOnClick();
    // Close and submit alike.
    void CloseBtnOnClick();

    // The analytics event of an age: "age_user_0_5" … "age_user_over60".
    static const char* AgeBracket(int age);

    void Start() override;

private:
    void WireOnce();
    bool Animating() const;
    bool wired_ = false;
    bool closing_ = false;
};
