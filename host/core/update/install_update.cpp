/*
 * Self-update in two steps. startUpdate, in the running program, launches the verified download
 * detached with --apply-update and the target path, adding --tray or --quit for the mode.
 * applyUpdate then runs inside that download. It refuses any target that is neither the installed
 * program nor a regular file named kProgramName, waits for the old program to exit, copies itself
 * over the target with retries, writes the version record and starts the target again unless told
 * to quit. Each failure in applyUpdate is shown through showError and ends with exit code 1.
 */
#include "host/core/update/install_update.hpp"

#include <sys/statvfs.h>

#include <thread>

#include "common/files.hpp"
#include "host/core/app/folders.hpp"
#include "host/core/desktop/detached.hpp"
#include "host/core/desktop/install.hpp"

namespace uk {

namespace fs = std::filesystem;

// readyFile hashes the download again, so a file changed on disk since it was verified is never
// launched; the mode words become flags that the new program reads back as
// CommandLine::AfterUpdate.
Status startUpdate(const Updater& updater, const fs::path& target, const std::string& mode, Logger& log) {
    const auto file = updater.readyFile();
    if (!file) return file.error();
    std::vector<std::string> args{"--apply-update", target.string()};
    if (mode == "tray") args.push_back("--tray");
    if (mode == "quit") args.push_back("--quit");
    // A data folder on a disk mounted without the right to run programs is a setting, not a fault.
    struct statvfs disk {};
    // The check runs on the download's own folder; if statvfs itself fails, the check is skipped
    // and the launch is tried anyway.
    if (::statvfs(file.value().parent_path().c_str(), &disk) == 0 && (disk.f_flag & ST_NOEXEC))
        return fail("папка данных лежит на диске, с которого нельзя запускать программы (noexec): скачайте новую "
                    "версию с сайта и запустите её");
    // The new program runs with the download's folder as its working folder, while this one keeps
    // running; applyUpdate waits for it to exit.
    if (auto failed = startDetached(file.value(), args, file.value().parent_path()))
        return fail("не удалось запустить установку обновления");
    log.write(Level::Info, "Установка обновления " + updater.info().version + " (" + mode + ")");
    return ok();
}

int applyUpdate(const fs::path& target, CommandLine::AfterUpdate after, const ApplyServices& s) {
    const auto pause = [&](std::chrono::milliseconds ms) {
        if (s.pause) s.pause(ms);
        else std::this_thread::sleep_for(ms);
    };
    const auto refuse = [&](const std::string& cause) {
        s.showError("Не удалось обновить программу: " + cause + "\n\nСкачайте новую версию с сайта и запустите её.");
        return 1;
    };
    // Only the program itself is ever written over, whatever path the command line names.
    std::error_code ec;
    // weakly_canonical resolves dots and links in the parts that exist, so two spellings of the
    // installed path compare equal; an error on either side counts as not installed.
    const auto clean = fs::weakly_canonical(target, ec);
    const bool isInstalled = !ec && clean == fs::weakly_canonical(s.installed, ec);
    // symlink_status does not follow links, so a link that carries the program's name is refused
    // rather than followed to another file.
    const auto status = fs::symlink_status(target, ec);
    if (!isInstalled && !(fs::is_regular_file(status) && target.filename() == kProgramName))
        return refuse("это не программа Урокодел: " + target.string());

    // At most 60 pauses of half a second, about 30 seconds; after that the copy is tried anyway.
    for (int i = 0; i < 60 && !s.oldProgramGone(); ++i) pause(std::chrono::milliseconds(500));
    Status copied = fail("");
    // Up to ten tries half a second apart, since the old file may still be busy just after its
    // program exits; if all ten fail, copied holds the last failure.
    for (int i = 0; i < 10; ++i) {
        if (i > 0) pause(std::chrono::milliseconds(500));
        if (!(copied = copyFile(s.self, target))) break;
    }
    if (copied) return refuse(copied->text);
    // The version record is written only over the installed place, and its failure is ignored.
    if (isInstalled && !s.record.empty()) (void)writeInstallRecord(s.record, s.version);
    if (after == CommandLine::AfterUpdate::Quit) return 0;
    std::vector<std::string> args;
    if (after == CommandLine::AfterUpdate::Tray) args.push_back("--minimized");
    if (auto failed = startDetached(target, args, target.parent_path()))
        return refuse("не удалось запустить новую версию: " + failed->text);
    return 0;
}

}  // namespace uk
