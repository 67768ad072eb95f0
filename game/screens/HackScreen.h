#pragma once
#include <string>

#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

// The testers' debug panel: currency, the switches of HackManager for clean screen recordings, the
// drive game's car speed, and jumps into the nail care screen, the two mini-games, the activity level
// and the two spotlight lessons.
class HackScreen : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Button> HackCoinBtn;
    engine::Ref<engine::Button> HackHeartBtn;
    engine::Ref<engine::Button> OffUIGamePlayBtn;
    engine::Ref<engine::Button> OnUIGamePlayBtn;
    engine::Ref<engine::Button> OffPopcornBtn;
    engine::Ref<engine::Button> OnPopcornBtn;
    engine::Ref<engine::Button> OffSuggestBtn;
    engine::Ref<engine::Button> OnSuggestBtn;
    engine::Ref<engine::Button> OpentUIServiceBtn;
    engine::Ref<engine::Button> OpentMemoryGame;
    engine::Ref<engine::Button> OpentDriveGame;
    engine::Ref<engine::Button> OpentStarLevel;    // the activity level
    engine::Ref<engine::Button> OpentSleepLesson;  // the sleep lesson in the room
    engine::Ref<engine::Button> OpentBrushLesson;  // the brushing lesson on the tooth brushing screen
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::InputField> SpeedDriveInput;

    void Start() override;
    // The nail care screen for the third pet of the pet list.
    void OpentUIService();
    // A typed speed: a number switches the override on with it; any other text changes nothing.
    void OnSpeedChanged(const std::string& text);

    // The activity level, in place of the title.
    void OpentStarLevelUI();
    // The room with the sleep lesson on its first seat (or first piece) and first pet.
    void OpentSleepLessonRoom();
    // The tooth brushing screen for the first pet of the list, with the brushing lesson on it.
    void OpentBrushLessonUI();

private:
    void OpenGame(const std::string& screen);
    void LeaveTitle();
    bool wired_ = false;
};
