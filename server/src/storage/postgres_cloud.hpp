#pragma once
// The students' side of the PostgreSQL store: links, answers, salts and the files in the cloud.
// Server processes on several machines share no disk, so a file's bytes are rows of chunks.
// Each function runs inside the caller's transaction, which holds the account's row lock where a
// size is counted (see postgres_storage.cpp for the locking order).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pqxx/pqxx>

#include "server/src/storage/cloud_records.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server::postgres_cloud {

// Run with the schema (idempotent).
extern const char* const kSchema;

CloudWrite addLink(pqxx::work& tx, const AccountId& account, const NewLink& link, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps);
CloudWrite putLink(pqxx::work& tx, const AccountId& account, const std::string& id, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps);
bool deleteLink(pqxx::work& tx, const AccountId& account, const std::string& id);
std::optional<LinkPage> readLink(pqxx::transaction_base& tx, const std::string& id, std::int64_t nowMs);
std::optional<LinkState> linkState(pqxx::transaction_base& tx, const std::string& id, std::int64_t nowMs);
AnswerAdd addAnswer(pqxx::work& tx, const std::string& linkId, const LinkAnswer& answer, std::int64_t nowMs,
                    const InboxCaps& caps);

CloudWrite addBlob(pqxx::work& tx, const AccountId& account, const std::string& id, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps);
// Appends the file's bytes to `into`, a chunk at a time; false when there is no such file.
bool readBlob(pqxx::connection& c, const std::string& id, std::int64_t nowMs, std::string& into);

std::string daySalt(pqxx::work& tx, std::int64_t day, const std::string& fresh);

void dropAccount(pqxx::work& tx, const AccountId& account);
void sweep(pqxx::work& tx, std::int64_t nowMs, const Retention& retention);

}  // namespace uk::server::postgres_cloud
