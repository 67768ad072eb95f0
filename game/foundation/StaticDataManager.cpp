/*
 * Turns the game's JSON data assets into typed records and reports what is wrong in them. Store
 * maps a place in kAssetNames to a field, ParseAsset reads the text, and the Parse overload for
 * that record type fills it and checks it through one shared JsonReader. LoadData takes the assets
 * in turn across frames, then compares ids between them and raises IsDataLoaded. LoadAsset sends a
 * single asset down the same path at once, without that comparison. Errors make the result false,
 * yet the new record still replaces the old one.
 */
#include "game/foundation/StaticDataManager.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/json/JsonObject.h"
#include "engine/storage/Storage.h"

namespace {

// The care screens that a service request can open; any other id falls back to feeding.
constexpr std::array<std::string_view, 8> kServiceIds = {"fever",      "nail", "mask",       "clear",
                                                         "brushteeth", "eat",  "endoscopic", "treament"};

using engine::JsonObject;
using engine::JsonReader;
using Obj = JsonObject;

template <typename E>
using EnumNames = std::span<const std::pair<std::string_view, E>>;

// The spellings the data may use for a payment. A new enumerator needs a row here before an asset
// can name it; the tables below work the same way.
constexpr std::pair<std::string_view, Payment> kPayments[] = {{"currency", Payment::currency},
                                                              {"ads", Payment::ads}};
constexpr std::pair<std::string_view, ServiceType> kServiceTypes[] = {{"service", ServiceType::service},
                                                                      {"furniture", ServiceType::furniture},
                                                                      {"emoji", ServiceType::emoji},
                                                                      {"snacks", ServiceType::snacks}};
constexpr std::pair<std::string_view, TypeObject> kObjectTypes[] = {
    {"Obstacle", TypeObject::Obstacle}, {"Heart", TypeObject::Heart}, {"Finish", TypeObject::Finish}};

// Each listed id once and not empty.
template <typename T, typename Key>
void CheckIds(JsonReader& r, std::string_view list, const std::vector<T>& records, Key key) {
    // decltype does not evaluate records[0], so an empty list is fine here. The set takes the
    // key's own type, so ids may be text or numbers.
    std::set<decltype(key(records[0]))> seen;
    for (size_t i = 0; i < records.size(); ++i) {
        auto id = key(records[i]);
        std::string at = JsonReader::Member(JsonReader::Index(list, i), "id");
        std::string shown = engine::Json(id).dump();
        // Only text can be empty; if constexpr drops the call to empty() for number ids, where it
        // would not compile.
        if constexpr (std::is_same_v<decltype(id), std::string>) {
            if (id.empty()) r.Error(at, "an id", "an empty one");
        }
        // insert gives false in second when the id is already there. With ids a, b, a the record
        // at index 2 is reported and the first one is not.
        if (!seen.insert(id).second)
            r.Error(at, "an id not used before", shown + ", which repeats an earlier id");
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
        // Parse is overloaded, so its bare name could not be passed as a callback; the lambda
        // picks the PetSkinSave overload.
        p.GetObject(
            "skin", c.skin, [](Obj& s, PetSkinSave& v) { Parse(s, v); }, true);
        p.GetEnum<Payment>("payment", c.payment, kPayments);
        if (c.price < 0) p.Error("price", "a price of 0 or more", std::to_string(c.price));
        // The skin name is also the pet kind's save file name.
        if (!engine::Storage::IsSafeFileName(c.skin.skinName))
            p.Reader().Error(JsonReader::Member(p.Path("skin"), "skinName"),
                             "a name that can name a save file", engine::Json(c.skin.skinName).dump());
    });
    // Runs after the whole list is read, since a repeat shows only against the other records. It
    // reports to the same reader, so its errors count in ParseAsset's result.
    CheckIds(o.Reader(), "listPet", d.listPet, [](const PetClass& c) { return c.id; });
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
        if (c.price < 0) f.Error("price", "a price of 0 or more", std::to_string(c.price));
    });
    // CheckReferences later looks up furniture requests by these ids.
    CheckIds(o.Reader(), "listFurniture", d.listFurniture, [](const FurnitureClass& c) { return c.id; });
}

void Parse(Obj& o, PadData& d) {
    o.GetList("PadList", d.PadList, [](Obj& p, PadClass& c) {
        p.Get("name", c.name);
        p.Get("id", c.id, true);
        p.Get("sprPad", c.sprPad, true);
        p.Get("sprPaintJars", c.sprPaintJars, true);
        // Two pictures are an error and three pass. A longer list passes too, since only the lower
        // limit is tested.
        if (c.sprPaintJars.size() < 3)
            p.Error("sprPaintJars", "three pictures: button, jar body, paint",
                    std::to_string(c.sprPaintJars.size()));
    });
    CheckIds(o.Reader(), "PadList", d.PadList, [](const PadClass& c) { return c.id; });
}

void Parse(Obj& o, PillAndBacteriaData& d) {
    o.GetList("PillAndBacteriaList", d.PillAndBacteriaList, [](Obj& p, PillAndBacteriaClass& c) {
        p.Get("nameSick", c.nameSick);
        p.Get("id", c.id, true);
        p.Get("sprBacteria", c.sprBacteria, true);
        p.Get("sprPill", c.sprPill, true);
    });
    CheckIds(o.Reader(), "PillAndBacteriaList", d.PillAndBacteriaList,
             [](const PillAndBacteriaClass& c) { return c.id; });
}

// Shared by both speech lists. The serviceType read here decides which lookup CheckReferences
// makes for a listSpeakContent entry.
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

// One reader for the three service lists, so a field added here is read in all of them.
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
            // Reported through r, the object's own reader, so the message points at the object
            // rather than at its track.
            if (ob.lane < 0 || ob.lane > 2) r.Error("lane", "0, 1 or 2", std::to_string(ob.lane));
        });
        // Equal values fail as well: a track from 5 to 5 would have no length.
        if (t.finishX <= t.startX) m.Error("finishX", "a place beyond startX", fmt::format("{}", t.finishX));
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

// A tunable the asset leaves out keeps the default declared in StaticGameData. ParseAsset starts
// from a new record, so a reload falls back to those defaults and not to the values loaded before.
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
    // The upper bound is excluded, so equal bounds would leave no wait to choose. The defaults 30
    // and 90 pass; an asset that sets only timeTrashFrom to 90 fails against the default 90.
    if (d.timeTrashTo <= d.timeTrashFrom)
        o.Error("timeTrashTo", "a time above timeTrashFrom", std::to_string(d.timeTrashTo));
}

// Parses one asset's text into a fresh record; a missing or malformed file gives the empty one.
template <typename T>
bool ParseAsset(const std::string& file, const std::optional<std::string>& text, T& out) {
    // Cleared first, so both early returns below leave an empty record whatever the caller passed
    // in.
    out = T{};
    JsonReader reader("Data asset", file);
    // No text means the file was not found or not read. An empty file still has text, so it goes
    // on to Parse and is judged there as JSON.
    if (!text) {
        reader.Error("", fmt::format("a file under '{}'", engine::Assets::Root()), "none", "it stays empty");
        return false;
    }
    std::optional<engine::Json> root = reader.Parse(*text);
    if (!root) return false;
    {
        // The type of out selects the Parse overload. A new overload must be declared above this
        // template, because a later one in this unnamed namespace would not be found. The braces
        // end the life of top before the errors are counted, so anything its destructor reports is
        // counted too.
        Obj top(reader, *root, "");
        if (top.Ok()) Parse(top, out);
    }
    // False as soon as one check failed, although out keeps what was read.
    return reader.Errors() == 0;
}

// Parses asset `index` of the loading order into its field.
bool Store(StaticDataManager& m, size_t index, const std::optional<std::string>& text) {
    // Used for messages: with the default datapath, index 3 gives "Data/PetData.json".
    const std::string file = m.AssetPath(StaticDataManager::kAssetNames[index]) + ".json";
    // Parses into a separate record and moves it in at the end, on failure too, so a failed reload
    // does not keep the old content. References to the field itself stay good, but those to
    // elements of its lists do not.
    auto parse = [&]<typename T>(T& field) {
        T fresh;
        bool ok = ParseAsset(file, text, fresh);
        field = std::move(fresh);
        return ok;
    };
    // The case numbers must follow kAssetNames: index 3 is "PetData" and fills petData. A name
    // inserted in that list shifts the cases after it, and the default branch stands for index 8,
    // "SpeakData".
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

// Shared by LoadData and its load callback. done is separate from text because a load can finish
// with no text, and the wait must still end.
struct PendingText {
    bool done = false;
    std::optional<std::string> text;
};

}  // namespace

std::string StaticDataManager::AssetPath(std::string_view name) const {
    // Nothing is put between the two parts, so datapath has to end with its own slash.
    return datapath + std::string(name);
}

engine::Routine StaticDataManager::LoadData() {
    for (size_t i = 0; i < kAssetNames.size(); ++i) {
        const std::string path = AssetPath(kAssetNames[i]);
        // The callback holds a share of this, so it writes to live memory even if the routine is
        // gone when the text arrives.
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
        // Also runs for a missing asset, whose empty text makes ParseAsset report it and reset the
        // field. The result is not used, so one bad asset does not stop the rest.
        Store(*this, i, pending->text);
    }
    // Has to wait for the whole loop: pets (index 3) are compared with pads (index 5), and the
    // requests come with the last asset.
    CheckReferences();
    // Raised even when assets failed, so it says that the run has ended and not that each asset
    // was good.
    IsDataLoaded = true;
}

bool StaticDataManager::LoadAsset(std::string_view name) {
    for (size_t i = 0; i < kAssetNames.size(); ++i) {
        if (kAssetNames[i] != name) continue;
        std::string full = engine::Assets::Resolve(AssetPath(name), {".json"});
        // An unresolved path becomes an empty optional, so a missing file is reported and resets
        // the field just as in LoadData.
        return Store(*this, i, full.empty() ? std::nullopt : engine::Assets::ReadFile(full));
    }
    engine::Log::Error("There is no data asset named '{}'", name);
    return false;
}

// Only warns: no record is changed or dropped, and no load result depends on it.
void StaticDataManager::CheckReferences() const {
    const std::string pads = AssetPath("PadData") + ".json";
    for (auto& pet : petData.listPet) {
        bool found = std::any_of(padData.PadList.begin(), padData.PadList.end(),
                                 [&](const PadClass& p) { return p.id == pet.skin.skinPad; });
        // An empty pad list is passed over; otherwise a PadData that failed to load would bring
        // one more warning for each pet.
        if (!found && !padData.PadList.empty())
            engine::Log::Warning("Pet '{}' wears pad '{}', which '{}' does not list", pet.id,
                                 pet.skin.skinPad, pads);
    }
    for (auto& c : speakData.listSpeakContent) {
        // Emoji and snack requests match neither branch and go unchecked. Unlike the pads, an
        // empty furniture list is not passed over, so each furniture request then gets its
        // warning.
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

// Returns copies in list order, so the result does not change when the asset is loaded again.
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

// Only needDontDestroy is registered as a field here; datapath and the records are not.
PAWCARE_COMPONENT(StaticDataManager, "StaticDataManager") {
    f.Field("needDontDestroy", &StaticDataManager::needDontDestroy);
}
