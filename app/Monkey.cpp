/*
 * Plays the game with random gestures and stops at the first broken rule it notices. Step is
 * called once a frame: it checks what the last frame left behind, then sends the next due event of
 * the current plan to the engine, and draws a new plan when the old one is used up. Events mostly
 * name a node and look up its place when they are due, because pets and the camera move in the
 * meantime. Game state is read through the state picture. Gesture choices share one seeded
 * generator, so adding, removing or reordering a draw changes the gestures that follow it.
 */
#include "app/Monkey.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/Recorder.h"
#include "app/ScriptRunner.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/harness/StatePicture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenManager.h"
#include "platform/Reachability.h"

namespace pawcare {

using engine::Vec2;
using Json = nlohmann::json;

namespace {

// Durations here are counted in frames and turned into seconds with this figure, so they are true
// seconds only while the game runs at 60 frames a second, as headless runs do.
constexpr int kFps = 60;
// The room is looked at every tenth of a second: often enough for every promise, cheap enough to keep
// half an hour of play within seconds.
constexpr int kEvery = 6;
constexpr int64_t kProgressEvery = 10'000;
const char* const kHud[] = {"HomeBtn", "ShopBtn", "ClubBtn", "MinigameBtn"};

engine::Camera* Cam() {
    return engine::Camera::Main();
}

Vec2 ScreenSize() {
    engine::Camera* cam = Cam();
    // Without a main camera a usual frame size stands in, so callers that scale by the size never
    // work with zero.
    return cam ? cam->PixelSize() : Vec2{1920, 1080};
}

Vec2 PositionOf(const Json& entry) {
    // The entry must have a "position" key, since operator[] on a const object cannot add one. A
    // position that is not an array of at least two items gives a default Vec2.
    const Json& p = entry["position"];
    if (!p.is_array() || p.size() < 2) return {};
    return {p[0].get<float>(), p[1].get<float>()};
}

// A missing key or a value that is not a string gives an empty string, so callers can compare the
// result without testing first.
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Lists(const Json& list, std::string_view name) {
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(),
                       [&](const Json& e) { return e.is_string() && e.get<std::string>() == name; });
}

}  // namespace

// Two ways to limit the run. A negative time means a gesture limit: (-1, 50) gives 50 gestures and
// no frame limit. Otherwise time decides: 2 seconds give 120 frames, and the limit of -1 tells
// Step to ignore the gesture count.
Monkey::Monkey(uint64_t seed, double seconds, int64_t gestures)
    : rng_(seed),
      framesLeft_(seconds < 0 ? 0 : static_cast<int>(std::lround(seconds * kFps))),
      gestureLimit_(seconds < 0 ? std::max<int64_t>(gestures, 0) : -1) {
    // The listener only notes the first error line; Check turns it into a failure on the next
    // Step. It holds a pointer to this object, so the monkey must stay where it is until the
    // destructor removes it.
    listener_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error && firstError_.empty()) firstError_ = line;
    });
}

// Sends events to the engine, which must still be up: RunGame destroys the monkey before
// Engine::Shutdown. With the listener removed first, errors logged during this clean-up are no
// longer noted.
Monkey::~Monkey() {
    engine::Log::RemoveListener(listener_);
    // A run cut short leaves neither a finger down nor the device away.
    LiftAll(true);
    if (background_) engine::Application::FocusChanged().Invoke(true);
    if (offline_) platform::Reachability::SetForcedOffline(false);
}

// Picks the number of the gesture before which the orphan is planted, within the first 100 when
// the run is limited by time. This takes a draw, so the gestures differ from those of a run with
// the same seed and no planting.
void Monkey::PlantOrphanedAnimation() {
    int64_t span = gestureLimit_ > 0 ? gestureLimit_ : 100;
    plantAt_ = std::uniform_int_distribution<int64_t>(1, span)(rng_);
}

void Monkey::Plant() {
    // A paused tween on a node that is then destroyed: nothing sweeps it, so it stays behind.
    engine::Node* n = engine::Node::Create("MonkeyPlant");
    // Shared by both lambdas, so the number lives as long as the tween does and not just until
    // this function returns.
    auto value = std::make_shared<float>(0.f);
    engine::DOTween::To(
        n, [value] { return *value; }, [value](float v) { *value = v; }, 1.f, 5.f)
        .Pause();
    engine::Node::Destroy(n);
}

// Both ends are included and lo must not exceed hi, which is why callers rule out an empty list
// before passing size() - 1. The standard does not fix how the distribution maps numbers, so one
// seed gives the same gestures only with the same standard library.
int Monkey::Draw(int lo, int hi) const {
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

bool Monkey::RoomInFront() const {
    // A full-screen advert or a lesson holds the game still: the room is behind it, whatever the screens.
    if (engine::Time::IsPaused()) return false;
    Json screens = engine::StatePicture::Get("screens");
    if (!screens.is_object()) return false;
    // A missing Popup list counts as no popup; one that is not an array makes the answer false.
    Json popups = screens.value("Popup", Json::array());
    return Lists(screens.value("Menu", Json::array()), "GamePlayUI") && popups.is_array() && popups.empty();
}

// The margin is in input pixels and applies to all four sides. PickPet uses 12% of the height: on
// a 1920x1080 screen that is 129.6, so x must lie between 129.6 and 1790.4.
bool Monkey::Visible(Vec2 s, float margin) const {
    Vec2 size = ScreenSize();
    return s.x >= margin && s.x <= size.x - margin && s.y >= margin && s.y <= size.y - margin;
}

// An empty node name means the fixed point. On false, out keeps its old value, which the Move step
// relies on.
bool Monkey::Resolve(const Place& place, Vec2& out) const {
    if (place.node.empty()) {
        out = place.point;
        return true;
    }
    auto at = ScreenPositionOf(FindTargetNode(place.node));
    if (!at) return false;
    out = *at;
    return true;
}

std::vector<std::string> Monkey::Names(const char* section) const {
    std::vector<std::string> out;
    Json list = engine::StatePicture::Get(section);
    if (list.is_array())
        for (const Json& e : list) out.push_back(Text(e, "name"));
    return out;
}

std::string Monkey::PickPet() const {
    // A free pet in view.
    std::vector<std::string> candidates;
    Json pets = engine::StatePicture::Get("pets");
    if (!pets.is_array()) return {};
    for (const Json& p : pets) {
        if (Text(p, "state") != "Free") continue;
        Vec2 s;
        if (!Resolve({Text(p, "name") + "/animObject", {}}, s) || !Visible(s, ScreenSize().y * 0.12f))
            continue;
        candidates.push_back(Text(p, "name"));
    }
    // With no candidate the answer is an empty name and no draw is made.
    if (candidates.empty()) return {};
    return candidates[static_cast<size_t>(Draw(0, static_cast<int>(candidates.size()) - 1))];
}

void Monkey::Rest(int frames) {
    plan_.push_back({Event::Rest, 0, frames, {}});
}

// travel is the number of frames the move takes, rest how long the finger stays at the target
// before lifting, and after the pause once it is up. The text in what is the key under which
// Summary counts the gesture.
void Monkey::Drag(const Place& from, const Place& to, int travel, int rest, int after, const char* what) {
    plan_.push_back({Event::Down, 0, 2, from});
    plan_.push_back({Event::Move, travel, rest, to});
    plan_.push_back({Event::Up, 0, after, {}});
    counts_[what]++;
}

void Monkey::Swipe(float dx) {
    Vec2 size = ScreenSize();
    float y = size.y * 0.3f;
    // Starts on the side the finger moves away from, to leave it room. At 1920 wide the longest
    // swipe SwipeTowards asks for is 1152, which runs from 1536 to 384 and stays on the screen.
    float x0 = dx < 0 ? size.x * 0.8f : size.x * 0.2f;
    Drag({{}, {x0, y}}, {{}, {x0 + dx, y}}, Draw(20, 40), 2, Draw(10, 40), "swipes");
}

void Monkey::SwipeTowards(float worldX) {
    engine::Camera* cam = Cam();
    if (!cam) return Rest(30);
    // Pixels per world unit, measured by projecting two points one unit apart.
    float ppu = std::fabs(cam->WorldToScreen({1, 0}).x - cam->WorldToScreen({0, 0}).x);
    // The finger goes the opposite way to the target: with the camera at 0, a pet at 3 and 100
    // pixels per unit, it moves 300 pixels to the left. A far target is only approached, as the
    // swipe is capped at 60% of the width.
    float dx = -(worldX - cam->GetNode()->Position().x) * ppu;
    float most = ScreenSize().x * 0.6f;
    Swipe(std::clamp(dx, -most, most));
}

// Fills the queue for one gesture. Branches that find nothing to act on queue a rest instead, so a
// gesture may turn out to be just a pause.
void Monkey::Plan() {
    plan_.clear();
    next_ = 0;
    Vec2 size = ScreenSize();
    float unit = size.y / 1080.f;  // reference pixels to input pixels

    if (!RoomInFront()) {
        // A care screen or a popup came up: the child closes it, or waits for the curtain.
        const char* out = FindTargetNode("CloseBtn")  ? "CloseBtn"
                          : FindTargetNode("PlayBtn") ? "PlayBtn"
                                                      : nullptr;
        if (out) {
            // The child takes half a second to a second and a half to react. If the button goes
            // away in that time, the press finds no node and Step drops the gesture.
            Rest(Draw(30, 90));
            plan_.push_back({Event::Down, 0, 3, {out, {}}});
            plan_.push_back({Event::Up, 0, 30, {}});
            // Compared as string_view, since comparing two char pointers would compare addresses
            // and not text.
            counts_[out == std::string_view("CloseBtn") ? "screens closed" : "play buttons pressed"]++;
        } else {
            Rest(30);
        }
        return;
    }

    std::vector<std::string> pieces = Names("furniture");
    Json furniture = engine::StatePicture::Get("furniture");
    auto pieceX = [&](const std::string& name) {
        for (const Json& f : furniture)
            if (Text(f, "name") == name) return PositionOf(f).x;
        return 0.f;
    };
    auto hud = [&]() -> std::string {
        std::vector<std::string> shown;
        for (const char* h : kHud)
            if (FindTargetNode(h)) shown.push_back(h);
        return shown.empty() ? std::string()
                             : shown[static_cast<size_t>(Draw(0, static_cast<int>(shown.size()) - 1))];
    };
    auto anyPetX = [&](float& x) {
        Json pets = engine::StatePicture::Get("pets");
        if (!pets.is_array() || pets.empty()) return false;
        x = PositionOf(pets[static_cast<size_t>(Draw(0, static_cast<int>(pets.size()) - 1))]).x;
        return true;
    };

    std::string piece;
    if (!pendingPiece_.empty() && pendingTries_ < 4) {
        piece = pendingPiece_;
        ++pendingTries_;
    } else {
        pendingPiece_.clear();
    }
    // The ranges below act as weights out of 120: carrying a pet onto a piece has 40 of them,
    // PlanMore the top 20. For example, 58 slides a piece onto the HUD and 112 becomes
    // PlanMore(12), a trip to the background. A piece left over from an earlier plan goes straight
    // to the carry branch without a draw.
    int r = piece.empty() ? Draw(0, 119) : 0;
    if (r >= 100) {
        PlanMore(r - 100);
    } else if (r < 40) {
        // Carry a pet onto a piece; one out of view is reached by holding the pet at the screen's edge
        // while the room pans.
        if (piece.empty() && !pieces.empty())
            piece = pieces[static_cast<size_t>(Draw(0, static_cast<int>(pieces.size()) - 1))];
        if (piece.empty()) return Rest(60);
        std::string pet = PickPet();
        if (pet.empty()) {
            // No free pet in view: the piece is remembered for a later plan, and this gesture only
            // swipes towards some pet.
            pendingPiece_ = piece;
            float x;
            if (anyPetX(x)) return SwipeTowards(x);
            return Rest(60);
        }
        pendingPiece_.clear();
        Place onPet{pet + "/animObject", {}}, onPiece{"Map/" + piece, {}};
        Vec2 at;
        if (!Resolve(onPiece, at)) return Rest(30);
        plan_.push_back({Event::Down, 0, 2, onPet});
        if (!Visible(at, size.x * 0.1f)) {
            float dx = pieceX(piece) - Cam()->GetNode()->Position().x;
            Vec2 edge{dx > 0 ? size.x * 0.97f : size.x * 0.03f,
                      std::clamp(at.y, size.y * 0.4f, size.y * 0.75f)};
            // Holding time grows with the distance, reckoned at 5 world units a second plus 20
            // frames: 10 units give 140 frames. It is capped at 12 seconds, or 720 frames.
            int hold = std::min(12 * kFps, static_cast<int>(std::fabs(dx) / 5 * kFps) + 20);
            plan_.push_back({Event::Move, 20, hold, {{}, edge}});
        }
        // The piece is looked up again when this move runs, so the pet goes to where the piece is
        // after the room has panned.
        plan_.push_back({Event::Move, Draw(15, 45), 8, onPiece});
        plan_.push_back({Event::Up, 0, Draw(10, 60), {}});
        counts_["carried onto " + piece]++;
    } else if (r < 55) {
        // Carry a pet up onto the HUD and let go there.
        std::string pet = PickPet(), button = hud();
        if (pet.empty() || button.empty()) return Rest(30);
        Drag({pet + "/animObject", {}}, {button, {}}, Draw(15, 40), 5, 60, "pets lifted over the HUD");
    } else if (r < 63) {
        // Press a piece and slide off onto the HUD.
        if (pieces.empty()) return Rest(30);
        std::string p = pieces[static_cast<size_t>(Draw(0, static_cast<int>(pieces.size()) - 1))];
        std::string button = hud();
        Vec2 at;
        if (button.empty() || !Resolve({"Map/" + p, {}}, at)) return Rest(30);
        // A piece out of view cannot be pressed, so this gesture becomes a swipe that brings it
        // nearer.
        if (!Visible(at, size.x * 0.1f)) return SwipeTowards(pieceX(p));
        Drag({"Map/" + p, {}}, {button, {}}, Draw(10, 30), 3, 30, "pieces lifted over the HUD");
    } else if (r < 67) {
        // A quick drag down to the screen's bottom edge sets the pet down wherever it got to.
        std::string pet = PickPet();
        Vec2 at;
        if (pet.empty() || !Resolve({pet + "/animObject", {}}, at)) return Rest(30);
        Drag({pet + "/animObject", {}}, {{}, {at.x, size.y - Draw(2, 30) * unit}}, Draw(2, 5), Draw(10, 40),
             60, "set down at the bottom edge");
    } else if (r < 71) {
        // A flick.
        std::string pet = PickPet();
        Vec2 at;
        if (pet.empty() || !Resolve({pet + "/animObject", {}}, at)) return Rest(30);
        // Screen y grows downwards, so -350 to 50 sends the pet mostly up. The end point is then
        // kept well inside the screen. With no rest before the lift, the finger goes up on the
        // frame after its last move.
        Vec2 to = at + Vec2{static_cast<float>(Draw(-500, 500)), static_cast<float>(Draw(-350, 50))} * unit;
        to.x = std::clamp(to.x, size.x * 0.1f, size.x * 0.9f);
        to.y = std::clamp(to.y, size.y * 0.2f, size.y * 0.8f);
        Drag({pet + "/animObject", {}}, {{}, to}, Draw(4, 10), 0, 90, "throws");
    } else if (r < 79) {
        std::string pet = PickPet();
        if (pet.empty()) return Rest(30);
        plan_.push_back({Event::Down, 0, 3, {pet + "/animObject", {}}});
        plan_.push_back({Event::Up, 0, Draw(30, 120), {}});
        counts_["pets tapped"]++;
    } else if (r < 85) {
        Json items = engine::StatePicture::Get("floorItems");
        engine::Camera* cam = Cam();
        std::vector<Vec2> shown;
        if (cam && items.is_array())
            for (const Json& it : items) {
                Vec2 s = cam->WorldToScreen(PositionOf(it) + Vec2{0, 0.15f});
                // A fixed point is enough here: Step sends the first event of a plan in the same
                // frame it was made, so the item has no time to move.
                if (Visible(s, size.y * 0.15f)) shown.push_back(s);
            }
        if (shown.empty()) return Rest(30);
        plan_.push_back({Event::Down,
                         0,
                         3,
                         {{}, shown[static_cast<size_t>(Draw(0, static_cast<int>(shown.size()) - 1))]}});
        plan_.push_back({Event::Up, 0, 30, {}});
        counts_["items tapped"]++;
    } else if (r < 93) {
        Swipe(static_cast<float>(Draw(-900, 900)) * unit);
    } else {
        Rest(Draw(60, 240));
    }
}

// Skips fingers that are already up, so it can be called at any moment and more than once.
void Monkey::LiftAll(bool canceled) {
    for (Finger& f : fingers_)
        if (f.down) {
            engine::Input::FingerUp(f.id, f.at, canceled);
            f.down = false;
        }
}

// Takes 0 to 19, again as weights: 6 for long presses, 5 for two fingers, 3 each for the
// background, for offline spells and for taps anywhere.
void Monkey::PlanMore(int r) {
    Vec2 size = ScreenSize();
    auto anywhere = [&] {
        return Vec2{static_cast<float>(Draw(5, 95)) / 100 * size.x,
                    static_cast<float>(Draw(5, 95)) / 100 * size.y};
    };
    if (r < 6) {
        // A long press: on a pet, on a piece, or wherever the finger lands.
        std::vector<std::string> pieces = Names("furniture");
        std::string pet = PickPet();
        Place at{{}, anywhere()};
        // With both a pet and furniture to choose from, the press lands on the pet two times in
        // three, and on a piece or the random point one time in six each.
        if (!pet.empty() && Draw(0, 2) > 0)
            at = {pet + "/animObject", {}};
        else if (!pieces.empty() && Draw(0, 1) == 0)
            at = {"Map/" + pieces[static_cast<size_t>(Draw(0, static_cast<int>(pieces.size()) - 1))], {}};
        plan_.push_back({Event::Down, 0, Draw(60, 150), at});
        plan_.push_back({Event::Up, 0, Draw(20, 60), {}});
        counts_["long presses"]++;
    } else if (r < 11) {
        // Two fingers at once: a pet under the first, the second on another pet or anywhere, both
        // moved while down, lifted one after the other.
        std::string first = PickPet(), second = PickPet();
        if (first.empty()) return Rest(30);
        // The second draw can return the same pet, in which case the second finger goes to a
        // random point.
        Place other =
            second.empty() || second == first ? Place{{}, anywhere()} : Place{second + "/animObject", {}};
        plan_.push_back({Event::Down, 0, 2, {first + "/animObject", {}}, 0});
        plan_.push_back({Event::Down, 0, 2, other, 1});
        // Events run one after the other, so finger 1 travels while finger 0 holds still, and then
        // the other way round.
        plan_.push_back({Event::Move, Draw(10, 30), 2, {{}, anywhere()}, 1});
        plan_.push_back({Event::Move, Draw(10, 30), 2, {{}, anywhere()}, 0});
        bool secondFirst = Draw(0, 1) == 0;
        plan_.push_back({Event::Up, 0, Draw(2, 20), {}, secondFirst ? 1 : 0});
        plan_.push_back({Event::Up, 0, Draw(20, 60), {}, secondFirst ? 0 : 1});
        counts_["two-finger gestures"]++;
    } else if (r < 14) {
        // Leaving and coming back are queued in the same plan, so the next gesture starts with the
        // game in front again. Frames keep running for the half to ten seconds between them.
        plan_.push_back({Event::Focus, 0, Draw(30, 600), {}, 0, false});
        plan_.push_back({Event::Focus, 0, 60, {}, 0, true});
        counts_["trips to the background"]++;
    } else if (r < 17) {
        plan_.push_back({Event::Network, 0, Draw(60, 600), {}, 0, false});
        plan_.push_back({Event::Network, 0, 120, {}, 0, true});
        counts_["spells offline"]++;
    } else {
        plan_.push_back({Event::Down, 0, 3, {{}, anywhere()}});
        plan_.push_back({Event::Up, 0, 30, {}});
        counts_["taps anywhere"]++;
    }
}

// True means finished, whether the limit was reached or a check failed; the caller tells the two
// apart with Failed.
bool Monkey::Step() {
    if (Failed()) return true;
    if (frame_ > 0) Check();
    if (Failed()) {
        LiftAll(true);
        return true;
    }
    ++frame_;
    for (;;) {
        // A wait of n uses up n calls. After a press with a rest of 2 on frame 10, frames 11 and
        // 12 pass and the next event runs on frame 13.
        if (waitFrames_ > 0) {
            --waitFrames_;
            return false;
        }
        if (next_ >= plan_.size()) {
            // Asked only when the plan is used up, so the last gesture, including its closing
            // pause, always runs to the end.
            bool timeUp = gestureLimit_ >= 0 ? gestures_ >= gestureLimit_ : frame_ > framesLeft_;
            if (timeUp && !AnyFingerDown()) return true;
            ++gestures_;
            if (gestures_ == plantAt_) Plant();
            // A long run says how far it has got, so a stopped one still has a figure.
            if (gestures_ % kProgressEvery == 0)
                engine::Log::Info("Monkey: {} gestures begun, {} s of play, every check held so far",
                                  gestures_, frame_ / kFps);
            Plan();
            if (plan_.empty()) Rest(1);
        }
        Event& e = plan_[next_];
        Finger& finger = fingers_[e.finger];
        switch (e.kind) {
            case Event::Rest:
                waitFrames_ = e.rest;
                ++next_;
                continue;
            case Event::Down: {
                Vec2 at;
                if (!Resolve(e.at, at)) {
                    // What the child reached for has gone: give up this gesture.
                    LiftAll(false);
                    // The event reference e points into this queue and is invalid after the clear,
                    // so the loop must start over without touching it.
                    plan_.clear();
                    next_ = 0;
                    waitFrames_ = 10;
                    continue;
                }
                finger.at = at;
                // Each press gets a new id, even though the two finger slots are used again and
                // again.
                finger.id = ++nextFinger_;
                engine::Input::FingerDown(finger.id, finger.at);
                finger.down = true;
                finger.travelled = 0;
                waitFrames_ = e.rest;
                ++next_;
                return false;
            }
            case Event::Move: {
                // The start is noted on the first frame of a move, and progress is measured from
                // there, not from the previous frame.
                if (finger.travelled == 0) finger.from = finger.at;
                Vec2 to = finger.at;
                // Looked up on every frame, so the finger follows a target that moves; if it has
                // gone, the finger's own position is used.
                Resolve(e.at, to);
                ++finger.travelled;
                // With a travel of 20, the fifth frame gives 0.25 and the twentieth exactly 1,
                // which lands on the target. A travel of 0 jumps there at once.
                float f = e.travel > 0 ? std::min(1.f, static_cast<float>(finger.travelled) / e.travel) : 1.f;
                finger.at = finger.from + (to - finger.from) * f;
                engine::Input::FingerMove(finger.id, finger.at);
                if (f >= 1) {
                    // Back to zero so that the next move of this finger notes a new start.
                    finger.travelled = 0;
                    waitFrames_ = e.rest;
                    ++next_;
                }
                return false;
            }
            case Event::Up:
                engine::Input::FingerUp(finger.id, finger.at, false);
                finger.down = false;
                waitFrames_ = e.rest;
                ++next_;
                return false;
            case Event::Focus:
                background_ = !e.on;
                engine::Application::FocusChanged().Invoke(e.on);
                waitFrames_ = e.rest;
                ++next_;
                return false;
            case Event::Network:
                offline_ = !e.on;
                platform::Reachability::SetForcedOffline(offline_);
                if (auto* r = Recorder::Active()) r->Offline(offline_);
                waitFrames_ = e.rest;
                ++next_;
                return false;
        }
    }
}

void Monkey::Check() {
    if (!firstError_.empty()) {
        failure_ = fmt::format("an error was logged: {}", firstError_);
        return;
    }
    // Logged errors are looked at on each frame, the rest only on every sixth. The counters below
    // therefore grow by 6 at a time and still count frames.
    if (frame_ % kEvery != 0) return;
    for (const char* balance : {"coins", "hearts"}) {
        Json v = engine::StatePicture::Get(balance);
        if (v.is_number() && v.get<double>() < 0) {
            failure_ = fmt::format("the {} balance is {}", balance, v.dump());
            return;
        }
    }
    if (int left = engine::TweenManager::Orphans(); left > 0) {
        failure_ = fmt::format("{} animation{} left on destroyed nodes", left, left == 1 ? " is" : "s are");
        return;
    }
    // Away or offline the room is frozen on purpose: its clocks start again when the device is back.
    bool away = background_ || offline_;
    bool front = RoomInFront() && !away;
    // Only an unbroken spell counts: one look with the room in front, or the device away, starts
    // again from zero. The limit is 5400 frames, so the failure comes at 5406.
    stuck_ = front || away ? 0 : stuck_ + kEvery;
    if (stuck_ > 90 * kFps) {
        Json screens = engine::StatePicture::Get("screens");
        // The replace handler keeps dump from throwing when a name holds bytes that are not UTF-8.
        failure_ = fmt::format("no way back to the room for 90 s (screens: {})",
                               screens.dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    Json pets = engine::StatePicture::Get("pets");
    if (pets.is_array())
        for (const Json& p : pets) {
            std::string name = Text(p, "name"), state = Text(p, "state");
            // Each pet entry must have both keys, as the entry is const here; null stands for no
            // bubble or no request.
            bool bubble = p["bubble"].is_object();
            bool request = !p["request"].is_null();
            Vec2 pos = PositionOf(p);
            Watch& w = pets_[name];
            // Compared with the look 6 frames earlier, so anything slower than about 0.02 units a
            // second counts as standing still.
            bool moved = Vec2::Distance(pos, w.lastPos) > 0.002f;
            w.lastPos = pos;
            // Each of these four counters grows while its condition holds at every look and falls
            // to zero at the first look where it does not.
            w.busy = state == "Playing" && front ? w.busy + kEvery : 0;
            // A pet that landed beyond the room's ends stays picked up while it walks back in.
            w.held = state == "Selected" && !AnyFingerDown() && !moved && !away ? w.held + kEvery : 0;
            w.waiting = request && !bubble && state == "Free" && front ? w.waiting + kEvery : 0;
            w.still = state == "Free" && !bubble && !moved && front ? w.still + kEvery : 0;
            if (w.busy > 20 * kFps)
                failure_ = fmt::format("{} has been busy for 20 s with the room in front", name);
            else if (w.held > 8 * kFps)
                failure_ = fmt::format("{} has hung picked up for 8 s after the finger went", name);
            else if (w.waiting > 45 * kFps)
                failure_ = fmt::format("the request of {} has waited 45 s without its bubble", name);
            else if (w.still > 25 * kFps)
                failure_ = fmt::format("{} has stood on one spot for 25 s with nothing to do", name);
            if (Failed()) return;
        }
    Json furniture = engine::StatePicture::Get("furniture");
    if (furniture.is_array())
        for (const Json& f : furniture) {
            std::string name = Text(f, "name");
            std::string state = Text(f, "state");
            // Counts the change into Playing, not each look at it. A ride that starts and ends
            // between two looks is not seen.
            if (state == "Playing" && piecePlaying_[name] == 0) counts_["rides on " + name]++;
            piecePlaying_[name] = state == "Playing";
            int& lit = litPieces_[name];
            // A piece may stay lit for up to 60 frames after the last finger is up; the eleventh
            // look in a row, at 66, fails.
            lit = state == "Selected" && !AnyFingerDown() && !away ? lit + kEvery : 0;
            if (lit > kFps) {
                failure_ = fmt::format("{} stays lit a second after the finger went", name);
                return;
            }
        }
}

std::string Monkey::Summary() const {
    // Whole seconds only: 150 frames are given as 2 s. The counts follow as number and key, for
    // example "3 pets tapped".
    std::string s = fmt::format("Monkey: {} s of play, {} gestures", frame_ / kFps, gestures_);
    for (const auto& [what, n] : counts_) s += fmt::format(", {} {}", n, what);
    return s;
}

}  // namespace pawcare
