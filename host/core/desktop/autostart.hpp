#pragma once
// Starting with the desktop session, hidden in the tray: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/urokodel.desktop) whose Exec starts the program with --minimized.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "host/core/app/environment.hpp"

namespace uk {

struct AutostartPlace {
    std::filesystem::path entry;   // the .desktop file
    std::filesystem::path target;  // the program the entry starts
    std::filesystem::path self;    // this executable: an entry starting it counts as ours too
};

// The installed program when it exists, else this executable.
std::filesystem::path autostartTarget(const std::filesystem::path& installed, const std::filesystem::path& self);
// Where the entry lives and what it starts, for this user; `self` is this process's executable.
Result<AutostartPlace> autostartPlace(const Environment& env, const std::filesystem::path& self);
// This process's executable.
Result<std::filesystem::path> thisExecutable();

// The Exec value for program + args, every argument quoted and escaped by the desktop entry
// rules; a line feed cannot be written in an entry and is refused.
Result<std::string> execValue(const std::vector<std::string>& argv);
// Reads an Exec value back into its arguments (%% as %); nothing for a value that breaks the rules.
std::optional<std::vector<std::string>> execArguments(std::string_view value);

// The whole entry for the target.
Result<std::string> autostartEntryText(const std::filesystem::path& target);

// True only for an existing entry that starts this program and is not turned off.
bool getAutostart(const AutostartPlace& place);
// Off when the entry does not exist is no error.
Status setAutostart(const AutostartPlace& place, bool on);

}  // namespace uk
