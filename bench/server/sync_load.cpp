// Load generator for urokodel-server: many simulated devices, each with its own account and
// connection, doing the sync cycle with a sealed journal of realistic size; or fetching one file
// from a plain static server, for comparison. Prints requests per second and latency percentiles.
//
//   server_sync_load --target 127.0.0.1:8480 --mode cycle|idle|download|static [--devices 16]
//                    [--seconds 10] [--size 2097152] [--path /journal.json] [--label name]
//
// cycle:    GET /v1/sync (the whole journal, as the desktop program asks every cycle), PUT /v1/sync
//           over that revision, GET /v1/inbox
// idle:     GET /v1/sync?rev=N of an unchanged journal (no data comes back), GET /v1/inbox: the
//           cycle of a device when nothing changed, if the program sends the revision it has
// download: GET /v1/sync only
// static:   GET --path
#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/support/fakes.hpp"
#include "server/tests/support/http_client.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using uk::server::test::Client;

struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8480;
    std::string mode = "cycle";
    int devices = 16;
    double seconds = 10;
    std::size_t size = 2u << 20;
    std::string path = "/journal.json";
    std::string label;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--target") {
            const auto colon = value.rfind(':');
            o.host = value.substr(0, colon);
            o.port = static_cast<std::uint16_t>(std::stoi(value.substr(colon + 1)));
        } else if (name == "--mode") o.mode = value;
        else if (name == "--devices") o.devices = std::stoi(value);
        else if (name == "--seconds") o.seconds = std::stod(value);
        else if (name == "--size") o.size = std::stoul(value);
        else if (name == "--path") o.path = value;
        else if (name == "--label") o.label = value;
        else throw std::runtime_error("unknown option " + name);
    }
    if (o.mode != "cycle" && o.mode != "idle" && o.mode != "download" && o.mode != "static")
        throw std::runtime_error("bad --mode");
    if (o.label.empty()) o.label = o.mode;
    return o;
}

struct Samples {
    std::map<std::string, std::vector<double>> millis;  // by request kind
    long failures = 0;
    std::size_t bytes = 0;
};

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<long>(k), values.end());
    return values[k];
}

// Every device first puts its journal on the server; the clock starts when all have.
struct Start {
    struct Go {
        Start* start;
        void operator()() noexcept {
            start->begin = Clock::now();
            start->end = start->begin + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(start->seconds));
        }
    };
    explicit Start(const Options& o) : seconds(o.seconds), ready(o.devices, Go{this}) {}

    double seconds;
    Clock::time_point begin, end;
    std::barrier<Go> ready;
};

void device(const Options& o, Start& start, Samples& out) {
    Client client(o.host, o.port);
    const auto key = uk::server::test::newCredential();
    // A sealed journal is Base64 of random-looking bytes; its text is `size` characters.
    const auto journal = uk::server::test::sealedBlob(o.size / 4 * 3);
    std::int64_t rev = 0;
    bool counting = false;
    const auto timed = [&](const char* kind, std::string_view method, const std::string& target,
                           std::string_view body, int expected) {
        const auto begin = Clock::now();
        const auto answer = client.send(method, target, body, o.mode == "static" ? "" : key);
        const std::chrono::duration<double, std::milli> took = Clock::now() - begin;
        if (counting) {
            out.millis[kind].push_back(took.count());
            out.bytes += answer.body.size() + body.size();
            if (answer.status != expected) ++out.failures;
        }
        return answer;
    };
    const auto put = [&] {
        const auto body = R"({"baseRev":)" + std::to_string(rev) + R"(,"data":")" + journal + R"("})";
        const auto answer = timed("PUT /v1/sync", "PUT", "/v1/sync", body, 200);
        if (answer.status == 200) rev = answer.json()["rev"];
    };
    if (o.mode != "static") put();
    start.ready.arrive_and_wait();
    counting = true;
    while (Clock::now() < start.end) {
        if (o.mode == "static") {
            timed("GET static", "GET", o.path, {}, 200);
        } else if (o.mode == "idle") {
            timed("GET /v1/sync?rev", "GET", "/v1/sync?rev=" + std::to_string(rev), {}, 200);
            timed("GET /v1/inbox", "GET", "/v1/inbox", {}, 200);
        } else {
            timed("GET /v1/sync", "GET", "/v1/sync", {}, 200);
            if (o.mode == "cycle") {
                put();
                timed("GET /v1/inbox", "GET", "/v1/inbox", {}, 200);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const auto o = parse(argc, argv);
        Start start(o);
        std::vector<Samples> samples(static_cast<std::size_t>(o.devices));
        {
            std::vector<std::jthread> devices;
            for (auto& s : samples) devices.emplace_back([&] { device(o, start, s); });
        }
        Samples all;
        for (auto& s : samples) {
            all.failures += s.failures;
            all.bytes += s.bytes;
            for (auto& [kind, values] : s.millis)
                all.millis[kind].insert(all.millis[kind].end(), values.begin(), values.end());
        }
        std::size_t total = 0;
        for (auto& [kind, values] : all.millis) total += values.size();
        std::printf("%-22s devices=%d size=%zu requests=%zu failures=%ld rps=%.1f MB/s=%.1f\n", o.label.c_str(),
                    o.devices, o.size, total, all.failures, static_cast<double>(total) / o.seconds,
                    static_cast<double>(all.bytes) / o.seconds / 1e6);
        for (auto& [kind, values] : all.millis)
            std::printf("  %-16s n=%-7zu rps=%-8.1f p50=%.1fms p90=%.1fms p99=%.1fms max=%.1fms\n", kind.c_str(),
                        values.size(), static_cast<double>(values.size()) / o.seconds, percentile(values, 0.5),
                        percentile(values, 0.9), percentile(values, 0.99), percentile(values, 1.0));
        return all.failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "server_sync_load: %s\n", e.what());
        return 2;
    }
}
