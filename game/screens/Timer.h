#pragma once
#include <functional>
#include <string>

#include "engine/core/ActionSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

enum class TimerType { hour = 0, minute = 1, second = 2 };

// Whole seconds in a countdown's format: "01:02:05", "125:00" or "7".
std::string FormatCountDown(int seconds, TimerType type);

// A countdown text: shows the seconds left, one step a second of game time, and calls back at zero.
// Zero itself is never shown. It runs only while its node is active; hiding the node stops it
// without the callback.
class CountDownText : public engine::Component {
public:
    TimerType type = TimerType::second;  // template setting "timerType"
    engine::Ref<engine::Text> countDownText;
    engine::RoutineHandle ieCountDown;
    bool isStop = false;
    int currentSecond = 0;
    engine::ActionSlot<> Tick;  // raised once per shown second

    int CurrentSecond() const { return currentSecond; }
    // A start of 0 or less calls `finish` at once, inside the call.
    void CountDown(int second, std::function<void()> finish = {});
    // For good (no `finish`), or a pause that begins once the second in progress is over.
    void StopCountDown(bool completely);
    void ContinueCountDown();

private:
    engine::Routine Run(std::function<void()> finish);
};

// The countdown on the UI canvas (the mini-game cards' cooldowns).
class TimerUI : public CountDownText {};

// The countdown shown in the room (a seat's sleep time).
class Timer : public CountDownText {};
