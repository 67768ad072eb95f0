#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skin.h"

// The setup data of a skeleton as read from assets/Skeletons/*.json (see docs/skeleton.md): bones,
// slots, skins and animations. Shared, read-only, cached by path.
namespace engine {

class Sprite;

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // -1 for the root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float length = 0;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    int attachmentName = -1;  // the setup attachment, -1 for none
    Color color{1, 1, 1, 1};
};

// One SVG part placed in a bone's space.
struct RegionAttachment {
    std::string name;
    std::string path;
    std::shared_ptr<Sprite> sprite;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Vec2 pivot{0.5f, 0.5f};
    // The picture's corners in bone space: bottom left, bottom right, top right, top left.
    Vec2 corners[4];
};

class SkeletonData {
public:
    // Cached by asset path ("Skeletons/pet"). A missing or unreadable file is logged once and gives null.
    static std::shared_ptr<const SkeletonData> Load(std::string_view path);
    // Reads a skeleton from JSON text; `file` names it in messages. Null only when the text is not a
    // JSON object; smaller faults are logged and the faulty parts left out.
    static std::shared_ptr<const SkeletonData> Parse(std::string_view json, std::string file);
    static void ClearCache();

    const std::string& Name() const { return name_; }
    const std::string& File() const { return file_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    float DefaultMix() const { return defaultMix_; }

    const std::vector<BoneData>& Bones() const { return bones_; }
    const std::vector<SlotData>& Slots() const { return slots_; }
    const std::vector<std::shared_ptr<const Skin>>& Skins() const { return skins_; }
    const std::vector<std::unique_ptr<Animation>>& Animations() const { return animations_; }

    const BoneData* FindBone(std::string_view name) const;
    const SlotData* FindSlot(std::string_view name) const;
    std::shared_ptr<const Skin> FindSkin(std::string_view name) const;
    const Skin* DefaultSkin() const { return defaultSkin_.get(); }
    const Animation* FindAnimation(std::string_view name) const;

    // Attachment names are numbered once per skeleton so that switching is a comparison.
    int NameId(std::string_view name) const;
    const std::string& NameOf(int id) const;

private:
    friend class SkeletonJson;
    int InternName(std::string_view name);

    std::string name_;
    std::string file_;
    float pixelsPerUnit_ = 100;
    float defaultMix_ = 0;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<std::unique_ptr<RegionAttachment>> attachments_;
    std::vector<std::shared_ptr<const Skin>> skins_;
    std::shared_ptr<const Skin> defaultSkin_;
    std::vector<std::unique_ptr<Animation>> animations_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, int> nameIds_;
};

}  // namespace engine
