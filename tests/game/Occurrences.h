#pragma once
#include <string>

// How often `what` stands in `text` (overlapping ones too): a log line written once, or not at all.
inline int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
