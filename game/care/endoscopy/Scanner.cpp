/*
 * Switches the scanner's collider and plays the scan as timed alpha changes on its screen, handing
 * control back through a callback at the end.
 */
#include "game/care/endoscopy/Scanner.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "game/screens/AudioManager.h"

using namespace engine;

PAWCARE_COMPONENT(Scanner, "Scanner") {
    f.template Base<TargetTool>();
    f.Ref("screenScanner", &Scanner::screenScanner);
}

void Scanner::Init() {
    TargetTool::Init();
    if (screenScanner) screenScanner->SetAlpha(0);
}

void Scanner::Preparing() {
    SetHittable(false);
}

void Scanner::Ready() {
    SetHittable(true);
}

void Scanner::StartScan(std::function<void()> finish) {
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(4);
    // A scan still running is killed first, so its remaining callbacks, the old finish among them,
    // do not fire into the new one.
    curTween.Kill();
    Ref<Image> screen = screenScanner;
    // Builds one callback per alpha value; each holds its own Ref and tests it when its time
    // comes.
    auto alpha = [screen](float a) {
        return [screen, a] {
            if (screen) screen->SetAlpha(a);
        };
    };
    // The screen stutters on like an old monitor warming up, then stays lit.
    curTween = DOTween::Sequence(this).SetTarget(this);
    // The alpha jumps with no blending: 0 at the start, 0.3 at 1 s, 0 at 1.5 s, 0.7 at 1.7 s.
    curTween.InsertCallback(0, alpha(0))
        .InsertCallback(1, alpha(0.3f))
        .InsertCallback(1.5f, alpha(0))
        .InsertCallback(1.7f, alpha(0.7f))
        .InsertCallback(2.8f, alpha(1))
        .InsertCallback(2.8f, [finish = std::move(finish)] {
            if (finish) finish();
        });
}
