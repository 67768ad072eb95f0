#pragma once
#include <map>
#include <memory>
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
class Sprite {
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
    bool IsVector() const { return !svg_.empty(); }
    Vec2 NativeSize() const { return nativeSize_; }
    Vec2 WorldSize() const { return pixelsPerUnit > 0 ? nativeSize_ / pixelsPerUnit : nativeSize_; }

    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};

    // A texture fit for drawing at `scale` target pixels per native pixel; null when there is none.
    // SVG art is rasterised in steps of a quarter octave, never below the reference scale of the
    // screen, and an existing raster up to twice the needed size is reused, so animating a sprite's
    // size does not re-rasterise it every frame.
    const Texture* TextureFor(float scale);
    // Rasters currently held (SVG only).
    int RasterCount() const { return static_cast<int>(rasters_.size()); }

    // The intrinsic size an SVG document declares (width/height, else its viewBox), in pixels.
    // False when it declares neither.
    static bool ParseSvgSize(std::string_view svg, Vec2& size);

private:
    Sprite() = default;
    std::string path_;
    std::string fullPath_;
    std::string svg_;
    bool valid_ = false;
    Vec2 nativeSize_{};
    std::shared_ptr<Texture> fixed_;  // PNG upload or run-time texture
    bool fixedFromFile_ = false;
    std::map<int, std::shared_ptr<Texture>> rasters_;  // by quarter-octave step
    uint64_t generation_ = 0;
};

}  // namespace engine
