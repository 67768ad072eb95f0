// The command line: one argument a line. Every flag combination is accepted or named in an error.
#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string_view text = fuzz::Text(data, size);
    std::vector<std::string> args;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        args.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    pawcare::ParseResult r = pawcare::ParseCommandLine(args);
    if (r.error.empty()) FUZZ_CHECK(std::isfinite(r.options.seconds));
    return 0;
}
