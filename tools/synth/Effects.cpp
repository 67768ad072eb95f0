/*
 * Builds short sound effects entirely from code and hands them out by index. RenderEffect looks
 * the index up in a fixed table, runs the recipe found there and finishes the whole clip against
 * one shared peak level. A recipe starts from an empty clip and layers tones, bells, plucks and
 * noise bursts at start times given in seconds; Add renders each layer and mixes it in, growing
 * the clip as needed. Recipes share no mutable state, so effects can be rendered in any order.
 */
#include "Effects.h"

#include <array>
#include <cmath>

#include "Voices.h"

namespace synth {

namespace {

using Filter = Biquad::Type;

// The start time is rounded to a whole sample, so 0.08 s becomes sample 1764. Layers may be added
// in any time order because mixing only sums.
void Add(Samples& clip, double at, const Samples& s, float gain = 1.0f) {
    MixInto(clip, s, ToSamples(at), gain);
}

template <typename Voice>
void Add(Samples& clip, double at, const Voice& voice, float gain = 1.0f) {
    // Render yields Samples, for which the plain overload above is preferred to this template, so
    // the call mixes instead of recursing.
    Add(clip, at, Render(voice), gain);
}

// The pets' voice: a warm FM sine with a little vibrato, like a small creature humming a note.
Tone Chirp(double from, double to, double gate, double curve = 1.0) {
    // Glide time equals the gate, so the target pitch is reached just as the release begins.
    // Recipes that need another character change the returned copy before adding it, since Add
    // renders at once. The envelope lasts gate + 0.05 s, which many start times below rely on.
    return Tone{.wave = Wave::Sine,
                .pitch = {.from = from,
                          .to = to,
                          .time = gate,
                          .curve = curve,
                          .vibratoSemis = 0.35,
                          .vibratoRate = 7.5,
                          .vibratoDelay = 0.05},
                .env = {.attack = 0.015, .decay = 0.12, .sustain = 0.75, .release = 0.05},
                .gate = gate,
                .fmRatio = 1.0,
                .fmIndex = 1.1,
                .cutoff = 3200.0};
}

// A short sine whose pitch drops: pops, thumps, plops.
Tone Drop(double from, double to, double length, float gain = 1.0f) {
    // Curve 0.6 puts most of the fall early: 420 to 140 Hz is already near 203 Hz at half time,
    // against 242 for an even glide. Sustain is 0 and decay spans the length, so only about 2% of
    // the level is left for the release to fade.
    return Tone{.pitch = {.from = from, .to = to, .time = length, .curve = 0.6},
                .env = {.attack = 0.002, .decay = length, .sustain = 0.0, .release = length * 0.3},
                .gate = length,
                .gain = gain};
}

NoiseHit Hiss(Filter filter, double cutoff, double cutoffEnd, double q, double gate, Adsr env, float gain,
              uint32_t seed) {
    // Callers pass the envelope as a bare list in the order attack, decay, sustain, release. The
    // seed has no default, so layers of one effect can be given different noise; keep seeds
    // distinct when adding a layer.
    return NoiseHit{.env = env,
                    .gate = gate,
                    .gain = gain,
                    .filter = filter,
                    .cutoff = cutoff,
                    .cutoffEnd = cutoffEnd,
                    .q = q,
                    .seed = seed};
}

// A crisp noise tick: bites, snips, shakers.
NoiseHit Tick(Filter filter, double cutoff, double q, double length, float gain, uint32_t seed) {
    // With zero sustain the burst has nearly died when the gate closes, and the release brings the
    // envelope to exactly zero at twice `length`.
    return Hiss(filter, cutoff, 0.0, q, length,
                {.attack = 0.001, .decay = length, .sustain = 0.0, .release = length}, gain, seed);
}

Bell Chime(double hz, float gain, double length) {
    // The higher entries get both a lower level and a smaller last number, so the fundamental
    // dominates.
    return Bell{hz, {{1.0, 1.0f, 0.25}, {2.0, 0.35f, 0.12}, {3.0, 0.12f, 0.06}}, gain, 0.002, length};
}

// --- Interface ---

Samples SwooshUp() {
    Samples c;
    // The attack fills 0.15 s of the 0.2 s gate, so the sound swells for most of its life. It has
    // eased to about 0.75 when the release starts. SwooshDown runs the cutoff the other way.
    Add(c, 0, Hiss(Filter::Bandpass, 350, 2600, 1.2, 0.2, {0.15, 0.2, 0.6, 0.15}, 1.0f, 100));
    return c;
}

// The glide is over after 0.08 s, but the vibrato has no delay and runs on for the whole note,
// swinging 2.5 semitones around 420 Hz, roughly 364 to 485 Hz. That swing is the wobble.
Samples Boing() {
    Samples c;
    Add(c, 0,
        Tone{.pitch = {.from = 160, .to = 420, .time = 0.08, .vibratoSemis = 2.5, .vibratoRate = 14},
             .env = {0.005, 0.35, 0.0, 0.05},
             .gate = 0.4,
             .fmRatio = 1.0,
             .fmIndex = 0.6});
    return c;
}

Samples ButtonPop() {
    Samples c;
    // The pitch settles at 420 Hz 10 ms before the gate closes, and the faint tick on top sharpens
    // the onset.
    Add(c, 0,
        Tone{.pitch = {.from = 820, .to = 420, .time = 0.05, .curve = 0.7},
             .env = {0.002, 0.05, 0.0, 0.02},
             .gate = 0.06,
             .fmRatio = 2.0,
             .fmIndex = 0.5,
             .fmDecay = 0.02});
    Add(c, 0, Tick(Filter::Bandpass, 2500, 2.0, 0.01, 0.15f, 3));
    return c;
}

Samples ScannerBeeps() {
    Samples c;
    // Each beep's envelope lasts 0.09 s, which leaves 0.05 s of silence before the next. The third
    // ends at 0.37 s, clear of the sweep at 0.45 s. No `to` is given, so the pitch stays fixed.
    for (int k = 0; k < 3; ++k)
        Add(c, 0.14 * k,
            Tone{.wave = Wave::Square,
                 .pitch = {.from = 1320},
                 .env = {0.005, 0.05, 0.8, 0.02},
                 .gate = 0.07,
                 .gain = 0.5f,
                 .cutoff = 3500});
    Add(c, 0.45,
        Tone{.pitch = {.from = 700, .to = 1800, .time = 0.7},
             .env = {0.05, 0.2, 0.7, 0.15},
             .gate = 0.75,
             .gain = 0.6f,
             .fmRatio = 2.0,
             .fmIndex = 0.3,
             .tremoloRate = 18,
             .tremoloDepth = 0.6});
    return c;
}

Samples SparklePop() {
    Samples c;
    const std::array<double, 3> notes = {88, 91, 96};  // E6 G6 C7
    // Onsets at 0, 0.06 and 0.12 s are closer than the 0.6 passed to each note, so the chord
    // builds up instead of sounding as separate notes.
    for (size_t k = 0; k < notes.size(); ++k) Add(c, 0.06 * k, Glockenspiel(MidiToHz(notes[k]), 0.6f, 0.6));
    Add(c, 0, Hiss(Filter::Highpass, 5000, 0, 0.7, 0.15, {0.01, 0.15, 0.0, 0.1}, 0.08f, 5));
    return c;
}

Samples CoinChime() {
    Samples c;
    Add(c, 0, Chime(MidiToHz(83), 0.7f, 0.15));    // B5
    // Enters before the first chime's 0.15 s are up, so the rise of five semitones is heard as one
    // gesture.
    Add(c, 0.08, Chime(MidiToHz(88), 0.8f, 0.5));  // E6
    return c;
}

// --- Pets ---

Samples Munch() {
    Samples c;
    // A bite is three layers: a darkening crunch, a low thump and a tick 5 ms later. The crunch
    // envelope lasts 0.09 s of the 0.16 s spacing, leaving a gap between bites. Adding k to the
    // seeds gives each bite different noise.
    for (int k = 0; k < 3; ++k) {
        const double t = 0.16 * k;
        Add(c, t, Hiss(Filter::Lowpass, 1400, 500, 1.5, 0.05, {0.004, 0.05, 0.3, 0.04}, 0.8f, 70 + k));
        Add(c, t, Drop(200, 110, 0.06, 0.7f));
        Add(c, t + 0.005, Tick(Filter::Bandpass, 3000, 3.0, 0.02, 0.2f, 80 + k));
    }
    return c;
}

Samples VoiceUhOh() {
    Samples c;
    Add(c, 0, Chirp(640, 620, 0.13));
    // The first syllable ends at 0.13 + 0.05 = 0.18 s, exactly where this one starts.
    Add(c, 0.18, Chirp(480, 450, 0.2));
    return c;
}

Samples VoiceHmm() {
    Samples c;
    // Curve 2 keeps the pitch low at first and saves most of the rise for the end, like a
    // question.
    Add(c, 0, Chirp(480, 820, 0.28, 2.0));
    return c;
}

Samples VoiceOoh() {
    Samples c;
    Add(c, 0, Chirp(720, 560, 0.18));
    // Starts at 560 Hz, the pitch the first chirp is reaching, and 10 ms before that chirp's gate
    // closes, so the two join into one bending vowel.
    Add(c, 0.17, Chirp(560, 760, 0.24, 0.8));
    return c;
}

Samples Whee() {
    Samples c;
    Tone t = Chirp(500, 1500, 0.45, 1.3);
    // A deeper, faster vibrato that takes 0.2 s to fade in, so the rise starts steady and grows
    // wilder.
    t.pitch.vibratoSemis = 0.8;
    t.pitch.vibratoRate = 9;
    t.pitch.vibratoDelay = 0.2;
    t.fmIndex = 0.8;
    Add(c, 0, t);
    return c;
}

Samples Plop() {
    Samples c;
    Add(c, 0, Drop(420, 140, 0.14));
    // Starts together with the drop, adding a soft, dull contact to a body that is otherwise a
    // pure tone.
    Add(c, 0, Tick(Filter::Lowpass, 600, 0.7, 0.03, 0.3f, 13));
    return c;
}

Samples Giggle() {
    Samples c;
    // Each syllable starts 80 Hz below the last: 1150, 1070, 990, 910. Envelopes last 0.06 + 0.05
    // = 0.11 s, the same as the spacing, so a longer gate would make them overlap.
    for (int k = 0; k < 4; ++k) {
        Tone t = Chirp(1150 - 80 * k, 1000 - 80 * k, 0.06);
        t.pitch.vibratoSemis = 0.8;
        t.pitch.vibratoRate = 14;
        // Without this, Chirp's 0.05 s fade-in would use up most of a 0.06 s note and the wobble
        // would barely be heard.
        t.pitch.vibratoDelay = 0;
        t.env.attack = 0.008;
        Add(c, 0.11 * k, t);
    }
    return c;
}

Samples VoiceHiYa() {
    Samples c;
    Add(c, 0, Chirp(620, 700, 0.12));
    // Overlaps the tail of the first syllable by 20 ms; curve 0.7 makes the jump upwards happen
    // early.
    Add(c, 0.15, Chirp(800, 1000, 0.18, 0.7));
    return c;
}

Samples VoiceHup() {
    Samples c;
    Add(c, 0, Chirp(380, 950, 0.1, 0.6));
    // Takes over at 950 Hz at 0.1 s, exactly where and when the leap arrives. Change the leap's
    // target or gate and these two numbers must follow.
    Tone bounce = Chirp(950, 820, 0.14);
    bounce.pitch.vibratoSemis = 1.5;
    bounce.pitch.vibratoRate = 16;
    bounce.pitch.vibratoDelay = 0;
    Add(c, 0.1, bounce);
    return c;
}

Samples Whimper() {
    Samples c;
    // Curve 1.5 holds the high start before sagging, and the slow 5 Hz vibrato gives about three
    // trembles over the note. The lower cutoff takes the brightness off Chirp's usual tone.
    Tone t = Chirp(900, 520, 0.55, 1.5);
    t.pitch.vibratoSemis = 0.9;
    t.pitch.vibratoRate = 5;
    t.pitch.vibratoDelay = 0.1;
    t.cutoff = 2000;
    Add(c, 0, t);
    return c;
}

// --- Shop and flow ---

Samples ResultSparkle() {
    Samples c;
    const std::array<double, 4> arp = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (size_t k = 0; k < arp.size(); ++k) Add(c, 0.07 * k, Glockenspiel(MidiToHz(arp[k]), 0.55f, 0.8));
    // The held chord enters at 0.2 s, just before the last arpeggio note at 0.21 s. Its three
    // tones have gain 0.2 each, 0.6 together, so it stays behind the bells.
    for (double note : {72.0, 76.0, 79.0})
        Add(c, 0.2,
            Tone{.wave = Wave::Triangle,
                 .pitch = {.from = MidiToHz(note)},
                 .env = {0.08, 0.3, 0.6, 0.4},
                 .gate = 0.5,
                 .gain = 0.2f,
                 .detuneCents = 8,
                 .cutoff = 2500});
    // Hiss takes no swell settings, so they are set on the returned copy before it is added.
    NoiseHit shimmer = Hiss(Filter::Highpass, 6000, 0, 0.7, 0.4, {0.1, 0.3, 0.3, 0.4}, 0.06f, 8);
    shimmer.swellRate = 12;
    shimmer.swellDepth = 0.7;
    Add(c, 0.2, shimmer);
    return c;
}

Samples Purchase() {
    Samples c;
    // Two short bursts 0.09 s apart make the rattle; the second starts during the first one's
    // release and is a little higher and quieter.
    Add(c, 0, Hiss(Filter::Bandpass, 5000, 0, 1.5, 0.08, {0.002, 0.08, 0.0, 0.05}, 0.5f, 15));
    Add(c, 0.09, Hiss(Filter::Bandpass, 5500, 0, 1.5, 0.08, {0.002, 0.08, 0.0, 0.05}, 0.4f, 16));
    // Both bells share this list, so they sound like the same object struck at two pitches. The
    // final 4.2 breaks the whole-number series 1, 2, 3.
    const std::vector<Partial> metal = {
        {1.0, 1.0f, 0.35}, {2.0, 0.4f, 0.2}, {3.0, 0.2f, 0.1}, {4.2, 0.1f, 0.05}};
    Add(c, 0.16, Bell{MidiToHz(91), metal, 0.7f, 0.002, 0.8});   // G6
    Add(c, 0.22, Bell{MidiToHz(96), metal, 0.6f, 0.002, 0.75});  // C7
    return c;
}

Samples ClubHarp() {
    Samples c;
    const std::array<double, 7> gliss = {72, 76, 79, 84, 88, 91, 96};
    // Seven plucks 0.055 s apart, the last at 0.33 s, each with its own seed. The cast is needed
    // because braces reject a narrowing conversion from size_t.
    for (size_t k = 0; k < gliss.size(); ++k)
        Add(c, 0.055 * k,
            Pluck{.hz = MidiToHz(gliss[k]),
                  .length = 0.9,
                  .gain = 0.6f,
                  .brightness = 0.7,
                  .seed = static_cast<uint32_t>(160 + k)});
    // The two bells repeat the top notes of the run once it has finished, closing it with a chord.
    Add(c, 0.45, Glockenspiel(MidiToHz(96), 0.5f, 0.8));
    Add(c, 0.45, Glockenspiel(MidiToHz(91), 0.4f, 0.8));
    return c;
}

Samples ItemLift() {
    Samples c;
    Add(c, 0,
        Tone{.pitch = {.from = 330, .to = 760, .time = 0.1, .curve = 0.8},
             .env = {0.004, 0.12, 0.3, 0.05},
             .gate = 0.12,
             .fmRatio = 2.0,
             .fmIndex = 0.8,
             .fmDecay = 0.05});
    // Arrives 20 ms before the glide reaches 760 Hz, so the tap crowns the lift instead of
    // following it.
    Add(c, 0.08, Marimba(1175, 0.3f, 0.2));
    return c;
}

Samples ServiceStart() {
    Samples c;
    const std::array<double, 4> arp = {79, 84, 88, 91};  // G5 C6 E6 G6
    const std::array<double, 4> at = {0.0, 0.08, 0.16, 0.26};
    // `arp` and `at` are read with the same k and must stay the same length. The last gap is 0.1 s
    // instead of 0.08, a slight hesitation before the final note, which lands together with the
    // plucked chord at 0.26 s.
    for (size_t k = 0; k < arp.size(); ++k) Add(c, at[k], Marimba(MidiToHz(arp[k]), 0.8f, 0.55));
    for (double note : {72.0, 76.0, 79.0})
        Add(c, 0.26, Pluck{.hz = MidiToHz(note), .length = 0.55, .gain = 0.3f, .brightness = 0.5});
    return c;
}

Samples SuggestTaps() {
    Samples c;
    // 1568 to 2093 Hz is a ratio of about 1.335, a rise of five semitones.
    Add(c, 0, Marimba(1568, 0.8f, 0.25));
    Add(c, 0.13, Marimba(2093, 0.7f, 0.3));
    return c;
}

Samples SadSlide() {
    Samples c;
    const std::array<double, 3> steps = {392, 370, 349};  // G4 F#4 F4
    // Each step's envelope ends after 0.26 s of a 0.28 s beat, which separates the notes. The
    // cutoff rises from 500 to 1100 within each one.
    for (size_t k = 0; k < steps.size(); ++k)
        Add(c, 0.28 * k,
            Tone{.wave = Wave::Saw,
                 .pitch = {.from = steps[k]},
                 .env = {0.03, 0.1, 0.8, 0.06},
                 .gate = 0.2,
                 .gain = 0.7f,
                 .detuneCents = 5,
                 .cutoff = 500,
                 .cutoffEnd = 1100});
    // 0.84 is 3 * 0.28, so the slide falls on the next beat. Curve 2 delays the drop, leaving
    // three quarters of it for the second half, and here the cutoff closes instead of opening.
    Add(c, 0.84,
        Tone{.wave = Wave::Saw,
             .pitch = {.from = 330,
                       .to = 290,
                       .time = 0.4,
                       .curve = 2.0,
                       .vibratoSemis = 0.5,
                       .vibratoRate = 5,
                       .vibratoDelay = 0.1},
             .env = {0.03, 0.2, 0.8, 0.15},
             .gate = 0.4,
             .gain = 0.7f,
             .detuneCents = 5,
             .cutoff = 1000,
             .cutoffEnd = 500});
    return c;
}

Samples GentleAlarm() {
    Samples c;
    const std::vector<Partial> ring = {{1.0, 1.0f, 0.1}, {2.0, 0.3f, 0.05}, {3.0, 0.1f, 0.03}};
    // Even strikes are E6 and odd ones C6. The 0.15 s spacing is shorter than the 0.25 given to
    // each bell, so the strikes run into each other without hard gaps.
    for (int k = 0; k < 8; ++k)
        Add(c, 0.15 * k, Bell{MidiToHz(k % 2 == 0 ? 88 : 84), ring, 0.6f, 0.003, 0.25});
    return c;
}

Samples WinFanfare() {
    Samples c;
    // Builds a horn note without adding it. A vibrato of 0 makes Pitch::At skip the vibrato step,
    // which keeps the short notes straight.
    auto horn = [](double midi, double gate, double vibrato) {
        return Tone{.wave = Wave::Saw,
                    .pitch = {.from = MidiToHz(midi),
                              .vibratoSemis = vibrato,
                              .vibratoRate = 5.5,
                              .vibratoDelay = 0.2},
                    .env = {0.02, 0.1, 0.8, 0.08},
                    .gate = gate,
                    .gain = 0.55f,
                    .detuneCents = 6,
                    .cutoff = 2200};
    };
    const std::array<double, 5> notes = {67, 72, 76, 79, 76};  // G4 C5 E5 G5 E5
    const std::array<double, 5> at = {0.0, 0.12, 0.24, 0.36, 0.56};
    const std::array<double, 5> len = {0.1, 0.1, 0.1, 0.16, 0.08};
    // The three arrays are parallel and indexed by one k, so a note added to one needs an entry in
    // all of them.
    for (size_t k = 0; k < notes.size(); ++k) Add(c, at[k], horn(notes[k], len[k], 0.0));
    Add(c, 0.66, horn(79, 0.55, 0.3));
    // C5 and E5 sit under the long G5 horn with the same start and gate, completing a C major
    // chord.
    for (double note : {72.0, 76.0})
        Add(c, 0.66,
            Tone{.wave = Wave::Triangle,
                 .pitch = {.from = MidiToHz(note)},
                 .env = {0.03, 0.2, 0.7, 0.15},
                 .gate = 0.55,
                 .gain = 0.25f});
    // The (k == 2) term subtracts one from the last note: 84, 88, then 84 + 8 - 1 = 91, which is
    // C6 E6 G6.
    for (int k = 0; k < 3; ++k)
        Add(c, 0.66 + 0.05 * k, Glockenspiel(MidiToHz(84 + 4 * k - (k == 2)), 0.3f, 0.6));
    return c;
}

// --- Care ---

Samples BathBubbles() {
    Samples c;
    Noise rng(2);
    for (int k = 0; k < 10; ++k) {
        // Kept in a variable because both ends of the glide need the same draw; each bubble then
        // rises by a factor of 1.8, about ten semitones, whatever its pitch. The start jitter is
        // under 0.03 s against a 0.075 s spacing, so bubbles never change order.
        const double f0 = rng.Uniform(450, 1100);
        Add(c, 0.075 * k + rng.Uniform(0, 0.03),
            Tone{.pitch = {.from = f0, .to = f0 * 1.8, .time = 0.04, .curve = 0.6},
                 .env = {0.003, 0.05, 0.0, 0.02},
                 .gate = 0.05,
                 .gain = static_cast<float>(rng.Uniform(0.5, 1.0))});
    }
    Add(c, 0, Hiss(Filter::Lowpass, 900, 0, 0.7, 0.6, {0.1, 0.3, 0.5, 0.2}, 0.25f, 21));
    return c;
}

Samples Scrub() {
    Samples c;
    // The bright brush and the dull rub share rate, gate and envelope, so the strokes coincide.
    // Changing one rate alone would make them drift apart.
    NoiseHit brush = Hiss(Filter::Bandpass, 2200, 0, 1.4, 0.85, {0.05, 0.2, 1.0, 0.15}, 1.0f, 14);
    brush.swellRate = 7;
    brush.swellDepth = 0.85;
    Add(c, 0, brush);
    NoiseHit rub = Hiss(Filter::Lowpass, 800, 0, 0.7, 0.85, {0.05, 0.2, 1.0, 0.15}, 0.3f, 114);
    rub.swellRate = 7;
    rub.swellDepth = 0.6;
    Add(c, 0, rub);
    return c;
}

Samples Shower() {
    Samples c;
    Add(c, 0, Hiss(Filter::Bandpass, 2500, 0, 0.6, 0.9, {0.2, 0.3, 0.8, 0.3}, 0.5f, 17));
    NoiseHit spray = Hiss(Filter::Bandpass, 4000, 0, 1.0, 0.9, {0.2, 0.3, 0.8, 0.3}, 0.25f, 117);
    spray.swellRate = 11;
    spray.swellDepth = 0.3;
    Add(c, 0, spray);
    // Droplets are 25 ms blips scattered from 0.1 to 1.0 s. The latest ends by about 1.025 s,
    // inside the water's 1.2 s envelope, so none is left sounding alone.
    Noise rng(171);
    for (int k = 0; k < 12; ++k)
        Add(c, rng.Uniform(0.1, 1.0),
            Tone{.pitch = {.from = rng.Uniform(2000, 3500)},
                 .env = {0.002, 0.015, 0.0, 0.01},
                 .gate = 0.015,
                 .gain = 0.5f});
    return c;
}

Samples CucumberOne() {
    Samples c;
    // The tick is the contact and the bell, 10 ms later, the body that answers it.
    Add(c, 0, Tick(Filter::Bandpass, 3000, 1.0, 0.03, 0.5f, 20));
    Add(c, 0.01, Bell{880, {{1.0, 1.0f, 0.06}, {2.7, 0.3f, 0.02}}, 0.8f, 0.002, 0.25});
    return c;
}

Samples CucumberTwo() {
    Samples c;
    Add(c, 0, Tick(Filter::Bandpass, 3600, 1.0, 0.03, 0.5f, 121));
    Add(c, 0.01, Bell{1175, {{1.0, 1.0f, 0.06}, {2.7, 0.3f, 0.02}}, 0.8f, 0.002, 0.2});
    // This extra note at 1760 Hz is an octave above the bell in CucumberOne, which ties the pair
    // together while ending higher.
    Add(c, 0.07, Bell{1760, {{1.0, 1.0f, 0.05}}, 0.5f, 0.002, 0.2});
    return c;
}

Samples Toothbrush() {
    Samples c;
    // At 12 swells a second, the 0.9 s gate holds about eleven strokes. The faint high-pass fizz
    // uses the same rate, so it follows the brushing.
    NoiseHit bristles = Hiss(Filter::Bandpass, 3600, 0, 2.5, 0.9, {0.04, 0.2, 1.0, 0.1}, 1.0f, 25);
    bristles.swellRate = 12;
    bristles.swellDepth = 0.8;
    Add(c, 0, bristles);
    NoiseHit fizz = Hiss(Filter::Highpass, 6000, 0, 0.7, 0.9, {0.04, 0.2, 1.0, 0.1}, 0.08f, 125);
    fizz.swellRate = 12;
    fizz.swellDepth = 0.8;
    Add(c, 0, fizz);
    return c;
}

Samples CareSparkle() {
    Samples c;
    const std::array<double, 5> pentatonic = {96, 98, 100, 103, 105};  // C7 D7 E7 G7 A7
    Noise rng(26);
    // Notes are drawn at random, but from a pentatonic set, so any overlap sounds consonant.
    // Below(5) has to match the size of the array, since its result is used as the index.
    for (int k = 0; k < 12; ++k)
        Add(c, 0.06 * k + rng.Uniform(0, 0.03),
            Glockenspiel(MidiToHz(pentatonic[static_cast<size_t>(rng.Below(5))]),
                         static_cast<float>(rng.Uniform(0.3, 0.6)), 0.4));
    Add(c, 0,
        Tone{.pitch = {.from = 1200, .to = 2400, .time = 0.6},
             .env = {0.1, 0.3, 0.6, 0.2},
             .gate = 0.6,
             .gain = 0.15f,
             .tremoloRate = 20,
             .tremoloDepth = 0.8});
    return c;
}

Samples Slurp() {
    Samples c;
    NoiseHit sip = Hiss(Filter::Bandpass, 500, 1800, 4.0, 0.5, {0.05, 0.2, 0.9, 0.12}, 1.0f, 28);
    sip.swellRate = 22;
    sip.swellDepth = 0.7;
    Add(c, 0, sip);
    // The gulp begins at 0.6 s, 20 ms before the sip's envelope ends at 0.62 s, so there is no
    // hole between them.
    Add(c, 0.6,
        Tone{.pitch = {.from = 300, .to = 500, .time = 0.05},
             .env = {0.004, 0.05, 0.0, 0.03},
             .gate = 0.06,
             .gain = 0.6f});
    return c;
}

Samples Yum() {
    Samples c;
    // The glide takes 70% of the gate and the target is then held: a 0.2 s hum moves for 0.14 s
    // and rests for 0.06 s.
    auto hum = [](double from, double to, double gate) {
        return Tone{
            .pitch = {.from = from, .to = to, .time = gate * 0.7, .vibratoSemis = 0.3, .vibratoRate = 6},
            .env = {0.03, 0.1, 0.9, 0.06},
            .gate = gate,
            .fmRatio = 1.0,
            .fmIndex = 0.6,
            .cutoff = 900};
    };
    Add(c, 0, hum(330, 392, 0.2));
    Add(c, 0.24, hum(440, 523, 0.22));
    return c;
}

Samples Chomp() {
    Samples c;
    Add(c, 0, Hiss(Filter::Lowpass, 2200, 700, 1.2, 0.07, {0.003, 0.07, 0.2, 0.04}, 0.9f, 30));
    // The second crunch is quieter, shorter and duller than the first, and starts while that one
    // is still fading.
    Add(c, 0.09, Hiss(Filter::Lowpass, 1800, 600, 1.2, 0.05, {0.003, 0.05, 0.2, 0.04}, 0.6f, 130));
    Add(c, 0, Drop(160, 90, 0.08));
    return c;
}

Samples GermPoof() {
    Samples c;
    // Sustain is 0 and the gate outlasts the 0.25 s decay, so the puff has faded to about 1%
    // before the release.
    Add(c, 0, Hiss(Filter::Lowpass, 3000, 350, 0.9, 0.28, {0.005, 0.25, 0.0, 0.1}, 1.0f, 31));
    Add(c, 0, Drop(520, 200, 0.15, 0.5f));
    return c;
}

Samples GermFizz() {
    Samples c;
    Add(c, 0, Drop(880, 330, 0.05, 0.9f));
    NoiseHit fizz = Hiss(Filter::Bandpass, 3500, 0, 0.7, 0.3, {0.01, 0.3, 0.0, 0.1}, 0.4f, 32);
    fizz.swellRate = 30;
    fizz.swellDepth = 0.5;
    // The fizz starts at 0.03 s, underneath the pop's 0.065 s envelope, so the burst seems to turn
    // into it.
    Add(c, 0.03, fizz);
    return c;
}

Samples GermSqueak() {
    Samples c;
    Add(c, 0,
        Tone{.wave = Wave::Square,
             .pitch =
                 {.from = 950, .to = 260, .time = 0.25, .curve = 0.8, .vibratoSemis = 1.0, .vibratoRate = 20},
             .env = {0.005, 0.1, 0.7, 0.05},
             .gate = 0.25,
             .gain = 0.6f,
             .cutoff = 2500});
    return c;
}

Samples StickerPat() {
    Samples c;
    Add(c, 0, Drop(260, 130, 0.07, 0.8f));
    Add(c, 0, Tick(Filter::Lowpass, 900, 0.7, 0.05, 0.4f, 34));
    // Placed at the end of the pat and kept at gain 0.25, so it reads as a small glint and not as
    // a second hit.
    Add(c, 0.06, Bell{MidiToHz(100), {{1.0, 1.0f, 0.12}, {2.0, 0.2f, 0.05}}, 0.25f, 0.003, 0.3});  // E7
    return c;
}

Samples Snip() {
    Samples c;
    // Two blade clicks 0.08 s apart. The bell is the same both times, while the noise seed changes
    // with k.
    for (int k = 0; k < 2; ++k) {
        Add(c, 0.08 * k, Tick(Filter::Bandpass, 4200, 3.0, 0.012, 1.0f, 35 + k));
        Add(c, 0.08 * k, Bell{3300, {{1.0, 1.0f, 0.02}, {1.5, 0.5f, 0.015}}, 0.3f, 0.001, 0.06});
    }
    return c;
}

// Painting the nails: three light, thin brush strokes there and back, and a glint as the polish shines.
Samples PolishStrokes() {
    Samples c;
    for (int k = 0; k < 3; ++k) {
        // Swapping the two cutoffs reverses the sweep on the middle stroke, which gives the there
        // and back. Each envelope lasts 0.34 s of the 0.36 s spacing.
        const bool forward = k % 2 == 0;
        Add(c, 0.36 * k,
            Hiss(Filter::Bandpass, forward ? 2800 : 4000, forward ? 4000 : 2800, 2.5, 0.26,
                 {0.1, 0.2, 0.7, 0.08}, 1.0f, static_cast<uint32_t>(36 + k)));
    }
    Add(c, 1.05, Glockenspiel(MidiToHz(100), 0.25f, 0.35));  // E7
    return c;
}

Samples OintmentSquelch() {
    Samples c;
    // The swell here and the tone's vibrato below both run at 16 Hz, so noise and pitch wobble at
    // one pace.
    NoiseHit squeeze = Hiss(Filter::Lowpass, 500, 1500, 5.0, 0.3, {0.02, 0.2, 0.7, 0.1}, 0.9f, 37);
    squeeze.swellRate = 16;
    squeeze.swellDepth = 0.8;
    Add(c, 0, squeeze);
    Add(c, 0,
        Tone{.pitch = {.from = 240, .to = 160, .time = 0.3, .vibratoSemis = 2.0, .vibratoRate = 16},
             .env = {0.02, 0.2, 0.6, 0.1},
             .gate = 0.3,
             .gain = 0.4f});
    return c;
}

Samples Healing() {
    Samples c;
    // The 0.8 s glide is longer than the 0.7 s gate, so the pitch is still climbing, near 1100 Hz,
    // when the release begins.
    Add(c, 0,
        Tone{.pitch = {.from = 600, .to = 1200, .time = 0.8},
             .env = {0.15, 0.3, 0.7, 0.3},
             .gate = 0.7,
             .gain = 0.5f,
             .detuneCents = 12,
             .tremoloRate = 8,
             .tremoloDepth = 0.3});
    // Starts and ends at 1.5 times the first tone's pitch with the same glide time, so the two
    // stay a fifth apart all the way up.
    Add(c, 0,
        Tone{.wave = Wave::Triangle,
             .pitch = {.from = 900, .to = 1800, .time = 0.8},
             .env = {0.2, 0.3, 0.7, 0.3},
             .gate = 0.7,
             .gain = 0.2f});
    const std::array<double, 4> notes = {91, 96, 100, 103};  // G6 C7 E7 G7
    for (size_t k = 0; k < notes.size(); ++k)
        Add(c, 0.4 + 0.1 * k, Glockenspiel(MidiToHz(notes[k]), 0.35f, 0.5));
    return c;
}

Samples MaskSquish() {
    Samples c;
    Add(c, 0, Hiss(Filter::Lowpass, 300, 1400, 6.0, 0.2, {0.02, 0.2, 0.8, 0.05}, 0.8f, 43));
    // Starts as the first squish is ending and takes over at its final cutoff of 1400, so the
    // noise opens and then closes. The tone's 0.38 s gate covers both, 0.18 + 0.2.
    Add(c, 0.18, Hiss(Filter::Lowpass, 1400, 400, 6.0, 0.2, {0.01, 0.2, 0.7, 0.06}, 0.7f, 143));
    Add(c, 0,
        Tone{.pitch = {.from = 180, .to = 120, .time = 0.4, .vibratoSemis = 3.0, .vibratoRate = 10},
             .env = {0.02, 0.3, 0.5, 0.05},
             .gate = 0.38,
             .gain = 0.35f});
    return c;
}

// --- Mini-games ---

Samples CarBreaks() {
    Samples c;
    Add(c, 0, Drop(150, 55, 0.15));
    Add(c, 0, Tick(Filter::Lowpass, 700, 0.7, 0.08, 0.5f, 39));
    // Three weaker thuds follow the crash at 0.3, 0.42 and 0.54 s, and have died away before the
    // falling whine enters at 0.7 s.
    for (int k = 0; k < 3; ++k) {
        Add(c, 0.3 + 0.12 * k, Tick(Filter::Lowpass, 450, 2.0, 0.06, 0.6f, static_cast<uint32_t>(139 + k)));
        Add(c, 0.3 + 0.12 * k, Drop(110, 80, 0.06, 0.4f));
    }
    Add(c, 0.7,
        Tone{.pitch = {.from = 520, .to = 300, .time = 0.4, .vibratoSemis = 1.2, .vibratoRate = 12},
             .env = {0.01, 0.2, 0.6, 0.1},
             .gate = 0.4,
             .gain = 0.5f});
    return c;
}

Samples SwooshDown() {
    Samples c;
    // Attack is half the gate, so this swoosh peaks sooner than the rising one.
    Add(c, 0, Hiss(Filter::Bandpass, 2600, 400, 1.2, 0.2, {0.1, 0.15, 0.6, 0.12}, 1.0f, 44));
    return c;
}

Samples BubblePop() {
    Samples c;
    // Curve 0.5 rushes the start: a quarter of the way through the glide the pitch is already
    // halfway up, about 883 Hz. The tick comes 5 ms before the top is reached.
    Add(c, 0,
        Tone{.pitch = {.from = 600, .to = 1300, .time = 0.05, .curve = 0.5},
             .env = {0.003, 0.05, 0.0, 0.03},
             .gate = 0.06});
    Add(c, 0.045, Tick(Filter::Bandpass, 2000, 2.0, 0.01, 0.2f, 45));
    return c;
}

Samples ToySqueak() {
    Samples c;
    // The first squeak ends at 1500 Hz and the second starts there, so the pair sounds like one
    // press and release of the toy.
    auto squeak = [](double from, double to) {
        return Tone{.wave = Wave::Square,
                    .pitch = {.from = from, .to = to, .time = 0.08},
                    .env = {0.01, 0.05, 0.8, 0.03},
                    .gate = 0.09,
                    .gain = 0.6f,
                    .cutoff = 3000};
    };
    Add(c, 0, squeak(1150, 1500));
    Add(c, 0.1, squeak(1500, 1200));
    return c;
}

using Recipe = Samples (*)();
// Names are string literals, so the pointers stay valid for the whole run of the program.
struct Entry {
    const char* name;
    Recipe recipe;
};

const std::array<Entry, kEffectCount>& Table() {
    // A row's position is the effect's index, so inserting or reordering rows renumbers the
    // effects after it. Surplus rows fail to compile, but too few would leave null names and
    // recipes at the end. The table is built on first use and never changes.
    static const std::array<Entry, kEffectCount> table = {{
        {"swoosh up", SwooshUp},
        {"boing", Boing},
        {"bath bubbles", BathBubbles},
        {"button pop", ButtonPop},
        {"scanner beeps", ScannerBeeps},
        {"sparkle pop", SparklePop},
        {"coin chime", CoinChime},
        {"munch", Munch},
        {"result sparkle", ResultSparkle},
        {"voice uh-oh", VoiceUhOh},
        {"voice hmm?", VoiceHmm},
        {"voice ooh", VoiceOoh},
        {"whee", Whee},
        {"plop", Plop},
        {"brush scrub", Scrub},
        {"purchase cha-ching", Purchase},
        {"club harp", ClubHarp},
        {"shower", Shower},
        {"item lift", ItemLift},
        {"service start", ServiceStart},
        {"cucumber one", CucumberOne},
        {"cucumber two", CucumberTwo},
        {"voice giggle", Giggle},
        {"voice hi-ya", VoiceHiYa},
        {"voice hup", VoiceHup},
        {"toothbrush", Toothbrush},
        {"care sparkle", CareSparkle},
        {"suggest taps", SuggestTaps},
        {"slurp", Slurp},
        {"yum", Yum},
        {"chomp", Chomp},
        {"germ poof", GermPoof},
        {"germ fizz", GermFizz},
        {"germ squeak", GermSqueak},
        {"sticker pat", StickerPat},
        {"snip", Snip},
        {"polish strokes", PolishStrokes},
        {"ointment squelch", OintmentSquelch},
        {"healing shimmer", Healing},
        {"car breaks", CarBreaks},
        {"sad slide", SadSlide},
        {"gentle alarm", GentleAlarm},
        {"win fanfare", WinFanfare},
        {"mask squish", MaskSquish},
        {"swoosh down", SwooshDown},
        {"bubble pop", BubblePop},
        {"toy squeak", ToySqueak},
        {"voice whimper", Whimper},
    }};
    return table;
}

}  // namespace

const char* EffectName(int index) {
    // An index outside the table still gets a printable name, never null.
    if (index < 0 || index >= kEffectCount) return "none";
    return Table()[static_cast<size_t>(index)].name;
}

Samples RenderEffect(int index) {
    // An unknown index gives 50 ms of silence, not an empty clip, and skips the finishing step.
    if (index < 0 || index >= kEffectCount) return Samples(ToSamples(0.05), 0.0f);
    Samples s = Table()[static_cast<size_t>(index)].recipe();
    // Recipes add layers without limiting and may go beyond 1, so levels are handled once, on the
    // complete mix. The gains inside a recipe therefore serve to balance its layers against each
    // other.
    FinishEffect(s, kEffectPeakDb);
    return s;
}

}  // namespace synth
