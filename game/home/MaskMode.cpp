/*
 * Tracks how much of each target has been rubbed and ends the step when enough of them are done.
 * Init resets the state and slides the item in; on arrival the item is enabled and GameControl's
 * isDrawing is set, and Update paints only while both hold. Painting runs from Update through
 * Paint to PaintAt, which calls Complete for each target that reaches doneShare. The last Complete
 * moves the level's curOrderAction on, and the next module is asked for once the item is back at
 * rest.
 */
#include "game/home/MaskMode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/home/GameControl.h"
#include "game/home/Item.h"
#include "game/home/Level.h"
#include "game/home/TargetItem.h"

using namespace engine;

PAWCARE_COMPONENT(MaskMode, "MaskMode") {
    f.template Base<ActionModule>();
    f.Array("Pos", &MaskMode::Pos);
    f.Ref("BaseObject", &MaskMode::BaseObject);
    f.Field("doneShare", &MaskMode::doneShare);
    f.Field("drawRadius", &MaskMode::drawRadius);
    f.Field("gridSize", &MaskMode::gridSize);
    f.Field("moveTime", &MaskMode::moveTime);
}

std::string MaskMode::Unplayable() const {
    std::string why = ActionModule::Unplayable();
    if (!why.empty()) return why;
    // Init and Complete move the item between these two points. The text returned is what Level
    // logs when it skips the step; an empty string means playable.
    if (Pos.size() < 2 || !Pos[0] || !Pos[1]) return "it needs a rest point and a play point (Pos)";
    return {};
}

void MaskMode::Init() {
    ActionModule::Init();
    count = 0;
    finished_ = false;
    hasLast_ = false;
    // Fresh covers have no cells, which marks them as not yet measured, so a replayed step
    // measures its targets again.
    covers_.assign(listTargetItem.size(), Cover{});
    for (size_t i = 0; i < listTargetItem.size(); ++i) ShowProgress(i);
    if (BaseObject) BaseObject->SetActive(true);
    if (!Unplayable().empty()) return;  // the level refuses such a step before it gets here
    // Points on a screen just shown take their places at the next layout: lay them out now.
    if (Pos[0]->GetComponent<RectTransform>()) Canvas::ForceUpdateCanvases();
    Item* item = listItem.front().Get();
    Node* piece = item->GetNode();
    item->isEnableControl = false;
    // Ends a tween still running on the item, which would otherwise compete with the slide for its
    // position.
    DOTween::Kill(piece);
    piece->SetPosition(Pos[0]->Position());
    Ref<Item> held = item;
    // Control is handed over only on arrival, so the slide itself paints nothing.
    DOMove(piece, Pos[1]->Position(), moveTime).SetEase(Ease::Linear).SetLink(this).OnComplete([held] {
        if (held) held->isEnableControl = true;
        if (GameControl* control = GameControl::Ins()) control->isDrawing = true;
    });
}

void MaskMode::Update() {
    if (finished_ || listItem.empty()) return;
    Item* item = listItem.front().Get();
    GameControl* control = GameControl::Ins();
    if (!item || !item->haveSelected || !item->isEnableControl || !control || !control->isDrawing) {
        // Forgetting the last point when drawing pauses keeps the next stroke from being joined to
        // the old one by a painted line.
        hasLast_ = false;
        return;
    }
    Vec3 at = item->GetNode()->Position();
    Vec2 p{at.x, at.y};
    // The first frame of a stroke has no earlier point, so it paints from p to p, a single dab.
    Paint(hasLast_ ? last_ : p, p);
    last_ = p;
    hasLast_ = true;
}

void MaskMode::Paint(Vec2 from, Vec2 to) {
    // A quick stroke is sampled along its way, so no cell it crosses is skipped.
    float length = std::hypot(to.x - from.x, to.y - from.y);
    // Samples half a radius apart overlap along the stroke. The 0.01 floor avoids a division by
    // zero when drawRadius is 0.
    float step = std::max(drawRadius * 0.5f, 0.01f);
    // With drawRadius 0.35 the step is 0.175, so a move of 1 unit gives n = 5: samples at 1/6 to
    // 5/6 of the way, then the end point after the loop. The cap of 1000 bounds the work of a very
    // long jump.
    int n = std::min(1000, static_cast<int>(length / step));
    for (int k = 1; k <= n; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(n + 1);
        PaintAt({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    PaintAt(to);
}

// Measures each target once, at the first paint after Init. The rectangle is not refreshed
// afterwards, so a target that moves later is still rubbed where it was measured.
void MaskMode::MeasureTargets() {
    int g = std::clamp(gridSize, 1, 64);
    for (size_t i = 0; i < listTargetItem.size() && i < covers_.size(); ++i) {
        Cover& c = covers_[i];
        if (!c.cells.empty() || !listTargetItem[i]) continue;
        Node* node = listTargetItem[i]->GetNode();
        if (auto* rect = node->GetComponent<RectTransform>()) {
            if (!rect->IsLaidOut()) Canvas::ForceUpdateCanvases();
            Vec2 corners[4];
            rect->GetWorldCorners(corners);
            // Corners 0 and 2 are taken as opposite ones; sorting them keeps min below max when
            // the rectangle is mirrored.
            c.min = {std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y)};
            c.max = {std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y)};
        } else if (auto* box = node->GetComponent<BoxCollider2D>()) {
            Vec3 at = node->Position();
            Vec3 s = node->LossyScale();
            // Absolute values keep a mirrored node's box positive: size 2 at scale -1.5 gives a
            // half width of 1.5. Rotation is not taken into account.
            Vec2 half{std::abs(box->size.x * s.x) / 2, std::abs(box->size.y * s.y) / 2};
            Vec2 mid{at.x + box->offset.x * s.x, at.y + box->offset.y * s.y};
            c.min = {mid.x - half.x, mid.y - half.y};
            c.max = {mid.x + half.x, mid.y + half.y};
        } else {
            // With neither a rectangle nor a box the target is a single point: all cell centres
            // coincide, so one pass within drawRadius draws the whole grid.
            c.min = c.max = {node->Position().x, node->Position().y};
        }
        c.cells.assign(static_cast<size_t>(g * g), 0);
    }
}

void MaskMode::PaintAt(Vec2 p) {
    MeasureTargets();
    int g = std::clamp(gridSize, 1, 64);
    // Finished targets are gathered first, because Complete can end the step and start another
    // module; it runs after the covers are up to date.
    std::vector<size_t> finished;
    for (size_t i = 0; i < covers_.size(); ++i) {
        Cover& c = covers_[i];
        if (c.done || c.cells.empty()) continue;
        Vec2 cell{(c.max.x - c.min.x) / static_cast<float>(g), (c.max.y - c.min.y) / static_cast<float>(g)};
        // Cell centres lie inside the rectangle, so a point farther than drawRadius from its edges
        // cannot reach one of them.
        if (p.x < c.min.x - drawRadius || p.x > c.max.x + drawRadius || p.y < c.min.y - drawRadius ||
            p.y > c.max.y + drawRadius)
            continue;
        bool changed = false;
        for (int y = 0; y < g; ++y)
            for (int x = 0; x < g; ++x) {
                uint8_t& drawn = c.cells[static_cast<size_t>(y * g + x)];
                // A cell counts once, however often it is rubbed, so c.drawn never exceeds the
                // number of cells.
                if (drawn) continue;
                float cx = c.min.x + (static_cast<float>(x) + 0.5f) * cell.x;
                float cy = c.min.y + (static_cast<float>(y) + 0.5f) * cell.y;
                if ((cx - p.x) * (cx - p.x) + (cy - p.y) * (cy - p.y) > drawRadius * drawRadius) continue;
                drawn = 1;
                ++c.drawn;
                changed = true;
            }
        if (!changed) continue;
        // On the default 8 x 8 grid with doneShare 0.6, 38 of 64 cells is 0.594 and not enough;
        // the 39th gives 0.609 and finishes the target.
        if (Share(i) >= doneShare) {
            c.done = true;
            finished.push_back(i);
        }
        // Comes after done is set, so a finished target pops away instead of fading one step more.
        ShowProgress(i);
    }
    for (size_t i : finished) {
        (void)i;
        Complete();
    }
}

float MaskMode::Share(size_t i) const {
    if (i >= covers_.size() || covers_[i].cells.empty()) return 0;
    return static_cast<float>(covers_[i].drawn) / static_cast<float>(covers_[i].cells.size());
}

void MaskMode::ShowProgress(size_t i) {
    if (i >= listTargetItem.size() || !listTargetItem[i]) return;
    Node* node = listTargetItem[i]->GetNode();
    if (i < covers_.size() && covers_[i].done) {
        // A spot rubbed clean pops away.
        DOScale(node, 0, 0.25f).SetEase(Ease::InBack).SetLink(this);
        return;
    }
    // Also undoes an earlier play: Init calls this with fresh covers, and a target that had popped
    // to scale 0 returns to full size.
    DOTween::Kill(node);
    node->SetLocalScale({1, 1, 1});
    // The spot fades as it is rubbed, so the child sees the cleaning work.
    float fade = doneShare > 0 ? std::min(1.f, Share(i) / doneShare) : 1.f;
    // A share of 0.3 against doneShare 0.6 gives fade 0.5 and alpha 0.65. Alpha stays at 0.3 or
    // above, so the spot remains visible until it pops.
    if (auto* image = node->GetComponent<Image>()) image->SetAlpha(1.f - 0.7f * fade);
}

void MaskMode::Complete() {
    if (finished_) return;
    count += 1;
    if (count < static_cast<int>(listTargetItem.size())) return;
    // Set before the hand-over, so further calls return at once and Update stops painting.
    finished_ = true;
    Level* level = levelContain.Get();
    // Advanced before the slide back, so Level::Current() already names the next module while this
    // one is still on screen.
    if (level) level->curOrderAction += 1;
    if (GameControl* control = GameControl::Ins()) {
        control->isDrawing = false;
        control->ClearToolBlueprints();
    }
    if (MaskObject) MaskObject->SetActive(false);
    // Without an item or a rest point there is no slide to wait for, so the level moves on at
    // once.
    if (listItem.empty() || !listItem.front() || Pos.empty() || !Pos[0]) {
        if (BaseObject) BaseObject->SetActive(false);
        if (level) level->PlayActionModule(level->curOrderAction);
        return;
    }
    Item* item = listItem.front().Get();
    item->isEnableControl = false;
    // The callback runs moveTime seconds later, so it holds Refs and checks them before use.
    Ref<Level> owner = level;
    Ref<Node> base = BaseObject;
    // What was rubbed stays in sight, clean, until the item is back at rest.
    DOMove(item->GetNode(), Pos[0]->Position(), moveTime)
        .SetEase(Ease::Linear)
        .SetLink(this)
        .OnComplete([owner, base] {
            if (base) base->SetActive(false);
            if (owner) owner->PlayActionModule(owner->curOrderAction);
        });
}
