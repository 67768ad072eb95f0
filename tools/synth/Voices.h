#pragma once
#include <cstdint>
#include <vector>

#include "Dsp.h"

// Single sound events built from the blocks in Dsp.h. Each renders to its own buffer, starting and
// ending at silence, and is mixed into a clip at a time offset.
namespace synth {

// An oscillator note: pitch contour, envelope, optional FM, detuned double and swept low-pass.
struct Tone {
    Wave wave = Wave::Sine;
    Pitch pitch;
    Adsr env;
    double gate = 0.1;  // seconds held before the release
    float gain = 1.0f;
    double fmRatio = 0.0;      // modulator frequency as a multiple of the pitch
    double fmIndex = 0.0;      // modulation depth at the start
    double fmDecay = 0.0;      // time constant of the depth's fall; 0 keeps it steady
    double detuneCents = 0.0;  // adds a second, detuned oscillator for width
    double cutoff = 0.0;       // low-pass in Hz; 0: none
    double cutoffEnd = 0.0;    // swept exponentially to this over the gate; 0: fixed
    double q = 0.707;
    double tremoloRate = 0.0;
    double tremoloDepth = 0.0;  // 0..1
};

// Filtered noise with an envelope, a swept filter and an optional periodic swell.
struct NoiseHit {
    Adsr env;
    double gate = 0.1;
    float gain = 1.0f;
    Biquad::Type filter = Biquad::Type::Bandpass;
    double cutoff = 1000.0;
    double cutoffEnd = 0.0;  // 0: fixed
    double q = 1.0;
    double swellRate = 0.0;   // Hz; strokes of a brush, bubbling of a slurp
    double swellDepth = 0.0;  // 0..1
    uint32_t seed = 1;
};

// Struck bar or bell: sine partials, each with its own exponential decay.
struct Partial {
    double ratio;
    float level;
    double decay;  // seconds to fall by 1/e
};
struct Bell {
    double hz = 880.0;
    std::vector<Partial> partials = {{1.0, 1.0f, 0.3}};
    float gain = 1.0f;
    double attack = 0.002;
    double length = 0.5;
};

// Plucked string (Karplus-Strong).
struct Pluck {
    double hz = 262.0;
    double length = 0.8;
    float gain = 1.0f;
    double brightness = 0.5;  // 0 dull .. 1 bright
    double sustain = 0.996;   // loop gain per period
    uint32_t seed = 7;
};

Samples Render(const Tone& tone);
Samples Render(const NoiseHit& hit);
Samples Render(const Bell& bell);
Samples Render(const Pluck& pluck);

// Stock timbres shared by effects and music.
Bell Marimba(double hz, float gain, double length = 0.5);
Bell Glockenspiel(double hz, float gain, double length = 0.9);

// Fades a buffer in and out with raised-cosine ramps.
void FadeEdges(Samples& s, double fadeIn, double fadeOut);

// Makes an effect ready to ship: removes rumble and DC, trims the silent tail, scales the peak to
// `peakDb` dBFS and fades both ends so playback never starts or stops with a click.
void FinishEffect(Samples& s, double peakDb);

float Peak(const Samples& s);

}  // namespace synth
