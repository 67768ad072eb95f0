/*
 * Checks the geometry an Image builds and the pixels it ends up drawing. Fill tests set the fill
 * fields, call BuildShape and measure the returned triangles with the helpers for area, centre and
 * bounds, with no frame drawn. The remaining tests load a sprite or step a frame and read sizes or
 * captured colours. Captured rows count down from the top, so heights are subtracted from 1080.
 */
#include <cmath>

#include "RenderTestSupport.h"

using namespace engine;

namespace {
const Color kRed{1, 0, 0, 1};
const Color kBlack{0, 0, 0, 1};

// Reads the positions as a plain triangle list and sums half the cross product of two edges:
// (0,0), (200,0), (200,100) gives 10000. fabs makes the winding irrelevant, but overlapping
// triangles count twice, so an overlap shows up as too large a share.
float Area(const Image::Shape& s) {
    float a = 0;
    for (size_t i = 0; i + 2 < s.positions.size(); i += 3) {
        Vec2 p = s.positions[i], q = s.positions[i + 1], r = s.positions[i + 2];
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Averages the vertices, not the area, and corners shared by triangles weigh more. That is good
// enough for telling sides apart, not for an exact centre. An empty shape gives zero instead of a
// division by zero.
Vec2 Centroid(const Image::Shape& s) {
    Vec2 c{};
    for (auto& p : s.positions) c += p;
    return s.positions.empty() ? c : c / static_cast<float>(s.positions.size());
}

Rect Bounds(const std::vector<Vec2>& pts) {
    Vec2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
    for (auto& p : pts) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return Rect::MinMax(mn, mx);
}
}  // namespace

TEST_F(RenderTest, FillAmountsShapeTheImage) {
    Canvas* canvas = MakeCanvas();
    // 200 x 100, pivot at its bottom left: the shape spans (0,0)-(200,100).
    Image* img = MakeBox(canvas->GetNode(), "Fill", 0, 0, 200, 100, kRed);
    Canvas::ForceUpdateCanvases();

    // uv must shrink along with rect, so a partial fill cuts the picture off instead of squeezing
    // it: a quarter from the right keeps x 150-200 and u 0.75-1. The last two rows show that None
    // ignores the amount and that 1.7 acts as 1.
    struct Linear {
        FillMethod method;
        int origin;
        float amount;
        Rect rect;
        Rect uv;
    } linear[] = {
        {FillMethod::Horizontal, kFillOriginLeft, 0.25f, {0, 0, 50, 100}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, kFillOriginRight, 0.25f, {150, 0, 50, 100}, {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, kFillOriginBottom, 0.6f, {0, 0, 200, 60}, {0, 0, 1, 0.6f}},
        {FillMethod::Vertical, kFillOriginTop, 0.6f, {0, 40, 200, 60}, {0, 0.4f, 1, 0.6f}},
        {FillMethod::None, 0, 0.3f, {0, 0, 200, 100}, {0, 0, 1, 1}},
        {FillMethod::Horizontal, 0, 1.7f, {0, 0, 200, 100}, {0, 0, 1, 1}},
    };
    for (auto& c : linear) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        Image::Shape s = img->BuildShape();
        Rect r = Bounds(s.positions), uv = Bounds(s.uvs);
        EXPECT_NEAR(r.x, c.rect.x, 1e-3) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_NEAR(r.y, c.rect.y, 1e-3);
        EXPECT_NEAR(r.width, c.rect.width, 1e-3);
        EXPECT_NEAR(r.height, c.rect.height, 1e-3);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-4);
        EXPECT_NEAR(uv.y, c.uv.y, 1e-4);
        EXPECT_NEAR(uv.width, c.uv.width, 1e-4);
        EXPECT_NEAR(uv.height, c.uv.height, 1e-4);
    }

    // Radial fills cover their share of the rectangle, on the side their direction says.
    struct Radial {
        float amount;
        int origin;
        bool clockwise;
        float share;
        int quadrantX, quadrantY;  // sign of the covered part's centre, 0 when centred on an axis
    } radial[] = {
        {0.25f, kRadialBottom, true, 0.25f, -1, -1},  // clockwise from the bottom: the lower left
        {0.25f, kRadialBottom, false, 0.25f, 1, -1}, {0.25f, kRadialTop, true, 0.25f, 1, 1},
        {0.25f, kRadialRight, true, 0.25f, 1, -1},   {0.5f, kRadialLeft, true, 0.5f, 0, 1},
        {0.75f, kRadialBottom, true, 0.75f, 0, 0},   {0.125f, kRadialBottom, true, 0.125f, -1, -1},
        {1, kRadialBottom, true, 1, 0, 0},
    };
    img->fillMethod = FillMethod::Radial360;
    for (auto& c : radial) {
        img->fillAmount = c.amount;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        Image::Shape s = img->BuildShape();
        // The sweep follows the rectangle's proportions, not true angles. One eighth from the
        // bottom reaches the corner: the triangle (100,50), (100,0), (0,0) has area 2500 of 20000,
        // or 0.125, where a real 45 degrees would cover only 0.0625.
        EXPECT_NEAR(Area(s) / (200 * 100), c.share, 1e-3) << c.amount << " from " << c.origin;
        Vec2 centre = Centroid(s) - Vec2{100, 50};
        // Zero leaves the axis unchecked. The three-quarter row uses it too, although its covered
        // part leans to the upper left.
        if (c.quadrantX) {
            EXPECT_EQ(centre.x > 0 ? 1 : -1, c.quadrantX) << c.amount << " from " << c.origin;
        }
        if (c.quadrantY) {
            EXPECT_EQ(centre.y > 0 ? 1 : -1, c.quadrantY) << c.amount << " from " << c.origin;
        }
    }
    img->fillAmount = 0;
    EXPECT_TRUE(img->BuildShape().positions.empty());
    img->fillAmount = -1;
    EXPECT_TRUE(img->BuildShape().positions.empty());
}

TEST_F(RenderTest, FilledImagesDrawOnlyTheirShare) {
    Canvas* canvas = MakeCanvas();
    Image* bar = MakeBox(canvas->GetNode(), "Bar", 100, 100, 400, 100, kRed);
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    Image* dial = MakeBox(canvas->GetNode(), "Dial", 1000, 100, 200, 200, kRed);
    dial->fillMethod = FillMethod::Radial360;
    dial->fillOrigin = kRadialTop;
    dial->fillClockwise = true;
    dial->fillAmount = 0.25f;
    Step();
    FrameCapture f = Renderer::CaptureFrame();
    const int barY = 1080 - 150;
    // Half of the 100-500 bar ends at x 300; samples 10 pixels to either side stay off the blended
    // edge.
    EXPECT_EQ(f.At(110, barY), kRed);
    EXPECT_EQ(f.At(290, barY), kRed);
    EXPECT_EQ(f.At(310, barY), kBlack);
    EXPECT_EQ(f.At(490, barY), kBlack);
    // Clockwise from the top: the upper right quarter only.
    const int cx = 1100, cy = 1080 - 200;
    EXPECT_EQ(f.At(cx + 50, cy - 50), kRed);
    EXPECT_EQ(f.At(cx - 50, cy - 50), kBlack);
    EXPECT_EQ(f.At(cx + 50, cy + 50), kBlack);
    EXPECT_EQ(f.At(cx - 50, cy + 50), kBlack);
}

TEST_F(RenderTest, NativeSizeAndPreservedAspect) {
    WriteRectSvg("Sprites/wide.svg", 200, 100, "#ff0000");
    Canvas* canvas = MakeCanvas();
    Image* img = MakeBox(canvas->GetNode(), "Wide", 0, 0, 100, 100, {1, 1, 1, 1});
    auto* rt = img->GetRectTransform();
    rt->pivot = {0.5f, 0.5f};
    img->sprite = Sprite::Load("Sprites/wide");
    Canvas::ForceUpdateCanvases();
    // A 2:1 sprite in a 100 x 100 box is limited by the width, so the height drops to 50, centred
    // in the box.
    img->preserveAspect = true;
    Rect r = img->DrawRect();
    EXPECT_NEAR(r.width, 100, 1e-4);
    EXPECT_NEAR(r.height, 50, 1e-4);
    EXPECT_NEAR(r.Center().y, rt->LocalRect().Center().y, 1e-4);

    rt->anchorMax = {1, 1};
    // With spread anchors sizeDelta would be added to the parent's span, so the anchors have to
    // collapse for it to hold the sprite's 200 x 100.
    img->SetNativeSize();
    EXPECT_EQ(rt->anchorMax, rt->anchorMin);
    EXPECT_EQ(rt->sizeDelta, (Vec2{200, 100}));

    // An image without a sprite is a plain colour quad, alpha included.
    Image* veil = MakeBox(canvas->GetNode(), "Veil", 500, 500, 100, 100, {1, 1, 1, 1});
    // Half-transparent white over the black background gives about 255 * 0.5 = 128.
    veil->SetAlpha(0.5f);
    Step();
    Color32 p = Renderer::CaptureFrame().At(550, 1080 - 550);
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 128, 2);
}
