/*
 * Plays the pet's side of the mask service: cream, two cucumber slices, then the towel. Each step
 * sets an animation on the pet's skeleton, hides or moves the dropped tool, and completes that
 * tool, whose Complete asks for what comes next. Track 1 runs through the mixed_scan animations in
 * order, while track 2 closes the eyes.
 */
#include "game/care/mask/CharacterMaskUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "game/care/CarePlay.h"
#include "game/care/CharacterUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/mask/TowelMaskTool.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/AudioManager.h"

using namespace engine;

PAWCARE_COMPONENT(CharacterMaskUI, "CharacterMaskUI") {
    f.template Base<TargetTool>();
    f.Array("towelMaskPos", &CharacterMaskUI::towelMaskPos);
}

namespace {

void Sfx(int index) {
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(index);
}

}  // namespace

void CharacterMaskUI::Init() {
    TargetTool::Init();
    // The count decides which slice is treated as the first, so each visit must start from 0.
    countCucumber = 0;
}

void CharacterMaskUI::PlayWithBowl(Node* bowl, InteractiveObjectUI* tool) {
    ObjectExit();
    Ref<CharacterMaskUI> self = this;
    Ref<InteractiveObjectUI> done = tool;
    if (characterUI)
        characterUI->PlayThen(1, StaticClass::mixed_scan, [self, done] {
            // The first animation plays once, then this one loops on the same track. The bowl
            // completes only now, so the cucumber step waits for the cream to be on.
            if (self && self->characterUI)
                self->characterUI->PlayAnimation(1, StaticClass::mixed_scan_2, true);
            if (done && !done->isCompleted) done->Complete();
        });
    else if (tool)
        tool->Complete();
    Sfx(43);
    Sfx(11);
    // Hidden by scale and not switched off, as the tool may still have to complete when the
    // animation ends.
    if (bowl) bowl->SetLocalScale({0, 0, 0});
    curTween.Kill();
    if (characterUI) characterUI->PlayAnimation(2, StaticClass::closeeyes, false);
}

void CharacterMaskUI::PlayWithCucumber(Node* cucumber, InteractiveObjectUI* tool) {
    // The old value is kept, so n is 0 for whichever slice lands first and 1 for the next.
    int n = countCucumber++;
    ObjectExit();
    if (n == 0) {
        // The first slice completes at once; the towel still waits for the second.
        if (tool) tool->Complete();
        if (characterUI) characterUI->PlayAnimation(1, StaticClass::mixed_scan_3, false);
        Sfx(20);
    } else {
        Ref<CharacterMaskUI> self = this;
        Ref<InteractiveObjectUI> done = tool;
        if (characterUI)
            characterUI->PlayThen(1, StaticClass::mixed_scan_4, [self, done] {
                if (self && self->characterUI)
                    self->characterUI->PlayAnimation(1, StaticClass::mixed_scan_5, true);
                // MaskUI counts the completions to decide when the towel comes, so a slice must
                // not complete twice.
                if (done && !done->isCompleted) done->Complete();
            });
        else if (tool)
            tool->Complete();
        Sfx(21);
    }
    if (cucumber) cucumber->SetLocalScale({0, 0, 0});
    curTween.Kill();
    Sfx(3);
}

void CharacterMaskUI::PlayWithTowelMask(Node* towelMask, TowelMaskTool* tool) {
    ObjectExit();
    // Without a usable first node, the pet's own node serves as the start and end of the wipe.
    Node* start = towelMaskPos.empty() || !towelMaskPos[0] ? GetNode() : towelMaskPos[0].Get();
    Ref<CharacterMaskUI> self = this;
    Ref<TowelMaskTool> towel = tool;
    // The towel is at the start node by 1 s, wipes, and is back there at 4.5 s. The last move has
    // the same target, so it only holds the towel still until it completes at 5.5 s.
    CarePlay(this, towelMask)
        .Sound(0, 26)
        .MoveTo(0, start, 1)
        .Path(1, towelMaskPos, 0.8f, 3, PathType::CatmullRom,
              [self, towel] {
                  Sfx(26);
                  if (self->characterUI)
                      self->characterUI->PlayAnimation(1, StaticClass::mixed_scan_6, false);
                  if (towel) towel->Soil();
              })
        .MoveTo(4, start, 0.5f)
        .MoveTo(4.5f, start, 1)
        .CompleteAt(5.5f, tool)
        .Play();
}
