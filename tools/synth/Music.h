#pragma once
#include <string_view>
#include <vector>

#include "Dsp.h"

// A tiny sequencer and the game's three music loops.
namespace synth {

constexpr int kMusicCount = 3;  // 0 title, 1 room, 2 mini-games
constexpr double kMusicPeakDb = -6.0;

enum class Instrument {
    Pluck,
    Marimba,
    Glockenspiel,
    Bass,
    Pad,
    Flute,
    SoftSquare,
    Kick,
    Shaker,
    Clap,
    Woodblock
};

struct Note {
    double beat;   // start, in beats from the loop start
    double beats;  // length
    double midi;   // pitch; ignored by drums
    float velocity;
};

struct Track {
    Instrument instrument;
    float gain;
    std::vector<Note> notes;
};

struct Song {
    double bpm;
    int beats;  // loop length; the sample count is this many beats, rounded once
    std::vector<Track> tracks;
    float reverb = 0.15f;
};

// Parses one line of steps separated by spaces: a note name ("C5", "F#4", "Bb3") starts a note,
// "-" holds the previous one a step longer, "." is a rest, "x" / "o" are loud / soft drum hits.
// Unknown tokens count as rests.
std::vector<Note> ParsePattern(std::string_view steps, double startBeat, double stepBeats,
                               float velocity = 1.0f);

size_t LoopLength(const Song& song);

// Renders the song as a seamless loop: every sound that rings past the end continues at the start,
// and the reverb runs over the loop twice so its tail at the end feeds the beginning.
Samples RenderSong(const Song& song);

Song MusicScore(int index);
Samples RenderMusic(int index);  // finished and normalised to kMusicPeakDb

}  // namespace synth
