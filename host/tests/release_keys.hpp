#pragma once
// A release key pair made for the test run, and descriptions of versions signed with it as the
// publishing side signs them.
#include <sodium.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "common/hash.hpp"
#include "host/core/update/manifest.hpp"

namespace uk::test {

struct ReleaseKeys {
    std::string pub = std::string(crypto_sign_PUBLICKEYBYTES, '\0');
    std::string secret = std::string(crypto_sign_SECRETKEYBYTES, '\0');

    ReleaseKeys() {
        if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(pub.data()), reinterpret_cast<unsigned char*>(secret.data()));
    }

    std::string sign(const std::string& text) const {
        std::string sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             reinterpret_cast<const unsigned char*>(secret.data()));
        return encodeBase64Url(sig);
    }

    // `doc` signed as it stands, then `after` laid over it: a change made after signing.
    std::string signedBody(nlohmann::json doc, const nlohmann::json& after = nlohmann::json::object()) const {
        UpdateManifest m;
        m.version = doc.value("version", "");
        m.url = doc.value("url", "");
        m.sha256 = doc.value("sha256", "");
        m.expires = doc.value("expires", "");
        doc["sig"] = sign(manifestSignedText(m));
        doc.update(after);
        return doc.dump();
    }
};

}  // namespace uk::test
