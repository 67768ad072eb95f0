#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "game/foundation/AudioData.h"
#include "game/foundation/FurnitureData.h"
#include "game/foundation/MinigameDriveData.h"
#include "game/foundation/PadData.h"
#include "game/foundation/PetData.h"
#include "game/foundation/PillAndBacteriaData.h"
#include "game/foundation/ServiceData.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/SpeakData.h"
#include "game/foundation/StaticGameData.h"

// The read-only game content: nine JSON data assets (below the assets folder, in datapath), loaded one a
// frame at start-up. Readers keep references and never change them. An asset that is missing or malformed
// stays empty (StaticGameData: its defaults) and the problem is logged with the file's name.
class StaticDataManager : public Singleton<StaticDataManager> {
public:
    // In loading order. "PillAndBacterialData" is the asset's name, spelled unlike its record.
    static constexpr std::array<std::string_view, 9> kAssetNames = {"PillAndBacterialData",
                                                                    "ServiceData",
                                                                    "FurnitureData",
                                                                    "PetData",
                                                                    "StaticGameData",
                                                                    "PadData",
                                                                    "AudioData",
                                                                    "DriveData",
                                                                    "SpeakData"};

    bool IsDataLoaded = false;

    PillAndBacteriaData pillAndBacteriaData;
    ServiceData serviceData;
    FurnitureData furnitureData;
    PetData petData;
    StaticGameData staticGameData;
    PadData padData;
    AudioData audioData;
    MinigameDriveData driveData;
    SpeakData speakData;

    std::string datapath = "Data/";

    // Wait routine: one asset a frame in kAssetNames order, then IsDataLoaded. A second run loads and
    // replaces every asset again.
    engine::Routine LoadData();
    // Loads one asset by name into its field at once; false when it was missing or malformed.
    bool LoadAsset(std::string_view name);

    // The asset path below the assets folder, without extension: "Data/PetData".
    std::string AssetPath(std::string_view name) const;

    // For the harness's state picture.
    std::vector<std::string> PetIds() const;
    std::vector<std::string> FurnitureIds() const;

private:
    // Warns about references between assets that lead nowhere (a pet's pad, a furniture request).
    void CheckReferences() const;
};
