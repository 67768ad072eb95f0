#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Building blocks of the synthesiser: oscillators, noise, envelopes and filters. Everything is mono,
// float samples in [-1, 1] at kSampleRate, and deterministic (no global state, noise is seeded).
namespace synth {

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Samples = std::vector<float>;

inline size_t ToSamples(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<size_t>(seconds * kSampleRate + 0.5);
}
// Equal-tempered pitch: MIDI note 69 is A4 = 440 Hz.
double MidiToHz(double midi);
double DbToGain(double db);

// xorshift32: cheap, and the same sequence on every platform.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t NextBits();
    float Next();                          // white, uniform in [-1, 1)
    double Uniform(double lo, double hi);  // for scattering events in time and pitch
    int Below(int n);                      // whole number in [0, n)

private:
    uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw };

// Phase accumulator; the frequency may change every sample (slides, vibrato, FM).
// Square and saw are softened so their edges never buzz: the square is a saturated sine and the saw
// gets a polyBLEP correction, both far from the harsh naive shapes.
class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : phase_(phase) {}
    float Next(Wave wave, double hz, double phaseOffset = 0.0);

private:
    double phase_;  // in cycles, [0, 1)
};

// Attack / decay / sustain / release. The level follows a smooth rise, an exponential fall to the
// sustain level, and a release that reaches exactly zero `release` seconds after the gate closes.
struct Adsr {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.05;

    double At(double t, double gate) const;
};

// Pitch contour: an exponential glide from `from` to `to` over `time`, then steady, with optional
// vibrato whose depth (in semitones) fades in over `vibratoDelay`.
struct Pitch {
    double from = 440.0;
    double to = 0.0;     // 0: no glide
    double time = 0.0;   // glide duration; 0 uses the note's gate
    double curve = 1.0;  // >1 holds the start pitch longer, <1 moves away from it faster
    double vibratoSemis = 0.0;
    double vibratoRate = 5.0;
    double vibratoDelay = 0.0;

    double At(double t, double gate) const;
};

// RBJ biquad. Coefficients may be recomputed while running for sweeps.
class Biquad {
public:
    enum class Type { Lowpass, Highpass, Bandpass, Peak };
    void Set(Type type, double hz, double q, double gainDb = 0.0);
    float Process(float x);
    void Reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass, and its complement as a high-pass.
class OnePole {
public:
    void SetLowpass(double hz);
    float Lowpass(float x);
    float Highpass(float x) { return x - Lowpass(x); }

private:
    double a_ = 1.0;
    double y_ = 0.0;
};

// Mixes `src` scaled by `gain` into `dst` starting at sample `at`, growing `dst` as needed.
void MixInto(Samples& dst, const Samples& src, size_t at, float gain = 1.0f);

}  // namespace synth
