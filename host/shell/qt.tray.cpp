/*
 * Runs the tray icon and its menu for the main window and decides what closing the window does.
 * attach builds the menu, icon and watchers and must come before anything that needs the window;
 * detach tears them down. quitting_, closeToTray_, shown() and hiddenBefore_ feed decideClose, and
 * quit sets quitting_ before closing so that close ends the program. Notification clicks and tray
 * activations lead to showMain.
 */
#include "host/shell/qt.tray.hpp"

#include <QAction>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QTimer>

namespace uk {

Status QtTray::notify(const NotifyText& message) { return notifications_.show(message); }

void QtTray::showMain() {
    if (!window_) return;
    // A minimised window needs showNormal to come back up; a hidden one only needs show.
    if (window_->isMinimized()) window_->showNormal();
    else window_->show();
    window_->raise();
    window_->activateWindow();
}

void QtTray::attach(QWidget* window, Logger& log) {
    window_ = window;
    log_ = &log;
    menu_ = new QMenu;
    connect(menu_->addAction(QStringLiteral("Открыть журнал")), &QAction::triggered, this, &QtTray::showMain);
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("Выйти")), &QAction::triggered, this, &QtTray::quit);

    icon_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/shell/icons/urokodel.svg")), this);
    icon_->setToolTip(QStringLiteral("Урокодел — напоминания об уроках"));
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        // The right click only opens the menu; any other activation brings the window back.
        if (why != QSystemTrayIcon::Context) showMain();
    });
    connect(&notifications_, &DesktopNotifications::clicked, this, &QtTray::showMain);
    // Shown even without a tray now: Qt puts it in as soon as a tray appears, and back again when
    // the tray's host restarts.
    icon_->show();
    // A tray that goes away takes the only way back to a hidden window with it.
    auto* trayGone = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                             QDBusConnection::sessionBus(),
                                             QDBusServiceWatcher::WatchForUnregistration, icon_);
    connect(trayGone, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // A visible or minimised window still has a taskbar entry; only a hidden one is brought
        // back as minimised.
        if (!window_ || !window_->isHidden()) return;
        noteNoTray();
        window_->showMinimized();
    });
}

void QtTray::detach() {
    // The menu is deleted after the icon that points at it.
    delete icon_;  // removes it from the tray
    icon_ = nullptr;
    delete menu_;
    menu_ = nullptr;
    window_ = nullptr;
}

// Visible alone is not enough: Qt keeps the icon visible even when no tray host exists.
bool QtTray::shown() const { return icon_ && icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

CloseDecision QtTray::decideOnClose() {
    const CloseDecision d = decideClose({quitting_, closeToTray_, shown(), hiddenBefore_});
    // hiddenBefore_ makes later closes skip the explanation given on the first hide.
    if (d.action == CloseDecision::Action::Hide) hiddenBefore_ = true;
    if (d.action == CloseDecision::Action::Minimize) noteNoTray();
    if (d.explain)
        if (auto err = notify(notifyText("Урокодел работает у часов",
                                         "Он напомнит об уроках. Чтобы закрыть совсем, нажмите правой кнопкой на "
                                         "значок и выберите «Выйти».")))
            if (log_) log_->write(Level::Warn, "Уведомление о работе у часов: " + err->text);
    return d;
}

void QtTray::noteNoTray() {
    if (log_) log_->write(Level::Warn, "Значка у часов не видно: окно свёрнуто, а не скрыто");
}

void QtTray::quitAfter(std::chrono::milliseconds delay) { QTimer::singleShot(delay, this, &QtTray::quit); }

void QtTray::quit() {
    // Set before close so decideOnClose sees it and lets the window close for real.
    quitting_ = true;
    if (window_) window_->close();
}

}  // namespace uk
