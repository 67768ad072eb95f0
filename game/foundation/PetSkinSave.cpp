/*
 * Writes a pet's two skin names as JSON and reads them back.
 */
#include "game/foundation/PetSkinSave.h"

#include <nlohmann/json.hpp>

std::string PetSkinSave::ToJson() const {
    // The ordered type keeps insertion order; the plain one would sort the keys.
    nlohmann::ordered_json j;
    j["skinName"] = skinName;
    j["skinPad"] = skinPad;
    // Replacing bad UTF-8 keeps the writer from throwing on a damaged name.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<PetSkinSave> PetSkinSave::FromJson(std::string_view text) {
    // With exceptions off, broken text gives a discarded value, which the object test below turns
    // away.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto name = j.find("skinName");
    auto pad = j.find("skinPad");
    if (name == j.end() || pad == j.end() || !name->is_string() || !pad->is_string()) return std::nullopt;
    return PetSkinSave(name->get<std::string>(), pad->get<std::string>());
}
