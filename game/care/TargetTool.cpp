/*
 * Switches a figure on and off as a target for tools. Awake fills in references left unset, Init
 * connects the glow to the hub's slots, and Ready and Preparing turn the collider on and off. That
 * collider is what a dragged tool looks for, using LayerMask. The play started by a hit is kept in
 * curTween until DestroyUI or the next play kills it.
 */
#include "game/care/TargetTool.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/templates/TypeRegistry.h"
#include "game/care/CharacterUI.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/UIManager.h"

using namespace engine;

PAWCARE_COMPONENT(TargetTool, "TargetTool") {
    f.Ref("boxCol", &TargetTool::boxCol);
    f.Ref("glow", &TargetTool::glow);
    f.Ref("characterUI", &TargetTool::characterUI);
    f.Ref("suggestPoint", &TargetTool::suggestPoint);
    f.Field("blinkOnIdle", &TargetTool::blinkOnIdle);
}

uint32_t TargetTool::LayerMask() {
    if (Physics2D::LayerToName(kLayer) != "TargetToolUI") Physics2D::SetLayerName(kLayer, "TargetToolUI");
    // A mask has one bit per layer, so layer 13 gives 8192.
    return 1u << kLayer;
}

void TargetTool::Awake() {
    LayerMask();
    if (!boxCol) boxCol = GetNode()->GetComponent<BoxCollider2D>();
    if (!characterUI) characterUI = GetNode()->GetComponentInChildren<CharacterUI>(true);
}

void TargetTool::SetHittable(bool on) {
    if (boxCol) boxCol->SetEnabled(on);
}

bool TargetTool::Hittable() const {
    // A figure without a collider counts as not hittable.
    return boxCol && boxCol->Enabled();
}

void TargetTool::Init() {
    SetHittable(false);
    if (UIManager* hub = UIManager::Ins()) {
        Ref<TargetTool> self = this;
        hub->OnGlowCharacter.Reset([self] {
            if (self) self->ObjectEnter();
        });
        hub->OffGlowCharacter.Reset([self] {
            if (self) self->ObjectExit();
        });
    }
    ObjectExit();
}

void TargetTool::Preparing() {
    SetHittable(false);
    ObjectExit();
}

void TargetTool::Ready() {
    SetHittable(true);
    if (characterUI) {
        TrackEntry* idle = characterUI->PlayAnimation(0, StaticClass::idle, true);
        if (idle && idle->Valid() && blinkOnIdle) {
            Ref<CharacterUI> pet = characterUI;
            // The handler belongs to this idle entry alone; an idle started elsewhere, as in
            // SetupBrushTeeth, does not blink. A draw of 69 blinks, 70 does not.
            idle->Complete += [pet](TrackEntry&) {
                if (pet && Random::Range(0, 100) < 70) pet->BlinkEye();
            };
        }
    }
    ObjectExit();
}

void TargetTool::DestroyUI() {
    curTween.Kill();
}

void TargetTool::ObjectEnter() {
    if (glow) glow->SetActive(true);
}

void TargetTool::ObjectExit() {
    if (glow) glow->SetActive(false);
}
