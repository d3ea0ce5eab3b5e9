#pragma once
// The server's log: one line per event on standard error (the service manager keeps it), each with
// the UTC time and the level. Tests pass their own sink.
#include <functional>
#include <string>
#include <string_view>

namespace uk::server {

enum class Level { Info, Warn, Error };

using LogSink = std::function<void(Level level, std::string_view message)>;

// Writes "2025-03-05T09:30:00.123Z INFO  message" lines to standard error; safe from any thread.
LogSink stderrLog();

// One line per answer: method, path, status, bytes in and out, milliseconds, and for a failure of
// the server itself its cause. Never the query, a header or a body: they hold pairing hashes,
// credentials and the users' texts. The names of links and files are hashed (pathForLog).
// Characters outside printable ASCII become "?".
std::string accessLine(std::string_view method, std::string_view path, int status, std::size_t bytesIn,
                       std::size_t bytesOut, double milliseconds, std::string_view cause = {});

}  // namespace uk::server
