#pragma once
#include <cstdint>

// What a pet is doing as far as touches are concerned.
enum class CharacterState : int32_t {
    Free = 0,      // runs its own action loop
    Selected = 1,  // held by a finger, or falling after a throw
    Playing = 2,   // busy: a care service, eating or a piece of furniture
};
