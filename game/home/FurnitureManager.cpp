/*
 * Turns rows of the furniture data into live pieces and keeps references to them. LoadFurniture
 * spawns the rows whose saved value is 1, and CreateFurniture spawns the row asked for and writes
 * that 1, so the next load brings it back. Both go through Spawn, which enters a piece in the full
 * list and in one of the two lists split by isPub. The glow switches and the state report walk the
 * full list and skip empty references.
 */
#include "game/home/FurnitureManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/Templates.h"
#include "engine/templates/TypeRegistry.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/home/Furniture.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(FurnitureManager, "FurnitureManager") {
    f.Field("needDontDestroy", &FurnitureManager::needDontDestroy);
}

void FurnitureManager::OnCreated() {
    StatePicture::AddSection(
        "furniture",
        [this] {
            nlohmann::json out = nlohmann::json::array();
            for (auto& ref : ListFurniture) {
                Furniture* f = ref.Get();
                if (!f) continue;
                // Indexed by the enum's value, so the order must follow FurnitureState: Playing is
                // 2 and reads the third name. A new state needs a name here too, or the index runs
                // past the end.
                static const char* const kStates[] = {"Free", "Selected", "Playing"};
                Vec3 p = f->GetNode()->Position();
                out.push_back({{"name", f->GetNode()->Name()},
                               {"id", f->Id},
                               {"state", kStates[static_cast<int>(f->state)]},
                               {"position", {p.x, p.y}}});
            }
            return out;
        },
        this);
}

void FurnitureManager::Spawn(const FurnitureClass& fur) {
    GameManager* gm = GameManager::Ins();
    // Without a GameManager the parent is null; a null result ends the spawn before any list is
    // touched.
    Node* node = Templates::Instantiate(fur.objectBlueprints, gm ? gm->Map.Get() : nullptr);
    if (!node) return;
    Furniture* item = node->GetComponent<Furniture>();
    if (!item) {
        Log::Error("FurnitureManager: template \"{}\" has no Furniture", fur.objectBlueprints);
        // The node already exists at this point, so it has to be destroyed; otherwise it would
        // stay in the room with no list knowing of it.
        Node::Destroy(node);
        return;
    }
    node->SetName(fur.name);
    node->SetPosition(fur.position);
    item->Create(fur.id);
    item->Init();
    ListFurniture.push_back(item);
    (fur.isPub ? listFurniturePub : listFurniturePrivate).push_back(item);
}

void FurnitureManager::LoadFurniture() {
    StaticDataManager* data = StaticDataManager::Ins();
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!data || !save) return;
    for (const FurnitureClass& fur : data->furnitureData.listFurniture)
        if (save->LoadDataPrefs(fur.id) == 1) Spawn(fur);
}

void FurnitureManager::CreateFurniture(const std::string& id) {
    StaticDataManager* data = StaticDataManager::Ins();
    DynamicDataManager* save = DynamicDataManager::Ins();
    // Both managers are required before anything is spawned, so a piece does not appear without
    // its ownership being saved.
    if (!data || !save) return;
    for (const FurnitureClass& fur : data->furnitureData.listFurniture) {
        // An id that matches no row leaves both the room and the save as they were.
        if (fur.id != id) continue;
        Spawn(fur);
        save->SaveDataPrefs(id, 1);
    }
}

void FurnitureManager::SuggestAllFurniture() {
    for (auto& ref : ListFurniture)
        if (Furniture* f = ref.Get(); f && f->glow) f->glow->SetActive(true);
}

void FurnitureManager::UnSuggestAllFurniture() {
    for (auto& ref : ListFurniture)
        if (Furniture* f = ref.Get(); f && f->glow) f->glow->SetActive(false);
}
