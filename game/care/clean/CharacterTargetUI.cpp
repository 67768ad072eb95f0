/*
 * Builds the three timelines of the bath: brush, shower and towel. Each starts with ObjectExit,
 * moves the tool's node along points set in the template, and gives the tool to CompleteAt at its
 * end time, so that the tool can bring on what follows. ImgWet links the last two: clear at Init,
 * faded in as the shower ends, faded out under the towel.
 */
#include "game/care/clean/CharacterTargetUI.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/CharacterUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/AudioManager.h"

using namespace engine;

PAWCARE_COMPONENT(CharacterTargetUI, "CharacterTargetUI") {
    f.template Base<TargetTool>();
    f.Array("trash", &CharacterTargetUI::trash);
    f.Array("pathPos1", &CharacterTargetUI::pathPos1);
    f.Array("pathPos2", &CharacterTargetUI::pathPos2);
    f.Array("pathPos3", &CharacterTargetUI::pathPos3);
    f.Ref("ImgWet", &CharacterTargetUI::ImgWet);
    f.Array("showerPath", &CharacterTargetUI::showerPath);
    f.Array("towelPath", &CharacterTargetUI::towelPath);
    f.Array("towelPath1", &CharacterTargetUI::towelPath1);
}

// A short path or an unset entry gives the fallback. The strokes pass the pet's own node, so the
// tool still has a target; the dirt passes null, so a missing spot is skipped.
Node* CharacterTargetUI::At(const std::vector<Ref<Node>>& path, size_t i, Node* fallback) {
    return i < path.size() && path[i] ? path[i].Get() : fallback;
}

void CharacterTargetUI::Init() {
    TargetTool::Init();
    if (ImgWet) ImgWet->SetAlpha(0);
}

int CharacterTargetUI::DirtShowing() const {
    int showing = 0;
    for (const Ref<Node>& spot : trash) {
        const Image* img = spot ? spot->GetComponent<Image>() : nullptr;
        // The threshold makes a spot that has all but faded count as gone, and a spot hidden
        // through a parent does not count either.
        if (img && spot->ActiveInHierarchy() && img->Alpha() > 0.01f) ++showing;
    }
    return showing;
}

void CharacterTargetUI::AwaitShower() {
    ObjectExit();
    SetHittable(true);
}

void CharacterTargetUI::PlayWithBrush(Node* brush, InteractiveObjectUI* tool) {
    ObjectExit();
    CarePlay play(this, brush);
    play.Sound(0, 2);
    const std::vector<Ref<Node>>* strokes[] = {&pathPos1, &pathPos2, &pathPos3};
    for (int k = 0; k < 3; ++k) {
        const auto& path = *strokes[k];
        // Strokes start at 0, 3 and 6 s. The last move of a stroke ends 2.9 s after its start, so
        // the second runs from 3 to 5.9 s and leaves 0.1 s before the third.
        float s = 3.f * static_cast<float>(k);
        Ease second = k == 0 ? Ease::Linear : CarePlay::DefaultEase();
        Ease ease = CarePlay::DefaultEase();
        play.MoveTo(s, At(path, 0, GetNode()), 1)
            .MoveTo(s + 1, At(path, 1, GetNode()), 0.5f, second)
            .MoveTo(s + 1.6f, At(path, 2, GetNode()), 0.2f, ease)
            .MoveTo(s + 1.8f, At(path, 3, GetNode()), 0.4f, ease)
            .MoveTo(s + 2.3f, At(path, 4, GetNode()), 0.2f, ease)
            .MoveTo(s + 2.5f, At(path, 4, GetNode()), 0.4f, ease);
    }
    // The dirt comes off where the brush passes: each spot slides down and fades.
    const std::pair<float, int> spots[] = {{1.9f, 0}, {2.4f, 3}, {4.7f, 1}, {5.4f, 4},
                                           {7.7f, 5}, {8.4f, 2}, {8.4f, 6}};
    // Each pair is a start time and an index into trash. The last two spots start at 8.4 s and
    // take 1.5 s, ending at 9.9 s, exactly when the brush completes; a longer fade must move that
    // time too.
    for (auto [at, i] : spots) {
        Node* spot = At(trash, static_cast<size_t>(i), nullptr);
        if (!spot) continue;
        // The end point is worked out now, while the timeline is built, from where the spot stands
        // at this moment.
        Vec3 down = spot->LocalPosition() + Vec3{0, -100, 0};
        play.Insert(at, DOLocalMove(spot, down, 1.5f).SetEase(Ease::Linear));
        if (Image* img = spot->GetComponent<Image>()) play.Insert(at, CarePlay::Fade(img, 0, 1.5f));
    }
    Ref<CharacterTargetUI> self = this;
    play.MoveTo(8.9f, At(pathPos3, 4, GetNode()), 0.1f, CarePlay::DefaultEase(),
                [self] {
                    if (!self->characterUI) return;
                    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(14);
                    self->characterUI->PlayThen(0, StaticClass::intro_path, [self] {
                        if (self && self->characterUI)
                            self->characterUI->PlayAnimation(0, StaticClass::intro_path2, true);
                    });
                })
        .CompleteAt(9.9f, tool)
        .Play();
}

void CharacterTargetUI::PlayWithShower(Node* shower, InteractiveObjectUI* tool) {
    ObjectExit();
    // Takes at most the first six points for the spray; a path of four gives all four. The seventh
    // point is kept apart as the resting place.
    std::vector<Ref<Node>> spray(showerPath.begin(),
                                 showerPath.begin() + std::min<size_t>(showerPath.size(), 6));
    Node* rest = At(showerPath, 6, GetNode());
    Ref<CharacterTargetUI> self = this;
    Ref<Image> wet = ImgWet;
    // The spray path runs from 0.5 to 8.5 s, the head moves to rest from 9.5 to 10.5 s, and a
    // second move to the same point holds it there until 11.5 s.
    CarePlay(this, shower)
        .Sound(0, 17)
        .Call(0,
              [self] {
                  if (self->characterUI)
                      self->characterUI->PlayThen(0, StaticClass::playing_path, [self] {
                          if (self && self->characterUI)
                              self->characterUI->PlayAnimation(0, StaticClass::idle, true);
                      });
              })
        .MoveTo(0, At(showerPath, 0, GetNode()), 0.5f, CarePlay::DefaultEase())
        .Path(0.5f, spray, 8, 1, PathType::CatmullRom)
        .MoveTo(9.5f, rest, 1, CarePlay::DefaultEase())
        .MoveTo(10.5f, rest, 1, CarePlay::DefaultEase())
        .Call(11.5f,
              [self, wet] {
                  // The pet now looks wet; the fade belongs to the picture and dies with the screen.
                  if (wet) CarePlay::Fade(wet.Get(), 1, 2);
              })
        .CompleteAt(11.5f, tool)
        .Play();
}

void CharacterTargetUI::PlayWithTowel(Node* towel, InteractiveObjectUI* tool) {
    ObjectExit();
    CarePlay play(this, towel);
    // Each rub is three runs of 0.5 s: the first lasts from 1 to 2.5 s, the second from 3.7 to 5.2
    // s, when the towel completes.
    play.Sound(0, 26)
        .MoveTo(0, At(towelPath, 0, GetNode()), 0.7f)
        .Path(1, towelPath, 0.5f, 3, PathType::Linear)
        .MoveTo(2.7f, At(towelPath1, 0, GetNode()), 0.7f)
        .Path(3.7f, towelPath1, 0.5f, 3, PathType::Linear)
        .CompleteAt(5.2f, tool);
    // Drying runs from 2.4 to 4.4 s, within the rubbing. It is inserted before Play, and without a
    // wet picture the towel moves just the same.
    if (ImgWet) play.Insert(2.4f, CarePlay::Fade(ImgWet.Get(), 0, 2));
    play.Play();
}
