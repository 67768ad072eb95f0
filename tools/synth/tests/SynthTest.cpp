// Checks the clips the build wrote, read back with a WAV reader of the test's own, and the sequencer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "Effects.h"
#include "Music.h"
#include "Wav.h"

namespace {

// The same factor ToPcm16 scales by, so a sample of 1.0 reads back as 0 dB.
constexpr double kFullScale = 32767.0;
// Fingerprint distance below which two effects count as the same sound: a copy of an effect shifted
// by a semitone scores about 1, one played 6% faster about 1.5; the closest distinct pair here is 2.
constexpr double kMinDistance = 1.5;

// The fields of a WAV header as found on disk, unchecked. When `read` is false the other fields
// keep their zero or empty defaults.
struct WavFile {
    bool read = false;
    uint32_t fileSize = 0, riffSize = 0, fmtSize = 0, sampleRate = 0, byteRate = 0, dataSize = 0;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::string riff, wave, fmt, data;
    std::vector<int16_t> pcm;
};

WavFile ReadWav(const std::string& path) {
    WavFile w;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no bytes and so falls under the length check below.
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 44) return w;
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16);
    };
    auto tag = [&](size_t at) {
        return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    };
    w.read = true;
    w.fileSize = static_cast<uint32_t>(b.size());
    w.riff = tag(0), w.riffSize = u32(4), w.wave = tag(8), w.fmt = tag(12), w.fmtSize = u32(16);
    w.format = u16(20), w.channels = u16(22), w.sampleRate = u32(24), w.byteRate = u32(28);
    w.blockAlign = u16(32), w.bits = u16(34), w.data = tag(36), w.dataSize = u32(40);
    // Takes the samples from the fixed offset 44 up to the end of the file, not from the stored
    // data size, which the format test compares separately. This fits only a header with a 16-byte
    // fmt chunk followed directly by the data chunk. A single odd byte at the end is ignored.
    for (size_t at = 44; at + 1 < b.size(); at += 2) w.pcm.push_back(static_cast<int16_t>(u16(at)));
    return w;
}

std::string EffectPath(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "/SFX/sfx_%02d.wav", i);
    return std::string(PAWCARE_AUDIO_DIR) + name;
}
std::string MusicPath(int i) {
    return std::string(PAWCARE_AUDIO_DIR) + "/BGM/bgm_" + std::to_string(i) + ".wav";
}

std::vector<std::string> AllPaths() {
    std::vector<std::string> paths;
    for (int i = 0; i < synth::kEffectCount; ++i) paths.push_back(EffectPath(i));
    for (int i = 0; i < synth::kMusicCount; ++i) paths.push_back(MusicPath(i));
    return paths;
}

double Seconds(const std::vector<int16_t>& pcm) {
    return static_cast<double>(pcm.size()) / synth::kSampleRate;
}

double PeakDb(const std::vector<int16_t>& pcm) {
    int peak = 0;
    for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // The floor of 1 keeps the logarithm finite: a silent or empty clip gives about -90.3 dB.
    return 20.0 * std::log10(std::max(peak, 1) / kFullScale);
}

double Rms(const std::vector<int16_t>& pcm, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    // The range excludes `to`, and an empty range gives 0 instead of dividing by zero.
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(to - from, 1)));
}

// Radix-2 FFT, in place.
void Fft(std::vector<std::complex<double>>& a) {
    // The length must be a power of two. This loop puts the input in bit-reversed order: j counts
    // with its carry running from the top bit down, so for n = 8 it goes 4, 2, 6, 1, 5, 3, 7.
    // Swapping only when i < j moves each pair once; otherwise the second swap would undo the
    // first.
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Merges neighbouring transforms of half the length into one of length len, doubling until the
    // whole array is one. u and v are copies, so writing the first result does not disturb the
    // second.
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * synth::kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v, a[i + k + len / 2] = u - v;
            }
        }
    }
}

// What an ear would tell apart: the spectral balance (log-spaced bands, level-independent), how the
// brightness moves over the clip (rising whee, falling slide), the loudness contour and the length.
std::vector<double> Fingerprint(const std::vector<int16_t>& pcm) {
    // The result has 33 values in a fixed order: 16 bands, then loudness and brightness in turn
    // for each of 8 segments, then the length. The clip must not be empty, since its size is a
    // divisor below.
    constexpr size_t kFrame = 512;
    constexpr int kBands = 16;
    constexpr size_t kSegments = 8;
    std::vector<double> bands(kBands, 1e-9);
    std::vector<double> weighted(kSegments, 0.0), energy(kSegments, 1e-12);
    // Frames advance by 128 samples, a quarter of their length. Taking at least kFrame as the
    // limit gives a clip shorter than 512 samples one frame, which is filled up with zeros.
    for (size_t start = 0; start + kFrame <= std::max(pcm.size(), kFrame); start += kFrame / 4) {
        std::vector<std::complex<double>> frame(kFrame);
        for (size_t i = 0; i < kFrame; ++i) {
            const double x = start + i < pcm.size() ? pcm[start + i] / kFullScale : 0.0;
            // The Hann window brings the frame to zero at its start and close to it at its end, so
            // cutting the clip there does not smear energy across the bands.
            frame[i] = x * (0.5 - 0.5 * std::cos(2.0 * synth::kPi * static_cast<double>(i) / kFrame));
        }
        Fft(frame);
        // A frame belongs to the segment its centre falls in. In a 22050-sample clip the frame at
        // 11008 has its centre at 11264 and goes to segment 4. The minimum matters for very short
        // clips, where the centre can lie past the end.
        const size_t segment = std::min(kSegments - 1, (start + kFrame / 2) * kSegments / pcm.size());
        // Bin 0 is left out because log2(0) is not finite, and the upper half only mirrors the
        // lower for real input.
        for (size_t k = 1; k < kFrame / 2; ++k) {
            const double hz = static_cast<double>(k) * synth::kSampleRate / kFrame;
            const double e = std::norm(frame[k]);
            // The 16 bands split 100 Hz to 10 kHz into equal ratios, so 1000 Hz lands in band 8.
            // Rounding down before the cast matters: the bin near 86 Hz gives about -0.5, which a
            // plain cast would put in band 0. Bins outside the range still count towards
            // brightness.
            const int band = static_cast<int>(std::floor(std::log(hz / 100.0) / std::log(100.0) * kBands));
            if (band >= 0 && band < kBands) bands[static_cast<size_t>(band)] += e;
            weighted[segment] += e * std::log2(hz);
            energy[segment] += e;
        }
    }
    std::vector<double> f;
    const double total = std::accumulate(bands.begin(), bands.end(), 0.0);
    // Each band is taken as a share of the total, which removes the level. Dividing by 10 makes 10
    // dB one unit of distance, and the floor at -50 dB stops nearly empty bands from dominating.
    for (double e : bands) f.push_back(std::max(10.0 * std::log10(e / total), -50.0) / 10.0);
    const double whole = Rms(pcm, 0, pcm.size()) + 1e-9;
    for (size_t s = 0; s < kSegments; ++s) {
        const double r = Rms(pcm, pcm.size() * s / kSegments, pcm.size() * (s + 1) / kSegments);
        f.push_back(std::max(20.0 * std::log10(r / whole + 1e-9), -40.0) / 10.0);
        // Silent segments carry no brightness; count them as the clip's average.
        f.push_back(energy[s] > 1e-6 ? 2.0 * weighted[s] / energy[s] : 0.0);
    }
    const double mean = [&] {
        double sum = 0.0, n = 0.0;
        for (size_t s = 0; s < kSegments; ++s)
            if (energy[s] > 1e-6) sum += 2.0 * weighted[s] / energy[s], n += 1.0;
        return n > 0.0 ? sum / n : 0.0;
    }();
    // Here 0.0 marks a silent segment. A sounding one cannot reach it, because the lowest bin,
    // near 43 Hz, already gives more than 10. The + 1 skips the loudness value that comes first in
    // each pair.
    for (size_t s = 0; s < kSegments; ++s)
        if (f[kBands + 2 * s + 1] == 0.0) f[kBands + 2 * s + 1] = mean;
    // On a log scale, a clip twice as long differs by 2 whatever its length.
    f.push_back(std::log2(Seconds(pcm)) * 2.0);
    return f;
}

// Euclidean distance. Both vectors must have the same length and order, as those from Fingerprint
// do.
double Distance(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

TEST(SynthFiles, EveryClipIsMonoPcm16At22050) {
    for (const std::string& path : AllPaths()) {
        SCOPED_TRACE(path);
        const WavFile w = ReadWav(path);
        ASSERT_TRUE(w.read) << "missing or shorter than a header";
        EXPECT_EQ(w.riff, "RIFF");
        EXPECT_EQ(w.riffSize, w.fileSize - 8);
        EXPECT_EQ(w.wave, "WAVE");
        EXPECT_EQ(w.fmt, "fmt ");
        EXPECT_EQ(w.fmtSize, 16u);
        EXPECT_EQ(w.format, 1u);
        EXPECT_EQ(w.channels, 1u);
        EXPECT_EQ(w.sampleRate, 22050u);
        EXPECT_EQ(w.byteRate, 44100u);
        EXPECT_EQ(w.blockAlign, 2u);
        EXPECT_EQ(w.bits, 16u);
        EXPECT_EQ(w.data, "data");
        EXPECT_EQ(w.dataSize, w.fileSize - 44);
    }
}

// The files on disk are exactly what the recipes give now: the build output is current and
// rendering is deterministic (the files came from another process).
TEST(SynthFiles, MatchAFreshRender) {
    for (int i = 0; i < synth::kEffectCount; ++i)
        EXPECT_EQ(ReadWav(EffectPath(i)).pcm, synth::ToPcm16(synth::RenderEffect(i))) << "effect " << i;
    for (int i = 0; i < synth::kMusicCount; ++i)
        EXPECT_EQ(ReadWav(MusicPath(i)).pcm, synth::ToPcm16(synth::RenderMusic(i))) << "music " << i;
}

TEST(SynthEffects, ShortSoftEdgedAndLevelled) {
    for (int i = 0; i < synth::kEffectCount; ++i) {
        SCOPED_TRACE("effect " + std::to_string(i) + " (" + synth::EffectName(i) + ")");
        const auto pcm = ReadWav(EffectPath(i)).pcm;
        ASSERT_FALSE(pcm.empty());
        EXPECT_GE(Seconds(pcm), 0.05);
        EXPECT_LE(Seconds(pcm), 1.5);
        EXPECT_NEAR(PeakDb(pcm), -3.0, 0.5);
        EXPECT_LE(std::abs(pcm.front()), 0.01 * kFullScale);
        EXPECT_LE(std::abs(pcm.back()), 0.01 * kFullScale);
        // A soft attack: the first millisecond stays well below the clip's peak.
        const size_t ms = synth::kSampleRate / 1000;
        // The window is 22 samples, as the integer division drops the half. The limit below turns
        // the peak from dB back into a sample value: at -3 dB the peak is about 23197 and the
        // limit about 6959.
        int early = 0;
        for (size_t k = 0; k < ms; ++k) early = std::max(early, std::abs(static_cast<int>(pcm[k])));
        EXPECT_LE(early, 0.3 * std::pow(10.0, PeakDb(pcm) / 20.0) * kFullScale);
    }
}

TEST(SynthEffects, PairwiseDistinct) {
    std::vector<std::vector<double>> prints;
    // Each clip is read and transformed once, and the loops below then compare each pair a single
    // time because b starts after a.
    for (int i = 0; i < synth::kEffectCount; ++i) prints.push_back(Fingerprint(ReadWav(EffectPath(i)).pcm));
    for (int a = 0; a < synth::kEffectCount; ++a)
        for (int b = a + 1; b < synth::kEffectCount; ++b)
            EXPECT_GT(Distance(prints[static_cast<size_t>(a)], prints[static_cast<size_t>(b)]), kMinDistance)
                << "effects " << a << " (" << synth::EffectName(a) << ") and " << b << " ("
                << synth::EffectName(b) << ") sound alike";
}

TEST(SynthMusic, LoopsSeamlesslyAtALevelBelowTheEffects) {
    for (int i = 0; i < synth::kMusicCount; ++i) {
        SCOPED_TRACE("music " + std::to_string(i));
        const auto pcm = ReadWav(MusicPath(i)).pcm;
        ASSERT_GT(pcm.size(), 2u);
        EXPECT_GE(Seconds(pcm), 20.0);
        EXPECT_LE(Seconds(pcm), 40.0);
        EXPECT_NEAR(PeakDb(pcm), synth::kMusicPeakDb, 0.5);

        std::vector<int> steps;
        for (size_t k = 1; k < pcm.size(); ++k) steps.push_back(std::abs(pcm[k] - pcm[k - 1]));
        std::sort(steps.begin(), steps.end());
        // At least 99% of the steps between neighbouring samples are no larger than this. The jump
        // from the last sample back to the first has to stay within it, so the limit adapts to how
        // lively the music is.
        const int typical = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(pcm.front() - pcm.back()), typical)
            << "the wrap from the last sample to the first clicks";

        // The music plays on through the loop point instead of fading out and back in.
        const size_t half = synth::kSampleRate / 2;
        const double overall = Rms(pcm, 0, pcm.size());
        EXPECT_GT(Rms(pcm, 0, half), 0.3 * overall);
        EXPECT_GT(Rms(pcm, pcm.size() - half, pcm.size()), 0.3 * overall);
    }
}

// A seamless loop has no seam anywhere: moving every note of a score 8 beats later (wrapping at the
// end) must turn the rendered loop 8 beats round and change nothing else.
TEST(SynthMusic, ShiftingTheScoreRotatesTheLoop) {
    for (int i = 0; i < synth::kMusicCount; ++i) {
        SCOPED_TRACE("music " + std::to_string(i));
        const synth::Song song = synth::MusicScore(i);
        synth::Song shifted = song;
        // Only the start beats move. In a song of 32 beats, a note at 26 goes to 34 and wraps to
        // 2, so notes that rang across the loop point now sound elsewhere, and others cross it
        // instead.
        for (synth::Track& track : shifted.tracks)
            for (synth::Note& note : track.notes) note.beat = std::fmod(note.beat + 8.0, song.beats);
        const synth::Samples a = synth::RenderSong(song);
        const synth::Samples b = synth::RenderSong(shifted);
        ASSERT_EQ(a.size(), b.size());
        // Eight beats in samples: at 120 bpm they last 4 seconds, or 88200 samples at 22050 Hz.
        const size_t offset = static_cast<size_t>(std::llround(8.0 * 60.0 / song.bpm * synth::kSampleRate));
        float worst = 0.0f, peak = 0.0f;
        for (size_t k = 0; k < a.size(); ++k) {
            // Sample k of the original should reappear `offset` samples later in the shifted loop,
            // wrapping at its end. The tolerance is relative to the peak, about 80 dB below it.
            worst = std::max(worst, std::abs(b[(k + offset) % b.size()] - a[k]));
            peak = std::max(peak, std::abs(a[k]));
        }
        EXPECT_LT(worst, 1e-4f * peak);
    }
}

TEST(SynthSequencer, PatternsTieRestAndSpellNotes) {
    // Starts at beat 8 with half a beat per token. A dash lengthens the note before it, so Bb3
    // with two dashes lasts 1.5 beats, and a dot is a rest. The unknown token zz gives no note but
    // still takes up its step at 12.5, which puts A4 at 13.
    const auto notes = synth::ParsePattern("C4 - . F#5 Bb3 - - x o zz A4", 8.0, 0.5);
    ASSERT_EQ(notes.size(), 6u);
    const std::vector<std::tuple<double, double, double>> expected = {
        {8.0, 1.0, 60}, {9.5, 0.5, 78}, {10.0, 1.5, 58}, {11.5, 0.5, 0}, {12.0, 0.5, 0}, {13.0, 0.5, 69}};
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(notes[k].beat, std::get<0>(expected[k]));
        EXPECT_DOUBLE_EQ(notes[k].beats, std::get<1>(expected[k]));
        EXPECT_DOUBLE_EQ(notes[k].midi, std::get<2>(expected[k]));
    }
    // The o hit plays at half the velocity of the x hit; both carry midi 0.
    EXPECT_FLOAT_EQ(notes[4].velocity, 0.5f * notes[3].velocity);
}

}  // namespace
