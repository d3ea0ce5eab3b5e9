#pragma once
#include <cstddef>
#include <string_view>

namespace uk::server {

// Whether the text is standard Base64 (with padding) of at least `minBytes` bytes. The server keeps
// sealed values as they came and puts them into answers without escaping, so it checks the
// alphabet instead of decoding megabytes it never reads.
bool isBase64Text(std::string_view text, std::size_t minBytes);

}  // namespace uk::server
