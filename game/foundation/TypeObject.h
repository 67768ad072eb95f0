#pragma once

// What an object on a drive-game track is.
enum class TypeObject {
    Obstacle = 0,
    Heart = 1,
    Finish = 2,
};
