#pragma once
#include <string>

// One germ kind of the endoscopy and the pill that cures it.
struct PillAndBacteriaClass {
    std::string nameSick;
    int id = 0;
    std::string sprBacteria;  // sprite path
    std::string sprPill;      // sprite path
};
