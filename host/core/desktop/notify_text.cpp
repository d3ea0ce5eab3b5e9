/*
 * Shapes a notification's title and body. cutLetters counts code points with nextCodePoint,
 * escapeMarkup turns markup characters into entities, and notifyText cuts both parts but escapes
 * only the body.
 */
#include "host/core/desktop/notify_text.hpp"

#include "common/utf8.hpp"

namespace uk {

std::string_view cutLetters(std::string_view text, std::size_t maxLetters) {
    std::size_t pos = 0;
    for (std::size_t letters = 0; letters < maxLetters && pos < text.size(); ++letters)
        if (!nextCodePoint(text, pos)) ++pos;
    return text.substr(0, pos);
}

std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The body is cut before escaping, so an entity is never cut in half.
NotifyText notifyText(std::string_view title, std::string_view text) {
    return {std::string(cutLetters(title, notifyTitleMax)), escapeMarkup(cutLetters(text, notifyTextMax))};
}

}  // namespace uk
