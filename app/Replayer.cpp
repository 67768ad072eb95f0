/*
 * Plays a recorded run back frame by frame and turns the outcome into an exit code. Load sorts the
 * lines into save files, frame times and checkpoints looked up by frame, and a list of events in
 * file order; Restore and ApplyStandIns then prepare the data folder and the settings. Begin takes
 * over input, network, clock and speed, after which Step and FrameTime feed each frame what was
 * recorded for it. The first mismatch is kept in divergence_, which makes Finish fail whatever the
 * game itself returned.
 */
#include "app/Replayer.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "app/ReplayFormat.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "platform/DeviceClock.h"
#include "platform/Reachability.h"
#include "platform/StandInSettings.h"
#include "platform/desktop/DesktopAdNetwork.h"
#include "platform/desktop/DesktopRemoteSettings.h"

namespace pawcare {
namespace {

using Json = nlohmann::json;

// This and the two helpers below treat a missing key like a value of the wrong type, so callers
// need no separate test for it.
bool IsBool(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean();
}
bool IsNumber(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number();
}
bool IsString(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string();
}

// What a line of frame events may say; empty when it is sound.
std::string CheckEvent(const Json& e) {
    // Apply converts these values without testing them again, so a new kind of event needs its
    // types checked here as well as a branch there.
    if (e.contains("finger")) {
        static const char* const kPhases[] = {"down", "move", "up", "cancel"};
        // The type is tested first because get<std::string> throws on anything but a string.
        bool phase = IsString(e, "phase") &&
                     std::any_of(std::begin(kPhases), std::end(kPhases),
                                 [&](const char* p) { return e["phase"].get<std::string>() == p; });
        if (!e["finger"].is_number_integer() || !phase || !IsNumber(e, "x") || !IsNumber(e, "y"))
            return "a finger needs a whole-number id, a phase (down, move, up, cancel), x and y";
        return {};
    }
    if (e.contains("cancelAll") || IsBool(e, "focus") || IsBool(e, "net") || IsBool(e, "offline") ||
        IsNumber(e, "speed") || IsNumber(e, "clock") || IsString(e, "shot"))
        return {};
    if (e.contains("pref"))
        return IsString(e, "pref") && (e.contains("int") ? e["int"].is_number_integer() : IsString(e, "text"))
                   ? std::string()
                   : "a pref needs a key and an int or a text";
    if (e.contains("screen")) {
        // The order matters: the size is known to be 2 before the elements are read, and each is
        // known to be an integer before it is converted.
        const Json& s = e["screen"];
        return s.is_array() && s.size() == 2 && s[0].is_number_integer() && s[1].is_number_integer() &&
                       s[0].get<int>() > 0 && s[1].get<int>() > 0
                   ? std::string()
                   : "a screen is [width, height] in pixels";
    }
    return "not an event this game records";
}

}  // namespace

bool Replayer::Load(const std::string& file, std::string& error) {
    file_ = file;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", file);
        return false;
    }
    std::string text;
    // Counts blank lines too, so that messages match what an editor shows. It is set back to 0 for
    // errors that concern the whole file.
    int number = 0;
    bool header = false;
    auto fail = [&](const std::string& what) {
        error = fmt::format("{}:{}: {}", file, number, what);
        return false;
    };
    while (std::getline(in, text)) {
        number++;
        if (text.empty() || text == "\r") continue;
        // With exceptions turned off, a syntax error gives a discarded value, which the next line
        // turns into an ordinary message.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        if (!header) {
            if (!j.contains("pawcareReplay"))
                return fail("not a replay file (its first line has no \"pawcareReplay\")");
            if (j["pawcareReplay"] != ReplayFormat::kVersion)
                return fail(fmt::format("version {} of the format; this game reads {}",
                                        j["pawcareReplay"].dump(), ReplayFormat::kVersion));
            const Json& s = j.value("screen", Json::array());
            // `j` is not const, so asking for a missing seed yields null and fails the type test.
            // A missing screen has become an empty array above and fails on its size.
            if (!j["seed"].is_number_unsigned() || !IsBool(j, "headless") || !IsNumber(j, "clock") ||
                !s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
                s[0].get<int>() <= 0 || s[1].get<int>() <= 0)
                return fail("the header needs seed, headless, clock and screen [width, height]");
            seed_ = j["seed"].get<uint64_t>();
            headless_ = j["headless"].get<bool>();
            clock_ = j["clock"].get<double>();
            monotonic_ = j.value("monotonic", 0.0);
            screen_ = {s[0].get<float>(), s[1].get<float>()};
            online_ = j.value("online", true);
            offline_ = j.value("offline", false);
            speed_ = j.value("speed", 1.f);
            firstFrame_ = j.value("firstFrame", int64_t{0});
            if (j.contains("standIns")) {
                const Json& st = j["standIns"];
                if (!st.is_object() || !IsBool(st, "noAds") || !st["seed"].is_number_unsigned() ||
                    (st.contains("adNetwork") && !IsString(st, "adNetwork")) ||
                    (st.contains("remoteConfig") && !IsString(st, "remoteConfig")))
                    return fail("\"standIns\" needs noAds, seed and settings texts");
                // A record without this part leaves standIns_ an empty object, which Restore and
                // ApplyStandIns both take as nothing to do.
                standIns_ = st;
            }
            if (j.value("saveIncomplete", false))
                engine::Log::Warning("Replay {}: the starting save was recorded incomplete", file);
            header = true;
            continue;
        }
        if (j.contains("file")) {
            std::string bytes;
            // Restore appends this name to the data folder's path, so it must be a plain name
            // before it is kept.
            if (!IsString(j, "file") || !ReplayFormat::IsSaveFile(j["file"].get<std::string>()))
                return fail("a save file needs a plain file name");
            if (!IsString(j, "base64") || !ReplayFormat::FromBase64(j["base64"].get<std::string>(), bytes))
                return fail("a save file's content is not base64");
            // A name that appears twice keeps the content of its later line.
            save_[j["file"].get<std::string>()] = std::move(bytes);
            continue;
        }
        // Reading goes on after this line. Whether the end really lies at or after the last frame
        // is tested once the whole file is in.
        if (j.contains("end")) {
            if (!j["end"].is_number_unsigned()) return fail("the end needs its frame");
            end_ = j["end"].get<int64_t>();
            if (IsString(j, "check"))
                endCheck_ = Check{j["check"].get<std::string>(), j.value("sections", Json::object())};
            endError_ = j.value("error", std::string());
            endReason_ = j.value("reason", std::string());
            continue;
        }
        // The parser marks whole numbers without a minus sign as unsigned, so this test also
        // refuses -1 and 2.5.
        if (!j.contains("f") || !j["f"].is_number_unsigned()) return fail("a line needs its frame \"f\"");
        int64_t f = j["f"].get<int64_t>();
        // Step walks events_ with a single index that only moves forward, so frames must not go
        // back. Several lines for the same frame are fine and keep their order.
        if (f < lastFrame_) return fail(fmt::format("frame {} comes after frame {}", f, lastFrame_));
        lastFrame_ = f;
        if (j.contains("check")) {
            if (!IsString(j, "check")) return fail("a checkpoint is a hash");
            checks_[f] = {j["check"].get<std::string>(), j.value("sections", Json::object())};
        } else if (j.contains("dt")) {
            if (!IsNumber(j, "dt") || !IsNumber(j, "wall") || !IsNumber(j, "mono"))
                return fail("a frame time needs dt, wall and mono");
            clocks_[f] = {static_cast<float>(j["dt"].get<double>()), j["wall"].get<double>(),
                          j["mono"].get<double>()};
        } else {
            std::string bad = CheckEvent(j);
            if (!bad.empty()) return fail(bad);
            // The line number stays with the event so that a warning during the replay can still
            // point into the file.
            events_.push_back({f, std::move(j), number});
        }
    }
    if (!header) {
        number = 0;
        return fail("empty: not a replay file");
    }
    if (end_ && *end_ < lastFrame_) {
        number = 0;
        return fail(fmt::format("it ends at frame {} but has lines for frame {}", *end_, lastFrame_));
    }
    return true;
}

bool Replayer::Restore(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing folder passes and is created below. One that holds anything is refused, because
    // leftover files would mix with the recorded save and change the run.
    if (fs::exists(folder, ec) && !fs::is_empty(folder, ec)) {
        error = fmt::format("--data-dir: '{}' is not empty; a replay restores its save into an empty folder",
                            folder);
        return false;
    }
    fs::create_directories(folder, ec);
    // The error code is tested rather than the return value, since create_directories also returns
    // false when the folder is already there.
    if (ec) {
        error = fmt::format("--data-dir: '{}' cannot be created: {}", folder, ec.message());
        return false;
    }
    for (auto& [name, bytes] : save_)
        if (!engine::Storage::ReplaceFile(folder + "/" + name, bytes, false)) {
            error = fmt::format("--replay: the save file '{}' cannot be written into '{}'", name, folder);
            return false;
        }
    // A settings text that was not recorded counts as success. The file names come from the
    // program's own constants, not from the record, so they need no name check.
    auto restore = [&](const char* key, const char* name) {
        if (!standIns_.contains(key)) return true;
        if (engine::Storage::ReplaceFile(folder + "/" + name, standIns_[key].get<std::string>(), false))
            return true;
        error = fmt::format("--replay: the settings file '{}' cannot be written into '{}'", name, folder);
        return false;
    };
    return restore("adNetwork", platform::DesktopAdNetwork::kSettingsFile) &&
           restore("remoteConfig", platform::DesktopRemoteSettings::kDefaultFile);
}

void Replayer::ApplyStandIns() const {
    using platform::StandInSettings;
    if (!standIns_.contains("noAds")) return;  // an older record: the command line's settings
    StandInSettings::noAds = standIns_["noAds"].get<bool>();
    StandInSettings::seed = standIns_["seed"].get<uint64_t>();
    StandInSettings::adNetworkFile.clear();  // restored into the data folder
    StandInSettings::remoteConfigFile.clear();
}

void Replayer::Begin() {
    // Only the record's fingers reach the game: a window's own are dropped until the replay ends.
    engine::Input::SetHook([this](const engine::InputEvent& e) {
        // FrameStart raises armed_ and Step lowers it once the frame's events are in. Between the
        // two, the hook returns true only for input that Apply injects; from the end of Step to
        // the next FrameStart it returns true for everything.
        if (e.kind == engine::InputEvent::Kind::FrameStart) armed_ = true;
        return e.kind == engine::InputEvent::Kind::FrameStart || injecting_ || !armed_;
    });
    platform::Reachability::SetSystemAnswer(online_);
    platform::Reachability::SetForcedOffline(offline_);
    engine::Time::SetSpeed(speed_);
    // A headless replay starts its clock at the recorded time and lets it follow frame time. With
    // a window, both recorded readings are pinned, and Step pins new ones on each frame that has
    // them.
    if (headless_) {
        platform::DeviceClock::UseFrameTime(clock_);
    } else {
        platform::DeviceClock::Pin(clock_, monotonic_);
    }
    if (!shotsFolder.empty()) {
        std::error_code ec;
        // A failure is not reported here; it shows when a screenshot cannot be saved, which Apply
        // logs as an error.
        std::filesystem::create_directories(shotsFolder, ec);
    }
    if (firstFrame_ > 0)
        engine::Log::Warning(
            "Replay {}: this flight record lost its first {} frames (it keeps five minutes), so it cannot "
            "replay exactly; its input plays from frame {} on and checkpoints are not compared",
            file_, firstFrame_, firstFrame_);
}

void Replayer::Apply(const Event& e) {
    using engine::Input;
    const Json& j = e.data;
    if (j.contains("finger")) {
        int id = j["finger"].get<int>();
        std::string phase = j["phase"].get<std::string>();
        // Positions are converted with the size the screen has now, so a touch lands on the same
        // reference point even when the window differs from the recorded one. Reference (0, 540)
        // is pixel (210, 540) on 2340x1080 and (0, 360) on 1280x720.
        engine::Vec2 p = ReplayFormat::FromReference(j["x"].get<double>(), j["y"].get<double>(),
                                                     engine::Application::ScreenSize());
        // Lets this one call through the hook set in Begin. It must drop back right after, or the
        // window's own fingers would pass as recorded ones.
        injecting_ = true;
        if (phase == "down")
            Input::FingerDown(id, p);
        else if (phase == "move")
            Input::FingerMove(id, p);
        else
            Input::FingerUp(id, p, phase == "cancel");
        injecting_ = false;
    } else if (j.contains("cancelAll")) {
        injecting_ = true;
        Input::CancelAll();
        injecting_ = false;
    } else if (j.contains("focus")) {
        engine::Application::FocusChanged().Invoke(j["focus"].get<bool>());
    } else if (j.contains("net")) {
        platform::Reachability::SetSystemAnswer(j["net"].get<bool>());
    } else if (j.contains("offline")) {
        platform::Reachability::SetForcedOffline(j["offline"].get<bool>());
    } else if (j.contains("speed")) {
        engine::Time::SetSpeed(j["speed"].get<float>());
    } else if (j.contains("pref")) {
        if (j.contains("int"))
            engine::Prefs::SetInt(j["pref"].get<std::string>(), j["int"].get<int>());
        else
            engine::Prefs::SetString(j["pref"].get<std::string>(), j["text"].get<std::string>());
    } else if (j.contains("clock")) {
        platform::DeviceClock::Shift(j["clock"].get<double>());
    } else if (j.contains("screen")) {
        // Only a headless run takes over the recorded size; a window keeps its own and relies on
        // the conversion of positions.
        if (engine::Application::Headless())
            engine::Application::SetScreenSize(j["screen"][0].get<int>(), j["screen"][1].get<int>());
    } else if (j.contains("shot") && !shotsFolder.empty()) {
        std::string name = j["shot"].get<std::string>();
        // A bad name costs only this screenshot and the replay goes on, whereas Load rejects the
        // whole file over a bad save name.
        if (!ReplayFormat::IsSaveFile(name)) {
            engine::Log::Warning("Replay {}:{}: the screenshot name '{}' is not a plain file name", file_,
                                 e.line, name);
        } else if (!engine::Renderer::SaveScreenshot(shotsFolder + "/" + name)) {
            engine::Log::Error("Replay {}: the screenshot '{}' could not be saved in '{}'", file_, name,
                               shotsFolder);
        } else {
            shots_++;
        }
    }
}

bool Replayer::Compare(int64_t frame, const Check& expected) {
    ReplayFormat::Checkpoint now = ReplayFormat::Take();
    if (now.hash == expected.hash) {
        checked_++;
        return true;
    }
    std::vector<std::string> differ;
    // Two passes find the differences: sections that are new or changed now, then sections only
    // the record has. The contains test must come first, since reading a missing key of a const
    // object is undefined.
    for (auto& [name, hash] : now.sections.items())
        if (!expected.sections.contains(name) || expected.sections[name] != hash) differ.push_back(name);
    for (auto& [name, hash] : expected.sections.items())
        if (!now.sections.contains(name)) differ.push_back(name);
    // When every section agrees but the whole hash does not, there is no name to give, and the
    // message speaks of the layout instead.
    Diverged(
        fmt::format("frame {}: the state picture differs from the record in {}", frame,
                    differ.empty() ? std::string("its layout") : fmt::format("{}", fmt::join(differ, ", "))));
    return false;
}

// The text is stored as well as logged: Finish reads it to fail the run and Picture shows it.
void Replayer::Diverged(std::string what) {
    divergence_ = std::move(what);
    engine::Log::Error("Replay {} diverged at {}", file_, divergence_);
    engine::Application::Quit(1);
}

void Replayer::Step() {
    // Events come first, because the recorded state already includes their effect. Those of
    // earlier frames still waiting are applied too, each once: with events at frames 3, 3 and 5,
    // frame 4 applies both of the first two and leaves the third.
    int64_t f = engine::Time::frameCount;
    while (next_ < events_.size() && events_[next_].frame <= f) Apply(events_[next_++]);
    // Only an exact frame match pins the clock; a frame without a recorded time leaves it as it
    // is.
    if (auto c = clocks_.find(f); c != clocks_.end())
        platform::DeviceClock::Pin(c->second.wall, c->second.monotonic);
    armed_ = false;
    // Returning on a mismatch keeps the Quit(0) below from following the Quit(1) of Diverged. A
    // record that lost its start is not compared, as its state cannot be expected to match.
    if (firstFrame_ == 0)
        if (auto c = checks_.find(f); c != checks_.end() && !Compare(f, c->second)) return;
    // A record that was cut off has no end, so its last line's frame serves as one.
    if (f >= (end_ ? *end_ : lastFrame_)) engine::Application::Quit(0);
}

float Replayer::FrameTime(float measured) {
    // Headless frames have a fixed length, and a recorded dt is ignored. With a window, the
    // recorded length wins, and the measured one fills in for frames without a line.
    if (headless_) return 1.f / 60.f;
    if (auto c = clocks_.find(engine::Time::frameCount); c != clocks_.end()) return c->second.dt;
    return measured;
}

int Replayer::Finish(int exitCode) {
    // The hook captures `this`, so it is removed before any of the returns below.
    engine::Input::SetHook(nullptr);
    if (!divergence_.empty()) return 1;
    int64_t f = engine::Time::frameCount;
    // A run that stops early cannot count as a success: exit code 0 becomes 1, while a code that
    // already reports a failure is passed on.
    if (f < (end_ ? *end_ : lastFrame_)) {
        engine::Log::Warning("Replay {}: stopped at frame {}, before the record's end", file_, f);
        return exitCode == 0 ? 1 : exitCode;
    }
    if (endCheck_ && firstFrame_ == 0) {
        ReplayFormat::Checkpoint now = ReplayFormat::Take();
        if (now.hash != endCheck_->hash) {
            // Compare takes the picture again, this time to name the differing sections and store
            // the divergence. Its result is known, so it is not used.
            Compare(f, *endCheck_);
            return 1;
        }
        checked_++;
    }
    if (!endError_.empty()) {
        std::string line = endError_;
        const std::string& folder = engine::Storage::DataFolder();
        // The search resumes behind the inserted folder, so a folder name that itself contains the
        // placeholder is not expanded again. With the folder "/tmp/r", "{data}/a" becomes
        // "/tmp/r/a" and the search goes on at index 6.
        for (size_t at = line.find("{data}"); at != std::string::npos;
             at = line.find("{data}", at + folder.size()))
            line.replace(at, 6, folder);
        errorFound_ = engine::Log::Contains(line);
        if (!errorFound_) {
            engine::Log::Error("Replay {}: the recorded error did not come back: {}", file_, endError_);
            return 1;
        }
        engine::Log::Info("Replay {}: the recorded error came back by frame {}: {}", file_, f, line);
    }
    if (!end_) engine::Log::Warning("Replay {}: the record has no end; it was cut off at frame {}", file_, f);
    engine::Log::Info("Replay {}: {} frames replayed, {} checkpoints matched{}", file_, f, checked_,
                      endReason_.empty() ? std::string() : fmt::format(" (a flight record: {})", endReason_));
    return exitCode;
}

Json Replayer::Picture() const {
    // "diverged" and "end" start as null so that a script can ask for them at any time; "error" is
    // there only when the record has one. Checkpoints leave this section out, so its counters
    // cannot cause a mismatch.
    Json p = {{"file", file_},           {"frame", engine::Time::frameCount},
              {"checkpoints", checked_}, {"shots", shots_},
              {"diverged", nullptr},     {"end", nullptr}};
    if (end_) p["end"] = *end_;
    if (!divergence_.empty()) p["diverged"] = divergence_;
    if (!endError_.empty()) p["error"] = endError_;
    return p;
}

}  // namespace pawcare
