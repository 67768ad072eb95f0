/*
 * Parses the command line, then either prints usage or hands the options to the game, whose result
 * becomes the exit code.
 */
#include <fmt/format.h>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/app/Main.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    pawcare::ParseResult parsed = pawcare::ParseCommandLine(args);
    // An error wins over a help request.
    if (!parsed.error.empty()) {
        fmt::print(stderr, "pawcare: {}\n\n{}", parsed.error, pawcare::Usage());
        return 2;
    }
    if (parsed.options.help) {
        fmt::print("{}", pawcare::Usage());
        return 0;
    }
    return pawcare::RunGame(parsed.options);
}
