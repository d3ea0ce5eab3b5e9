#pragma once
// Which of two versions ("1.60", "1.7.2") is the later one.
#include <string_view>

namespace uk {

// Parts split at "." compare as decimal numbers, a missing or unreadable part counting as 0: so
// "1.60" is newer than "1.7", and "1.6.0" is the same version as "1.6".
bool isNewerVersion(std::string_view candidate, std::string_view current);

// The shape a published version must have: one to six parts of one to nine digits.
bool isVersionText(std::string_view text);

}  // namespace uk
