#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/RasterCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

std::unordered_map<std::string, std::shared_ptr<Sprite>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> cache;
    return cache;
}

// The value of attribute `name` inside one tag, or empty.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        bool startsWord = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t' ||
                                      tag[pos - 1] == '\r');
        size_t i = pos + name.size();
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) i++;
        if (startsWord && i < tag.size() && tag[i] == '=') {
            i++;
            while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) i++;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                char q = tag[i];
                size_t end = tag.find(q, i + 1);
                if (end != std::string_view::npos) return tag.substr(i + 1, end - i - 1);
            }
            return {};
        }
        pos = i;
    }
    return {};
}

// A length in pixels at 96 dpi, as SDL_image's SVG reader measures it. Percentages do not count.
bool ParseLength(std::string_view text, float& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || !(v > 0)) return false;
    std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
    while (!unit.empty() && unit.back() == ' ') unit.remove_suffix(1);
    float k = 0;
    if (unit.empty() || unit == "px")
        k = 1;
    else if (unit == "pt")
        k = 96.f / 72.f;
    else if (unit == "pc")
        k = 16;
    else if (unit == "mm")
        k = 96.f / 25.4f;
    else if (unit == "cm")
        k = 96.f / 2.54f;
    else if (unit == "in")
        k = 96;
    if (k == 0) return false;
    out = v * k;
    return true;
}

bool ParseViewBox(std::string_view text, Vec2& size) {
    float v[4];
    const char* p = text.data();
    const char* e = text.data() + text.size();
    for (float& f : v) {
        while (p < e && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n')) p++;
        auto [next, ec] = std::from_chars(p, e, f);
        if (ec != std::errc()) return false;
        p = next;
    }
    if (!(v[2] > 0) || !(v[3] > 0)) return false;
    size = {v[2], v[3]};
    return true;
}

constexpr int kStepsPerOctave = 4;

int StepForScale(float scale) {
    return static_cast<int>(std::ceil(std::log2(scale) * kStepsPerOctave - 1e-3f));
}

}  // namespace

bool Sprite::ParseSvgSize(std::string_view svg, Vec2& size) {
    size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return false;
    size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return false;
    std::string_view tag = svg.substr(start, end - start);
    float w = 0, h = 0;
    bool hasW = ParseLength(Attribute(tag, "width"), w);
    bool hasH = ParseLength(Attribute(tag, "height"), h);
    Vec2 box;
    bool hasBox = ParseViewBox(Attribute(tag, "viewBox"), box);
    if (hasW && hasH) {
        size = {w, h};
    } else if (hasBox) {
        // One side given: the other follows the viewBox's aspect.
        if (hasW)
            size = {w, w * box.y / box.x};
        else if (hasH)
            size = {h * box.x / box.y, h};
        else
            size = box;
    } else {
        return false;
    }
    // "inf", or a side so long that the other overflows, would reach the rasteriser as no size at all.
    constexpr float kMaxSide = 1e5f;
    return size.x > 0 && size.y > 0 && size.x <= kMaxSide && size.y <= kMaxSide;
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view path) {
    auto& cache = Cache();
    std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::shared_ptr<Sprite> s(new Sprite());
    s->path_ = key;
    s->fullPath_ = Assets::Resolve(path, {".svg", ".png"});
    if (s->fullPath_.empty()) {
        Log::Error("Sprite '{}' not found (looked for .svg and .png under '{}')", path, Assets::Root());
    } else if (s->fullPath_.ends_with(".svg")) {
        std::optional<std::string> text = Assets::ReadFile(s->fullPath_);
        Vec2 size;
        if (!text || text->find("<svg") == std::string::npos) {
            Log::Error("Sprite '{}': '{}' is not an SVG document", path, s->fullPath_);
        } else if (ParseSvgSize(*text, size)) {
            s->hash_ = RasterCache::Hash(*text);
            s->svg_ = std::make_shared<const std::string>(std::move(*text));
            s->nativeSize_ = size;
            s->valid_ = true;
        } else {
            // No declared size: let the reader find one from the drawing itself.
            SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
            SDL_Surface* surf = IMG_LoadSVG_RW(rw);
            SDL_RWclose(rw);
            if (surf && surf->w > 0 && surf->h > 0) {
                s->nativeSize_ = {static_cast<float>(surf->w), static_cast<float>(surf->h)};
                s->hash_ = RasterCache::Hash(*text);
                s->svg_ = std::make_shared<const std::string>(std::move(*text));
                s->valid_ = true;
                Log::Warning("Sprite '{}' declares no width/height or viewBox", path);
            } else {
                Log::Error("Sprite '{}': '{}' could not be read as SVG: {}", path, s->fullPath_,
                           IMG_GetError());
            }
            if (surf) SDL_FreeSurface(surf);
        }
    } else {
        SDL_Surface* surf = IMG_Load(s->fullPath_.c_str());
        if (surf) {
            s->nativeSize_ = {static_cast<float>(surf->w), static_cast<float>(surf->h)};
            s->valid_ = true;
            s->fixedFromFile_ = true;
            SDL_FreeSurface(surf);
        } else {
            Log::Error("Sprite '{}': '{}' could not be read: {}", path, s->fullPath_, IMG_GetError());
        }
    }
    cache[key] = s;
    if (s->IsVector() && RastersInBackground()) s->Prepare(PreparedScale());
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    std::shared_ptr<Sprite> s(new Sprite());
    s->pixelsPerUnit = pixelsPerUnit;
    if (texture) {
        s->nativeSize_ = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        s->fixed_ = std::move(texture);
        s->valid_ = true;
    }
    return s;
}

void Sprite::UnloadUnused() {
    std::erase_if(Cache(), [](const auto& kv) { return kv.second.use_count() == 1; });
}

void Sprite::ClearCache() {
    Cache().clear();
}

namespace {
Sprite::RasterMode g_rasterMode = Sprite::RasterMode::Auto;
// Finished rasters are uploaded before each frame is drawn, within a budget, so that a burst of them
// (a scene's worth) spreads over a few frames instead of stalling one.
constexpr double kUploadBudgetMs = 6;
}  // namespace

float Sprite::PreparedScale() {
    return std::max(Renderer::ReferenceScale(), Renderer::OutputSize().y / (10.f * 100.f));
}

bool Sprite::RastersInBackground() {
    if (!Renderer::IsReady() || g_rasterMode == RasterMode::Immediate) return false;
    return g_rasterMode == RasterMode::Background || !Renderer::IsHeadless();
}

void Sprite::SetRasterMode(RasterMode mode) {
    g_rasterMode = mode;
}

void Sprite::CheckGeneration() {
    if (generation_ == Renderer::Generation()) return;
    generation_ = Renderer::Generation();
    rasters_.clear();
    onDisk_.clear();
    if (fixedFromFile_) fixed_.reset();
}

namespace {
// No raster is longer than the screen (nor the renderer's largest texture): art drawn bigger than
// that is mostly off screen (a curtain blob grown over the whole screen) and is stretched instead.
float RasterLimit() {
    Vec2 screen = Renderer::OutputSize();
    float limit = static_cast<float>(Renderer::MaxTextureSize());
    float longest = std::max(screen.x, screen.y);
    return longest >= 1 ? std::min(limit, longest) : limit;
}
}  // namespace

int Sprite::StepFor(float scale) const {
    int step = StepForScale(scale);
    float longest = std::max(nativeSize_.x, nativeSize_.y);
    if (longest <= 0) return step;
    // Steps past the limit would all be the same raster: they share the first that reaches it.
    return std::min(step, StepForScale(RasterLimit() / longest));
}

void Sprite::SizeFor(int step, int& w, int& h) const {
    float s = std::exp2(static_cast<float>(step) / kStepsPerOctave);
    float longest = std::max(nativeSize_.x, nativeSize_.y) * s;
    float limit = RasterLimit();
    if (longest > limit) s *= limit / longest;
    w = std::max(1, static_cast<int>(std::ceil(nativeSize_.x * s - 1e-3f)));
    h = std::max(1, static_cast<int>(std::ceil(nativeSize_.y * s - 1e-3f)));
}

namespace {
// Finished rasters are collected before each frame is drawn, and idle ones let go once a second.
void InstallCollector() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Renderer::AddPass(Renderer::Pass::Prepare, -1000, [] {
        RasterCache::Collect(kUploadBudgetMs);
        static uint64_t lastSweep = 0;
        uint64_t now = SDL_GetTicks64();
        if (now - lastSweep >= 1000) {
            lastSweep = now;
            Sprite::ReleaseIdle(Sprite::kIdleMs);
        }
    });
}
}  // namespace

void Sprite::Prepare(float scale) {
    if (!valid_ || !IsVector() || !Renderer::IsReady()) return;
    CheckGeneration();
    int step = StepFor(std::max(std::isfinite(scale) ? scale : 1.f, Renderer::ReferenceScale()));
    auto it = rasters_.lower_bound(step);
    if (it != rasters_.end() && it->first <= step + kStepsPerOctave) return;
    if (!RastersInBackground()) {
        TextureFor(scale);
        return;
    }
    if (RasterCache::Folder().empty()) {
        RequestStep(step);
        return;
    }
    if (onDisk_.count(step) || pending_.count(step)) return;
    InstallCollector();
    int w = 0, h = 0;
    SizeFor(step, w, h);
    pending_.insert(step);
    std::weak_ptr<Sprite> weak = weak_from_this();
    uint64_t generation = Renderer::Generation();
    RasterCache::Warm(svg_, hash_, w, h, [weak, step, w, h, generation](bool onDisk, SDL_Surface* kept) {
        std::shared_ptr<Sprite> self = weak.lock();
        if (!self) {
            if (kept) SDL_FreeSurface(kept);
            return;
        }
        self->pending_.erase(step);
        if (onDisk) {
            // The disk outlives a renderer, but the set is cleared with the rasters: ask again then.
            if (generation == Renderer::Generation()) self->onDisk_.insert(step);
            return;
        }
        if (kept) {
            // Nowhere to keep it (a full or read-only data folder): held from now on, as before there
            // was a disk cache.
            self->CheckGeneration();
            std::shared_ptr<Texture> tex = Texture::FromSurface(kept);
            SDL_FreeSurface(kept);
            if (tex) self->rasters_[step] = {std::move(tex), SDL_GetTicks64()};
            return;
        }
        Log::Error("Sprite '{}' could not be rasterised at {}x{}", self->path_, w, h);
        self->valid_ = false;
    });
}

int Sprite::ReleaseIdle(double idleMs) {
    if (!RastersInBackground() || RasterCache::Folder().empty()) return 0;
    uint64_t now = SDL_GetTicks64();
    int released = 0;
    for (auto& [path, sprite] : Cache()) {
        if (!sprite->IsVector()) continue;
        for (auto it = sprite->rasters_.begin(); it != sprite->rasters_.end();) {
            if (static_cast<double>(now - it->second.lastDrawn) >= idleMs) {
                it = sprite->rasters_.erase(it);
                released++;
            } else {
                ++it;
            }
        }
    }
    return released;
}

const Texture* Sprite::Use(std::map<int, Raster>::iterator it) {
    it->second.lastDrawn = SDL_GetTicks64();
    return it->second.texture.get();
}

void Sprite::RequestStep(int step) {
    if (pending_.count(step)) return;
    InstallCollector();
    int w = 0, h = 0;
    SizeFor(step, w, h);
    pending_.insert(step);
    std::weak_ptr<Sprite> weak = weak_from_this();
    RasterCache::Request(svg_, hash_, w, h, [weak, step, w, h](SDL_Surface* surf) {
        std::shared_ptr<Sprite> self = weak.lock();
        if (!self) {
            if (surf) SDL_FreeSurface(surf);
            return;
        }
        self->pending_.erase(step);
        if (!surf) {
            Log::Error("Sprite '{}' could not be rasterised at {}x{}", self->path_, w, h);
            self->valid_ = false;
            return;
        }
        self->CheckGeneration();
        std::shared_ptr<Texture> tex = Texture::FromSurface(surf);
        SDL_FreeSurface(surf);
        if (tex) self->rasters_[step] = {std::move(tex), SDL_GetTicks64()};
    });
}

const Texture* Sprite::TextureFor(float scale) {
    if (!valid_ || !Renderer::IsReady()) return nullptr;
    CheckGeneration();
    if (fixedFromFile_ && !fixed_) {
        if (SDL_Surface* surf = IMG_Load(fullPath_.c_str())) {
            fixed_ = Texture::FromSurface(surf);
            SDL_FreeSurface(surf);
        }
        if (!fixed_) {
            Log::Error("Sprite '{}' could not be uploaded", path_);
            valid_ = false;
        }
    }
    if (!IsVector()) return fixed_.get();

    // The size it covers: a raster drawn at half its size costs the software renderer twice the
    // memory traffic for every pixel, and looks no better. (A sixteenth of the reference keeps a part
    // squashed to nothing from asking for ever smaller rasters.)
    float need = std::max(std::isfinite(scale) ? scale : 1.f, Renderer::ReferenceScale() / 16);
    int step = StepFor(need);
    auto near = rasters_.lower_bound(step);
    if (near != rasters_.end() && near->first <= step + kStepsPerOctave) return Use(near);
    if (RastersInBackground()) {
        // A size prepared on disk is read back rather than a new one made.
        auto prepared = onDisk_.lower_bound(step);
        RequestStep(prepared != onDisk_.end() && *prepared <= step + kStepsPerOctave ? *prepared : step);
        // Meanwhile the nearest raster stands in: the next larger one, else the largest smaller one.
        if (near != rasters_.end()) return Use(near);
        if (!rasters_.empty()) return Use(std::prev(rasters_.end()));
        return nullptr;
    }

    int w = 0, h = 0;
    SizeFor(step, w, h);
    SDL_Surface* surf = RasterCache::Rasterise(*svg_, hash_, w, h);
    std::shared_ptr<Texture> tex;
    if (surf) {
        tex = Texture::FromSurface(surf);
        SDL_FreeSurface(surf);
    } else {
        Log::Error("Sprite '{}' could not be rasterised at {}x{}: {}", path_, w, h, IMG_GetError());
    }
    if (!tex) {
        valid_ = false;
        return nullptr;
    }
    const Texture* raw = tex.get();
    rasters_[step] = {std::move(tex), SDL_GetTicks64()};
    return raw;
}

}  // namespace engine
