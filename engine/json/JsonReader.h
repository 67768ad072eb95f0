#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/JsonLimits.h"

namespace engine {

using Json = nlohmann::json;

// Reads one JSON file of some kind ("Data asset", "Skeleton", "Template") and reports its problems in
// the one format every reader shares:
//
//   Data asset "Data/PetData.json": listPet[1].price: expected a whole number, found "cheap"
//   <kind> "<file>": <JSON path>: expected <what>, found <what>[; <what happens>]
//
// The path is left out for problems of the file as a whole. Parsing stays within JsonLimits.
class JsonReader {
public:
    JsonReader(std::string kind, std::string file) : kind_(std::move(kind)), file_(std::move(file)) {}

    // The document, or nullopt (with an error) when the text is not JSON or breaks a limit.
    std::optional<Json> Parse(std::string_view text);

    void Error(std::string_view path, std::string_view expected, std::string_view found,
               std::string_view outcome = {});
    void Warning(std::string_view path, std::string_view expected, std::string_view found,
                 std::string_view outcome = {});
    int Errors() const { return errors_; }
    const std::string& File() const { return file_; }
    const std::string& Kind() const { return kind_; }

    // The message itself, for readers that log it their own way.
    static std::string Format(std::string_view kind, std::string_view file, std::string_view path,
                              std::string_view expected, std::string_view found,
                              std::string_view outcome = {});
    // What a value is, as a message shows it: its JSON, cut short.
    static std::string Found(const Json& j);
    // Path steps: Member("listPet[1]", "price") is "listPet[1].price"; names that are not plain words
    // are quoted (nodes["Panel/Icon"]). Index("listPet", 1) is "listPet[1]".
    static std::string Member(std::string_view path, std::string_view name);
    static std::string Index(std::string_view path, size_t index);
    // A number as a reader takes it: finite and within the limits. Otherwise nullopt.
    static std::optional<double> Number(const Json& j);
    // How deep arrays and objects nest in a document already parsed (the outermost counts 1; a
    // scalar is 0), walked without recursion.
    static size_t Depth(const Json& j);

private:
    std::string kind_;
    std::string file_;
    int errors_ = 0;
};

}  // namespace engine
