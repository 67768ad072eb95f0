#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The app's persistent data folder and crash-safe whole-file text in it.
//
// A write goes to "<name>.tmp", is synced, the current file becomes the previous copy "<name>.bak", the new
// file is renamed into place and the folder is synced. A reader takes the current file, or the previous
// copy when the current one is damaged; when both are damaged they are set aside (renamed, never deleted).
class Storage {
public:
    // The per-app folder that SDL names after the organisation and app; used until SetDataFolder is called.
    static void SetAppIdentity(std::string organisation, std::string app);
    // Moves the save to `path` (created if needed). The open preferences store is flushed and closed; it
    // reloads from the new folder on its next use.
    static void SetDataFolder(const std::string& path);
    // Without a trailing separator.
    static const std::string& DataFolder();
    static std::string PathOf(std::string_view fileName);

    // A file name that stays inside the data folder: not empty, not "." or "..", no separators, no NUL.
    static bool IsSafeFileName(std::string_view name);

    enum class ReadStatus { Missing, Ok, FromBackup, Damaged };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string text;  // set for Ok and FromBackup
    };
    using Validator = std::function<bool(std::string_view text)>;

    // Whole-file text in the data folder. Unsafe names are refused with an error. `valid` decides whether
    // a copy is readable (any content is, without one). Falling back to the previous copy logs a warning
    // and puts that copy back in place; two damaged copies log an error and are set aside.
    static bool WriteText(std::string_view fileName, std::string_view text);
    static ReadResult ReadText(std::string_view fileName, const Validator& valid = {});
    static bool Exists(std::string_view fileName);

    // Building blocks, for stores that keep their own format. Paths are full paths.
    // Writes `text` to path + ".tmp", syncs it and renames it over `path`; with keepPrevious the old file
    // becomes path + ".bak" first. Syncs the folder. False (with an error logged) when any step fails.
    static bool ReplaceFile(const std::string& path, std::string_view text, bool keepPrevious);
    static bool ReadWholeFile(const std::string& path, std::string& out);
    // Renames a damaged file to path + ".damaged-N" (the first free N) and returns the new path.
    static std::string SetAside(const std::string& path);
    static void SyncFolderOf(const std::string& path);
};

}  // namespace engine
