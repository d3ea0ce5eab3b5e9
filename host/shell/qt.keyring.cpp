/*
 * Runs QtKeychain read and write jobs on a private thread and blocks the caller until the job
 * reports or the patience runs out. runJob queues the job's start onto home_, which lives on that
 * thread; the job's finished handler fills a shared promise whose future the caller waits on. A
 * missing entry reads as an empty optional; other job errors become failures.
 */
#include "host/shell/qt.keyring.hpp"

#include <chrono>
#include <future>
#include <memory>

#include <qt6keychain/keychain.h>

namespace uk {

namespace {

const QString kService = QStringLiteral("Урокодел");

Error keyringError(const QKeychain::Job& job) {
    const std::string why = job.errorString().toStdString();
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
        return fail("связка ключей рабочего стола недоступна (нужна служба Secret Service, например GNOME Keyring или "
                    "KWallet): " + why);
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: return fail("связка ключей заперта или доступ к ней запрещён: " + why);
    default: return fail("связка ключей не ответила: " + why);
    }
}

// Runs `start` on the keyring's thread and waits for the job it starts to report through `done`.
template <class T, class Start>
T runJob(QObject* home, std::chrono::milliseconds patience, Start start) {
    // The promise is shared, so a job that finishes after the caller timed out still sets a live
    // promise that nobody reads.
    auto promise = std::make_shared<std::promise<T>>();
    auto answer = promise->get_future();
    QMetaObject::invokeMethod(home, [home, promise, start] { start(home, promise); }, Qt::QueuedConnection);
    // On timeout only the wait ends; the job keeps running on the keyring thread.
    if (answer.wait_for(patience) != std::future_status::ready) return T(fail("связка ключей не ответила вовремя"));
    return answer.get();
}

}  // namespace

// home_ starts without a parent so it can be moved to thread_; the jobs are its children.
QtKeyring::QtKeyring(std::chrono::milliseconds patience) : patience_(patience), home_(new QObject) {
    home_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, home_, &QObject::deleteLater);
    thread_.start();
}

// Ends the keyring thread's event loop and waits until the thread has stopped.
QtKeyring::~QtKeyring() {
    thread_.quit();
    thread_.wait();
}

Result<std::optional<std::string>> QtKeyring::read(const std::string& name) {
    using R = Result<std::optional<std::string>>;
    return runJob<R>(home_, patience_, [name](QObject* home, std::shared_ptr<std::promise<R>> promise) {
        auto* job = new QKeychain::ReadPasswordJob(kService, home);
        // QtKeychain's queue still refers to a finished job through a queued call; a job
        // deleted at once would be touched after its end. Jobs stay until the keyring goes.
        job->setAutoDelete(false);
        // Without the insecure fallback, a missing backend is reported as an error instead of the
        // secret going to unencrypted storage.
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(name));
        QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* j) {
            auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
            // An entry that isn't stored is told apart from a failure: it yields an empty
            // optional, not an error.
            if (j->error() == QKeychain::NoError) promise->set_value(std::optional(read->textData().toStdString()));
            else if (j->error() == QKeychain::EntryNotFound) promise->set_value(std::optional<std::string>());
            else promise->set_value(keyringError(*j));
        });
        job->start();
    });
}

Status QtKeyring::write(const std::string& name, const std::string& value) {
    using R = Result<bool>;
    auto written = runJob<R>(home_, patience_, [name, value](QObject* home, std::shared_ptr<std::promise<R>> promise) {
        auto* job = new QKeychain::WritePasswordJob(kService, home);
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(name));
        job->setTextData(QString::fromStdString(value));
        QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* j) {
            if (j->error() == QKeychain::NoError) promise->set_value(true);
            else promise->set_value(keyringError(*j));
        });
        job->start();
    });
    // The bool carries only success; a failure's error becomes the Status.
    if (!written) return written.error();
    return ok();
}

}  // namespace uk
