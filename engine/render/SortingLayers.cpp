/*
 * Holds the layer order in one function-local static that all the methods share, and turns a name
 * into its position by linear search.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct State {
    std::vector<std::string> names{"Default"};
    std::set<std::string, std::less<>> warned;
    unsigned version = 1;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> backToFront) {
    State& s = S();
    // IndexOf falls back by calling itself with "Default", so without this entry that recursion
    // would never end. Given {"A", "B"}, the list becomes Default 0, A 1, B 2.
    if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end())
        backToFront.insert(backToFront.begin(), "Default");
    s.names = std::move(backToFront);
    // A name still missing from the new list is logged once more.
    s.warned.clear();
    s.version++;
}

const std::vector<std::string>& SortingLayers::Names() {
    return S().names;
}

int SortingLayers::IndexOf(std::string_view name) {
    State& s = S();
    for (size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == name) return static_cast<int>(i);
    if (s.warned.insert(std::string(name)).second)
        Log::Warning("Unknown sorting layer '{}', drawn as Default", name);
    return IndexOf("Default");
}

unsigned SortingLayers::Version() {
    return S().version;
}

}  // namespace engine
