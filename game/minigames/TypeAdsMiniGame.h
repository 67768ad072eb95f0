#pragma once

// What the offer popup offers for a rewarded advert.
enum class TypeAdsMiniGame { TimeOut = 0, BrokenCar = 1, DoubleReward = 2 };
