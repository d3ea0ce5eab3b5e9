#pragma once
// The tray icon with its menu, and what a close of the main window does (close, hide in the
// tray, or minimise when no tray would show the icon).
#include <atomic>

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include "host/core/desktop/close_policy.hpp"
#include "host/core/app/logger.hpp"
#include "host/core/desktop/platform.hpp"
#include "host/shell/qt.notify.hpp"

namespace uk {

class QtTray : public QObject, public Tray {
    Q_OBJECT
public:
    Status notify(const NotifyText& message) override;
    void showMain() override;
    void setCloseToTray(bool on) override { closeToTray_ = on; }
    bool windowHidden() const override { return window_ && window_->isHidden(); }
    void quitAfter(std::chrono::milliseconds delay) override;

    // Puts the icon into the tray for `window`; detach() before the window goes.
    void attach(QWidget* window, Logger& log);
    void detach();
    // The icon is in a tray the user can see now.
    bool shown() const;
    // Asked by the window on every close; hides and explains on the first hide of this run.
    CloseDecision decideOnClose();
    // Closes the window for real, whatever the setting ("Выйти", the end of the session).
    void quit();
    // Logs that the window was minimised because no tray shows the icon.
    void noteNoTray();

private:
    DesktopNotifications notifications_;
    QPointer<QWidget> window_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    Logger* log_ = nullptr;
    std::atomic<bool> closeToTray_{true};
    std::atomic<bool> quitting_{false};
    bool hiddenBefore_ = false;
};

}  // namespace uk
