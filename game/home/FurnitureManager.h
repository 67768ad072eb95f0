#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/foundation/Singleton.h"

struct FurnitureClass;
class Furniture;

// Creates the owned furniture and lights every piece while a pet is held.
class FurnitureManager : public Singleton<FurnitureManager> {
public:
    std::vector<engine::Ref<Furniture>> ListFurniture;
    // The pieces pets may be sent to at random (isPub), and the rest.
    std::vector<engine::Ref<Furniture>> listFurniturePub;
    std::vector<engine::Ref<Furniture>> listFurniturePrivate;

    void LoadFurniture();
    void CreateFurniture(const std::string& id);
    void SuggestAllFurniture();
    void UnSuggestAllFurniture();

protected:
    void OnCreated() override;

private:
    void Spawn(const FurnitureClass& fur);
};
