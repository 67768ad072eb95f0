/*
 * Renders the basic voices, each into a fresh mono buffer: oscillator tones, filtered noise, sums
 * of decaying sines and plucked strings. Every Render call sets up its own oscillators, noise and
 * filters, so no state passes from one sound to the next. Tones and noise are shaped by an
 * envelope lasting gate plus release, while bells and plucks die away by themselves and get their
 * edges faded. FinishEffect is a last step for a complete sound, to be run after all mixing.
 */
#include "Voices.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr size_t kSweepStep = 16;  // samples between filter coefficient updates

// Moves by equal ratios, so the sweep sounds even: from 4000 to 1000, the halfway point is 2000.
// An end of zero or less means no sweep, and past the gate the end value holds.
double Sweep(double from, double to, double x) {
    if (to <= 0.0) return from;
    return from * std::pow(to / from, std::clamp(x, 0.0, 1.0));
}
}  // namespace

Samples Render(const Tone& tone) {
    const double total = tone.gate + tone.env.release;
    Samples out(ToSamples(total), 0.0f);
    Oscillator osc, osc2(0.37), mod;
    Biquad lp;
    // 1200 cents make an octave, so 10 cents give a factor of about 1.0058.
    const double detune = std::pow(2.0, tone.detuneCents / 1200.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = tone.pitch.At(t, tone.gate);
        double phaseOffset = 0.0;
        if (tone.fmIndex > 0.0) {
            const double index =
                tone.fmDecay > 0.0 ? tone.fmIndex * std::exp(-t / tone.fmDecay) : tone.fmIndex;
            // The index is in radians; dividing by two pi turns it into cycles.
            phaseOffset = index * mod.Next(Wave::Sine, hz * tone.fmRatio) / kTwoPi;
        }
        double v = osc.Next(tone.wave, hz, phaseOffset);
        if (tone.detuneCents != 0.0) v = 0.5 * (v + osc2.Next(tone.wave, hz * detune, phaseOffset));
        if (tone.cutoff > 0.0) {
            // Sample 0 passes this test, so the filter has its coefficients before it first runs.
            if (i % kSweepStep == 0)
                lp.Set(Biquad::Type::Lowpass, Sweep(tone.cutoff, tone.cutoffEnd, t / tone.gate), tone.q);
            v = lp.Process(static_cast<float>(v));
        }
        if (tone.tremoloDepth > 0.0)
            v *= 1.0 - tone.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * tone.tremoloRate * t));
        out[i] = static_cast<float>(v * tone.env.At(t, tone.gate) * tone.gain);
    }
    return out;
}

Samples Render(const NoiseHit& hit) {
    Samples out(ToSamples(hit.gate + hit.env.release), 0.0f);
    Noise noise(hit.seed);
    Biquad filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        if (i % kSweepStep == 0)
            filter.Set(hit.filter, Sweep(hit.cutoff, hit.cutoffEnd, t / hit.gate), hit.q);
        double v = filter.Process(noise.Next());
        // Starts at the quiet end, 1 - swellDepth, and reaches full level half a cycle later, the
        // reverse of the tremolo in the tone voice.
        if (hit.swellDepth > 0.0)
            v *= 1.0 - hit.swellDepth * (0.5 + 0.5 * std::cos(kTwoPi * hit.swellRate * t));
        out[i] = static_cast<float>(v * hit.env.At(t, hit.gate) * hit.gain);
    }
    return out;
}

Samples Render(const Bell& bell) {
    Samples out(ToSamples(bell.length), 0.0f);
    for (const Partial& p : bell.partials) {
        const double hz = bell.hz * p.ratio;
        if (hz >= 0.45 * kSampleRate) continue;  // would alias
        const double w = kTwoPi * hz / kSampleRate;
        // Factor per sample that brings a partial down to 1/e, about 37 %, after its decay time,
        // which must not be zero.
        const double fall = std::exp(-1.0 / (p.decay * kSampleRate));
        double level = p.level;
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += static_cast<float>(level * std::sin(w * static_cast<double>(i)));
            level *= fall;
        }
    }
    for (float& s : out) s *= bell.gain;
    FadeEdges(out, bell.attack, std::min(0.05, bell.length * 0.3));
    return out;
}

// Karplus-Strong string: a noise burst one period long is fed back through a delay of one period.
// The averaging of two neighbouring samples dulls the sound a little on each trip, and sustain
// must stay below 1 for it to die away.
Samples Render(const Pluck& pluck) {
    Samples out(ToSamples(pluck.length), 0.0f);
    const double period = kSampleRate / pluck.hz;
    const double delay = period - 0.5;  // the two-tap average adds half a sample
    const size_t burst = static_cast<size_t>(period);
    Noise noise(pluck.seed);
    OnePole tone;
    tone.SetLowpass(200.0 + pluck.brightness * 6000.0);
    auto read = [&](double pos) {
        if (pos < 0.0) return 0.0;
        const size_t k = static_cast<size_t>(pos);
        const double f = pos - static_cast<double>(k);
        const double a = out[k];
        const double b = k + 1 < out.size() ? out[k + 1] : 0.0;
        // The delay is seldom a whole number of samples, and rounding it would put the string out
        // of tune. Position 10.25 reads three quarters of sample 10 and one quarter of sample 11.
        return a + (b - a) * f;
    };
    for (size_t n = 0; n < out.size(); ++n) {
        double v = 0.0;
        if (n < burst) v = tone.Lowpass(noise.Next()) * std::sin(kPi * static_cast<double>(n) / burst);
        const double pos = static_cast<double>(n) - delay;
        v += pluck.sustain * 0.5 * (read(pos) + read(pos - 1.0));
        out[n] = static_cast<float>(v);
    }
    // The excitation's DC would otherwise circulate in the loop.
    OnePole dc;
    dc.SetLowpass(40.0);
    for (float& s : out) s = dc.Highpass(s) * pluck.gain;
    FadeEdges(out, 0.002, std::min(0.06, pluck.length * 0.3));
    return out;
}

Bell Marimba(double hz, float gain, double length) {
    return Bell{hz, {{1.0, 1.0f, 0.16}, {3.93, 0.22f, 0.035}, {9.2, 0.05f, 0.012}}, gain, 0.002, length};
}

Bell Glockenspiel(double hz, float gain, double length) {
    return Bell{hz, {{1.0, 1.0f, 0.35}, {2.76, 0.25f, 0.12}, {5.4, 0.08f, 0.05}}, gain, 0.002, length};
}

void FadeEdges(Samples& s, double fadeIn, double fadeOut) {
    const size_t n = s.size();
    // At least one sample avoids dividing by zero below, and at most n keeps both fades inside the
    // buffer. In a very short sound the two overlap and multiply.
    const size_t in = std::min(n, std::max<size_t>(1, ToSamples(fadeIn)));
    const size_t out = std::min(n, std::max<size_t>(1, ToSamples(fadeOut)));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
    for (size_t i = 0; i < out; ++i) s[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

float Peak(const Samples& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

// The order matters: rumble would hold up the trimming, and the fades must come after the new end
// is known.
void FinishEffect(Samples& s, double peakDb) {
    OnePole rumble;
    rumble.SetLowpass(35.0);
    for (float& v : s) v = rumble.Highpass(v);
    float peak = Peak(s);
    if (peak <= 0.0f) return;
    // Tail samples under a thousandth of the peak are cut, though at least 0.05 s is kept.
    const float floor = peak * static_cast<float>(DbToGain(-60.0));
    size_t end = s.size();
    while (end > 0 && std::abs(s[end - 1]) < floor) --end;
    s.resize(std::max<size_t>(end, ToSamples(0.05)));
    FadeEdges(s, 0.004, 0.015);
    // Measured again because the fades may have lowered the peak.
    const float scale = static_cast<float>(DbToGain(peakDb)) / Peak(s);
    for (float& v : s) v *= scale;
}

}  // namespace synth
