#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Monkey.h"
#include "app/Script.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace pawcare {

// Plays an input script, a step each frame, through the same finger queue real touches use.
class ScriptRunner {
public:
    explicit ScriptRunner(Script script);

    // Runs the commands at the top of the script that need no frame (pref, pref-string, offline), so
    // a script can seed the save before the game starts and loads it.
    void RunLeading();
    // One frame's share of the script; call it before each engine frame.
    void Step();

    bool Finished() const { return index_ >= script_.commands.size(); }
    bool Failed() const { return !failure_.empty(); }
    // "FILE:LINE: what failed".
    const std::string& Failure() const { return failure_; }
    // The line of the command running now (0 when finished).
    int CurrentLine() const;
    const Script& GetScript() const { return script_; }

    // Writes a screenshot; the harness supplies it (the renderer may not exist in every build).
    std::function<bool(const std::string& file)> saveScreenshot;

private:
    bool Run(const Command& c);  // true when the command is done
    void Fail(const Command& c, const std::string& what);
    bool Point(const Command& c, size_t i, engine::Vec2& out);

    Script script_;
    size_t index_ = 0;
    int phase_ = 0;
    double startTime_ = 0;
    engine::Vec2 from_, to_;
    engine::Vec2 fingerPos_;
    int finger_ = 0;
    int nextFinger_ = 101;
    uint64_t monkeys_ =
        0;  // monkeys started, each seeded apart  // beside the mouse (0) and the first real touches
    std::unique_ptr<Monkey> monkey_;
    std::string failure_;
};

struct ConditionResult {
    bool holds = false;
    std::string detail;  // what was found, for failure messages
};
ConditionResult EvaluateCondition(const Condition& c);

// The first active node whose name is `path`, or whose path from its root ends with `path` when it
// has slashes; loaded scenes in load order, then the kept nodes. Null when none.
engine::Node* FindTargetNode(std::string_view path, bool activeOnly = true);
// Where a node is on screen, in input pixels: a UI node's rect centre, else its position through the
// main camera. Empty when it cannot be placed.
std::optional<engine::Vec2> ScreenPositionOf(engine::Node* node);
// Reference pixels (1920x1080, top left) to input pixels.
engine::Vec2 ReferenceToScreen(engine::Vec2 reference);

}  // namespace pawcare
