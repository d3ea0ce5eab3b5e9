/*
 * Builds the self-test's two desktop checks, each a label with a lambda that ignores the path it
 * is given. One compares the running web engine's version with the version it was compiled
 * against; the other asks the session bus whether a tray host is registered.
 */
#include "host/shell/qt.self_checks.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QVersionNumber>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

namespace uk {

std::vector<SelfCheck> qtSelfChecks() {
    return {
        {"движок окна Qt WebEngine",
         [](const std::filesystem::path&) {
             const QString running = QString::fromLatin1(qWebEngineVersion());
             const QString built = QStringLiteral(QTWEBENGINECORE_VERSION_STR);
             // An older engine than the program was built with may lack what the page uses.
             if (QVersionNumber::fromString(running) < QVersionNumber::fromString(built))
                 return CheckOutcome::warn("установлен Qt WebEngine " + running.toStdString() + ", программа собрана с " +
                                           built.toStdString() + ": обновите систему");
             // A fine result carries the running version as its detail.
             return CheckOutcome::fine(running.toStdString());
         }},
        {"значок у часов",
         [](const std::filesystem::path&) {
             const auto bus = QDBusConnection::sessionBus();
             if (!bus.isConnected())
                 return CheckOutcome::warn("нет сеанса рабочего стола (D-Bus): значка у часов и уведомлений не будет");
             // Without a registered StatusNotifierWatcher no tray shows the icon.
             if (!bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")))
                 return CheckOutcome::warn("на этом рабочем столе нет области значков: окно будет сворачиваться, а не "
                                           "прятаться у часов");
             return CheckOutcome::fine();
         }},
    };
}

}  // namespace uk
