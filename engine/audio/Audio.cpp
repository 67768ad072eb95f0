/*
 * Plays WAV sounds through SDL_mixer but times them on a clock of its own, so a source can tell
 * playing, paused and finished apart without asking the mixer. A clip is measured when it is
 * loaded, and its samples or stream reach the mixer when a source first starts it on an open
 * device. Starting a voice gives it a fresh serial and records that serial for the channel or the
 * music stream. Later halts, pauses and volume changes go through Owns, which compares the two.
 * Closing the device frees the mixer data of the live clips but keeps the clips, which load it
 * again after a reopening.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

bool g_open = false;
// Every clip alive, so closing the device can take back their mixer samples. Declared before the cache,
// whose clips leave this list as they go at exit.
std::vector<AudioClip*> g_liveClips;
// Holds a reference, so a clip outlives the sources that used it until ClearCache or exit.
std::map<std::string, std::shared_ptr<AudioClip>> g_cache;
// Which play owns each mixer channel. A channel is handed to other sounds once ours ends, so a source
// only touches a channel while its own serial is still recorded there.
std::vector<uint64_t> g_channelOwner;
// Incremented before use, so 0 is no voice's serial and can mark a free channel. It keeps counting
// across Close and Open: a voice from before a reopening cannot match a new owner.
uint64_t g_nextSerial = 0;
bool g_warnedChannels = false;
bool g_quitHooked = false;

double Now() {
    return Time::unscaledTime;
}

// The music stream stands in a voice's channel as this number; like a channel, it belongs to the last
// play that started it.
constexpr int kMusicChannel = -2;
uint64_t g_musicOwner = 0;

// The serial stays recorded after a sound ends, hence the extra question whether the mixer still
// plays it. A paused channel counts as playing there, so UnPause still finds its voices.
bool Owns(int channel, uint64_t serial) {
    if (!g_open) return false;
    if (channel == kMusicChannel) return g_musicOwner == serial && Mix_PlayingMusic();
    return channel >= 0 && channel < static_cast<int>(g_channelOwner.size()) &&
           g_channelOwner[static_cast<size_t>(channel)] == serial && Mix_Playing(channel);
}

// The clamp matters for one-shots, whose scale may push the product past 1: volume 0.5 with scale
// 3 gives 1.5, played as 1, the mixer's maximum.
int MixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// The mixer's calls for a channel or the music stream (callers check Owns first).
void Halt(int channel) {
    if (channel == kMusicChannel)
        Mix_HaltMusic();
    else
        Mix_HaltChannel(channel);
}
void PauseChannel(int channel) {
    if (channel == kMusicChannel)
        Mix_PauseMusic();
    else
        Mix_Pause(channel);
}
void ResumeChannel(int channel) {
    if (channel == kMusicChannel)
        Mix_ResumeMusic();
    else
        Mix_Resume(channel);
}
void SetChannelVolume(int channel, int volume) {
    if (channel == kMusicChannel)
        Mix_VolumeMusic(volume);
    else
        Mix_Volume(channel, volume);
}

}  // namespace

// --- AudioClip ---

AudioClip::~AudioClip() {
    FreeChunk();
    std::erase(g_liveClips, this);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    return Load(path, false);
}

std::shared_ptr<AudioClip> AudioClip::LoadMusic(const std::string& path) {
    return Load(path, true);
}

// A failed load is not cached, so asking again tries the file again and logs again.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, bool streamed) {
    // Music and effects are cached apart: the same file may be both.
    const std::string key = (streamed ? "music:" : "") + path;
    if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
    std::string file = Assets::Resolve(path, {".wav"});
    if (file.empty()) {
        Log::Error("Audio clip '{}' not found below '{}'", path, Assets::Root());
        return nullptr;
    }
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), &wav, &buf, &len)) {
        Log::Error("Audio clip '{}' is no readable WAV: {}", file, SDL_GetError());
        return nullptr;
    }
    // Only the format and byte count are needed here; the mixer reads the file itself later.
    SDL_FreeWAV(buf);
    int bytesPerFrame = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (wav.freq <= 0 || bytesPerFrame <= 0) {
        Log::Error("Audio clip '{}' has no usable sample format", file);
        return nullptr;
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = path;
    clip->file_ = std::move(file);
    clip->streamed_ = streamed;
    // Bytes divided by bytes per second: 88200 bytes of 16-bit stereo at 22050 Hz are 88200 /
    // (22050 * 4) = 1 second.
    clip->length_ =
        static_cast<float>(static_cast<double>(len) / (static_cast<double>(wav.freq) * bytesPerFrame));
    g_liveClips.push_back(clip.get());
    g_cache[key] = clip;
    return clip;
}

// Drops the cache's references only. A clip still held by a source lives on, while the next Load
// of its path makes a new one.
void AudioClip::ClearCache() {
    g_cache.clear();
}

void* AudioClip::Chunk() {
    if (!g_open) return nullptr;
    if (!chunk_ && !chunkFailed_) {
        chunk_ = Mix_LoadWAV(file_.c_str());
        if (!chunk_) {
            chunkFailed_ = true;
            Log::Error("Audio clip '{}' could not be loaded for playback: {}", file_, Mix_GetError());
        }
    }
    return chunk_;
}

void* AudioClip::Music() {
    if (!g_open) return nullptr;
    if (!music_ && !musicFailed_) {
        // Opens the file and reads its header; the samples are read as they play.
        music_ = Mix_LoadMUS(file_.c_str());
        if (!music_) {
            musicFailed_ = true;
            Log::Error("Audio clip '{}' could not be opened for streaming: {}", file_, Mix_GetError());
        }
    }
    return music_;
}

// Clearing the pointers makes a second call harmless, as when a clip dies after Close, and lets
// Chunk and Music load again once a device is open.
void AudioClip::FreeChunk() {
    // Freeing halts any channel, or the stream, still playing these samples.
    if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
    chunk_ = nullptr;
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    music_ = nullptr;
}

// --- AudioDevice ---

bool AudioDevice::Open() {
    if (g_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("No sound: {}", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("No sound device: {}", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int channels = Mix_AllocateChannels(kChannels);
    // All owners start at 0. The size follows what the mixer really allocated, which Owns uses as
    // its bound.
    g_channelOwner.assign(static_cast<size_t>(std::max(channels, 0)), 0);
    g_warnedChannels = false;
    g_open = true;
    g_musicOwner = 0;
    // A file that failed on the previous device gets one new try on this one.
    for (AudioClip* c : g_liveClips) c->chunkFailed_ = c->musicFailed_ = false;
    // Hooked once per run, or each reopening would add another handler.
    if (!g_quitHooked) {
        // Before SDL itself shuts down.
        Application::Quitting().Add([] { AudioDevice::Close(); });
        g_quitHooked = true;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("Sound device open ({})", driver ? driver : "unknown driver");
    return true;
}

void AudioDevice::Close() {
    if (!g_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Must come before Mix_CloseAudio: chunks and streams are freed while the mixer is still open.
    for (AudioClip* c : g_liveClips) c->FreeChunk();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_channelOwner.clear();
    g_open = false;
}

bool AudioDevice::IsOpen() {
    return g_open;
}

// --- AudioSource ---

AudioSource::~AudioSource() {
    Stop();
}

// Stands still while paused and continues without a jump. Paused at 12 and resumed at 15,
// pausedTotal_ grows by 3, so the clock reads 12 at both moments.
double AudioSource::Clock() const {
    return (pausedAt_ >= 0 ? pausedAt_ : Now()) - pausedTotal_;
}

// Goes by time alone, so a clip that got no channel, or lost the stream to another track, still
// runs its full length. A looping one sounds until Stop or the next Play.
bool AudioSource::MainSounding() const {
    if (!mainClip_) return false;
    return mainLoop_ || Clock() - mainStart_ < mainClip_->Length();
}

// Each early return leaves the channel at -1: the voice is silent, but its owner keeps timing it.
void AudioSource::StartVoice(Voice& v, AudioClip& c, bool looping, bool stream) {
    v.channel = -1;
    v.serial = ++g_nextSerial;
    if (stream) {
        auto* music = static_cast<Mix_Music*>(c.Music());
        if (!music) return;
        Mix_VolumeMusic(MixerVolume(mute_ ? 0 : volume_ * v.scale));
        if (Mix_PlayMusic(music, looping ? -1 : 0) != 0) {
            Log::Warning("Music '{}' could not start: {}", c.Path(), Mix_GetError());
            return;
        }
        // A one-shot may be started on a paused source; it then waits with the rest until UnPause.
        if (IsPaused()) Mix_PauseMusic();
        v.channel = kMusicChannel;
        g_musicOwner = v.serial;
        return;
    }
    auto* chunk = static_cast<Mix_Chunk*>(c.Chunk());
    if (!chunk) return;
    // Pick the channel first so its volume is right from the first sample.
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0) {
        if (!g_warnedChannels)
            Log::Warning("All {} sound channels are busy; a sound was dropped", AudioDevice::kChannels);
        g_warnedChannels = true;
        return;
    }
    Mix_Volume(ch, MixerVolume(mute_ ? 0 : volume_ * v.scale));
    if (Mix_PlayChannel(ch, chunk, looping ? -1 : 0) < 0) {
        Log::Warning("Sound '{}' could not start: {}", c.Path(), Mix_GetError());
        return;
    }
    if (IsPaused()) Mix_Pause(ch);
    v.channel = ch;
    g_channelOwner[static_cast<size_t>(ch)] = v.serial;
}

void AudioSource::Start() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    // Resumes the one-shots too, and comes before mainStart_ is read so that the clock is running
    // again.
    UnPause();
    if (Owns(main_.channel, main_.serial)) Halt(main_.channel);
    main_ = {};
    mainClip_ = clip;
    if (!mainClip_) return;
    mainLoop_ = loop;
    mainStart_ = Clock();
    StartVoice(main_, *mainClip_, mainLoop_, mainClip_->Streamed());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale) {
    if (!shot) return;
    // Finished shots are cleared here, which keeps the list from growing with every sound played.
    PruneShots();
    Voice v;
    v.scale = volumeScale;
    v.endsAt = Clock() + shot->Length();
    // Not streamed even for a music clip, so a one-shot never takes the stream from a playing
    // track.
    StartVoice(v, *shot, false);
    shots_.push_back(v);
}

void AudioSource::PruneShots() {
    double now = Clock();
    std::erase_if(shots_, [now](const Voice& v) { return v.endsAt <= now; });
}

void AudioSource::Stop() {
    if (Owns(main_.channel, main_.serial)) Halt(main_.channel);
    for (const Voice& v : shots_)
        if (Owns(v.channel, v.serial)) Halt(v.channel);
    main_ = {};
    mainClip_.reset();
    shots_.clear();
    // Folds an open pause into the total, so the clock goes on from where it stood instead of
    // leaping ahead.
    if (IsPaused()) pausedTotal_ += Now() - pausedAt_;
    pausedAt_ = -1;
}

void AudioSource::Pause() {
    // With nothing sounding there is nothing to pause, and a later Play or PlayOneShot is heard at
    // once.
    if (IsPaused() || !IsPlaying()) return;
    pausedAt_ = Now();
    if (Owns(main_.channel, main_.serial)) PauseChannel(main_.channel);
    for (const Voice& v : shots_)
        if (Owns(v.channel, v.serial)) PauseChannel(v.channel);
}

void AudioSource::UnPause() {
    if (!IsPaused()) return;
    pausedTotal_ += Now() - pausedAt_;
    pausedAt_ = -1;
    if (Owns(main_.channel, main_.serial)) ResumeChannel(main_.channel);
    for (const Voice& v : shots_)
        if (Owns(v.channel, v.serial)) ResumeChannel(v.channel);
}

bool AudioSource::IsPlaying() const {
    if (IsPaused()) return false;
    if (MainSounding()) return true;
    double now = Clock();
    return std::any_of(shots_.begin(), shots_.end(), [now](const Voice& v) { return v.endsAt > now; });
}

float AudioSource::Time() const {
    // The length check also keeps fmod from dividing by zero for an empty looping clip.
    if (!MainSounding() || mainClip_->Length() <= 0) return 0;
    double t = Clock() - mainStart_;
    // Wraps into the current round: 5 seconds into a 2 second loop reads 1.
    if (mainLoop_) t = std::fmod(t, static_cast<double>(mainClip_->Length()));
    return static_cast<float>(t);
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.f, 1.f);
    ApplyVolume();
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    ApplyVolume();
}

void AudioSource::ApplyVolume(const Voice& v, float scale) {
    if (Owns(v.channel, v.serial)) SetChannelVolume(v.channel, MixerVolume(mute_ ? 0 : volume_ * scale));
}

void AudioSource::ApplyVolume() {
    ApplyVolume(main_, 1);
    for (const Voice& v : shots_) ApplyVolume(v, v.scale);
}

// Stops rather than pauses: the main clip and one-shots are forgotten, so UnPause cannot bring
// them back.
void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
