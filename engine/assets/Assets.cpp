#include "engine/assets/Assets.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string DefaultRoot() {
    // No base path on Android: assets there are read relative to the package.
    std::string root = "assets";
    if (char* base = SDL_GetBasePath()) {
        root = std::string(base) + "assets";
        SDL_free(base);
    }
    return root;
}

std::string& RootRef() {
    static std::string root = DefaultRoot();
    return root;
}

std::string Join(std::string_view path) {
    const std::string& root = RootRef();
    if (root.empty() || (!path.empty() && path.front() == '/')) return std::string(path);
    std::string full = root;
    if (full.back() != '/') full += '/';
    full += path;
    return full;
}

// A folder opens like a file on Linux and reports a size near 2^63; it is no asset.
bool IsFolderOrDevice(const std::string& full) {
    struct stat st {};
    return ::stat(full.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool FileExists(const std::string& full) {
    if (IsFolderOrDevice(full)) return false;
    // SDL_RWFromFile also reaches into the Android package, where stat cannot.
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

bool HasExtension(std::string_view path, std::string_view ext) {
    return path.size() > ext.size() && path.substr(path.size() - ext.size()) == ext;
}

// One background reader. Results wait in `done` until the frame hook hands them to the main thread.
struct AsyncLoader {
    struct Job {
        uint64_t id;
        std::string path;
        Assets::TextCallback callback;
        uint64_t requestTick;
        std::string fullPath;
        std::optional<std::string> text;
        uint64_t generation = 0;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;  // a job reached `done`
    std::deque<Job> queue;
    std::optional<uint64_t> inFlight;  // the request tick of the job the worker reads now
    bool lockstep = false;
    std::vector<Job> done;
    std::thread worker;
    bool stop = false;
    int hook = 0;
    uint64_t tick = 0;  // frames seen by the delivery hook
    int pending = 0;
    uint64_t generation = 0;  // bumped by DropPending; older jobs are forgotten

    ~AsyncLoader() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    void Start() {
        if (worker.joinable()) return;
        worker = std::thread([this] { Run(); });
        hook = Engine::AddHook(FramePhase::Input, [this] { Deliver(); });
    }

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stop || !queue.empty(); });
                if (stop) return;
                job = std::move(queue.front());
                queue.pop_front();
                inFlight = job.requestTick;
            }
            if (!job.fullPath.empty()) job.text = Assets::ReadFile(job.fullPath);
            {
                std::lock_guard lock(mutex);
                inFlight.reset();
                done.push_back(std::move(job));
            }
            finished.notify_all();
        }
    }

    // Whether a job requested before `t` is still queued or being read.
    bool Unfinished(uint64_t t) const {
        if (inFlight && *inFlight < t) return true;
        return std::any_of(queue.begin(), queue.end(), [t](const Job& j) { return j.requestTick < t; });
    }

    void Deliver() {
        tick++;
        std::vector<Job> ready;
        {
            std::unique_lock lock(mutex);
            if (lockstep) finished.wait(lock, [this] { return !Unfinished(tick); });
            std::erase_if(done, [this](const Job& j) { return j.generation != generation; });
            for (auto it = done.begin(); it != done.end();) {
                if (it->requestTick < tick) {
                    ready.push_back(std::move(*it));
                    it = done.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Callbacks run in request order, outside the lock: they may ask for more.
        std::sort(ready.begin(), ready.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
        for (auto& job : ready) {
            pending--;
            if (!job.text)
                Log::Error(
                    "Asset '{}' could not be read (looked under '{}'; folders and files over {} MB are not "
                    "read)",
                    job.path, RootRef(), Assets::kMaxFileBytes >> 20);
            if (job.callback) job.callback(std::move(job.text));
        }
    }
};

AsyncLoader& Loader() {
    static AsyncLoader loader;
    return loader;
}

uint64_t g_nextJob = 1;

}  // namespace

void Assets::SetRoot(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    RootRef() = std::move(path);
}

const std::string& Assets::Root() {
    return RootRef();
}

std::string Assets::Resolve(std::string_view path, std::initializer_list<std::string_view> extensions) {
    for (std::string_view ext : extensions) {
        if (HasExtension(path, ext)) {
            std::string full = Join(path);
            return FileExists(full) ? full : std::string();
        }
    }
    for (std::string_view ext : extensions) {
        std::string full = Join(path);
        full += ext;
        if (FileExists(full)) return full;
    }
    return {};
}

bool Assets::Exists(std::string_view path, std::initializer_list<std::string_view> extensions) {
    return !Resolve(path, extensions).empty();
}

std::optional<std::string> Assets::ReadFile(const std::string& fullPath) {
    if (IsFolderOrDevice(fullPath)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::string text;
    Sint64 size = SDL_RWsize(rw);
    if (size > static_cast<Sint64>(kMaxFileBytes)) {
        SDL_RWclose(rw);
        return std::nullopt;
    }
    if (size > 0) text.reserve(static_cast<size_t>(size));
    char buffer[16384];
    for (;;) {
        size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
        if (n == 0) break;
        if (text.size() + n > kMaxFileBytes) {
            SDL_RWclose(rw);
            return std::nullopt;
        }
        text.append(buffer, n);
    }
    SDL_RWclose(rw);
    return text;
}

std::optional<std::string> Assets::LoadText(std::string_view path) {
    std::string full = Resolve(path, {".json", ".txt"});
    std::optional<std::string> text;
    if (!full.empty()) text = ReadFile(full);
    if (!text)
        Log::Error(
            "Asset '{}' could not be read (looked under '{}'; folders and files over {} MB are not read)",
            path, RootRef(), kMaxFileBytes >> 20);
    return text;
}

void Assets::LoadTextAsync(std::string path, TextCallback done) {
    AsyncLoader& l = Loader();
    l.Start();
    // Resolving is a few opens; doing it here keeps the root read on the main thread only.
    std::string full = Resolve(path, {".json", ".txt"});
    std::lock_guard lock(l.mutex);
    l.pending++;
    AsyncLoader::Job job{g_nextJob++,     std::move(path), std::move(done), l.tick,
                         std::move(full), std::nullopt,    l.generation};
    // Missing files go through the queue too, so answers come in request order.
    l.queue.push_back(std::move(job));
    l.wake.notify_one();
}

void Assets::SetLockstep(bool lockstep) {
    AsyncLoader& l = Loader();
    std::lock_guard lock(l.mutex);
    l.lockstep = lockstep;
}

int Assets::PendingCount() {
    return Loader().pending;
}

void Assets::DropPending() {
    AsyncLoader& l = Loader();
    std::lock_guard lock(l.mutex);
    // A job the worker holds right now still lands in `done`; its old generation gets it dropped.
    l.queue.clear();
    l.done.clear();
    l.pending = 0;
    l.generation++;
}

}  // namespace engine
