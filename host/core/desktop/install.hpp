#pragma once
// Installing the downloaded program for this user: a copy in the data folder, an icon, an entry
// in the applications menu (with "Удалить") and on the desktop, and a record of the version.
// Uninstalling removes exactly these and leaves the journal where it is.
#include <filesystem>
#include <string>

#include "common/result.hpp"
#include "host/core/app/folders.hpp"

namespace uk {

struct InstallPlaces {
    std::filesystem::path program;       // the installed program
    std::filesystem::path record;        // install.json beside it: the installed version
    std::filesystem::path icon;          // in the user's icon theme
    std::filesystem::path menuEntry;     // the applications menu
    std::filesystem::path desktopEntry;  // on the desktop
};

InstallPlaces installPlaces(const Folders& folders);

// This process runs the installed copy (paths compared after resolving links), or a copy the
// user cannot replace (a system package): either way there is nothing to install or update.
bool runningInstalled(const std::filesystem::path& self, const InstallPlaces& places);

// The menu entry's text: the program, its icon, and an "Удалить" action.
Result<std::string> menuEntryText(const std::filesystem::path& program);

// Copies `self` in (a failure is the result); the icon, entries and record follow, their own
// failures ignored. `iconSvg` may be empty.
Status install(const std::filesystem::path& self, const InstallPlaces& places, const std::string& version,
               const std::string& iconSvg);

// install.json: {"version": …}, rewritten when an update replaces the installed copy.
Status writeInstallRecord(const std::filesystem::path& record, const std::string& version);

// Removes what install made, never following a link, and the program's folder when empty.
void uninstall(const InstallPlaces& places);

}  // namespace uk
