#pragma once
// The file for support: a description of this computer and the page's diagnostic text, and the
// tails of the program's logs, in one zip, with the home folder and secrets taken out.
#include <ctime>
#include <filesystem>
#include <string>

#include "common/result.hpp"

namespace uk {

// The last `bytes` of a file, starting after a line feed when it had to be cut.
Result<std::string> readTail(const std::filesystem::path& file, std::size_t bytes);

// Home folder → "~"; the values of Authorization headers, bearer tokens, keys, tokens and
// passwords in addresses, the user and password of an address and what follows "#" in one → "***".
std::string scrubForSupport(std::string text, const std::string& home);

// "Linux <kernel> (<distribution>)".
std::string systemLine();

// The zip itself: "сведения.txt" with `text`, then "журнал ошибок/<name>" for each *.log of
// `logsDir` in name order (its last 512 KiB), every entry scrubbed and dated `now`.
Result<std::string> supportBundleBytes(const std::filesystem::path& logsDir, const std::string& text,
                                       const std::string& home, std::time_t now);

// Writes it as "Для поддержки 2025-03-05 18-07.zip" (local time) into `docsDir`; returns the path.
Result<std::filesystem::path> saveSupportBundle(const std::filesystem::path& docsDir, const std::filesystem::path& logsDir,
                                                const std::string& text, const std::string& home, std::time_t now);

}  // namespace uk
