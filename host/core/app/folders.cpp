#include "host/core/app/folders.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "common/files.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

// XDG base folders count only when absolute; otherwise the default under HOME applies.
fs::path baseFolder(const Environment& env, const char* name, const fs::path& fallback) {
    if (auto v = env.get(name); v && fs::path(*v).is_absolute()) return *v;
    return fallback;
}

// One value of user-dirs.dirs: "$HOME/…" or an absolute path, in double quotes, with the
// shell's backslash escapes.
std::optional<fs::path> userDirValue(std::string_view raw, const fs::path& home) {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::nullopt;
    raw = raw.substr(1, raw.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
        value.push_back(raw[i]);
    }
    if (value == "$HOME") return home;
    if (value.rfind("$HOME/", 0) == 0) return home / value.substr(6);
    if (!value.empty() && value[0] == '/') return fs::path(value);
    return std::nullopt;
}

// A folder as the desktop names it in user-dirs.dirs ("XDG_DOCUMENTS_DIR"); nothing when it is not named.
std::optional<fs::path> namedUserDir(const fs::path& configHome, const fs::path& home, const std::string& name) {
    std::ifstream in(configHome / "user-dirs.dirs");
    std::optional<fs::path> found;
    const std::string key = name + "=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) != 0) continue;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
        // As in the shell, a later line wins.
        if (auto p = userDirValue(std::string_view(line).substr(key.size()), home)) found = *p;
    }
    return found;
}

// The folder itself is made 0700 at creation (mkdir, so it is never briefly open to others);
// missing parents get the usual modes. An existing folder is left as it is.
Status createPrivate(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return ok();
    fs::create_directories(dir.parent_path(), ec);
    if (ec) return fail("не удалось создать папку " + systemMessage(dir.parent_path(), ec.value()));
    if (::mkdir(dir.c_str(), 0700) != 0) {
        const int err = errno;
        if (!(err == EEXIST && fs::is_directory(dir, ec)))
            return fail("не удалось создать папку " + systemMessage(dir, err));
    }
    return ok();
}

}  // namespace

Result<Folders> findFolders(const Environment& env) {
    const auto homeVar = env.get("HOME");
    if (!homeVar || !fs::path(*homeVar).is_absolute())
        return fail("не найдена домашняя папка пользователя (переменная HOME не задана)");
    const fs::path home = *homeVar;
    const fs::path dataHome = baseFolder(env, "XDG_DATA_HOME", home / ".local" / "share");
    const fs::path configHome = baseFolder(env, "XDG_CONFIG_HOME", home / ".config");
    const fs::path documents = namedUserDir(configHome, home, "XDG_DOCUMENTS_DIR").value_or(home / "Documents");
    const fs::path desktop = namedUserDir(configHome, home, "XDG_DESKTOP_DIR").value_or(home / "Desktop");
    return Folders{dataHome / "Urokodel", documents / "Урокодел", configHome, desktop};
}

Result<Folders> setupFolders(const Environment& env) {
    auto folders = findFolders(env);
    if (!folders) return folders;
    for (const auto& dir : {folders.value().data, folders.value().docs})
        if (auto err = createPrivate(dir)) return *err;
    return folders;
}

}  // namespace uk
