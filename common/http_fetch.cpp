/*
 * Sends one HTTP request on a fresh libcurl handle. fetch builds the header list and options, then
 * runs the transfer; during it, collect receives the body, collectHeader fills the answer's
 * headers, checkCancel polls the caller's flag, and addTrust extends the certificate store. A stop
 * requested by the body receiver outranks libcurl's own code. A cancel gives "запрос отменён". A
 * write error caused by maxBody still yields the cut answer.
 */
#include "common/http_fetch.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <cctype>
#include <memory>
#include <optional>

namespace uk {

namespace {

// State shared with collect for one transfer; it lives on fetch's stack, so it outlives
// curl_easy_perform.
struct Sink {
    FetchAnswer* answer;
    std::size_t max;
    const FetchRequest* request;
    CURL* curl;
    Status stopped;  // what the receiver said when it stopped the transfer
};

// Returning fewer bytes than were offered makes libcurl end the transfer with a write error.
// Example: maxBody 10, 8 bytes held, a piece of 5 arrives: 2 are kept, cut is set, 0 is returned.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->request->onBody) {
        curl_off_t announced = -1;
        curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        sink->stopped = sink->request->onBody(std::string_view(data, n), announced);
        // A failed Status stops the transfer; fetch returns that Status instead of libcurl's write
        // error.
        return sink->stopped ? 0 : n;
    }
    std::string& body = sink->answer->body;
    if (body.size() + n > sink->max) {
        body.append(data, sink->max - body.size());
        sink->answer->cut = true;
        return 0;  // stops the transfer: the rest is not read
    }
    body.append(data, n);
    return n;
}

// Adds the call's own certificates to the system's store that libcurl has just loaded.
CURLcode addTrust(CURL*, void* sslContext, void* user) {
    const auto* pem = static_cast<const std::string*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())), BIO_free);
    int added = 0;
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        // Only certificates the store accepted are counted; the store keeps its own reference, so
        // each parsed copy is freed here.
        added += X509_STORE_add_cert(store, cert) == 1;
        X509_free(cert);
    }
    ERR_clear_error();  // the end of the text reads as an error
    // Without a single usable certificate the connection setup fails rather than trusting the
    // system store alone.
    return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// One header line at a time; a new status line (after "100 Continue") starts the set again.
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* headers = static_cast<std::map<std::string, std::string>*>(user);
    const std::string_view line(data, size * count);
    // Only the final answer's headers remain; a repeated name keeps its last value.
    if (line.rfind("HTTP/", 0) == 0) headers->clear();
    // Lines with no colon, such as the status line and the blank end line, add nothing.
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
        (*headers)[name] = std::string(value);
    }
    return size * count;
}

int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Nonzero makes libcurl abort with CURLE_ABORTED_BY_CALLBACK; the check runs as the transfer
    // progresses.
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

void initOnce() {
    static const CURLcode ready = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)ready;
}

}  // namespace

Result<FetchAnswer> fetch(const FetchRequest& request) {
    initOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return fail("не удалось подготовить запрос");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    for (const auto& h : request.headers) {
        curl_slist* next = curl_slist_append(headers.get(), h.c_str());
        if (!next) return fail("не удалось подготовить запрос");
        (void)headers.release();  // `next` is the same list, grown
        // On a failed append the old list is still owned here and freed by the early return.
        headers.reset(next);
    }
    FetchAnswer answer;
    CURL* c = curl.get();
    Sink sink{&answer, request.maxBody, &request, c, ok()};
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a 3xx answer is returned as it came.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // no alarm signals from worker threads
    // This bounds the whole call, not single waits.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    if (request.lowSpeedBytes > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, request.lowSpeedBytes);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.lowSpeedTime.count()));
    }
    if (request.cancel) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancel);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, request.cancel);
    }
    if (!request.extraTrust.empty()) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, addTrust);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &request.extraTrust);
    }
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET") curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // A POST or PUT without a body still says so (Content-Length: 0).
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
        // libcurl reads the body from request's buffer during the transfer, so request must stay
        // unchanged until perform returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &answer.headers);
    const CURLcode rc = curl_easy_perform(c);
    // Checked first: the receiver's stop also shows as a libcurl write error.
    if (sink.stopped) return *sink.stopped;
    if (rc == CURLE_ABORTED_BY_CALLBACK) return fail("запрос отменён");
    // A write error after maxBody was reached is expected: the answer so far is returned with cut
    // set.
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && answer.cut)) return fail(curl_easy_strerror(rc));
    // The status is read only once a transfer has ended without an error.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

}  // namespace uk
