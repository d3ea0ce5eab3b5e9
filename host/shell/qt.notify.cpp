#include "host/shell/qt.notify.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QVariantMap>

namespace uk {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
constexpr int answerWaitMs = 3000;  // the native call holds the window's thread meanwhile

std::string reason(const QDBusError& error) {
    switch (error.type()) {
    case QDBusError::ServiceUnknown: return "на этом компьютере нет службы уведомлений";
    case QDBusError::NoReply:
    case QDBusError::Timeout: return "служба уведомлений не отвечает";
    default: return error.message().toStdString();
    }
}

// The program's icon drawn into the notification itself: no icon theme on the desktop knows ours.
// The service's raw image: width, height, row length, alpha, bits per sample, channels, bytes.
QVariant iconImage() {
    const QImage image = QIcon(QStringLiteral(":/shell/icons/urokodel.svg"))
                             .pixmap(64, 64)
                             .toImage()
                             .convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument data;
    data.beginStructure();
    data << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
         << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    data.endStructure();
    return QVariant::fromValue(data);
}

}  // namespace

DesktopNotifications::DesktopNotifications(QObject* parent) : QObject(parent) {
    auto bus = QDBusConnection::sessionBus();
    bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this, SLOT(onAction(uint, QString)));
    bus.connect(service, path, service, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

Status DesktopNotifications::show(const NotifyText& message) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return fail("нет связи со службами рабочего стола (шина D-Bus недоступна)");
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // "default" is the click on the notification itself: it opens the journal, like the tray icon.
    call << QStringLiteral("Урокодел") << uint(0) << QString() << QString::fromStdString(message.title)
         << QString::fromStdString(message.body)
         << QStringList{QStringLiteral("default"), QStringLiteral("Открыть журнал")}
         << QVariantMap{{QStringLiteral("image-data"), iconImage()}} << int(-1);
    const QDBusMessage answer = bus.call(call, QDBus::Block, answerWaitMs);
    if (answer.type() == QDBusMessage::ErrorMessage) return fail(reason(QDBusError(answer)));
    if (!answer.arguments().isEmpty()) shown_.insert(answer.arguments().front().toUInt());
    return ok();
}

void DesktopNotifications::onAction(uint id, const QString& action) {
    if (shown_.contains(id) && action == QStringLiteral("default")) emit clicked();
}

void DesktopNotifications::onClosed(uint id, uint) { shown_.remove(id); }

}  // namespace uk
