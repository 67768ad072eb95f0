/*
 * Sends each accepted line to the console, the optional file, an in-memory history and the
 * registered listeners, in that order. All of it shares one LogState, while the threshold lives in
 * the class. The unflushed flag links Write to Flush, so a flush with nothing pending costs no
 * I/O.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace engine {
namespace {

struct LogState {
    bool console = true;
    std::FILE* file = nullptr;
    bool unflushed = false;
    std::array<int, 3> counts{};
    std::string history;
    std::map<int, Log::Listener> listeners;
    int nextListener = 1;
};

// Built on first use, so logging from another file's static initializer finds it ready.
LogState& State() {
    static LogState s;
    return s;
}

// Keeps the searchable history bounded on long runs; the oldest half goes first.
constexpr size_t kHistoryLimit = 4u << 20;

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    // Checked again here because Error and direct callers arrive without a check.
    if (!Enabled(level)) return;
    s.counts[static_cast<int>(level)]++;
    if (s.console) fmt::print(stderr, "[{}] {}\n", LevelName(level), message);
    if (s.file) {
        fmt::print(s.file, "[{}] {}\n", LevelName(level), message);
        // An error's flush also writes out the earlier buffered lines, since they share the
        // stream.
        s.unflushed = level != LogLevel::Error;
        if (!s.unflushed) std::fflush(s.file);
    }
    // Trimmed before appending, so the size may pass the limit by one message. The cut is by bytes
    // and can leave a partial first line.
    if (s.history.size() > kHistoryLimit) s.history.erase(0, s.history.size() / 2);
    s.history.append(message);
    s.history.push_back('\n');
    // Listeners may add or remove listeners while they run.
    auto copy = s.listeners;
    // Walking the copy means a listener removed during the walk still gets this line, and one
    // added waits for the next.
    for (auto& [id, l] : copy) l(level, message);
}

bool Log::OpenFile(const std::string& path) {
    // The old file is closed even if the new one then fails to open.
    CloseFile();
    State().file = std::fopen(path.c_str(), "w");
    if (!State().file) return false;
    // The process may end without closing it (a script's exit, a signal): write it out then too.
    static bool registered = false;
    // State() was built earlier, so at exit this handler runs before LogState is destroyed. A
    // failed registration is retried on the next OpenFile.
    if (!registered) registered = std::atexit([] { Log::Flush(); }) == 0;
    return true;
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetLevel(LogLevel level) {
    threshold_ = level;
}
LogLevel Log::GetLevel() {
    return threshold_;
}

void Log::Flush() {
    LogState& s = State();
    if (!s.file || !s.unflushed) return;
    std::fflush(s.file);
    s.unflushed = false;
}
void Log::SetConsole(bool on) {
    State().console = on;
}

// Matches exact lowercase names; on failure `out` keeps its value.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    if (text == "info")
        out = LogLevel::Info;
    else if (text == "warning")
        out = LogLevel::Warning;
    else if (text == "error")
        out = LogLevel::Error;
    else
        return false;
    return true;
}

int Log::Count(LogLevel level) {
    return State().counts[static_cast<int>(level)];
}

void Log::ResetCounts() {
    State().counts = {};
    State().history.clear();
}

bool Log::Contains(std::string_view text) {
    return State().history.find(text) != std::string::npos;
}
const std::string& Log::History() {
    return State().history;
}

int Log::AddListener(Listener l) {
    int id = State().nextListener++;
    State().listeners.emplace(id, std::move(l));
    return id;
}

void Log::RemoveListener(int id) {
    State().listeners.erase(id);
}

}  // namespace engine
