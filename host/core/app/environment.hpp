#pragma once
// The process environment as a value, so start-up and folder discovery can be tested with any.
#include <map>
#include <optional>
#include <string>

namespace uk {

struct Environment {
    std::map<std::string, std::string> vars;

    static Environment fromProcess();
    // Unset and empty count the same, as the desktop conventions treat them.
    std::optional<std::string> get(const std::string& name) const;
};

}  // namespace uk
