#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// A bone's current pose (relative to its parent) and its cached world matrix in skeleton space.
struct Bone {
    const BoneData* data = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Affine world{};
    // The cosine and sine of `rotation` as last posed: most bones keep their turn from frame to frame.
    float turnedBy = 0, cosTurn = 1, sinTurn = 0;

    void SetToSetupPose();
};

// A slot's current colour and picture.
struct Slot {
    const SlotData* data = nullptr;
    Color color{1, 1, 1, 1};
    int attachmentName = -1;
    const RegionAttachment* attachment = nullptr;
};

// One posable instance of a SkeletonData: bones, slots and the skin it wears.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return data_; }

    std::vector<Bone>& Bones() { return bones_; }
    const std::vector<Bone>& Bones() const { return bones_; }
    std::vector<Slot>& Slots() { return slots_; }
    const std::vector<Slot>& Slots() const { return slots_; }
    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    // Colours and attachments back to the setup pose (pictures from the current skin).
    void SetSlotsToSetupPose();

    // Wears a skin of the data by name. A name the data lacks is logged with the file and changes
    // nothing; returns whether the skin was found.
    bool SetSkin(std::string_view name);
    // Wears a skin of the data or one built from its skins; null wears only the default skin. Slots
    // keep their attachment names and take this skin's pictures for them.
    void SetSkin(std::shared_ptr<const Skin> skin);
    const Skin* GetSkin() const { return skin_.get(); }

    // Shows attachment `nameId` (-1: nothing) on a slot, looked up in the skin, then the default skin.
    void SetAttachment(int slot, int nameId);
    const RegionAttachment* ResolveAttachment(int slot, int nameId) const;
    // Between these two, SetAttachment only names the pictures, and the second looks up those of the
    // slots whose name ended up changed. Posing sets every slot back to its setup picture and then
    // to what the animations show: a slot showing another picture than its setup one would be
    // looked up twice a frame for nothing.
    void DeferAttachmentLookups();
    void ResolveDeferredAttachments();

    // Recomputes every bone's world matrix from the current pose. Bones are listed parents first.
    void UpdateWorldTransform();

    // Mirrors or scales the whole skeleton about its origin (flipX is scaleX = -1).
    float scaleX = 1, scaleY = 1;
    Color color{1, 1, 1, 1};

private:
    std::shared_ptr<const SkeletonData> data_;
    std::shared_ptr<const Skin> skin_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    bool deferLookups_ = false;
    std::vector<int> namesBefore_;  // each slot's attachment name when the lookups were deferred
};

}  // namespace engine
