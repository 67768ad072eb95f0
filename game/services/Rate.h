#pragma once
#include "engine/core/Component.h"

// Marks the first start: "Rate" is written as 1 the first time it reads 0.
class Rate : public engine::Component {
public:
    void Start() override;
};
