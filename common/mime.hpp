#pragma once
// Content types of served files, chosen by the file name's extension.
#include <string_view>

namespace uk {

// "application/octet-stream" when the extension is unknown; text types carry "charset=utf-8".
std::string_view contentTypeFor(std::string_view path);

}  // namespace uk
