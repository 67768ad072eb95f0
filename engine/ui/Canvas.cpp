/*
 * Places canvases in front of their cameras, lays out their subtrees and draws them over the
 * world. Live canvases register themselves in one shared list, and the first one built also
 * installs the frame hooks and render passes that drive the rest. The late update hook lays out
 * the root canvases top down and stores a snapshot of the inputs. The prepare pass repeats that
 * only if the snapshot no longer matches, then claims drawables, and the overlay pass draws the
 * separately sorted canvases back to front.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Holds plain pointers in creation order and owns none of them. Being a function-local static, it
// exists by the time the first canvas is constructed, wherever that happens.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
uint64_t g_nextSequence = 1;

// What the last layout pass saw beyond the nodes themselves: a later pass with the same nodes
// (Node::ChangeCount), screen and canvas settings has nothing to do.
struct CanvasInputs {
    const Canvas* canvas;
    const Camera* camera;
    float ortho, planeDistance, match;
    Vec2 reference;
    bool operator==(const CanvasInputs&) const = default;
};
struct LayoutInputs {
    uint64_t nodeChanges = 0;
    Vec2 screen{};
    std::vector<CanvasInputs> canvases;
    bool operator==(const LayoutInputs&) const = default;
};
LayoutInputs g_lastLayout;

// Two snapshots are equal only if the same active canvases appear in the same order with equal
// settings, so adding, removing or deactivating a canvas also forces a new layout.
LayoutInputs CurrentLayoutInputs() {
    LayoutInputs in;
    in.nodeChanges = Node::ChangeCount();
    in.screen = Application::ScreenSize();
    for (Canvas* c : Registry()) {
        if (!c->GetNode() || !c->GetNode()->ActiveInHierarchy()) continue;
        Camera* cam = c->GetCamera();
        in.canvases.push_back({c, cam, cam ? cam->orthographicSize : 0, c->planeDistance,
                               c->matchWidthOrHeight, c->referenceResolution});
    }
    return in;
}

// Works from parent to child because each child is laid out against its parent's finished rect. A
// node without a RectTransform hands its own children an empty rect at the origin.
void LayOutChildren(Node* n, const Rect& rect) {
    for (size_t i = 0; i < n->Children().size(); ++i) {
        Node* c = n->Children()[i].get();
        if (!c->ActiveInHierarchy()) continue;
        Rect childRect{};
        if (auto* rt = c->GetKind<RectTransform>(Component::kRectTransformKind)) {
            rt->ApplyLayout(rect);
            childRect = rt->LocalRect();
        }
        LayOutChildren(c, childRect);
    }
}

void Claim(Node* n, int64_t frame) {
    for (auto& c : n->Components())
        if (c->IsKind(Component::kDrawableKind)) static_cast<Drawable*>(c.get())->ClaimForCanvas(frame);
    for (auto& ch : n->Children())
        if (ch->ActiveInHierarchy()) Claim(ch.get(), frame);
}

// The context is passed by value, so alpha multiplies down one branch without touching siblings: a
// group at 0.5 inside another at 0.5 draws at 0.25. `canvasRoot` is true only for the node a
// canvas pass starts from; without it that canvas would be skipped as separately sorted.
void DrawTree(Node* n, DrawContext ctx, bool canvasRoot) {
    if (!n->ActiveInHierarchy()) return;
    if (!canvasRoot)
        if (auto* cv = n->GetKind<Canvas>(Component::kCanvasKind); cv && cv->IsSeparatelySorted()) return;
    if (auto* g = n->GetKind<CanvasGroup>(Component::kCanvasGroupKind); g && g->IsActiveAndEnabled())
        ctx.alpha *= g->alpha;
    // Returns before the clip is pushed, which keeps PushClip and PopClip paired.
    if (ctx.alpha <= 0) return;
    auto* mask = n->GetKind<RectMask>(Component::kRectMaskKind);
    bool clipped = mask && mask->IsActiveAndEnabled();
    if (clipped) Renderer::PushClip(mask->ScreenRect(ctx));
    for (size_t i = 0; i < n->Components().size(); ++i) {
        Component* c = n->Components()[i].get();
        if (c->IsKind(Component::kDrawableKind) && c->IsActiveAndEnabled())
            static_cast<Drawable*>(c)->Draw(ctx);
    }
    for (size_t i = 0; i < n->Children().size(); ++i) DrawTree(n->Children()[i].get(), ctx, false);
    if (clipped) Renderer::PopClip();
}

// Layout comes before claiming. Only root canvases are started from, since Claim walks through
// nested ones as well.
void PreparePass() {
    Canvas::LayOutIfChanged();
    int64_t frame = Renderer::FrameIndex();
    for (Canvas* c : Registry()) {
        Node* n = c->GetNode();
        if (n && n->ActiveInHierarchy() && c->IsRootCanvas()) Claim(n, frame);
    }
}

void OverlayPass() {
    for (Canvas* c : Canvas::SortedCanvases()) {
        DrawTree(c->GetNode(), c->Context(), true);
        Renderer::Flush();
    }
}

// Runs from every Canvas constructor, but the flag lets the hooks and passes be added just once; a
// second set would process input and draw the UI twice per frame.
void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::AddHook(FramePhase::Input, [] { EventSystem::Process(); });
    // After late update, so physics in this frame sees UI where it will be drawn.
    Engine::AddHook(FramePhase::LateUpdate, [] { Canvas::ForceUpdateCanvases(); });
    Renderer::AddPass(Renderer::Pass::Prepare, 0, PreparePass);
    Renderer::AddPass(Renderer::Pass::Overlay, 0, OverlayPass);
}

}  // namespace

Canvas::Canvas() : sequence_(g_nextSequence++) {
    AddKind(kCanvasKind);
    Install();
    Registry().push_back(this);
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

// LayOut gives up on a canvas without a RectTransform, so one is added here if the node has none.
void Canvas::Awake() {
    if (!GetNode()->GetComponent<RectTransform>()) GetNode()->AddComponent<RectTransform>();
}

// Blends in log space so that opposite ratios cancel out: a screen twice as wide and half as tall
// as the reference gives logs 1 and -1, which at match 0.5 average to 0, a factor of 1, where a
// plain average would give 1.25. Any size that is not positive gives 1, since its logarithm would
// be unusable.
float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    float lw = std::log2(screen.x / reference.x);
    float lh = std::log2(screen.y / reference.y);
    return std::exp2(Lerp(lw, lh, Clamp01(match)));
}

float Canvas::ScaleFactor() const {
    return ScaleFactorFor(Application::ScreenSize(), referenceResolution, matchWidthOrHeight);
}

// Starts at the parent, so the canvas does not count itself. A disabled canvas on an ancestor
// still counts, as only its presence is tested.
bool Canvas::IsRootCanvas() const {
    for (Node* n = GetNode() ? GetNode()->Parent() : nullptr; n; n = n->Parent())
        if (n->GetKind<Canvas>(kCanvasKind)) return false;
    return true;
}

bool Canvas::IsSeparatelySorted() const {
    return overrideSorting || IsRootCanvas();
}

RectTransform* Canvas::Rect() const {
    return GetNode() ? GetNode()->GetKind<RectTransform>(kRectTransformKind) : nullptr;
}

// A worldCamera that is gone or disabled falls back to the main camera, so callers must still
// handle null.
Camera* Canvas::GetCamera() const {
    if (Camera* c = worldCamera.Get(); c && c->IsActiveAndEnabled()) return c;
    return Camera::Main();
}

// The fallbacks for a missing camera (half height 5, centre at the origin) match those in LayOut,
// so a canvas is drawn with the same view it was placed for. With half height 5 on a 1080 pixel
// tall screen, one world unit covers 1080 / 10 = 108 pixels.
DrawContext Canvas::Context() const {
    Vec2 screen = Application::ScreenSize();
    Camera* cam = GetCamera();
    float ortho = cam ? cam->orthographicSize : 5;
    Vec2 center = cam ? cam->GetNode()->Position().xy() : Vec2{};
    DrawContext ctx;
    ctx.worldToScreen = Camera::ViewMatrix(center, ortho, screen);
    ctx.pixelsPerUnit = ortho > 0 ? screen.y / (2 * ortho) : 1;
    ctx.viewport = {0, 0, screen.x, screen.y};
    ctx.camera = cam;
    ctx.onCanvas = true;
    return ctx;
}

Vec2 Canvas::ScreenToWorld(Vec2 screen) const {
    return Context().worldToScreen.Inverse().Apply(screen);
}

Vec2 Canvas::WorldToScreen(Vec2 world) const {
    return Context().worldToScreen.Apply(world);
}

void Canvas::LayOut() {
    Node* n = GetNode();
    RectTransform* rt = Rect();
    if (!rt) return;
    Vec2 screen = Application::ScreenSize();
    Camera* cam = GetCamera();
    float ortho = cam ? cam->orthographicSize : 5;
    Vec3 camPos = cam ? cam->GetNode()->Position() : Vec3{0, 0, Camera::kDefaultZ};
    float pixelsPerUnit = ortho > 0 && screen.y > 0 ? screen.y / (2 * ortho) : 1;
    float f = ScaleFactor();
    // World units per canvas unit. At 108 pixels per world unit and a scale factor of 1 this is
    // 1/108, so a canvas 1080 units tall spans 10 world units, the full camera height.
    float unit = f / pixelsPerUnit;

    // Position and scale are written only when they differ, which leaves the node of a canvas
    // already in place untouched.
    Vec3 pos{camPos.x, camPos.y, camPos.z + planeDistance};
    if (n->Parent()) {
        if (n->Position() != pos) n->SetPosition(pos);
    } else if (n->LocalPosition() != pos) {
        n->SetLocalPosition(pos);
    }
    Vec3 scale{unit, unit, 1};
    if (n->Parent()) {
        // Divides out the parent's scale so the canvas ends up at `unit` in world space: under a
        // parent scaled by 2 the local scale is half of `unit`. An axis scaled to zero uses `unit`
        // undivided.
        Vec3 ps = n->Parent()->LossyScale();
        scale = {ps.x != 0 ? unit / ps.x : unit, ps.y != 0 ? unit / ps.y : unit, 1};
    }
    if (n->LocalScale() != scale) n->SetLocalScale(scale);

    // Canvas size in its own units. A 2400x1200 screen matched by height has f = 1200 / 1080,
    // about 1.11, giving a canvas of 2160x1080.
    Vec2 size = screen / f;
    // These fields belong to the layout on a root canvas: values set by hand are overwritten at
    // each pass.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = size;
    // The type needs its namespace here because the member function Rect() hides the name.
    engine::Rect rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    rt->SetRootRect(rect);
    LayOutChildren(n, rect);
}

// Only roots are laid out directly. A nested canvas is reached through LayOutChildren and placed
// by its RectTransform like any other child.
void Canvas::ForceUpdateCanvases() {
    // Copy: layout never adds canvases, but a canvas's node may be torn down by a camera change.
    std::vector<Canvas*> roots;
    for (Canvas* c : Registry())
        if (c->GetNode() && c->GetNode()->ActiveInHierarchy() && c->IsRootCanvas()) roots.push_back(c);
    for (Canvas* c : roots) c->LayOut();
    // Taken after the pass: the positions it wrote count as seen.
    g_lastLayout = CurrentLayoutInputs();
}

// The event system and the renderer's prepare pass lay out again only when something moved since
// the pass after late update (a finger's handler, physics, a resize); fields set on RectTransforms
// directly are picked up by that pass each frame.
void Canvas::LayOutIfChanged() {
    if (CurrentLayoutInputs() == g_lastLayout) return;
    ForceUpdateCanvases();
}

// Sequence numbers are unique, so no two entries tie and the order stays the same from frame to
// frame even though std::sort is not stable. The event system walks this list from the end to hit
// the front canvas first.
std::vector<Canvas*> Canvas::SortedCanvases() {
    struct Entry {
        int layer;
        int order;
        uint64_t sequence;
        Canvas* canvas;
    };
    std::vector<Entry> list;
    for (Canvas* c : Registry())
        if (c->IsActiveAndEnabled() && c->IsSeparatelySorted())
            list.push_back({SortingLayers::IndexOf(c->sortingLayer), c->sortingOrder, c->sequence_, c});
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    std::vector<Canvas*> out;
    out.reserve(list.size());
    for (auto& e : list) out.push_back(e.canvas);
    return out;
}

namespace {
// The registry is in creation order, so this is the oldest enabled root canvas.
const Canvas* FirstRoot() {
    for (Canvas* c : Registry())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) return c;
    return nullptr;
}
}  // namespace

// With a 2400x1200 screen, a 1920x1080 reference and matching by height, the point (0, 0) lands at
// 1200 - 960 * 1.11 = about 133 across and 600 - 540 * 1.11 = 0 down. With no root canvas, the
// renderer's reference size matched by height is used.
Vec2 Canvas::ReferenceToScreen(Vec2 reference) {
    const Canvas* c = FirstRoot();
    Vec2 ref = c ? c->referenceResolution : Vec2{Renderer::kReferenceWidth, Renderer::kReferenceHeight};
    Vec2 screen = Application::ScreenSize();
    float f = ScaleFactorFor(screen, ref, c ? c->matchWidthOrHeight : 1);
    return screen * 0.5f + (reference - ref * 0.5f) * f;
}

// Must choose the same canvas and factor as ReferenceToScreen to remain its exact inverse.
Vec2 Canvas::ScreenToReference(Vec2 screen) {
    const Canvas* c = FirstRoot();
    Vec2 ref = c ? c->referenceResolution : Vec2{Renderer::kReferenceWidth, Renderer::kReferenceHeight};
    Vec2 size = Application::ScreenSize();
    float f = ScaleFactorFor(size, ref, c ? c->matchWidthOrHeight : 1);
    return ref * 0.5f + (screen - size * 0.5f) / f;
}

}  // namespace engine
