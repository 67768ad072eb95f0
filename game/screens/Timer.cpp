/*
 * Counts seconds down on a text. CountDown starts a routine that raises Tick, writes the formatted
 * number and waits a second each round; the isStop flag holds it between rounds, and finish runs
 * at the end.
 */
#include "game/screens/Timer.h"

#include <fmt/format.h>

#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Text.h"

using namespace engine;

PAWCARE_ENUM(TimerType, {"hour", TimerType::hour}, {"minute", TimerType::minute},
             {"second", TimerType::second});

PAWCARE_COMPONENT(CountDownText, "CountDownText") {
    // "type" names the component in a template, so the format goes by "timerType".
    f.Field("timerType", &CountDownText::type);
    f.Ref("countDownText", &CountDownText::countDownText);
}
PAWCARE_COMPONENT(TimerUI, "TimerUI") {
    f.Base<CountDownText>();
}
PAWCARE_COMPONENT(Timer, "Timer") {
    f.Base<CountDownText>();
}

std::string FormatCountDown(int s, TimerType type) {
    switch (type) {
        case TimerType::hour:
            // The hour is padded by hand below ten hours: 3725 gives 01:02:05.
            return fmt::format("{}{}:{:02}:{:02}", s <= 35999 ? "0" : "", s / 3600, (s % 3600) / 60, s % 60);
        case TimerType::minute:
            // Minutes are not wrapped into hours: 3725 gives 62:05.
            return fmt::format("{}{}:{:02}", s < 600 ? "0" : "", s / 60, s % 60);
        case TimerType::second:
            break;
    }
    return std::to_string(s);
}

void CountDownText::CountDown(int second, std::function<void()> finish) {
    // Ends the earlier count first, or two routines would both lower currentSecond.
    ieCountDown.Stop();
    currentSecond = second;
    ieCountDown = StartRoutine(Run(std::move(finish)));
}

Routine CountDownText::Run(std::function<void()> finish) {
    // From 3 the text shows 3, 2, 1 and never 0; a start of zero or less goes straight to finish.
    while (currentSecond > 0) {
        Tick.Invoke();
        if (countDownText) countDownText->text = FormatCountDown(currentSecond, type);
        currentSecond--;
        co_await WaitSeconds{1};
        WaitUntil going{[this] { return !isStop; }};
        co_await going;
    }
    if (finish) finish();
}

void CountDownText::StopCountDown(bool completely) {
    // A complete stop ends the routine without calling finish, and ContinueCountDown cannot revive
    // it.
    if (completely)
        ieCountDown.Stop();
    else
        isStop = true;
}

void CountDownText::ContinueCountDown() {
    isStop = false;
}
