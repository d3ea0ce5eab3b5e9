#pragma once
// Whether a text is a JSON document the page's JSON.parse would read.
#include <string_view>

namespace uk {

bool isValidJson(std::string_view text);

}  // namespace uk
