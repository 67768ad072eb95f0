#pragma once
#include <vector>

#include "game/foundation/PillAndBacteriaClass.h"

// Every germ kind; the endoscopy draws three distinct ones.
struct PillAndBacteriaData {
    std::vector<PillAndBacteriaClass> PillAndBacteriaList;
};
