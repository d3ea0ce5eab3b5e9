/*
 * Turns a window close into a tray action or an orderly quit: with a connected page it first emits
 * closing and waits until the page acknowledges or closeWaitMs passes, then closes for real and
 * quits the application.
 */
#include "host/shell/qt.main_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace uk {

namespace {
constexpr int closeWaitMs = 3000;
}

MainWindow::MainWindow(QWebEngineView* view, BridgeTransport* bridge, QtTray& tray) : bridge_(bridge), tray_(tray) {
    setWindowTitle(QStringLiteral("Урокодел"));
    setCentralWidget(view);
    setMinimumSize(1000, 640);
    resize(1280, 860);
    if (auto* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    connect(bridge_, &BridgeTransport::closeAcknowledged, this, &MainWindow::closeNow);
}

void MainWindow::closeNow() {
    mayClose_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close already under way skips the tray's decision.
    if (!mayClose_ && !closing_) {
        switch (tray_.decideOnClose().action) {
        case CloseDecision::Action::Hide: event->ignore(); hide(); return;
        case CloseDecision::Action::Minimize: event->ignore(); showMinimized(); return;
        case CloseDecision::Action::Close: break;
        }
    }
    // With no document connected there is no page to save, so it quits at once.
    if (mayClose_ || bridge_->currentDocument().isEmpty()) {
        event->accept();
        // Closing the main window ends the program, also when it was hidden.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    event->ignore();
    // A second close while waiting doesn't start another wait.
    if (closing_) return;
    closing_ = true;
    emit bridge_->closing();
    QTimer::singleShot(closeWaitMs, this, &MainWindow::closeNow);
}

}  // namespace uk
