#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

// Fields for templates: text, fontSize, color, alignment ("UpperLeft" … "LowerRight"), wrap,
// outline, outlineColor, outlineWidth, font (asset path), raycastTarget (false by default for texts).
namespace engine {

class Texture;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A line or block of text in its rectangle, in Comic Neue by default. The rendered texture is kept
// until the string, size, wrap width or outline changes; colour changes are free.
class Text : public Graphic {
public:
    static constexpr const char* kDefaultFont = "Fonts/ComicNeue-Bold";

    Text() { raycastTarget = false; }
    ~Text() override;

    std::string text;
    float fontSize = 48;  // in the node's local units (reference pixels on a canvas)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;  // at the rectangle's width; newlines always break
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 4;  // local units
    std::string font = kDefaultFont;

    void Draw(const DrawContext& ctx) override;
    // The unwrapped size of the text at fontSize, in local units.
    Vec2 PreferredSize();
    // Where the text was last drawn, local units; empty before the first draw.
    Rect DrawnRect() const { return drawn_; }
    // How many times the text has been rendered into a texture (the cache's misses).
    int RenderCount() const { return renders_; }

private:
    struct Cache {
        std::string text;
        std::string font;
        int pixelSize = 0;
        int wrapPixels = 0;
        int outlinePixels = 0;
        int align = 0;
        std::shared_ptr<Texture> fill;
        std::shared_ptr<Texture> edge;
        uint64_t generation = 0;
    };
    bool Render(int pixelSize, int wrapPixels, int outlinePixels, int align);
    Cache cache_;
    Rect drawn_{};
    int renders_ = 0;
};

}  // namespace engine
