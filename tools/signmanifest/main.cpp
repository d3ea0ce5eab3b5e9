// The release side of signed updates: makes the key pair and signs the description of a new
// version. The secret key stays with whoever publishes releases, never in the repository.
//
//   signmanifest keygen KEYFILE                 new key pair; prints the public key for product.json
//   signmanifest sign KEYFILE VERSION URL PROGRAM [--days N] [--notes FILE]
//                                               prints the signed description of PROGRAM
//   signmanifest verify PUBLICKEY MANIFEST      checks a description as the program will
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/hash.hpp"
#include "host/core/update/manifest.hpp"
#include "host/core/update/version_order.hpp"

namespace {

// Exit code 2 marks wrong arguments, as opposed to 1 for a failure while doing the work.
int usage() {
    std::cerr << "usage: signmanifest keygen KEYFILE\n"
                 "       signmanifest sign KEYFILE VERSION URL PROGRAM [--days N] [--notes FILE]\n"
                 "       signmanifest verify PUBLICKEY MANIFEST\n";
    return 2;
}

int failWith(const std::string& text) {
    std::cerr << "signmanifest: " << text << '\n';
    return 1;
}

// Reads the file whole in binary; nullopt only when it cannot be opened.
std::optional<std::string> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Formats seconds since the epoch as UTC text; the 32-byte buffer fits both formats used here.
std::string utcText(std::int64_t seconds, const char* format) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int keygen(const std::string& keyFile) {
    unsigned char pub[crypto_sign_PUBLICKEYBYTES], secret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pub, secret);
    // The key file holds the whole secret key as base64url plus a newline; the secret array is
    // wiped as soon as it is encoded.
    const auto text = uk::encodeBase64Url({reinterpret_cast<const char*>(secret), sizeof secret}) + "\n";
    sodium_memzero(secret, sizeof secret);
    // Never over an existing key: losing the old one would strand every installed copy.
    const int fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return failWith("cannot create " + keyFile + " (it must not exist yet)");
    // The write counts only when every byte went out in one write and fsync succeeded, so a
    // partial key file is reported as a failure.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) return failWith("cannot write " + keyFile);
    // Printed as a JSON member, ready to paste.
    std::cout << "\"updateKey\": \"" << uk::encodeBase64Url({reinterpret_cast<const char*>(pub), sizeof pub}) << "\"\n";
    return 0;
}

int sign(const std::vector<std::string>& args) {
    if (args.size() < 4) return usage();
    const auto& [keyFile, version, url, program] = std::tie(args[0], args[1], args[2], args[3]);
    int days = 30;
    std::string notes;
    // Positional arguments come first; options follow as name and value pairs, and a name without
    // a value is a usage error.
    for (std::size_t i = 4; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        if (args[i] == "--days") {
            // atoi gives 0 for text that is not a number, which the range check then rejects.
            days = std::atoi(args[i + 1].c_str());
            if (days < 1 || days > 365) return failWith("--days takes 1 to 365");
        } else if (args[i] == "--notes") {
            const auto text = readAll(args[i + 1]);
            if (!text) return failWith("cannot read " + args[i + 1]);
            notes = *text;
        } else {
            return usage();
        }
    }
    if (!uk::isVersionText(version)) return failWith("the version must be numbers joined by dots, as 1.61");
    const auto keyText = readAll(keyFile);
    // Trailing CR and LF are cut before decoding; an empty or all-newline file leaves nothing,
    // which fails the size check.
    auto secret = keyText ? uk::decodeBase64Url(keyText->substr(0, keyText->find_last_not_of("\r\n") + 1)) : std::nullopt;
    if (!secret || secret->size() != crypto_sign_SECRETKEYBYTES) return failWith("no secret key in " + keyFile);
    const auto bytes = readAll(program);
    if (!bytes) return failWith("cannot read " + program);

    uk::UpdateManifest m;
    m.version = version;
    m.url = url;
    m.sha256 = uk::hashOf(*bytes);
    // With the default 30 days this adds 2,592,000 seconds to now.
    m.expires = utcText(nowSeconds() + days * 86400LL, "%Y-%m-%dT%H:%M:%SZ");
    // The signature is made over the text built from m, where only version, url, sha256 and
    // expires are set; notes and date are added to the output afterwards and are not set in m.
    const auto text = uk::manifestSignedText(m);
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                         reinterpret_cast<const unsigned char*>(secret->data()));
    // A libsodium Ed25519 secret key is the seed followed by the public key, so the bytes after
    // the seed are the public key.
    const std::string pub = secret->substr(crypto_sign_SEEDBYTES);
    // Wiped only after signing, and after the public half has been copied out.
    sodium_memzero(secret->data(), secret->size());

    // ordered_json keeps the fields in the order written here.
    const nlohmann::ordered_json doc = {{"version", m.version},       {"url", m.url},
                                        {"sha256", m.sha256},         {"expires", m.expires},
                                        {"notes", notes},             {"date", utcText(nowSeconds(), "%Y-%m-%d")},
                                        {"sig", uk::encodeBase64Url(sig)}};
    const auto body = doc.dump(2);
    // What the program would say about it, before anyone publishes it.
    const auto read = uk::readManifest(body, {pub, nowSeconds(), false});
    // A description the program's reader rejects is reported and never printed; the reader gets
    // the public key taken from the secret key and the current time, just as verify passes them.
    if (!read) return failWith(read.error().text);
    std::cout << body << '\n';
    return 0;
}

// Takes the public key as keygen prints it, without the surrounding quotes.
int verify(const std::string& publicKey, const std::string& manifestFile) {
    const auto pub = uk::decodeBase64Url(publicKey);
    if (!pub || pub->size() != crypto_sign_PUBLICKEYBYTES) return failWith("not a public key: " + publicKey);
    const auto body = readAll(manifestFile);
    if (!body) return failWith("cannot read " + manifestFile);
    const auto read = uk::readManifest(*body, {*pub, nowSeconds(), false});
    if (!read) return failWith(read.error().text);
    std::cout << "ok: " << read.value().version << " until " << read.value().expires << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must succeed before any key or signature call.
    if (sodium_init() < 0) return failWith("libsodium did not start");
    const std::vector<std::string> args(argv + 1, argv + argc);
    // keygen and verify need exact argument counts; sign takes the rest and checks them itself.
    if (args.size() == 2 && args[0] == "keygen") return keygen(args[1]);
    if (!args.empty() && args[0] == "sign") return sign({args.begin() + 1, args.end()});
    if (args.size() == 3 && args[0] == "verify") return verify(args[1], args[2]);
    return usage();
}
