/*
 * Stores whole text files in one data folder so that an interrupted write still leaves a readable
 * copy. WriteText and ReadText check the name, turn it into a full path with PathOf and then work
 * on three siblings: the file, its .tmp and its .bak. ReplaceFile moves data through them in a
 * fixed order, and ReadText relies on that order to tell how far a write got. The folder is held
 * in one process-wide record, filled on first use or by SetDataFolder.
 */
#include "engine/storage/Storage.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

namespace engine {
namespace {

struct Folders {
    std::string organisation = "PawCare";
    std::string app = "PawCare";
    std::string dataFolder;  // empty until resolved or set
};

Folders& F() {
    static Folders f;
    return f;
}

// Stops at one character so that the root folder survives: "/data//" becomes "/data" while "/"
// stays as it is.
std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// write() may take fewer bytes than offered, so the loop resumes behind the last accepted byte. On
// false, errno still holds the reason for ReplaceFile to report.
bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Has no effect on the path once DataFolder has resolved it, because the result is cached.
void Storage::SetAppIdentity(std::string organisation, std::string app) {
    F().organisation = std::move(organisation);
    F().app = std::move(app);
}

void Storage::SetDataFolder(const std::string& path) {
    // Close flushes the store, which has to happen while DataFolder still names the old folder.
    Prefs::Close();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("Data folder '{}' cannot be created: {}", path, ec.message());
    // An empty dataFolder means "not resolved yet", so an empty path is stored as ".".
    F().dataFolder = StripTrailingSeparators(path.empty() ? std::string(".") : path);
}

const std::string& Storage::DataFolder() {
    Folders& f = F();
    if (f.dataFolder.empty()) {
        if (char* pref = SDL_GetPrefPath(f.organisation.c_str(), f.app.c_str())) {
            f.dataFolder = StripTrailingSeparators(pref);
            SDL_free(pref);
        } else {
            Log::Error("No per-app data folder ({}); saving in the working folder", SDL_GetError());
            f.dataFolder.assign(1, '.');  // assign() sidesteps a false -Wrestrict of GCC 12 at -O3
        }
    }
    return f.dataFolder;
}

std::string Storage::PathOf(std::string_view fileName) {
    std::string path = DataFolder();
    path.push_back('/');
    path.append(fileName);
    return path;
}

bool Storage::IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // A NUL would cut the path short in c_str(), so the file opened would not be the one named.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

// A rename reaches the disk only when the folder holding the entry is synced too.
void Storage::SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder.assign(1, '.');
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Storage::ReplaceFile(const std::string& path, std::string_view text, bool keepPrevious) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write '{}': {}", tmp, std::strerror(errno));
        return false;
    }
    // Synced before any rename; otherwise a power cut could leave the new name on a file whose
    // contents never arrived.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved here because close() may overwrite errno before the message is built.
    int err = errno;
    ::close(fd);
    if (!ok) {
        Log::Error("Cannot write '{}': {}", tmp, std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    // Until the next rename no file is called `path`; ReadText bridges that gap with .tmp or .bak.
    // Failing to keep the old copy only warns, and the new file still goes in.
    if (keepPrevious && FileExists(path) && ::rename(path.c_str(), (path + ".bak").c_str()) != 0)
        Log::Warning("Cannot keep the previous copy of '{}': {}", path, std::strerror(errno));
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot replace '{}': {}", path, std::strerror(errno));
        return false;
    }
    SyncFolderOf(path);
    return true;
}

// On false, `out` may hold part of the file, which is why ReadText clears its text before giving
// up.
bool Storage::ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// With ".damaged-1" taken the file becomes ".damaged-2". Returns an empty string when the rename
// fails or all 9999 numbers are used.
std::string Storage::SetAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        if (::access(aside.c_str(), F_OK) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            Log::Error("Cannot set aside '{}': {}", path, std::strerror(errno));
            return {};
        }
        SyncFolderOf(path);
        return aside;
    }
    return {};
}

bool Storage::Exists(std::string_view fileName) {
    if (!IsSafeFileName(fileName)) return false;
    std::string path = PathOf(fileName);
    // A lone .bak counts because ReadText can restore from it.
    return FileExists(path) || FileExists(path + ".bak");
}

bool Storage::WriteText(std::string_view fileName, std::string_view text) {
    if (!IsSafeFileName(fileName)) {
        Log::Error("Refused to write '{}': the name would leave the data folder", fileName);
        return false;
    }
    return ReplaceFile(PathOf(fileName), text, true);
}

Storage::ReadResult Storage::ReadText(std::string_view fileName, const Validator& valid) {
    ReadResult result;
    if (!IsSafeFileName(fileName)) {
        Log::Error("Refused to read '{}': the name would leave the data folder", fileName);
        return result;
    }
    const std::string path = PathOf(fileName);
    const std::string bak = path + ".bak";
    const std::string tmp = path + ".tmp";
    auto readable = [&](const std::string& p, std::string& text) {
        return ReadWholeFile(p, text) && (!valid || valid(text));
    };

    const bool hasCurrent = FileExists(path);
    if (hasCurrent && readable(path, result.text)) {
        result.status = ReadStatus::Ok;
        return result;
    }
    // A write that stopped between its two renames leaves its finished file as .tmp. Without a validator
    // a half-written .tmp could not be told from a finished one, so it is trusted only with one.
    if (!hasCurrent && valid && FileExists(tmp) && readable(tmp, result.text)) {
        if (::rename(tmp.c_str(), path.c_str()) == 0) SyncFolderOf(path);
        result.status = ReadStatus::Ok;
        return result;
    }
    const bool hasBackup = FileExists(bak);
    if (hasBackup && readable(bak, result.text)) {
        Log::Warning("'{}' is {}; using its previous copy", path, hasCurrent ? "damaged" : "missing");
        if (hasCurrent) SetAside(path);
        // Without keepPrevious, because moving `path` to .bak could overwrite the good copy just
        // read.
        ReplaceFile(path, result.text, false);
        result.status = ReadStatus::FromBackup;
        return result;
    }
    result.text.clear();
    if (!hasCurrent && !hasBackup) return result;  // never written
    std::string asideCurrent = hasCurrent ? SetAside(path) : std::string();
    std::string asideBackup = hasBackup ? SetAside(bak) : std::string();
    Log::Error("'{}' and its previous copy are unreadable; set aside as '{}' and '{}'", path, asideCurrent,
               asideBackup);
    result.status = ReadStatus::Damaged;
    return result;
}

}  // namespace engine
