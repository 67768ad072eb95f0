#pragma once
#include <string>
#include <utility>

// One key and value sent with an attribution event.
class AttributionParams {
public:
    AttributionParams(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}
    const std::string& Key() const { return key_; }
    const std::string& Value() const { return value_; }

private:
    std::string key_;
    std::string value_;
};
