// Files in the cloud: a homework file or a recording, sealed on the tutor's device with a key that
// travels only inside the page's sealed content. Anyone with the name reads the ciphertext.
#include "server/src/api/cloud_support.hpp"
#include "server/src/api/link_id.hpp"

namespace uk::server {

ApiResponse Api::postBlob(Call& call) {
    const FlatBody body(call.request.body);
    const auto data = sealedField(body, "data", kBlobCap, kSealedMin,
                                  "файл больше 40 МБ — облако журнала его не примет",
                                  "файл должен приходить на сервер зашифрованным");
    admitNewAccount(call);
    const auto id = newCapabilityId();
    refuseCloudWrite(need(storage_.addBlob(call.account, id, data, call.now, settings_.cloud)), settings_);
    return answer({{"id", id}});
}

ApiResponse Api::getBlob(Call& call) {
    checkCapabilityId(call.id);
    // Written by hand: the stored text is checked Base64 and needs no escaping, and a file of tens
    // of megabytes is read straight into the answer.
    std::string body = "{\"data\":\"";
    if (!need(storage_.readBlob(call.id, call.now, body)))
        throw ApiFailure{404, "gone", "этого файла больше нет в облаке журнала", ""};
    body += "\"}";
    return ApiResponse{200, std::move(body), ""};
}

}  // namespace uk::server
