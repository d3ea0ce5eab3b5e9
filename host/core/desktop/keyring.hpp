#pragma once
// The desktop's keyring (Secret Service here, the data protection service on Windows): where the
// program keeps the one key that protects its secret files. The shell implements it; tests use a
// fake. Calls block until the keyring answers and may come from any thread.
#include <optional>
#include <string>

#include "common/result.hpp"

namespace uk {

struct Keyring {
    // Nothing when there is no such entry; an error when the keyring is missing, locked or refuses.
    virtual Result<std::optional<std::string>> read(const std::string& name) = 0;
    virtual Status write(const std::string& name, const std::string& value) = 0;
    virtual ~Keyring() = default;
};

}  // namespace uk
