#include "host/shell/qt.launcher.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include "host/core/bridge/link_check.hpp"

namespace uk {

namespace {
QUrl fileUrl(const std::filesystem::path& p) { return QUrl::fromLocalFile(QString::fromStdString(p.string())); }
}  // namespace

// The address has passed the link check, which allows what a browser's address bar takes (a
// "|", braces, a lone "%"); a strict parse would refuse those. The tolerant one percent-encodes
// them, and the opener gets the encoded form; lone "%" are encoded first, since one of them would
// make the tolerant parse encode every escape a second time.
Status QtLauncher::openUrl(const std::string& url) {
    const QUrl target(QString::fromStdString(encodeLonePercents(url)), QUrl::TolerantMode);
    if (!target.isValid() || !QDesktopServices::openUrl(target)) return fail("не удалось открыть ссылку");
    return ok();
}

Status QtLauncher::openFolder(const std::filesystem::path& folder) {
    if (!QDesktopServices::openUrl(fileUrl(folder))) return fail("не удалось открыть папку: " + folder.string());
    return ok();
}

Status QtLauncher::openFile(const std::filesystem::path& file) {
    if (!QDesktopServices::openUrl(fileUrl(file))) return fail("не удалось открыть файл: " + file.string());
    return ok();
}

Status QtLauncher::showInFolder(const std::filesystem::path& file) {
    // The freedesktop file-manager interface selects the file; without it, open its folder.
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                               QStringLiteral("/org/freedesktop/FileManager1"),
                                               QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl(file).toString()} << QString();
    const auto reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return ok();
    return openFolder(file.parent_path());
}

}  // namespace uk
