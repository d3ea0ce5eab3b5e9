#pragma once
// Moves bridge calls between the page and the dispatcher. It checks the sender (the document
// must come from the app server) and nothing else: the dispatcher owns the function table.
#include <memory>
#include <mutex>

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QWebEnginePage>

#include "host/core/bridge/bridge.hpp"
#include "host/core/bridge/call_queue.hpp"
#include "host/core/app/logger.hpp"
#include "host/core/bridge/page_port.hpp"

namespace uk {

class BridgeTransport : public QObject {
    Q_OBJECT
public:
    BridgeTransport(QWebEnginePage* page, QString allowedOrigin, Dispatcher& dispatcher, Logger& log,
                    QObject* parent = nullptr);
    // Waits for a call's work still running elsewhere (a save), which uses the store.
    ~BridgeTransport() override;

    // The document that is connected now, empty before the page has booted its bridge.
    QString currentDocument() const { return currentDoc_; }
    // While a native function runs: the document that called it.
    QString callingDocument() const { return callingDoc_; }
    // Runs window[callback](...args) in `doc`, if that document is still the one shown. Window's
    // thread only.
    void runCallback(const QString& doc, const std::string& callback, const nlohmann::json& args);
    bool fromAllowedOrigin() const;

    // The script defining the page's globals, one per bound function.
    static QString documentScript(const std::vector<std::string>& names);

public slots:
    // One call: its head {"doc","id","method"} and its arguments as a JSON array text.
    void post(const QString& head, const QString& params);
    void ready(const QString& doc);
    void closeReady(const QString& doc);

signals:
    void deliver(const QString& reply);
    void closing();
    void closeAcknowledged();

private:
    void send(Reply reply);

    QWebEnginePage* page_;
    QString origin_;
    Dispatcher& dispatcher_;
    Logger& log_;
    QString currentDoc_;
    QString callingDoc_;
    QThreadPool work_;  // one thread: the calls' work that runs off the window's thread
    CallQueue calls_;
};

// Page callbacks for work done on background threads, handed to the window's thread.
class PageCallbacks : public PagePort {
public:
    // Window's thread: from now on callbacks go to `transport`; detach() before it goes away.
    void attach(BridgeTransport* transport);
    void detach() { attach(nullptr); }
    PageCallback callerCallback() override;

private:
    struct Shared {
        std::mutex mutex;
        BridgeTransport* transport = nullptr;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace uk
