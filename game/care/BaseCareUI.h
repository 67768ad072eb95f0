#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "game/foundation/PetSkinSave.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine
class CharacterUI;
class Clock;
class HeartProcessBar;
class InteractiveObjectUI;
class TargetTool;

// Base of the eight care screens. It holds the flow they all share: the opening order, the step
// pattern (tools pop in and pulse, the figure becomes hittable, the first ready tool starts the clock
// and the heart bar), the suggestion hand, the completion that opens the result popup, closing early,
// and the debug controls. A concrete screen registers its step slots, runs its first step and builds
// each step from the helpers below; its figure and tools hold their own play operations.
//
// A service completes or is abandoned at most once per opening; whatever fires after that (a doubled
// slot, a second tap, the end of a fade into a closing screen) does nothing.
class BaseCareUI : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Button> CloseBtn, TimeScaleUp, TimeScaleDown;
    std::vector<engine::Ref<InteractiveObjectUI>> Tool;  // in step order
    engine::Ref<TargetTool> Character;
    float perfectTimePlay = 40;  // template setting: the time budget, seconds
    engine::Ref<Clock> clock;
    engine::Ref<HeartProcessBar> heartProcessBar;
    std::shared_ptr<PetSkinSave> petSkinSave;     // shared with the pet (the nail screen changes its pad)
    std::shared_ptr<engine::Sprite> spritePanel;  // the service's picture in the result popup
    engine::Sequence curTween;                    // the current step's intro
    engine::RoutineHandle suggestRoutine;

    // The first parameter is the pet's shared PetSkinSave (may be absent: the debug panel).
    void Init(const API::UI::InitParams& initParams) override;
    void CompeteGame();
    // Abandons the service (a screen may finish it instead, as the nails do after a painting).
    virtual void CloseBtnOnClick();
    void Close() override;
    InteractiveObjectUI* GetToolCurrent() const;
    void CallSuggest();
    engine::Routine WaitCallSuggest();
    void CheckHack();
    void UpTimeScale();
    void DownTimeScale();

    // The service's analytics name ("fever").
    virtual std::string ServiceName() const = 0;
    // The screen's name as the screen manager opens it ("FeverUI").
    virtual std::string ScreenName() const = 0;

    // The hesitation before the hand shows, seconds of game time.
    static float SuggestDelay();
    // Shortest decimal text, whatever the device's locale: 10, 2.5, 0.125.
    static std::string FormatNumber(float value);

    bool IsFinished() const { return finished_; }

    // Fills the frame's references that the template leaves unset from the nodes named after them
    // (CloseBtn, TimeScaleUp, TimeScaleDown, Clock, HeartProcessBar, Character, Tool0, Tool1, ...), so
    // a service's template names only what is its own.
    void Awake() override;

protected:
    // Dresses the pet on the screen from petSkinSave (the nail screen's hand has no pet).
    virtual void SetUpSkin();
    // The pet the screen dresses: the figure's, unless the figure is a machine beside the pet.
    virtual CharacterUI* PetOnScreen() const;
    // The screen cannot be played (its data is unusable): logs `why`, and on the next frame gives the
    // room back with the request still waiting, as closing early does but without an advert or a score.
    void RefuseToOpen(std::string_view why);
    // The figure's Init; a screen that shows the pet's own look on its figure adds that here.
    virtual void InitFigure();
    // Resets and registers this screen's step slots on GameManager.
    virtual void RegisterSteps() = 0;
    virtual void FirstStep() = 0;
    // What a screen adds to completion before the result popup opens (feeding's flag, the nail pad).
    virtual void OnCompleted() {}
    // A screen's own entries in the "care" section of the state picture.
    virtual void AddToPicture(nlohmann::json& care) const { (void)care; }
    // What the hand shows: from the current tool to the figure, unless a screen says otherwise.
    virtual engine::Node* SuggestTarget() const;

    // --- step helpers ---
    // The start of a step: the figure and the step's tools not pickable.
    engine::Sequence BeginStep(const std::vector<InteractiveObjectUI*>& tools);
    // The tool pops in at `at` (0.3 s, OutBack); when it has, it is ready and, with readyFigure, the
    // figure too. The first tool ever ready also shows and starts the clock and the heart bar.
    void PopIn(engine::Sequence& seq, float at, InteractiveObjectUI* tool, bool readyFigure);
    // The figure walks in from `from` (local) to `to` in `seconds`, then is ready.
    void WalkIn(engine::Sequence& seq, engine::Vec3 from, float seconds, engine::Vec3 to = {0, 0, 0});
    // Ends the step's set-up: its intro becomes curTween and the suggestion wait starts.
    void EndStep(engine::Sequence seq);
    // Shows and starts the clock and the heart bar, once per opening.
    void StartClock();
    InteractiveObjectUI* ToolAt(size_t index) const;

    void OnDestroy() override;

private:
    void WireOnce();
    // Back to the room; the pet being served keeps its request.
    void GiveRoomBack();
    nlohmann::json Picture() const;
    bool wired_ = false;
    bool clockStarted_ = false;
    bool finished_ = false;  // completed or abandoned
    bool closed_ = false;
};
