#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

// Fields for templates (AudioSource): clip (asset path, "" for none), volume, mute, loop, playOnAwake.
namespace engine {

// A sound loaded from assets (a generated WAV). Its duration is read from the file, so playback state is
// the same with or without a sound device. The samples are handed to the mixer only while the device is
// open, on first use. Music is streamed from its file instead of decoded whole: a track is megabytes of
// samples, and only one plays at a time.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The path it was loaded by, below the assets root ("Audio/SFX/sfx_03").
    const std::string& Path() const { return path_; }
    float Length() const { return length_; }

    // Cached by path for the run: effects come back often. Null (logged with the path) when the file is
    // missing or is no readable WAV.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // The same for music: played as a source's main clip, it streams from the file (one track at a
    // time: a second one started takes the stream over). As a one-shot it is decoded like any clip.
    static std::shared_ptr<AudioClip> LoadMusic(const std::string& path);
    bool Streamed() const { return streamed_; }
    static void ClearCache();

private:
    friend class AudioSource;
    friend class AudioDevice;
    AudioClip() = default;
    // The mixer's copy of the samples; null with no device or when the mixer cannot read the file.
    void* Chunk();
    // The mixer's stream of the file; null as for Chunk.
    void* Music();
    void FreeChunk();
    static std::shared_ptr<AudioClip> Load(const std::string& path, bool streamed);

    std::string path_;
    std::string file_;
    float length_ = 0;
    void* chunk_ = nullptr;
    void* music_ = nullptr;
    bool chunkFailed_ = false;  // logged once, not retried
    bool musicFailed_ = false;
    bool streamed_ = false;
};

// The output device. Without it (headless, CI, no sound card) sources keep time but make no sound. Once
// opened it closes by itself when the app quits.
class AudioDevice {
public:
    static bool Open();  // false (logged) when no device could be opened; sources then stay silent
    static void Close();
    static bool IsOpen();
    // Mixer channels, that is sounds heard at once across every source.
    static constexpr int kChannels = 64;
};

// A player of clips on a node: one main clip (play, pause, resume, stop, loop) plus overlapping one-shots,
// all under the source's volume and mute. Time runs on the real clock, so a frozen game (time scale 0)
// does not stretch sounds, and a headless run sees the same playing and stopped states as a phone.
class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;  // read when Play starts the clip
    bool playOnAwake = false;

    float Volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1, heard at once
    bool Mute() const { return mute_; }
    void SetMute(bool m);  // silences without stopping: playback keeps its time

    // Restarts the main clip from the start (and resumes a paused source).
    void Play();
    // Plays `shot` once beside whatever else this source plays; stopped by Stop, paused by Pause.
    void PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPaused() const { return pausedAt_ >= 0; }
    // True while the main clip or any one-shot is still sounding (false while paused).
    bool IsPlaying() const;
    // Seconds into the main clip; 0 when it is not playing.
    float Time() const;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        int channel = -1;  // mixer channel, -1 with no device
        uint64_t serial = 0;
        double endsAt = 0;  // on this source's clock
        float scale = 1;
    };
    // Real time minus the time spent paused.
    double Clock() const;
    bool MainSounding() const;
    void StartVoice(Voice& v, AudioClip& c, bool looping, bool stream = false);
    void ApplyVolume();
    void ApplyVolume(const Voice& v, float scale);
    void PruneShots();

    float volume_ = 1;
    bool mute_ = false;
    Voice main_;
    std::shared_ptr<AudioClip> mainClip_;  // what Play started; `clip` may change meanwhile
    bool mainLoop_ = false;
    double mainStart_ = 0;
    std::vector<Voice> shots_;
    double pausedAt_ = -1;
    double pausedTotal_ = 0;
};

}  // namespace engine
