#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "game/care/InteractiveObjectUI.h"

// The ointment tube. Its cap comes off the first time it is ready; squeezed over the pet, it fades away
// and the bandage step follows.
class TypeMedicineTool : public InteractiveObjectUI {
public:
    std::vector<engine::Ref<engine::Image>> ImgPiece;  // [0] the tube, [1] its cap

    void Init() override;
    void Ready() override;
    // Fades the tube out, then the bandage step.
    void Complete() override;

    bool CapOff() const { return capOff_; }

protected:
    void PlayOn(TargetTool* figure) override;

private:
    engine::Image* Piece(size_t i) const;
    engine::Sequence cap_;
    engine::Vec3 capPos_;
    bool capOff_ = false;
};
