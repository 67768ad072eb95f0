#pragma once

// One memory card: face down, face up, or found with its twin.
enum class StatusCard { FaceDown = 0, FaceUp = 1, Received = 2 };
