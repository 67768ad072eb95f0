/*
 * Runs the scanner screen, where three random germ kinds are each shared by a pill and a germ. The
 * entries of chosen, pill and bacteria belong together by index. Init refuses an incomplete
 * set-up; FirstStep draws the kinds, slides the scanner in and pops up the tray, after which the
 * pills can be used. PlayPillCorrect then removes one germ at a time and ends the game after the
 * third.
 */
#include "game/care/endoscopy/EndoscopicUI.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/care/CharacterUI.h"
#include "game/care/endoscopy/Bacteria.h"
#include "game/care/endoscopy/Pill.h"
#include "game/care/endoscopy/Scanner.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/screens/AudioManager.h"

using namespace engine;

PAWCARE_COMPONENT(EndoscopicUI, "EndoscopicUI") {
    f.template Base<BaseCareUI>();
    f.Ref("character", &EndoscopicUI::character);
    // The scanner is this screen's figure.
    f.Ref("scanner", &EndoscopicUI::Character);
    f.Ref("medicineTray", &EndoscopicUI::medicineTray);
    f.Array("bacteria", &EndoscopicUI::bacteria);
}

std::string EndoscopicUI::ScreenName() const {
    return StaticClass::EndoscopicUI;
}

void EndoscopicUI::Awake() {
    BaseCareUI::Awake();
    if (!Character)
        if (Node* n = GetNode()->FindDeep("Scanner")) Character = n->GetComponent<Scanner>();
    // Links set in the template win; the search by name, Germ0 to Germ2, runs just for an empty
    // list.
    if (bacteria.empty())
        for (int i = 0; i < kGerms; ++i)
            if (Node* n = GetNode()->FindDeep("Germ" + std::to_string(i)))
                if (auto* germ = n->GetComponent<Bacteria>()) bacteria.emplace_back(germ);
    // The pills are the tools, and a pill's index is its place in the tray.
    pill.clear();
    // Tools that are not pills are passed over without using up an index: pill, other, pill gives
    // indexes 0 and 1. Clearing first keeps the list free of duplicates.
    for (auto& tool : Tool)
        if (auto* p = dynamic_cast<Pill*>(tool.Get())) {
            p->index = static_cast<int>(pill.size());
            pill.emplace_back(p);
        }
}

Scanner* EndoscopicUI::TheScanner() const {
    return dynamic_cast<Scanner*>(Character.Get());
}

CharacterUI* EndoscopicUI::PetOnScreen() const {
    return character.Get();
}

void EndoscopicUI::Init(const API::UI::InitParams& initParams) {
    StaticDataManager* data = StaticDataManager::Ins();
    // No data manager counts as no kinds, so the screen refuses to open. SetupData relies on this
    // check when it reads the list.
    size_t kinds = data ? data->pillAndBacteriaData.PillAndBacteriaList.size() : 0;
    if (kinds < static_cast<size_t>(kGerms)) {
        RefuseToOpen("PillAndBacterialData holds " + std::to_string(kinds) +
                     " germ kinds, at least 3 are needed");
        return;
    }
    if (pill.size() < static_cast<size_t>(kGerms) || bacteria.size() < static_cast<size_t>(kGerms) ||
        !TheScanner()) {
        RefuseToOpen("the screen needs a Scanner, three pills and three germs");
        return;
    }
    countCorrect = 0;
    BaseCareUI::Init(initParams);
}

void EndoscopicUI::FirstStep() {
    if (character) character->PlayAnimation(0, StaticClass::idle, true);
    // Germs are initialised before SetupData, because Init finds the picture component that
    // SetupData then fills.
    for (auto& germ : bacteria)
        if (germ) germ->Init();
    SetupData();
    SetupPillAndBacteria();
}

void EndoscopicUI::SetupData() {
    std::vector<PillAndBacteriaClass> left =
        StaticDataManager::Ins()->pillAndBacteriaData.PillAndBacteriaList;
    chosen.clear();
    // Draws without repeats by erasing each pick from a local copy. With five kinds the index
    // ranges are 0 to 4, 0 to 3 and 0 to 2, and the shared data stays whole.
    for (int i = 0; i < kGerms && !left.empty(); ++i) {
        int at = Random::Range(0, static_cast<int>(left.size()));
        chosen.push_back(left[at]);
        left.erase(left.begin() + at);
    }
    // At most three kinds are chosen, and Init has made sure of at least three pills and germs, so
    // the index fits all three lists.
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (pill[i]) pill[i]->SetupData(chosen[i], this);
        if (bacteria[i]) bacteria[i]->SetupData(chosen[i]);
    }
}

void EndoscopicUI::SetupPillAndBacteria() {
    Scanner* scanner = TheScanner();
    scanner->Preparing();
    Node* scannerNode = scanner->GetNode();
    scannerNode->SetLocalPosition({-1000, 60, 0});
    if (medicineTray) medicineTray->SetLocalScale({0, 0, 0});

    Ref<EndoscopicUI> self = this;
    Ref<Scanner> sc = scanner;
    Sequence seq = DOTween::Sequence(this).SetTarget(this);
    // The scan starts when the slide ends at 1 s. The germs appear from the scan's own callback,
    // so their moment is set by the scanner and not by this sequence.
    seq.Insert(0, DOLocalMove(scannerNode, {0, 60, 0}, 1).SetEase(Ease::Linear).OnComplete([self, sc] {
        if (!self || !sc) return;
        sc->StartScan([self] {
            if (!self) return;
            for (auto& germ : self->bacteria)
                if (germ) germ->Appear();
        });
    }));
    if (medicineTray)
        seq.Insert(2, DOScale(medicineTray.Get(), 1.f, 0.5f).SetEase(Ease::OutBack).OnComplete([self, sc] {
            if (!self) return;
            for (auto& tool : self->Tool)
                if (tool) tool->Ready();
            self->StartClock();
            if (sc) sc->Ready();
        }));
    EndStep(seq);
}

void EndoscopicUI::PlayPillCorrect(int index) {
    // Turns away a bad index or an unset entry before anything changes, so such a call is not
    // counted.
    if (index < 0 || index >= static_cast<int>(pill.size()) || !pill[index] || !bacteria[index]) return;
    Scanner* scanner = TheScanner();
    // One pill at a time: the next one cannot land until this germ is gone.
    scanner->ObjectExit();
    scanner->Preparing();
    // Counted as the pill lands, while the test for the end waits until the germ has gone.
    ++countCorrect;
    if (UIManager* hub = UIManager::Ins()) hub->ActionSuggest.Invoke();

    Node* pillNode = pill[index]->GetNode();
    Node* germNode = bacteria[index]->GetNode();
    Ref<EndoscopicUI> self = this;
    Ref<Scanner> sc = scanner;
    Ref<Pill> p = pill[index];
    Sequence seq = DOTween::Sequence(this).SetTarget(this);
    // The pill flies to where the germ is at this instant and shrinks to 0.7 in the first 0.5 s;
    // then pill and germ shrink to nothing together from 1 to 2 s.
    seq.Insert(0, DOMove(pillNode, germNode->Position(), 0.5f).SetEase(Ease::Linear))
        .Insert(0, DOScale(pillNode, 0.7f, 0.5f).SetEase(Ease::Linear))
        .Insert(1, DOScale(pillNode, 0.f, 1).SetEase(Ease::InBack).OnStart([] {
            // Picks sound 31, 32 or 33.
            if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(31 + Random::Range(0, 3));
        }))
        .Insert(1, DOScale(germNode, 0.f, 1).SetEase(Ease::InBack))
        .OnComplete([self, sc, p] {
            if (!self) return;
            if (sc) sc->Ready();
            if (p) p->Complete();
            if (self->countCorrect >= kGerms) self->CompeteGame();
        });
    curTween = seq;
}

void EndoscopicUI::AddToPicture(nlohmann::json& care) const {
    nlohmann::json germs = nlohmann::json::array();
    for (const auto& kind : chosen) germs.push_back(kind.id);
    care["germs"] = germs;
    // Goes up when a pill lands, so it runs up to 2 s ahead of the germ vanishing.
    care["removed"] = countCorrect;
}
