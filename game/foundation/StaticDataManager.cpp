#include "game/foundation/StaticDataManager.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/storage/Storage.h"

using json = nlohmann::json;

namespace {

// The care screens that a service request can open; any other id falls back to feeding.
constexpr std::array<std::string_view, 8> kServiceIds = {"fever",      "nail", "mask",       "clear",
                                                         "brushteeth", "eat",  "endoscopic", "treament"};

// Keeps the parser's own message (with line and column) instead of throwing it.
struct CapturingParser : nlohmann::detail::json_sax_dom_parser<json> {
    std::string message;
    explicit CapturingParser(json& root) : json_sax_dom_parser(root, false) {}
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        message = ex.what();
        return false;
    }
};

// One asset file being read; every problem names the file and the field.
struct Reader {
    std::string file;
    int errors = 0;

    void Error(const std::string& at, std::string_view what) {
        engine::Log::Error("Data asset {}: {} {}", file, at, what);
        errors++;
    }
    void Warning(const std::string& at, std::string_view what) {
        engine::Log::Warning("Data asset {}: {} {}", file, at, what);
    }
};

template <typename E>
using EnumNames = std::span<const std::pair<std::string_view, E>>;

constexpr std::pair<std::string_view, Payment> kPayments[] = {{"currency", Payment::currency},
                                                              {"ads", Payment::ads}};
constexpr std::pair<std::string_view, ServiceType> kServiceTypes[] = {{"service", ServiceType::service},
                                                                      {"furniture", ServiceType::furniture},
                                                                      {"emoji", ServiceType::emoji},
                                                                      {"snacks", ServiceType::snacks}};
constexpr std::pair<std::string_view, TypeObject> kObjectTypes[] = {
    {"Obstacle", TypeObject::Obstacle}, {"Heart", TypeObject::Heart}, {"Finish", TypeObject::Finish}};

// One JSON object of a record. Members it never asks for are reported as unknown when it goes.
class Obj {
public:
    Obj(Reader& r, const json& j, std::string at) : r_(r), j_(j), at_(std::move(at)) {
        ok_ = j.is_object();
        if (!ok_) r_.Error(at_.empty() ? "the file" : at_, "should hold an object");
    }
    Obj(const Obj&) = delete;
    ~Obj() {
        if (!ok_) return;
        for (auto& [key, value] : j_.items())
            if (std::find(used_.begin(), used_.end(), key) == used_.end())
                r_.Warning(Path(key), "is not a known field; ignored");
    }
    bool Ok() const { return ok_; }
    Reader& GetReader() { return r_; }
    std::string Path(std::string_view name) const {
        return at_.empty() ? std::string(name) : at_ + "." + std::string(name);
    }

    void Get(const char* name, std::string& out, bool required = false) {
        if (const json* v = Find(name, required)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                r_.Error(Path(name), "should be a string");
        }
    }
    void Get(const char* name, int& out, bool required = false) {
        if (const json* v = Find(name, required)) {
            if (v->is_number_integer() &&
                (v->is_number_unsigned() ? v->get<uint64_t>() <= INT_MAX
                                         : v->get<int64_t>() >= INT_MIN && v->get<int64_t>() <= INT_MAX))
                out = static_cast<int>(v->get<int64_t>());
            else
                r_.Error(Path(name), "should be a whole number");
        }
    }
    void Get(const char* name, float& out, bool required = false) {
        if (const json* v = Find(name, required)) {
            if (v->is_number())
                out = v->get<float>();
            else
                r_.Error(Path(name), "should be a number");
        }
    }
    void Get(const char* name, bool& out, bool required = false) {
        if (const json* v = Find(name, required)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                r_.Error(Path(name), "should be true or false");
        }
    }
    // [x, y] or [x, y, z].
    void Get(const char* name, engine::Vec3& out, bool required = false) {
        if (const json* v = Find(name, required)) {
            bool good = v->is_array() && (v->size() == 2 || v->size() == 3);
            for (size_t i = 0; good && i < v->size(); ++i) good = (*v)[i].is_number();
            if (!good) {
                r_.Error(Path(name), "should be a list of two or three numbers");
                return;
            }
            out = {(*v)[0].get<float>(), (*v)[1].get<float>(), v->size() == 3 ? (*v)[2].get<float>() : 0.f};
        }
    }
    void Get(const char* name, std::vector<std::string>& out, bool required = false) {
        if (const json* v = Find(name, required)) {
            if (!v->is_array()) {
                r_.Error(Path(name), "should be a list of strings");
                return;
            }
            out.clear();
            for (size_t i = 0; i < v->size(); ++i) {
                if ((*v)[i].is_string())
                    out.push_back((*v)[i].get<std::string>());
                else
                    r_.Error(Path(name) + "[" + std::to_string(i) + "]", "should be a string");
            }
        }
    }
    // By member name, or by the member's number.
    template <typename E>
    void GetEnum(const char* name, E& out, EnumNames<E> names, bool required = false) {
        const json* v = Find(name, required);
        if (!v) return;
        for (auto& [text, value] : names) {
            if ((v->is_string() && v->get<std::string>() == text) ||
                (v->is_number_integer() && v->get<int64_t>() == static_cast<int64_t>(value))) {
                out = value;
                return;
            }
        }
        std::string known;
        for (auto& [text, value] : names) known += (known.empty() ? "" : ", ") + std::string(text);
        r_.Error(Path(name), "should be one of " + known);
    }
    // A list of records; a record that is not an object is left out.
    template <typename T, typename F>
    void GetList(const char* name, std::vector<T>& out, F&& parse, bool required = true) {
        const json* v = Find(name, required);
        if (!v) return;
        if (!v->is_array()) {
            r_.Error(Path(name), "should be a list");
            return;
        }
        out.clear();
        for (size_t i = 0; i < v->size(); ++i) {
            Obj item(r_, (*v)[i], Path(name) + "[" + std::to_string(i) + "]");
            if (!item.Ok()) continue;
            T record;
            parse(item, record);
            out.push_back(std::move(record));
        }
    }
    template <typename T, typename F>
    void GetObject(const char* name, T& out, F&& parse, bool required = false) {
        const json* v = Find(name, required);
        if (!v) return;
        Obj inner(r_, *v, Path(name));
        if (inner.Ok()) parse(inner, out);
    }

private:
    const json* Find(const char* name, bool required) {
        if (!ok_) return nullptr;
        used_.emplace_back(name);
        auto it = j_.find(name);
        if (it == j_.end()) {
            if (required) r_.Error(Path(name), "is missing");
            return nullptr;
        }
        return &*it;
    }

    Reader& r_;
    const json& j_;
    std::string at_;
    bool ok_ = false;
    std::vector<std::string> used_;
};

// Each listed id once and not empty.
template <typename T, typename Key>
void CheckIds(Reader& r, std::string_view list, const std::vector<T>& records, Key key) {
    std::set<decltype(key(records[0]))> seen;
    for (size_t i = 0; i < records.size(); ++i) {
        auto id = key(records[i]);
        std::string at = std::string(list) + "[" + std::to_string(i) + "].id";
        if constexpr (std::is_same_v<decltype(id), std::string>) {
            if (id.empty()) r.Error(at, "is empty");
        }
        if (!seen.insert(id).second) r.Error(at, "repeats an earlier id");
    }
}

void Parse(Obj& o, PetSkinSave& s) {
    o.Get("skinName", s.skinName, true);
    o.Get("skinPad", s.skinPad, true);
}

void Parse(Obj& o, PetData& d) {
    o.GetList("listPet", d.listPet, [](Obj& p, PetClass& c) {
        p.Get("name", c.name, true);
        p.Get("id", c.id, true);
        p.Get("sprAva", c.sprAva);
        p.Get("price", c.price);
        p.GetObject(
            "skin", c.skin, [](Obj& s, PetSkinSave& v) { Parse(s, v); }, true);
        p.GetEnum<Payment>("payment", c.payment, kPayments);
        if (c.price < 0) p.GetReader().Error(p.Path("price"), "should not be negative");
        // The skin name is also the pet kind's save file name.
        if (!engine::Storage::IsSafeFileName(c.skin.skinName))
            p.GetReader().Error(p.Path("skin.skinName"), "cannot name a save file");
    });
    CheckIds(o.GetReader(), "listPet", d.listPet, [](const PetClass& c) { return c.id; });
}

void Parse(Obj& o, FurnitureData& d) {
    o.GetList("listFurniture", d.listFurniture, [](Obj& f, FurnitureClass& c) {
        f.Get("name", c.name, true);
        f.Get("id", c.id, true);
        f.Get("objectBlueprints", c.objectBlueprints, true);
        f.Get("position", c.position, true);
        f.Get("isPub", c.isPub);
        f.Get("objectUI", c.objectUI, true);
        f.Get("price", c.price);
        f.GetEnum<Payment>("payment", c.payment, kPayments);
        if (c.price < 0) f.GetReader().Error(f.Path("price"), "should not be negative");
    });
    CheckIds(o.GetReader(), "listFurniture", d.listFurniture, [](const FurnitureClass& c) { return c.id; });
}

void Parse(Obj& o, PadData& d) {
    o.GetList("PadList", d.PadList, [](Obj& p, PadClass& c) {
        p.Get("name", c.name);
        p.Get("id", c.id, true);
        p.Get("sprPad", c.sprPad, true);
        p.Get("sprPaintJars", c.sprPaintJars, true);
        if (c.sprPaintJars.size() < 3)
            p.GetReader().Error(p.Path("sprPaintJars"), "needs three pictures: button, jar body, paint");
    });
    CheckIds(o.GetReader(), "PadList", d.PadList, [](const PadClass& c) { return c.id; });
}

void Parse(Obj& o, PillAndBacteriaData& d) {
    o.GetList("PillAndBacteriaList", d.PillAndBacteriaList, [](Obj& p, PillAndBacteriaClass& c) {
        p.Get("nameSick", c.nameSick);
        p.Get("id", c.id, true);
        p.Get("sprBacteria", c.sprBacteria, true);
        p.Get("sprPill", c.sprPill, true);
    });
    CheckIds(o.GetReader(), "PillAndBacteriaList", d.PillAndBacteriaList,
             [](const PillAndBacteriaClass& c) { return c.id; });
}

void ParseSpeakContent(Obj& s, SpeakContent& c) {
    s.Get("nameContent", c.nameContent);
    s.Get("id", c.id, true);
    s.Get("idCall", c.idCall, true);
    s.GetEnum<ServiceType>("serviceType", c.serviceType, kServiceTypes, true);
}

void Parse(Obj& o, SpeakData& d) {
    o.GetList("listSpeakContent", d.listSpeakContent, ParseSpeakContent);
    o.GetList("listEmoji", d.listEmoji, ParseSpeakContent);
}

void ParseServiceClass(Obj& s, ServiceClass& c) {
    s.Get("name", c.name);
    s.Get("id", c.id, true);
    s.Get("spr", c.spr);
    s.Get("weight", c.weight);
    s.GetEnum<ServiceType>("serviceType", c.serviceType, kServiceTypes);
}

void Parse(Obj& o, ServiceData& d) {
    o.GetList("ServiceList", d.ServiceList, ParseServiceClass);
    o.GetList("EmojiList", d.EmojiList, ParseServiceClass);
    o.GetList("FurnitureList", d.FurnitureList, ParseServiceClass);
}

void Parse(Obj& o, AudioData& d) {
    o.Get("listAudioBGM", d.listAudioBGM, true);
    o.Get("listAudioSFX", d.listAudioSFX, true);
}

void Parse(Obj& o, MinigameDriveData& d) {
    o.GetList("listMap", d.listMap, [](Obj& m, DriveTrack& t) {
        m.Get("nameMap", t.nameMap, true);
        m.Get("startX", t.startX, true);
        m.Get("finishX", t.finishX, true);
        m.GetList("objects", t.objects, [](Obj& r, DriveTrack::RoadObject& ob) {
            r.GetEnum<TypeObject>("typeObject", ob.typeObject, kObjectTypes, true);
            r.Get("lane", ob.lane, true);
            r.Get("x", ob.x, true);
            r.Get("sprite", ob.sprite, true);
            if (ob.lane < 0 || ob.lane > 2) r.GetReader().Error(r.Path("lane"), "should be 0, 1 or 2");
        });
        if (t.finishX <= t.startX) m.GetReader().Error(m.Path("finishX"), "should lie beyond startX");
    });
    o.GetList("listDecor", d.listDecor, [](Obj& m, DriveDecor& t) {
        m.Get("name", t.name);
        m.GetList("pieces", t.pieces, [](Obj& p, DriveDecor::Piece& piece) {
            p.Get("sprite", piece.sprite, true);
            p.Get("x", piece.x, true);
            p.Get("y", piece.y);
            p.Get("scale", piece.scale);
        });
    });
}

void Parse(Obj& o, StaticGameData& d) {
    o.Get("velocityPet", d.velocityPet);
    o.Get("rateX2TimeScaleAnim", d.rateX2TimeScaleAnim);
    o.Get("trashRate", d.trashRate);
    o.Get("timeTrashFrom", d.timeTrashFrom);
    o.Get("timeTrashTo", d.timeTrashTo);
    o.Get("numLimitTrash", d.numLimitTrash);
    o.Get("timeEffectHeart", d.timeEffectHeart);
    o.Get("throwForce", d.throwForce);
    o.Get("limitForceX", d.limitForceX);
    o.Get("limitForceY", d.limitForceY);
    o.Get("limitDistance", d.limitDistance);
    o.Get("actionIdleRate", d.actionIdleRate);
    o.Get("timeAutoCallSuggestInUIService", d.timeAutoCallSuggestInUIService);
    o.Get("timeAutoCallSuggestSpaceArrow", d.timeAutoCallSuggestSpaceArrow);
    o.Get("timeSpeakBoxEmoji", d.timeSpeakBoxEmoji);
    o.Get("timeSpeakBoxFrom", d.timeSpeakBoxFrom);
    o.Get("timeSpeakBoxTo", d.timeSpeakBoxTo);
    o.Get("numberPetCreatedSpeakBoxFrom", d.numberPetCreatedSpeakBoxFrom);
    o.Get("numberPetCreatedSpeakBoxTo", d.numberPetCreatedSpeakBoxTo);
    o.Get("timeAutoCallMission", d.timeAutoCallMission);
    o.Get("timeSpeakBoxFurniture", d.timeSpeakBoxFurniture);
    o.Get("timeSpeakBoxService", d.timeSpeakBoxService);
    if (d.timeTrashTo <= d.timeTrashFrom) o.GetReader().Error("timeTrashTo", "should be above timeTrashFrom");
}

// Parses one asset's text into a fresh record; a missing or malformed file gives the empty one.
template <typename T>
bool ParseAsset(const std::string& file, const std::optional<std::string>& text, T& out) {
    out = T{};
    if (!text) {
        engine::Log::Error("Data asset {} is missing (looked under '{}'); it stays empty", file,
                           engine::Assets::Root());
        return false;
    }
    json root;
    CapturingParser parser(root);
    if (!json::sax_parse(*text, &parser) || parser.is_errored()) {
        engine::Log::Error("Data asset {} is malformed: {}; it stays empty", file, parser.message);
        return false;
    }
    Reader reader{file};
    {
        Obj top(reader, root, "");
        if (top.Ok()) Parse(top, out);
    }
    return reader.errors == 0;
}

// Parses asset `index` of the loading order into its field.
bool Store(StaticDataManager& m, size_t index, const std::optional<std::string>& text) {
    const std::string file = m.AssetPath(StaticDataManager::kAssetNames[index]) + ".json";
    auto parse = [&]<typename T>(T& field) {
        T fresh;
        bool ok = ParseAsset(file, text, fresh);
        field = std::move(fresh);
        return ok;
    };
    switch (index) {
        case 0:
            return parse(m.pillAndBacteriaData);
        case 1:
            return parse(m.serviceData);
        case 2:
            return parse(m.furnitureData);
        case 3:
            return parse(m.petData);
        case 4:
            return parse(m.staticGameData);
        case 5:
            return parse(m.padData);
        case 6:
            return parse(m.audioData);
        case 7:
            return parse(m.driveData);
        default:
            return parse(m.speakData);
    }
}

struct PendingText {
    bool done = false;
    std::optional<std::string> text;
};

}  // namespace

std::string StaticDataManager::AssetPath(std::string_view name) const {
    return datapath + std::string(name);
}

engine::Routine StaticDataManager::LoadData() {
    for (size_t i = 0; i < kAssetNames.size(); ++i) {
        const std::string path = AssetPath(kAssetNames[i]);
        auto pending = std::make_shared<PendingText>();
        if (engine::Assets::Exists(path, {".json"})) {
            engine::Assets::LoadTextAsync(path, [pending](std::optional<std::string> text) {
                pending->text = std::move(text);
                pending->done = true;
            });
            // Named: GCC 12 mishandles awaitable temporaries that own captures.
            engine::WaitUntil loaded{[pending] { return pending->done; }};
            co_await loaded;
        } else {
            co_await engine::NextFrame{};  // a missing asset still takes its frame
        }
        Store(*this, i, pending->text);
    }
    CheckReferences();
    IsDataLoaded = true;
}

bool StaticDataManager::LoadAsset(std::string_view name) {
    for (size_t i = 0; i < kAssetNames.size(); ++i) {
        if (kAssetNames[i] != name) continue;
        std::string full = engine::Assets::Resolve(AssetPath(name), {".json"});
        return Store(*this, i, full.empty() ? std::nullopt : engine::Assets::ReadFile(full));
    }
    engine::Log::Error("There is no data asset named '{}'", name);
    return false;
}

void StaticDataManager::CheckReferences() const {
    const std::string pads = AssetPath("PadData") + ".json";
    for (auto& pet : petData.listPet) {
        bool found = std::any_of(padData.PadList.begin(), padData.PadList.end(),
                                 [&](const PadClass& p) { return p.id == pet.skin.skinPad; });
        if (!found && !padData.PadList.empty())
            engine::Log::Warning("Pet '{}' wears pad '{}', which '{}' does not list", pet.id,
                                 pet.skin.skinPad, pads);
    }
    for (auto& c : speakData.listSpeakContent) {
        if (c.serviceType == ServiceType::furniture) {
            bool found = std::any_of(furnitureData.listFurniture.begin(), furnitureData.listFurniture.end(),
                                     [&](const FurnitureClass& f) { return f.id == c.id; });
            if (!found)
                engine::Log::Warning("Furniture request '{}' names no furniture of '{}'", c.id,
                                     AssetPath("FurnitureData") + ".json");
        } else if (c.serviceType == ServiceType::service &&
                   std::find(kServiceIds.begin(), kServiceIds.end(), c.id) == kServiceIds.end()) {
            engine::Log::Warning("Service request '{}' matches no care screen; it opens feeding", c.id);
        }
    }
}

std::vector<std::string> StaticDataManager::PetIds() const {
    std::vector<std::string> ids;
    for (auto& p : petData.listPet) ids.push_back(p.id);
    return ids;
}

std::vector<std::string> StaticDataManager::FurnitureIds() const {
    std::vector<std::string> ids;
    for (auto& f : furnitureData.listFurniture) ids.push_back(f.id);
    return ids;
}

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(StaticDataManager, "StaticDataManager") {
    f.Field("needDontDestroy", &StaticDataManager::needDontDestroy);
}
