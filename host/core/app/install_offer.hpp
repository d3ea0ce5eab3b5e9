#pragma once
// Offering to install a downloaded program at its start, and --uninstall.
#include <filesystem>
#include <string>

#include "host/core/app/environment.hpp"
#include "host/core/app/folders.hpp"
#include "host/core/desktop/platform.hpp"

namespace uk {

enum class OfferOutcome { GoOn, End };

// Called holding the single-instance lock. End: the user cancelled, or the installed copy was
// started (the lock is released for it first). Tests of other things switch the offer off with
// UROKODEL_NO_INSTALL_OFFER.
OfferOutcome offerInstall(Platform& platform, const Folders& folders, const std::filesystem::path& self,
                          const std::string& version, const Environment& env);

// The --uninstall mode; returns the exit code.
int uninstallMode(Platform& platform, const Folders& folders, const Environment& env);

}  // namespace uk
