// Load generator for urokodel-server: many simulated devices, each with its own account and
// connection, doing the sync cycle with a sealed journal of realistic size; or fetching one file
// from a plain static server, for comparison. Prints requests per second and latency percentiles.
//
//   server_sync_load --target 127.0.0.1:8480 --mode cycle|idle|download|page|file|answer|static
//                    [--devices 16] [--seconds 10] [--size 2097152] [--path /journal.json] [--label name]
//
// cycle:    GET /v1/sync (the whole journal, as the desktop program asks every cycle), PUT /v1/sync
//           over that revision, GET /v1/inbox
// idle:     GET /v1/sync?rev=N of an unchanged journal (no data comes back), GET /v1/inbox: the
//           cycle of a device when nothing changed, if the program sends the revision it has
// download: GET /v1/sync only
// page:     GET /v1/s/{id} of one student's page whose sealed content is --size (a cabinet)
// file:     GET /v1/b/{id} of one file in the cloud of --size
// answer:   every device (a tutor of its own) makes a homework link, then all at the same moment
//           send it one answer whose body is --size; once, not for --seconds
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
    if (o.mode != "cycle" && o.mode != "idle" && o.mode != "download" && o.mode != "page" && o.mode != "file" &&
        o.mode != "answer" && o.mode != "static")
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

// A tutor's account with its profile, as a page's link needs one.
std::string newTutor(Client& client) {
    const auto key = uk::server::test::newCredential();
    const auto profile = client.sendJson("PUT", "/v1/account", {{"boxPub", uk::server::test::sealedBlob(32)}}, key);
    if (profile.status != 200) throw std::runtime_error("PUT /v1/account: " + profile.body);
    return key;
}

std::string newLink(Client& client, const std::string& key, const char* kind, std::size_t size) {
    const auto made = client.sendJson("POST", "/v1/links",
                                      {{"kind", kind}, {"data", uk::server::test::sealedBlob(size / 4 * 3)}}, key);
    if (made.status != 200) throw std::runtime_error("POST /v1/links: " + made.body.substr(0, 200));
    return made.json()["id"];
}

// What every device of the page and file modes reads: made once, before the devices start.
std::string sharedTarget(const Options& o) {
    if (o.mode != "page" && o.mode != "file") return {};
    Client client(o.host, o.port);
    const auto key = newTutor(client);
    if (o.mode == "page") return "/v1/s/" + newLink(client, key, "cab", o.size);
    const auto stored =
        client.sendJson("POST", "/v1/blobs", {{"data", uk::server::test::sealedBlob(o.size / 4 * 3)}}, key);
    if (stored.status != 200) throw std::runtime_error("POST /v1/blobs: " + stored.body.substr(0, 200));
    return "/v1/b/" + stored.json()["id"].get<std::string>();
}

// An answer whose whole body is `size` bytes (or one less).
std::string answerOf(std::size_t size) {
    const auto nonce = uk::server::test::sealedBlob(24), epk = uk::server::test::sealedBlob(32);
    const std::string head = R"({"data":")", tail = R"(","nonce":")" + nonce + R"(","epk":")" + epk + R"("})";
    const auto data = (size - head.size() - tail.size()) / 4 * 4;
    return head + uk::server::test::sealedBlob(data / 4 * 3) + tail;
}

void device(const Options& o, const std::string& shared, Start& start, Samples& out) {
    Client client(o.host, o.port);
    const auto key = uk::server::test::newCredential();
    const bool reads = o.mode == "page" || o.mode == "file";
    const bool syncs = o.mode != "static" && o.mode != "answer" && !reads;
    // A sealed journal is Base64 of random-looking bytes; its text is `size` characters.
    const auto journal = syncs ? uk::server::test::sealedBlob(o.size / 4 * 3) : std::string();
    std::int64_t rev = 0;
    bool counting = false;
    const auto timed = [&](const char* kind, std::string_view method, const std::string& target,
                           std::string_view body, int expected) {
        const auto begin = Clock::now();
        const bool anonymous = o.mode == "static" || o.mode == "page" || o.mode == "file";
        const auto answer = client.send(method, target, body, anonymous ? "" : key);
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
    std::string answerTarget, answer;
    if (o.mode == "answer") {
        answerTarget = "/v1/s/" + newLink(client, newTutor(client), "hw", 1000);
        answer = answerOf(o.size);
    } else if (syncs) {
        put();
    }
    start.ready.arrive_and_wait();
    counting = true;
    if (o.mode == "answer") {
        const auto begin = Clock::now();
        const auto answered = client.send("POST", answerTarget, answer);
        const std::chrono::duration<double, std::milli> took = Clock::now() - begin;
        out.millis["POST /v1/s"].push_back(took.count());
        out.bytes += answer.size();
        if (answered.status != 200) ++out.failures;
        return;
    }
    while (Clock::now() < start.end) {
        if (reads) {
            timed(o.mode == "page" ? "GET /v1/s" : "GET /v1/b", "GET", shared, {}, 200);
        } else if (o.mode == "static") {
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
        const auto shared = sharedTarget(o);
        std::vector<Samples> samples(static_cast<std::size_t>(o.devices));
        {
            std::vector<std::jthread> devices;
            for (auto& s : samples) devices.emplace_back([&] { device(o, shared, start, s); });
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
            std::printf("  %-16s n=%-7zu rps=%-8.1f p50=%.1fms p90=%.1fms p95=%.1fms p99=%.1fms max=%.1fms\n",
                        kind.c_str(), values.size(), static_cast<double>(values.size()) / o.seconds,
                        percentile(values, 0.5), percentile(values, 0.9), percentile(values, 0.95),
                        percentile(values, 0.99), percentile(values, 1.0));
        return all.failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "server_sync_load: %s\n", e.what());
        return 2;
    }
}
