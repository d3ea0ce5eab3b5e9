#pragma once
// Small named values that belong to this installation and never travel with the journal: the
// stash in the clear (the sync base, the last revision, this device's identifier) and the
// secrets, sealed for the current user (the sync key, account passwords). One file per name.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "host/core/store/protector.hpp"

namespace uk {

// 1 to 40 characters of a-z, 0-9 and "-": a name can never leave its folder.
bool validStashName(std::string_view name);

class Stash {
public:
    explicit Stash(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The empty text when the value was never set.
    Result<std::string> Get(std::string_view name) const;
    // An empty value deletes.
    Status Set(std::string_view name, std::string_view value) const;

private:
    std::filesystem::path folder_;
};

class Secrets {
public:
    Secrets(std::filesystem::path folder, Protector& protector) : file_(std::move(folder)), protector_(protector) {}

    Result<std::string> Get(std::string_view name) const;
    Status Set(std::string_view name, std::string_view value) const;

private:
    Stash file_;  // the sealed bytes in Base64, by the stash's rules
    Protector& protector_;
};

}  // namespace uk
