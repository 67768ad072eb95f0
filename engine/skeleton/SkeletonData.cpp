#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

using Json = nlohmann::json;

namespace {

std::unordered_map<std::string, std::shared_ptr<const SkeletonData>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> cache;
    return cache;
}

// Ease names as the tween engine's enumeration lists them.
constexpr std::array<const char*, 31> kEaseNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

const Json& EmptyObject() {
    static const Json empty = Json::object();
    return empty;
}

}  // namespace

// Reads the file format of docs/skeleton.md. Every fault is logged with the file and where it is, and
// the faulty piece is left out.
class SkeletonJson {
public:
    explicit SkeletonJson(SkeletonData& d) : d_(d) {}

    void Read(const Json& root) {
        if (auto it = root.find("skeleton"); it != root.end()) {
            if (it->is_object()) {
                d_.name_ = String(*it, "name", d_.name_, "skeleton");
                d_.pixelsPerUnit_ = Number(*it, "pixelsPerUnit", d_.pixelsPerUnit_, "skeleton");
                if (!(d_.pixelsPerUnit_ > 0)) {
                    Fault("skeleton", "pixelsPerUnit must be above 0");
                    d_.pixelsPerUnit_ = 100;
                }
                d_.defaultMix_ = std::max(0.f, Number(*it, "defaultMix", 0, "skeleton"));
            } else {
                Fault("skeleton", "expected an object");
            }
        }
        ReadBones(root);
        ReadSlots(root);
        ReadSkins(root);
        ReadAnimations(root);
    }

private:
    void Fault(const std::string& where, const std::string& what) {
        Log::Error("Skeleton '{}': {}: {}", d_.file_, where, what);
    }

    float Number(const Json& obj, const char* key, float def, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return def;
        if (!it->is_number()) {
            Fault(where, std::string("\"") + key + "\" must be a number");
            return def;
        }
        float v = it->get<float>();
        if (!std::isfinite(v)) {
            Fault(where, std::string("\"") + key + "\" is not finite");
            return def;
        }
        return v;
    }

    std::string String(const Json& obj, const char* key, const std::string& def, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return def;
        if (!it->is_string()) {
            Fault(where, std::string("\"") + key + "\" must be a string");
            return def;
        }
        return it->get<std::string>();
    }

    bool ReadColor(const Json& j, Color& out, const std::string& where) {
        if (!j.is_string()) {
            Fault(where, "a colour must be a string \"#rrggbb\" or \"#rrggbbaa\"");
            return false;
        }
        const std::string& s = j.get_ref<const std::string&>();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   std::all_of(s.begin() + 1, s.end(),
                               [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!hex) {
            Fault(where, "\"" + s + "\" is not a colour \"#rrggbb\" or \"#rrggbbaa\"");
            return false;
        }
        out = Color::FromHex(s.c_str());
        return true;
    }

    bool ReadCurve(const Json& key, Curve& out, const std::string& where) {
        auto it = key.find("curve");
        if (it == key.end() || it->is_null()) return true;
        if (it->is_string()) {
            const std::string& s = it->get_ref<const std::string&>();
            if (s == "linear") return true;
            if (s == "stepped") {
                out.type = Curve::Type::Stepped;
                return true;
            }
            for (size_t i = 0; i < kEaseNames.size(); ++i)
                if (s == kEaseNames[i]) {
                    out.type = Curve::Type::Ease;
                    out.ease = static_cast<Ease>(i);
                    return true;
                }
            Fault(where, "unknown curve \"" + s + "\" (linear used)");
            return false;
        }
        if (it->is_array() && it->size() == 4 &&
            std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
            out.type = Curve::Type::Bezier;
            out.cx1 = std::clamp((*it)[0].get<float>(), 0.f, 1.f);
            out.cy1 = (*it)[1].get<float>();
            out.cx2 = std::clamp((*it)[2].get<float>(), 0.f, 1.f);
            out.cy2 = (*it)[3].get<float>();
            return true;
        }
        Fault(where,
              "a curve is \"linear\", \"stepped\", an ease name or [cx1, cy1, cx2, cy2] (linear used)");
        return false;
    }

    void ReadBones(const Json& root) {
        auto it = root.find("bones");
        if (it == root.end()) {
            Fault("bones", "missing; the skeleton has only a root bone");
        } else if (!it->is_array()) {
            Fault("bones", "expected an array");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& j = (*it)[i];
                std::string where = "bones[" + std::to_string(i) + "]";
                if (!j.is_object()) {
                    Fault(where, "expected an object");
                    continue;
                }
                BoneData b;
                b.name = String(j, "name", "", where);
                if (b.name.empty()) {
                    Fault(where, "a bone needs a name");
                    continue;
                }
                where = "bone \"" + b.name + "\"";
                if (d_.FindBone(b.name)) {
                    Fault(where, "the name is used twice (the second is left out)");
                    continue;
                }
                std::string parent = String(j, "parent", "", where);
                if (!parent.empty()) {
                    const BoneData* p = d_.FindBone(parent);
                    if (!p) {
                        Fault(where, "parent \"" + parent + "\" is not a bone listed before it (left out)");
                        continue;
                    }
                    b.parent = p->index;
                } else if (!d_.bones_.empty()) {
                    Fault(where, "only the first bone may have no parent (left out)");
                    continue;
                }
                b.x = Number(j, "x", 0, where);
                b.y = Number(j, "y", 0, where);
                b.rotation = Number(j, "rotation", 0, where);
                b.scaleX = Number(j, "scaleX", 1, where);
                b.scaleY = Number(j, "scaleY", 1, where);
                b.length = Number(j, "length", 0, where);
                b.index = static_cast<int>(d_.bones_.size());
                d_.bones_.push_back(std::move(b));
            }
        }
        if (d_.bones_.empty()) {
            BoneData rootBone;
            rootBone.name = "root";
            d_.bones_.push_back(rootBone);
        }
    }

    void ReadSlots(const Json& root) {
        auto it = root.find("slots");
        if (it == root.end()) return;
        if (!it->is_array()) {
            Fault("slots", "expected an array");
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& j = (*it)[i];
            std::string where = "slots[" + std::to_string(i) + "]";
            if (!j.is_object()) {
                Fault(where, "expected an object");
                continue;
            }
            SlotData s;
            s.name = String(j, "name", "", where);
            if (s.name.empty()) {
                Fault(where, "a slot needs a name");
                continue;
            }
            where = "slot \"" + s.name + "\"";
            if (d_.FindSlot(s.name)) {
                Fault(where, "the name is used twice (the second is left out)");
                continue;
            }
            std::string bone = String(j, "bone", "", where);
            const BoneData* b = d_.FindBone(bone);
            if (!b) {
                Fault(where, "bone \"" + bone + "\" does not exist (left out)");
                continue;
            }
            s.bone = b->index;
            std::string attachment = String(j, "attachment", "", where);
            if (!attachment.empty()) s.attachmentName = d_.InternName(attachment);
            if (auto c = j.find("color"); c != j.end() && !c->is_null()) ReadColor(*c, s.color, where);
            s.index = static_cast<int>(d_.slots_.size());
            d_.slots_.push_back(std::move(s));
        }
    }

    void ReadSkins(const Json& root) {
        auto it = root.find("skins");
        if (it != root.end() && !it->is_object()) Fault("skins", "expected an object");
        if (it != root.end() && it->is_object()) {
            for (auto& [skinName, slots] : it->items()) {
                std::string where = "skin \"" + skinName + "\"";
                if (!slots.is_object()) {
                    Fault(where, "expected an object of slots");
                    continue;
                }
                auto skin = std::make_shared<Skin>(skinName);
                for (auto& [slotName, attachments] : slots.items()) {
                    const SlotData* slot = d_.FindSlot(slotName);
                    std::string slotWhere = where + ", slot \"" + slotName + "\"";
                    if (!slot) {
                        Fault(slotWhere, "no such slot (left out)");
                        continue;
                    }
                    if (!attachments.is_object()) {
                        Fault(slotWhere, "expected an object of attachments");
                        continue;
                    }
                    for (auto& [attName, att] : attachments.items()) {
                        std::string attWhere = slotWhere + ", attachment \"" + attName + "\"";
                        std::unique_ptr<RegionAttachment> a = ReadRegion(attName, att, attWhere);
                        if (!a) continue;
                        skin->SetAttachment(slot->index, d_.InternName(attName), a.get());
                        d_.attachments_.push_back(std::move(a));
                    }
                }
                if (skinName == "default") d_.defaultSkin_ = skin;
                d_.skins_.push_back(std::move(skin));
            }
        }
        if (!d_.defaultSkin_) {
            auto def = std::make_shared<Skin>("default");
            d_.defaultSkin_ = def;
            d_.skins_.push_back(std::move(def));
        }
    }

    std::unique_ptr<RegionAttachment> ReadRegion(const std::string& name, const Json& j,
                                                 const std::string& where) {
        if (!j.is_object()) {
            Fault(where, "expected an object");
            return nullptr;
        }
        auto a = std::make_unique<RegionAttachment>();
        a->name = name;
        a->path = String(j, "path", name, where);
        a->sprite = Sprite::Load(a->path);
        a->x = Number(j, "x", 0, where);
        a->y = Number(j, "y", 0, where);
        a->rotation = Number(j, "rotation", 0, where);
        a->scaleX = Number(j, "scaleX", 1, where);
        a->scaleY = Number(j, "scaleY", 1, where);
        Vec2 native = a->sprite && a->sprite->Valid() ? a->sprite->NativeSize() : Vec2{0, 0};
        a->width = Number(j, "width", native.x, where);
        a->height = Number(j, "height", native.y, where);
        if (!(a->width > 0) || !(a->height > 0)) {
            Fault(where, "no size: give width and height, or a picture that declares one (left out)");
            return nullptr;
        }
        if (auto p = j.find("pivot"); p != j.end() && !p->is_null()) {
            if (p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
                a->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
            else
                Fault(where, "pivot must be [px, py]");
        }
        Affine m = Affine::TRS({a->x, a->y}, a->rotation, {a->scaleX, a->scaleY});
        Vec2 mn{-a->pivot.x * a->width, -a->pivot.y * a->height};
        Vec2 mx{mn.x + a->width, mn.y + a->height};
        a->corners[0] = m.Apply({mn.x, mn.y});
        a->corners[1] = m.Apply({mx.x, mn.y});
        a->corners[2] = m.Apply({mx.x, mx.y});
        a->corners[3] = m.Apply({mn.x, mx.y});
        return a;
    }

    // Reads the keys of one timeline; false when none could be read.
    template <typename V, typename ReadValue>
    bool ReadKeys(const Json& arr, Keys<V>& keys, const std::string& where, float& lastTime,
                  ReadValue readValue) {
        if (!arr.is_array() || arr.empty()) {
            Fault(where, "expected a non-empty array of keys");
            return false;
        }
        for (size_t i = 0; i < arr.size(); ++i) {
            const Json& k = arr[i];
            std::string kw = where + ", key " + std::to_string(i);
            if (!k.is_object()) {
                Fault(kw, "expected an object");
                continue;
            }
            float t = Number(k, "time", 0, kw);
            if (t < 0 || (!keys.times.empty() && t < keys.times.back())) {
                Fault(kw, "keys must be in time order from 0 (left out)");
                continue;
            }
            V v{};
            if (!readValue(k, v, kw)) continue;
            Curve c;
            ReadCurve(k, c, kw);
            keys.times.push_back(t);
            keys.values.push_back(v);
            keys.curves.push_back(c);
            lastTime = std::max(lastTime, t);
        }
        return !keys.times.empty();
    }

    void ReadAnimations(const Json& root) {
        auto it = root.find("animations");
        if (it == root.end()) return;
        if (!it->is_object()) {
            Fault("animations", "expected an object");
            return;
        }
        for (auto& [animName, j] : it->items()) {
            std::string where = "animation \"" + animName + "\"";
            if (!j.is_object()) {
                Fault(where, "expected an object");
                continue;
            }
            auto anim = std::make_unique<Animation>();
            anim->name_ = animName;
            float last = 0;
            if (auto bones = j.find("bones"); bones != j.end()) {
                if (!bones->is_object()) Fault(where, "\"bones\" must be an object");
                for (auto& [boneName, timelines] : (bones->is_object() ? *bones : EmptyObject()).items()) {
                    std::string bw = where + ", bone \"" + boneName + "\"";
                    const BoneData* bone = d_.FindBone(boneName);
                    if (!bone) {
                        Fault(bw, "no such bone (left out)");
                        continue;
                    }
                    if (!timelines.is_object()) {
                        Fault(bw, "expected an object of timelines");
                        continue;
                    }
                    for (auto& [kindName, keys] : timelines.items()) {
                        BoneTimeline tl;
                        tl.bone = bone->index;
                        std::string tw = bw + ", " + kindName;
                        bool ok = false;
                        if (kindName == "rotate") {
                            tl.kind = BoneTimeline::Kind::Rotate;
                            ok = ReadKeys(keys, tl.keys, tw, last,
                                          [&](const Json& k, Vec2& v, const std::string& kw) {
                                              v = {Number(k, "angle", 0, kw), 0};
                                              return true;
                                          });
                        } else if (kindName == "translate" || kindName == "scale") {
                            bool scale = kindName == "scale";
                            float def = scale ? 1.f : 0.f;
                            tl.kind = scale ? BoneTimeline::Kind::Scale : BoneTimeline::Kind::Translate;
                            ok = ReadKeys(keys, tl.keys, tw, last,
                                          [&](const Json& k, Vec2& v, const std::string& kw) {
                                              v = {Number(k, "x", def, kw), Number(k, "y", def, kw)};
                                              return true;
                                          });
                        } else {
                            Fault(tw, "unknown bone timeline (rotate, translate or scale)");
                        }
                        if (ok) anim->bones_.push_back(std::move(tl));
                    }
                }
            }
            if (auto slots = j.find("slots"); slots != j.end()) {
                if (!slots->is_object()) Fault(where, "\"slots\" must be an object");
                for (auto& [slotName, timelines] : (slots->is_object() ? *slots : EmptyObject()).items()) {
                    std::string sw = where + ", slot \"" + slotName + "\"";
                    const SlotData* slot = d_.FindSlot(slotName);
                    if (!slot) {
                        Fault(sw, "no such slot (left out)");
                        continue;
                    }
                    if (!timelines.is_object()) {
                        Fault(sw, "expected an object of timelines");
                        continue;
                    }
                    for (auto& [kindName, keys] : timelines.items()) {
                        std::string tw = sw + ", " + kindName;
                        if (kindName == "color") {
                            ColorTimeline tl;
                            tl.slot = slot->index;
                            if (ReadKeys(keys, tl.keys, tw, last,
                                         [&](const Json& k, Color& v, const std::string& kw) {
                                             auto c = k.find("color");
                                             if (c == k.end()) {
                                                 Fault(kw, "a colour key needs \"color\" (left out)");
                                                 return false;
                                             }
                                             return ReadColor(*c, v, kw);
                                         }))
                                anim->colors_.push_back(std::move(tl));
                        } else if (kindName == "attachment") {
                            AttachmentTimeline tl;
                            tl.slot = slot->index;
                            ReadAttachmentKeys(keys, tl, tw, last);
                            if (!tl.times.empty()) anim->attachments_.push_back(std::move(tl));
                        } else {
                            Fault(tw, "unknown slot timeline (attachment or color)");
                        }
                    }
                }
            }
            anim->duration_ = last;
            float asked = Number(j, "duration", last, where);
            if (asked < last)
                Fault(where, "\"duration\" is shorter than its last key (the last key's time is used)");
            else
                anim->duration_ = asked;
            if (d_.FindAnimation(animName)) {
                Fault(where, "the name is used twice (the second is left out)");
                continue;
            }
            anim->BuildMasks(d_.bones_.size(), d_.slots_.size());
            d_.animations_.push_back(std::move(anim));
        }
    }

    void ReadAttachmentKeys(const Json& arr, AttachmentTimeline& tl, const std::string& where, float& last) {
        if (!arr.is_array() || arr.empty()) {
            Fault(where, "expected a non-empty array of keys");
            return;
        }
        for (size_t i = 0; i < arr.size(); ++i) {
            const Json& k = arr[i];
            std::string kw = where + ", key " + std::to_string(i);
            if (!k.is_object()) {
                Fault(kw, "expected an object");
                continue;
            }
            float t = Number(k, "time", 0, kw);
            if (t < 0 || (!tl.times.empty() && t < tl.times.back())) {
                Fault(kw, "keys must be in time order from 0 (left out)");
                continue;
            }
            int name = -1;
            auto n = k.find("name");
            if (n != k.end() && n->is_string()) {
                name = d_.InternName(n->get<std::string>());
            } else if (n != k.end() && !n->is_null()) {
                Fault(kw, "\"name\" must be a string or null (left out)");
                continue;
            }
            tl.times.push_back(t);
            tl.names.push_back(name);
            last = std::max(last, t);
        }
    }

    SkeletonData& d_;
};

std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text, std::string file) {
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Skeleton '{}' is not a JSON object", file);
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->file_ = std::move(file);
    data->name_ = data->file_;
    SkeletonJson(*data).Read(root);
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view path) {
    auto& cache = Cache();
    std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<const SkeletonData> data;
    if (std::optional<std::string> text = Assets::LoadText(path)) data = Parse(*text, key);
    cache[key] = data;
    return data;
}

void SkeletonData::ClearCache() {
    Cache().clear();
}

const BoneData* SkeletonData::FindBone(std::string_view name) const {
    for (auto& b : bones_)
        if (b.name == name) return &b;
    return nullptr;
}

const SlotData* SkeletonData::FindSlot(std::string_view name) const {
    for (auto& s : slots_)
        if (s.name == name) return &s;
    return nullptr;
}

std::shared_ptr<const Skin> SkeletonData::FindSkin(std::string_view name) const {
    for (auto& s : skins_)
        if (s->Name() == name) return s;
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (auto& a : animations_)
        if (a->Name() == name) return a.get();
    return nullptr;
}

int SkeletonData::NameId(std::string_view name) const {
    auto it = nameIds_.find(std::string(name));
    return it == nameIds_.end() ? -1 : it->second;
}

const std::string& SkeletonData::NameOf(int id) const {
    static const std::string none;
    return id >= 0 && static_cast<size_t>(id) < names_.size() ? names_[static_cast<size_t>(id)] : none;
}

int SkeletonData::InternName(std::string_view name) {
    std::string key(name);
    if (auto it = nameIds_.find(key); it != nameIds_.end()) return it->second;
    int id = static_cast<int>(names_.size());
    names_.push_back(key);
    nameIds_.emplace(std::move(key), id);
    return id;
}

}  // namespace engine
