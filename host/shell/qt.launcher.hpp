#pragma once
// Opens links, folders and files through the desktop, never through a shell command line.
#include "host/core/desktop/launcher.hpp"

namespace uk {

class QtLauncher : public Launcher {
public:
    Status openUrl(const std::string& url) override;
    Status openFolder(const std::filesystem::path& folder) override;
    Status showInFolder(const std::filesystem::path& file) override;
    Status openFile(const std::filesystem::path& file) override;
};

}  // namespace uk
