#pragma once
// Which material files may be handed to the desktop's default program. Files come from students
// and from the internet, so only documents, pictures, audio and video are opened, and only when
// the content really starts like that kind of file; anything else is shown in its folder.
#include <filesystem>
#include <string_view>

namespace uk {

// The extension (any letter case) is on the list and `head`, the file's first bytes, has its
// signature.
bool openableMaterial(std::string_view extension, std::string_view head);

// Reads the file's first bytes and asks openableMaterial.
bool openableMaterialFile(const std::filesystem::path& file);

}  // namespace uk
