/*
 * Times a still press on each of two corners and opens the debug panel after both, in order. Each
 * corner keeps its own downAt_, while the static armedUntil_ carries the first corner's success to
 * the second.
 */
#include "game/screens/HackGesture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/PointerEvent.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/CanvasManager.h"

using namespace engine;

PAWCARE_COMPONENT(HackGesture, "HackGesture") {
    f.Field("corner", &HackGesture::corner);
    f.Field("holdSeconds", &HackGesture::holdSeconds);
    f.Field("armSeconds", &HackGesture::armSeconds);
}

void HackGesture::OnPointerDown(const PointerEvent&) {
    downAt_ = Time::unscaledTime;
}

void HackGesture::OnPointerUp(const PointerEvent&) {
    downAt_ = -1;
}

// A finger that slides is a swipe, not a hold.
void HackGesture::OnDrag(const PointerEvent&) {
    downAt_ = -1;
}

void HackGesture::OnDisable() {
    downAt_ = -1;
}

void HackGesture::Update() {
    // Unscaled time keeps the hold counting while the game is paused.
    if (downAt_ < 0 || Time::unscaledTime - downAt_ < holdSeconds) return;
    downAt_ = -1;
    double now = Time::unscaledTime;
    if (corner == 0) {
        armedUntil_ = now + armSeconds;
        return;
    }
    // The extra holdSeconds covers the second hold itself: with both settings at 5, a first hold
    // done at 10 arms until 15, and a second one begun by then may finish at 20.
    if (armedUntil_ < 0 || now > armedUntil_ + holdSeconds) return;
    armedUntil_ = -1;
    Log::Info("Debug panel opened");
    if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->OpenUI(StaticClass::HackScreen, {}, 99, true);
}
