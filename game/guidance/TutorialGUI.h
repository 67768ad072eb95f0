#pragma once
#include <string>
#include <vector>
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/foundation/Singleton.h"

namespace engine {
class Button;
}

// The spotlight lessons: the screen dims, two rings light the thing to use and the pet, and a hand
// moves from one to the other until the child skips. The sleep lesson stops the game clock while it
// waits; the skip lets go of that pause only, so an offline or advert pause stays.
class TutorialGUI : public Singleton<TutorialGUI> {
public:
    engine::Ref<engine::Node> LightCircleSeat;
    engine::Ref<engine::Node> LightCircleCharacter;
    engine::Ref<engine::Node> LightCircleBrushTeethUI;
    engine::Ref<engine::Node> LightCircleCharacterUI;
    engine::Ref<engine::Node> panel;    // the dim frame
    engine::Ref<engine::Node> content;  // the skip button and what goes with it
    engine::Ref<engine::Node> hand;
    engine::Ref<engine::Node> hand2;
    engine::Ref<engine::Button> SkipBtn;
    float sleepDelay = 2;  // seconds before the spotlights show
    float brushDelay = 3;

    void PlayTutorialSleep(engine::Node* seatPos, engine::Node* characterPos);
    void PlayTutorialBrushTeeth(engine::Node* brushTeethPos, engine::Node* characterPos);
    void SkipBtnOnClick();

    // Which lesson shows ("sleep", "brushteeth" or none), and whether it holds the clock.
    bool Playing() const { return !lesson_.empty(); }
    const std::string& Lesson() const { return lesson_; }

    void Start() override;

protected:
    void OnCreated() override;

private:
    engine::Routine WaitShow(float delay, engine::Ref<engine::Node> ringFrom,
                             engine::Ref<engine::Node> ringTo, engine::Ref<engine::Node> from,
                             engine::Ref<engine::Node> to, engine::Ref<engine::Node> movingHand,
                             bool holdClock);
    void Begin(const char* lesson);
    void HideAll();
    engine::RoutineHandle wait_;
    engine::Sequence handSeq_;
    std::vector<engine::Tween> pulses_;
    std::string lesson_;
    bool holding_ = false;
    bool wired_ = false;
};
