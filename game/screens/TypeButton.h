#pragma once

// Which sound setting a settings button switches.
enum class TypeButton { BGM = 0, SFX = 1, VIB = 2 };
