#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pawcare {

// Plays a replay file (docs/replay.md) back: restores its starting save, seeds the run as it was
// seeded, hands each frame its recorded input, clock readings, network and frame time, and compares
// the state picture with the recorded checkpoints. The first checkpoint that does not match stops the
// replay and names the frame and the sections that differ.
class Replayer {
public:
    // Reads the file; false with `error` ("FILE:LINE: what") when it is not a replay.
    bool Load(const std::string& file, std::string& error);
    // Writes the starting save into `folder`, which must be empty or missing.
    bool Restore(const std::string& folder, std::string& error);

    uint64_t Seed() const { return seed_; }
    bool RecordedHeadless() const { return headless_; }
    engine::Vec2 Screen() const { return screen_; }
    // Where a headless replay's screenshots go (--replay-shots); empty: none are taken.
    std::string shotsFolder;

    // The desktop stand-ins (adverts, remote settings) set up as recorded; their settings files were
    // restored into the data folder.
    void ApplyStandIns() const;
    // Before the first scene loads: the device clock, the network and the speed as recorded.
    void Begin();
    // In each frame's callback: this frame's events, then its checkpoint; the end stops the run.
    void Step();
    float FrameTime(float measured);
    // After the run: the last checkpoint, the recorded error; the exit code.
    int Finish(int exitCode);
    // The "replay" section of the state picture.
    nlohmann::json Picture() const;

private:
    struct Event {
        int64_t frame;
        nlohmann::json data;
        int line;
    };
    struct Check {
        std::string hash;
        nlohmann::json sections;
    };
    struct FrameClock {
        float dt;
        double wall, monotonic;
    };
    void Apply(const Event& e);
    bool Compare(int64_t frame, const Check& expected);
    void Diverged(std::string what);

    std::string file_;
    uint64_t seed_ = 0;
    bool headless_ = true;
    engine::Vec2 screen_{1920, 1080};
    double clock_ = 0, monotonic_ = 0;
    bool online_ = true, offline_ = false;
    float speed_ = 1;
    int64_t firstFrame_ = 0;  // a flight record that lost its start
    std::map<std::string, std::string> save_;
    nlohmann::json standIns_ = nlohmann::json::object();
    std::vector<Event> events_;
    size_t next_ = 0;
    std::map<int64_t, Check> checks_;
    std::map<int64_t, FrameClock> clocks_;
    std::optional<int64_t> end_;
    std::optional<Check> endCheck_;
    std::string endError_, endReason_;
    int64_t lastFrame_ = 0;
    bool injecting_ = false;
    bool armed_ = false;
    int checked_ = 0;
    std::string divergence_;
    bool errorFound_ = false;
    int shots_ = 0;
};

}  // namespace pawcare
