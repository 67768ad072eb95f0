#pragma once
#include <string>
#include <vector>

// One nail pad design.
struct PadClass {
    std::string name;
    std::string id;                         // stored in PetSkinSave::skinPad
    std::vector<std::string> sprPad;        // sprite paths, one per pad of the paw in the figure's order
    std::vector<std::string> sprPaintJars;  // [0] design button, [1] jar body, [2] the jar's paint
};
