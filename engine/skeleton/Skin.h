#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

struct RegionAttachment;

// Which picture each slot shows for each attachment name. Skins are built by the loader from the
// file, or at run time by combining others (a pet's "character-base" = its pad skin, then its body
// skin). A skin refers to the attachments of one SkeletonData and is only used with it.
class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetAttachment(int slot, int nameId, const RegionAttachment* attachment);
    // Null when this skin has nothing for that slot and name.
    const RegionAttachment* GetAttachment(int slot, int nameId) const;
    // Copies every entry of `other`; its entries replace ours for the same slot and name. Null adds
    // nothing.
    void AddSkin(const Skin* other);
    size_t Count() const { return entries_.size(); }

private:
    static uint64_t Key(int slot, int nameId) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(slot)) << 32) | static_cast<uint32_t>(nameId);
    }
    std::string name_;
    std::unordered_map<uint64_t, const RegionAttachment*> entries_;
};

}  // namespace engine
