#pragma once
#include <fmt/format.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// The debug log: console (stderr), an optional file, and a count of lines per level. Lines below the
// threshold are neither formatted, printed nor counted. The file is buffered: errors flush it at once
// (a crash right after an error still leaves it on disk), everything else when the app loop ends a
// frame (Flush) or the file is closed.
class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static bool Enabled(LogLevel level) { return level >= threshold_; }
    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        if (Enabled(LogLevel::Info)) Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        if (Enabled(LogLevel::Warning)) Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    // Returns false when the file cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();
    static void SetConsole(bool on);
    static bool ParseLevel(std::string_view text, LogLevel& out);

    static int Count(LogLevel level);
    static void ResetCounts();
    // The text of every line written since the last ResetCounts (for script conditions and tests).
    static bool Contains(std::string_view text);
    static const std::string& History();

    // Observers see every line that passes the threshold; used by tests and the harness.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    static int AddListener(Listener l);
    static void RemoveListener(int id);
    // Writes out what the file buffer holds, if anything was written since the last flush.
    static void Flush();

private:
    static inline LogLevel threshold_ = LogLevel::Info;
};

}  // namespace engine
