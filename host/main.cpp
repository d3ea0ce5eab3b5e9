// The desktop program `urokodel`.
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "common/embedded.hpp"
#include "host/core/app/startup.hpp"
#include "host/shell/qt.application.hpp"
#include "host/shell/qt.platform.hpp"
#include "host/shell/qt.self_checks.hpp"

namespace uk {
EmbeddedTree app_files();
}

namespace {

bool hasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }

}  // namespace

int main(int argc, char** argv) {
    const uk::CommandLine commandLine = uk::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // A server or a build machine runs the self-test without a display: the report goes to
    // standard output instead of a message box.
    if (commandLine.mode == uk::CommandLine::Mode::SelfTest && !hasDisplay()) {
        QCoreApplication core(argc, argv);
        return uk::runSelfTestMode(uk::builtInProduct(), commandLine, uk::Environment::fromProcess(), uk::app_files(),
                                   uk::qtSelfChecks(), [](const std::string& report, bool) {
                                       std::fwrite(report.data(), 1, report.size(), stdout);
                                   });
    }

    // The program speaks Russian whatever the desktop's locale: dates, times and numbers in the
    // page's fields follow this, not the system.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The page's clock reminds of lessons while the window sits hidden in the tray; a hidden page's
    // timers would otherwise be slowed to about once a minute.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --disable-background-timer-throttling --disable-renderer-backgrounding"
             " --disable-features=IntensiveWakeUpThrottling";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    uk::QtApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Урокодел"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/icons/urokodel.svg")));
    QTranslator qtRussian;  // Russian button texts in the message boxes
    if (qtRussian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtRussian);

    uk::QtPlatform platform;
    return uk::runProgram(commandLine, uk::Environment::fromProcess(), platform, uk::app_files());
}
