/*
 * Plays a parsed script into the running game and answers its questions about game state. Each
 * frame, Step hands the current command to Run, which either finishes it or leaves its progress in
 * phase_ and startTime_ for the next frame. Finger commands turn their targets into input pixels
 * through Point, FindTargetNode and ScreenPositionOf, then queue events on Input; finger_ and
 * fingerPos_ outlive a command, so a later move or release continues the same touch. WaitUntil and
 * Expect go through EvaluateCondition, which reads the state picture, the node tree or the log.
 * The first failure ends the whole script.
 */
#include "app/ScriptRunner.h"

#include "app/Recorder.h"

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/harness/StatePicture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/DeviceClock.h"
#include "platform/Reachability.h"

namespace pawcare {

using engine::Node;
using engine::Vec2;
using Json = nlohmann::json;

namespace {

// A path with slashes must match whole names at its front: "Panel/Ok" matches "Root/Panel/Ok" but
// not "Root/BigPanel/Ok", because the character before the match has to be a slash.
bool Matches(Node* n, std::string_view path, bool hasSlash) {
    if (!hasSlash) return n->Name() == path;
    std::string full = n->Path();
    return full == path ||
           (full.size() > path.size() && full.ends_with(path) && full[full.size() - path.size() - 1] == '/');
}

// Depth first, parent before children, so the first match in tree order wins. A node being
// destroyed hides its whole subtree, and with activeOnly so does an inactive one.
Node* Search(Node* n, std::string_view path, bool hasSlash, bool activeOnly) {
    if (n->IsDestroying() || (activeOnly && !n->ActiveInHierarchy())) return nullptr;
    if (Matches(n, path, hasSlash)) return n;
    for (auto& c : n->Children())
        if (Node* f = Search(c.get(), path, hasSlash, activeOnly)) return f;
    return nullptr;
}

std::string Show(const Json& j) {
    if (j.is_null()) return "missing";
    // The replace handler keeps text that is not valid UTF-8 from throwing while a message is
    // being built.
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The limit counts bytes: 61 or more become 57 plus three dots, which is 60 again.
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Accepts a plain string, an object with a matching "name", or an array of either. From an object
// it goes down only into members that are arrays: {"name":"Shop","tabs":["Food"]} contains Shop
// and Food, but {"title":"Shop"} does not contain Shop.
bool ContainsName(const Json& j, std::string_view name) {
    if (j.is_string()) return j.get_ref<const std::string&>() == name;
    if (j.is_object()) {
        if (auto it = j.find("name");
            it != j.end() && it->is_string() && it->get_ref<const std::string&>() == name)
            return true;
        for (auto& [k, v] : j.items())
            if (v.is_array() && ContainsName(v, name)) return true;
        return false;
    }
    if (j.is_array())
        for (auto& e : j)
            if (ContainsName(e, name)) return true;
    return false;
}

// The type of the value written in the script picks the comparison; the detail text shows what was
// really found, whatever the result.
ConditionResult Compare(const Condition& c) {
    using Op = Condition::Op;
    Json v = engine::StatePicture::Lookup(c.name);
    // Only arrays and objects have a count. Anything else, a missing key included, becomes null
    // rather than 0, so count(KEY) == 0 does not hold for a key that is absent.
    if (c.count) v = v.is_array() || v.is_object() ? Json(v.size()) : Json(nullptr);
    std::string shown = fmt::format("{} is {}", c.count ? "count(" + c.name + ")" : c.name, Show(v));
    // Generic so that one switch serves doubles, strings and bools; strings order byte by byte and
    // false comes before true.
    auto test = [&](auto a, auto b) {
        switch (c.op) {
            case Op::Eq:
                return a == b;
            case Op::Ne:
                return a != b;
            case Op::Lt:
                return a < b;
            case Op::Le:
                return a <= b;
            case Op::Gt:
                return a > b;
            case Op::Ge:
                return a >= b;
        }
        return false;
    };
    switch (c.valueKind) {
        case Condition::Value::Number:
            // A value of another type equals nothing, so != is the one operator that holds for it,
            // and a missing key fails even that. For level != 3, a level of "high" holds and an
            // absent level does not. The string and bool cases follow the same rule.
            if (!v.is_number()) return {c.op == Op::Ne && !v.is_null(), shown};
            return {test(v.get<double>(), c.number), shown};
        case Condition::Value::String:
            if (!v.is_string()) return {c.op == Op::Ne && !v.is_null(), shown};
            return {test(v.get<std::string>(), c.text), shown};
        case Condition::Value::Bool:
            if (!v.is_boolean()) return {c.op == Op::Ne && !v.is_null(), shown};
            return {test(v.get<bool>(), c.flag), shown};
    }
    return {false, shown};
}

}  // namespace

Node* FindTargetNode(std::string_view path, bool activeOnly) {
    // "A//B": the first B anywhere below the first A (and so on for "A//B//C").
    size_t below = path.find("//");
    // Without "//", below is npos and substr takes the whole path.
    std::string_view first = path.substr(0, below);
    bool hasSlash = first.find('/') != std::string_view::npos;
    auto scan = [&](engine::Scene* s) -> Node* {
        for (auto& r : s->Roots())
            if (Node* n = Search(r.get(), first, hasSlash, activeOnly)) return n;
        return nullptr;
    };
    Node* found = nullptr;
    // Loaded scenes come before the persistent one, so a kept node is found only when no loaded
    // scene has a match.
    for (engine::Scene* s : engine::SceneManager::LoadedScenes())
        if ((found = scan(s))) break;
    if (!found) found = scan(engine::SceneManager::PersistentScene());
    // Each pass narrows the search to the subtree of the node found so far. For "A//B//C", below
    // is 1 and next is 4, so the step is the 4 - 1 - 2 = 1 character "B"; the last step runs to
    // the end. A step without a match sets found to null and ends the loop; it does not go back to
    // try a second A.
    while (found && below != std::string_view::npos) {
        size_t next = path.find("//", below + 2);
        std::string_view step =
            path.substr(below + 2, next == std::string_view::npos ? next : next - below - 2);
        bool stepSlash = step.find('/') != std::string_view::npos;
        Node* inner = nullptr;
        // Starts at the children, so the node itself cannot answer for a step that must lie below
        // it.
        for (auto& c : found->Children())
            if ((inner = Search(c.get(), step, stepSlash, activeOnly))) break;
        found = inner;
        below = next;
    }
    return found;
}

std::optional<Vec2> ScreenPositionOf(Node* node) {
    if (!node) return std::nullopt;
    // A UI node: the centre of its rectangle, through its canvas.
    if (auto* rt = node->GetComponent<engine::RectTransform>()) {
        if (auto* canvas = node->GetComponentInParent<engine::Canvas>()) {
            // Canvases are updated before the rectangle is read, so the position reflects the
            // current layout.
            engine::Canvas::ForceUpdateCanvases();
            Vec2 world = node->TransformPoint(rt->LocalRect().Center());
            return canvas->WorldToScreen(world);
        }
    }
    // Also reached by a RectTransform with no canvas above it, which is then placed by its
    // position like any other node.
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return std::nullopt;
    return cam->WorldToScreen(node->Position().xy());
}

Vec2 ReferenceToScreen(Vec2 r) {
    return engine::Canvas::ReferenceToScreen(r);
}

// The detail is filled in whether or not the condition holds, since the caller decides if it
// becomes a failure message.
ConditionResult EvaluateCondition(const Condition& c) {
    using K = Condition::Kind;
    ConditionResult r;
    switch (c.kind) {
        case K::ScreenOpen: {
            Json screens = engine::StatePicture::Get("screens");
            r.holds = ContainsName(screens, c.name);
            r.detail = fmt::format("open screens: {}", screens.is_null() ? "none reported" : Show(screens));
            break;
        }
        case K::SceneLoaded: {
            Json scenes = engine::StatePicture::Get("scenes");
            r.holds = ContainsName(scenes, c.name);
            r.detail = fmt::format("loaded scenes: {}", Show(scenes));
            break;
        }
        case K::NodeActive:
        case K::NodeInactive:
        case K::NodeExists: {
            Node* active = FindTargetNode(c.name, true);
            // The wider search runs only when no active match exists. So NodeInactive means that a
            // match exists and none is active: with two nodes named Ok, one shown and one hidden,
            // it is false.
            Node* any = active ? active : FindTargetNode(c.name, false);
            r.holds = c.kind == K::NodeActive ? active != nullptr
                                              : (c.kind == K::NodeExists ? any != nullptr : any && !active);
            r.detail = any ? fmt::format("{} is {}", any->Path(), active ? "active" : "inactive")
                           : fmt::format("there is no node {}", c.name);
            break;
        }
        case K::LogContains:
            r.holds = engine::Log::Contains(c.name);
            r.detail = "the log has no such line";
            break;
        case K::Compare:
            r = Compare(c);
            break;
    }
    // Negation comes last and flips the final answer, including one that is false because data was
    // missing: a negated level == 3 holds when there is no level at all.
    if (c.negate) r.holds = !r.holds;
    return r;
}

// The runner --------------------------------------------------------------------------------------

ScriptRunner::ScriptRunner(Script script) : script_(std::move(script)) {}

int ScriptRunner::CurrentLine() const {
    return Finished() ? 0 : script_.commands[index_].line;
}

// Moving the index to the end makes Finished true as well as Failed, so a caller must check Failed
// to tell a broken run from a completed one.
void ScriptRunner::Fail(const Command& c, const std::string& what) {
    failure_ = fmt::format("{}:{}: {}", script_.file, c.line, what);
    index_ = script_.commands.size();
}

// Looks the target up at the moment of the call, so a node that moves later is not followed. On
// false the failure is already recorded, and the caller must return without touching the finger.
bool ScriptRunner::Point(const Command& c, size_t i, Vec2& out) {
    const Target& t = c.targets[i];
    if (!t.isNode) {
        out = ReferenceToScreen(t.point);
        return true;
    }
    Node* n = FindTargetNode(t.path);
    if (!n) {
        Fail(c, fmt::format("'{}': there is no active node {}", c.source, t.path));
        return false;
    }
    auto p = ScreenPositionOf(n);
    if (!p) {
        Fail(c, fmt::format("'{}': node {} has no place on screen (no camera)", c.source, n->Path()));
        return false;
    }
    out = *p;
    return true;
}

// Clock shifts count as leading commands too. The first command of any other kind ends the run; a
// pref placed after a wait is left for Step to run in its turn.
void ScriptRunner::RunLeading() {
    using K = Command::Kind;
    while (!Finished()) {
        K k = script_.commands[index_].kind;
        if (k != K::Pref && k != K::PrefString && k != K::Offline && k != K::Clock) return;
        Run(script_.commands[index_]);
        index_++;
    }
}

// Commands that finish at once run together in one frame; the loop stops at one that needs more
// time, has failed or has used a finger.
void ScriptRunner::Step() {
    while (!Finished()) {
        const Command& c = script_.commands[index_];
        bool done = Run(c);
        if (Failed()) return;
        if (!done) return;
        index_++;
        // Run relies on each command starting at phase 0.
        phase_ = 0;
        // Commands that moved a finger used up this frame; the next one starts on the next frame.
        using K = Command::Kind;
        if (c.kind == K::Tap || c.kind == K::Drag || c.kind == K::Press || c.kind == K::Move ||
            c.kind == K::Release)
            return;
    }
}

bool ScriptRunner::Run(const Command& c) {
    using K = Command::Kind;
    using engine::Input;
    double now = engine::Time::unscaledTime;
    switch (c.kind) {
        case K::Wait:
            // Real (frame) time, so a frozen game clock cannot hang a script.
            if (phase_ == 0) {
                startTime_ = now;
                phase_ = 1;
            }
            // The small tolerance keeps rounding in the summed frame times from costing an extra
            // frame. A wait of 0 finishes on the frame it starts.
            return now - startTime_ >= c.seconds - 1e-6;
        case K::Tap:
            // Down on one frame, held for two, lifted on the fourth.
            if (phase_ == 0) {
                if (!Point(c, 0, fingerPos_)) return false;
                finger_ = nextFinger_++;
                Input::FingerDown(finger_, fingerPos_);
            } else if (phase_ == 3) {
                Input::FingerUp(finger_, fingerPos_);
                return true;
            }
            phase_++;
            return false;
        case K::Press:
            // The finger stays down after this command, and each new touch takes a fresh number.
            if (!Point(c, 0, fingerPos_)) return false;
            finger_ = nextFinger_++;
            Input::FingerDown(finger_, fingerPos_);
            return true;
        case K::Release:
            Input::FingerUp(finger_, fingerPos_);
            return true;
        case K::Drag:
        case K::Move: {
            bool drag = c.kind == K::Drag;
            if (phase_ == 0) {
                if (drag) {
                    // Both ends are resolved before the finger goes down, so a missing target
                    // cannot leave it pressed.
                    if (!Point(c, 0, from_) || !Point(c, 1, to_)) return false;
                    finger_ = nextFinger_++;
                    Input::FingerDown(finger_, from_);
                    fingerPos_ = from_;
                    startTime_ = now;
                    phase_ = 1;
                    return false;
                }
                // A move has no start of its own; it carries on from where the finger last was.
                from_ = fingerPos_;
                if (!Point(c, 0, to_)) return false;
                // At 60 frames a second a 0.1 s move is at 1/6 of the way on its first frame and
                // arrives on its sixth, so moves in a row flow on without a still frame between
                // them.
                startTime_ = now - (1.0 / 60.0);  // a move begins travelling on its own frame
                phase_ = 1;
            }
            if (phase_ == 1) {
                // A duration of 0 goes straight to the end instead of dividing by zero.
                double t = c.seconds > 0 ? (now - startTime_) / c.seconds : 1.0;
                if (t >= 1 - 1e-6) {
                    // Lands exactly on the target rather than on an interpolated point near it.
                    fingerPos_ = to_;
                    Input::FingerMove(finger_, fingerPos_);
                    if (!drag) return true;
                    // A drag lifts one frame after arriving. At 60 frames a second, a 0.5 s drag
                    // goes down on frame 0, arrives on frame 30 and lifts on frame 31.
                    phase_ = 2;
                    return false;
                }
                float f = static_cast<float>(t);
                fingerPos_ = from_ + (to_ - from_) * f;
                Input::FingerMove(finger_, fingerPos_);
                return false;
            }
            Input::FingerUp(finger_, fingerPos_);
            return true;
        }
        case K::WaitUntil: {
            if (phase_ == 0) {
                startTime_ = now;
                phase_ = 1;
            }
            // Checked before the timeout, so a condition that comes true on the last frame still
            // passes, and a timeout of 0 still gets one check.
            ConditionResult r = EvaluateCondition(c.condition);
            if (r.holds) return true;
            if (now - startTime_ >= c.seconds - 1e-6)
                Fail(c, fmt::format("wait-until {} timed out after {} s ({})", c.condition.source, c.seconds,
                                    r.detail));
            return false;
        }
        case K::Expect: {
            // Asked once, with no waiting; a state that needs time to arrive calls for a
            // wait-until first.
            ConditionResult r = EvaluateCondition(c.condition);
            if (!r.holds) Fail(c, fmt::format("expect {} failed ({})", c.condition.source, r.detail));
            return r.holds;
        }
        case K::Screenshot:
            if (auto* r = Recorder::Active()) r->Screenshot(c.text);
            // A harness that supplied no saveScreenshot fails the command just as a failed write
            // does.
            if (!saveScreenshot || !saveScreenshot(c.text))
                Fail(c, fmt::format("the screenshot {} could not be saved", c.text));
            return !Failed();
        case K::Background:
            engine::Application::FocusChanged().Invoke(false);
            return true;
        case K::Foreground:
            engine::Application::FocusChanged().Invoke(true);
            return true;
        case K::Offline:
            platform::Reachability::SetForcedOffline(c.on);
            // An active recorder is told of this change, as it is of speed, prefs and clock shifts
            // below; the finger commands make no such call here.
            if (auto* r = Recorder::Active()) r->Offline(c.on);
            return true;
        case K::Speed:
            // What the debug speed buttons set: the chosen speed, under any pause that is held.
            engine::Time::SetSpeed(static_cast<float>(c.seconds));
            if (auto* r = Recorder::Active()) r->Speed(static_cast<float>(c.seconds));
            return true;
        case K::Pref:
            engine::Prefs::SetInt(c.key, c.number);
            if (auto* r = Recorder::Active()) r->Pref(c.key, c.number);
            return true;
        case K::PrefString:
            engine::Prefs::SetString(c.key, c.text);
            if (auto* r = Recorder::Active()) r->PrefString(c.key, c.text);
            return true;
        case K::Monkey: {
            if (phase_ == 0) {
                // Its own draws, seeded from the run's seed, so the same seed replays the same child. It
                // takes nothing from the game's random source: a replay without the script draws the same.
                uint64_t seed = engine::Random::CurrentSeed() * 6364136223846793005ull + ++monkeys_;
                // The counter goes up before use, so the first monkey adds 1 and the second 2, and
                // two in one run under the same seed draw differently. Unsigned overflow simply
                // wraps.
                monkey_ = std::make_unique<Monkey>(seed, c.seconds);
                phase_ = 1;
            }
            bool done = monkey_->Step();
            // Failure is looked at before done, so a monkey that fails on its last step still
            // fails the script.
            if (monkey_->Failed()) {
                Recorder::SaveFlightRecord("monkey", monkey_->Failure());
                Fail(c, fmt::format("monkey: {} ({})", monkey_->Failure(), monkey_->Summary()));
                // Released only after its failure and summary have gone into the message.
                monkey_.reset();
                return false;
            }
            if (!done) return false;
            engine::Log::Info("{}", monkey_->Summary());
            monkey_.reset();
            return true;
        }
        case K::Clock:
            // The shift is in seconds and signed, so a negative value sets the clock back.
            platform::DeviceClock::Shift(c.seconds);
            if (auto* r = Recorder::Active()) r->Clock(c.seconds);
            return true;
    }
    return true;
}

}  // namespace pawcare
