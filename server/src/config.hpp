#pragma once
// The server's settings: a JSON file (--config) overridden by the command line. The PostgreSQL
// address may hold a password, so it can also come from the environment (UROKODEL_DB) or the file
// instead of the command line, which every user of the machine can read.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "server/src/api/api.hpp"
#include "server/src/http/connection_limits.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server {

struct ServerConfig {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8480;
    std::filesystem::path data;  // the SQLite store's folder
    std::string db;              // postgresql://…; when set, used instead of `data`
    // The server's key (server_key.hpp): by default `data`/server.key; with PostgreSQL it must be
    // named, the same file for every process.
    std::filesystem::path keyFile;
    unsigned workers = 8;
    std::string clientAddressHeader;
    ApiSettings api;      // `notice` (the status report's answer) and the limits per address and account
    Retention retention;  // of the programs' reports
    ConnectionLimits connections;
    std::string reports;  // --reports KIND: print the stored reports and exit
    bool help = false;
};

// `environmentDb`: the value of UROKODEL_DB, if any.
Result<ServerConfig> parseConfig(const std::vector<std::string>& args, const std::optional<std::string>& environmentDb);

extern const char* const kUsage;

}  // namespace uk::server
