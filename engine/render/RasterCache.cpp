#include "engine/render/RasterCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'P', 'C', 'R', '1'};

// Rasters made from their documents so far (the rest were read from the disk).
std::atomic<int> g_rasterised{0};

// The answer to a job: the surface (null when there is none to hand over) and whether the raster is
// on disk.
using Reply = std::function<void(SDL_Surface*, bool)>;

struct Job {
    std::shared_ptr<const std::string> svg;
    uint64_t hash;
    int w, h;
    Reply done;
    std::string folder;
    bool keep = true;  // false: only make sure the file is there (RasterCache::Warm)
};

struct Finished {
    SDL_Surface* surface;
    bool onDisk;
    Reply done;
};

std::string FileFor(const std::string& folder, uint64_t hash, int w, int h) {
    char name[64];
    std::snprintf(name, sizeof name, "/%016llx-%dx%d.px", static_cast<unsigned long long>(hash), w, h);
    return folder + name;
}

// The rasteriser keeps the picture's shape, so what it makes for a w x h request can be a pixel
// larger or smaller; a file is named by the size asked for and holds the size made.
bool SizeFits(int32_t madeW, int32_t madeH, int w, int h) {
    return madeW > 0 && madeH > 0 && std::abs(madeW - w) <= 2 && std::abs(madeH - h) <= 2;
}

// The magic and the size a raster file starts with; false for anything else.
bool ReadHeader(std::FILE* f, int w, int h, int32_t size[2]) {
    char magic[4];
    return std::fread(magic, 1, 4, f) == 4 && std::memcmp(magic, kMagic, 4) == 0 &&
           std::fread(size, 4, 2, f) == 2 && SizeFits(size[0], size[1], w, h);
}

// A raster written by an earlier run: the magic, width and height, then the rows. Anything else
// (a torn or foreign file) is ignored and written again.
SDL_Surface* ReadRaster(const std::string& path, int requestW, int requestH) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    int32_t size[2];
    SDL_Surface* s = nullptr;
    if (ReadHeader(f, requestW, requestH, size)) {
        const int w = size[0], h = size[1];
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        bool ok = s != nullptr;
        for (int y = 0; ok && y < h; ++y)
            ok = std::fread(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch, 4,
                            static_cast<size_t>(w), f) == static_cast<size_t>(w);
        // Nothing may follow the rows.
        if (ok) ok = std::fgetc(f) == EOF;
        if (!ok && s) {
            SDL_FreeSurface(s);
            s = nullptr;
        }
    }
    std::fclose(f);
    return s;
}

// Written beside its place and renamed over it, so a reader never sees half a file.
void WriteRaster(const std::string& folder, const std::string& path, const SDL_Surface* s) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string tmp = path + ".tmp" + std::to_string(reinterpret_cast<uintptr_t>(s) & 0xffff);
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return;
    int32_t size[2] = {s->w, s->h};
    bool ok = std::fwrite(kMagic, 1, 4, f) == 4 && std::fwrite(size, 4, 2, f) == 2;
    for (int y = 0; ok && y < s->h; ++y)
        ok = std::fwrite(static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch, 4,
                         static_cast<size_t>(s->w), f) == static_cast<size_t>(s->w);
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
}

constexpr uintmax_t kHeaderBytes = 12;  // the magic, then width and height

// A whole raster file for this request is already there (its pixels are checked when it is read).
bool OnDisk(const std::string& path, int w, int h) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int32_t size[2];
    bool header = ReadHeader(f, w, h, size);
    std::fclose(f);
    std::error_code ec;
    uintmax_t bytes = std::filesystem::file_size(path, ec);
    return header && !ec && bytes == kHeaderBytes + 4u * static_cast<uintmax_t>(size[0]) * size[1];
}

SDL_Surface* Make(const std::string& svg, uint64_t hash, int w, int h, const std::string& folder) {
    std::string path = folder.empty() ? std::string() : FileFor(folder, hash, w, h);
    if (!path.empty())
        if (SDL_Surface* s = ReadRaster(path, w, h)) return s;
    g_rasterised++;
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    SDL_Surface* s = raw;
    if (raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (!s) return nullptr;
    }
    if (!path.empty() && !SDL_MUSTLOCK(s)) WriteRaster(folder, path, s);
    return s;
}

class Workers {
public:
    static Workers& Get() {
        static Workers w;
        return w;
    }

    void Add(Job job) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (threads_.empty()) Start();
            jobs_.push_back(std::move(job));
            if (pending_++ == 0) {
                burstStart_ = SDL_GetPerformanceCounter();
                burstJobs_ = 0;
                burstRasterised_ = g_rasterised;
            }
            burstJobs_++;
        }
        wake_.notify_one();
    }

    int Collect(double budgetMs) {
        Uint64 start = SDL_GetPerformanceCounter();
        double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
        int ran = 0;
        for (;;) {
            Finished r;
            {
                std::lock_guard<std::mutex> lock(m_);
                if (finished_.empty()) break;
                r = std::move(finished_.front());
                finished_.pop_front();
                pending_--;
            }
            r.done(r.surface, r.onDisk);
            ran++;
            if (Pending() == 0) LogBurst();
            if (budgetMs >= 0 && static_cast<double>(SDL_GetPerformanceCounter() - start) / perMs >= budgetMs)
                break;
        }
        return ran;
    }

    int Pending() {
        std::lock_guard<std::mutex> lock(m_);
        return pending_;
    }

    // How long a run of requests (a scene's art) took from the first to the last, and how much of it
    // the disk held. A picture or two drawn for the first time is no news.
    static constexpr int kLoggedBurst = 8;
    void LogBurst() {
        if (burstJobs_ < kLoggedBurst) return;
        double ms = static_cast<double>(SDL_GetPerformanceCounter() - burstStart_) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
        int made = g_rasterised - burstRasterised_;
        Log::Info("Art ready: {} rasters in {:.0f} ms ({} rasterised, {} from the disk cache)", burstJobs_,
                  ms, made, burstJobs_ - made);
    }

    void Drain() {
        {
            std::unique_lock<std::mutex> lock(m_);
            idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
        }
        Collect(-1);
    }

private:
    Workers() = default;
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
        for (auto& r : finished_)
            if (r.surface) SDL_FreeSurface(r.surface);
    }

    // A share of the cores: the main thread and the renderer keep the rest.
    void Start() {
        unsigned n = std::thread::hardware_concurrency();
        int count = std::clamp(static_cast<int>(n) / 2, 1, 4);
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Loop(); });
    }

    void Loop() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                busy_++;
            }
            SDL_Surface* s = nullptr;
            bool there = false;
            if (job.keep) {
                s = Make(*job.svg, job.hash, job.w, job.h, job.folder);
            } else if (!job.folder.empty()) {
                // Warming hands the pixels over only when the disk could not take them (full, or not
                // writable): then they are held like any drawn raster.
                std::string path = FileFor(job.folder, job.hash, job.w, job.h);
                there = OnDisk(path, job.w, job.h);
                if (!there) {
                    s = Make(*job.svg, job.hash, job.w, job.h, job.folder);
                    there = s && OnDisk(path, job.w, job.h);
                    if (there) {
                        SDL_FreeSurface(s);
                        s = nullptr;
                    }
                }
            }
            {
                std::lock_guard<std::mutex> lock(m_);
                finished_.push_back({s, there, std::move(job.done)});
                busy_--;
            }
            idle_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::deque<Finished> finished_;
    std::vector<std::thread> threads_;
    int pending_ = 0;
    Uint64 burstStart_ = 0;
    int burstJobs_ = 0, burstRasterised_ = 0;
    int busy_ = 0;
    bool stop_ = false;
};

std::string& FolderRef() {
    static std::string folder;
    return folder;
}

}  // namespace

void RasterCache::SetFolder(std::string folder) {
    FolderRef() = std::move(folder);
}

const std::string& RasterCache::Folder() {
    return FolderRef();
}

int RasterCache::RasterisedCount() {
    return g_rasterised;
}

uint64_t RasterCache::Hash(std::string_view data) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : data) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

SDL_Surface* RasterCache::Rasterise(const std::string& svg, uint64_t hash, int w, int h) {
    return Make(svg, hash, w, h, FolderRef());
}

void RasterCache::Request(std::shared_ptr<const std::string> svg, uint64_t hash, int w, int h, Done done) {
    Reply answer = [done = std::move(done)](SDL_Surface* s, bool) { done(s); };
    Workers::Get().Add({std::move(svg), hash, w, h, std::move(answer), FolderRef()});
}

void RasterCache::Warm(std::shared_ptr<const std::string> svg, uint64_t hash, int w, int h, Warmed done) {
    Reply answer = [done = std::move(done)](SDL_Surface* s, bool onDisk) { done(onDisk, s); };
    Workers::Get().Add({std::move(svg), hash, w, h, std::move(answer), FolderRef(), false});
}

int RasterCache::Collect(double budgetMs) {
    return Workers::Get().Collect(budgetMs);
}

int RasterCache::Pending() {
    return Workers::Get().Pending();
}

void RasterCache::Drain() {
    Workers::Get().Drain();
}

}  // namespace engine
