#pragma once
// Where the program keeps its data and the user's documents.
#include <filesystem>

#include "common/result.hpp"
#include "host/core/app/environment.hpp"

namespace uk {

// The program's file name wherever it is installed (a download may be named otherwise).
inline constexpr const char* kProgramName = "urokodel";

struct Folders {
    std::filesystem::path data;  // $XDG_DATA_HOME/Urokodel
    std::filesystem::path docs;  // "Урокодел" in the user's documents folder
    std::filesystem::path config;  // $XDG_CONFIG_HOME, the user's settings folder (autostart lives there)
    std::filesystem::path desktop;  // the desktop's folder as user-dirs.dirs names it, else ~/Desktop

    std::filesystem::path journal() const { return data / "journal.json"; }
    std::filesystem::path logs() const { return data / "logs"; }
    std::filesystem::path webview() const { return data / "webview"; }
    // The program's place once installed (and what updates and autostart then start).
    std::filesystem::path program() const { return data / "program" / kProgramName; }
};

// Only works out the paths.
Result<Folders> findFolders(const Environment& env);
// Finds the folders and creates both, private to the user, with missing parents.
Result<Folders> setupFolders(const Environment& env);

}  // namespace uk
