#pragma once
#include <string>
#include <string_view>

#include "engine/core/ActionSlot.h"
#include "engine/core/Object.h"
#include "engine/render/Drawable.h"
#include "engine/ui/EventSystem.h"

// Fields for templates: text, characterLimit, interactable, caretColor. textComponent and placeholder
// are node references to Text children. onValueChanged / onEndEdit are wired from code.
namespace engine {

class Text;

// A one-field text entry: a tap focuses it (and raises the on-screen keyboard where there is one),
// typing edits `text`, Enter or a tap elsewhere ends the edit. Typed text arrives through TypeText,
// which the app feeds from SDL's text input events (tests and scripts call it directly).
class InputField : public Drawable, public PassesDrag {
public:
    std::string text;
    int characterLimit = 0;  // in characters; 0 for none
    bool interactable = true;
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    Ref<Text> textComponent;
    Ref<Text> placeholder;  // shown while the text is empty
    ActionSlot<const std::string&> onValueChanged;
    ActionSlot<const std::string&> onEndEdit;

    ~InputField() override;

    bool IsFocused() const;
    void Focus();
    void Unfocus();
    // Replaces the text (cut to the limit), raising onValueChanged when it changed.
    void SetText(std::string value);

    static InputField* Focused();
    // Input for the focused field, if any.
    static void TypeText(std::string_view utf8);
    static void Backspace();
    static void Submit();
    // A finger went down on `node` (null: on nothing): a focused field elsewhere ends its edit.
    static void PointerWentDown(Node* node);

    bool WantsPointerEvents() const override { return true; }
    void OnPointerClick(const PointerEvent& e) override;
    void LateUpdate() override;
    void OnDisable() override;
    void Draw(const DrawContext& ctx) override;

    // UTF-8 characters in a string.
    static int CharacterCount(std::string_view s);

private:
    void SyncTexts();
};

}  // namespace engine
