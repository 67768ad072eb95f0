/*
 * Turns short text scores into loopable sample buffers. A score function parses its melody lines
 * through Join and ParsePattern and derives the accompaniment bar by bar from chord names.
 * RenderSong renders each note into its own buffer, mixes it into a loop of fixed length with
 * wraparound, then runs the reverb and a DC filter over the sum. RenderMusic scales that result to
 * the music peak level. Times stay in beats until RenderSong converts them, so a score can be
 * written without regard to tempo or sample rate.
 */
#include "Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "Voices.h"

namespace synth {

namespace {

// Returns a MIDI number, or -1 for anything that is not a full note name. The lowest valid result
// is 11 ("Cb0"), so -1 cannot be mistaken for a note. "F#4" gives pitch class 5 + 1 = 6 and 12 *
// (4 + 1) + 6 = 66.
double ParseNoteName(std::string_view token) {
    static constexpr std::array<int, 7> kPitchClass = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (token.empty() || token[0] < 'A' || token[0] > 'G') return -1.0;
    int pc = kPitchClass[static_cast<size_t>(token[0] - 'A')];
    size_t i = 1;
    // The pitch class is deliberately not wrapped here: "Cb4" becomes 60 - 1 = 59, the B just
    // below, which is the right octave.
    if (i < token.size() && (token[i] == '#' || token[i] == 'b')) pc += token[i++] == '#' ? 1 : -1;
    // A letter without an octave digit is rejected, which is why ChordNamed appends one before
    // calling.
    if (i >= token.size()) return -1.0;
    int octave = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return -1.0;
        octave = octave * 10 + (token[i] - '0');
    }
    return 12.0 * (octave + 1) + pc;
}

// Sounds that ring past the loop's end come back in at its start.
void MixCircular(Samples& loop, const Samples& src, size_t at, float gain) {
    // The loop must not be empty, since its size is the modulus. A sound longer than the loop
    // wraps as often as needed: with n = 10 and at = 8, samples land on 8, 9, 0, 1 and so on.
    const size_t n = loop.size();
    for (size_t i = 0; i < src.size(); ++i) loop[(at + i) % n] += gain * src[i];
}

// The release comes on top of the gate in the rendered buffer, so a drum of 0.2 s takes up 0.28 s.
Tone Drum(double from, double to, double length, float gain) {
    return Tone{.pitch = {.from = from, .to = to, .time = length, .curve = 0.5},
                .env = {.attack = 0.002, .decay = length, .sustain = 0.0, .release = length * 0.4},
                .gate = length,
                .gain = gain};
}

NoiseHit Hit(Biquad::Type filter, double cutoff, double q, double length, float gain, uint32_t seed) {
    return NoiseHit{.env = {.attack = 0.003, .decay = length, .sustain = 0.0, .release = length},
                    .gate = length,
                    .gain = gain,
                    .filter = filter,
                    .cutoff = cutoff,
                    .q = q,
                    .seed = seed};
}

// Only the pluck, bass, pad, flute and square voices use the note's length; the others ring for a
// fixed time. Kick, shaker, clap and woodblock ignore the pitch, and the seed matters only to the
// voices that start from noise.
Samples RenderNote(Instrument instrument, double midi, double seconds, float velocity, uint32_t seed) {
    const double hz = MidiToHz(midi);
    switch (instrument) {
        case Instrument::Pluck:
            // The string rings 0.4 s past its written length, but the cap takes over for notes
            // longer than 1.2 s.
            return Render(Pluck{.hz = hz,
                                .length = std::min(seconds + 0.4, 1.6),
                                .gain = velocity,
                                .brightness = 0.45,
                                .sustain = 0.995,
                                .seed = seed});
        case Instrument::Marimba:
            return Render(Marimba(hz, velocity, 0.6));
        case Instrument::Glockenspiel:
            return Render(Glockenspiel(hz, velocity, 1.0));
        case Instrument::Bass:
            // The gate closes at 85 % of the written length, which separates repeated bass notes.
            // Flute and square shorten theirs in the same way, while the pad holds for its full
            // length.
            return Render(Tone{.wave = Wave::Triangle,
                               .pitch = {.from = hz},
                               .env = {0.005, 0.3, 0.5, 0.08},
                               .gate = seconds * 0.85,
                               .gain = velocity,
                               .cutoff = 700});
        case Instrument::Pad:
            return Render(Tone{.wave = Wave::Triangle,
                               .pitch = {.from = hz},
                               .env = {0.3, 0.6, 0.8, 0.5},
                               .gate = seconds,
                               .gain = velocity,
                               .detuneCents = 10,
                               .cutoff = 1400});
        case Instrument::Flute:
            // With the modulator at the note's own frequency, the FM sidebands fall on its
            // harmonics, so the tone stays in tune.
            return Render(
                Tone{.pitch = {.from = hz, .vibratoSemis = 0.2, .vibratoRate = 5.0, .vibratoDelay = 0.2},
                     .env = {0.04, 0.15, 0.85, 0.1},
                     .gate = seconds * 0.92,
                     .gain = velocity,
                     .fmRatio = 1.0,
                     .fmIndex = 0.35});
        case Instrument::SoftSquare:
            return Render(
                Tone{.wave = Wave::Square,
                     .pitch = {.from = hz, .vibratoSemis = 0.15, .vibratoRate = 5.5, .vibratoDelay = 0.15},
                     .env = {0.01, 0.15, 0.6, 0.06},
                     .gate = seconds * 0.8,
                     .gain = velocity,
                     .cutoff = 1800});
        case Instrument::Kick:
            return Render(Drum(130, 48, 0.2, velocity));
        case Instrument::Shaker:
            return Render(Hit(Biquad::Type::Highpass, 5000, 0.7, 0.045, velocity, seed));
        case Instrument::Clap:
            return Render(Hit(Biquad::Type::Bandpass, 1500, 0.9, 0.06, velocity, seed));
        case Instrument::Woodblock:
            return Render(Bell{1300, {{1.0, 1.0f, 0.035}, {2.6, 0.25f, 0.012}}, velocity, 0.001, 0.15});
    }
    // Reached only for a value outside the enum. The empty buffer then adds nothing to the mix.
    return {};
}

// Small Schroeder reverb: four damped combs in parallel, two allpasses in series.
class Reverb {
public:
    // The lines need their sizes before Process runs, because it wraps positions by line.size().
    // Filling them with zeros makes the reverb start silent.
    Reverb() {
        for (size_t k = 0; k < combs_.size(); ++k) combs_[k].line.assign(kCombLengths[k], 0.0f);
        for (size_t k = 0; k < allpasses_.size(); ++k) allpasses_[k].line.assign(kAllpassLengths[k], 0.0f);
    }
    // Takes one dry sample and returns only the wet signal, leaving the mix to the caller. Each
    // call advances all delay lines, so samples must be passed in playing order.
    float Process(float x) {
        float wet = 0.0f;
        for (Comb& c : combs_) {
            const float out = c.line[c.pos];
            // Lowpass inside the feedback path, so high frequencies die away sooner. Its weights
            // add up to 1, which leaves the 0.8 below as the largest loop gain and keeps the comb
            // decaying. A single input of 1 returns as 1 after one trip, then as 1 * 0.7 * 0.8 =
            // 0.56.
            c.damped = out * 0.7f + c.damped * 0.3f;
            c.line[c.pos] = x + c.damped * 0.8f;
            c.pos = (c.pos + 1) % c.line.size();
            wet += out;
        }
        // Averages the four combs so that their sum does not raise the level.
        wet *= 0.25f;
        for (Allpass& a : allpasses_) {
            const float buffered = a.line[a.pos];
            const float out = buffered - wet;
            a.line[a.pos] = wet + buffered * 0.5f;
            a.pos = (a.pos + 1) % a.line.size();
            // Each stage feeds the next, so the order of the array is the order of the series.
            wet = out;
        }
        return wet;
    }

private:
    // Delays in samples. They differ so that the echoes of the four combs do not keep landing
    // together.
    static constexpr std::array<size_t, 4> kCombLengths = {558, 594, 638, 678};
    static constexpr std::array<size_t, 2> kAllpassLengths = {278, 220};
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float damped = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        size_t pos = 0;
    };
    std::array<Comb, 4> combs_;
    std::array<Allpass, 2> allpasses_;
};

// --- Scores ---

struct Chord {
    int root;  // pitch class
    bool minor;
};

// The name must not be empty and must start with A to G. A final "m" marks a minor chord; there
// are no other chord qualities. "Bb" gives root 10, major, and "Am" gives root 9, minor.
Chord ChordNamed(std::string_view name) {
    const bool accidental = name.size() > 1 && (name[1] == 'b' || name[1] == '#');
    // Octave 0 starts at 12, so even "Cb" comes out as 11 and the remainder below cannot turn
    // negative.
    const double midi = ParseNoteName(std::string(name.substr(0, accidental ? 2 : 1)) + "0");
    return Chord{static_cast<int>(midi) % 12, name.back() == 'm'};
}

// The chord's tones placed in [low, low + 12).
std::vector<double> Voicing(const Chord& c, int low) {
    std::vector<double> tones;
    for (int interval : {0, c.minor ? 3 : 4, 7}) {
        int pc = (c.root + interval) % 12;
        // Picks the one note of this pitch class within the octave above low. The extra 12 is
        // needed because % keeps the sign of a negative difference. For F major with low = 57 the
        // classes 5, 9, 0 become 65, 57, 60.
        int note = low + ((pc - low % 12) + 12) % 12;
        tones.push_back(note);
    }
    // Callers rely on ascending order: Strum plays from low to high, and RoomSong takes the first
    // and last tones by index.
    std::sort(tones.begin(), tones.end());
    return tones;
}

// Same placement as in Voicing, for the root alone. With low = 43 a G stays at 43, while a C moves
// up to 48.
double Root(const Chord& c, int low) {
    return low + ((c.root - low % 12) + 12) % 12;
}

// Every bar is parsed from its own start beat, so a line with too few or too many steps does not
// shift later bars. A "-" at the start of a line is a rest, since a hold does not carry over from
// the bar before.
std::vector<Note> Join(const std::vector<std::string_view>& bars, double beatsPerBar, double stepBeats) {
    std::vector<Note> notes;
    for (size_t b = 0; b < bars.size(); ++b) {
        auto bar = ParsePattern(bars[b], beatsPerBar * static_cast<double>(b), stepBeats);
        notes.insert(notes.end(), bar.begin(), bar.end());
    }
    return notes;
}

// Each tone enters 0.02 beats after the last and 10 % of the velocity quieter. At 108 bpm that is
// about 11 ms, close enough to be heard as one stroke.
void Strum(std::vector<Note>& out, const std::vector<double>& tones, double beat, double beats,
           float velocity) {
    for (size_t k = 0; k < tones.size(); ++k)
        out.push_back({beat + 0.02 * static_cast<double>(k), beats, tones[k], velocity * (1.0f - 0.1f * k)});
}

// Title: C major, a bright ukulele strum under a glockenspiel tune.
Song TitleSong() {
    const std::vector<std::string_view> chords = {"C", "G", "Am", "F", "C", "F",  "G", "C",
                                                  "F", "C", "Dm", "G", "C", "Am", "F", "G"};
    const std::vector<std::string_view> melody = {
        "E5 - G5 E5 C6 - G5 -", "D5 - G5 D5 B5 - G5 -", "C5 - E5 C5 A5 - G5 E5", "F5 - A5 - G5 - . .",
        "E5 - G5 E5 C6 - D6 -", "C6 - A5 - F5 - A5 -",  "G5 - B5 - D6 - B5 -",   "C6 - - - . . . .",
        "A5 - A5 G5 F5 - A5 -", "G5 - G5 E5 C5 - E5 -", "F5 - F5 E5 D5 - F5 A5", "G5 - - - B5 - D6 -",
        "E5 - G5 E5 C6 - G5 -", "A5 - C6 A5 E5 - A5 -", "F5 - A5 C6 G5 - F5 -",  "D5 - G5 - B5 - . .",
    };
    // The 16 chords and 16 melody lines of 4 beats each fill exactly these 64 beats. Keep the
    // three in step: RenderSong wraps notes beyond the loop length back to its start, on top of
    // the opening bars.
    Song song{.bpm = 108, .beats = 64, .tracks = {}};
    Track glock{Instrument::Glockenspiel, 0.28f, Join(melody, 4, 0.5)};
    // Copies the finished tune, so this has to follow the glockenspiel's setup. The flute sustains
    // where the struck notes fade.
    Track flute{Instrument::Flute, 0.14f, glock.notes};
    Track uke{Instrument::Pluck, 0.8f, {}};
    Track bass{Instrument::Bass, 0.4f, {}};
    Track kick{Instrument::Kick, 0.45f, {}};
    Track shaker{Instrument::Shaker, 0.25f, {}};
    Track clap{Instrument::Clap, 0.4f, {}};
    for (size_t b = 0; b < chords.size(); ++b) {
        const double bar = 4.0 * static_cast<double>(b);
        const Chord chord = ChordNamed(chords[b]);
        const auto tones = Voicing(chord, 57);
        const std::array<std::pair<double, float>, 5> strums = {
            {{0.0, 1.0f}, {1.0, 0.6f}, {1.5, 0.7f}, {2.5, 0.6f}, {3.0, 0.8f}}};
        for (auto [at, velocity] : strums) Strum(uke.notes, tones, bar + at, 0.5, velocity);
        const double root = Root(chord, 43);
        bass.notes.push_back({bar, 1.0, root, 1.0f});
        bass.notes.push_back({bar + 1.5, 0.5, root, 0.6f});
        bass.notes.push_back({bar + 2.0, 1.0, root, 0.9f});
        bass.notes.push_back({bar + 3.0, 0.5, root + 7, 0.7f});
        kick.notes.push_back({bar, 0.5, 0, 1.0f});
        kick.notes.push_back({bar + 2.0, 0.5, 0, 0.8f});
        clap.notes.push_back({bar + 1.0, 0.5, 0, 1.0f});
        clap.notes.push_back({bar + 3.0, 0.5, 0, 1.0f});
        // Odd steps are the off-beat eighths and get the accent.
        for (int s = 0; s < 8; ++s) shaker.notes.push_back({bar + 0.5 * s, 0.5, 0, s % 2 ? 1.0f : 0.5f});
    }
    // The tracks are copied here, so notes pushed into the local variables afterwards would be
    // lost.
    song.tracks = {glock, flute, uke, bass, kick, shaker, clap};
    return song;
}

// The room: F major waltz, calm; marimba "oom-pah-pah", a soft pad and a flute tune.
Song RoomSong() {
    const std::vector<std::string_view> chords = {"F",  "Dm", "Bb", "C", "F",  "Am", "Bb", "C",
                                                  "Dm", "Bb", "F",  "C", "Bb", "C",  "F",  "C"};
    const std::vector<std::string_view> melody = {
        "A4 - C5 - F5 -",  "E5 - D5 - A4 -", "Bb4 - D5 - F5 -", "E5 - - - . .",
        "A4 - C5 - F5 -",  "G5 - F5 - E5 -", "D5 - F5 - D5 -",  "C5 - - - . .",
        "D5 - F5 - A5 -",  "G5 - F5 - D5 -", "C5 - F5 - A5 -",  "G5 - - - E5 -",
        "F5 - D5 - Bb4 -", "C5 - E5 - G5 -", "F5 - - - - -",    "E5 - D5 - C5 -",
    };
    // Three beats to the bar: 16 bars make 48 beats.
    Song song{.bpm = 90, .beats = 48, .tracks = {}, .reverb = 0.2f};
    Track flute{Instrument::Flute, 0.22f, Join(melody, 3, 0.5)};
    Track marimba{Instrument::Marimba, 0.3f, {}};
    Track pad{Instrument::Pad, 0.09f, {}};
    Track bass{Instrument::Bass, 0.45f, {}};
    Track glock{Instrument::Glockenspiel, 0.2f, {}};
    Track shaker{Instrument::Shaker, 0.2f, {}};
    for (size_t b = 0; b < chords.size(); ++b) {
        const double bar = 3.0 * static_cast<double>(b);
        const Chord chord = ChordNamed(chords[b]);
        bass.notes.push_back({bar, 1.0, Root(chord, 41), 1.0f});
        for (double tone : Voicing(chord, 60)) {
            marimba.notes.push_back({bar + 1.0, 0.5, tone, 0.8f});
            marimba.notes.push_back({bar + 2.0, 0.5, tone, 0.7f});
            pad.notes.push_back({bar, 2.6, tone, 1.0f});
        }
        // Marks the last bar of every four-bar phrase with two high chord tones. Index 2 is valid
        // because Voicing returns exactly three tones.
        if (b % 4 == 3) {
            const auto high = Voicing(chord, 84);
            glock.notes.push_back({bar + 1.5, 1.0, high[0], 1.0f});
            glock.notes.push_back({bar + 2.0, 1.0, high[2], 0.8f});
        }
        for (int beat = 0; beat < 3; ++beat)
            shaker.notes.push_back({bar + beat, 0.5, 0, beat == 0 ? 0.5f : 1.0f});
    }
    song.tracks = {flute, marimba, pad, bass, glock, shaker};
    return song;
}

// Mini-games: G major, quicker and bouncier; a soft square lead doubled by glockenspiel.
Song GameSong() {
    const std::vector<std::string_view> chords = {"G",  "Em", "C", "D", "G", "C", "D", "G",
                                                  "Em", "C",  "G", "D", "C", "D", "G", "D"};
    const std::vector<std::string_view> melody = {
        "G5 - D5 - B4 D5 G5 -", "E5 - B4 - G4 B4 E5 -",  "C5 E5 G5 - E5 - C5 -",   "D5 - F#5 - A5 - . .",
        "B5 - A5 G5 D5 - G5 -", "E5 - G5 E5 C5 - E5 -",  "F#5 - A5 F#5 D5 - C5 -", "B4 - D5 - G5 - . .",
        "E5 E5 G5 - B5 - G5 -", "C5 C5 E5 - G5 - E5 -",  "D5 D5 G5 - B5 - A5 G5",  "F#5 - E5 - D5 - . .",
        "E5 - G5 - C6 - B5 A5", "F#5 - A5 - D6 - C6 A5", "B5 - G5 - D5 - G5 -",    "A5 - F#5 - D5 - . .",
    };
    Song song{.bpm = 126, .beats = 64, .tracks = {}, .reverb = 0.12f};
    Track lead{Instrument::SoftSquare, 0.22f, Join(melody, 4, 0.5)};
    // Taken from the lead after it has been parsed, so both tracks play the same notes.
    Track glock{Instrument::Glockenspiel, 0.15f, lead.notes};
    Track marimba{Instrument::Marimba, 0.22f, {}};
    Track bass{Instrument::Bass, 0.45f, {}};
    Track kick{Instrument::Kick, 0.5f, {}};
    Track clap{Instrument::Clap, 0.45f, {}};
    Track shaker{Instrument::Shaker, 0.22f, {}};
    Track block{Instrument::Woodblock, 0.25f, {}};
    for (size_t b = 0; b < chords.size(); ++b) {
        const double bar = 4.0 * static_cast<double>(b);
        const Chord chord = ChordNamed(chords[b]);
        const double root = Root(chord, 43);
        // Pairs of beat and semitones above the root, bouncing between root and octave with a
        // fifth leading into the next bar. For G that is 43, 55, 43, 43, 55, 50.
        const std::array<std::pair<double, double>, 6> walk = {
            {{0.0, 0}, {1.0, 12}, {1.5, 0}, {2.0, 0}, {3.0, 12}, {3.5, 7}}};
        for (auto [at, interval] : walk)
            bass.notes.push_back({bar + at, 0.5, root + interval, at == 0.0 ? 1.0f : 0.75f});
        // The chord falls between the beats, filling the gaps left by the kick and clap.
        for (double off : {0.5, 1.5, 2.5, 3.5})
            for (double tone : Voicing(chord, 62)) marimba.notes.push_back({bar + off, 0.25, tone, 0.8f});
        kick.notes.push_back({bar, 0.5, 0, 1.0f});
        kick.notes.push_back({bar + 2.0, 0.5, 0, 0.9f});
        clap.notes.push_back({bar + 1.0, 0.5, 0, 1.0f});
        clap.notes.push_back({bar + 3.0, 0.5, 0, 1.0f});
        for (int s = 0; s < 8; ++s) shaker.notes.push_back({bar + 0.5 * s, 0.5, 0, s % 2 ? 1.0f : 0.6f});
        if (b % 2 == 1) block.notes.push_back({bar + 3.5, 0.5, 0, 1.0f});
    }
    song.tracks = {lead, glock, marimba, bass, kick, clap, shaker, block};
    return song;
}

}  // namespace

// Every token takes up one step, whether it sounds or not. With a step of 0.5 from beat 0, "C5 -
// E5 ." gives C5 at 0 lasting 1 beat and E5 at 1 lasting 0.5.
std::vector<Note> ParsePattern(std::string_view steps, double startBeat, double stepBeats, float velocity) {
    std::vector<Note> notes;
    bool holding = false;
    double beat = startBeat;
    size_t i = 0;
    while (i < steps.size()) {
        while (i < steps.size() && steps[i] == ' ') ++i;
        if (i >= steps.size()) break;
        // The last token has no space after it, so find returns npos and the minimum cuts it to
        // the end of the line.
        const size_t end = std::min(steps.find(' ', i), steps.size());
        const std::string_view token = steps.substr(i, end - i);
        i = end;
        // The flag is set only after a pitched note has been pushed, which guarantees that
        // notes.back() exists. After a rest or a drum hit, "-" falls through to the last branch
        // and counts as a rest.
        if (token == "-" && holding) {
            notes.back().beats += stepBeats;
        } else if (token == "x" || token == "o") {
            notes.push_back({beat, stepBeats, 0.0, token == "x" ? velocity : velocity * 0.5f});
            holding = false;
        } else if (const double midi = ParseNoteName(token); midi >= 0.0) {
            notes.push_back({beat, stepBeats, midi, velocity});
            holding = true;
        } else {
            holding = false;
        }
        beat += stepBeats;
    }
    return notes;
}

// Rounds once for the whole loop, because rounding every beat would let the error add up. The
// tempo must not be zero.
size_t LoopLength(const Song& song) {
    return static_cast<size_t>(std::llround(song.beats * 60.0 / song.bpm * kSampleRate));
}

Samples RenderSong(const Song& song) {
    Samples dry(LoopLength(song), 0.0f);
    // An empty loop would make the position wrap below, and the one in MixCircular, divide by
    // zero.
    if (dry.empty()) return dry;
    const double samplesPerBeat = 60.0 / song.bpm * kSampleRate;
    const double secondsPerBeat = 60.0 / song.bpm;
    // Counting up per note gives repeated hits different noise, while the fixed start gives every
    // run the same seeds. Reordering tracks or adding notes changes the seeds of all notes after
    // them.
    uint32_t seed = 1;
    for (const Track& track : song.tracks)
        for (const Note& note : track.notes) {
            const Samples s =
                RenderNote(track.instrument, note.midi, note.beats * secondsPerBeat, note.velocity, seed++);
            // Rounded from the loop start for each note, so timing errors do not accumulate. The
            // remainder also catches a note that rounds to exactly the loop's end. Beats must not
            // be negative.
            const auto at = static_cast<size_t>(std::llround(note.beat * samplesPerBeat)) % dry.size();
            MixCircular(dry, s, at, track.gain);
        }

    // Two passes over the loop: the first only fills the reverb and the DC filter with the loop's end,
    // so the second pass, the one kept, starts exactly where it ends.
    Reverb reverb;
    OnePole dc;
    dc.SetLowpass(25.0);
    Samples out(dry.size());
    // The reverb and filter must live outside this loop so their state carries over. The dry mix
    // is left untouched, so both passes get the same input and the second overwrites all of the
    // first.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < dry.size(); ++i)
            out[i] = dc.Highpass(dry[i] + song.reverb * reverb.Process(dry[i]));
    return out;
}

// Any index other than 0 or 1, including a negative one, gives the mini-game music.
Song MusicScore(int index) {
    switch (index) {
        case 0:
            return TitleSong();
        case 1:
            return RoomSong();
        default:
            return GameSong();
    }
}

Samples RenderMusic(int index) {
    Samples s = RenderSong(MusicScore(index));
    const float peak = Peak(s);
    // A silent loop has no peak to divide by and is returned as it is. Otherwise one factor
    // applies to the whole loop, which keeps the balance and the seam intact.
    if (peak > 0.0f) {
        const float scale = static_cast<float>(DbToGain(kMusicPeakDb)) / peak;
        for (float& v : s) v *= scale;
    }
    return s;
}

}  // namespace synth
