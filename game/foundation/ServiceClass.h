/*
 * Plain record for one entry of the lists in ServiceData.
 */
#pragma once
#include <string>

#include "game/foundation/ServiceType.h"

struct ServiceClass {
    std::string name;
    std::string id;
    std::string spr;  // sprite path
    int weight = 0;
    ServiceType serviceType = ServiceType::service;
};
