#include "host/shell/qt.page.hpp"

namespace uk {

AppPage::AppPage(QWebEngineProfile* profile, QString allowedOrigin, QObject* parent)
    : QWebEnginePage(profile, parent), origin_(std::move(allowedOrigin)) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &AppPage::onPermission);
}

bool AppPage::isAppUrl(const QUrl& url) const {
    // Whole origins are compared: scheme, host and port, never a prefix of the text.
    const QUrl app(origin_);
    return url.scheme() == app.scheme() && url.host() == app.host() && url.port() == app.port();
}

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isAppUrl(url)) return true;
    // A typed load comes only from the host itself (or the test harness's debugger): the page
    // can't start one. Whatever it loads still can't call the host: the bridge checks the origin.
    if (type == NavigationTypeTyped && isMainFrame) return true;
    return false;
}

QWebEnginePage* AppPage::createWindow(WebWindowType) {
    // New windows never open inside the program; the page hands links to the system instead.
    return nullptr;
}

void AppPage::onPermission(const QUrl& origin, Feature feature) {
    const bool device = feature == MediaAudioCapture || feature == MediaVideoCapture || feature == MediaAudioVideoCapture;
    setFeaturePermission(origin, feature, device && isAppUrl(origin) ? PermissionGrantedByUser : PermissionDeniedByUser);
}

}  // namespace uk
