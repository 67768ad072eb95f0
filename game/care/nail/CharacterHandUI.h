#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/templates/Templates.h"
#include "engine/tween/Tween.h"
#include "game/care/TargetTool.h"
#include "game/foundation/PadClass.h"
#include "game/foundation/PetSkinSave.h"

namespace engine {
class Button;
class Node;
class RectTransform;
class Sprite;
}  // namespace engine
class Nail;
class Pad;
class PadItem;
class PaintJarsToolUI;

// The pet's big paw on the nail screen: four nails that the scissors snip (3, 2, 1, 0, two snips each),
// five pads that the paint jar paints (0 to 4), and the side panel of designs that slides in after the
// cutting and after every painting. A finished painting dresses the pet being served and saves it.
class CharacterHandUI : public TargetTool {
public:
    static constexpr float kPanelClosedX = 600;
    static constexpr float kPanelOpenX = -50;

    std::vector<engine::Ref<Nail>> nail;  // cut in the order 3, 2, 1, 0
    std::vector<engine::Ref<Pad>> pad;    // painted in the order 0 to 4
    engine::Ref<engine::Node> jarsPos;    // where the jar rests after painting
    engine::Prefab padItemPrefab;         // the design button
    engine::Ref<engine::Node> content;    // the panel's list parent
    std::vector<engine::Ref<PadItem>> listPadCur;
    engine::Ref<engine::RectTransform> PickPadPanel;
    engine::Ref<engine::Button> CompleteButton;
    engine::Ref<engine::Node> PJ;  // the jar in play
    engine::Ref<PaintJarsToolUI> paintJarsToolUI;
    std::optional<PadClass> padCurrent;  // the design last painted on
    std::optional<PadClass> padTmp;      // the design chosen and about to be painted
    engine::RoutineHandle suggestPickPad;
    bool SuggestPickPadOneTime = false;
    bool isAnim = false;         // the panel is sliding: design buttons wait
    bool paintConplete = false;  // a painting has ended and no new one runs
    // Template settings: the panel's grid of design buttons (first centre, step, columns).
    engine::Vec2 padGridStart{-110, 300};
    engine::Vec2 padGridCell{220, 200};
    int padGridColumns = 2;

    void Init() override;
    // Shows the pet's current design on the pads (the scene's pictures stay when no design matches).
    void InitSetupPad(const PetSkinSave* petSkinSave);
    void PlayWithScrisor(engine::Node* scrisor);
    void PlayWithPaintJars(engine::Node* paintjars);
    void PaintJarsPlay();
    void OpentPickPadPanel();
    void ClosePickPadPanel();
    // Lays the chosen design on the pads' overlays, still transparent.
    void SetupPadInHand(const std::vector<std::shared_ptr<engine::Sprite>>& spr, const PadClass& padCur);
    void CompleteBtnOnClick();
    engine::Routine SuggestPickPad();

    // Sliding or not, where the panel is heading.
    bool PanelOpen() const { return panelOpen_; }
    int NailsCut() const;

    void Awake() override;

private:
    void SetupListPad();
    void SlidePanel(float toX, float delay);
    void PaintingEnded();
    void Wear(const PadClass& design);
    engine::Tween panelTween_;
    bool wired_ = false;
    bool panelOpen_ = false;
    bool completed_ = false;
};
