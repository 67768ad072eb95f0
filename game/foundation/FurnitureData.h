#pragma once
#include <vector>

#include "game/foundation/FurnitureClass.h"

// The furniture of the shop in shop order.
struct FurnitureData {
    std::vector<FurnitureClass> listFurniture;
};
