#pragma once
// Starting another program that outlives this one: no shell, its own session, its own folder.
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace uk {

Status startDetached(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder);

}  // namespace uk
