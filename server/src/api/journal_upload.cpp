// The journal upload is the one large body the server reads on every sync, and nlohmann's parser
// copies strings a character at a time: about 20 MB/s on this machine, 0.1 s of a worker for a
// 2 MiB journal. Boost.JSON scans a string in bulk, eight times faster, so this body alone is read
// with it. Its sources are compiled here (the header-only form): no other file may include
// <boost/json/src.hpp>.
#include "server/src/api/journal_upload.hpp"

#include <boost/json/src.hpp>

#include "server/src/api/api_support.hpp"

namespace uk::server {

JournalUpload readJournalUpload(const std::string& body) {
    boost::system::error_code ec;
    auto value = boost::json::parse(body, ec);
    if (ec || !value.is_object()) throw fails::badJson();
    const auto& object = value.as_object();

    JournalUpload upload;
    const auto* baseRev = object.if_contains("baseRev");
    if (!baseRev || !baseRev->is_int64() || baseRev->get_int64() < 0) throw fails::badField("baseRev");
    upload.baseRev = baseRev->get_int64();

    const auto* data = object.if_contains("data");
    if (!data || !data->is_string()) throw fails::badField("data");
    const auto& text = data->get_string();
    upload.data.assign(text.data(), text.size());
    return upload;
}

}  // namespace uk::server
