// The static data assets: the input is tried as each of them in turn, as the loading routine reads them.
#include <fstream>

#include "FuzzSupport.h"
#include "engine/assets/Assets.h"
#include "engine/core/Node.h"
#include "game/foundation/StaticDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static StaticDataManager* manager = [] {
        std::filesystem::create_directories(fuzz::Scratch() / "assets" / "Data");
        engine::Assets::SetRoot((fuzz::Scratch() / "assets").string());
        return engine::Node::Create("StaticDataManager")->AddComponent<StaticDataManager>();
    }();
    for (std::string_view name : StaticDataManager::kAssetNames) {
        std::ofstream(fuzz::Scratch() / "assets" / (manager->AssetPath(name) + ".json"), std::ios::binary)
            << fuzz::Text(data, size);
        manager->LoadAsset(name);
    }
    return 0;
}
