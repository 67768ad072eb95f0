/*
 * Checks how anchors, pivots and offsets become rectangles, and how a canvas maps them to the
 * screen and the world. The first test calls RectTransform::Compute on a lone node with a made-up
 * parent rectangle. The others build a canvas, change the screen, camera or fields, and call
 * Canvas::ForceUpdateCanvases before reading results, because positions and scale are brought up
 * to date there.
 */
#include "RenderTestSupport.h"
#include "engine/ui/SafeArea.h"

using namespace engine;

namespace {
// The child's rectangle in its parent's space.
Rect InParent(const RectTransform::Placement& p) {
    // Placement gives its rect relative to the pivot, so the pivot's place in the parent is added.
    // For the top right corner case the pivot is at (195,95) and the rect starts at (-20,-30),
    // giving (175,65).
    return {p.pivotInParent.x + p.rect.x, p.pivotInParent.y + p.rect.y, p.rect.width, p.rect.height};
}
}  // namespace

TEST_F(RenderTest, RectLayoutFromAnchorsPivotAndOffsets) {
    Node* n = Node::Create("Child");
    auto* rt = n->AddComponent<RectTransform>();
    // A 400 x 200 parent with its pivot in the middle.
    const Rect parent{-200, -100, 400, 200};
    // The size is the anchors' span of the parent plus sizeDelta, and anchoredPosition moves the
    // pivot from its matching point between the anchors. In "top band" the width is 400 - 20 = 380
    // and the height 0 + 40; the pivot sits on the top edge at 100, so y is 60.
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect expected;
    } cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {30, -10}, {-20, -35, 100, 50}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}},
        {"stretched, inset", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {-190, -80, 380, 160}},
        {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 10}, {-190, -90, 50, 50}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {20, 30}, {-5, -5}, {175, 65, 20, 30}},
        {"top band", {0, 1}, {1, 1}, {.5f, 1}, {-20, 40}, {0, 0}, {-190, 60, 380, 40}},
        {"pivot top left", {.5f, .5f}, {.5f, .5f}, {0, 1}, {10, 10}, {0, 0}, {0, -10, 10, 10}},
        {"half and half", {0, 0}, {.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {-200, -100, 200, 200}},
    };
    for (auto& c : cases) {
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->anchoredPosition = c.anchoredPosition;
        Rect got = InParent(rt->Compute(parent));
        EXPECT_NEAR(got.x, c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4) << c.what;
        EXPECT_NEAR(got.width, c.expected.width, 1e-4) << c.what;
        EXPECT_NEAR(got.height, c.expected.height, 1e-4) << c.what;
    }

    // Offsets are the corners' distances from their anchors, whatever the pivot.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.2f, 0.9f};
    // Setting one corner must leave the other in place, though both share sizeDelta and
    // anchoredPosition; the lopsided pivot would expose a mix-up. The width becomes 400 - 10 - 30
    // = 360.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_NEAR(rt->OffsetMin().x, 10, 1e-4);
    EXPECT_NEAR(rt->OffsetMin().y, 20, 1e-4);
    EXPECT_NEAR(rt->OffsetMax().x, -30, 1e-4);
    EXPECT_NEAR(rt->OffsetMax().y, -40, 1e-4);
    Rect inset = InParent(rt->Compute(parent));
    EXPECT_NEAR(inset.x, -190, 1e-4);
    EXPECT_NEAR(inset.y, -80, 1e-4);
    EXPECT_NEAR(inset.width, 360, 1e-4);
    EXPECT_NEAR(inset.height, 140, 1e-4);

    n->SetLocalScale({2, 3, 1});
    // Stretching also resets the node's scale, as a leftover scale would keep it from covering the
    // parent.
    rt->SetStretchAll();
    EXPECT_EQ(n->LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(InParent(rt->Compute(parent)), parent);
}

TEST_F(RenderTest, CanvasScalesToTheScreenMatchingItsHeight) {
    struct Case {
        int w, h;
        float match;
        // Match 1 uses height / 1080 and match 0 uses width / 1920. Between them the blend is
        // geometric, not linear: for 3840 x 1080 the ratios 2 and 1 give the square root of 2, not
        // 1.5. The canvas size is the screen size divided by this scale.
        float scale;
        Vec2 canvasSize;
    } cases[] = {
        {1920, 1080, 1, 1, {1920, 1080}},
        {2400, 1080, 1, 1, {2400, 1080}},  // a wide phone: more room at the sides
        {1280, 720, 1, 2.f / 3, {1920, 1080}},
        {1440, 1080, 1, 1, {1440, 1080}},  // 4:3: the height still fills
        {2400, 1080, 0, 1.25f, {1920, 864}},
        {3840, 1080, 0.5f, 1.4142135f, {3840 / 1.4142135f, 1080 / 1.4142135f}},
    };
    Canvas* canvas = MakeCanvas();
    for (auto& c : cases) {
        Application::SetScreenSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h;
        Vec2 size = canvas->Rect()->Size();
        EXPECT_NEAR(size.x, c.canvasSize.x, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(size.y, c.canvasSize.y, 1e-2) << c.w << "x" << c.h;
    }
}

TEST_F(RenderTest, UiNodesLiveInWorldSpaceAndFollowTheCamera) {
    Canvas* canvas = MakeCanvas();
    Node* corner = Node::Create("TopLeft", canvas->GetNode());
    auto* rt = corner->AddComponent<RectTransform>();
    // With the pivot on the anchor the node's own position is the canvas corner, so it can be
    // compared with screen (0,0).
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    Node* middle = Node::Create("Middle", canvas->GetNode());
    middle->AddComponent<RectTransform>();

    for (Vec2 cam : {Vec2{0, 0}, Vec2{12.5f, -3}}) {
        camera->GetNode()->SetLocalPosition({cam.x, cam.y, Camera::kDefaultZ});
        Canvas::ForceUpdateCanvases();
        // The middle of the screen is the camera's centre in the world, ready for physics queries.
        Vec3 m = middle->Position();
        EXPECT_NEAR(m.x, cam.x, 1e-4);
        EXPECT_NEAR(m.y, cam.y, 1e-4);
        EXPECT_NEAR(m.z, 0, 1e-4) << "planeDistance in front of the camera";
        Vec2 s = camera->WorldToScreen(corner->Position().xy());
        EXPECT_NEAR(s.x, 0, 1e-2);
        EXPECT_NEAR(s.y, 0, 1e-2);
    }
    // Script coordinates (reference pixels from the top left) on a screen of another shape.
    Application::SetScreenSize(2400, 1080);
    // The 1920-wide reference area is centred at scale 1, leaving (2400 - 1920) / 2 = 240 pixels
    // on each side.
    Vec2 s = Canvas::ReferenceToScreen({0, 0});
    EXPECT_NEAR(s.x, 240, 1e-3);
    EXPECT_NEAR(s.y, 0, 1e-3);
    Vec2 back = Canvas::ScreenToReference({1200, 540});
    EXPECT_NEAR(back.x, 960, 1e-3);
    EXPECT_NEAR(back.y, 540, 1e-3);
}

TEST_F(RenderTest, LayoutRunsOnlyOnChangeAndAdoptsDirectMoves) {
    Canvas* canvas = MakeCanvas();
    Image* box = MakeBox(canvas->GetNode(), "Box", 100, 100, 50, 50, {1, 1, 1, 1});
    auto* rt = box->GetRectTransform();
    Canvas::ForceUpdateCanvases();
    Rect parent = rt->ParentRect();
    EXPECT_FALSE(rt->ApplyLayout(parent)) << "nothing changed";
    // The version shows whether the transform was written at all, even with equal values, which
    // comparing positions would not reveal.
    uint32_t version = box->GetNode()->TransformVersion();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(box->GetNode()->TransformVersion(), version) << "an unchanged layout leaves the node alone";

    rt->sizeDelta = {80, 50};
    EXPECT_TRUE(rt->ApplyLayout(parent));
    EXPECT_NEAR(rt->Size().x, 80, 1e-4);

    // A tween or a drag moving the node itself: the layout keeps it there.
    Vec3 p = box->GetNode()->Position();
    // The layout must read the move back into anchoredPosition, 100 + 108 = 208, or the next
    // update would pull the node back to its old place.
    box->GetNode()->SetPosition({p.x + 1, p.y, p.z});  // one world unit = 108 reference pixels
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->anchoredPosition.x, 208, 1e-2);
    EXPECT_NEAR(box->GetNode()->Position().x, p.x + 1, 1e-4);
}

TEST_F(RenderTest, SafeAreaPanelKeepsClearOfTheNotch) {
    // The rectangle is in screen pixels with y counting down, so the 20 spare rows are at the
    // bottom: the panel's lower edge is at 1060 and its upper edge at 0. The right edge is 96 +
    // 1776 = 1872.
    Application::SetSafeArea({96, 0, 1920 - 96 - 48, 1080 - 20});
    Canvas* canvas = MakeCanvas();
    Node* panel = Node::Create("Safe", canvas->GetNode());
    auto* rt = panel->AddComponent<RectTransform>();
    panel->AddComponent<SafeArea>();
    Canvas::ForceUpdateCanvases();
    Vec2 c[4];
    rt->GetWorldCorners(c);
    Vec2 bl = camera->WorldToScreen(c[0]), tr = camera->WorldToScreen(c[2]);
    EXPECT_NEAR(bl.x, 96, 1e-2);
    EXPECT_NEAR(bl.y, 1060, 1e-2);
    EXPECT_NEAR(tr.x, 1872, 1e-2);
    EXPECT_NEAR(tr.y, 0, 1e-2);
}
