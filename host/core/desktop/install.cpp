#include "host/core/desktop/install.hpp"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/files.hpp"
#include "host/core/desktop/autostart.hpp"

namespace uk {

namespace fs = std::filesystem;

InstallPlaces installPlaces(const Folders& folders) {
    const fs::path dataHome = folders.data.parent_path();
    return InstallPlaces{folders.program(), folders.program().parent_path() / "install.json",
                         dataHome / "icons" / "hicolor" / "scalable" / "apps" / "urokodel.svg",
                         dataHome / "applications" / "urokodel.desktop", folders.desktop / "urokodel.desktop"};
}

bool runningInstalled(const fs::path& self, const InstallPlaces& places) {
    std::error_code ec;
    const auto a = fs::weakly_canonical(self, ec);
    if (ec) return true;  // a program that cannot find itself has nothing to install
    const auto b = fs::weakly_canonical(places.program, ec);
    if (!ec && a == b) return true;
    // A copy in a folder the user cannot write (installed by the system's packages).
    return ::access(a.parent_path().c_str(), W_OK) != 0;
}

Result<std::string> menuEntryText(const fs::path& program) {
    auto exec = execValue({program.string()});
    auto uninstall = execValue({program.string(), "--uninstall"});
    if (!exec) return exec.error();
    if (!uninstall) return uninstall.error();
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Урокодел\n"
           "Comment=Журнал репетитора: ученики, расписание, оплаты\n"
           "Exec=" + exec.value() + "\n"
           "Icon=urokodel\n"
           "Terminal=false\n"
           "Categories=Office;Education;\n"
           "StartupWMClass=urokodel\n"
           "Actions=uninstall;\n"
           "\n"
           "[Desktop Action uninstall]\n"
           "Name=Удалить\n"
           "Exec=" + uninstall.value() + "\n";
}

Status install(const fs::path& self, const InstallPlaces& places, const std::string& version, const std::string& iconSvg) {
    std::error_code ec;
    fs::create_directories(places.program.parent_path(), ec);
    if (ec) return fail("не удалось создать папку " + systemMessage(places.program.parent_path(), ec.value()));
    if (auto failed = copyFile(self, places.program)) return failed;

    // The rest only makes the program easier to find: each may fail on its own.
    const auto place = [](const fs::path& file, fs::perms mode, const std::string& text) {
        std::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
        (void)writeAtomic(file, mode, text);
    };
    if (!iconSvg.empty()) place(places.icon, fs::perms(0644), iconSvg);
    if (auto entry = menuEntryText(places.program)) {
        place(places.menuEntry, fs::perms(0644), entry.value());
        // A desktop launches only entries it may execute.
        if (fs::is_directory(places.desktopEntry.parent_path(), ec)) place(places.desktopEntry, fs::perms(0755), entry.value());
    }
    (void)writeInstallRecord(places.record, version);
    return ok();
}

Status writeInstallRecord(const fs::path& record, const std::string& version) {
    return writeAtomic(record, fs::perms(0644), nlohmann::json{{"version", version}}.dump(2) + "\n");
}

void uninstall(const InstallPlaces& places) {
    // fs::remove takes a link itself away, never what it points to.
    for (const auto& file : {places.desktopEntry, places.menuEntry, places.icon, places.record, places.program}) {
        std::error_code ignored;
        if (fs::is_directory(fs::symlink_status(file, ignored))) continue;
        fs::remove(file, ignored);
    }
    std::error_code ignored;
    fs::remove(places.program.parent_path(), ignored);  // only when nothing else is left in it
}

}  // namespace uk
