#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pawcare {

struct Options {
    bool headless = false;
    std::optional<uint64_t> seed;
    double seconds = -1;
    int64_t frames = -1;
    std::string logFile;
    std::string logLevel = "info";
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace pawcare
