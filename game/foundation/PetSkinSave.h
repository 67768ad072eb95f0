#pragma once
#include <optional>
#include <string>
#include <string_view>

// The skins of one pet; also the content of the pet kind's save file.
struct PetSkinSave {
    std::string skinName;  // body skin: skeleton skin "skin/" + skinName
    std::string skinPad;   // nail pad design worn (a PadClass id): skeleton skin "pad/" + skinPad

    PetSkinSave() = default;
    PetSkinSave(std::string name, std::string pad) : skinName(std::move(name)), skinPad(std::move(pad)) {}

    // One line without spaces, "skinName" first: {"skinName":"Coco","skinPad":"pad_0"}.
    std::string ToJson() const;
    // The object written by ToJson; nullopt unless both members are strings.
    static std::optional<PetSkinSave> FromJson(std::string_view text);

    bool operator==(const PetSkinSave&) const = default;
};
