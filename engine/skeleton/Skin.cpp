/*
 * Keeps a skin's pictures in one map keyed by slot and name id packed together; negative ids are
 * turned away before Key casts them to unsigned.
 */
#include "engine/skeleton/Skin.h"

namespace engine {

void Skin::SetAttachment(int slot, int nameId, const RegionAttachment* attachment) {
    if (slot < 0 || nameId < 0) return;
    // Null erases, so lookups fall back to "nothing here".
    if (attachment)
        entries_[Key(slot, nameId)] = attachment;
    else
        entries_.erase(Key(slot, nameId));
}

const RegionAttachment* Skin::GetAttachment(int slot, int nameId) const {
    if (slot < 0 || nameId < 0 || entries_.empty()) return nullptr;
    auto it = entries_.find(Key(slot, nameId));
    return it == entries_.end() ? nullptr : it->second;
}

void Skin::AddSkin(const Skin* other) {
    if (!other || other == this) return;
    for (const auto& [key, attachment] : other->entries_) entries_[key] = attachment;
}

}  // namespace engine
