#pragma once
#include "game/hud/CurrencyUnit.h"

// The one way coins and hearts are paid: the whole amount is credited to the save at once, once, and the
// icons that fly into the bars only count the number the bars show up to the new balance. A child who
// leaves the app while the icons are in the air keeps the reward.
class CurrencyReward {
public:
    // The longest a held-back unit waits for its icon; after that the bars show it anyway (an icon that
    // was hidden or destroyed on the way never leaves a bar short).
    static constexpr double kMaxFlight = 6.0;

    // Credits `amount` (0 or more) to the save now and holds it back from the shown number until as many
    // icons have landed.
    static void Pay(CurrencyUnit unit, int amount);
    // `count` icons of the unit arrived: the shown number grows by that much (never past the balance).
    static void Landed(CurrencyUnit unit, int count = 1);
    // What a bar shows: the balance less the units still in the air.
    static int Shown(CurrencyUnit unit);
    static int InFlight(CurrencyUnit unit);
    // Forgets everything held back (tests, and a save that is loaded afresh).
    static void Reset();
};
