#pragma once

// Whether a pet kind of the club can still be bought.
enum class ItemPetStage { Sell = 0, Sold = 1 };
