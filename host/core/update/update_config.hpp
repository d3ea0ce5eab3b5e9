#pragma once
// Where the updater looks, from the product settings; tests on this computer may point it at a
// site of their own through UROKODEL_UPDATE_URL, _KEY and _CA.
#include <filesystem>

#include "host/core/app/environment.hpp"
#include "host/core/app/logger.hpp"
#include "host/core/app/product.hpp"
#include "host/core/update/updater.hpp"

namespace uk {

// A settings problem (a key that is not one) turns the updater off with a WARN line.
UpdaterConfig updaterConfig(const Product& product, const Environment& env, const std::filesystem::path& dataDir,
                            Logger& log);

// Empties the updates folder: a download left from a previous run is never installed later.
void cleanupOldUpdates(const std::filesystem::path& dataDir);

}  // namespace uk
