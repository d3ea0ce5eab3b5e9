// Boost.JSON's event parser, as for the journal upload (its sources are compiled there).
#include "server/src/api/flat_body.hpp"

#include <boost/json/basic_parser_impl.hpp>

#include "server/src/api/api_support.hpp"

namespace uk::server {

namespace {

namespace json = boost::json;
using Value = FlatBody::Value;

// Boost.JSON basic_parser handler that records each key of the top object into `fields_` with its
// value's type, and for a text either a view into the body or a copy; values nested deeper and the
// items of a top-level array leave no trace.
class FlatHandler {
public:
    // No size limit on objects, arrays, keys or strings comes from the parser itself.
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    explicit FlatHandler(const std::string& body, std::map<std::string, Value, std::less<>>& fields)
        : body_(body), fields_(fields) {}

    // Set by an object opened at depth 0; a top array or scalar leaves it false, and the
    // constructor then rejects the body.
    bool topIsObject = false;
    std::string duplicate;  // the first key given twice in the top object

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_object_begin(json::error_code&) {
        if (depth_ == 0) topIsObject = true;
        return begin();
    }
    bool on_array_begin(json::error_code&) { return begin(); }
    bool on_object_end(std::size_t, json::error_code&) { return end(); }
    bool on_array_end(std::size_t, json::error_code&) { return end(); }
    // A key split across buffers arrives as parts and then a final piece; all of them collect in
    // `key_`, which on_key clears.
    bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
        if (inTop()) key_.append(s.data(), s.size());
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code&) {
        if (!inTop()) return true;
        key_.append(s.data(), s.size());
        // try_emplace keeps the existing entry for a repeated key, so its value is overwritten by
        // the later one, but the constructor throws anyway once `duplicate` is set.
        const auto [at, fresh] = fields_.try_emplace(key_);
        if (!fresh && duplicate.empty()) duplicate = key_;
        // std::map nodes never move, so this pointer and any view into a Value's `copied` stay
        // valid as more keys are added.
        current_ = &at->second;
        key_.clear();
        return true;
    }
    bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
        if (inTop()) parts_.append(s.data(), s.size());
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code&) {
        if (!inTop()) return true;
        auto& value = *current_;
        value.type = Value::Type::Text;
        // A view is kept only when the string came whole, with no earlier parts, and its bytes lie
        // inside the body. Otherwise the parts and the last piece are joined into `copied`, which
        // `text` then views.
        const bool inBody = s.data() >= body_.data() && s.data() + s.size() <= body_.data() + body_.size();
        if (parts_.empty() && inBody) {
            value.text = std::string_view(s.data(), s.size());
        } else {
            value.copied = std::move(parts_);
            value.copied.append(s.data(), s.size());
            value.text = value.copied;
        }
        parts_.clear();
        return true;
    }
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    // Only values that fit int64 arrive here; larger positive numbers come through on_uint64 as
    // Other, so `integer` rejects them.
    bool on_int64(std::int64_t i, json::string_view, json::error_code&) {
        if (inTop()) {
            current_->type = Value::Type::Integer;
            current_->number = i;
        }
        return true;
    }
    bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { return other(); }
    bool on_double(double, json::string_view, json::error_code&) { return other(); }
    bool on_bool(bool, json::error_code&) { return other(); }
    // Null is kept as its own type so that `text` and `integer` treat it as an absent field.
    bool on_null(json::error_code&) {
        if (inTop()) current_->type = Value::Type::Null;
        return true;
    }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

private:
    // A value or key directly in the top object (a top array's items are none of ours).
    bool inTop() const { return depth_ == 1 && topIsObject; }
    bool other() {
        if (inTop()) current_->type = Value::Type::Other;
        return true;
    }
    // A nested object or array given as a top value marks its field Other before the depth rises,
    // so inTop skips its contents.
    bool begin() {
        other();
        ++depth_;
        return true;
    }
    bool end() {
        --depth_;
        return true;
    }

    const std::string& body_;
    std::map<std::string, Value, std::less<>>& fields_;
    int depth_ = 0;
    Value* current_ = nullptr;
    std::string key_;
    std::string parts_;
};

}  // namespace

// The handler is built over `body` and `fields_`, so the parse fills this object's map directly.
FlatBody::FlatBody(const std::string& body) {
    json::basic_parser<FlatHandler> parser(json::parse_options{}, body, fields_);
    json::error_code ec;
    // `false` means no more input follows. A parse error, bytes left unused or a top that is not
    // an object all give bad_json: `[1]` parses but fails topIsObject.
    const auto used = parser.write_some(false, body.data(), body.size(), ec);
    const auto& read = parser.handler();
    if (ec || used != body.size() || !read.topIsObject) throw fails::badJson();
    // Only the top object's keys are checked, so a key repeated inside a nested object passes. The
    // key itself is not echoed back.
    if (!read.duplicate.empty()) throw ApiFailure{400, "duplicate_field", "в запросе одно поле указано дважды", ""};
}

// Missing and null are the same: with `required` false, both give an empty view. The limit counts
// bytes of the stored text, so maxBytes 10 rejects an 11-byte text.
std::string_view FlatBody::text(std::string_view name, std::size_t maxBytes, bool required) const {
    const auto found = fields_.find(name);
    if (found == fields_.end() || found->second.type == Value::Type::Null) {
        if (required) throw fails::badField(name);
        return {};
    }
    if (found->second.type != Value::Type::Text || found->second.text.size() > maxBytes) throw fails::badField(name);
    return found->second.text;
}

// Absent or null give nothing whatever the range. A text, float, bool, or a number outside [min,
// max] throws: with min 1 and max 10, 0 throws and 5 returns 5.
std::optional<std::int64_t> FlatBody::integer(std::string_view name, std::int64_t min, std::int64_t max) const {
    const auto found = fields_.find(name);
    if (found == fields_.end() || found->second.type == Value::Type::Null) return std::nullopt;
    const auto& value = found->second;
    if (value.type != Value::Type::Integer || value.number < min || value.number > max) throw fails::badField(name);
    return value.number;
}

}  // namespace uk::server
