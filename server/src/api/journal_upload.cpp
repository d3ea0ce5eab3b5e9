// The journal upload is the one large body the server reads on every sync, and nlohmann's parser
// copies strings a character at a time: about 20 MB/s on this machine, 0.1 s of a worker for a
// 2 MiB journal. Boost.JSON scans a string in bulk, eight times faster, so this body alone is read
// with it, event by event: the sealed text goes straight into the upload (no tree holding a second
// copy), and a key given twice is seen (a tree keeps only the last, while another reader of the
// same body might keep the first). Its sources are compiled here (the header-only form): no other
// file may include <boost/json/src.hpp>.
#include "server/src/api/journal_upload.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/src.hpp>

#include <set>

#include "server/src/api/api_support.hpp"

namespace uk::server {

namespace {

namespace json = boost::json;

// Takes `baseRev` and `data` from the top object and walks over anything else.
class UploadHandler {
public:
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    explicit UploadHandler(std::size_t bodySize) : bodySize_(bodySize) {}

    JournalUpload upload;
    bool topIsObject = false;
    bool goodBaseRev = false, goodData = false;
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
    bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
        if (depth_ == 1) key_.append(s.data(), s.size());
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code&) {
        if (depth_ != 1) return true;
        key_.append(s.data(), s.size());
        if (!keys_.insert(key_).second && duplicate.empty()) duplicate = key_;
        field_ = key_ == "baseRev" ? Field::BaseRev : key_ == "data" ? Field::Data : Field::Other;
        key_.clear();
        return true;
    }
    bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
        if (depth_ == 1 && field_ == Field::Data) take(s);
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code&) {
        if (depth_ == 1 && field_ == Field::Data) take(s);
        return topValue(Kind::String);
    }
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(std::int64_t i, json::string_view, json::error_code&) {
        if (depth_ == 1 && field_ == Field::BaseRev) upload.baseRev = i;
        return topValue(i >= 0 ? Kind::Revision : Kind::Other);
    }
    bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { return topValue(Kind::Other); }
    bool on_double(double, json::string_view, json::error_code&) { return topValue(Kind::Other); }
    bool on_bool(bool, json::error_code&) { return topValue(Kind::Other); }
    bool on_null(json::error_code&) { return topValue(Kind::Other); }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

private:
    enum class Field { Other, BaseRev, Data };
    enum class Kind { Revision, String, Other };

    // Every value directly in the top object passes here once, after its content.
    bool topValue(Kind kind) {
        if (depth_ != 1) return true;
        if (field_ == Field::BaseRev) goodBaseRev = kind == Kind::Revision;
        if (field_ == Field::Data) goodData = kind == Kind::String;
        return true;
    }
    bool begin() {
        topValue(Kind::Other);
        ++depth_;
        return true;
    }
    bool end() {
        --depth_;
        return true;
    }
    void take(json::string_view s) {
        // The body's size is a little more than the text's: one allocation, never a doubling.
        if (upload.data.empty()) upload.data.reserve(bodySize_);
        upload.data.append(s.data(), s.size());
    }

    const std::size_t bodySize_;
    int depth_ = 0;
    Field field_ = Field::Other;
    std::string key_;
    std::set<std::string> keys_;
};

}  // namespace

JournalUpload readJournalUpload(const std::string& body) {
    json::basic_parser<UploadHandler> parser(json::parse_options{}, body.size());
    json::error_code ec;
    const auto used = parser.write_some(false, body.data(), body.size(), ec);
    auto& read = parser.handler();
    if (ec || used != body.size() || !read.topIsObject) throw fails::badJson();
    if (!read.duplicate.empty()) {
        // Any other key is the sender's text: it is not repeated back.
        const bool ours = read.duplicate == "baseRev" || read.duplicate == "data";
        throw ApiFailure{400, "duplicate_field",
                         ours ? "поле «" + read.duplicate + "» указано в запросе дважды"
                              : std::string("в запросе одно поле указано дважды"),
                         ""};
    }
    if (!read.goodBaseRev) throw fails::badField("baseRev");
    if (!read.goodData) throw fails::badField("data");
    return std::move(read.upload);
}

}  // namespace uk::server
