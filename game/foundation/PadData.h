#pragma once
#include <vector>

#include "game/foundation/PadClass.h"

// The nail pad designs in offer order; entry 0 also dresses the paint jar first.
struct PadData {
    std::vector<PadClass> PadList;
};
