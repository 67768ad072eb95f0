// pawcare_synth OUTPUT_DIR: writes every sound of the game as OUTPUT_DIR/SFX/sfx_NN.wav and
// OUTPUT_DIR/BGM/bgm_N.wav. The clips are rendered in parallel; the output is the same on every run.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Effects.h"
#include "Music.h"
#include "Wav.h"

namespace {

struct Job {
    std::string path;
    bool music;
    int index;
};

std::string EffectFile(int index) {
    char name[32];
    // Pads to two digits, so index 3 gives sfx_03.wav. The tests build the same names on their
    // own, so a change here has to be made there too.
    std::snprintf(name, sizeof name, "sfx_%02d.wav", index);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // With an error code the call reports failure instead of throwing, and a directory that
    // already exists is no error.
    std::error_code ec;
    for (const char* sub : {"SFX", "BGM"}) {
        std::filesystem::create_directories(root / sub, ec);
        if (ec) {
            std::fprintf(stderr, "pawcare_synth: cannot create %s: %s\n", (root / sub).c_str(),
                         ec.message().c_str());
            return 1;
        }
    }

    std::vector<Job> jobs;
    // Music first: the longest jobs, so they do not end up last on a busy pool.
    for (int i = 0; i < synth::kMusicCount; ++i)
        jobs.push_back({(root / "BGM" / ("bgm_" + std::to_string(i) + ".wav")).string(), true, i});
    for (int i = 0; i < synth::kEffectCount; ++i)
        jobs.push_back({(root / "SFX" / EffectFile(i)).string(), false, i});

    std::atomic<size_t> next{0};
    std::mutex failMutex;
    std::vector<std::string> failures;
    auto worker = [&] {
        // The atomic counter hands each index to exactly one thread, and a thread stops once its
        // number is past the end. The job list is complete before the threads start and is not
        // changed afterwards, so it needs no lock.
        for (size_t j = next++; j < jobs.size(); j = next++) {
            const Job& job = jobs[j];
            const synth::Samples s =
                job.music ? synth::RenderMusic(job.index) : synth::RenderEffect(job.index);
            std::string error;
            if (!synth::WriteWav(job.path, s, error)) {
                // Only the shared failure list needs the lock. A failed clip is recorded and the
                // worker goes on to the next one.
                std::lock_guard lock(failMutex);
                failures.push_back(error);
            }
        }
    };
    // The reported thread count may be 0 when it is unknown, which becomes 1 here; 16 becomes 8.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
    // Joining first makes it fine to read the failures below without the lock.
    for (std::thread& t : threads) t.join();

    for (const std::string& f : failures) std::fprintf(stderr, "pawcare_synth: %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}
