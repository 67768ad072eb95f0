#pragma once
#include <string>

#include "engine/core/Math.h"
#include "game/foundation/Payment.h"

// One piece of furniture of the shop.
struct FurnitureClass {
    std::string name;              // the created node's name and analytics suffix ("buy_" + name)
    std::string id;                // preferences key: 1 once owned; also the id of its furniture requests
    std::string objectBlueprints;  // template path: the piece as placed in the room
    engine::Vec3 position;         // fixed world position in the room
    bool isPub = false;            // joins the public list from which pets pick a free piece
    std::string objectUI;          // template path: the piece's picture in the shop and the reveal
    int price = 0;                 // in coins
    Payment payment = Payment::currency;
};
