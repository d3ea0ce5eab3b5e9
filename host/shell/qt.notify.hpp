#pragma once
// Desktop notifications through the freedesktop notification service on the session bus.
#include <QObject>
#include <QSet>

#include "common/result.hpp"
#include "host/core/desktop/notify_text.hpp"

namespace uk {

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent = nullptr);

    // Waits for the service's answer (a few milliseconds; at most a few seconds for one that hangs).
    // The error is the reason, in Russian.
    Status show(const NotifyText& message);

signals:
    // The user clicked one of our notifications.
    void clicked();

private slots:
    void onAction(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    QSet<uint> shown_;
};

}  // namespace uk
