#pragma once
#include <string>
#include <string_view>

namespace uk::server {

// The path as the log shows it. A link's or a file's name in the cloud is the key to it (whoever
// knows it reads the page's ciphertext and may answer into the tutor's inbox), so in /s/, /v1/s/,
// /v1/b/ and /v1/links/ paths the name becomes "#" and 8 hex digits of its SHA-256: one request
// can still be told from another, the name cannot be read back. A segment with a dot is a page
// file ("student.js"), never a name, and stays.
std::string pathForLog(std::string_view path);

}  // namespace uk::server
