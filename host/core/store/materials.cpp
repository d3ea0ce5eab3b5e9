#include "host/core/store/materials.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "common/files.hpp"
#include "common/utf8.hpp"

namespace uk {

namespace {

constexpr fs::perms fileMode = fs::perms(0644);
// The bytes are written completely under this name first, then moved to their free name.
constexpr std::string_view stagingName = ".upload.part";
// Numbering stops somewhere: a folder never holds this many copies of one name.
constexpr int maxNumber = 10000;

Error outside() { return fail("файл вне папки материалов"); }

// Unicode White_Space above the control characters (those are already replaced by then).
bool isBlank(char32_t c) {
    return c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isControl(unsigned char c) { return c < 32 || c == 127; }

// Whether `path`, with every symbolic link resolved, lies inside `base` (also resolved); `orSame`
// lets it be `base` itself.
bool realInside(const fs::path& base, const fs::path& path, bool orSame = false) {
    std::error_code eb, ep;
    const fs::path b = fs::weakly_canonical(base, eb);
    const fs::path p = fs::weakly_canonical(path, ep);
    if (eb || ep) return false;
    const auto [bi, pi] = std::mismatch(b.begin(), b.end(), p.begin(), p.end());
    return bi == b.end() && (orSame || pi != p.end());
}

// The relative path's place, by its letters alone: the elements under the root, the first of
// them the materials folder and at least one more.
Result<fs::path> lexicalPath(const fs::path& matRoot, std::string_view rel) {
    if (rel.empty() || rel.front() == '/' || rel.front() == '\\') return outside();
    if (std::any_of(rel.begin(), rel.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); }))
        return outside();
    std::vector<std::string_view> parts;
    while (!rel.empty()) {
        const std::size_t cut = rel.find_first_of("/\\");
        const std::string_view part = rel.substr(0, cut);
        rel = cut == std::string_view::npos ? std::string_view() : rel.substr(cut + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") return outside();
        parts.push_back(part);
    }
    if (parts.size() < 2 || parts.front() != materialsFolderName) return outside();
    fs::path path = matRoot;
    for (const auto part : parts) path /= fs::path(std::string(part));
    return path;
}

// Moves the finished file to `to` unless something of that name exists: a file that appeared
// meanwhile is never replaced. Returns 0 or the errno value.
int placeNew(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a hard link also fails on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

std::string cleanName(std::string_view name, std::string_view fallback) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const bool forbidden =
            static_cast<unsigned char>(c) < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        out += forbidden ? '_' : c;
    }
    std::size_t begin = 0, end = 0;
    bool found = false;
    for (std::size_t pos = 0; pos < out.size();) {
        const std::size_t start = pos;
        const auto letter = nextCodePoint(out, pos);
        if (!letter) pos = start + 1;  // a stray byte is kept as it is
        if (letter && (isBlank(*letter) || *letter == U'.')) continue;
        if (!found) begin = start, found = true;
        end = pos;
    }
    if (!found) return std::string(fallback);
    return out.substr(begin, end - begin);
}

std::string cleanFileName(std::string_view name) {
    if (const auto cut = name.find_last_of("/\\"); cut != std::string_view::npos) name.remove_prefix(cut + 1);
    return cleanName(name, "файл");
}

Result<fs::path> studentFolder(const fs::path& matRoot, std::string_view student) {
    const fs::path base = matRoot / fs::path(std::string(materialsFolderName));
    const fs::path folder = base / fs::path(fitName(cleanName(student, "Общее")));
    if (auto error = createFolders(folder)) return wrap("не удалось создать папку: ", *error);
    if (!realInside(base, folder)) return outside();
    return folder;
}

Result<std::string> saveMaterial(const fs::path& matRoot, std::string_view student, std::string_view fileName,
                                 std::string_view bytes) {
    if (bytes.size() > maxMaterialSaveBytes) return fail("файл слишком большой");
    auto folder = studentFolder(matRoot, student);
    if (!folder) return folder.error();
    const fs::path& dir = folder.value();

    const std::string name = cleanFileName(fileName);

    const fs::path staging = dir / std::string(stagingName);
    removeLeftoverTemps(dir, stagingName);
    if (auto error = writeAtomic(staging, fileMode, bytes)) return wrap("не удалось сохранить файл: ", *error);
    for (int n = 1; n <= maxNumber; ++n) {
        const std::string candidate = fitFileName(name, n == 1 ? std::string() : " (" + std::to_string(n) + ")");
        const int err = placeNew(staging, dir / candidate);
        if (err == 0)
            return std::string(materialsFolderName) + "/" + dir.filename().string() + "/" + candidate;
        if (err != EEXIST) {
            ::unlink(staging.c_str());
            return fail("не удалось сохранить файл: " + systemMessage(dir / candidate, err));
        }
    }
    ::unlink(staging.c_str());
    return fail("не удалось сохранить файл: в папке слишком много файлов с именем «" + name + "»");
}

Result<fs::path> materialPath(const fs::path& matRoot, std::string_view rel) {
    auto path = lexicalPath(matRoot, rel);
    if (!path) return path;
    if (!realInside(matRoot / fs::path(std::string(materialsFolderName)), path.value())) return outside();
    return path;
}

Result<std::string> readMaterial(const fs::path& matRoot, std::string_view rel) {
    auto path = materialPath(matRoot, rel);
    if (!path) return path.error();
    std::error_code ec;
    if (!fs::is_regular_file(path.value(), ec)) return fail("файл не найден");
    const auto size = fs::file_size(path.value(), ec);
    if (ec) return fail("файл не найден");
    if (size > maxMaterialReadBytes) return fail("файл слишком большой");
    auto bytes = readFile(path.value());
    if (!bytes) return wrap("не удалось прочитать файл: ", bytes.error());
    // It may have grown since it was measured.
    if (bytes.value().size() > maxMaterialReadBytes) return fail("файл слишком большой");
    return bytes;
}

Status deleteMaterial(const fs::path& matRoot, std::string_view rel) {
    auto path = lexicalPath(matRoot, rel);
    if (!path) return path.error();
    // The name itself is unlinked, never followed: only the folders above it must stay inside.
    if (!realInside(matRoot / fs::path(std::string(materialsFolderName)), path.value().parent_path(), true))
        return outside();
    if (::unlink(path.value().c_str()) == 0 || errno == ENOENT) return ok();
    return fail("не удалось удалить файл: " + systemMessage(path.value(), errno));
}

}  // namespace uk
