#pragma once
#include <cstddef>

namespace engine {

// The limits of every JSON file the game reads: data assets, skeletons, templates and whatever else
// goes through JsonReader. This is the one place they live; docs/templates.md lists them.
//
// A file beyond the size, depth, item or string limits is refused whole (it reads as missing, with an
// error); a number outside [-maxNumber, maxNumber], or not finite, is refused where it is read (the
// value keeps its default, with an error).
struct JsonLimits {
    size_t maxFileBytes = 16u << 20;   // the whole text
    size_t maxDepth = 64;              // nested arrays and objects, the outermost counting 1
    size_t maxItems = 1u << 20;        // elements of one array, or members of one object
    size_t maxStringBytes = 1u << 20;  // one string or member name
    double maxNumber = 1e15;           // beyond it, doubles stop holding whole numbers exactly
    size_t maxNodes = 100000;          // nodes one template instance builds, nested prefabs included

    // The limits in force. Set replaces them (tests use it; the game keeps the defaults).
    static const JsonLimits& Current();
    static void Set(const JsonLimits& limits);
};

}  // namespace engine
