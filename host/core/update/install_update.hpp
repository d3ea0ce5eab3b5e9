#pragma once
// Installing a downloaded version: this program starts the download with --apply-update, which
// waits for this program to end, copies itself over it and starts it again.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "common/result.hpp"
#include "host/core/app/command_line.hpp"
#include "host/core/app/logger.hpp"
#include "host/core/update/updater.hpp"

namespace uk {

// mode "tray" or "quit" comes back hidden or not at all; anything else reopens the window.
Status startUpdate(const Updater& updater, const std::filesystem::path& target, const std::string& mode, Logger& log);

// What the new program needs from the desktop while it installs itself.
struct ApplyServices {
    std::filesystem::path self;       // this (the new) program
    std::filesystem::path installed;  // the installed program's place, which may not exist
    // True once no other copy holds the single-instance lock (it is released again at once).
    std::function<bool()> oldProgramGone;
    std::function<void(const std::string&)> showError;
    std::function<void(std::chrono::milliseconds)> pause;  // empty: sleep
    std::filesystem::path record;  // the installed copy's version record
    std::string version;           // this program's
};

// The --apply-update step in the new program; returns the exit code.
int applyUpdate(const std::filesystem::path& target, CommandLine::AfterUpdate after, const ApplyServices& services);

}  // namespace uk
