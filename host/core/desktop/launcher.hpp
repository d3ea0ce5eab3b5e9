#pragma once
// Opening links, folders and files in other programs: the shell fills this in.
#include <filesystem>
#include <string>

#include "common/result.hpp"

namespace uk {

struct Launcher {
    // Hands a checked address to the desktop's default program (browser, mail, messenger).
    virtual Status openUrl(const std::string& url) = 0;
    // Shows a folder in the file manager.
    virtual Status openFolder(const std::filesystem::path& folder) = 0;
    // Shows the file's folder in the file manager with the file selected.
    virtual Status showInFolder(const std::filesystem::path& file) = 0;
    // Opens a file in the program the desktop has for its type. Callers check the type first;
    // a desktop without such a program shows the file in its folder.
    virtual Status openFile(const std::filesystem::path& file) { return showInFolder(file); }
    virtual ~Launcher() = default;
};

}  // namespace uk
