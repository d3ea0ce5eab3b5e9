#pragma once
// Moves bridge calls between the page and the dispatcher. It checks the sender (the document
// must come from the app server) and nothing else: the dispatcher owns the function table.
#include <QObject>
#include <QString>
#include <QWebEnginePage>

#include "host/core/bridge.hpp"
#include "host/core/logger.hpp"

namespace uk {

class BridgeTransport : public QObject {
    Q_OBJECT
public:
    BridgeTransport(QWebEnginePage* page, QString allowedOrigin, Dispatcher& dispatcher, Logger& log,
                    QObject* parent = nullptr);

    // The document that is connected now, empty before the page has booted its bridge.
    QString currentDocument() const { return currentDoc_; }
    bool fromAllowedOrigin() const;

    // The script defining the page's globals, one per bound function.
    static QString documentScript(const std::vector<std::string>& names);

public slots:
    void post(const QString& message);
    void ready(const QString& doc);
    void closeReady(const QString& doc);

signals:
    void deliver(const QString& reply);
    void closing();
    void closeAcknowledged();

private:
    QWebEnginePage* page_;
    QString origin_;
    Dispatcher& dispatcher_;
    Logger& log_;
    QString currentDoc_;
};

}  // namespace uk
