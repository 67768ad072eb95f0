/*
 * Keeps the current pose of one skeleton over shared data and turns it into world matrices.
 * Setters and animations change only local bone values and slots, so UpdateWorldTransform has to
 * follow before the matrices are read. A slot stores an attachment name along with the picture
 * found for it, which lets a skin change look the same names up again.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->Bones().size());
    // Bones and slots point into the data, which data_ keeps alive; the data must not be null.
    for (size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data_->Bones()[i];
    slots_.resize(data_->Slots().size());
    for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->Slots()[i];
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    const BoneData* b = data_->FindBone(name);
    // Relies on the data's index being the position in this list too.
    return b ? &bones_[static_cast<size_t>(b->index)] : nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) {
    const SlotData* s = data_->FindSlot(name);
    return s ? &slots_[static_cast<size_t>(s->index)] : nullptr;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        s.color = s.data->color;
        s.attachmentName = s.data->attachmentName;
        s.attachment = ResolveAttachment(static_cast<int>(i), s.attachmentName);
    }
}

bool Skeleton::SetSkin(std::string_view name) {
    std::shared_ptr<const Skin> skin = data_->FindSkin(name);
    if (!skin) {
        Log::Warning("Skeleton '{}' has no skin \"{}\"", data_->File(), name);
        return false;
    }
    SetSkin(std::move(skin));
    return true;
}

void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) {
    skin_ = std::move(skin);
    // Looked up even though no name changed, since the same name can mean another picture in the
    // new skin.
    for (size_t i = 0; i < slots_.size(); ++i)
        slots_[i].attachment = ResolveAttachment(static_cast<int>(i), slots_[i].attachmentName);
}

const RegionAttachment* Skeleton::ResolveAttachment(int slot, int nameId) const {
    if (nameId < 0) return nullptr;
    // A skin may hold just the pictures it changes; others come from the default skin, and null
    // means neither has one.
    if (skin_)
        if (const RegionAttachment* a = skin_->GetAttachment(slot, nameId)) return a;
    const Skin* def = data_->DefaultSkin();
    return def ? def->GetAttachment(slot, nameId) : nullptr;
}

void Skeleton::SetAttachment(int slot, int nameId) {
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return;
    Slot& s = slots_[static_cast<size_t>(slot)];
    if (s.attachmentName == nameId) return;
    s.attachmentName = nameId;
    if (!deferLookups_) s.attachment = ResolveAttachment(slot, nameId);
}

void Skeleton::DeferAttachmentLookups() {
    // A repeated call must not overwrite the names saved by the first, as the pictures still
    // belong to those.
    if (deferLookups_) return;
    namesBefore_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) namesBefore_[i] = slots_[i].attachmentName;
    deferLookups_ = true;
}

void Skeleton::ResolveDeferredAttachments() {
    if (!deferLookups_) return;
    deferLookups_ = false;
    // A slot showing 5 with setup name 3 goes 5, 3, 5 during posing; the names match again, so its
    // picture is kept.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].attachmentName != namesBefore_[i])
            slots_[i].attachment = ResolveAttachment(static_cast<int>(i), slots_[i].attachmentName);
}

void Skeleton::UpdateWorldTransform() {
    const Affine root{scaleX, 0, 0, scaleY, 0, 0};
    // One pass suffices only because parents come first: a child reads the world matrix its parent
    // received in this same pass.
    for (Bone& b : bones_) {
        // The initial turn 0 with cosine 1 and sine 0 is already a valid cache entry, so an
        // unrotated bone needs no trigonometry.
        if (b.rotation != b.turnedBy) {  // a NaN turn is never equal, so it is worked out each time
            float r = b.rotation * kDeg2Rad;
            b.cosTurn = std::cos(r);
            b.sinTurn = std::sin(r);
            b.turnedBy = b.rotation;
        }
        Affine local = Affine::TRS({b.x, b.y}, b.cosTurn, b.sinTurn, {b.scaleX, b.scaleY});
        int parent = b.data->parent;
        // Bones without a parent take the skeleton's own scale, which reaches the others through
        // their parents.
        b.world = (parent < 0 ? root : bones_[static_cast<size_t>(parent)].world) * local;
    }
}

}  // namespace engine
