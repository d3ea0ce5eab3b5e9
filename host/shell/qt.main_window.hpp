#pragma once
// The main window. A close may only hide it in the tray (the tray decides); a real close first
// lets the page write a pending save through the bridge, so a quit never loses the last change;
// a page that doesn't answer in time doesn't hold it open.
#include <QMainWindow>
#include <QWebEngineView>

#include "host/shell/qt.bridge.hpp"
#include "host/shell/qt.tray.hpp"

namespace uk {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(QWebEngineView* view, BridgeTransport* bridge, QtTray& tray);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void closeNow();

    BridgeTransport* bridge_;
    QtTray& tray_;
    bool closing_ = false;
    bool mayClose_ = false;
};

}  // namespace uk
