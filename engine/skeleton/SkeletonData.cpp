/*
 * Turns skeleton JSON into a SkeletonData and keeps loaded results in a cache keyed by path. Load
 * fetches the text and hands it to Parse, which lets SkeletonJson fill a fresh object through its
 * private members and then returns it as const. Names in the file are resolved to indices while
 * reading, so bones must be read before slots, and both before skins and animations. Faulty pieces
 * are reported and skipped, and later entries that refer to them are then skipped too, since the
 * name lookup fails.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

// The map is built on the first call, so code that runs during static initialization can load a
// skeleton too. A null value is a valid entry: it records a load that failed.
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

// Stands in for a member that is not an object, so the timeline loops simply run zero times. It is
// static because items() only refers to its object, which therefore has to outlive the loop.
const Json& EmptyObject() {
    static const Json empty = Json::object();
    return empty;
}

}  // namespace

// Reads the file format of docs/skeleton.md. Every fault is reported with the file and its JSON path,
// and the faulty piece is left out. A member written as null reads as absent.
class SkeletonJson {
public:
    SkeletonJson(SkeletonData& d, JsonReader& r) : d_(d), r_(r) {}

    // The order of the four section reads matters: slots look up bones, skins look up slots, and
    // animations look up both and need their final counts. The header object comes first but
    // nothing below depends on it.
    void Read(const Json& root) {
        if (auto it = root.find("skeleton"); it != root.end()) {
            if (it->is_object()) {
                d_.name_ = String(*it, "name", d_.name_, "skeleton");
                d_.pixelsPerUnit_ = Number(*it, "pixelsPerUnit", d_.pixelsPerUnit_, "skeleton");
                // Zero and negative values are replaced because SkeletonAnimation divides by this
                // number to get its scale.
                if (!(d_.pixelsPerUnit_ > 0)) {
                    r_.Error("skeleton.pixelsPerUnit", "a number above 0",
                             fmt::format("{}", d_.pixelsPerUnit_), "100 used");
                    d_.pixelsPerUnit_ = 100;
                }
                // A negative mix becomes 0 without a report.
                d_.defaultMix_ = std::max(0.f, Number(*it, "defaultMix", 0, "skeleton"));
            } else {
                r_.Error("skeleton", "an object", JsonReader::Found(*it), "ignored");
            }
        }
        ReadBones(root);
        ReadSlots(root);
        ReadSkins(root);
        ReadAnimations(root);
    }

private:
    static std::string At(const std::string& path, const char* key) { return JsonReader::Member(path, key); }

    // Absent and null give the default silently, while a value of the wrong type gives it with a
    // report. Callers therefore can't tell a default from a written value and have to check ranges
    // themselves.
    float Number(const Json& obj, const char* key, float def, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return def;
        std::optional<double> v = JsonReader::Number(*it);
        if (!v) {
            r_.Error(At(where, key), "a finite number", JsonReader::Found(*it), "the default used");
            return def;
        }
        return static_cast<float>(*v);
    }

    std::string String(const Json& obj, const char* key, const std::string& def, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return def;
        if (!it->is_string()) {
            r_.Error(At(where, key), "a string", JsonReader::Found(*it), "the default used");
            return def;
        }
        return it->get<std::string>();
    }

    // An array member: false when absent; reported when it is not an array.
    const Json* Array(const Json& root, const char* key, std::string_view outcome) {
        auto it = root.find(key);
        // A missing section returns null without a report; ReadBones adds its own message because
        // bones are expected, while slots may be missing.
        if (it == root.end()) return nullptr;
        if (!it->is_array()) {
            r_.Error(key, "an array", JsonReader::Found(*it), outcome);
            return nullptr;
        }
        // Points into the caller's document, so it holds only as long as root does.
        return &*it;
    }

    // On failure `out` keeps what it had. ReadSlots relies on this to keep a slot white when its
    // colour is bad, while a colour key is dropped on a false result.
    bool ReadColor(const Json& j, Color& out, const std::string& where) {
        bool hex = j.is_string();
        if (hex) {
            const std::string& s = j.get_ref<const std::string&>();
            // The lengths count the '#', so \"#ff8000\" has 7 characters and a form with alpha has
            // 9. The cast to unsigned char is needed because isxdigit is undefined for negative
            // char values.
            hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  std::all_of(s.begin() + 1, s.end(),
                              [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        }
        if (!hex) {
            r_.Error(where, "a colour \"#rrggbb\" or \"#rrggbbaa\"", JsonReader::Found(j), "left out");
            return false;
        }
        out = Color::FromHex(j.get_ref<const std::string&>().c_str());
        return true;
    }

    // Leaves `out` at its default, which serves as linear, when there is no curve or an unusable
    // one. ReadKeys ignores the result, so a key with a bad curve keeps its value and time and
    // loses only its easing.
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
            // The position in kEaseNames is cast straight to Ease, so the table must keep the
            // enumeration's order: \"InQuad\" is entry 4 and becomes the Ease with value 4. A
            // string that matches nothing falls through to the report below.
            for (size_t i = 0; i < kEaseNames.size(); ++i)
                if (s == kEaseNames[i]) {
                    out.type = Curve::Type::Ease;
                    out.ease = static_cast<Ease>(i);
                    return true;
                }
        } else if (it->is_array() && it->size() == 4 &&
                   std::all_of(it->begin(), it->end(),
                               [](const Json& v) { return JsonReader::Number(v).has_value(); })) {
            out.type = Curve::Type::Bezier;
            // The x values are held to 0..1 so that the curve never runs backwards in time and has
            // one y for each x. The y values stay free, which allows overshoot: [1.2, 0, 0.5, 1.5]
            // is stored as 1, 0, 0.5, 1.5.
            out.cx1 = std::clamp((*it)[0].get<float>(), 0.f, 1.f);
            out.cy1 = (*it)[1].get<float>();
            out.cx2 = std::clamp((*it)[2].get<float>(), 0.f, 1.f);
            out.cy2 = (*it)[3].get<float>();
            return true;
        }
        r_.Error(At(where, "curve"), "\"linear\", \"stepped\", an ease name or [cx1, cy1, cx2, cy2]",
                 JsonReader::Found(*it), "linear used");
        return false;
    }

    // Accepts bones in file order and requires a parent to be accepted before its children, so a
    // parent's index is always below the child's. Leaving out one bone also leaves out its
    // descendants, as their parent is no longer found.
    void ReadBones(const Json& root) {
        const Json* bones = Array(root, "bones", "the skeleton has only a root bone");
        if (!root.contains("bones"))
            r_.Error("bones", "an array of bones", "nothing", "the skeleton has only a root bone");
        for (size_t i = 0; bones && i < bones->size(); ++i) {
            const Json& j = (*bones)[i];
            std::string where = JsonReader::Index("bones", i);
            if (!j.is_object()) {
                r_.Error(where, "an object", JsonReader::Found(j), "left out");
                continue;
            }
            BoneData b;
            b.name = String(j, "name", "", where);
            if (b.name.empty()) {
                r_.Error(At(where, "name"), "a bone name", "nothing", "left out");
                continue;
            }
            if (d_.FindBone(b.name)) {
                r_.Error(At(where, "name"), "a name not used before", "\"" + b.name + "\"", "left out");
                continue;
            }
            std::string parent = String(j, "parent", "", where);
            // The pointer from FindBone goes into bones_, which may reallocate on push_back, so
            // only the index is kept.
            if (!parent.empty()) {
                const BoneData* p = d_.FindBone(parent);
                if (!p) {
                    r_.Error(At(where, "parent"), "a bone listed before it", "\"" + parent + "\"",
                             "left out");
                    continue;
                }
                b.parent = p->index;
            } else if (!d_.bones_.empty()) {
                r_.Error(At(where, "parent"), "a parent (only the first bone has none)", "nothing",
                         "left out");
                continue;
            }
            b.x = Number(j, "x", 0, where);
            b.y = Number(j, "y", 0, where);
            b.rotation = Number(j, "rotation", 0, where);
            b.scaleX = Number(j, "scaleX", 1, where);
            b.scaleY = Number(j, "scaleY", 1, where);
            b.length = Number(j, "length", 0, where);
            // The index comes from the accepted bones, not from i. If entry 1 of three is skipped,
            // entry 2 gets index 1, which keeps index and position in bones_ equal.
            b.index = static_cast<int>(d_.bones_.size());
            d_.bones_.push_back(std::move(b));
        }
        // Guarantees at least one bone. The defaults give it index 0 and parent -1, and slots can
        // attach to it under the name \"root\".
        if (d_.bones_.empty()) {
            BoneData rootBone;
            rootBone.name = "root";
            d_.bones_.push_back(rootBone);
        }
    }

    // Keeps slots in file order with the index equal to the position in slots_, as for bones.
    // Skins and timelines store these indices, so slots must not be reordered or removed
    // afterwards.
    void ReadSlots(const Json& root) {
        const Json* slots = Array(root, "slots", "no slots");
        for (size_t i = 0; slots && i < slots->size(); ++i) {
            const Json& j = (*slots)[i];
            std::string where = JsonReader::Index("slots", i);
            if (!j.is_object()) {
                r_.Error(where, "an object", JsonReader::Found(j), "left out");
                continue;
            }
            SlotData s;
            s.name = String(j, "name", "", where);
            if (s.name.empty()) {
                r_.Error(At(where, "name"), "a slot name", "nothing", "left out");
                continue;
            }
            if (d_.FindSlot(s.name)) {
                r_.Error(At(where, "name"), "a name not used before", "\"" + s.name + "\"", "left out");
                continue;
            }
            std::string bone = String(j, "bone", "", where);
            // A missing \"bone\" arrives here as an empty name, which no stored bone has, so it is
            // refused like an unknown one.
            const BoneData* b = d_.FindBone(bone);
            if (!b) {
                r_.Error(At(where, "bone"), "the name of a bone", "\"" + bone + "\"", "left out");
                continue;
            }
            s.bone = b->index;
            std::string attachment = String(j, "attachment", "", where);
            // Only the name's number is stored. Skins are not read yet, so whether some skin has
            // an attachment of this name is not checked here.
            if (!attachment.empty()) s.attachmentName = d_.InternName(attachment);
            if (auto c = j.find("color"); c != j.end() && !c->is_null())
                ReadColor(*c, s.color, At(where, "color"));
            s.index = static_cast<int>(d_.slots_.size());
            d_.slots_.push_back(std::move(s));
        }
    }

    // Builds each skin completely before it is stored as a pointer to const. A faulty slot or
    // attachment is skipped on its own and the rest of the skin stays, so a skin may end up empty.
    void ReadSkins(const Json& root) {
        auto it = root.find("skins");
        if (it != root.end() && !it->is_object())
            r_.Error("skins", "an object", JsonReader::Found(*it), "ignored");
        if (it != root.end() && it->is_object()) {
            for (auto& [skinName, slots] : it->items()) {
                std::string where = JsonReader::Member("skins", skinName);
                if (!slots.is_object()) {
                    r_.Error(where, "an object of slots", JsonReader::Found(slots), "left out");
                    continue;
                }
                auto skin = std::make_shared<Skin>(skinName);
                for (auto& [slotName, attachments] : slots.items()) {
                    const SlotData* slot = d_.FindSlot(slotName);
                    std::string slotWhere = JsonReader::Member(where, slotName);
                    if (!slot) {
                        r_.Error(slotWhere, "the name of a slot", "\"" + slotName + "\"", "left out");
                        continue;
                    }
                    if (!attachments.is_object()) {
                        r_.Error(slotWhere, "an object of attachments", JsonReader::Found(attachments),
                                 "left out");
                        continue;
                    }
                    for (auto& [attName, att] : attachments.items()) {
                        std::unique_ptr<RegionAttachment> a =
                            ReadRegion(attName, att, JsonReader::Member(slotWhere, attName));
                        if (!a) continue;
                        // The skin gets a plain pointer while attachments_ takes ownership. Moving
                        // the unique_ptr, or growing the vector later, doesn't move the attachment
                        // itself, so the address stays good. Equal names in different skins share
                        // one number, so a slot or timeline can refer to a name without knowing
                        // the skin.
                        skin->SetAttachment(slot->index, d_.InternName(attName), a.get());
                        d_.attachments_.push_back(std::move(a));
                    }
                }
                // The default skin is the same object in defaultSkin_ and in skins_, so it is also
                // found by name.
                if (skinName == "default") d_.defaultSkin_ = skin;
                d_.skins_.push_back(std::move(skin));
            }
        }
        // Also covers a \"default\" entry that was left out as faulty. After this step
        // defaultSkin_ is never null, though it may hold no attachments.
        if (!d_.defaultSkin_) {
            auto def = std::make_shared<Skin>("default");
            d_.defaultSkin_ = def;
            d_.skins_.push_back(std::move(def));
        }
    }

    // Returns null when the region can't be placed, and the caller then skips it. The picture's
    // path falls back to the attachment's own name.
    std::unique_ptr<RegionAttachment> ReadRegion(const std::string& name, const Json& j,
                                                 const std::string& where) {
        if (!j.is_object()) {
            r_.Error(where, "an object", JsonReader::Found(j), "left out");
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
        // The picture's own size serves only as the default, so a region whose picture can't be
        // loaded is still kept if the file gives both width and height. With neither, the size is
        // 0 x 0 and the region is left out.
        Vec2 native = a->sprite && a->sprite->Valid() ? a->sprite->NativeSize() : Vec2{0, 0};
        a->width = Number(j, "width", native.x, where);
        a->height = Number(j, "height", native.y, where);
        if (!(a->width > 0) || !(a->height > 0)) {
            r_.Error(where, "a size: width and height, or a picture that declares one",
                     fmt::format("{} x {}", a->width, a->height), "left out");
            return nullptr;
        }
        if (auto p = j.find("pivot"); p != j.end() && !p->is_null()) {
            if (p->is_array() && p->size() == 2 && JsonReader::Number((*p)[0]) && JsonReader::Number((*p)[1]))
                a->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
            else
                r_.Error(At(where, "pivot"), "[px, py]", JsonReader::Found(*p), "the default used");
        }
        // The corners are worked out once, from the final size, pivot and placement, so changing
        // those fields later would leave them stale. A 100 x 40 picture with pivot 0.5, 0.5 spans
        // -50..50 by -20..20. With x = 10, no rotation and scale 1, its bottom left corner becomes
        // (-40, -20) and its top right (60, 20).
        Affine m = Affine::TRS({a->x, a->y}, a->rotation, {a->scaleX, a->scaleY});
        Vec2 mn{-a->pivot.x * a->width, -a->pivot.y * a->height};
        Vec2 mx{mn.x + a->width, mn.y + a->height};
        a->corners[0] = m.Apply({mn.x, mn.y});
        a->corners[1] = m.Apply({mx.x, mn.y});
        a->corners[2] = m.Apply({mx.x, mx.y});
        a->corners[3] = m.Apply({mn.x, mx.y});
        return a;
    }

    // The key objects of one timeline in time order from 0, each passed to `readKey` with its path;
    // false when no key could be read.
    template <typename ReadKey>
    bool EachKey(const Json& arr, const std::string& where, float& lastTime, std::vector<float>& times,
                 ReadKey readKey) {
        if (!arr.is_array() || arr.empty()) {
            r_.Error(where, "a non-empty array of keys", JsonReader::Found(arr), "left out");
            return false;
        }
        for (size_t i = 0; i < arr.size(); ++i) {
            const Json& k = arr[i];
            std::string kw = JsonReader::Index(where, i);
            if (!k.is_object()) {
                r_.Error(kw, "an object", JsonReader::Found(k), "left out");
                continue;
            }
            float t = Number(k, "time", 0, kw);
            // Compares with the last accepted key, so times 0, 0.5, 0.3, 0.8 lose only the 0.3.
            // Equal times are allowed, which permits a jump between two values. A key without a
            // time counts as 0 and is refused once a later time has been accepted.
            if (t < 0 || (!times.empty() && t < times.back())) {
                r_.Error(At(kw, "time"), "a time in order from 0", fmt::format("{}", t), "left out");
                continue;
            }
            // The callback stores its value itself and must store nothing when it returns false.
            // The time is added only after success, which keeps the times and the callback's
            // arrays equally long.
            if (!readKey(k, kw)) continue;
            times.push_back(t);
            // Shared by the timelines of one animation, so it ends up as the latest key time among
            // them.
            lastTime = std::max(lastTime, t);
        }
        return !times.empty();
    }

    // Fills times, values and curves in step, so entry i of each belongs to the same key.
    // `readValue` runs first, and if it refuses the key, its curve is not read or reported.
    template <typename V, typename ReadValue>
    bool ReadKeys(const Json& arr, Keys<V>& keys, const std::string& where, float& lastTime,
                  ReadValue readValue) {
        return EachKey(arr, where, lastTime, keys.times, [&](const Json& k, const std::string& kw) {
            V v{};
            if (!readValue(k, v, kw)) return false;
            Curve c;
            ReadCurve(k, c, kw);
            keys.values.push_back(v);
            keys.curves.push_back(c);
            return true;
        });
    }

    void ReadAnimations(const Json& root) {
        auto it = root.find("animations");
        if (it == root.end()) return;
        if (!it->is_object()) {
            r_.Error("animations", "an object", JsonReader::Found(*it), "ignored");
            return;
        }
        for (auto& [animName, j] : it->items()) {
            std::string where = JsonReader::Member("animations", animName);
            if (!j.is_object()) {
                r_.Error(where, "an object", JsonReader::Found(j), "left out");
                continue;
            }
            auto anim = std::make_unique<Animation>();
            anim->name_ = animName;
            // Starts over for each animation and is raised by EachKey as the timelines below are
            // read.
            float last = 0;
            if (auto bones = j.find("bones"); bones != j.end()) {
                if (!bones->is_object())
                    r_.Error(At(where, "bones"), "an object", JsonReader::Found(*bones), "ignored");
                for (auto& [boneName, timelines] : (bones->is_object() ? *bones : EmptyObject()).items()) {
                    std::string bw = JsonReader::Member(At(where, "bones"), boneName);
                    const BoneData* bone = d_.FindBone(boneName);
                    if (!bone) {
                        r_.Error(bw, "the name of a bone", "\"" + boneName + "\"", "left out");
                        continue;
                    }
                    if (!timelines.is_object()) {
                        r_.Error(bw, "an object of timelines", JsonReader::Found(timelines), "left out");
                        continue;
                    }
                    for (auto& [kindName, keys] : timelines.items()) {
                        BoneTimeline tl;
                        tl.bone = bone->index;
                        std::string tw = JsonReader::Member(bw, kindName);
                        bool ok = false;
                        if (kindName == "rotate") {
                            tl.kind = BoneTimeline::Kind::Rotate;
                            ok = ReadKeys(keys, tl.keys, tw, last,
                                          [&](const Json& k, Vec2& v, const std::string& kw) {
                                              // Bone timelines share one Vec2 key type, so an
                                              // angle travels in x and y stays 0.
                                              v = {Number(k, "angle", 0, kw), 0};
                                              return true;
                                          });
                        } else if (kindName == "translate" || kindName == "scale") {
                            bool scale = kindName == "scale";
                            // A missing axis takes the value that changes nothing: {\"x\": 2}
                            // reads as (2, 1) for scale and as (2, 0) for translate.
                            float def = scale ? 1.f : 0.f;
                            tl.kind = scale ? BoneTimeline::Kind::Scale : BoneTimeline::Kind::Translate;
                            ok = ReadKeys(keys, tl.keys, tw, last,
                                          [&](const Json& k, Vec2& v, const std::string& kw) {
                                              v = {Number(k, "x", def, kw), Number(k, "y", def, kw)};
                                              return true;
                                          });
                        } else {
                            r_.Error(tw, "a bone timeline: rotate, translate or scale",
                                     "\"" + kindName + "\"", "left out");
                        }
                        // One readable key is enough to keep a timeline. An unknown kind leaves
                        // `ok` false and is dropped here.
                        if (ok) anim->bones_.push_back(std::move(tl));
                    }
                }
            }
            if (auto slots = j.find("slots"); slots != j.end()) {
                if (!slots->is_object())
                    r_.Error(At(where, "slots"), "an object", JsonReader::Found(*slots), "ignored");
                for (auto& [slotName, timelines] : (slots->is_object() ? *slots : EmptyObject()).items()) {
                    std::string sw = JsonReader::Member(At(where, "slots"), slotName);
                    const SlotData* slot = d_.FindSlot(slotName);
                    if (!slot) {
                        r_.Error(sw, "the name of a slot", "\"" + slotName + "\"", "left out");
                        continue;
                    }
                    if (!timelines.is_object()) {
                        r_.Error(sw, "an object of timelines", JsonReader::Found(timelines), "left out");
                        continue;
                    }
                    for (auto& [kindName, keys] : timelines.items()) {
                        std::string tw = JsonReader::Member(sw, kindName);
                        if (kindName == "color") {
                            ColorTimeline tl;
                            tl.slot = slot->index;
                            if (ReadKeys(keys, tl.keys, tw, last,
                                         [&](const Json& k, Color& v, const std::string& kw) {
                                             auto c = k.find("color");
                                             // Unlike the numeric timelines, a colour has no
                                             // default to fall back on, so a key without one is
                                             // dropped.
                                             if (c == k.end()) {
                                                 r_.Error(At(kw, "color"), "a colour", "nothing", "left out");
                                                 return false;
                                             }
                                             return ReadColor(*c, v, At(kw, "color"));
                                         }))
                                anim->colors_.push_back(std::move(tl));
                        } else if (kindName == "attachment") {
                            AttachmentTimeline tl;
                            tl.slot = slot->index;
                            // These keys have no curve, so EachKey is used directly and the names
                            // are collected beside the times. A null or missing name is stored as
                            // -1, which means no attachment, while a value of another type drops
                            // the key.
                            EachKey(keys, tw, last, tl.times, [&](const Json& k, const std::string& kw) {
                                int name = -1;
                                auto n = k.find("name");
                                if (n != k.end() && n->is_string()) {
                                    name = d_.InternName(n->get<std::string>());
                                } else if (n != k.end() && !n->is_null()) {
                                    r_.Error(At(kw, "name"), "a string or null", JsonReader::Found(*n),
                                             "left out");
                                    return false;
                                }
                                tl.names.push_back(name);
                                return true;
                            });
                            if (!tl.times.empty()) anim->attachments_.push_back(std::move(tl));
                        } else {
                            r_.Error(tw, "a slot timeline: attachment or color", "\"" + kindName + "\"",
                                     "left out");
                        }
                    }
                }
            }
            anim->duration_ = last;
            // The duration may be longer than the last key but not shorter. With the last key at
            // 1.5, a duration of 2 is taken, while 1 is reported and 1.5 stays.
            float asked = Number(j, "duration", last, where);
            if (asked < last)
                r_.Error(At(where, "duration"), fmt::format("at least the last key's time {}", last),
                         fmt::format("{}", asked), "the last key's time used");
            else
                anim->duration_ = asked;
            if (d_.FindAnimation(animName)) {
                r_.Error(where, "a name not used before", "\"" + animName + "\"", "left out");
                continue;
            }
            // Runs after the timelines are in place, and the sizes passed are final because bones
            // and slots were read earlier.
            anim->BuildMasks(d_.bones_.size(), d_.slots_.size());
            d_.animations_.push_back(std::move(anim));
        }
    }

    // Both are borrowed from Parse, so a SkeletonJson must not outlive that call.
    SkeletonData& d_;
    JsonReader& r_;
};

// Gives null when the text can't be parsed or its root is not an object. Otherwise there is always
// a result, in the worst case a single root bone and an empty default skin.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text, std::string file) {
    JsonReader reader("Skeleton", file);
    std::optional<Json> root = reader.Parse(text);
    if (!root) return nullptr;
    if (!root->is_object()) {
        reader.Error("", "an object", JsonReader::Found(*root), "not read");
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->file_ = std::move(file);
    // Set before reading because Read passes the current name as the default, so a file without a
    // name is known by its file name.
    data->name_ = data->file_;
    SkeletonJson(*data, reader).Read(*root);
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view path) {
    auto& cache = Cache();
    std::string key(path);
    // Returns a stored null as well, so a failed path is not tried again until ClearCache is
    // called.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<const SkeletonData> data;
    if (std::optional<std::string> text = Assets::LoadText(path)) data = Parse(*text, key);
    cache[key] = data;
    return data;
}

// Drops only the cache's own references. Skeletons still held elsewhere live on, and the next Load
// of the same path builds a separate object.
void SkeletonData::ClearCache() {
    Cache().clear();
}

// A linear search; null when there is no such bone. The pointer goes into bones_, so while bones
// are still being read the next push_back can invalidate it.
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

// Returns a shared pointer, so the caller shares ownership of the skin, unlike the plain pointers
// from the other lookups.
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

// Never adds a name; an unknown one gives -1, the same value a slot uses for no attachment.
int SkeletonData::NameId(std::string_view name) const {
    auto it = nameIds_.find(std::string(name));
    return it == nameIds_.end() ? -1 : it->second;
}

// Accepts -1 and other ids out of range. The fallback is static so that the returned reference
// stays valid after the call.
const std::string& SkeletonData::NameOf(int id) const {
    static const std::string none;
    return id >= 0 && static_cast<size_t>(id) < names_.size() ? names_[static_cast<size_t>(id)] : none;
}

// Numbers are positions in names_, given out from 0 in order of first use: \"hat\" gets 0,
// \"scarf\" 1, and \"hat\" again 0. The key is copied into names_ before it is moved into the map,
// and that order has to stay.
int SkeletonData::InternName(std::string_view name) {
    std::string key(name);
    if (auto it = nameIds_.find(key); it != nameIds_.end()) return it->second;
    int id = static_cast<int>(names_.size());
    names_.push_back(key);
    nameIds_.emplace(std::move(key), id);
    return id;
}

}  // namespace engine
