#pragma once
#include <string>
#include <vector>

// Clip paths below assets/ without extension, addressed by index.
struct AudioData {
    std::vector<std::string> listAudioBGM;
    std::vector<std::string> listAudioSFX;
};
