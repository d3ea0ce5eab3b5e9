#pragma once
// Reads a request body that is one flat JSON object of texts and whole numbers, the shape of every
// upload to links, files and answers. Nothing is copied: a text comes back as a view into the
// body (a sealed text never holds an escape; one that does is copied once), so an answer of tens
// of megabytes sits in memory once, as it came.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace uk::server {

class FlatBody {
public:
    // Throws ApiFailure: 400 `bad_json` when the body is not a JSON object, `duplicate_field` when
    // a key comes twice. `body` must outlive the reader.
    explicit FlatBody(const std::string& body);

    // A text field of at most `maxBytes`; 400 `bad_field` when missing (and required), of
    // another type or longer.
    std::string_view text(std::string_view name, std::size_t maxBytes, bool required = true) const;
    // A whole number in [min, max]; nothing when absent; 400 `bad_field` otherwise.
    std::optional<std::int64_t> integer(std::string_view name, std::int64_t min, std::int64_t max) const;

    struct Value {
        enum class Type { Text, Integer, Null, Other } type = Type::Other;
        std::string_view text;  // into the body, or into `copied`
        std::string copied;     // a text that held escapes
        std::int64_t number = 0;
    };

private:
    std::map<std::string, Value, std::less<>> fields_;
};

}  // namespace uk::server
