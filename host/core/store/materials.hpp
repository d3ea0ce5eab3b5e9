#pragma once
// Students' material files: a folder per student under "Материалы" in the materials root. The
// page keeps only paths relative to the root ("Материалы/Маша/Учебник.pdf"); every such path is
// outside input and is resolved here so that it can never leave the materials folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace uk {

namespace fs = std::filesystem;

inline constexpr std::string_view materialsFolderName = "Материалы";

// The largest file the page may hand over, and the largest it may read back as Base64.
constexpr std::uintmax_t maxMaterialSaveBytes = 50ull * 1024 * 1024;
constexpr std::uintmax_t maxMaterialReadBytes = 15ull * 1024 * 1024;

// A name safe for one file or folder on every desktop: the characters Windows forbids in names
// and control characters become "_" (a slash too, so "Маша/Петя" keeps both parts), blanks are
// trimmed, then dots and blanks from both ends; nothing left gives the fallback.
std::string cleanName(std::string_view name, std::string_view fallback);
// A picked file's name may come with the folders it was picked from: only its last element counts.
std::string cleanFileName(std::string_view name);

// The student's folder: created with its parents; refused when it leads out of the root. Names
// here and below are cut to fit the file system's 255 bytes.
Result<fs::path> studentFolder(const fs::path& matRoot, std::string_view student);

// Stores the bytes in the student's folder under the first free name (Учебник.pdf, Учебник
// (2).pdf, …) without ever replacing a file, and returns the path relative to the root with "/".
Result<std::string> saveMaterial(const fs::path& matRoot, std::string_view student, std::string_view fileName,
                                 std::string_view bytes);

// The absolute path of a relative path that stays inside the materials folder: no "..", no
// absolute path, no control character, "/" and "\" both separators, and no symbolic link that
// leads out. Anything else: "файл вне папки материалов". The file need not exist.
Result<fs::path> materialPath(const fs::path& matRoot, std::string_view rel);

// The file's bytes; "файл не найден", "файл слишком большой" (over maxMaterialReadBytes).
Result<std::string> readMaterial(const fs::path& matRoot, std::string_view rel);

// Unlinks the file; one already gone is no error. Folders are never removed.
Status deleteMaterial(const fs::path& matRoot, std::string_view rel);

}  // namespace uk
