/*
 * Plays the music and sound effects and applies the three sound settings. The clip lists are
 * filled when the AcLoadDataAudio callback runs, so playback by index needs that load first. Each
 * setting goes through its Control method, which updates the flag, stores it and then raises the
 * matching action, and the settings buttons redraw on that action. Effects borrow an idle source
 * from a pool, while the music stays on one source.
 */
#include "game/screens/AudioManager.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOVirtual.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "platform/VibrationProvider.h"

using engine::AudioClip;
using engine::AudioSource;

void AudioManager::OnCreated() {
    // Headless runs (tests, the harness) keep time without a sound card.
    if (!engine::Application::Headless()) engine::AudioDevice::Open();
    // The callback looks the manager up when it runs instead of capturing `this`, so it does
    // nothing if there is no instance by then.
    DynamicDataManager::AcLoadDataAudio.Reset([] {
        if (AudioManager* a = AudioManager::Ins()) a->LoadDataAudio();
    });
}

void AudioManager::LoadDataAudio() {
    if (StaticDataManager* data = StaticDataManager::Ins()) {
        auto load = [](const std::vector<std::string>& paths, auto loadOne) {
            std::vector<std::shared_ptr<AudioClip>> clips;
            clips.reserve(paths.size());
            // A failed load is pushed too: dropping it would shift every later clip down by one,
            // and callers use fixed indices such as PlaySFX(3).
            for (const std::string& p : paths) clips.push_back(loadOne(p));
            return clips;
        };
        // The tracks stream from their files; effects are short and come back often, so they are decoded.
        BGClip = load(data->audioData.listAudioBGM, &AudioClip::LoadMusic);
        SFXClip = load(data->audioData.listAudioSFX, [](const std::string& p) { return AudioClip::Load(p); });
    } else {
        engine::Log::Warning("AudioManager: no static data to take the clips from");
    }
    // Runs even without static data, so the stored settings still take effect. Any non-zero value
    // counts as muted or off.
    ControlBGM(engine::Prefs::GetInt(BGMString) != 0);
    ControlSFX(engine::Prefs::GetInt(SFXString) != 0);
    ControlVibration(engine::Prefs::GetInt(VibString) != 0);
}

// With 4 clips, indices 0 to 3 are valid and 4 logs a warning and gives null. A clip that failed
// to load also comes back as null, so callers test the result.
std::shared_ptr<AudioClip> AudioManager::Clip(const std::vector<std::shared_ptr<AudioClip>>& list, int index,
                                              const char* listName) const {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::Log::Warning("AudioManager: {} has no clip {} (it holds {})", listName, index, list.size());
        return nullptr;
    }
    return list[static_cast<size_t>(index)];
}

void AudioManager::PlayBGMusic(const std::shared_ptr<AudioClip>& clip) {
    if (!BGSource) {
        engine::Log::Warning("AudioManager: no music source");
        return;
    }
    // The callbacks hold this reference and test it before each use, because the source may be
    // gone before the two seconds of fading are over.
    engine::Ref<AudioSource> source = BGSource;
    auto setVolume = [source](float v) {
        if (source) source->SetVolume(v);
    };
    // A change that comes while another fade runs lets both run: each switches the clip when its own
    // fade-out ends, so the later change is what keeps playing.
    engine::DOVirtual::Float(this, 1, 0, 1, setVolume).OnComplete([this, source, clip, setVolume] {
        if (!source) return;
        source->clip = clip;
        source->loop = true;  // read when the clip starts
        source->Play();
        engine::DOVirtual::Float(this, 0, 1, 1, setVolume);
    });
}

// A bad index or a null entry stops here, before any fade starts, so the current track plays on.
void AudioManager::PlayBGMusic(int index) {
    if (auto clip = Clip(BGClip, index, "BGClip")) PlayBGMusic(clip);
}

// Hands out the first pooled source that is not playing. When three sources are all busy, a fourth
// overlapping effect adds a fourth source to this node.
AudioSource* AudioManager::FreeEffectSource() {
    for (auto& s : listAudioSourceSFX)
        if (s && !s->IsPlaying()) return s.Get();
    auto* added = GetNode()->AddComponent<AudioSource>();
    listAudioSourceSFX.emplace_back(added);
    return added;
}

// Muting only blocks new effects: one that is already playing is not stopped.
void AudioManager::PlaySFX(const std::shared_ptr<AudioClip>& clip) {
    if (isMuteSFX || !clip) return;
    FreeEffectSource()->PlayOneShot(clip);
}

// The mute test comes before the lookup, so a muted game logs no warning for a bad index.
void AudioManager::PlaySFX(int index) {
    if (isMuteSFX) return;
    if (auto clip = Clip(SFXClip, index, "SFXClip")) PlaySFX(clip);
}

// CanvasManager clears isGamePlayUI when GamePlayUI is closed by name, and from then on no new
// voice starts here.
void AudioManager::PlaySFXWithAudioSource(AudioSource* source, const std::shared_ptr<AudioClip>& clip) {
    UIManager* hub = UIManager::Ins();
    if (isMuteSFX || !source || !hub || !hub->isGamePlayUI) return;
    source->PlayOneShot(clip);
}

void AudioManager::PlaySFXWithAudioSource(AudioSource* source, int index) {
    UIManager* hub = UIManager::Ins();
    if (isMuteSFX || !source || !hub || !hub->isGamePlayUI) return;
    if (auto clip = Clip(SFXClip, index, "SFXClip")) source->PlayOneShot(clip);
}

// The action comes last because its listeners read isMuteBGM to choose their sprites. Without a
// music source the setting is still kept and stored.
void AudioManager::ControlBGM(bool mute) {
    if (BGSource) BGSource->SetMute(mute);
    isMuteBGM = mute;
    engine::Prefs::SetInt(BGMString, mute ? 1 : 0);
    MuteBGM.Invoke();
}

void AudioManager::ControlSFX(bool mute) {
    isMuteSFX = mute;
    engine::Prefs::SetInt(SFXString, mute ? 1 : 0);
    MuteSFX.Invoke();
}

// The flag is inverted: true, stored as 1, means no vibration.
void AudioManager::ControlVibration(bool off) {
    isOffVibration = off;
    engine::Prefs::SetInt(VibString, off ? 1 : 0);
    OffVibration.Invoke();
}

void AudioManager::PlayVibrate() {
    if (!isOffVibration) platform::VibrationProvider::Get().Vibrate();
}

void AudioManager::LogTime() {
    engine::Log::Info("time = {}", BGSource ? BGSource->Time() : 0.f);
}

PAWCARE_COMPONENT(AudioManager, "AudioManager") {
    f.Field("needDontDestroy", &AudioManager::needDontDestroy);
    f.Ref("BGSource", &AudioManager::BGSource);
    f.Ref("SFXSource", &AudioManager::SFXSource);
}
