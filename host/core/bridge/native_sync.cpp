/*
 * Binds the natives for the journal server, the stash and the secrets. nativeCloud answers null at
 * once and sends the request on a detached thread. The result reaches the page later through the
 * page callback __cloudDone, together with the page's request id. The remaining rows pass straight
 * to the stash or the secrets and answer their text or null.
 */
#include "host/core/bridge/native_sync.hpp"

#include <thread>

#include "host/core/net/cloud_client.hpp"

namespace uk {

using nlohmann::json;

namespace {

using T = ParamType;

Result<json> orText(const Result<std::string>& value) {
    if (!value) return value.error();
    return json(value.value());
}

json resultObject(const Result<CloudAnswer>& answer) {
    // A failure becomes data rather than an error, since the page only learns of it through the
    // callback: {"error": text} or {"status": ..., "body": ...}.
    if (!answer) return json{{"error", answer.error().text}};
    return json{{"status", answer.value().status}, {"body", answer.value().body}};
}

}  // namespace

Status bindSyncNatives(Dispatcher& bridge, const SyncServices& s) {
    struct Row {
        const char* name;
        std::vector<ParamType> params;
        Handler handler;
    };
    const Row rows[] = {
        {"nativeCloud", {T::Text, T::Text, T::Text, T::Text},
         [s](const Args& a) -> Result<json> {
             if (!s.page) return fail("ответ сервера журнала некуда передать");
             // Taken on the window's thread, as PagePort requires, before the thread starts.
             const PageCallback done = s.page->callerCallback();
             // The credential is read here, on the window's thread; the request only carries it.
             auto key = s.secrets.Get("sync-key");
             if (!key) return key.error();
             // Only the derived credential, not the key, goes into the client.
             const std::string credential = accountCredential(key.value());
             CloudClient client{s.server, [credential] { return credential; }};
             // Every argument is copied into the thread, which owns its client; once the window is
             // gone the callback does nothing.
             std::thread([client = std::move(client), done, id = textArg(a, 0), method = textArg(a, 1), path = textArg(a, 2),
                          body = textArg(a, 3)] {
                 const json result = resultObject(client.Do(method, path, body));
                 // The id lets the page match this answer to its request when several are in
                 // flight.
                 done("__cloudDone", json::array({id, result}));
             }).detach();
             return json(nullptr);
         }},
        // Student links name the server by this address; no trailing "/".
        {"nativeCloudBase", {},
         [s](const Args&) -> Result<json> {
             // A server written with a trailing "//" loses both slashes; an empty server stays
             // empty.
             std::string base = s.server;
             while (!base.empty() && base.back() == '/') base.pop_back();
             return json(base);
         }},
        {"nativeStashGet", {T::Text}, [s](const Args& a) { return orText(s.stash.Get(textArg(a, 0))); }},
        {"nativeStashSet", {T::Text, T::Text}, [s](const Args& a) { return orNull(s.stash.Set(textArg(a, 0), textArg(a, 1))); }},
        {"nativeSecretGet", {T::Text}, [s](const Args& a) { return orText(s.secrets.Get(textArg(a, 0))); }},
        {"nativeSecretSet", {T::Text, T::Text},
         [s](const Args& a) { return orNull(s.secrets.Set(textArg(a, 0), textArg(a, 1))); }},
    };
    for (const auto& row : rows)
        if (auto err = bridge.bind(row.name, row.params, row.handler)) return err;
    return ok();
}

}  // namespace uk
