#pragma once
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Asset loading by path below the assets folder, without extension ("Data/PetData" finds
// Data/PetData.json, "Sprites/UI/paw" finds Sprites/UI/paw.svg or .png).
//
// Fields and calls other code relies on:
//   Assets::SetRoot(path)        the folder assets are read from (the --assets flag)
//   Assets::LoadText(path)       blocking; std::nullopt (and an error naming the path) when missing
//   Assets::LoadTextAsync(p, cb) read on a worker thread, cb runs on the main thread a frame later
namespace engine {

class Assets {
public:
    // Defaults to "assets" beside the executable.
    static void SetRoot(std::string path);
    static const std::string& Root();

    // The full file name of the first existing candidate: `path` itself when it already has one of
    // `extensions`, else `path` + each extension in turn. Empty when none exists.
    static std::string Resolve(std::string_view path, std::initializer_list<std::string_view> extensions);
    static bool Exists(std::string_view path, std::initializer_list<std::string_view> extensions);

    // A text asset (.json, else .txt). Missing or unreadable files are logged with the path.
    static std::optional<std::string> LoadText(std::string_view path);
    // Reads a whole file by its full name; no logging. Folders and files over kMaxFileBytes read as
    // nothing: a bad path must not stall the loader or fill memory.
    static std::optional<std::string> ReadFile(const std::string& fullPath);
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

    // Reads in the background; `done` runs on the main thread from the next frame on (never inside
    // this call), with std::nullopt when the file is missing (the error is logged then).
    using TextCallback = std::function<void(std::optional<std::string>)>;
    static void LoadTextAsync(std::string path, TextCallback done);
    // Requests not yet delivered.
    static int PendingCount();
    // Forgets every request not yet delivered (their callbacks never run).
    static void DropPending();
    // On, every background load answers exactly one frame after its request: headless frames do not
    // wait for the clock, so without it how many frames a file read takes would change a seeded run.
    static void SetLockstep(bool lockstep);
};

}  // namespace engine
