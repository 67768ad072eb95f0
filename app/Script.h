#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace pawcare {

// Where a scripted finger goes: a point in reference pixels (1920x1080, origin top left) or a node.
struct Target {
    bool isNode = false;
    engine::Vec2 point;  // reference pixels
    std::string path;    // node name, or the end of its path when it has slashes
    std::string text;    // as written, for messages
};

// A question about the game, answered from the state picture (docs/harness.md has the grammar).
struct Condition {
    enum class Kind { ScreenOpen, SceneLoaded, NodeActive, NodeInactive, NodeExists, LogContains, Compare };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    enum class Value { Number, String, Bool };
    Kind kind = Kind::Compare;
    bool negate = false;
    std::string name;    // screen, scene, node path, log text or picture key
    bool count = false;  // count(KEY): the number of elements of KEY
    Op op = Op::Eq;
    Value valueKind = Value::Number;
    double number = 0;
    std::string text;
    bool flag = false;
    std::string source;  // the condition as written
};

struct Command {
    enum class Kind {
        Wait,
        Tap,
        Drag,
        Press,
        Move,
        Release,
        WaitUntil,
        Screenshot,
        Background,
        Foreground,
        Offline,
        Speed,
        Pref,
        PrefString,
        Clock,
        Expect,
        Monkey
    };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;  // the line as written, without its comment
    std::vector<Target> targets;
    double seconds =
        0;  // wait, drag, move and monkey durations; wait-until timeout; clock shift (signed); speed
    Condition condition;
    std::string key;   // pref keys
    std::string text;  // pref-string value, screenshot file
    int number = 0;    // pref value
    bool on = false;   // offline on|off
};

struct Script {
    std::string file;
    std::vector<Command> commands;
};

struct ScriptParse {
    Script script;
    std::string error;  // "FILE:LINE: what is wrong"; empty when the script is good
    int errorLine = 0;
};

constexpr double kDefaultDragSeconds = 0.5;
constexpr double kDefaultWaitUntilTimeout = 10;

ScriptParse ParseScript(std::string_view text, const std::string& file);
// Reads and parses a script file; a file that cannot be read is an error too.
ScriptParse LoadScript(const std::string& file);
// Parses one condition (the words after `expect`), for tools and tests. Returns the error or "".
std::string ParseCondition(std::string_view text, Condition& out);

}  // namespace pawcare
