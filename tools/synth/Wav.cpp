/*
 * Turns float samples into 16-bit PCM and stores them as a mono WAV file. The 44-byte header and
 * the samples are built up in one memory buffer, so every size field is known before the file is
 * opened. The byte helpers push the low byte first, which gives the little-endian order WAV needs
 * on any machine.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace synth {

namespace {
void Put16(std::vector<char>& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::vector<char>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}
}  // namespace

std::vector<int16_t> ToPcm16(const Samples& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Clamping comes first because a value beyond full scale would not fit in 16 bits. The
        // scale is symmetric: 1.5 becomes 32767 and -1.0 becomes -32767, so -32768 is never
        // produced.
        const double v = std::clamp(static_cast<double>(samples[i]), -1.0, 1.0);
        pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return pcm;
}

bool WriteWav(const std::string& path, const Samples& samples, std::string& error) {
    constexpr uint32_t kChannels = 1;
    constexpr uint32_t kBits = 16;
    constexpr uint32_t kBlockAlign = kChannels * kBits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * kBlockAlign);

    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 100 samples give 200 data bytes, a size of
    // 236 and a file of 244.
    Put32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, kChannels);
    Put32(bytes, kSampleRate);
    Put32(bytes, kSampleRate * kBlockAlign);
    Put16(bytes, kBlockAlign);
    Put16(bytes, kBits);
    PutTag(bytes, "data");
    Put32(bytes, dataBytes);
    for (int16_t v : ToPcm16(samples)) Put16(bytes, static_cast<uint16_t>(v));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace synth
