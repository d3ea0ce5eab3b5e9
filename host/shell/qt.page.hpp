#pragma once
// The main window's page: stays on the app origin and grants the call's devices only to it.
#include <QWebEnginePage>

namespace uk {

class AppPage : public QWebEnginePage {
    Q_OBJECT
public:
    AppPage(QWebEngineProfile* profile, QString allowedOrigin, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void onPermission(const QUrl& origin, Feature feature);
    bool isAppUrl(const QUrl& url) const;

    QString origin_;
};

}  // namespace uk
