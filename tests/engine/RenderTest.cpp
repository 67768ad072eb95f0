#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/render/RasterCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kWhite{1, 1, 1, 1};

SpriteRenderer* MakeSprite(const char* name, const std::shared_ptr<Sprite>& s, Vec2 pos,
                           const char* layer = "Default", int order = 0) {
    Node* n = Node::Create(name);
    n->SetLocalPosition(pos);
    auto* r = n->AddComponent<SpriteRenderer>();
    r->sprite = s;
    r->sortingLayer = layer;
    r->orderInLayer = order;
    return r;
}
}  // namespace

TEST_F(RenderTest, CameraMapsScreenAndWorldBothWays) {
    camera->GetNode()->SetLocalPosition({3, -2, Camera::kDefaultZ});
    // Half-height 5 units over 1080 pixels: 108 pixels per unit, the camera's centre mid-screen.
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 108);
    struct Case {
        Vec2 world, screen;
    } cases[] = {
        {{3, -2}, {960, 540}},  {{3, 3}, {960, 0}}, {{3, -7}, {960, 1080}}, {{3 - 960.f / 108, -2}, {0, 540}},
        {{4, -1}, {1068, 432}},
    };
    for (auto& c : cases) {
        Vec2 s = camera->WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world;
        Vec2 w = camera->ScreenToWorld(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.screen;
        EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.screen;
    }
    Rect view = camera->ViewRect();
    EXPECT_NEAR(view.height, 10, 1e-5);
    EXPECT_NEAR(view.width, 10 * 1920.f / 1080, 1e-4);

    // A camera into a texture maps onto the texture's pixels.
    Camera* rtt = Camera::CreateMain();
    rtt->targetTexture = Texture::CreateRenderTarget(200, 100);
    rtt->orthographicSize = 2;
    EXPECT_FLOAT_EQ(rtt->PixelsPerUnit(), 25);
    Vec2 corner = rtt->WorldToScreen({-4, 2});
    EXPECT_NEAR(corner.x, 0, 1e-4);
    EXPECT_NEAR(corner.y, 0, 1e-4);
    EXPECT_EQ(Camera::Main(), camera) << "a camera into a texture is never the main one";
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(SpriteSvgSize, ReadsDeclaredSizes) {
    struct Case {
        const char* svg;
        bool ok;
        Vec2 size;
    } cases[] = {
        {R"(<svg width="200" height="100">)", true, {200, 100}},
        {R"(<?xml version="1.0"?><svg xmlns="x" width="64px" height='32px'>)", true, {64, 32}},
        {R"(<svg viewBox="0 0 300 150">)", true, {300, 150}},
        {R"(<svg viewBox="10,10,40,20" width="80">)", true, {80, 40}},
        {R"(<svg width="72pt" height="1in">)", true, {96, 96}},
        {R"(<svg width="100%" height="100%" viewBox="0 0 50 60">)", true, {50, 60}},
        {R"(<svg stroke-width="3" viewBox="0 0 8 4">)", true, {8, 4}},
        {R"(<svg>)", false, {}},
        {R"(<html width="10" height="10">)", false, {}},
        {R"(<svg width="inf" height="10">)", false, {}},
        {R"(<svg viewBox="0 0 inf 10">)", false, {}},
        {R"(<svg width="1e30" viewBox="0 0 1 1e30">)", false, {}},
    };
    for (auto& c : cases) {
        Vec2 size;
        EXPECT_EQ(Sprite::ParseSvgSize(c.svg, size), c.ok) << c.svg;
        if (c.ok) {
            EXPECT_NEAR(size.x, c.size.x, 1e-3) << c.svg;
            EXPECT_NEAR(size.y, c.size.y, 1e-3) << c.svg;
        }
    }
}

TEST_F(RenderTest, SvgIsRasterisedAtTheSizeItIsDrawnAndReused) {
    WriteRectSvg("Sprites/box.svg", 200, 100, "#ff0000");
    auto s = Sprite::Load("Sprites/box");
    ASSERT_TRUE(s->Valid());
    EXPECT_TRUE(s->IsVector());
    EXPECT_EQ(s->NativeSize(), (Vec2{200, 100}));
    EXPECT_EQ(Sprite::Load("Sprites/box"), s) << "cached by path";

    const Texture* small = s->TextureFor(1);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Width(), 200);
    EXPECT_EQ(small->Height(), 100);
    const Texture* big = s->TextureFor(2);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Width(), 400);
    EXPECT_EQ(big->Height(), 200);
    // Slightly bigger than 1, or down to half a raster's size: no new raster.
    EXPECT_EQ(s->TextureFor(1.1f), big);
    EXPECT_EQ(s->TextureFor(0.6f), small);
    EXPECT_EQ(s->TextureFor(1.9f), big);
    EXPECT_EQ(s->RasterCount(), 2);
    // Far smaller (a pet across the room): its own raster at about the size drawn, not a big one
    // read every few texels.
    const Texture* tiny = s->TextureFor(0.2f);
    ASSERT_NE(tiny, nullptr);
    EXPECT_NE(tiny, small);
    EXPECT_GE(tiny->Width(), 40);
    EXPECT_LE(tiny->Width(), 48);
    EXPECT_EQ(s->RasterCount(), 3);

    // On a 720p screen the same picture at its native size needs two thirds of the pixels.
    Application::SetScreenSize(1280, 720);
    const Texture* t720 = s->TextureFor(Renderer::ReferenceScale());
    ASSERT_NE(t720, nullptr);
    EXPECT_LT(t720->Width(), 200);
    EXPECT_GE(t720->Width(), 2 * 200 / 3);
}

TEST_F(RenderTest, MissingOrBrokenArtIsLoggedAndDrawsNothing) {
    auto missing = Sprite::Load("Sprites/nothing-here");
    EXPECT_FALSE(missing->Valid());
    EXPECT_TRUE(Log::Contains("Sprites/nothing-here"));
    WriteFile("Sprites/broken.svg", "this is not a picture");
    EXPECT_FALSE(Sprite::Load("Sprites/broken")->Valid());
    EXPECT_TRUE(Log::Contains("Sprites/broken"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 2);

    MakeSprite("Ghost", missing, {0, 0});
    Step();
    EXPECT_EQ(Renderer::CaptureFrame().At(960, 540), kBlack);
}

TEST_F(RenderTest, WorldSpritesSortByLayerThenOrder) {
    SortingLayers::Set({"Back", "Default", "Front"});
    WriteRectSvg("red.svg", 100, 100, "#ff0000");
    WriteRectSvg("blue.svg", 100, 100, "#0000ff");
    auto red = Sprite::Load("red"), blue = Sprite::Load("blue");
    struct Case {
        const char* redLayer;
        int redOrder;
        const char* blueLayer;
        int blueOrder;
        Color top;
    } cases[] = {
        {"Front", 0, "Back", 5, kRed},      // layer beats order
        {"Back", 0, "Default", -3, kBlue},  // ... either way
        {"Default", 2, "Default", 1, kRed},     {"Default", 1, "Default", 2, kBlue},
        {"Default", 0, "Default", 0, kBlue},  // ties: the later one on top
        {"NoSuchLayer", 1, "Default", 0, kRed},
    };
    for (auto& c : cases) {
        auto* r = MakeSprite("Red", red, {0, 0}, c.redLayer, c.redOrder);
        auto* b = MakeSprite("Blue", blue, {0.2f, 0}, c.blueLayer, c.blueOrder);
        Step();
        EXPECT_EQ(Renderer::CaptureFrame().At(975, 540), c.top)
            << c.redLayer << c.redOrder << " vs " << c.blueLayer << c.blueOrder;
        Node::Destroy(r->GetNode());
        Node::Destroy(b->GetNode());
        Step();
    }
    EXPECT_TRUE(Log::Contains("NoSuchLayer"));
}

TEST_F(RenderTest, SpriteCoversItsWorldSizeAroundThePivot) {
    WriteRectSvg("wide.svg", 200, 100, "#ff0000");
    auto s = Sprite::Load("wide");
    auto* r = MakeSprite("Wide", s, {1, 1});
    // 2 x 1 units centred on (1, 1): screen x 960+108*[0,2], y 540-108*[0.5,1.5].
    Step();
    FrameCapture f = Renderer::CaptureFrame();
    EXPECT_EQ(f.At(1068, 432), kRed);
    EXPECT_EQ(f.At(962, 380), kRed);
    EXPECT_EQ(f.At(955, 432), kBlack);
    EXPECT_EQ(f.At(1068, 492), kBlack);
    s->pivot = {0, 0};
    r->flipX = true;
    Step();
    f = Renderer::CaptureFrame();
    EXPECT_EQ(f.At(1180, 380), kRed);
    EXPECT_EQ(f.At(1060, 432), kBlack);
}

TEST_F(RenderTest, HeadlessScreenshotShowsTheCanvasOverTheWorld) {
    camera->backgroundColor = {0, 1, 0, 1};
    WriteRectSvg("blue.svg", 100, 100, "#0000ff");
    MakeSprite("World", Sprite::Load("blue"), {0, 0});
    Canvas* canvas = MakeCanvas();
    // Reference pixels up from the bottom left: screen x 910..1010, y 1080-600..1080-500.
    MakeBox(canvas->GetNode(), "Red", 910, 500, 100, 100, kRed);
    Step();
    FrameCapture f = Renderer::CaptureFrame();
    ASSERT_EQ(f.width, 1920);
    ASSERT_EQ(f.height, 1080);
    EXPECT_EQ(f.At(960, 540), kRed) << "canvas drawn after the world";
    EXPECT_EQ(f.At(912, 482), kRed);
    EXPECT_EQ(f.At(1008, 578), kRed);
    EXPECT_EQ(f.At(1012, 540), kBlue) << "the world sprite around it";
    EXPECT_EQ(f.At(100, 100), (Color{0, 1, 0, 1})) << "camera background";

    std::string path = (root / "shot.png").string();
    ASSERT_TRUE(Renderer::SaveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");

    // And the file reads back as a sprite of the frame's size.
    auto shot = Sprite::Load("shot");
    ASSERT_TRUE(shot->Valid());
    EXPECT_EQ(shot->NativeSize(), (Vec2{1920, 1080}));
    EXPECT_FALSE(Renderer::SaveScreenshot((root / "no/such/dir/shot.png").string()));
    EXPECT_TRUE(Log::Contains("no/such/dir"));
}

TEST_F(RenderTest, CameraRendersIntoATextureAUiImageShows) {
    WriteRectSvg("red.svg", 100, 100, "#ff0000");
    auto* thing = MakeSprite("Thing", Sprite::Load("red"), {100, 0});
    thing->GetNode()->SetLayer(5);
    camera->cullingMask = ~(1u << 5);  // the room camera does not see it

    Camera* portrait = Camera::CreateMain();
    portrait->GetNode()->SetLocalPosition({100, 0, Camera::kDefaultZ});
    portrait->orthographicSize = 1;
    portrait->cullingMask = 1u << 5;
    portrait->backgroundColor = {0, 0, 1, 1};
    portrait->targetTexture = Texture::CreateRenderTarget(64, 64);
    ASSERT_TRUE(portrait->targetTexture);

    Canvas* canvas = MakeCanvas();
    Image* img = MakeBox(canvas->GetNode(), "Portrait", 0, 0, 256, 256, {1, 1, 1, 1});
    img->sprite = Sprite::FromTexture(portrait->targetTexture);
    Step();
    FrameCapture f = Renderer::CaptureFrame();
    EXPECT_EQ(f.At(128, 1080 - 128), kRed) << "the sprite, in the middle of the portrait";
    EXPECT_EQ(f.At(5, 1080 - 250), (Color{0, 0, 1, 1})) << "the portrait camera's background";
    EXPECT_EQ(f.At(960, 540), kBlack) << "not drawn by the room camera";
}

TEST_F(RenderTest, PngArtIsAccepted) {
    Application::SetScreenSize(64, 32);
    Canvas* canvas = MakeCanvas();
    MakeBox(canvas->GetNode(), "Red", 0, 0, 1920, 1080, kRed);
    Step();
    ASSERT_TRUE(Renderer::SaveScreenshot((root / "flat.png").string()));
    auto png = Sprite::Load("flat");
    ASSERT_TRUE(png->Valid());
    EXPECT_FALSE(png->IsVector());
    EXPECT_EQ(png->NativeSize(), (Vec2{64, 32}));
    const Texture* t = png->TextureFor(3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 64) << "bitmaps are uploaded once at their own size";
}

// The software renderer draws unrotated art as rectangle copies: mirrored art keeps its sides, and a
// full-screen opaque picture hides what is under it only while nothing shows through it.
TEST_F(RenderTest, RectangleCopiesMirrorAndCoverLikeTriangles) {
    WriteFile(
        "halves.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" viewBox=\"0 0 200 200\">"
        "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
        "<rect x=\"100\" y=\"0\" width=\"100\" height=\"100\" fill=\"#0000ff\"/>"
        "<rect x=\"0\" y=\"100\" width=\"200\" height=\"100\" fill=\"#00ff00\"/></svg>");
    auto* halves = MakeSprite("Halves", Sprite::Load("halves"), {0, 0});
    // About 1.85 x 1.85 units centred on the screen's middle: quadrants 50 px either side of it.
    struct Case {
        bool flipX, flipY;
        Color topLeft, topRight, bottomLeft;
    } cases[] = {
        {false, false, kRed, kBlue, kGreen},
        {true, false, kBlue, kRed, kGreen},
        {false, true, kGreen, kGreen, kRed},
        {true, true, kGreen, kGreen, kBlue},
    };
    for (auto& c : cases) {
        halves->flipX = c.flipX;
        halves->flipY = c.flipY;
        Step();
        FrameCapture f = Renderer::CaptureFrame();
        EXPECT_EQ(f.At(910, 490), c.topLeft) << c.flipX << c.flipY;
        EXPECT_EQ(f.At(1010, 490), c.topRight) << c.flipX << c.flipY;
        EXPECT_EQ(f.At(910, 590), c.bottomLeft) << c.flipX << c.flipY;
    }

    halves->flipX = halves->flipY = false;
    WriteRectSvg("cover.svg", 192, 108, "#ffffff");
    Canvas* canvas = MakeCanvas();
    Image* cover = MakeBox(canvas->GetNode(), "Cover", 0, 0, 1920, 1080, {1, 1, 1, 1});
    cover->sprite = Sprite::Load("cover");
    Step();
    EXPECT_EQ(Renderer::CaptureFrame().At(910, 490), kWhite) << "covered whole";
    cover->color = {1, 1, 1, 0.5f};
    Step();
    Color32 seen = Renderer::CaptureFrame().At(910, 490);
    EXPECT_GT(seen.r, 200) << "half see-through: the red under it shows";
    EXPECT_GT(seen.g, 100);
    EXPECT_LT(seen.g, 160);
}

// In a window, art is rasterised on worker threads: loading puts it on disk without holding its
// pixels, nothing is drawn until its raster is read back, a size not ready yet is stood in for by the
// nearest raster there is, every raster lands on disk so that the next start reads it instead of
// rasterising, and rasters left undrawn are let go and read back when drawn again.
TEST_F(RenderTest, BackgroundRastersStandInUntilReadyAndLandOnDisk) {
    RasterCache::SetFolder((root / "cache").string());
    Sprite::SetRasterMode(Sprite::RasterMode::Background);
    WriteRectSvg("Sprites/box.svg", 200, 100, "#00ff00");
    auto s = Sprite::Load("Sprites/box");
    ASSERT_TRUE(s->Valid());
    RasterCache::Drain();
    EXPECT_EQ(s->RasterCount(), 0) << "prepared on disk, not held";
    EXPECT_EQ(s->OnDiskCount(), 1);
    EXPECT_EQ(s->TextureFor(1), nullptr) << "the first draw asks for it and draws nothing meanwhile";
    RasterCache::Drain();
    const Texture* prepared = s->TextureFor(1);
    ASSERT_NE(prepared, nullptr) << "read back from the disk";
    EXPECT_GE(prepared->Width(), 200);

    const Texture* standIn = s->TextureFor(3);
    EXPECT_EQ(standIn, prepared) << "the bigger size is not ready: the raster there is stands in";
    RasterCache::Drain();
    const Texture* big = s->TextureFor(3);
    ASSERT_NE(big, prepared);
    EXPECT_GE(big->Width(), 600);

    // Each raster is a file of its size; the next start reads them, and a torn one is not believed:
    // the picture is rasterised again and the file written whole.
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(root / "cache"))
        if (e.path().extension() == ".px") files.push_back(e.path());
    ASSERT_EQ(files.size(), 2u);
    auto whole = [](const std::filesystem::path& p, int w, int h) {
        return std::filesystem::file_size(p) == 12u + 4u * static_cast<unsigned>(w * h);
    };
    EXPECT_TRUE(whole(files[0], prepared->Width(), prepared->Height()) ||
                whole(files[0], big->Width(), big->Height()));
    int w = prepared->Width(), h = prepared->Height();
    Sprite::ClearCache();
    s.reset();
    int rasterised = RasterCache::RasterisedCount();
    auto next = Sprite::Load("Sprites/box");
    RasterCache::Drain();
    next->TextureFor(1);
    next->TextureFor(3);
    RasterCache::Drain();
    ASSERT_NE(next->TextureFor(1), nullptr);
    EXPECT_EQ(next->TextureFor(1)->Width(), w);
    EXPECT_EQ(RasterCache::RasterisedCount(), rasterised) << "a second start reads both from the disk";
    Sprite::ClearCache();
    next.reset();
    for (auto& f : files) std::filesystem::resize_file(f, 20);
    auto again = Sprite::Load("Sprites/box");
    RasterCache::Drain();
    size_t rewritten = 0;
    for (auto& f : files) rewritten += whole(f, w, h);
    EXPECT_EQ(rewritten, 1u) << "preparing saw the torn file and wrote it again";
    again->TextureFor(1);
    RasterCache::Drain();
    const Texture* reread = again->TextureFor(1);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->Width(), w);
    EXPECT_EQ(reread->Height(), h);

    EXPECT_EQ(Sprite::ReleaseIdle(0), 1);
    EXPECT_EQ(again->RasterCount(), 0);
    EXPECT_EQ(again->TextureFor(1), nullptr);
    RasterCache::Drain();
    ASSERT_NE(again->TextureFor(1), nullptr) << "drawn again: read back";
    EXPECT_EQ(Sprite::ReleaseIdle(Sprite::kIdleMs), 0) << "just drawn: kept";
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);

    Sprite::SetRasterMode(Sprite::RasterMode::Auto);
    RasterCache::SetFolder("");
}

// A data folder that takes no files (full, read-only, or not a folder at all): prepared art is held
// as it was made, and still drawn.
TEST_F(RenderTest, BackgroundRastersAreHeldWhenTheDiskTakesNone) {
    std::filesystem::path notAFolder = root / "taken";
    std::ofstream(notAFolder) << "a file, not a folder";
    RasterCache::SetFolder(notAFolder.string());
    Sprite::SetRasterMode(Sprite::RasterMode::Background);
    WriteRectSvg("Sprites/box.svg", 200, 100, "#00ff00");
    auto s = Sprite::Load("Sprites/box");
    RasterCache::Drain();
    EXPECT_TRUE(s->Valid());
    EXPECT_EQ(s->OnDiskCount(), 0);
    EXPECT_EQ(s->RasterCount(), 1);
    EXPECT_NE(s->TextureFor(1), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    Sprite::SetRasterMode(Sprite::RasterMode::Auto);
    RasterCache::SetFolder("");
}

// A picture grown far past the screen, as the curtain's blob is, is cut to what shows before it is
// copied: its stripes must stay where the whole picture puts them, mirrored or not, on both axes.
TEST_F(RenderTest, PictureFarLargerThanTheScreenKeepsItsPlaceWhenCut) {
    const char* stripes[] = {"#ff0000", "#00ff00", "#0000ff", "#ffffff"};
    const Color colors[] = {kRed, kGreen, kBlue, kWhite};
    std::string across, down;
    for (int i = 0; i < 4; ++i) {
        across += "<rect x=\"" + std::to_string(25 * i) + "\" y=\"0\" width=\"25\" height=\"100\" fill=\"" +
                  stripes[i] + "\"/>";
        down += "<rect x=\"0\" y=\"" + std::to_string(25 * i) + "\" width=\"100\" height=\"25\" fill=\"" +
                stripes[i] + "\"/>";
    }
    auto svg = [](const std::string& body) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">" + body + "</svg>";
    };
    WriteFile("across.svg", svg(across));
    WriteFile("down.svg", svg(down));
    // 40 units (4320 px) each way. Across, centred 3 units right: stripes meet at x = -7 and 3 units
    // (screen 204 and 1284). Down, centred 2 units low: stripes 1 and 2 meet at y = -2 (screen 756).
    struct Case {
        const char* sprite;
        Vec2 at;
        bool flipX, flipY;
        Vec2 a, b, c;  // screen points in three stripes: before the first edge, between, after
        int sa, sb, sc;
    } cases[] = {
        {"across", {3, 0}, false, false, {200, 540}, {208, 540}, {1288, 540}, 0, 1, 2},
        {"across", {3, 0}, true, false, {200, 540}, {208, 540}, {1288, 540}, 3, 2, 1},
        {"down", {0, -2}, false, false, {960, 752}, {960, 760}, {960, 1079}, 1, 2, 2},
        {"down", {0, -2}, false, true, {960, 752}, {960, 760}, {960, 1079}, 2, 1, 1},
    };
    for (const Case& k : cases) {
        auto* r = MakeSprite("Huge", Sprite::Load(k.sprite), k.at);
        r->GetNode()->SetLocalScale({40, 40, 1});
        r->flipX = k.flipX;
        r->flipY = k.flipY;
        Step();
        FrameCapture f = Renderer::CaptureFrame();
        std::string what =
            std::string(k.sprite) + (k.flipX ? " flipped across" : "") + (k.flipY ? " flipped down" : "");
        EXPECT_EQ(f.At(static_cast<int>(k.a.x), static_cast<int>(k.a.y)), colors[k.sa]) << what;
        EXPECT_EQ(f.At(static_cast<int>(k.b.x), static_cast<int>(k.b.y)), colors[k.sb]) << what;
        EXPECT_EQ(f.At(static_cast<int>(k.c.x), static_cast<int>(k.c.y)), colors[k.sc]) << what;
        Node::Destroy(r->GetNode());
        Step();
    }
}
