#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/ActionSlot.h"
#include "game/foundation/Singleton.h"

// Background music with a cross-fade, sound effects on a pool of sources that only grows, and the three
// sound settings (music muted, effects muted, vibration off), stored in the preferences store.
class AudioManager : public Singleton<AudioManager> {
public:
    static inline const std::string BGMString = "bgsound";
    static inline const std::string SFXString = "sfxsound";
    static inline const std::string VibString = "vibration";

    engine::Ref<engine::AudioSource> BGSource;   // template setting: the music source
    engine::Ref<engine::AudioSource> SFXSource;  // template setting; effects use the pool instead

    // Filled from the static data when the save loads; addressed by index (a clip that failed to load
    // keeps its place as null).
    std::vector<std::shared_ptr<engine::AudioClip>> BGClip;
    std::vector<std::shared_ptr<engine::AudioClip>> SFXClip;

    std::vector<engine::Ref<engine::AudioSource>> listAudioSourceSFX;

    bool isMuteBGM = false;
    bool isMuteSFX = false;
    bool isOffVibration = false;

    // Raised after the matching setting is applied.
    engine::Action MuteBGM;
    engine::Action MuteSFX;
    engine::Action OffVibration;

    // Copies the clip lists from the static data and applies the stored settings.
    void LoadDataAudio();

    // Fades the music out over 1 s, switches to `clip` looping, and fades it back in over 1 s (game time).
    void PlayBGMusic(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayBGMusic(int index);
    void PlaySFX(const std::shared_ptr<engine::AudioClip>& clip);
    void PlaySFX(int index);
    // A pet's own voice: heard only while the HUD is up.
    void PlaySFXWithAudioSource(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip);
    void PlaySFXWithAudioSource(engine::AudioSource* source, int index);

    void ControlBGM(bool mute);
    void ControlSFX(bool mute);
    void ControlVibration(bool off);

    void PlayVibrate();
    // Logs the music's playback position.
    void LogTime();

protected:
    void OnCreated() override;

private:
    std::shared_ptr<engine::AudioClip> Clip(const std::vector<std::shared_ptr<engine::AudioClip>>& list,
                                            int index, const char* listName) const;
    engine::AudioSource* FreeEffectSource();
};
