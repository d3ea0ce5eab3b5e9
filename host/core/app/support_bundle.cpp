#include "host/core/app/support_bundle.hpp"

#include <sys/utsname.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include "common/files.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTail = 512 * 1024;
// The standard library's regex recurses per letter: a line is cut before it is looked at.
constexpr std::size_t kLongestLine = 16 * 1024;

std::string scrubLine(std::string line) {
    static const std::pair<std::regex, const char*> kRules[] = {
        {std::regex(R"((authorization\s*[:=]\s*)\S.*)", std::regex::icase), "$1***"},
        {std::regex(R"((bearer|basic)\s+[A-Za-z0-9._~+/=-]+)", std::regex::icase), "$1 ***"},
        {std::regex(R"(\b((?:api_?)?key|token|secret|password|passwd|pass|sig|code)=[^&\s"']+)", std::regex::icase), "$1=***"},
        {std::regex(R"(\b([a-z][a-z0-9+.-]*://)[^/\s@]+@)", std::regex::icase), "$1***@"},
        {std::regex(R"(\b(https?://[^\s#]*)#[^\s"']+)", std::regex::icase), "$1#***"},
        // A messenger bot's token: digits, a colon and 35 letters.
        {std::regex(R"(\b[0-9]{6,12}:[A-Za-z0-9_-]{30,}\b)"), "***"},
    };
    if (line.size() > kLongestLine) line = line.substr(0, kLongestLine) + "…";
    for (const auto& [rule, with] : kRules) line = std::regex_replace(line, rule, with);
    return line;
}

std::string localStamp(std::time_t now, const char* format) {
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char text[64];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

std::string osRelease() {
    std::ifstream in("/etc/os-release");
    std::string line;
    static const std::regex kPretty(R"re(^PRETTY_NAME="?([^"]*)"?$)re");
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_match(line, m, kPretty)) return m[1];
    return "неизвестный дистрибутив";
}

}  // namespace

Result<std::string> readTail(const fs::path& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return fail("не удалось прочитать " + file.string());
    const auto size = static_cast<std::size_t>(in.tellg());
    const std::size_t from = size > bytes ? size - bytes : 0;
    in.seekg(static_cast<std::streamoff>(from));
    std::string text(size - from, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!in) return fail("не удалось прочитать " + file.string());
    // A line cut in two at the start is no use to anyone (and may be half a letter).
    if (from > 0) {
        const auto lineEnd = text.find('\n');
        text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
    }
    return text;
}

std::string scrubForSupport(std::string text, const std::string& home) {
    if (home.size() >= 4)
        for (auto at = text.find(home); at != std::string::npos; at = text.find(home, at + 1)) text.replace(at, home.size(), "~");
    std::string out;
    out.reserve(text.size());
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!first) out += '\n';
        out += scrubLine(std::move(line));
        first = false;
    }
    if (!text.empty() && text.back() == '\n') out += '\n';
    return out;
}

std::string systemLine() {
    utsname name{};
    const std::string kernel = ::uname(&name) == 0 ? name.release : "?";
    return "Linux " + kernel + " (" + osRelease() + ")";
}

Result<std::string> supportBundleBytes(const fs::path& logsDir, const std::string& text, const std::string& home,
                                       std::time_t now) {
    std::vector<std::pair<std::string, std::string>> entries{{"сведения.txt", scrubForSupport(text, home)}};
    std::vector<fs::path> logs;
    std::error_code ec;
    for (fs::directory_iterator it(logsDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".log") logs.push_back(it->path());
    std::sort(logs.begin(), logs.end());
    for (const auto& log : logs)
        if (auto tail = readTail(log, kTail))  // a file that cannot be read is left out
            entries.emplace_back("журнал ошибок/" + log.filename().string(), scrubForSupport(std::move(tail).value(), home));

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!source) return fail("не удалось собрать архив");
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(source);
        return fail("не удалось собрать архив");
    }
    zip_source_keep(source);  // read back after the archive is closed
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(source, zip_source_free);
    for (const auto& [name, data] : entries) {
        zip_source_t* entry = zip_source_buffer(archive, data.data(), data.size(), 0);
        const zip_int64_t index = entry ? zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (entry) zip_source_free(entry);
            zip_discard(archive);
            return fail("не удалось собрать архив");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), now, 0);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return fail("не удалось собрать архив");
    }
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0) return fail("не удалось собрать архив");
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const auto read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    if (read != static_cast<zip_int64_t>(stat.size)) return fail("не удалось собрать архив");
    return bytes;
}

Result<fs::path> saveSupportBundle(const fs::path& docsDir, const fs::path& logsDir, const std::string& text,
                                   const std::string& home, std::time_t now) {
    auto bytes = supportBundleBytes(logsDir, text, home, now);
    if (!bytes) return bytes.error();
    const auto path = docsDir / ("Для поддержки " + localStamp(now, "%Y-%m-%d %H-%M") + ".zip");
    if (auto failed = writeAtomic(path, fs::perms(0644), bytes.value())) return *failed;
    return path;
}

}  // namespace uk
