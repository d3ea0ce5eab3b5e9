#pragma once
// Whether a text is a JSON document the page's JSON.parse would read.
#include <cstddef>
#include <string_view>

namespace uk {

bool isValidJson(std::string_view text);

// Whether no array or object in the text lies more than `maxDepth` levels deep (the outermost is
// level 1). One pass over the brackets outside strings, so it is safe on any text, JSON or not,
// before a parser builds a tree whose copies and printing would recurse that deep.
bool nestsAtMost(std::string_view text, std::size_t maxDepth);

}  // namespace uk
