#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "game/care/TargetTool.h"

namespace engine {
class Image;
}  // namespace engine

// The scanner in front of the pet's tummy: it slides in, scans (its screen flickers on) and takes the
// pills the child drops on it. It has no skeleton of its own, so being ready only switches its collider.
class Scanner : public TargetTool {
public:
    engine::Ref<engine::Image> screenScanner;  // the screen that lights up with the scan

    void Init() override;
    void Preparing() override;
    void Ready() override;
    // The scan: a beep, the screen flickering on, full at 2.8 s; then `finish`.
    void StartScan(std::function<void()> finish);
};
