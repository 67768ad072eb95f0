#pragma once
#include <cstdint>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace pawcare {

// Notes everything that makes one run differ from another (the seed, the starting save, the device's
// clocks, window frame times, fingers, focus, the network, the game speed and the save writes of a
// script), so that the run can be played again frame for frame (docs/replay.md). Only what comes in
// from outside between two engine frames is noted: what the game does in answer replays by itself.
//
// Every run has one: the flight recorder keeps the last five minutes in memory and writes them as a
// replay file into the data folder's "replays" folder when an error is logged, when the monkey sees a
// broken promise, or when asked (F9 in debug builds). With --record it also streams to a file.
class Recorder {
public:
    struct Settings {
        std::string file;  // --record; empty: the flight recorder only
        bool headless = true;
        uint64_t seed = 0;
    };

    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Takes the starting save and the device's state; call it before the first scene loads. False,
    // with `error` set, when the record file cannot be written.
    bool Begin(const Settings& settings, std::string& error);
    // At the end of each frame's callback, just before the engine frame: closes the frame's input,
    // notes network and screen changes, and every two seconds a checkpoint of the state picture.
    void EndInput();
    // The frame's real seconds (the application's frame-time hook).
    float FrameTime(float measured);
    // The run is over: the last checkpoint and the exit code close the record.
    void Finish(int exitCode);

    // What a script changes besides fingers and focus.
    void Pref(const std::string& key, int value);
    void PrefString(const std::string& key, const std::string& value);
    void Clock(double seconds);
    void Offline(bool offline);
    void Speed(float speed);
    void Screenshot(const std::string& file);

    // Writes the flight recorder's replay file (the starting save and the input kept) into the data
    // folder's "replays" folder and returns its path; empty when no recorder runs or it could not be
    // written. `reason` names the occasion ("error", "monkey", "request"), `note` says what happened.
    static std::string SaveFlightRecord(std::string_view reason, std::string_view note = {});
    static Recorder* Active();

    // Flight files kept in the folder, and the most a file or the memory may hold.
    static constexpr int kFlightFiles = 5;
    static constexpr int64_t kFlightFrames = 5 * 60 * 60;
    static constexpr size_t kFlightBytes = 8u << 20;
    static constexpr size_t kSaveBytes = 4u << 20;
    static constexpr size_t kRecordBytes = 256u << 20;

private:
    static nlohmann::json StandIns();
    struct Line {
        int64_t frame;
        std::string text;
    };
    bool OnInput(const engine::InputEvent& e);
    void OnFocus(bool focused);
    void OnError(std::string_view line);
    void Add(std::string text);
    void NoteScreen();
    void Checkpoint(std::string_view prefix);
    std::string Save(std::string_view reason, std::string_view note);
    int64_t Frame() const;

    Settings settings_;
    nlohmann::json header_;
    std::vector<std::string> saveLines_;
    std::deque<Line> flight_;
    size_t flightBytes_ = 0;
    bool flightCut_ = false;
    std::ofstream out_;
    size_t outBytes_ = 0;
    bool armed_ = false;
    bool begun_ = false;
    bool online_ = true;
    engine::Vec2 screen_;
    double wall_ = 0, monotonic_ = 0;
    int logListener_ = 0;
    bool savedForError_ = false;
    bool saving_ = false;
    int64_t lastSaveFrame_ = -1;
    int saves_ = 0;
};

}  // namespace pawcare
