/*
 * Records a run as lines of JSON so that it can be played again: a header, the starting save files
 * in base64, then one line for each input, setting change, clock reading or checkpoint. Begin
 * captures the starting state and installs the hooks that feed in fingers, focus and logged
 * errors. Add is the one path for the lines that follow; it writes them to the optional record
 * file and to a queue in memory, from which Save builds a flight record. A FrameStart event arms
 * the recorder and EndInput disarms it, and most notes outside that span are dropped.
 */
#include "app/Recorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "app/ReplayFormat.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "platform/DeviceClock.h"
#include "platform/Reachability.h"
#include "platform/StandInSettings.h"
#include "platform/desktop/DesktopAdNetwork.h"
#include "platform/desktop/DesktopRemoteSettings.h"

namespace pawcare {
namespace {

// Set at the end of a successful Begin. The focus handler and SaveFlightRecord reach the recorder
// only through this pointer, so both must cope with null.
Recorder* g_active = nullptr;

// Finite numbers only: JSON has no infinities.
double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// The result already has its surrounding quotes, so format strings must not add their own. Bytes
// that are not valid UTF-8 are replaced, where the default handling of dump would throw.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* PhaseName(engine::InputEvent::Kind k) {
    using K = engine::InputEvent::Kind;
    switch (k) {
        case K::Down:
            return "down";
        case K::Move:
            return "move";
        case K::Up:
            return "up";
        case K::Cancel:
            return "cancel";
        default:
            return "";
    }
}

// The text must fit 32 bytes with its end mark, as strftime leaves the buffer undefined otherwise.
// The longer format used here yields 19 characters.
std::string LocalStamp(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The save as it stands: the files of the data folder, apart from half-written copies and the
// append-only request logs the game never reads back.
bool IsSaveEntry(const std::filesystem::directory_entry& entry) {
    std::string name = entry.path().filename().string();
    std::error_code ec;
    return entry.is_regular_file(ec) && ReplayFormat::IsSaveFile(name) && !name.ends_with(".tmp") &&
           !name.ends_with(".jsonl");
}

}  // namespace

Recorder* Recorder::Active() {
    return g_active;
}

Recorder::~Recorder() {
    if (!begun_) return;
    // The input hook and the log listener both capture this recorder, so they have to be gone
    // before its memory is.
    engine::Input::SetHook(nullptr);
    engine::Log::RemoveListener(logListener_);
    platform::Reachability::SetSystemAnswer(std::nullopt);
    platform::DeviceClock::Unpin();
    // A later recorder may have taken the slot by now; its pointer must survive the end of this
    // one.
    if (g_active == this) g_active = nullptr;
}

int64_t Recorder::Frame() const {
    return engine::Time::frameCount;
}

// The desktop stand-ins answer from settings of their own (the advert network's fills, the remote
// settings): a replay needs the same answers, so the record carries them, file contents included.
nlohmann::json Recorder::StandIns() {
    using platform::StandInSettings;
    nlohmann::json s = {{"noAds", StandInSettings::noAds}, {"seed", StandInSettings::seed}};
    // A file named in the settings wins over the default one in the data folder. One that cannot
    // be read leaves its key out of the header.
    auto carry = [&s](const char* key, const std::string& named, const char* inDataFolder) {
        std::string path = named.empty() ? engine::Storage::PathOf(inDataFolder) : named;
        std::string text;
        if (engine::Storage::ReadWholeFile(path, text)) s[key] = text;
    };
    carry("adNetwork", StandInSettings::adNetworkFile, platform::DesktopAdNetwork::kSettingsFile);
    carry("remoteConfig", StandInSettings::remoteConfigFile, platform::DesktopRemoteSettings::kDefaultFile);
    return s;
}

bool Recorder::Begin(const Settings& settings, std::string& error) {
    namespace fs = std::filesystem;
    using platform::DeviceClock;
    settings_ = settings;
    // From here on the store is read from its file, exactly as a replay reads it.
    engine::Prefs::Close();

    const std::string& folder = engine::Storage::DataFolder();
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (IsSaveEntry(*it)) entries.push_back(*it);
    // Directory listings come in no fixed order. Sorting by path keeps the save lines in the same
    // order from run to run, and with them the choice of files left out when the size limit is
    // reached.
    std::sort(entries.begin(), entries.end());
    size_t total = 0;
    bool incomplete = false;
    for (auto& entry : entries) {
        std::string name = entry.path().filename().string();
        std::string bytes;
        // The limit counts raw bytes, before base64 adds about a third. Only accepted files raise
        // the total, so with 1 MB left a 2 MB file is skipped while a 0.5 MB file after it still
        // gets in.
        if (!engine::Storage::ReadWholeFile(entry.path().string(), bytes) ||
            total + bytes.size() > kSaveBytes) {
            engine::Log::Warning("Recorder: '{}' is left out of the starting save (unreadable or too big)",
                                 entry.path().string());
            incomplete = true;
            continue;
        }
        total += bytes.size();
        saveLines_.push_back(
            fmt::format(R"({{"file":{},"base64":"{}"}})", Quoted(name), ReplayFormat::Base64(bytes)));
    }

    screen_ = engine::Application::ScreenSize();
    online_ = platform::Reachability::SystemOnline();
    if (!settings.headless) {
        // A window run reads the machine's clocks and the network once a frame, and background reads
        // land on the next frame as they do headless, so the record can hand all of it back.
        platform::Reachability::SetSystemAnswer(online_);
        // A pin still in force would make the next two lines read the old pinned time instead of
        // the machine's.
        DeviceClock::Unpin();
        wall_ = DeviceClock::WallSeconds();
        monotonic_ = DeviceClock::MonotonicSeconds();
        DeviceClock::Pin(wall_, monotonic_);
        engine::Assets::SetLockstep(true);
    }
    header_ = {{"pawcareReplay", ReplayFormat::kVersion},
               {"seed", settings.seed},
               {"headless", settings.headless},
               {"clock", DeviceClock::WallSeconds()},
               {"monotonic", DeviceClock::MonotonicSeconds()},
               {"deviceTime", DeviceClock::DeviceTime()},
               {"screen", {static_cast<int>(screen_.x), static_cast<int>(screen_.y)}},
               {"online", online_},
               {"offline", platform::Reachability::ForcedOffline()},
               {"speed", engine::Time::Speed()},
               {"checkpointEvery", ReplayFormat::kCheckpointFrames},
               {"recordedAt", LocalStamp("%Y-%m-%d %H:%M:%S")}};
    if (incomplete) header_["saveIncomplete"] = true;
    header_["standIns"] = StandIns();

    if (!settings.file.empty()) {
        out_.open(settings.file, std::ios::binary | std::ios::trunc);
        out_ << header_.dump() << '\n';
        for (auto& l : saveLines_) out_ << l << '\n';
        // Flushing pushes the header and save out now, so a failed open or write shows in the
        // stream state before the run starts.
        out_.flush();
        if (!out_) {
            error = fmt::format("--record: cannot write '{}'", settings.file);
            out_.close();
            return false;
        }
    }

    engine::Input::SetHook([this](const engine::InputEvent& e) { return OnInput(e); });
    // The slot outlives every run; it reaches whichever recorder runs now.
    static bool focusHooked = false;
    if (!focusHooked) {
        focusHooked = true;
        engine::Application::FocusChanged().Add([](bool focused) {
            if (g_active) g_active->OnFocus(focused);
        });
    }
    logListener_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) OnError(line);
    });
    g_active = this;
    begun_ = true;
    return true;
}

void Recorder::Add(std::string text) {
    // Counted before the text is moved into the queue below, and without the newline; EndInput
    // subtracts the same size when it drops the line.
    flightBytes_ += text.size();
    if (out_.is_open()) {
        out_ << text << '\n';
        outBytes_ += text.size() + 1;
        // The line that crosses the limit is still written whole. Closing the file stops only the
        // record on disk, while the queue in memory goes on filling.
        if (outBytes_ > kRecordBytes) {
            engine::Log::Warning("--record: '{}' reached {} MB; the record stops here", settings_.file,
                                 kRecordBytes >> 20);
            out_.close();
        }
    }
    flight_.push_back({Frame(), std::move(text)});
}

void Recorder::NoteScreen() {
    engine::Vec2 size = engine::Application::ScreenSize();
    if (size.x == screen_.x && size.y == screen_.y) return;
    screen_ = size;
    Add(fmt::format(R"({{"f":{},"screen":[{},{}]}})", Frame(), static_cast<int>(size.x),
                    static_cast<int>(size.y)));
}

bool Recorder::OnInput(const engine::InputEvent& e) {
    using K = engine::InputEvent::Kind;
    if (e.kind == K::FrameStart) {
        armed_ = true;
        return true;
    }
    if (!armed_) return true;
    // The size has to be current before the position is converted with it, and its line must stand
    // ahead of the finger line that depends on it.
    NoteScreen();
    if (e.kind == K::CancelAll) {
        Add(fmt::format(R"({{"f":{},"cancelAll":true}})", Frame()));
        return true;
    }
    double x = 0, y = 0;
    ReplayFormat::ToReference(e.position, screen_, x, y);
    Add(fmt::format(R"({{"f":{},"finger":{},"phase":"{}","x":{},"y":{}}})", Frame(), e.fingerId,
                    PhaseName(e.kind), Finite(x), Finite(y)));
    return true;
}

void Recorder::OnFocus(bool focused) {
    if (armed_) Add(fmt::format(R"({{"f":{},"focus":{}}})", Frame(), focused));
}

void Recorder::Pref(const std::string& key, int value) {
    // Doubled braces are fmt's escape for single ones: key "coins" with value 5 on frame 120 gives
    // {"f":120,"pref":"coins","int":5}.
    if (armed_) Add(fmt::format(R"({{"f":{},"pref":{},"int":{}}})", Frame(), Quoted(key), value));
}
void Recorder::PrefString(const std::string& key, const std::string& value) {
    if (armed_) Add(fmt::format(R"({{"f":{},"pref":{},"text":{}}})", Frame(), Quoted(key), Quoted(value)));
}
void Recorder::Clock(double seconds) {
    if (armed_) Add(fmt::format(R"({{"f":{},"clock":{}}})", Frame(), Finite(seconds)));
}
void Recorder::Offline(bool offline) {
    if (armed_) Add(fmt::format(R"({{"f":{},"offline":{}}})", Frame(), offline));
}
void Recorder::Speed(float speed) {
    // The float is widened to double first, so 0.1f is written as 0.10000000149011612 and reads
    // back as exactly the same float.
    if (armed_) Add(fmt::format(R"({{"f":{},"speed":{}}})", Frame(), Finite(speed)));
}
void Recorder::Screenshot(const std::string& file) {
    // Only the last part of the path is kept: "/tmp/a/b.png" is noted as "b.png".
    std::string name = std::filesystem::path(file).filename().string();
    if (armed_) Add(fmt::format(R"({{"f":{},"shot":{}}})", Frame(), Quoted(name)));
}

// The prefix is a JSON object left open, such as {"f":600 and this call adds the remaining fields
// and the closing brace.
void Recorder::Checkpoint(std::string_view prefix) {
    ReplayFormat::Checkpoint c = ReplayFormat::Take();
    Add(fmt::format(R"({},"check":"{}","sections":{}}})", prefix, c.hash, c.sections.dump()));
}

void Recorder::EndInput() {
    if (!begun_) return;
    NoteScreen();
    int64_t f = Frame();
    if (!settings_.headless) {
        bool online = platform::Reachability::SystemOnline();
        // Only a change is written, since the header holds the state at the start.
        if (online != online_) {
            online_ = online;
            platform::Reachability::SetSystemAnswer(online);
            Add(fmt::format(R"({{"f":{},"net":{}}})", f, online));
        }
        // The pin is lifted just long enough to read both clocks. The values are kept because
        // FrameTime writes these same numbers into its line.
        platform::DeviceClock::Unpin();
        wall_ = platform::DeviceClock::WallSeconds();
        monotonic_ = platform::DeviceClock::MonotonicSeconds();
        platform::DeviceClock::Pin(wall_, monotonic_);
    }
    // Frame 0 passes this test too. The flush lets the lines up to this checkpoint survive a crash
    // of the process.
    if (f % ReplayFormat::kCheckpointFrames == 0) {
        Checkpoint(fmt::format(R"({{"f":{})", f));
        if (out_.is_open()) out_.flush();
    }
    armed_ = false;
    // The flight recorder keeps five minutes, and never more than its share of memory.
    while (!flight_.empty() && (flight_.front().frame < f - kFlightFrames || flightBytes_ > kFlightBytes)) {
        // Lines leave from the oldest end, and one exactly kFlightFrames old still stays. Once
        // anything is dropped flightCut_ remains set, which makes Save state the first frame it
        // still holds.
        flightBytes_ -= flight_.front().text.size();
        flight_.pop_front();
        flightCut_ = true;
    }
}

float Recorder::FrameTime(float measured) {
    // Headless runs get no such line. The measured time is returned unchanged, so recording does
    // not alter the frame.
    if (begun_ && !settings_.headless)
        Add(fmt::format(R"({{"f":{},"dt":{},"wall":{},"mono":{}}})", Frame(),
                        Finite(static_cast<double>(measured)), Finite(wall_), Finite(monotonic_)));
    return measured;
}

void Recorder::Finish(int exitCode) {
    if (!begun_) return;
    armed_ = false;
    // A file already closed at the size limit gets no end line, and a second call finds the file
    // closed and does nothing.
    if (out_.is_open()) {
        ReplayFormat::Checkpoint c = ReplayFormat::Take();
        out_ << fmt::format(R"({{"end":{},"check":"{}","sections":{},"exit":{}}})", Frame(), c.hash,
                            c.sections.dump(), exitCode)
             << '\n';
        out_.close();
        // Stream errors persist, so this test after closing also catches a write that failed
        // earlier. The logged error reaches OnError and can itself lead to a flight record.
        if (!out_) engine::Log::Error("--record: cannot write '{}'", settings_.file);
    }
}

void Recorder::OnError(std::string_view line) {
    // The first error is the one worth replaying; what follows is mostly its echo.
    if (saving_ || savedForError_ || lastSaveFrame_ == Frame()) return;
    savedForError_ = true;
    Save("error", line);
}

std::string Recorder::SaveFlightRecord(std::string_view reason, std::string_view note) {
    return g_active ? g_active->Save(reason, note) : std::string();
}

std::string Recorder::Save(std::string_view reason, std::string_view note) {
    namespace fs = std::filesystem;
    constexpr int kSavesPerRun = 10;
    // Attempts are counted, not successes, because the counter rises before anything is written.
    // An empty result means no file was made.
    if (saving_ || saves_ >= kSavesPerRun) return {};
    saving_ = true;
    saves_++;
    lastSaveFrame_ = Frame();

    // Works on a copy, so the reason and note of this save do not leak into the next one.
    nlohmann::json header = header_;
    header["reason"] = std::string(reason);
    if (!note.empty()) header["note"] = std::string(note);
    if (flightCut_) header["firstFrame"] = flight_.empty() ? Frame() : flight_.front().frame;
    nlohmann::json end = {{"end", Frame()}, {"reason", std::string(reason)}};
    if (reason == "error") {
        // The data folder differs between a run and its replay; the line is compared without it.
        std::string line(note);
        const std::string& folder = engine::Storage::DataFolder();
        // The search resumes 6 characters on, the length of "{data}", so the replacement is never
        // searched again. With the folder "/tmp/run", "/tmp/run/a.json" becomes "{data}/a.json".
        // An empty folder is ruled out because it would match everywhere.
        for (size_t at = line.find(folder); !folder.empty() && at != std::string::npos;
             at = line.find(folder, at + 6))
            line.replace(at, folder.size(), "{data}");
        end["error"] = line;
    }

    std::string text = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    // These are the files as they stood at Begin, even when the earliest input lines have since
    // been dropped.
    for (auto& l : saveLines_) text.append(l).push_back('\n');
    for (auto& l : flight_) text.append(l.text).push_back('\n');
    text.append(end.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)).push_back('\n');

    std::string folder = engine::Storage::PathOf("replays");
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The counter keeps names apart when one run saves twice within a second. The reason goes in
    // as it is, so it has to be usable in a file name.
    std::string path = fmt::format("{}/flight-{}-{}-{}.replay", folder, LocalStamp("%Y%m%d-%H%M%S"), saves_,
                                   std::string(reason));
    bool ok = !ec && engine::Storage::ReplaceFile(path, text, false);
    if (ok) {
        // Only the newest files stay.
        std::vector<fs::directory_entry> files;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            if (it->path().filename().string().starts_with("flight-") && it->path().extension() == ".replay")
                files.push_back(*it);
        // Newest first, with equal times settled by path so that the order is definite. A file
        // whose time cannot be read gets the earliest possible time and sorts last, among the
        // first to be removed.
        std::sort(files.begin(), files.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
            std::error_code e1, e2;
            auto ta = a.last_write_time(e1), tb = b.last_write_time(e2);
            return ta != tb ? ta > tb : a.path() > b.path();
        });
        // With two files more than kFlightFiles, the two at the end go. A failed removal is
        // ignored, as the new record is already written.
        for (size_t i = kFlightFiles; i < files.size(); ++i) fs::remove(files[i].path(), ec);
        engine::Log::Info("Flight record ({}) saved to '{}'", reason, path);
    } else {
        engine::Log::Warning("The flight record ({}) could not be saved in '{}'", reason, folder);
        path.clear();
    }
    // Cleared only after the result is logged, so everything logged during the save still counts
    // as part of it.
    saving_ = false;
    return path;
}

}  // namespace pawcare
