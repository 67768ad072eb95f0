#pragma once
#include <vector>

#include "game/foundation/SpeakContent.h"

struct SpeakData {
    std::vector<SpeakContent> listSpeakContent;  // the requests, taken in turn by a stored rotating index
    std::vector<SpeakContent> listEmoji;         // what a pet may show after a finished service
};
