#pragma once
#include <string>

#include "Dsp.h"

namespace synth {

// Writes 16-bit PCM mono at kSampleRate. Samples are clamped to [-1, 1] and rounded.
// Returns false (with the reason in `error`) when the file cannot be written.
bool WriteWav(const std::string& path, const Samples& samples, std::string& error);

// The 16-bit values WriteWav stores for `samples`.
std::vector<int16_t> ToPcm16(const Samples& samples);

}  // namespace synth
