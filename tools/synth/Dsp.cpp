/*
 * Supplies the sample-level maths for sound: unit conversion, seeded noise, oscillators,
 * envelopes, pitch contours, filters and mixing. Envelope and pitch are pure functions of the time
 * since a note began, while the noise, oscillator and filter objects carry state from one call to
 * the next and so must be called once per sample, in order. Filter coefficients are kept apart
 * from filter memory, and finished buffers are summed without limiting.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace synth {

double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// Zero would map to itself forever under these shifts, which is why the constructor swaps a zero
// seed for a constant.
uint32_t Noise::NextBits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Noise::Next() {
    // The top 24 bits fit a float exactly: 0 gives -1, and 16777215 / 8388608 - 1 lands just under
    // 1.
    return static_cast<float>(NextBits() >> 8) / 8388608.0f - 1.0f;
}

double Noise::Uniform(double lo, double hi) {
    return lo + (hi - lo) * ((NextBits() >> 8) / 16777216.0);
}

int Noise::Below(int n) {
    // For n of 1 or less nothing is drawn, so the sequence does not advance.
    return n <= 1 ? 0 : static_cast<int>(NextBits() % static_cast<uint32_t>(n));
}

namespace {
double Frac(double x) {
    return x - std::floor(x);
}

// Band-limiting correction around a discontinuity of the saw.
double PolyBlep(double t, double dt) {
    // Only phases within one sample of the wrap are bent. A dt of 0 matches neither branch, so it
    // never divides.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
// Rounds the triangle's two corners (polyBLAMP: the integral of the polyBLEP residual), which keeps
// the harmonics of high notes from folding back below the Nyquist frequency.
double TriangleCorners(double p, double dt) {
    if (dt <= 0.0) return 0.0;
    double v = 0.0;
    // The slope turns from +4 to -4 per cycle at the peak, a change of -8, and back again at the
    // trough.
    for (auto [corner, slopeChange] : {std::pair{0.25, -8.0}, std::pair{0.75, 8.0}}) {
        const double x = std::abs(Frac(p - corner + 0.5) - 0.5) / dt;  // distance in samples
        if (x < 1.0) v += slopeChange * dt * (1.0 - x) * (1.0 - x) * (1.0 - x) / 6.0;
    }
    return v;
}
}  // namespace

float Oscillator::Next(Wave wave, double hz, double phaseOffset) {
    // The offset shifts only this reading and is never stored, so modulation cannot make the pitch
    // drift.
    const double p = Frac(phase_ + phaseOffset);
    const double dt = std::clamp(hz / kSampleRate, 0.0, 0.5);
    double v = 0.0;
    switch (wave) {
        case Wave::Sine:
            v = std::sin(kTwoPi * p);
            break;
        case Wave::Triangle:
            // The 0.75 shift makes the wave start at zero and rise: p = 0 gives 0, p = 0.25 gives
            // 1.
            v = 2.0 * std::abs(2.0 * Frac(p + 0.75) - 1.0) - 1.0 + TriangleCorners(p, dt);
            break;
        case Wave::Square: {
            constexpr double kDrive = 3.0;
            v = std::tanh(kDrive * std::sin(kTwoPi * p)) / std::tanh(kDrive);
            break;
        }
        case Wave::Saw: {
            const double q = Frac(p + 0.5);  // starts at zero, not at -1
            v = 2.0 * q - 1.0 - PolyBlep(q, dt);
            break;
        }
    }
    phase_ = Frac(phase_ + dt);
    return static_cast<float>(v);
}

double Adsr::At(double t, double gate) const {
    if (t < 0.0) return 0.0;
    auto held = [this](double u) {
        if (attack > 0.0 && u < attack) return 0.5 - 0.5 * std::cos(kPi * u / attack);
        if (decay <= 0.0) return sustain;
        // After `decay` seconds, e^-4 or about 2% of the fall towards sustain is still left.
        return sustain + (1.0 - sustain) * std::exp(-4.0 * (u - attack) / decay);
    };
    if (t < gate) return held(t);
    if (release <= 0.0) return 0.0;
    const double x = (t - gate) / release;
    if (x >= 1.0) return 0.0;
    // Starting from held(gate) avoids a jump when the gate closes during the attack or decay.
    return held(gate) * (1.0 - x) * (1.0 - x);
}

double Pitch::At(double t, double gate) const {
    double f = from;
    if (to > 0.0) {
        const double span = time > 0.0 ? time : gate;
        double x = span > 0.0 ? std::clamp(t / span, 0.0, 1.0) : 1.0;
        // With curve 2, half the time covers a quarter of the glide: 480 to 820 Hz stands near 549
        // Hz, not 627.
        if (curve != 1.0) x = std::pow(x, curve);
        f = from * std::pow(to / from, x);
    }
    if (vibratoSemis != 0.0) {
        const double depth =
            vibratoDelay > 0.0 ? vibratoSemis * std::min(1.0, t / vibratoDelay) : vibratoSemis;
        f *= std::pow(2.0, depth * std::sin(kTwoPi * vibratoRate * t) / 12.0);
    }
    return f;
}

void Biquad::Set(Type type, double hz, double q, double gainDb) {
    // The upper limit, 9922.5 Hz, stays below Nyquist, and the floor on q keeps alpha finite.
    hz = std::clamp(hz, 10.0, 0.45 * kSampleRate);
    q = std::max(q, 0.1);
    const double w = kTwoPi * hz / kSampleRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case Type::Lowpass:
            b0 = (1.0 - cw) / 2.0, b1 = 1.0 - cw, b2 = (1.0 - cw) / 2.0;
            a0 = 1.0 + alpha, a1 = -2.0 * cw, a2 = 1.0 - alpha;
            break;
        case Type::Highpass:
            b0 = (1.0 + cw) / 2.0, b1 = -(1.0 + cw), b2 = (1.0 + cw) / 2.0;
            a0 = 1.0 + alpha, a1 = -2.0 * cw, a2 = 1.0 - alpha;
            break;
        case Type::Bandpass:  // 0 dB peak gain
            b0 = alpha, b1 = 0.0, b2 = -alpha;
            a0 = 1.0 + alpha, a1 = -2.0 * cw, a2 = 1.0 - alpha;
            break;
        case Type::Peak: {
            // Dividing by 40 gives the square root of the gain, because the centre gain is a * a:
            // 6 dB gives 1.41, squared about 2.
            const double a = std::pow(10.0, gainDb / 40.0);
            b0 = 1.0 + alpha * a, b1 = -2.0 * cw, b2 = 1.0 - alpha * a;
            a0 = 1.0 + alpha / a, a1 = -2.0 * cw, a2 = 1.0 - alpha / a;
            break;
        }
    }
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

float Biquad::Process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return static_cast<float>(y);
}

void OnePole::SetLowpass(double hz) {
    a_ = 1.0 - std::exp(-kTwoPi * std::max(hz, 1.0) / kSampleRate);
}

float OnePole::Lowpass(float x) {
    y_ += a_ * (x - y_);
    return static_cast<float>(y_);
}

void MixInto(Samples& dst, const Samples& src, size_t at, float gain) {
    // Grow first, so that a late start leaves silence in the gap and the loop stays in bounds.
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += gain * src[i];
}

}  // namespace synth
