/*
 * Copies the process environment into a map and answers lookups, treating an empty value as
 * absent.
 */
#include "host/core/app/environment.hpp"

#include <unistd.h>

namespace uk {

Environment Environment::fromProcess() {
    Environment env;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string item = *entry;
        const auto eq = item.find('=');
        // Entries without '=' are skipped; for a repeated name emplace keeps the first.
        if (eq != std::string::npos) env.vars.emplace(item.substr(0, eq), item.substr(eq + 1));
    }
    return env;
}

std::optional<std::string> Environment::get(const std::string& name) const {
    const auto it = vars.find(name);
    if (it == vars.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

}  // namespace uk
