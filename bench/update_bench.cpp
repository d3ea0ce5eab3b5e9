// Updates and the file for support against the plain work underneath: a verified download of
// 100 MiB from nginx over TLS ÷ libcurl alone writing it to disk; installing (the atomic copy)
// ÷ a copy with one fsync; the file for support from three 1 MiB logs ÷ reading them.
// Usage: update_bench [rounds] (default 5; medians).
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "common/files.hpp"
#include "common/hash.hpp"
#include "host/core/app/support_bundle.hpp"
#include "host/core/update/updater.hpp"
#include "host/tests/release_keys.hpp"
#include "host/tests/update_site.hpp"

namespace {

using namespace uk;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double timedMs(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The fixed seed 7 gives the same bytes on every run. Only whole 8-byte words are filled, so the
// last n % 8 bytes stay zero; here the length is a multiple of 8.
std::string randomBytes(std::size_t n) {
    std::mt19937_64 random(7);
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        const auto word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
}

// libcurl write callback: the descriptor comes through CURLOPT_WRITEDATA as an int*. It returns
// what write returned; libcurl stops the transfer when that differs from size * count.
std::size_t toFile(char* data, std::size_t size, std::size_t count, void* fd) {
    return static_cast<std::size_t>(::write(*static_cast<int*>(fd), data, size * count));
}

// libcurl alone: the same file over the same TLS into a file, flushed to disk.
void plainDownload(const std::string& url, const fs::path& ca, const fs::path& target) {
    // The baseline download trusts only the given CA file and checks no hash. The fsync after the
    // transfer puts the flush to disk inside the measured time.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &fd);
    curl_easy_perform(c);
    curl_easy_cleanup(c);
    ::fsync(fd);
    ::close(fd);
}

// The baseline copy: 1 MiB blocks straight into the target with mode 0755, then one fsync, with no
// temporary file and no rename.
void plainCopy(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    std::vector<char> block(1 << 20);
    for (ssize_t n; (n = ::read(in, block.data(), block.size())) > 0;) (void)!::write(out, block.data(), static_cast<std::size_t>(n));
    ::fsync(out);
    ::close(in);
    ::close(out);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    test::UpdateSite site;
    test::ReleaseKeys keys;
    test::TempFolder work;
    // A program for this computer as the updater checks it: this bench's own ELF header first.
    const auto program = test::get("/proc/self/exe").substr(0, 64) + randomBytes((100u << 20) - 64);
    site.put("/program", program);
    // The manifest lists the download's URL, its SHA-256 and a far expiry, and is signed with the
    // test release key.
    site.put("/manifest.json", keys.signedBody({{"version", "9.0"},
                                                {"url", site.url("/program")},
                                                {"sha256", hashOf(program)},
                                                {"expires", "2099-01-01T00:00:00Z"}}));
    // The CA goes into a file only for the plain libcurl path; the updater gets the authority
    // directly in its config.
    test::put(work / "ca.pem", site.authority());

    std::vector<double> ours, plain, install, copy, bundle, reading;
    for (int round = 0; round < rounds; ++round) {
        // Each round uses a fresh updates folder, removed at the end of the round, so no download
        // can reuse an earlier round's file.
        const auto dir = work / ("updates" + std::to_string(round));
        // The running version 1.60 is checked against a manifest that offers 9.0.
        Updater updater(UpdaterConfig{site.url("/manifest.json"), "1.60", keys.pub, dir, site.authority()});
        if (auto failed = updater.check()) {
            std::fprintf(stderr, "check: %s\n", failed->text.c_str());
            return 1;
        }
        ours.push_back(timedMs([&] { updater.download(); }));
        // Any state other than "ready" ends the bench with code 1 and the updater's error text.
        if (updater.info().state != "ready") {
            std::fprintf(stderr, "download: %s\n", updater.info().error.c_str());
            return 1;
        }
        plain.push_back(timedMs([&] { plainDownload(site.url("/program"), work / "ca.pem", work / "plain"); }));
        const auto file = updater.readyFile().value();
        // copyFile writes a temporary file, flushes it and renames it over the target; plainCopy
        // below writes the target directly with one fsync.
        install.push_back(timedMs([&] { (void)copyFile(file, work / "installed"); }));
        copy.push_back(timedMs([&] { plainCopy(file, work / "copied"); }));
        fs::remove_all(dir);
    }
    for (int i = 0; i < 3; ++i) {
        std::string log;
        // Each log grows line by line until it holds at least 1 MiB.
        for (int line = 0; log.size() < (1u << 20); ++line)
            log += "2026-12-17 05:00:00 WARN Проверка обновлений: нет связи с сайтом обновлений, попытка " + std::to_string(line) + "\n";
        test::put(work / "logs" / ("журнал." + std::to_string(i) + ".log"), log);
    }
    fs::create_directories(work / "docs");
    for (int round = 0; round < rounds; ++round) {
        // The time passed in moves 60 s forward each round.
        bundle.push_back(timedMs([&] {
            (void)saveSupportBundle(work / "docs", work / "logs", "Урокодел 1.60", "/home/анна", std::time(nullptr) + round * 60);
        }));
        reading.push_back(timedMs([&] {
            for (int i = 0; i < 3; ++i) (void)readFile(work / "logs" / ("журнал." + std::to_string(i) + ".log"));
        }));
    }
    const auto row = [](const char* what, double a, double b) {
        // Prints the ratio a / b: for example, 1200 ms against 1000 ms gives 1.20.
        std::printf("%-58s %9.1f ms ÷ %9.1f ms = %5.2f\n", what, a, b, a / b);
    };
    std::printf("medians of %d rounds\n", rounds);
    row("download + verify 100 MiB ÷ libcurl to disk", median(ours), median(plain));
    row("install (atomic copy, 100 MiB) ÷ copy + fsync", median(install), median(copy));
    row("file for support, three 1 MiB logs ÷ reading them", median(bundle), median(reading));
    return 0;
}
