/*
 * Turns the arguments after the program name into a CommandLine, deciding the mode only from the
 * first argument; anything unrecognised leaves the defaults.
 */
#include "host/core/app/command_line.hpp"

namespace uk {

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // With no arguments the mode stays Normal.
    if (args.empty()) return cl;
    const std::string& first = args[0];
    if (first == "--selftest") {
        cl.mode = CommandLine::Mode::SelfTest;
        if (args.size() > 1) cl.reportPath = args[1];
    } else if (first == "--uninstall") {
        cl.mode = CommandLine::Mode::Uninstall;
    } else if (first == "--apply-update") {
        // Without a target the switch means nothing and the program starts as usual.
        if (args.size() > 1) {
            cl.mode = CommandLine::Mode::ApplyUpdate;
            cl.updateTarget = args[1];
            // Only the third argument is read for what follows an update; any other word leaves
            // AfterUpdate::None.
            if (args.size() > 2 && args[2] == "--tray") cl.afterUpdate = CommandLine::AfterUpdate::Tray;
            if (args.size() > 2 && args[2] == "--quit") cl.afterUpdate = CommandLine::AfterUpdate::Quit;
        }
    } else if (first == "--minimized") {
        cl.minimized = true;
    }
    return cl;
}

}  // namespace uk
