/*
 * Keeps one skeleton and one animation state built from the same data, and turns them into a pose,
 * bounds and triangles. Build creates or drops the two together, so a check of either covers both.
 * In a frame, TickView advances time, UpdatePose applies the animation and recomputes world
 * transforms, and DrawView reads those transforms, so drawing shows the pose of the last update.
 */
#include "engine/skeleton/SkeletonView.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"

namespace engine {

bool SkeletonView::SetSkeletonData(std::string_view path) {
    // `path` may be a view of dataPath_ itself (a view retrying its own path): copy it before replacing.
    std::string own(path);
    // An empty path clears the view. A failed load also drops the old skeleton but still stores
    // the new path, so it can be tried again.
    std::shared_ptr<const SkeletonData> data = own.empty() ? nullptr : SkeletonData::Load(own);
    dataPath_ = std::move(own);
    SetSkeletonData(data);
    return data != nullptr;
}

void SkeletonView::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    if (data_ && dataPath_.empty()) dataPath_ = data_->File();
    Build();
}

void SkeletonView::Build() {
    skeleton_.reset();
    state_.reset();
    if (!data_) return;
    skeleton_.emplace(data_);
    state_.emplace(data_);
    if (!initialSkin.empty()) skeleton_->SetSkin(initialSkin);
    skeleton_->SetSlotsToSetupPose();
    if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
    // Poses at once, so bounds and drawing have world transforms to read before the first frame's
    // update.
    UpdatePose();
}

bool SkeletonView::SetSkin(std::string_view name) {
    if (!skeleton_) {
        Log::Warning("Skin \"{}\" asked of a skeleton view without a skeleton ('{}')", name, dataPath_);
        return false;
    }
    return skeleton_->SetSkin(name);
}

// The new skin is filled on the side and worn only at the end, so a failure leaves the current one
// on. With parts A, missing, B, the second is logged, found ends at 2, B's entries replace A's
// where they clash, and the result is true.
template <typename Parts>
bool SkeletonView::CombineSkin(std::string name, const Parts& parts) {
    if (!skeleton_) {
        Log::Warning("Skin \"{}\" asked of a skeleton view without a skeleton ('{}')", name, dataPath_);
        return false;
    }
    // `name` is moved from here; later messages must use skin->Name().
    auto skin = std::make_shared<Skin>(std::move(name));
    int found = 0;
    for (const auto& part : parts) {
        std::shared_ptr<const Skin> s = data_->FindSkin(part);
        if (!s) {
            Log::Warning("Skeleton '{}' has no skin \"{}\" (left out of \"{}\")", data_->File(),
                         std::string_view(part), skin->Name());
            continue;
        }
        skin->AddSkin(s.get());
        found++;
    }
    if (found == 0) return false;
    skeleton_->SetSkin(std::move(skin));
    return true;
}

bool SkeletonView::SetCombinedSkin(std::string name, std::initializer_list<std::string_view> parts) {
    return CombineSkin(std::move(name), parts);
}

bool SkeletonView::SetCombinedSkin(std::string name, const std::vector<std::string>& parts) {
    return CombineSkin(std::move(name), parts);
}

void SkeletonView::SetToSetupPose() {
    if (!skeleton_) return;
    skeleton_->SetToSetupPose();
    skeleton_->UpdateWorldTransform();
}

void SkeletonView::SetSlotsToSetupPose() {
    if (skeleton_) skeleton_->SetSlotsToSetupPose();
}

TrackEntry* SkeletonView::SetAnimation(int track, std::string_view name, bool loopIt) {
    if (!state_) {
        Log::Warning("Animation \"{}\" asked of a skeleton view without a skeleton ('{}')", name, dataPath_);
        // Cleared on each such call, so what a caller wrote to the entry last time does not carry
        // over. The view owns the entry; callers must not free it.
        inert_ = {};
        return &inert_;
    }
    return state_->SetAnimation(track, name, loopIt);
}

TrackEntry* SkeletonView::AddAnimation(int track, std::string_view name, bool loopIt, float delay) {
    if (!state_) {
        Log::Warning("Animation \"{}\" asked of a skeleton view without a skeleton ('{}')", name, dataPath_);
        inert_ = {};
        return &inert_;
    }
    return state_->AddAnimation(track, name, loopIt, delay);
}

void SkeletonView::ClearTrack(int track) {
    if (state_) state_->ClearTrack(track);
}

const Animation* SkeletonView::FindAnimation(std::string_view name) const {
    return data_ ? data_->FindAnimation(name) : nullptr;
}

// Takes its time from the caller, so useRealTime plays no part: 0.5 seconds at timeScale 2 passes
// 1 second to the state.
void SkeletonView::Advance(float seconds) {
    if (!state_) return;
    state_->Update(seconds * timeScale);
    UpdatePose();
}

void SkeletonView::UpdatePose() {
    if (!skeleton_) return;
    // Written on every pose, so a changed flipX shows at the next update and a scaleX set directly
    // on the skeleton is overwritten. It must come before the world transforms are computed.
    skeleton_->scaleX = flipX ? -1.f : 1.f;
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonView::TickView() {
    if (!state_) return;
    state_->Update((useRealTime ? Time::unscaledDeltaTime : Time::deltaTime) * timeScale);
}

Rect SkeletonView::SkeletonBounds() const {
    if (!skeleton_) return {};
    // Starts inside out, so the first corner sets both ends; if no slot has an attachment, mn.x
    // stays above mx.x and the result is empty.
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    const auto& bones = skeleton_->Bones();
    for (const Slot& s : skeleton_->Slots()) {
        if (!s.attachment) continue;
        const Affine& m = bones[static_cast<size_t>(s.data->bone)].world;
        for (const Vec2& c : s.attachment->corners) {
            Vec2 p = m.Apply(c);
            mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
            mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
        }
    }
    if (mn.x > mx.x) return {};
    return Rect::MinMax(mn, mx);
}

void SkeletonView::DrawView(const DrawContext& ctx, const Affine& toScreen, const Color& tint) const {
    if (!skeleton_) return;
    const Color& sc = skeleton_->color;
    Color base{tint.r * sc.r, tint.g * sc.g, tint.b * sc.b, tint.a * sc.a * ctx.alpha};
    if (base.a <= 0) return;
    // Corners 0 to 1 run along the picture's width and 0 to 3 along its height, which the scale
    // below relies on. The two triangles share the diagonal 1-3.
    static constexpr Vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static constexpr int kQuad[6] = {0, 1, 3, 1, 2, 3};
    const auto& bones = skeleton_->Bones();
    for (const Slot& s : skeleton_->Slots()) {
        const RegionAttachment* a = s.attachment;
        if (!a || !a->sprite || !a->sprite->Valid() || s.color.a <= 0) continue;
        Affine m = toScreen * bones[static_cast<size_t>(s.data->bone)].world;
        Vec2 p[4];
        for (int i = 0; i < 4; ++i) p[i] = m.Apply(a->corners[i]);
        // Rasterise for the size the part covers now, even off screen, so it never stalls later.
        Vec2 native = a->sprite->NativeSize();
        // The larger ratio wins, so neither side is short of pixels: a 100x50 picture covering
        // 200x75 gives 2 and 1.5, and asks for 2. The floor keeps a zero native size from dividing
        // by zero.
        float scale = std::max(Vec2::Distance(p[0], p[1]) / std::max(native.x, 1e-3f),
                               Vec2::Distance(p[0], p[3]) / std::max(native.y, 1e-3f));
        const Texture* tex = a->sprite->TextureFor(scale);
        if (!tex) continue;
        // Rotation or mirroring can make any corner the outermost, so the box takes in all four.
        float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}),
              x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
        float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
              y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
        if (!ctx.viewport.Overlaps(Rect::MinMax({x0, y0}, {x1, y1}))) continue;
        Color c{base.r * s.color.r, base.g * s.color.g, base.b * s.color.b, base.a * s.color.a};
        Color32 c32 = Color32::From(c);
        // Plain triangles, never the renderer's whole-pixel rectangle copies: a part passing through
        // an upright pose neither jumps to whole pixels nor changes how it is sampled, and a
        // skeleton's parts reach the software filler as one run.
        Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {p[i], c32, kUvs[i]};
        Renderer::DrawTriangles(tex, v, kQuad);
    }
}

}  // namespace engine
