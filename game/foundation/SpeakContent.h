#pragma once
#include <string>

#include "game/foundation/ServiceType.h"

// What a speech bubble shows.
struct SpeakContent {
    std::string nameContent;  // a label for the authors; no code reads it
    std::string id;           // a care service id, a furniture id or a snack id
    std::string idCall;       // the bubble picture: skeleton skin "contentbubble/" + idCall
    ServiceType serviceType = ServiceType::service;

    bool operator==(const SpeakContent&) const = default;
};
