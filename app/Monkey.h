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
// tapped; the room swiped; any screen that opens is closed again), with the room's promises checked
// on every frame from the state picture and the nodes a child can see:
// - no error is logged;
// - no pet stays busy (Playing) for more than 20 s while the room is in front;
// - no pet hangs picked up (Selected and still) for more than 8 s once the finger is gone;
// - no request waits unseen over a free pet for more than 45 s;
// - no free pet without a bubble stands on one spot for more than 25 s;
// - no piece stays lit (Selected) for more than a second once the finger is gone.
class Monkey {
public:
    Monkey(uint64_t seed, double seconds);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Feeds this frame's finger events and checks the last frame; true once the time is up and the
    // finger is lifted.
    bool Step();
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    // One line on what was done, for the log.
    std::string Summary() const;

private:
    // Where a finger goes: a fixed point in input pixels, or a node's place when the event happens.
    struct Place {
        std::string node;  // empty for a fixed point
        engine::Vec2 point;
    };
    struct Event {
        enum Kind { Rest, Down, Move, Up } kind;
        int travel;  // frames a move takes to reach its place
        int rest;    // frames to wait after the event
        Place at;
    };

    void Plan();
    void Check();
    bool RoomInFront() const;
    bool Visible(engine::Vec2 screen, float margin) const;
    bool Resolve(const Place& place, engine::Vec2& out) const;
    std::vector<std::string> Names(const char* section) const;
    std::string PickPet() const;
    // Near a pet whose bubble asks for a snack: its tap opens the snack lesson, not in the game yet.
    bool NearSnackBubble(engine::Vec2 screen) const;
    // Down at `from`, over `travel` frames to `to`, a rest, lifted; counted under `what`.
    void Drag(const Place& from, const Place& to, int travel, int rest, int after, const char* what);
    void Swipe(float dx);
    void SwipeTowards(float worldX);
    void Rest(int frames);
    int Draw(int lo, int hi) const;  // lo..hi, both included

    mutable std::mt19937_64 rng_;
    int framesLeft_ = 0;
    int frame_ = 0;
    std::vector<Event> plan_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    bool fingerDown_ = false;
    int finger_ = 500;
    engine::Vec2 fingerAt_, travelFrom_;
    int travelled_ = 0;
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
