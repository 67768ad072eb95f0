/*
 * Edits one line of text in whichever field holds the single global focus. The static input calls
 * act on that field; typing and backspace pass through SetText, which applies the limit, refreshes
 * the child texts and then raises onValueChanged. Submitting, tapping elsewhere and disabling all
 * end in Unfocus, which raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// Not owned; the destructor clears it so that it cannot dangle.
InputField* g_focused = nullptr;

bool IsContinuation(char c) {
    // UTF-8 bytes after a character's first have the form 10xxxxxx; in C3 A9 only A9 matches.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void KeyboardOn(bool on) {
    // Only a real window has a keyboard to raise.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
}  // namespace

InputField::~InputField() {
    if (g_focused == this) g_focused = nullptr;
}

int InputField::CharacterCount(std::string_view s) {
    int n = 0;
    for (char c : s)
        if (!IsContinuation(c)) n++;
    return n;
}

bool InputField::IsFocused() const {
    return g_focused == this;
}

InputField* InputField::Focused() {
    return g_focused;
}

void InputField::Focus() {
    if (g_focused == this || !IsActiveAndEnabled()) return;
    // The old field ends its edit first: its Unfocus turns the keyboard off, so raising it must
    // come afterwards.
    if (g_focused) g_focused->Unfocus();
    g_focused = this;
    KeyboardOn(true);
}

void InputField::Unfocus() {
    if (g_focused != this) return;
    // Cleared before the event, so a handler that calls Unfocus or Submit returns at once and one
    // that focuses another field is not undone.
    g_focused = nullptr;
    KeyboardOn(false);
    // A handler may change `text`, so it is given a copy.
    std::string copy = text;
    onEndEdit.Invoke(copy);
}

void InputField::SetText(std::string value) {
    if (characterLimit > 0 && CharacterCount(value) > characterLimit) {
        size_t cut = 0;
        int count = 0;
        // Stops at the first byte of the character past the limit, never inside one. With limit 2,
        // bytes 'a' C3 A9 'b' are cut at index 3, keeping both bytes of the second character.
        for (; cut < value.size(); ++cut) {
            if (!IsContinuation(value[cut]) && count++ == characterLimit) break;
        }
        value.resize(cut);
    }
    // Compared after the cut, so typing at the limit raises no event.
    if (value == text) return;
    text = std::move(value);
    SyncTexts();
    std::string copy = text;
    onValueChanged.Invoke(copy);
}

void InputField::TypeText(std::string_view utf8) {
    InputField* f = g_focused;
    if (!f) return;
    std::string clean;
    // Fields hold one line.
    for (char c : utf8)
        if (c != '\n' && c != '\r') clean += c;
    f->SetText(f->text + clean);
}

void InputField::Backspace() {
    InputField* f = g_focused;
    if (!f || f->text.empty()) return;
    std::string t = f->text;
    // Steps back from the last byte to the character's first byte, so a multi-byte character goes
    // as a whole.
    size_t end = t.size() - 1;
    while (end > 0 && IsContinuation(t[end])) end--;
    t.resize(end);
    f->SetText(std::move(t));
}

void InputField::Submit() {
    if (g_focused) g_focused->Unfocus();
}

void InputField::PointerWentDown(Node* node) {
    if (g_focused && node != g_focused->GetNode()) g_focused->Unfocus();
}

void InputField::OnPointerClick(const PointerEvent&) {
    if (interactable && CanvasGroup::AllowsInteraction(GetNode())) Focus();
}

void InputField::OnDisable() {
    Unfocus();
}

void InputField::LateUpdate() {
    // Picks up direct writes to the public `text`, which bypass SetText and raise no event.
    SyncTexts();
}

void InputField::SyncTexts() {
    if (Text* t = textComponent.Get()) t->text = text;
    if (Text* p = placeholder.Get()) p->SetEnabled(text.empty());
}

void InputField::Draw(const DrawContext& ctx) {
    if (!IsFocused()) return;
    // Blinks on real time: typing goes on while the game is paused.
    if (std::fmod(Time::unscaledTime, 1.0) >= 0.5) return;
    Text* t = textComponent.Get();
    if (!t || !t->GetNode()->ActiveInHierarchy()) return;
    RectTransform* rt = t->GetRectTransform();
    if (!rt) return;
    Rect r = rt->LocalRect();
    float h = t->fontSize;
    float x;
    if (text.empty() || t->DrawnRect().width <= 0) {
        // The remainder is used as the column: 0 left, 1 centre, 2 right, so an alignment value of
        // 4 puts the caret in the centre.
        int align = static_cast<int>(t->alignment) % 3;
        x = align == 0 ? r.x : align == 1 ? r.Center().x : r.x + r.width;
    } else {
        x = t->DrawnRect().x + t->DrawnRect().width;
    }
    float y = r.Center().y - h * 0.5f;
    float w = std::max(2.f, h * 0.08f);
    // The caret was placed in the Text's local units, so it needs that node's matrix, not the
    // field's.
    Affine m = ctx.worldToScreen * t->GetNode()->WorldMatrix();
    Vec2 p[4] = {m.Apply({x, y}), m.Apply({x + w, y}), m.Apply({x + w, y + h}), m.Apply({x, y + h})};
    static constexpr Vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Renderer::DrawQuad(nullptr, p, kUvs, Color32::From(caretColor, ctx.alpha));
}

}  // namespace engine
