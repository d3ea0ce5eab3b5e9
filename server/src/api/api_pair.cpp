// Pairing: a linked device leaves the sync key sealed under a code's key; the new device fetches it
// by the code's hash. The server never sees the code, and the store sees only a hash of the hash
// keyed with the server's key: a copy of the store alone cannot try codes against it.
#include "server/src/api/api_support.hpp"
#include "server/src/api/sealed_text.hpp"
#include "server/src/server_key.hpp"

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

// Tries from one address, counted in the store so that every process counts them together, under
// the address's salted hash: the store never holds the address.
void Api::countPairingTry(Call& call) {
    const auto address = need(addresses_.keyOf(call.request.client, call.now));
    if (!need(storage_.countHit("pair", address, call.now, settings_.pairingWindowMs,
                                static_cast<std::int64_t>(settings_.pairingTriesPerWindow))))
        throw fails::tooMany();
}

ApiResponse Api::postPair(Call& call) {
    countPairingTry(call);
    const auto hash = call.text("hash", 64);
    if (!isHash(hash)) throw fails::badField("hash");
    auto package = call.text("enc", kPackageCap);
    if (!isBase64Text(package, 40)) throw fails::badField("enc");
    switch (need(storage_.putPairing(keyedHash(pairingKey_, hash), package, call.now, call.now + kPairingLifetimeMs,
                                     settings_.pairingCapacity))) {
    case PairingPut::Stored:
        return answer(nlohmann::json::object());
    case PairingPut::Exists:
        throw ApiFailure{400, "pair_exists", "такой код уже ждёт подключения — покажите новый код", ""};
    case PairingPut::Full:
        break;
    }
    throw ApiFailure{503, "pair_full", "сервер журнала перегружен — покажите код ещё раз через несколько минут",
                     "pairing entries are full"};
}

ApiResponse Api::getPair(Call& call) {
    countPairingTry(call);
    const auto hash = call.query.find("h");
    if (hash == call.query.end() || !isHash(hash->second)) throw fails::badField("h");
    auto package = need(storage_.takePairing(keyedHash(pairingKey_, hash->second), call.now));
    if (!package)
        throw ApiFailure{404, "pair_gone", "код не подошёл или устарел — покажите новый код на том устройстве", ""};
    return answer({{"enc", std::move(*package)}});
}

}  // namespace uk::server
