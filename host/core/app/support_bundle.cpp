/*
 * Builds a zip of scrubbed support material. supportBundleBytes makes the given text one entry and
 * the tail of each .log file in the logs folder another, each passed through scrubForSupport. It
 * assembles the archive in a memory buffer, and saveSupportBundle writes those bytes into the
 * documents folder under a time-stamped name. scrubForSupport replaces the home path with ~ and
 * sends each line through scrubLine. scrubLine cuts long lines and applies each regex rule only to
 * lines containing one of its lowercase markers, then masks token-like spans.
 */
#include "host/core/app/support_bundle.hpp"

#include <sys/utsname.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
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

bool tokenLetter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// A messenger bot's token: 6–12 digits, a colon, 30 or more letters. Found by hand: every log line
// starts with a time full of digits and colons, where a pattern would be tried in vain.
std::string hideBotTokens(const std::string& line) {
    std::string out;
    std::size_t copied = 0;
    // For each colon, start walks back over the digits before it and end walks forward over token
    // letters after it. Nine digits, a colon and 35 letters give digits 9 and a 35-letter tail, so
    // that whole span becomes ***.
    for (std::size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
        std::size_t start = colon;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(line[start - 1]))) --start;
        std::size_t end = colon + 1;
        while (end < line.size() && tokenLetter(line[end])) ++end;
        const std::size_t digits = colon - start;
        // start < copied skips a candidate whose digits overlap a span that has already been
        // replaced.
        if (digits < 6 || digits > 12 || end - colon - 1 < 30 || start < copied) continue;
        // A letter, underscore or dash just before the digits means they belong to a longer word,
        // which is left as it is.
        if (start > 0 && tokenLetter(line[start - 1])) continue;
        out.append(line, copied, start - copied);
        out += "***";
        copied = end;
    }
    return copied == 0 ? line : out + line.substr(copied);
}

struct Rule {
    std::vector<std::string_view> needles;  // in lower case: a line without any of them is left alone
    std::regex pattern;
    const char* with;
};

std::string scrubLine(std::string line) {
    // The regexes are compiled on the first call only and shared by all later calls.
    static const Rule kRules[] = {
        {{"authorization"}, std::regex(R"((authorization\s*[:=]\s*)\S.*)", std::regex::icase), "$1***"},
        {{"bearer", "basic"}, std::regex(R"((bearer|basic)\s+[A-Za-z0-9._~+/=-]+)", std::regex::icase), "$1 ***"},
        {{"="},
         std::regex(R"(\b((?:api_?)?key|token|secret|password|passwd|pass|sig|code)=[^&\s"']+)", std::regex::icase),
         "$1=***"},
        {{"@"}, std::regex(R"(\b([a-z][a-z0-9+.-]*://)[^/\s@]+@)", std::regex::icase), "$1***@"},
        {{"#"}, std::regex(R"(\b(https?://[^\s#]*)#[^\s"']+)", std::regex::icase), "$1#***"},
    };
    if (line.size() > kLongestLine) line = line.substr(0, kLongestLine) + "…";
    // The patterns are slow to try on every line of a log: most lines hold none of their marks.
    std::string lower = line;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Rules run in order, each on the output of the one before. lower is rebuilt after each
    // replacement so the next rule's marker test sees the current text.
    for (const auto& rule : kRules)
        if (std::any_of(rule.needles.begin(), rule.needles.end(), [&](auto n) { return lower.find(n) != std::string::npos; })) {
            line = std::regex_replace(line, rule.pattern, rule.with);
            lower = line;
            for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    return hideBotTokens(line);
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
    // The file is opened at its end, so tellg gives its size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return fail("не удалось прочитать " + file.string());
    const auto size = static_cast<std::size_t>(in.tellg());
    // For a 600 KiB file with 512 KiB requested, reading starts 88 KiB in; a smaller file is read
    // whole.
    const std::size_t from = size > bytes ? size - bytes : 0;
    in.seekg(static_cast<std::streamoff>(from));
    std::string text(size - from, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!in) return fail("не удалось прочитать " + file.string());
    // A line cut in two at the start is no use to anyone (and may be half a letter).
    if (from > 0) {
        const auto lineEnd = text.find('\n');
        // When the tail holds no newline at all, the whole text is dropped and an empty string is
        // returned.
        text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
    }
    return text;
}

std::string scrubForSupport(std::string text, const std::string& home) {
    // A home path shorter than four characters is not replaced, so a very short value cannot
    // rewrite most of the text.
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
    // getline drops the final newline; it is put back so that text ending in one still does.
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
    // The extra reference keeps the buffer source alive after zip_close, which would otherwise
    // free it with the archive. The unique_ptr drops that reference on every return.
    zip_source_keep(source);  // read back after the archive is closed
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(source, zip_source_free);
    for (const auto& [name, data] : entries) {
        // The entry reads data without copying it, so entries must stay alive until zip_close,
        // where the data is read and compressed.
        zip_source_t* entry = zip_source_buffer(archive, data.data(), data.size(), 0);
        const zip_int64_t index = entry ? zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (entry) zip_source_free(entry);
            zip_discard(archive);
            return fail("не удалось собрать архив");
        }
        // Each entry is deflated and stamped with now, so every entry carries the time the bundle
        // was made.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), now, 0);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return fail("не удалось собрать архив");
    }
    zip_stat_t stat;
    // The closed archive's bytes are read back from the buffer source in one read of stat.size
    // bytes.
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
    // The name carries the local date and minute, with dashes instead of colons; two bundles made
    // in the same minute get the same path.
    const auto path = docsDir / ("Для поддержки " + localStamp(now, "%Y-%m-%d %H-%M") + ".zip");
    if (auto failed = writeAtomic(path, fs::perms(0644), bytes.value())) return *failed;
    return path;
}

}  // namespace uk
