#pragma once

// What a pet's speech bubble is about.
enum class ServiceType {
    service = 0,    // a care service
    furniture = 1,  // a piece of furniture to use
    emoji = 2,
    snacks = 3,
};
