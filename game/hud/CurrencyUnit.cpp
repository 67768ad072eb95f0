/*
 * Maps a currency unit to its coin or heart counter in the save, for reading and for adding.
 * Without a save, reads give 0 and additions are dropped.
 */
#include "game/hud/CurrencyUnit.h"

#include "engine/core/Math.h"
#include "engine/templates/TypeRegistry.h"
#include "game/foundation/DynamicDataManager.h"

PAWCARE_ENUM(CurrencyUnit, {"coins", CurrencyUnit::coins}, {"heart", CurrencyUnit::heart});

int CurrencyBalance(CurrencyUnit unit) {
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!save) return 0;
    return unit == CurrencyUnit::heart ? save->NumHeart() : save->NumCoin();
}

void AddCurrencyBalance(CurrencyUnit unit, int amount) {
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!save) return;
    // The addition saturates, so a balance near the integer limit stops there instead of wrapping
    // round to a negative number.
    if (unit == CurrencyUnit::heart)
        save->NumHeart(engine::SaturatingAdd(save->NumHeart(), amount));
    else
        save->NumCoin(engine::SaturatingAdd(save->NumCoin(), amount));
}
