#pragma once
// The check every address passes before it leaves the program for a browser or another program.
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace uk {

// The address as it may be opened (blanks as "%20"), or "такую ссылку открыть нельзя".
Result<std::string> cleanURL(std::string_view address);

// A checked address with each "%" that starts no escape written as "%25", so that the desktop's
// URL parser need not guess: one lone "%" would make it re-encode every escape of the address.
std::string encodeLonePercents(std::string_view address);

}  // namespace uk
