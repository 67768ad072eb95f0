/*
 * Plays the two fever treatments as timed sequences that move the dropped tool between nodes
 * listed in the path arrays. The thermometer comes first: its play stores the tool in therToolUI,
 * which the sticker's play uses to bring the column down. Each play ends by completing its own
 * tool, and that moves the service on.
 */
#include "game/care/fever/CharacterFeverUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "game/care/CarePlay.h"
#include "game/care/fever/AntipyreticStickersToolUI.h"
#include "game/care/fever/ThermometerToolUI.h"

using namespace engine;

PAWCARE_COMPONENT(CharacterFeverUI, "CharacterFeverUI") {
    f.template Base<TargetTool>();
    f.Array("pathPos", &CharacterFeverUI::pathPos);
    f.Array("pathPos1", &CharacterFeverUI::pathPos1);
}

// A path that is too short gives the pet's own node, so the move still has a target; an entry that
// exists but is empty still gives null.
Node* CharacterFeverUI::PathNode(const std::vector<Ref<Node>>& path, size_t i) const {
    return i < path.size() ? path[i].Get() : GetNode();
}

void CharacterFeverUI::PlayWithThermometer(Node* thermometer, ThermometerToolUI* therTool) {
    ObjectExit();
    therToolUI = therTool;
    Ref<ThermometerToolUI> tool = therTool;
    Node* held = PathNode(pathPos, 0);
    CarePlay(this, thermometer)
        .MoveTo(0, held, 0.5f)
        .ScaleTo(0, 0.5f, 0.5f)
        // Held still against the pet while the column rises.
        .MoveTo(0.5f, held, 1.f, Ease::Linear,
                [tool] {
                    // The rise takes 3 s, so it is over before the tool leaves at 5 s; a longer
                    // rise means moving the later steps too.
                    if (tool) tool->IncreasedTemperature();
                })
        .Sound(1.5f, 9)
        .Sound(5, 9)
        .ScaleTo(5, 1.f, 0.5f)
        .MoveTo(5, PathNode(pathPos, 1), 1.f, CarePlay::DefaultEase())
        .CompleteAt(6, therTool)
        .Play();
}

void CharacterFeverUI::PlayWithAntipyreticStickers(Node* antipyreticStickers) {
    ObjectExit();
    // Null if no thermometer has been used; the sticker then plays through without moving a
    // column.
    Ref<ThermometerToolUI> thermometer = therToolUI;
    Node* applied = PathNode(pathPos1, 0);
    Node* end = PathNode(pathPos1, 1);
    CarePlay(this, antipyreticStickers)
        .Sound(0, 34)
        .MoveTo(0, applied, 0.5f)
        .MoveTo(1, applied, 0.5f, CarePlay::DefaultEase(),
                [thermometer] {
                    if (thermometer) thermometer->ReduceTemperature();
                })
        .MoveTo(5, end, 1.f)
        .MoveTo(6, end, 0.5f, CarePlay::DefaultEase())
        .Sound(6.5f, 23)
        .CompleteAt(6.5f, antipyreticStickers->GetComponent<AntipyreticStickersToolUI>())
        .Play();
}
