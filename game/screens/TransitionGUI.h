#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "game/foundation/Singleton.h"

namespace engine {
class Button;
class Image;
class Node;
}  // namespace engine

// The full-screen curtain drawn across screen changes and camera pans. Its sequence runs on real time,
// so it plays while the game is frozen.
class TransitionGUI : public Singleton<TransitionGUI> {
public:
    float timeShow = 0.45f;             // each half of the motion
    float timeWait = 0.25f;             // the pause while closed
    engine::Vec3 scaleBefore{0, 0, 1};  // the picture when open
    engine::Vec3 scaleAfter{1, 1, 1};   // the picture when closed
    engine::Ref<engine::Node> Img;
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::Button> BackGroundBtn;
    engine::Sequence seq;

    // Closes the curtain, calls stepFinish when it is fully closed, waits, opens it and calls finish.
    void ShowTransition(std::function<void()> stepFinish = {}, std::function<void()> finish = {});
    // A still cover that blocks touches (camera pans, the hand-over to a care screen).
    void HideScreen();
    void UnHideScreen();
    void BackGroundBtnOnClick();

    void Start() override;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void BringToFront();
};
