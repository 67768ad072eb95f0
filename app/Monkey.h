#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pawcare {

// A small child let loose in the room for a while: seeded random gestures (pets carried onto every
// piece, thrown, lifted over the HUD; pieces pressed and lifted over the HUD; pets and floor items
// tapped and long-pressed; two fingers at once; the room swiped; the app sent to the background and
// back; the network lost and found; any screen that opens is closed again), with the room's promises
// checked on every frame from the state picture and the nodes a child can see:
// - no error is logged;
// - no balance is ever below zero;
// - no animation is left on a node that has been destroyed;
// - no screen stays in front for more than 60 s without a way out (a close or play button);
// - no pet stays busy (Playing) for more than 20 s while the room is in front;
// - no pet hangs picked up (Selected and still) for more than 8 s once the finger is gone;
// - no request waits unseen over a free pet for more than 45 s;
// - no free pet without a bubble stands on one spot for more than 25 s;
// - no piece stays lit (Selected) for more than a second once the finger is gone.
class Monkey {
public:
    // Plays for `seconds` of simulated time, or (seconds < 0) for `gestures` gestures.
    Monkey(uint64_t seed, double seconds, int64_t gestures = -1);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Feeds this frame's finger events and checks the last frame; true once the time is up and the
    // finger is lifted.
    bool Step();
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    // Gestures begun so far (the one running included) and frames played: where a failure happened.
    int64_t Gestures() const { return gestures_; }
    int64_t Frames() const { return frame_; }
    // A test aid: at a gesture drawn from the monkey's own stream, an animation is left behind on a
    // node that is then destroyed, which the checks must catch at that gesture on every replay.
    void PlantOrphanedAnimation();
    // One line on what was done, for the log.
    std::string Summary() const;

private:
    // Where a finger goes: a fixed point in input pixels, or a node's place when the event happens.
    struct Place {
        std::string node;  // empty for a fixed point
        engine::Vec2 point;
    };
    struct Event {
        enum Kind { Rest, Down, Move, Up, Focus, Network } kind;
        int travel;  // frames a move takes to reach its place
        int rest;    // frames to wait after the event
        Place at;
        int finger = 0;   // which of the child's two fingers
        bool on = false;  // Focus: back in front; Network: online again
    };
    struct Finger {
        bool down = false;
        int id = 0;
        engine::Vec2 at, from;
        int travelled = 0;
    };

    void Plan();
    void Check();
    bool RoomInFront() const;
    bool Visible(engine::Vec2 screen, float margin) const;
    bool Resolve(const Place& place, engine::Vec2& out) const;
    std::vector<std::string> Names(const char* section) const;
    std::string PickPet() const;
    // Down at `from`, over `travel` frames to `to`, a rest, lifted; counted under `what`.
    void Drag(const Place& from, const Place& to, int travel, int rest, int after, const char* what);
    void Swipe(float dx);
    void SwipeTowards(float worldX);
    void Rest(int frames);
    // One of the gestures the room gained with the gesture-counted monkey (r picks which).
    void PlanMore(int r);
    bool AnyFingerDown() const { return fingers_[0].down || fingers_[1].down; }
    void LiftAll(bool canceled);
    void Plant();
    int Draw(int lo, int hi) const;  // lo..hi, both included

    mutable std::mt19937_64 rng_;
    int framesLeft_ = 0;
    int64_t gestureLimit_ = -1;
    int64_t gestures_ = 0;
    int64_t frame_ = 0;
    std::vector<Event> plan_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    Finger fingers_[2];
    int nextFinger_ = 500;
    bool background_ = false, offline_ = false;
    int64_t plantAt_ = -1;  // the gesture at which the test aid plants its fault
    int stuck_ = 0;         // frames a screen has been in front with no way out
    int listener_ = 0;
    std::string firstError_;
    std::string failure_;
    std::string pendingPiece_;  // a piece the child is on its way to
    int pendingTries_ = 0;

    struct Watch {
        int busy = 0, held = 0, waiting = 0, still = 0;
        engine::Vec2 lastPos;
    };
    std::map<std::string, Watch> pets_;
    std::map<std::string, int> litPieces_;
    std::map<std::string, int> piecePlaying_;
    std::map<std::string, int> counts_;  // gestures done, by kind
};

}  // namespace pawcare
