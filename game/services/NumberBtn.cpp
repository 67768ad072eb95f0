/*
 * Turns a button into a digit key that sends its value to the age popup when clicked. InitSetup
 * may be called again with another digit or popup: the click handler is added once and reads both
 * fields at the time of the click.
 */
#include "game/services/NumberBtn.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/AgePopup.h"

using namespace engine;

PAWCARE_COMPONENT(NumberBtn, "NumberBtn") {
    f.Ref("thisText", &NumberBtn::thisText);
    f.Ref("thisBtn", &NumberBtn::thisBtn);
    f.Field("value", &NumberBtn::value);
}

void NumberBtn::InitSetup(int val, AgePopup* ap) {
    value = val;
    agePopup = ap;
    if (thisText) thisText->text = std::to_string(val);
    if (!thisBtn) thisBtn = GetNode()->GetComponent<Button>();
    // Without a button wired_ stays false, so a later call can still add the handler.
    if (wired_ || !thisBtn) return;
    wired_ = true;
    Ref<NumberBtn> self = this;
    thisBtn->onClick.Add([self] {
        if (self && self->agePopup) self->agePopup->NumberBtnClick(self->value);
    });
}

void NumberBtn::Start() {
    if (!thisBtn) thisBtn = GetNode()->GetComponent<Button>();
}
