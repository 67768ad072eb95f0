/*
 * Draws a string as tinted quads. SDL_ttf rasterizes it in white into a fill texture and, with an
 * outline, a second edge texture. Draw derives a pixel size from the on-screen scale, compares it
 * and the other raster inputs with the cache, and calls Render only on a mismatch. Font handles
 * come from one table shared by all texts, so a setting left on a handle would reach other texts
 * too. PreferredSize measures through the same table without touching the cache.
 */
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Open fonts by file and pixel size. Closed at exit.
struct Fonts {
    // Keyed by resolved path, so two asset names that resolve to one file share a handle.
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    // An empty path is kept as well, so a font that was not found is not looked up again.
    std::map<std::string, std::string, std::less<>> resolved;
    // Assets already reported; a text that draws every frame logs its font failure once.
    std::set<std::string, std::less<>> missing;
    bool ready = false;

    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
    ~Fonts() {
        for (auto& [k, f] : open) TTF_CloseFont(f);
        if (ready) TTF_Quit();
    }

    // Starts SDL_ttf on first use and returns null on any failure. The table keeps ownership, so
    // callers must not close the font.
    TTF_Font* Get(const std::string& asset, int pixels) {
        if (!ready) {
            if (TTF_Init() != 0) {
                Log::Error("Text: SDL_ttf could not start: {}", TTF_GetError());
                return nullptr;
            }
            ready = true;
        }
        auto r = resolved.find(asset);
        if (r == resolved.end()) r = resolved.emplace(asset, Assets::Resolve(asset, {".otf", ".ttf"})).first;
        if (r->second.empty()) {
            if (missing.insert(asset).second)
                Log::Error("Font '{}' not found (looked for .otf and .ttf under '{}')", asset,
                           Assets::Root());
            return nullptr;
        }
        auto key = std::make_pair(r->second, pixels);
        if (auto it = open.find(key); it != open.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(r->second.c_str(), pixels);
        if (!f) {
            if (missing.insert(asset).second)
                Log::Error("Font '{}' could not be opened: {}", r->second, TTF_GetError());
            return nullptr;
        }
        open[key] = f;
        return f;
    }
};

Fonts& TheFonts() {
    static Fonts f;
    return f;
}

// Text is rendered in steps of an eighth of an octave so a pulsing label is not re-rendered each frame.
int PixelStep(float want) {
    // Rounds up to the next step: 48 gives log2 * 8 = 44.68, then 45, then 2^5.625 = 49.35, so 49
    // pixels. The 1e-3 keeps a size already on a step there: 64 stays 64 even if float noise lifts
    // it slightly, instead of jumping to 70.
    float stepped = std::exp2(std::ceil(std::log2(want) * 8 - 1e-3f) / 8);
    return std::clamp(static_cast<int>(std::lround(stepped)), 4, 400);
}

// Relies on TextAnchor listing three columns per row: LowerCenter is 7, so column 1 and row 2.
int Horizontal(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int Vertical(TextAnchor a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

// `wrap` is in pixels, and 0 breaks only at newlines. White lets the draw colour act as a plain
// tint.
std::shared_ptr<Texture> RenderSurface(TTF_Font* f, const std::string& text, int wrap) {
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap));
    if (!s) {
        Log::Error("Text '{}' could not be rendered: {}", text, TTF_GetError());
        return nullptr;
    }
    auto t = Texture::FromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

// Local y points up while the first row of the surface is its top, so v runs from 1 at the bottom
// to 0 at the top.
void DrawRectQuad(const Affine& m, const Rect& r, const Texture* tex, Color32 col) {
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
                 m.Apply({r.x, r.y + r.height})};
    static constexpr Vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Renderer::DrawQuad(tex, p, kUvs, col);
}

}  // namespace

Text::~Text() = default;

bool Text::Render(int pixelSize, int wrapPixels, int outlinePixels, int align) {
    // The key is stored before anything can fail. After a failure Draw finds a matching key with
    // no fill and skips, rather than retrying each frame.
    cache_ = {};
    cache_.text = text;
    cache_.font = font;
    cache_.pixelSize = pixelSize;
    cache_.wrapPixels = wrapPixels;
    cache_.outlinePixels = outlinePixels;
    cache_.align = align;
    cache_.generation = Renderer::Generation();
    TTF_Font* f = TheFonts().Get(font, pixelSize);
    if (!f) return false;
    renders_++;
    static constexpr int kAlign[3] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER,
                                      TTF_WRAPPED_ALIGN_RIGHT};
    // Set on each render, because another text may have left a different alignment on the shared
    // font.
    TTF_SetFontWrappedAlign(f, kAlign[align]);
    cache_.fill = RenderSurface(f, text, wrapPixels);
    if (outlinePixels > 0) {
        TTF_SetFontOutline(f, outlinePixels);
        // The outline widens a line on both sides, so the limit grows too: 300 with an outline of
        // 4 becomes 308. Zero must stay zero to keep wrapping off.
        cache_.edge = RenderSurface(f, text, wrapPixels > 0 ? wrapPixels + 2 * outlinePixels : 0);
        // Put back at once, or later fills and measurements with this font would include the
        // outline.
        TTF_SetFontOutline(f, 0);
    }
    return cache_.fill != nullptr;
}

void Text::Draw(const DrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    if (!rt || text.empty()) return;
    Color c = DrawColor();
    if (c.a * ctx.alpha <= 0) return;
    Affine m = ctx.worldToScreen * GetNode()->WorldMatrix();
    float unit = m.ApplyVector({1, 0}).Length();  // screen pixels per local unit
    float want = fontSize * unit;
    // Written as a negation so that NaN is rejected too; it also keeps zero and negative sizes
    // away from the logarithm.
    if (!(want >= 3)) return;
    int px = PixelStep(want);
    // Raster pixels per local unit: independent of the node's scale, so a pulse keeps the wrap.
    float rasterPerUnit = static_cast<float>(px) / fontSize;
    Rect r = rt->LocalRect();
    // At least 1, since 0 would turn wrapping off for a very narrow rectangle.
    int wrapPx = wrap ? std::max(1, static_cast<int>(r.width * rasterPerUnit)) : 0;
    int outlinePx = outline ? std::max(1, static_cast<int>(std::lround(outlineWidth * rasterPerUnit))) : 0;
    int align = Horizontal(alignment);
    // Colours and the vertical anchor are not in the key because they only affect the quads below.
    if (cache_.text != text || cache_.font != font || cache_.pixelSize != px || cache_.wrapPixels != wrapPx ||
        cache_.outlinePixels != outlinePx || cache_.align != align ||
        cache_.generation != Renderer::Generation())
        Render(px, wrapPx, outlinePx, align);
    if (!cache_.fill) return;

    float toLocal = 1.f / rasterPerUnit;
    float w = static_cast<float>(cache_.fill->Width()) * toLocal;
    float h = static_cast<float>(cache_.fill->Height()) * toLocal;
    float x = align == 0 ? r.x : align == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    int v = Vertical(alignment);
    float y = v == 0 ? r.y + r.height - h : v == 1 ? r.y + (r.height - h) * 0.5f : r.y;
    drawn_ = {x, y, w, h};
    if (cache_.edge) {
        // The edge texture extends past the fill by the outline on each side, so its quad starts
        // that much further out. It is drawn first to lie beneath the fill.
        float pad = static_cast<float>(outlinePx) * toLocal;
        Rect er{x - pad, y - pad, static_cast<float>(cache_.edge->Width()) * toLocal,
                static_cast<float>(cache_.edge->Height()) * toLocal};
        Color oc = outlineColor;
        oc.a *= c.a;
        DrawRectQuad(m, er, cache_.edge.get(), Color32::From(oc, ctx.alpha));
    }
    DrawRectQuad(m, drawn_, cache_.fill.get(), Color32::From(c, ctx.alpha));
}

// Measures at a whole pixel size and scales back: 20.4 is measured at 20 and multiplied by 1.02.
Vec2 Text::PreferredSize() {
    int px = std::max(1, static_cast<int>(std::lround(fontSize)));
    TTF_Font* f = TheFonts().Get(font, px);
    if (!f || text.empty()) return {};
    float scale = fontSize / static_cast<float>(px);
    int maxW = 0, lines = 0;
    size_t start = 0;
    // The <= counts the empty line after a trailing newline, so "a\n" is two lines high.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
        maxW = std::max(maxW, w);
        lines++;
        start = end + 1;
    }
    return {static_cast<float>(maxW) * scale, static_cast<float>(lines * TTF_FontLineSkip(f)) * scale};
}

}  // namespace engine
