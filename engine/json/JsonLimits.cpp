/*
 * Holds the limits in force in one static, made with the defaults on first use.
 */
#include "engine/json/JsonLimits.h"

namespace engine {
namespace {
JsonLimits& Limits() {
    static JsonLimits limits;
    return limits;
}
}  // namespace

const JsonLimits& JsonLimits::Current() {
    return Limits();
}

void JsonLimits::Set(const JsonLimits& limits) {
    Limits() = limits;
}

}  // namespace engine
