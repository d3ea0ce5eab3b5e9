#include "host/shell/qt.platform.hpp"

#include "host/shell/qt.self_checks.hpp"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "common/files.hpp"
#include "host/shell/qt.application.hpp"
#include "host/shell/qt.bridge.hpp"
#include "host/shell/qt.crash_drill.hpp"
#include "host/shell/qt.main_window.hpp"
#include "host/shell/qt.page.hpp"
#include "host/shell/qt.print.hpp"
#include "host/shell/qt.terminate.hpp"

namespace uk {

void QtPlatform::guardCrashes(const CrashTraces& traces) {
    installCrashGuard(traces);
}

int QtPlatform::messageBox(const std::string& text, Box style) {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Урокодел"));
    box.setText(QString::fromStdString(text));
    switch (style) {
    case Box::Info: box.setIcon(QMessageBox::Information); box.setStandardButtons(QMessageBox::Ok); break;
    case Box::Error: box.setIcon(QMessageBox::Critical); box.setStandardButtons(QMessageBox::Ok); break;
    case Box::Warning: box.setIcon(QMessageBox::Warning); box.setStandardButtons(QMessageBox::Ok); break;
    case Box::OkCancelWarning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Box::YesNoCancelQuestion:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Box::YesNoQuestion:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return idOk;
    case QMessageBox::Yes: return idYes;
    case QMessageBox::No: return idNo;
    default: return idCancel;
    }
}

Result<Platform::Instance> QtPlatform::acquireSingleInstance(const std::filesystem::path& lockDir) {
    QDir().mkpath(QString::fromStdString(lockDir.string()));
    lock_ = std::make_unique<QLockFile>(QString::fromStdString((lockDir / "urokodel.lock").string()));
    // A lock left by a crashed copy is stale (its process is gone) and is taken over.
    if (lock_->tryLock(0)) return Instance::Held;
    if (lock_->error() == QLockFile::LockFailedError) return Instance::Taken;
    // Qt tells no reason for a lock file it could not make; the system tells it for a file of ours.
    return fail(whyNotWritable(lockDir).value_or("не удалось создать файл блокировки"));
}

namespace {

// The engine's helper process is a separate program; without it the window can't show anything.
Status checkWebEngine() {
    const QString fromEnv = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    const QString path = !fromEnv.isEmpty()
                             ? fromEnv
                             : QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    if (!QFileInfo(path).isExecutable())
        return fail("не найден встроенный браузер (Qt WebEngine): " + path.toStdString() +
                    ". Установите пакет qt6-webengine и запустите программу снова.");
    // The engine refuses to start as root with its sandbox on, and ends the whole process
    // without a word; say why instead.
    const bool sandboxOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
                            qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"));
    if (::geteuid() == 0 && !sandboxOff)
        return fail("программу нельзя запускать от имени администратора (root): встроенный браузер в этом случае "
                    "не запускается. Запустите Урокодел от имени обычного пользователя.");
    return ok();
}

}  // namespace

Result<int> QtPlatform::runWindow(const WindowOptions& options, Dispatcher& dispatcher, Logger& log) {
    if (auto err = checkWebEngine()) return *err;

    const QString base = QString::fromStdString(options.baseAddress);
    const QString profileDir = QString::fromStdString(options.profileDir.string());
    // A named profile keeps browser storage on disk; the default one forgets it at every start.
    auto* profile = new QWebEngineProfile(QStringLiteral("urokodel"));
    profile->setPersistentStoragePath(profileDir);
    profile->setCachePath(profileDir + QStringLiteral("/cache"));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);

    auto* page = new AppPage(profile, base);
    auto* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);

    auto* bridge = new BridgeTransport(page, base, dispatcher, log, page);
    pageCallbacks_.attach(bridge);
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("bridge"), bridge);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("urokodel-bridge"));
    script.setSourceCode(BridgeTransport::documentScript(dispatcher.names()));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);

    auto* view = new QWebEngineView;
    view->setPage(page);
    view->setContextMenuPolicy(Qt::DefaultContextMenu);
    page->action(QWebEnginePage::InspectElement)->setVisible(false);  // no developer tools
    printToViewer(page, launcher_, log, options.prints);
    auto window = std::make_unique<MainWindow>(view, bridge, tray_);

    std::optional<Error> engineFailure;
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, window.get(),
                     [&](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                         if (status == QWebEnginePage::NormalTerminationStatus) return;
                         engineFailure = fail("встроенный браузер остановился (код " + std::to_string(code) + ")");
                         QApplication::exit(1);
                     });

    // The window may be hidden while a menu or a box closes: only a real close of it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    tray_.attach(window.get(), log);
    quitOnTerminate(window.get(), [this] { tray_.quit(); });
    armCrashDrill(window.get());
    // Hidden only where the tray icon can bring it back.
    if (!options.minimized) {
        window->show();
    } else if (!tray_.shown()) {
        tray_.noteNoTray();
        window->showMinimized();
    }
    page->load(QUrl(base + QStringLiteral("index.html")));
    const int code = QApplication::exec();

    pageCallbacks_.detach();  // answers still on the way go nowhere
    tray_.detach();
    window.reset();  // the view and its page go before the profile they use
    delete page;
    delete profile;
    // Now that the window is gone, a failure that ended the loop goes on to the crash handler.
    if (auto escaped = QtApplication::takeEscaped()) std::rethrow_exception(escaped);
    if (engineFailure) return *engineFailure;
    return code;
}

std::vector<SelfCheck> QtPlatform::selfChecks() { return qtSelfChecks(); }

std::string QtPlatform::iconSvg() {
    QFile icon(QStringLiteral(":/shell/icons/urokodel.svg"));
    return icon.open(QIODevice::ReadOnly) ? icon.readAll().toStdString() : std::string();
}

}  // namespace uk
