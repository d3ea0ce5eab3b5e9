#pragma once
// Title and text of a desktop notification as the notification service takes them: cut to the
// lengths a balloon shows, and the body escaped, since the service reads it as markup.
#include <cstddef>
#include <string>
#include <string_view>

namespace uk {

constexpr std::size_t notifyTitleMax = 63;  // letters (code points), not bytes
constexpr std::size_t notifyTextMax = 255;

// The first `maxLetters` code points of `text`; a malformed byte counts as one letter and is kept.
std::string_view cutLetters(std::string_view text, std::size_t maxLetters);

// &, <, >, " and ' as entities, everything else as it is.
std::string escapeMarkup(std::string_view text);

struct NotifyText {
    std::string title;  // the summary: plain text for the service
    std::string body;   // cut, then escaped
};

NotifyText notifyText(std::string_view title, std::string_view text);

}  // namespace uk
