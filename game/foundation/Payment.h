#pragma once

// How a pet or a piece of furniture is bought.
enum class Payment {
    currency = 0,  // with hearts (pets) or coins (furniture)
    ads = 1,       // by watching a rewarded advert
};
