/*
 * On start, changes a saved "Rate" of 0 to 1; without a save manager nothing is written.
 */
#include "game/services/Rate.h"

#include "engine/templates/TypeRegistry.h"
#include "game/foundation/DynamicDataManager.h"

PAWCARE_COMPONENT(Rate, "Rate") {}

void Rate::Start() {
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (save && save->LoadDataPrefs("Rate") == 0) save->SaveDataPrefs("Rate", 1);
}
