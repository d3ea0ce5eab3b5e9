#pragma once
// The desktop keyring through QtKeychain (Secret Service: GNOME Keyring, KWallet). QtKeychain's
// jobs are asynchronous and want an event loop; they run on a thread of their own, so that a
// caller on the window's thread waits without a nested event loop that would run other bridge
// calls in between.
#include <chrono>

#include <QThread>

#include "host/core/desktop/keyring.hpp"

namespace uk {

class QtKeyring : public Keyring {
public:
    // A keyring that asks the user to unlock it waits for them; past `patience` the call fails.
    explicit QtKeyring(std::chrono::milliseconds patience = std::chrono::minutes(2));
    ~QtKeyring() override;

    Result<std::optional<std::string>> read(const std::string& name) override;
    Status write(const std::string& name, const std::string& value) override;

private:
    std::chrono::milliseconds patience_;
    QThread thread_;
    QObject* home_;  // lives on thread_; the jobs' parent
};

}  // namespace uk
