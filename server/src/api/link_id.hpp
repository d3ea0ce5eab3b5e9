#pragma once
// The names of links and files in the cloud. A name is all a student needs to read a page's
// ciphertext or to drop an answer into the tutor's inbox, so it is drawn from the system's
// secure random source and long enough that no one finds one by trying.
#include <string>
#include <string_view>

namespace uk::server {

// 16 letters and digits (about 95 bits), each drawn without bias.
std::string newCapabilityId();

// Letters and digits, 6 to 20 of them: what the journal keeps as a share's id.
bool isCapabilityId(std::string_view text);

}  // namespace uk::server
