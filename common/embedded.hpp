#pragma once
// A tree of files built into the executable (see cmake/Embed.cmake).
#include <span>
#include <string_view>

namespace uk {

struct EmbeddedFile {
    std::string_view path;  // relative, with "/" separators: "app.js", "img/logo.svg"
    std::string_view data;
};

using EmbeddedTree = std::span<const EmbeddedFile>;

}  // namespace uk
