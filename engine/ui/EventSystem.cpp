/*
 * Turns the touches held by Input into press, drag and click calls on UI components. Each finger's
 * press and drag handlers are chosen by a raycast when it goes down and kept until it lifts,
 * wherever it moves. Process runs the whole sequence: it cancels fingers Input has dropped, brings
 * the layout up to date, then routes each touch to Down, Move or Up, which share one map of
 * fingers by id.
 */
#include "engine/ui/EventSystem.h"

#include <map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Press and drag targets can be different nodes, for example a button and an ancestor that takes
// its drags.
struct Finger {
    Ref<Node> press;
    Ref<Node> drag;
    Vec2 pressPosition;
    Vec2 last;
    Vec2 lastWorld;
    bool dragging = false;
};

std::map<int, Finger>& Fingers() {
    static std::map<int, Finger> f;
    return f;
}

// Searches in the reverse of the drawing order, last child first and a node's own graphics after
// its children, so the graphic drawn on top wins. Its checks for nested canvases mirror DrawTree.
Graphic* RaycastNode(Node* n, Vec2 world, bool canvasRoot) {
    if (!n->ActiveInHierarchy()) return nullptr;
    if (!canvasRoot)
        if (auto* cv = n->GetKind<Canvas>(Component::kCanvasKind); cv && cv->IsSeparatelySorted())
            return nullptr;
    if (auto* g = n->GetKind<CanvasGroup>(Component::kCanvasGroupKind);
        g && g->IsActiveAndEnabled() && !g->blocksRaycasts)
        return nullptr;
    if (auto* m = n->GetKind<RectMask>(Component::kRectMaskKind); m && m->IsActiveAndEnabled()) {
        auto* rt = n->GetKind<RectTransform>(Component::kRectTransformKind);
        if (rt && !rt->ContainsWorldPoint(world)) return nullptr;
    }
    const auto& kids = n->Children();
    for (size_t i = kids.size(); i-- > 0;)
        if (Graphic* g = RaycastNode(kids[i].get(), world, false)) return g;
    const auto& comps = n->Components();
    for (size_t i = comps.size(); i-- > 0;) {
        if (!comps[i]->IsKind(Component::kGraphicKind)) continue;
        auto* g = static_cast<Graphic*>(comps[i].get());
        if (g->IsActiveAndEnabled() && g->raycastTarget && g->HitTest(world)) return g;
    }
    return nullptr;
}

struct Hit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// Each canvas converts the screen point itself, as canvases may follow different cameras.
Hit RaycastFull(Vec2 screen) {
    auto canvases = Canvas::SortedCanvases();
    for (size_t i = canvases.size(); i-- > 0;) {
        Canvas* c = canvases[i];
        if (Graphic* g = RaycastNode(c->GetNode(), c->ScreenToWorld(screen), true)) return {g, c};
    }
    return {};
}

// PassesDrag is a separate base beside Component, hence the dynamic_cast. A component that passes
// drags on still receives presses; only the search for a drag handler skips it.
bool Wants(Component* c, bool forDrag) {
    if (!c->IsActiveAndEnabled() || !c->WantsPointerEvents()) return false;
    if (!forDrag) return true;
    auto* p = dynamic_cast<PassesDrag*>(c);
    return !p || !p->PassesDragToParent();
}

// Calls `fn` on each live component of `node` that wants pointer events, on a snapshot: handlers may
// add, remove or destroy.
template <typename F>
void Deliver(Node* node, bool forDrag, F&& fn) {
    if (!node) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : node->Components())
        if (Wants(c.get(), forDrag)) targets.emplace_back(c.get());
    // Checked again just before each call, because an earlier handler may have destroyed or
    // disabled this one.
    for (auto& r : targets)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) fn(c);
}

// Without a canvas the frontmost one supplies the view; with no canvases at all the screen point
// is returned unconverted.
Vec2 WorldAt(Vec2 screen, Canvas* canvas) {
    if (canvas) return canvas->ScreenToWorld(screen);
    auto all = Canvas::SortedCanvases();
    return all.empty() ? screen : all.back()->ScreenToWorld(screen);
}

PointerEvent MakeEvent(int id, const Finger& f, Vec2 pos, Vec2 delta, Node* hitNode) {
    PointerEvent e;
    e.fingerId = id;
    e.position = pos;
    e.delta = delta;
    e.pressPosition = f.pressPosition;
    Canvas* c = nullptr;
    if (Node* p = f.press.Get()) c = p->GetComponentInParent<Canvas>();
    e.worldPosition = WorldAt(pos, c);
    // Both points are converted with the current view, so camera movement since the last event
    // does not leak into the delta.
    e.worldDelta = e.worldPosition - WorldAt(pos - delta, c);
    e.pressNode = f.press.Get();
    e.hitNode = hitNode;
    e.dragging = f.dragging;
    return e;
}

void Down(int id, Vec2 pos) {
    Finger f;
    Hit hit = RaycastFull(pos);
    Node* hitNode = hit.graphic ? hit.graphic->GetNode() : nullptr;
    f.press = EventSystem::FindHandler(hitNode, false);
    f.drag = EventSystem::FindHandler(hitNode, true);
    f.pressPosition = pos;
    f.last = pos;
    InputField::PointerWentDown(f.press.Get());
    // Stored before any handler runs, so PressedNode already answers for this finger inside
    // OnPointerDown.
    Finger& stored = Fingers()[id] = f;
    PointerEvent e = MakeEvent(id, stored, pos, {}, hitNode);
    Deliver(stored.press.Get(), false, [&](Component* c) { c->OnPointerDown(e); });
}

void Move(int id, Vec2 pos) {
    auto it = Fingers().find(id);
    if (it == Fingers().end()) return;
    Finger& f = it->second;
    if (pos == f.last) return;
    Vec2 delta = pos - f.last;
    f.last = pos;
    if (!f.dragging && f.drag) {
        // Scales the threshold with the screen: a threshold of 10 at a scale of 1.5 needs more
        // than 15 pixels of travel from the press point.
        float threshold = EventSystem::dragThreshold * Renderer::ReferenceScale();
        if (Vec2::Distance(pos, f.pressPosition) > threshold) {
            f.dragging = true;
            // The first drag event carries the whole travel since the press as its delta, so the
            // distance spent reaching the threshold is not lost. OnDrag starts with the next move.
            PointerEvent e = MakeEvent(id, f, pos, pos - f.pressPosition, nullptr);
            Deliver(f.drag.Get(), true, [&](Component* c) { c->OnBeginDrag(e); });
            return;
        }
    }
    if (f.dragging) {
        PointerEvent e = MakeEvent(id, f, pos, delta, nullptr);
        Deliver(f.drag.Get(), true, [&](Component* c) { c->OnDrag(e); });
    }
}

// The finger is copied and erased before handlers run, so to them it is no longer pressed or
// dragging. OnPointerUp comes first, then either OnEndDrag or, if there was no drag, a possible
// click. A canceled touch skips the raycast and cannot click.
void Up(int id, Vec2 pos, bool canceled) {
    auto it = Fingers().find(id);
    if (it == Fingers().end()) return;
    Finger f = it->second;
    Fingers().erase(it);
    Hit hit = canceled ? Hit{} : RaycastFull(pos);
    Node* hitNode = hit.graphic ? hit.graphic->GetNode() : nullptr;
    PointerEvent e = MakeEvent(id, f, pos, {}, hitNode);
    Deliver(f.press.Get(), false, [&](Component* c) { c->OnPointerUp(e); });
    // A click needs the release point to resolve to the same handler as the press, not the same
    // graphic: pressing a button's icon and releasing on its label counts.
    if (f.dragging)
        Deliver(f.drag.Get(), true, [&](Component* c) { c->OnEndDrag(e); });
    else if (!canceled && f.press && EventSystem::FindHandler(hitNode, false) == f.press.Get())
        Deliver(f.press.Get(), false, [&](Component* c) { c->OnPointerClick(e); });
}

}  // namespace

Node* EventSystem::FindHandler(Node* hit, bool forDrag) {
    for (Node* n = hit; n; n = n->Parent())
        for (auto& c : n->Components())
            if (Wants(c.get(), forDrag)) return n;
    return nullptr;
}

Graphic* EventSystem::Raycast(Vec2 screen) {
    return RaycastFull(screen).graphic;
}

bool EventSystem::IsPointerOverUI(int fingerId) {
    const Touch* t = Input::Find(fingerId);
    return t && Raycast(t->position) != nullptr;
}

Node* EventSystem::PressedNode(int fingerId) {
    auto it = Fingers().find(fingerId);
    return it == Fingers().end() ? nullptr : it->second.press.Get();
}

bool EventSystem::IsDragging(int fingerId) {
    auto it = Fingers().find(fingerId);
    return it != Fingers().end() && it->second.dragging;
}

void EventSystem::Process() {
    const auto& touches = Input::Touches();
    auto& fingers = Fingers();
    // Fingers we follow that Input no longer has were dropped: cancel them.
    std::vector<int> gone;
    // Ids are collected first because Up erases from the map being walked here.
    for (auto& [id, f] : fingers) {
        const Touch* t = Input::Find(id);
        if (!t) gone.push_back(id);
    }
    for (int id : gone) Up(id, fingers[id].last, true);
    if (touches.empty()) return;

    // Must precede the raycasts below, which test against the laid out positions.
    Canvas::LayOutIfChanged();
    // Copy: handlers may feed Input.
    std::vector<Touch> list(touches.begin(), touches.end());
    for (const Touch& t : list) {
        bool known = fingers.count(t.fingerId) > 0;
        switch (t.phase) {
            case TouchPhase::Began:
                // A new touch reusing a followed id first cancels the old one, so its handlers
                // still get their OnPointerUp.
                if (known) Up(t.fingerId, fingers[t.fingerId].last, true);
                Down(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A finger not yet followed, such as one held through Reset, is treated as a new
                // press where it is now.
                if (!known)
                    Down(t.fingerId, t.position);
                else
                    Move(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                bool canceled = t.phase == TouchPhase::Canceled;
                // Down and up within one frame is still a tap.
                if (!known)
                    Down(t.fingerId, t.position);
                else
                    Move(t.fingerId, t.position);
                // The move before this can still start a drag, which then rules out the click.
                Up(t.fingerId, t.position, canceled);
                break;
            }
        }
    }
}

// Forgets the fingers without sending OnPointerUp or OnEndDrag to their handlers.
void EventSystem::Reset() {
    Fingers().clear();
}

}  // namespace engine
