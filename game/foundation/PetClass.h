#pragma once
#include <string>

#include "game/foundation/Payment.h"
#include "game/foundation/PetSkinSave.h"

// One kind of pet of the pet club.
struct PetClass {
    std::string name;    // display and analytics name ("buy_" + name)
    std::string id;      // preferences key: how many pets of this kind the player owns
    std::string sprAva;  // sprite path: the pet's picture in the club
    int price = 0;       // in hearts
    PetSkinSave skin;    // default skins; skin.skinName also names the kind's save file
    Payment payment = Payment::currency;
};
