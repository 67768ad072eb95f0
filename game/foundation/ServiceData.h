#pragma once
#include <vector>

#include "game/foundation/ServiceClass.h"

// Loaded with the other assets; the game reads none of its lists.
struct ServiceData {
    std::vector<ServiceClass> ServiceList;
    std::vector<ServiceClass> EmojiList;
    std::vector<ServiceClass> FurnitureList;
};
