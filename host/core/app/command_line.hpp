#pragma once
// What the first command-line argument asks for.
#include <optional>
#include <string>
#include <vector>

namespace uk {

struct CommandLine {
    enum class Mode { Normal, SelfTest, Uninstall, ApplyUpdate };
    enum class AfterUpdate { None, Tray, Quit };

    Mode mode = Mode::Normal;
    std::optional<std::string> reportPath;  // --selftest [report file]
    std::string updateTarget;               // --apply-update target
    AfterUpdate afterUpdate = AfterUpdate::None;
    bool minimized = false;                 // --minimized, only as the first argument
};

// args: the arguments after the program's own name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace uk
