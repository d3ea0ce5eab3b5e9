#pragma once
// Errors travel as values carrying a complete Russian phrase for the user.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace uk {

struct Error {
    std::string text;
};

// Ok: no error. Used for operations that return nothing on success.
using Status = std::optional<Error>;
inline Status ok() { return std::nullopt; }
inline Error fail(std::string text) { return Error{std::move(text)}; }

// Wraps an error with a prefix, like "не удалось сохранить: " + cause.
inline Error wrap(const std::string& prefix, const Error& cause) { return Error{prefix + cause.text}; }

template <class T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

}  // namespace uk
