/*
 * Keeps small named values as "<name>.json" files in one folder, one file per name, and deletes a
 * file when its value is set empty. Secrets sits on top of a Stash: it seals each value with the
 * Protector and stores the result in Base64. Every name is checked before any path is built from
 * it.
 */
#include "host/core/store/stash.hpp"

#include <cerrno>
#include <system_error>

#include "common/files.hpp"
#include "common/hash.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

const char* const kBadName = "неверное имя";

// The name has already passed validStashName, so the path cannot leave the folder.
fs::path fileOf(const fs::path& folder, std::string_view name) { return folder / (std::string(name) + ".json"); }

}  // namespace

bool validStashName(std::string_view name) {
    // "sync-key" passes; "Sync" fails on the capital letter and "../x" fails on the dot and slash.
    if (name.empty() || name.size() > 40) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

Result<std::string> Stash::Get(std::string_view name) const {
    if (!validStashName(name)) return fail(kBadName);
    auto text = readExisting(fileOf(folder_, name));
    if (!text) return text.error();
    // A missing file gives no text, and that reads as the empty value.
    return text.value().value_or(std::string());
}

Status Stash::Set(std::string_view name, std::string_view value) const {
    if (!validStashName(name)) return fail(kBadName);
    const fs::path file = fileOf(folder_, name);
    if (value.empty()) {
        std::error_code ec;
        // fs::remove on a missing file returns false without setting ec, so deleting an unset name
        // succeeds.
        fs::remove(file, ec);
        if (ec) return fail(systemMessage(file, ec.value()));
        return ok();
    }
    // Only the owner may read what is kept here.
    if (auto err = createFolders(folder_, fs::perms(0700))) return err;
    return writeAtomic(file, fs::perms(0600), value);
}

Result<std::string> Secrets::Get(std::string_view name) const {
    auto text = file_.Get(name);
    if (!text) return text.error();
    // An empty value was never set, so it is returned without asking the keyring.
    if (text.value().empty()) return std::string();
    const auto sealed = decodeBase64(text.value());
    if (!sealed) return fail("защищённое значение повреждено");
    return protector_.unprotect(*sealed);
}

Status Secrets::Set(std::string_view name, std::string_view value) const {
    // The name is checked first so that a bad name never leads protect to create a key.
    if (!validStashName(name)) return fail(kBadName);
    if (value.empty()) return file_.Set(name, value);
    auto sealed = protector_.protect(value);
    if (!sealed) return sealed.error();
    return file_.Set(name, encodeBase64(sealed.value()));
}

}  // namespace uk
