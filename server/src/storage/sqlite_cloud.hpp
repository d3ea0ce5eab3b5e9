#pragma once
// The students' side of the SQLite store: links, answers, salts and the files in the cloud, which
// live as files of their own in the data folder (a 40 MiB row would pass through the page cache
// and the write-ahead log twice). Each function runs inside the caller's transaction.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/src/storage/cloud_records.hpp"
#include "server/src/storage/sqlite_db.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server::sqlite_cloud {

// Run with the schema (idempotent).
extern const char* const kSchema;

// Whether the account has room for `adding` more bytes once `replacing` bytes went (and, for a
// new link, for one more live link): Stored, TooMany or Full.
CloudWrite room(SqliteDb& db, const AccountId& account, std::int64_t adding, std::int64_t replacing, bool newLink,
                std::int64_t nowMs, const CloudCaps& caps);

CloudWrite addLink(SqliteDb& db, const AccountId& account, const NewLink& link, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps);
CloudWrite putLink(SqliteDb& db, const AccountId& account, const std::string& id, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps);
bool deleteLink(SqliteDb& db, const AccountId& account, const std::string& id);
std::optional<LinkPage> readLink(SqliteDb& db, const std::string& id, std::int64_t nowMs);
std::optional<LinkState> linkState(SqliteDb& db, const std::string& id, std::int64_t nowMs);
AnswerAdd addAnswer(SqliteDb& db, const std::string& linkId, const LinkAnswer& answer, std::int64_t nowMs,
                    const InboxCaps& caps);

// The file's row; the bytes are written before (and removed after) by the caller.
CloudWrite addBlob(SqliteDb& db, const AccountId& account, const std::string& id, std::int64_t size,
                   std::int64_t nowMs, const CloudCaps& caps);
// Whether the file is known; its read time is moved when a day old, so reading costs a write
// only once a day.
enum class BlobRow { Missing, Fresh, Stale };
BlobRow blobRow(SqliteDb& db, const std::string& id, std::int64_t nowMs);
void markBlobRead(SqliteDb& db, const std::string& id, std::int64_t nowMs);

std::string daySalt(SqliteDb& db, std::int64_t day, const std::string& fresh);

// Removes the account's links and files' rows; gives the files' names for the caller to delete.
std::vector<std::string> dropAccount(SqliteDb& db, const AccountId& account);
// Clears expired links' content, removes their rows a year later, inbox items past their time,
// files unread for too long (their names come back) and past days' salts.
std::vector<std::string> sweep(SqliteDb& db, std::int64_t nowMs, const Retention& retention);
// Removes files no row names, once an hour old: what a crash left between writing a file and its
// row (or its row's removal and the file's), and half-written temporary files.
void removeStrayFiles(SqliteDb& db, const std::filesystem::path& folder);

// The files on disk.
std::filesystem::path blobFile(const std::filesystem::path& folder, const std::string& id);
Status writeBlobFile(const std::filesystem::path& folder, const std::string& id, std::string_view data);
// Appends the file's bytes; false when there is no such file.
Result<bool> readBlobFile(const std::filesystem::path& folder, const std::string& id, std::string& into);
void removeBlobFiles(const std::filesystem::path& folder, const std::vector<std::string>& ids);

}  // namespace uk::server::sqlite_cloud
