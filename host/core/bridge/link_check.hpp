#pragma once
// The check every address passes before it leaves the program for a browser or another program.
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace uk {

// The address as it may be opened (blanks as "%20"), or "такую ссылку открыть нельзя".
Result<std::string> cleanURL(std::string_view address);

}  // namespace uk
