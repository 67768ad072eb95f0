#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

// Sprites are loaded by asset path without extension: Sprite::Load("Sprites/UI/paw"). Components keep
// them as `std::shared_ptr<Sprite> sprite`; templates name the path.
namespace engine {

class Texture;

// A picture: our SVG art (rasterised at the size it is drawn at, so it is crisp on every screen),
// a PNG, or a texture made at run time (a camera's render texture).
//
// Native size is the picture's size in pixels at the reference resolution (the SVG's width and height).
// In the world it covers NativeSize() / pixelsPerUnit world units.
class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    // Cached by path. A missing or unreadable file is logged with the path and gives a sprite that
    // draws nothing (Valid() false), never null.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);
    // Drops the sprites nothing else holds, and their rasters.
    static void UnloadUnused();
    // Forgets every cached sprite (the ones still held keep working).
    static void ClearCache();

    const std::string& Path() const { return path_; }
    bool Valid() const { return valid_; }
    bool IsVector() const { return svg_ != nullptr; }
    Vec2 NativeSize() const { return nativeSize_; }
    Vec2 WorldSize() const { return pixelsPerUnit > 0 ? nativeSize_ / pixelsPerUnit : nativeSize_; }

    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};

    // A texture fit for drawing at `scale` target pixels per native pixel; null when there is none.
    // SVG art is rasterised in steps of a quarter octave, never below the reference scale of the
    // screen, and an existing raster up to twice the needed size is reused, so animating a sprite's
    // size does not re-rasterise it every frame.
    //
    // In a window, rasters are made on worker threads (RasterCache): a size not ready yet is asked
    // for and, meanwhile, the nearest raster there is stands in (or nothing, for a frame or two, when
    // there is none), so drawing never waits for the rasteriser. Headless frames rasterise at once,
    // so every screenshot shows the finished picture.
    const Texture* TextureFor(float scale);
    // Asks for the raster drawing at `scale` needs, ahead of drawing. Loading an SVG in a window asks
    // for the size that art drawn at its native size needs (PreparedScale). With a disk cache the
    // raster is only made sure of on disk: its pixels are read back and uploaded when it is first
    // drawn, so art that is loaded but not shown takes no memory.
    void Prepare(float scale);
    // In a window with a disk cache, rasters not drawn for `idleMs` are let go (the disk keeps them; a
    // later draw reads them back). Runs by itself about once a second; returns how many went.
    static int ReleaseIdle(double idleMs);
    static constexpr double kIdleMs = 5000;
    // The scale art is prepared at: a room's art at 100 pixels per unit on a screen 10 units tall
    // (UI art at its native size reuses the same raster).
    static float PreparedScale();
    // Whether rasters are made in the background (Auto: in a window) or at once (Auto: headless).
    enum class RasterMode { Auto, Background, Immediate };
    static void SetRasterMode(RasterMode mode);
    static bool RastersInBackground();
    // Rasters currently held (SVG only), and those known to be on disk.
    int RasterCount() const { return static_cast<int>(rasters_.size()); }
    int OnDiskCount() const { return static_cast<int>(onDisk_.size()); }

    // The intrinsic size an SVG document declares (width/height, else its viewBox), in pixels.
    // False when it declares neither.
    static bool ParseSvgSize(std::string_view svg, Vec2& size);

private:
    Sprite() = default;
    std::string path_;
    std::string fullPath_;
    std::shared_ptr<const std::string> svg_;
    uint64_t hash_ = 0;
    bool valid_ = false;
    Vec2 nativeSize_{};
    std::shared_ptr<Texture> fixed_;  // PNG upload or run-time texture
    bool fixedFromFile_ = false;
    struct Raster {
        std::shared_ptr<Texture> texture;
        uint64_t lastDrawn = 0;  // SDL ticks, for ReleaseIdle
    };
    std::map<int, Raster> rasters_;  // by quarter-octave step
    std::set<int> pending_;          // steps being rasterised in the background
    std::set<int> onDisk_;           // steps prepared in the disk cache, not held
    uint64_t generation_ = 0;
    void CheckGeneration();
    // The quarter-octave step for drawing at `scale`, and the raster size of a step, both capped at
    // the longer side of the screen and the renderer's largest texture.
    int StepFor(float scale) const;
    void SizeFor(int step, int& w, int& h) const;
    void RequestStep(int step);
    const Texture* Use(std::map<int, Raster>::iterator it);
};

}  // namespace engine
