/*
 * Reads and writes the desktop entry that starts the program at login, kept in the config folder's
 * autostart directory. Writing quotes the program's path and escapes it into an Exec line. Reading
 * parses only the entry's main group and undoes those escapes. It then compares the first argument
 * with the expected program or with the running one. thisExecutable reads the /proc/self/exe link.
 */
#include "host/core/desktop/autostart.hpp"

#include <system_error>

#include "common/files.hpp"
#include "host/core/app/folders.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

// Both the first line written into an entry and the only group that readKeys reads.
constexpr std::string_view group = "[Desktop Entry]";

// Inside a quoted Exec argument these four need a backslash (the desktop entry rules).
bool escapedInQuotes(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

// The escapes every string value of an entry has; a line feed is refused before this.
std::string escapeString(std::string_view raw) {
    std::string out;
    for (const char c : raw) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unescapeString(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // An unknown escape keeps its backslash, so a \" or \$ written by another tool still
        // reaches execArguments.
        default: out += '\\', out += value[i];
        }
    }
    return out;
}

// A carriage return is trimmed only at the end, which handles entries with CRLF line ends.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

struct EntryKeys {
    std::optional<std::string> exec;  // as written, escapes and all
    bool hidden = false;
    bool disabled = false;
};

// Only the main group counts; later groups (actions) have their own Exec.
EntryKeys readKeys(std::string_view text) {
    EntryKeys keys;
    // Keys that come before any group header are ignored.
    bool inMain = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line needs no line feed.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inMain = line == group;
            continue;
        }
        const auto eq = line.find('=');
        if (!inMain || eq == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, eq));
        const std::string_view value = trimmed(line.substr(eq + 1));
        // If a key is repeated, the last one wins.
        if (key == "Exec") keys.exec = std::string(value);  // execArguments undoes the escapes
        if (key == "Hidden") keys.hidden = value == "true";
        // Only the exact value "false" disables the entry; any other value leaves it enabled.
        if (key == "X-GNOME-Autostart-enabled") keys.disabled = value == "false";
    }
    return keys;
}

// equivalent fails when either path is missing, so the written paths are then compared after
// normalising: "/a/./b" equals "/a/b".
bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

// The installed copy when it exists as a regular file, otherwise the running executable.
fs::path autostartTarget(const fs::path& installed, const fs::path& self) {
    std::error_code ec;
    return fs::is_regular_file(installed, ec) ? installed : self;
}

Result<AutostartPlace> autostartPlace(const Environment& env, const fs::path& self) {
    auto folders = findFolders(env);
    if (!folders) return folders.error();
    const fs::path& config = folders.value().config;
    // The entry's file name is fixed; target is what a new entry runs, and self is also accepted
    // when an entry is read.
    return AutostartPlace{config / "autostart" / "urokodel.desktop", autostartTarget(folders.value().program(), self), self};
}

Result<fs::path> thisExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fail("не удалось найти файл программы: " + ec.message());
    return self;
}

Result<std::string> execValue(const std::vector<std::string>& argv) {
    std::string exec;
    for (const auto& arg : argv) {
        if (arg.find('\n') != std::string::npos)
            return fail("путь к программе содержит перевод строки, такой путь нельзя записать в автозапуск");
        std::string quoted = "\"";
        for (const char c : arg) {
            if (escapedInQuotes(c)) quoted += '\\';
            quoted += c;
            if (c == '%') quoted += '%';  // a lone % would start a field code
        }
        quoted += '"';
        if (!exec.empty()) exec += ' ';
        exec += quoted;
    }
    return escapeString(exec);
}

std::optional<std::vector<std::string>> execArguments(std::string_view value) {
    const std::string exec = unescapeString(value);
    std::vector<std::string> args;
    std::string current;
    // inArg marks that an argument has started, so a pair of empty quotes still yields one empty
    // argument.
    bool inArg = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') quoted = false;
            else if (c == '\\' && i + 1 < exec.size() && escapedInQuotes(exec[i + 1])) current += exec[++i];
            else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') current += exec[++i];
            else current += c;
        } else if (c == ' ') {
            // A run of blanks outside quotes ends at most one argument.
            if (inArg) args.push_back(std::move(current)), current.clear();
            inArg = false;
        } else {
            inArg = true;
            if (c == '"') quoted = true;
            else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') current += exec[++i];
            else current += c;
        }
    }
    // An unclosed quote makes the whole Exec unreadable, and getAutostart then answers false.
    if (quoted) return std::nullopt;
    if (inArg) args.push_back(std::move(current));
    return args;
}

Result<std::string> autostartEntryText(const fs::path& target) {
    auto exec = execValue({target.string()});
    if (!exec) return exec.error();
    // --minimized follows the quoted path, outside the quotes, as an argument of its own.
    return std::string(group) +
           "\n"
           "Type=Application\n"
           "Name=Урокодел\n"
           "Comment=Урокодел — напоминания об уроках\n"
           "Exec=" + exec.value() + " --minimized\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool getAutostart(const AutostartPlace& place) {
    auto text = readExisting(place.entry);
    // An entry that is missing or cannot be read counts as off.
    if (!text || !text.value()) return false;
    const EntryKeys keys = readKeys(*text.value());
    // Hidden=true or X-GNOME-Autostart-enabled=false turn autostart off even when Exec matches.
    if (keys.hidden || keys.disabled || !keys.exec) return false;
    const auto args = execArguments(*keys.exec);
    if (!args || args->empty()) return false;
    const fs::path program = args->front();
    // An entry that runs any other program counts as off.
    return samePath(program, place.target) || samePath(program, place.self);
}

Status setAutostart(const AutostartPlace& place, bool on) {
    if (!on) {
        std::error_code ec;
        fs::remove(place.entry, ec);  // false without error when there is none
        if (ec) return fail("не удалось выключить автозапуск: " + systemMessage(place.entry, ec.value()));
        return ok();
    }
    auto text = autostartEntryText(place.target);
    if (!text) return wrap("не удалось включить автозапуск: ", text.error());
    if (auto err = createFolders(place.entry.parent_path())) return wrap("не удалось включить автозапуск: ", *err);
    // The new entry is written whole, with mode 0644, and replaces any entry already there,
    // including a hidden or disabled one.
    if (auto err = writeAtomic(place.entry, fs::perms(0644), text.value()))
        return wrap("не удалось включить автозапуск: ", *err);
    return ok();
}

}  // namespace uk
