// Pairing: a linked device leaves the sync key sealed under a code's key; the new device fetches it
// by the code's hash. The server never sees the code.
#include "server/src/api/api_support.hpp"
#include "server/src/api/sealed_text.hpp"

namespace uk::server {

namespace {

constexpr std::size_t kPackageCap = 8 * 1024;

bool isHash(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

ApiResponse Api::postPair(Call& call) {
    if (!pairingLimit_.allow(call.request.client)) throw fails::tooMany();
    const auto hash = call.text("hash", 64);
    if (!isHash(hash)) throw fails::badField("hash");
    auto package = call.text("enc", kPackageCap);
    if (!isBase64Text(package, 40)) throw fails::badField("enc");
    switch (pairing_.put(hash, std::move(package))) {
    case PairingBox::Put::Stored:
        return answer(nlohmann::json::object());
    case PairingBox::Put::Exists:
        throw ApiFailure{400, "pair_exists", "такой код уже ждёт подключения — покажите новый код", ""};
    case PairingBox::Put::Full:
        break;
    }
    throw ApiFailure{503, "pair_full", "сервер журнала перегружен — покажите код ещё раз через несколько минут",
                     "pairing box is full"};
}

ApiResponse Api::getPair(Call& call) {
    if (!pairingLimit_.allow(call.request.client)) throw fails::tooMany();
    const auto hash = call.query.find("h");
    if (hash == call.query.end() || !isHash(hash->second)) throw fails::badField("h");
    auto package = pairing_.take(hash->second);
    if (!package)
        throw ApiFailure{404, "pair_gone", "код не подошёл или устарел — покажите новый код на том устройстве", ""};
    return answer({{"enc", std::move(*package)}});
}

}  // namespace uk::server
